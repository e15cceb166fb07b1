/*
 * Builds menus of a repository's references, nested by the parts of their names or as a flat list,
 * and marks the selected reference in them. Items carry the full reference name as their data,
 * from which referenceOfItem makes the reference again, and a tag in a dynamic property. For the
 * nested menu the names are first gathered in a tree, whose sections then become items and
 * submenus. Selecting walks the finished menu by item titles, so titles and name parts have to
 * agree; a reference inside a submenu also gets a placeholder item at the top.
 */
#include "TSLGitReferenceMenus.h"

#include "TSLDictionaryAdditions.h"
#include "TSLGitRepository.h"
#include "TSLPopUpButton.h"
#include "TSLSymbolImage.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <map>

namespace TSLGitReferenceMenus {

namespace {

    const char *const TagProperty = "tsTag";
    const QString ReferenceKey = QStringLiteral("ref");

    // The references split at "/" into nested levels; a level that holds a
    // reference is shown as that reference.
    struct ReferenceTreeNode
    {
        // Unset on a level that is just a folder on the way to other references.
        std::optional<TSLGitReference> reference;
        std::map<QString, ReferenceTreeNode> children;
    };

    // "refs/heads/feature/login" becomes the levels refs, heads, feature and login, with the
    // reference stored at login. A name that comes twice keeps the later reference.
    ReferenceTreeNode referenceTreeForReferences(const QList<TSLGitReference> &references)
    {
        ReferenceTreeNode root;
        for (const TSLGitReference &reference : references) {
            ReferenceTreeNode *node = &root;
            for (const QString &component : reference.name().split(QLatin1Char('/')))
                node = &node->children[component];
            node->reference = reference;
        }
        return root;
    }

    // Null when the repository has no reference below "refs/" and the section, so callers test it
    // before use.
    const ReferenceTreeNode *referenceTreeSection(const ReferenceTreeNode &root, const QString &section)
    {
        const auto refs = root.children.find(QStringLiteral("refs"));
        if (refs == root.children.end())
            return nullptr;
        const auto found = refs->second.children.find(section);
        return found == refs->second.children.end() ? nullptr : &found->second;
    }

    bool hasNodes(const ReferenceTreeNode *node)
    {
        return node && (!node->children.empty() || node->reference);
    }

    QMenu *newFolderMenu(const QString &title, const QMenu &holder)
    {
        auto *submenu = new QMenu(title);
        submenu->setFont(holder.font());
        return submenu;
    }

    // A submenu is owned by the menu it hangs in, so the whole tree goes with the top menu.
    QAction *addFolderItem(QMenu &menu, QMenu *submenu, const QString &image)
    {
        // The window flags are passed on because setParent without them would turn the menu from a
        // pop-up window into a plain child widget.
        submenu->setParent(&menu, submenu->windowFlags());
        QAction *item = menu.addMenu(submenu);
        item->setIcon(TSLSymbolImage::iconForSymbol(image));
        return item;
    }

