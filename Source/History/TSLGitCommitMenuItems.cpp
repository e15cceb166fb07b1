/*
 * Builds the menu actions for a commit: comparing it with its parents, with HEAD or with another
 * commit, and writing to its author. The revision to compare with travels as a string in the
 * action's data, and openChangeset() reads it back when the action is triggered to find the two
 * ends. Actions that open a changeset pass themselves as the sender for this. Where something
 * needed is missing, compareItem() and mailAuthorItem() return null, so callers have to test the
 * result before adding it to a menu.
 */
#include "TSLGitCommitMenuItems.h"

#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLHexUtils.h"
#include "TSLSymbolImage.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>

// Serves both as the revision handed on for HEAD and as the mark in an action's data by which
// openChangeset() knows the HEAD case.
static const QString HeadRevision = QStringLiteral("HEAD");

// A menu item with its symbol (named in the "symbolName" property), tool
// tip and the other side in its data.
static QAction *menuItem(const QString &title, const QString &symbolName, const QString &toolTip,
                         const QString &representedObject, QObject *parent)
{
    auto *action = new QAction(title, parent);
    if (!symbolName.isEmpty()) {
        action->setIcon(TSLSymbolImage::iconForSymbol(symbolName));
        action->setProperty("symbolName", symbolName);
    }
    action->setToolTip(toolTip);
    action->setData(representedObject);
    return action;
}

// The action keeps its commit: a menu outlives the list that made it.
static QAction *openingChangeset(QAction *action, std::shared_ptr<TSLGitCommit> commit)
{
    // The action is also the receiver, so the connection, and with it the captured commit, goes
    // when the action does.
    QObject::connect(action, &QAction::triggered, action,
                     [commit = std::move(commit), action] { TSLGitCommitMenuItems::openChangeset(commit, action); });
    return action;
}

static QString openChangesetToolTip(const QString &left, const QString &right)
{
    return QStringLiteral("Open Changeset [%1] .. [%2]").arg(left, right);
}

QList<QAction *> TSLGitCommitMenuItems::changesetItems(const std::shared_ptr<TSLGitCommit> &commit, QObject *parent)
{
    static const QString ParentSymbol = QStringLiteral("arrow.up.and.down.square");
    QList<QAction *> items;
    const auto opening = [&commit](QAction *action) { return openingChangeset(action, commit); };
    if (commit->hasMultipleParents()) {
        // A merge gets an item per parent, with the parent's full hash as data and its short one
        // in the title. Only the first carries the symbol: the list is still empty when its
        // arguments are evaluated.
        for (const QString &parentHash : commit->parentHashes()) {
            const QString parentShortHash = ::shortHash(parentHash);
            items.append(
                opening(menuItem(QStringLiteral("Compare with Parent [%1]").arg(parentShortHash),
                                 items.isEmpty() ? ParentSymbol : QString(),
                                 openChangesetToolTip(parentShortHash, commit->shortHash()), parentHash, parent)));
        }
    } else {
        items.append(opening(menuItem(QStringLiteral("Compare with Parent"), ParentSymbol,
                                      openChangesetToolTip(::shortHash(commit->firstParentHash()), commit->shortHash()),
                                      commit->firstParentHash(), parent)));
    }
    const std::shared_ptr<TSLGitRepository> &repository = commit->repository();
    const std::shared_ptr<TSLGitCommit> head = repository ? repository->references().commitForHEADReference() : nullptr;
    // For the HEAD commit itself both ends would be the same, so neither the separator nor the
    // item is added.
    if (!commit->isEqualToCommit(head.get())) {
        auto *separator = new QAction(parent);
        separator->setSeparator(true);
        items.append(separator);
        items.append(opening(menuItem(QStringLiteral("Compare with HEAD"), QStringLiteral("person.crop.square"),
                                      openChangesetToolTip(commit->shortHash(), HeadRevision), HeadRevision, parent)));
    }
    return items;
}

QAction *TSLGitCommitMenuItems::compareItem(const std::shared_ptr<TSLGitCommit> &commit,
                                            const std::shared_ptr<TSLGitCommit> &other, const QString &title,
                                            QObject *parent)
{
    if (!other)
        return nullptr;
    // Sorted here just for the tool tip. openChangeset() sorts the pair again from the stored
    // hash, so both have to use the same sorting to agree.
    const QList<std::shared_ptr<TSLGitCommit>> ordered = TSLGitRepositoryReferences::sortedCommits({commit, other});
    return openingChangeset(menuItem(title, QStringLiteral("arrow.up.right.square"),
                                     openChangesetToolTip(ordered[0]->shortHash(), ordered[1]->shortHash()),
                                     other->commitHash(), parent),
                            commit);
}

void TSLGitCommitMenuItems::openChangeset(const std::shared_ptr<TSLGitCommit> &commit, const QAction *sender)
{
    const std::shared_ptr<TSLGitRepository> &repository = commit->repository();
    const QVariant represented = sender ? sender->data() : QVariant();
    QString left = commit->firstParentHash();
    QString right = commit->commitHash();
    // The HEAD string puts the commit on the left and HEAD on the right. Another string is looked
    // up as a hash and the pair is sorted; no sender, or one without a string, leaves the first
    // parent against the commit.
    if (represented.typeId() == QMetaType::QString && represented.toString() == HeadRevision) {
        left = commit->commitHash();
        right = HeadRevision;
    } else if (represented.typeId() == QMetaType::QString) {
        const std::shared_ptr<TSLGitCommit> other
            = repository ? repository->references().commitForHash(represented.toString()) : nullptr;
        // An unknown hash, or no repository to look it up in, opens nothing rather than falling
        // back to the first parent.
        if (!other)
            return;
        const QList<std::shared_ptr<TSLGitCommit>> ordered = TSLGitRepositoryReferences::sortedCommits({other, commit});
        left = ordered[0]->commitHash();
        right = ordered[1]->commitHash();
    }
    if (left.isEmpty() || right.isEmpty())
        return;
    TSLGitCommit::openChangesetForRevisions(repository ? repository->workingCopyURL() : QUrl(), {left, right});
}

QAction *TSLGitCommitMenuItems::mailAuthorItem(const std::shared_ptr<TSLGitCommit> &commit, QObject *parent)
{
    if (commit->authorName().isEmpty() || commit->mailLink().isEmpty())
        return nullptr;
    QAction *action = menuItem(QStringLiteral("Email %1").arg(commit->authorName()), QStringLiteral("mail"),
                               QStringLiteral("Creates a new email in your default mail client"), QString(), parent);
    QObject::connect(action, &QAction::triggered, action, [commit] { mailAuthor(*commit); });
    return action;
}

void TSLGitCommitMenuItems::mailAuthor(const TSLGitCommit &commit)
{
    const QString link = commit.mailLink();
    if (link.isEmpty()) {
        QApplication::beep();
        return;
    }
    // Strict parsing makes a malformed link an invalid URL instead of having Qt repair it.
    QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode));
}
