// The scope's items of the View and Merge menus, and the layout's Processing submenu.

#include "TSTextScopeViewController.h"

#include "TSLResponderChain.h"

#include "TSMainMenuIdentifiers.h"
#include "TSMenuItemRow.h"
#include "TSTextSizeCommands.h"

#include <QMenu>

#include <algorithm>

// "Processing", whose submenu the layout fills when it opens; none without a layout.
static QAction *processingMenuItem(TSTextABViewController *detail)
{
    if (!detail)
        return nullptr;
    QAction *item = TSNewMenuItem({"Processing", "Menu/View/Text/file.processing", 770, "", {}});
    // A menu cannot be a child of an action; it goes with the item.
    auto *submenu = new QMenu();
    submenu->setObjectName(QStringLiteral("processing"));
    // The menu item can outlive the layout it was made for, so the layout is guarded and the
    // submenu is simply not filled once it has gone.
    QPointer<TSTextABViewController> layout(detail);
    // Filled on each opening rather than once, so the entries follow the state of the layout at
    // that moment.
    QObject::connect(submenu, &QMenu::aboutToShow, submenu, [layout, submenu] {
        if (layout)
            layout->fileProcessing().fillRepresentationsMenu(submenu);
    });
    // setMenu does not take ownership, and the submenu has no parent, so without this connection
    // it would leak whenever the item is deleted.
    QObject::connect(item, &QObject::destroyed, submenu, &QObject::deleteLater);
    item->setMenu(submenu);
    return item;
}

// Extends the base class's items for the Merge and View menus and returns them unchanged for any
// other menu. The Merge branch returns early, so the code after it deals with the View menu alone.
// Titles and entries depend on whether this is a three-way scope.
QList<QAction *> TSTextScopeViewController::itemsForMenuWithIdentifier(const QString &identifier)
{
    QList<QAction *> items = TSScopeViewController::itemsForMenuWithIdentifier(identifier);
    using enum TSKeyModifier;
    const bool merge = is3UpScope();
    if (identifier == TSMainMenuMergeMenuIdentifier) {
        for (QAction *item : std::as_const(items)) {
            const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
            // In a merge the base class's two choose items are renamed and given new shortcuts in
            // place, so their actions and positions stay the same. In a plain comparison they are
            // left as they came.
            if (!merge || (action != "chooseAMenuItemAction" && action != "chooseBMenuItemAction"))
                continue;
            const bool sideA = action == "chooseAMenuItemAction";
            item->setText(sideA ? tr("Choose A") : tr("Choose B"));
            item->setShortcut(TSKeyEquivalent(sideA ? Qt::Key_Right : Qt::Key_Left, {Command, Control}));
        }
        // Makes a new separator on each call, since one action can stand only once in a menu.
        const auto separator = [] {
            auto *line = new QAction;
            line->setSeparator(true);
            return line;
        };
        items << separator();
        // Only the title depends on the kind of scope; both kinds send the same action with the
        // same shortcut.
        items << TSNewMenuItem({merge ? "Choose Both (A First)" : "Keep Both (A then B)", "Menu/Merge/a.then.b", 0,
                                "chooseBothAFirstMenuItemAction",
                                TSKeyEquivalent(Qt::Key_Right, {Command, Option, Control})});
        items << TSNewMenuItem({merge ? "Choose Both (B First)" : "Keep Both (B then A)", "Menu/Merge/b.then.a", 0,
                                "chooseBothBFirstMenuItemAction",
                                TSKeyEquivalent(Qt::Key_Left, {Command, Option, Control})});
        items << separator();
        // Resolving all conflicts and resetting choices make sense only in a merge; a plain
        // comparison offers to start a merge instead.
        if (merge) {
            items << TSNewMenuItem(
                {"Resolve using All from A", "Menu/Merge/all.from.a", 0, "resolveAllUsingAMenuItemAction", {}});
            items << TSNewMenuItem(
                {"Resolve using All from B", "Menu/Merge/all.from.b", 0, "resolveAllUsingBMenuItemAction", {}});
            items << separator();
            items << TSNewMenuItem(
                {"Clear Conflicts", "checkmark.circle.fill", 0, "clearAllConflictsMenuItemAction", {}});
            items << TSNewMenuItem({"Reset All Merge Choices", "xmark.circle.fill", 0, "resetAllMenuItemAction", {}});
        } else {
            items << TSNewMenuItem({"New Merge from Comparison", "Document/text.merge", 0,
                                    "newMergeDocumentFromCurrentDocument",
                                    TSKeyEquivalent(Qt::Key_M, {Command, Shift})});
        }
        return items;
    }
    if (identifier != TSMainMenuViewMenuIdentifier)
        return items;
    if (merge)
        items.append(TSTextBaseComparison::menuItems());
    items.append(TSTextSizeCommands::sharedViewTextMenuItems());
    // Ignoring whitespace and the Processing submenu are offered for plain comparisons only.
    if (!merge) {
        QAction *whitespace
            = TSNewMenuItem({"Ignore Whitespace", "Menu/View/Text/ignore.whitespace", 760,
                             "toggleIgnoreWhitespaceAction", TSKeyEquivalent(Qt::Key_Apostrophe, {Command, Shift})});
        whitespace->setCheckable(true);
        whitespace->setToolTip(
            tr("When enabled, changes in leading or trailing whitespace in lines of text will not be "
               "considered a difference."));
        items << whitespace;
        // Null while there is no layout, and then the item is left out rather than shown empty.
        if (QAction *processing = processingMenuItem(m_detailViewController))
            items << processing;
    }
    // Syntax colouring stands just before the item before "Wrap Long Lines".
    qsizetype wrap = -1;
    // Searches the finished list, after the items above were added, because later additions in
    // front would shift the index. If the action occurred twice, the last one would count.
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (items.at(index)->property(TSLActionPropertyName).toByteArray() == "toggleLineWrapAction")
            wrap = index;
    }
    // With the wrap item at 6, the new item goes in at 5, the old item 5 moves to 6 and wrap to 7.
    // A wrap index of 0, or -1 when it was not found, gives a negative position, which is raised
    // to 0 so the item lands at the front.
    items.insert(std::max<qsizetype>(0, wrap - 1), syntaxHighlightingMenuItem());
    return items;
}