    // Fills the menu with one level of the tree and calls itself for each folder, whose submenu is
    // complete before it is hung in. The result lists this level's items, not those inside
    // submenus.
    QList<QAction *> addMenuItemsForNode(TSLGitRepository &repository, const ReferenceTreeNode &node, QMenu &menu,
                                         const Handler &handler)
    {
        QStringList keys;
        for (const auto &[key, child] : node.children)
            keys.append(key);
        // Holds just for the node a caller starts with, as the recursion enters a child only if it
        // has no reference. The extra key finds no child below and so leads to the node's own
        // item.
        if (node.reference)
            keys.append(ReferenceKey);
        // The map orders capitals before small letters; this sort ignores case, and being stable
        // it keeps "Fix" before "fix".
        std::stable_sort(keys.begin(), keys.end(),
                         [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QList<QAction *> added;
        for (const QString &key : std::as_const(keys)) {
            const auto child = node.children.find(key);
            QAction *item = nullptr;
            if (child == node.children.end()) {
                item = menuItemForReference(repository, *node.reference, handler, &menu);
                item->setText(node.reference->shorthand());
                menu.addAction(item);
            } else if (child->second.reference) {
                item = menuItemForReference(repository, *child->second.reference, handler, &menu);
                // The folders above already show the rest of the name, so the item shows its last
                // part alone. Selection relies on this title.
                item->setText(key);
                menu.addAction(item);
            } else {
                QMenu *submenu = newFolderMenu(key, menu);
                addMenuItemsForNode(repository, child->second, *submenu, handler);
                item = addFolderItem(menu, submenu, FolderImage);
            }
            added.append(item);
        }
        return added;
    }

    QAction *topLevelItemWithTitle(const QMenu &menu, const QString &title)
    {
        const QList<QAction *> items = menu.actions();
        // A section heading is a separator with a text, so it has to be ruled out or it could pass
        // for a reference of that name.
        const auto found = std::find_if(items.begin(), items.end(),
                                        [&](QAction *item) { return !item->isSeparator() && item->text() == title; });
        return found == items.end() ? nullptr : *found;
    }

} // namespace

int tag(const QAction *item)
{
    return item ? item->property(TagProperty).toInt() : 0;
}

void setTag(QAction *item, int tag)
{
    item->setProperty(TagProperty, tag);
}

// None for a null item and for one without data, such as a folder or a separator.
std::optional<TSLGitReference> referenceOfItem(const std::shared_ptr<TSLGitRepository> &repository, const QAction *item)
{
    const QString name = item ? item->data().toString() : QString();
    if (name.isEmpty())
        return std::nullopt;
    return TSLGitReference(repository, name);
}

QString displayNameForReference(TSLGitRepository &repository, const TSLGitReference &reference)
{
    return repository.displayReferenceNameForUI(reference.shortenedName());
}

// The item belongs to the parent. Its data is the full name, as the title may be shortened or
// replaced by callers.
QAction *menuItemForReference(TSLGitRepository &repository, const TSLGitReference &reference, const Handler &handler,
                              QObject *parent)
{
    auto *item = new QAction(displayNameForReference(repository, reference), parent);
    const QString &shortened = reference.shortenedName();
    QString image = BranchImage;
    if (shortened == QLatin1String("HEAD"))
        image = HeadImage;
    else if (shortened.contains(QLatin1String("remotes")))
        image = RemoteImage;
    else if (shortened.contains(QLatin1String("tags")))
        image = TagImage;
    item->setIcon(TSLSymbolImage::iconForSymbol(image));
    item->setData(reference.name());
    // The item is also the connection's context, so the connection ends with it and the handler
    // never gets a deleted item. An empty handler leaves the item unconnected.
    if (handler)
        QObject::connect(item, &QAction::triggered, item, [item, handler] { handler(item); });
    return item;
}

// The menu is returned without a parent, so the caller owns it; its items and submenus belong to
// it and go with it.
QMenu *referenceMenuWithAction(TSLGitRepository &repository, const Handler &handler, bool includeHEAD,
                               bool includeBranches, bool includeTags, bool includeRemotes)
{
    const ReferenceTreeNode root
        = referenceTreeForReferences(repository.references().allReferencesSorted(false, false));
    auto *menu = new QMenu(MenuTitle);
    menu->addSection(LocalBranchesTitle);
    // HEAD is made by name, as the tree sections used below all lie under "refs/".
    if (includeHEAD)
        menu->addAction(menuItemForReference(
            repository, TSLGitReference(repository.shared_from_this(), QStringLiteral("HEAD")), handler, menu));
    if (const ReferenceTreeNode *branches = referenceTreeSection(root, QStringLiteral("heads"));
        includeBranches && branches)
        addMenuItemsForNode(repository, *branches, *menu, handler);
    if (const ReferenceTreeNode *tags = referenceTreeSection(root, QStringLiteral("tags"));
        includeTags && hasNodes(tags)) {
        if (!menu->actions().isEmpty())
            menu->addSeparator();
        // Tags are gathered in one submenu, while branches and remotes start directly in the top
        // menu.
        QMenu *submenu = newFolderMenu(TagsTitle, *menu);
        addMenuItemsForNode(repository, *tags, *submenu, handler);
        addFolderItem(*menu, submenu, TagImage);
    }
    if (const ReferenceTreeNode *remotes = referenceTreeSection(root, QStringLiteral("remotes"));
        includeRemotes && hasNodes(remotes)) {
        if (!menu->actions().isEmpty())
            menu->addSeparator();
        menu->addSection(RemotesTitle);
        // Only the top level, such as a folder "origin", changes to the remote image; folders
        // further down keep theirs.
        for (QAction *item : addMenuItemsForNode(repository, *remotes, *menu, handler))
            item->setIcon(TSLSymbolImage::iconForSymbol(RemoteImage));
    }
    return menu;
}

// The items come in the order of the repository's sorted list and are put in no menu; the parent
// owns them.
QList<QAction *> flatReferenceMenuItemsWithAction(TSLGitRepository &repository, const Handler &handler,
                                                  bool includeHEAD, bool includeBranches, bool includeTags,
                                                  bool includeRemotes, QObject *parent)
{
    QList<QAction *> items;
    for (const TSLGitReference &reference : repository.references().allReferencesSorted(true, includeHEAD)) {
        const bool wanted = (reference.isLocalBranch() && includeBranches)
            || (reference.isRemoteBranch() && includeRemotes) || (reference.isTag() && includeTags);
        if (wanted)
            items.append(menuItemForReference(repository, reference, handler, parent));
    }
    return items;
}

// Works on a menu whose titles follow the name parts, as referenceMenuWithAction builds it.
// Returns the new placeholder, or null if the name has a single part, its path is not in the menu
// or there is no reference.
QAction *selectReferenceInMenu(TSLGitRepository &repository, const std::optional<TSLGitReference> &reference,
                               QMenu &menu)
{
    if (!reference)
        return nullptr;
    const QList<QAction *> items = menu.actions();
    const auto earlier
        = std::find_if(items.begin(), items.end(), [](QAction *item) { return tag(item) == PlaceholderTag; });
    // The placeholder of the last selection goes first, or they would pile up at the top. It is
    // deleted later, as this may run inside its own triggered signal.
    if (earlier != items.end()) {
        menu.removeAction(*earlier);
        (*earlier)->deleteLater();
    }
    const QStringList components = reference->shortenedName().split(QLatin1Char('/'));
    // A name without "/", such as "HEAD", has its item in the top menu and needs no placeholder.
    if (components.size() < 2) {
        if (QAction *item = topLevelItemWithTitle(menu, displayNameForReference(repository, *reference))) {
            item->setCheckable(true);
            item->setChecked(true);
        }
        return nullptr;
    }
    QAction *placeholder = placeholderItemForReference(*reference, menu);
    if (!placeholder)
        return nullptr;
    // value(0) is null for an empty menu, and insertAction then appends.
    menu.insertAction(menu.actions().value(0), placeholder);
    placeholder->setCheckable(true);
    placeholder->setChecked(true);
    selectItemForComponents(components, menu);
    return placeholder;
}

// Marks the path to a reference and unmarks everything else. With "feature" and "login", the item
// "feature" gets the path font and its submenu is visited with "login" alone, where the item
// "login" gets font and tick.
void selectItemForComponents(const QStringList &components, QMenu &menu)
{
    const QString first = components.value(0);
    for (QAction *item : menu.actions()) {
        if (item->isSeparator())
            continue;
        // The test for an empty list matters: value(0) then gives an empty string, which would
        // match an item without a title.
        const bool onPath = !components.isEmpty() && item->text() == first;
        item->setFont(onPath ? pathAttributes() : QFont());
        if (item->menu()) {
            // A folder off the path is cleared all the way down, so no earlier selection stays marked inside it.
            selectItemForComponents(onPath ? components.mid(1) : QStringList(), *item->menu());
            continue;
        }
        item->setCheckable(onPath);
        item->setChecked(onPath);
    }
}

// Follows the name through the submenus, one title per part, and copies the item it ends at under
// the whole shortened name. The caller still has to insert the result into the menu.
QAction *placeholderItemForReference(const TSLGitReference &reference, QMenu &menu)
{
    const QString shortened = reference.shortenedName();
    const QStringList components = shortened.split(QLatin1Char('/'));
    QMenu *level = &menu;
    QAction *found = nullptr;
    for (const QString &component : components) {
        // The item before was no folder although parts of the name remain, so the path does not
        // exist.
        if (!level)
            return nullptr;
        found = topLevelItemWithTitle(*level, component);
        if (!found)
            return nullptr;
        level = found->menu();
    }
    // split gives at least one part even for an empty name, so found is set once the loop ends.
    auto *placeholder = new QAction(shortened, &menu);
    placeholder->setIcon(reference.isRemoteBranch() ? TSLSymbolImage::iconForSymbol(RemoteImage) : found->icon());
    setTag(placeholder, PlaceholderTag);
    // With the same data, referenceOfItem gives the same reference for the placeholder as for the
    // item it stands for. No handler is connected to it here.
    placeholder->setData(found->data());
    return placeholder;
}

// Without a menu or a reference the button keeps its present selection.
void selectReferenceInPopUpButton(TSLGitRepository &repository, const std::optional<TSLGitReference> &reference,
                                  TSLPopUpButton &button)
{
    if (!button.popUpMenu() || !reference)
        return;
    // Null covers both a single-part name and a path the menu lacks; the button then looks for the
    // item by its display title.
    if (QAction *placeholder = selectReferenceInMenu(repository, reference, *button.popUpMenu()))
        button.selectItem(placeholder);
    else
        button.selectItemWithTitle(repository.displayReferenceNameForUI(reference->shorthand()));
}

} // namespace TSLGitReferenceMenus
