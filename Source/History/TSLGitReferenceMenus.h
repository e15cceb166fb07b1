#pragma once

#include "TSLGitReference.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QObject;
class TSLGitRepository;
class TSLPopUpButton;

// The menus from which a user picks a reference of a repository: HEAD, the
// local branches with a folder submenu for every "/" in their names, the
// tags in one submenu and each remote as a folder of its branches; the same
// references as one flat list; and the marking of the selected reference
// (bold path, check mark, and a placeholder at the top for a reference that
// sits in a submenu, because a pop-up shows only top-level items). A
// reference item carries the reference's full name as its data. Main thread.
namespace TSLGitReferenceMenus {

inline const QString MenuTitle = QStringLiteral("refs");
inline const QString LocalBranchesTitle = QStringLiteral("Local Branches");
inline const QString RemotesTitle = QStringLiteral("Remotes");
inline const QString TagsTitle = QStringLiteral("tags");
inline const QString DetachedHEADTitle = QStringLiteral("Detached HEAD");
inline const QString HeadImage = QStringLiteral("History/Head");
inline const QString BranchImage = QStringLiteral("History/Branch");
inline const QString TagImage = QStringLiteral("History/Tag");
inline const QString RemoteImage = QStringLiteral("History/Remote");
inline const QString FolderImage = QStringLiteral("History/Folder");
// The tag of the placeholder that stands for a reference inside a submenu.
inline constexpr int PlaceholderTag = 456;

// Called with the chosen reference item.
using Handler = std::function<void(QAction *item)>;

// An item's integer tag (0 without one).
int tag(const QAction *item);
void setTag(QAction *item, int tag);
// The reference an item stands for, made from its data; nothing for folders, headers and rows without one.
std::optional<TSLGitReference> referenceOfItem(const std::shared_ptr<TSLGitRepository> &repository,
                                               const QAction *item);

// The title of a reference item: the shortened name, "Detached HEAD" for
// the HEAD of a detached active worktree.
QString displayNameForReference(TSLGitRepository &repository, const TSLGitReference &reference);
QAction *menuItemForReference(TSLGitRepository &repository, const TSLGitReference &reference, const Handler &handler,
                              QObject *parent);
// The menu "refs"; the caller owns it.
QMenu *referenceMenuWithAction(TSLGitRepository &repository, const Handler &handler, bool includeHEAD,
                               bool includeBranches, bool includeTags, bool includeRemotes);
// Reference items (titled with display names), sorted by full name, HEAD
// first when asked and there is any reference; owned by the parent.
QList<QAction *> flatReferenceMenuItemsWithAction(TSLGitRepository &repository, const Handler &handler,
                                                  bool includeHEAD, bool includeBranches, bool includeTags,
                                                  bool includeRemotes, QObject *parent);

// Marks the reference in the menu; returns the placeholder inserted at the top, or null.
QAction *selectReferenceInMenu(TSLGitRepository &repository, const std::optional<TSLGitReference> &reference,
                               QMenu &menu);
// Bold titles along the path, the check mark on its last item; every other item of a level plain and unchecked.
void selectItemForComponents(const QStringList &components, QMenu &menu);
QAction *placeholderItemForReference(const TSLGitReference &reference, QMenu &menu);
void selectReferenceInPopUpButton(TSLGitRepository &repository, const std::optional<TSLGitReference> &reference,
                                  TSLPopUpButton &button);

} // namespace TSLGitReferenceMenus
