/*
 * Builds the window's menu items and works out how each should look at the moment. Each item with
 * a command carries the command's name as a property, and validateMenuItem chooses its case by
 * that name, so the names in the builders and in the validation must match. Validation returns the
 * enabled state and, on the way, also sets titles, icons, check marks and visibility. The submenus
 * built here validate their items each time they open, while the top-level items are returned to
 * the caller without such a connection.
 */
#include "TSChangesetWindowMenus.h"

#include "TSChangesetDocumentViewController.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetSidebarContainerViewController.h"
#include "TSKeyModifier.h"
#include "TSLChangesetCommitHistoryPresenter.h"
#include "TSLChangesetCommitSummaryPresenter.h"
#include "TSLChangesetTabViewController.h"
#include "TSLCommitSummarySectionController.h"
#include "TSLPopover.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSMainMenuIdentifiers.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace {

// One item of the window's menus: title, picture, action, tag (0 for none) and key.
struct ChangesetMenuItemRow
{
    // The source text for translation, looked up in the context of
    // TSChangesetDocumentViewController.
    const char *title;
    // Null leaves the item without an icon.
    const char *symbolName;
    // The name of the method to call, stored as a property and compared in validateMenuItem. Null
    // suits an item that only holds a submenu.
    const char *action;
    int tag;
    QKeySequence key;
};

// The list's context menu tells its " in New Window" items apart by this property; so do these.
const char *const ChangesetAlternateMenuItemProperty = "alternateMenuItem";

// The new item has no parent, so whoever receives it has to take it over:
// adoptItemsValidatedWhenShown for items in a submenu, the caller for the others.
QAction *newChangesetMenuItem(const ChangesetMenuItemRow &row)
{
    auto *item = new QAction(QCoreApplication::translate("TSChangesetDocumentViewController", row.title));
    if (row.symbolName)
        item->setIcon(TSLSymbolImage::iconForSymbol(QString::fromLatin1(row.symbolName)));
    if (row.action)
        item->setProperty(TSLActionPropertyName, QByteArray(row.action));
    if (row.tag)
        TSSetMenuItemTag(item, row.tag);
    item->setShortcut(row.key);
    return item;
}

// An item without the property gives an empty name, which matches no case in validateMenuItem.
QByteArray changesetMenuAction(const QAction *item)
{
    return item->property(TSLActionPropertyName).toByteArray();
}

} // namespace

TSChangesetWindowMenus::TSChangesetWindowMenus(TSChangesetDocumentViewController &window)
    : QObject(&window)
    , m_window(window)
{
}

// Without a sidebar the answer is false, which disables the item.
bool TSChangesetWindowMenus::fileSidebarValidates(QAction *item) const
{
    TSChangesetSidebarContainerViewController *sidebar = m_window.sidebarViewController();
    return sidebar && sidebar->validateMenuItem(item);
}

// Call this after the last item is added: only the actions present now get the menu as their
// parent. That parent is also how the summary item finds the separator above it when it is
// validated.
void TSChangesetWindowMenus::adoptItemsValidatedWhenShown(QMenu *menu)
{
    for (QAction *item : menu->actions())
        item->setParent(menu);
    // Run at every opening, because titles and enabled states depend on the sidebar, the history
    // and the popover, which change between openings. The action list is read anew each time.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction *item : menu->actions()) {
            if (!item->isSeparator())
                item->setEnabled(validateMenuItem(item));
        }
    });
}

QList<QAction *> TSChangesetWindowMenus::navigateMenuItems()
{
    const ChangesetMenuItemRow stepRows[] = {
        {"Previous File", "arrow.up.document", "selectPreviousChangesetItem", 0,
         TSKeyEquivalent(Qt::Key_Up, {TSKeyModifier::Command, TSKeyModifier::Shift})},
        {"Next File", "arrow.down.document", "selectNextChangesetItem", 0,
         TSKeyEquivalent(Qt::Key_Down, {TSKeyModifier::Command, TSKeyModifier::Shift})},
    };
    QList<QAction *> items;
    for (const ChangesetMenuItemRow &row : stepRows)
        items << newChangesetMenuItem(row);

    QAction *selectedFile = newChangesetMenuItem({"Selected File", "doc", nullptr, 0, {}});
    auto *submenu = new QMenu(QStringLiteral("Selected File"));
    // An action does not own the menu set on it, and this submenu has no parent, so it is deleted
    // when its action goes.
    QObject::connect(selectedFile, &QObject::destroyed, submenu, &QObject::deleteLater);
    // The rows come in pairs: a command, then its new-window form with the same action name and
    // Option added to the key. The loop below relies on this order.
    const ChangesetMenuItemRow fileRows[] = {
        {"Open as Comparison", "Menu/open.as.comparison", "openInNewComparison", 0,
         TSKeyEquivalent(Qt::Key_O, {TSKeyModifier::Control, TSKeyModifier::Shift})},
        {"Open as Comparison in New Window", "Menu/open.as.comparison", "openInNewComparison", 0,
         TSKeyEquivalent(Qt::Key_O, {TSKeyModifier::Control, TSKeyModifier::Option, TSKeyModifier::Shift})},
        {"Open File History", "Menu/open.file.history", "openFileHistory", 0,
         TSKeyEquivalent(Qt::Key_H, {TSKeyModifier::Control, TSKeyModifier::Shift})},
        {"Open File History in New Window", "Menu/open.file.history", "openFileHistory", 0,
         TSKeyEquivalent(Qt::Key_H, {TSKeyModifier::Control, TSKeyModifier::Option, TSKeyModifier::Shift})},
    };
    bool alternate = false;
    for (const ChangesetMenuItemRow &row : fileRows) {
        QAction *item = newChangesetMenuItem(row);
        // The flag flips with each row, so rows 0 and 2 are marked false and rows 1 and 3 true. It
        // is the only thing besides title and key that separates the two items of a pair. A single
        // row inserted among them would shift the marks of those after it.
        item->setProperty(ChangesetAlternateMenuItemProperty, alternate);
        alternate = !alternate;
        submenu->addAction(item);
    }
    submenu->addSeparator();
    submenu->addAction(
        newChangesetMenuItem({"Reveal Current Version in File Manager", "finder", "revealCurrentVersion", 0,
                              TSKeyEquivalent(Qt::Key_R, {TSKeyModifier::Control, TSKeyModifier::Shift})}));
    // The Reveal item has to be in the submenu by now, or it would be neither owned nor parented.
    adoptItemsValidatedWhenShown(submenu);
    selectedFile->setMenu(submenu);
    items << selectedFile;
    return items;
}

QMenu *TSChangesetWindowMenus::newCommitHistoryComparisonMenu()
{
    auto *menu = new QMenu(QStringLiteral("Commit History"));
    // The tags 0 and 1 are compared with the history's comparison mode to set the check mark, so
    // they must stay equal to the mode values.
    menu->addAction(newChangesetMenuItem({"Right Side Only", nullptr, "commitHistoryComparisonModeAction", 0, {}}));
    menu->addAction(newChangesetMenuItem({"Both Sides", nullptr, "commitHistoryComparisonModeAction", 1, {}}));
    menu->addSeparator();
    QAction *summary = newChangesetMenuItem({"Show Summary", nullptr, "toggleCommitSummary", 0, {}});
    summary->setToolTip(QStringLiteral("Summarize Commits"));
    menu->addAction(summary);
    adoptItemsValidatedWhenShown(menu);
    return menu;
}

QList<QAction *> TSChangesetWindowMenus::viewMenuItems()
{
    QList<QAction *> items;
    items << newChangesetMenuItem({"Show File List", "list.bullet", "toggleFileList",
                                   TSChangesetDocumentViewController::ShowFileListTag,
                                   TSKeyEquivalent(Qt::Key_1, {TSKeyModifier::Command, TSKeyModifier::Option})})
          << newChangesetMenuItem({"Show File Outline", "list.bullet.indent", "toggleFileOutline",
                                   TSChangesetDocumentViewController::ShowFileOutlineTag,
                                   TSKeyEquivalent(Qt::Key_2, {TSKeyModifier::Command, TSKeyModifier::Option})})
          << newChangesetMenuItem({"Show Commit History", "clock", "toggleCommitHistory",
                                   TSChangesetDocumentViewController::ShowCommitHistoryTag,
                                   TSKeyEquivalent(Qt::Key_3, {TSKeyModifier::Command, TSKeyModifier::Option})});
    // This item opens a submenu. Its action name serves to let validateMenuItem show or hide the
    // whole submenu.
    QAction *comparison = newChangesetMenuItem({"Commit History",
                                                nullptr,
                                                "validateCommitHistoryComparisonModeSubmenu",
                                                TSChangesetDocumentViewController::CommitHistoryComparisonTag,
                                                {}});
    QMenu *comparisonMenu = newCommitHistoryComparisonMenu();
    // As with the Selected File submenu, the menu has no parent and must go with its action.
    QObject::connect(comparison, &QObject::destroyed, comparisonMenu, &QObject::deleteLater);
    comparison->setMenu(comparisonMenu);
    items << comparison
          << newChangesetMenuItem({"Refresh Working Copy", "arrow.clockwise", "refreshWorkingCopy",
                                   TSChangesetDocumentViewController::RefreshWorkingCopyTag,
                                   TSKeyEquivalent(Qt::Key_R, {TSKeyModifier::Command})})
          << newChangesetMenuItem({"Quick Look", "eye", "quickLookSelection",
                                   TSChangesetDocumentViewController::QuickLookTag,
                                   TSKeyEquivalent(Qt::Key_Y, {TSKeyModifier::Command})});
    return items;
}

// Returns whether the item is enabled and updates the item on the way, so calling it is not free
// of side effects. The titles name what choosing the item would do next, which is why they depend
// on what is shown now.
bool TSChangesetWindowMenus::validateMenuItem(QAction *item)
{
    const QByteArray action = changesetMenuAction(item);
    // A mode counts as shown only while the sidebar is open. With the sidebar collapsed and the
    // file list active, the title is "Show File List".
    const bool visible = !m_window.isSidebarCollapsed();
    const TSChangesetDocumentViewController::SidebarControlMode active = m_window.activeControlMode();
    if (action == "toggleFileList") {
        item->setText(visible && active == TSChangesetDocumentViewController::FileListControlMode
                          ? QStringLiteral("Hide File List")
                          : QStringLiteral("Show File List"));
        return true;
    }
    if (action == "toggleFileOutline") {
        item->setText(visible && active == TSChangesetDocumentViewController::FileOutlineControlMode
                          ? QStringLiteral("Hide File Outline")
                          : QStringLiteral("Show File Outline"));
        return true;
    }
    if (action == "toggleCommitHistory") {
        // Validating the item also asks for the history to be preloaded, before its state is read
        // below.
        m_window.commitHistory().scheduleCommitHistoryPreloadIfNeeded();
        if (m_window.commitHistory().commitHistoryKnownSingleCommitWithoutContext()) {
            item->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("info.bubble")));
            item->setText(QStringLiteral("Show Commit Details"));
        } else {
            item->setText(visible && active == TSChangesetDocumentViewController::CommitHistoryControlMode
                              ? QStringLiteral("Hide Commit History")
                              : QStringLiteral("Show Commit History"));
        }
        // Either answer is enough: a history that can be listed, or a single known commit whose
        // details can be shown.
        return m_window.commitHistory().canShowChangesetCommitHistory()
            || m_window.commitHistory().commitHistoryKnownSingleCommitWithoutContext();
    }
    if (action == "sidebarViewModeAction") {
        // One action name serves two items, told apart by tag: 0 is the list, any other value the
        // outline.
        const bool list = TSMenuItemTag(item) == 0;
        const TSChangesetDocumentViewController::SidebarControlMode itemMode = list
            ? TSChangesetDocumentViewController::FileListControlMode
            : TSChangesetDocumentViewController::FileOutlineControlMode;
        item->setIcon(
            TSLSymbolImage::iconForSymbol(list ? QStringLiteral("list.bullet") : QStringLiteral("list.bullet.indent")));
        const bool shown = visible && active == itemMode;
        item->setText(list ? (shown ? QStringLiteral("Hide File List") : QStringLiteral("Show File List"))
                           : (shown ? QStringLiteral("Hide File Outline") : QStringLiteral("Show File Outline")));
        item->setCheckable(true);
        // The check mark follows the stored view mode and ignores whether the sidebar is open.
        // With the sidebar collapsed and mode 1, the outline item is checked and still titled
        // "Show File Outline".
        item->setChecked((list ? 0 : 1) == m_window.sidebarViewMode());
        return true;
    }
    if (action == "commitHistoryComparisonModeAction") {
        item->setCheckable(true);
        item->setChecked(m_window.commitHistory().commitHistoryComparisonMode() == TSMenuItemTag(item));
        // Enabled only while the history shows and both modes can list commits.
        return visible && active == TSChangesetDocumentViewController::CommitHistoryControlMode
            && m_window.commitHistory().canShowChangesetCommitHistory();
    }
    if (action == "validateCommitHistoryComparisonModeSubmenu") {
        // The submenu stays while at least one of its uses is possible, a summary or a comparison
        // of commits. It is hidden rather than disabled, so the answer below is true either way.
        item->setVisible(m_window.commitSummary().commitSummaryCanRun()
                         || m_window.commitHistory().canShowChangesetCommitHistory());
        return true;
    }
    if (action == "refreshWorkingCopy")
        return m_window.liveWorkingCopySource() != nullptr;
    if (action == "toggleCommitSummary") {
        // Without a model the item and the separator above it go; with one
        // and nothing to summarise the item stays, disabled.
        const bool modelAvailable = m_window.commitSummary().commitSummarySectionController()->isModelAvailable();
        item->setVisible(modelAvailable);
        // The parent is the menu only for items that went through adoptItemsValidatedWhenShown.
        // With another parent the separator is left alone.
        if (QMenu *menu = qobject_cast<QMenu *>(item->parent())) {
            const QList<QAction *> siblings = menu->actions();
            const qsizetype index = siblings.indexOf(item);
            // An index of 0 has nothing above it and -1 means the item is not in the menu, so both
            // are skipped.
            if (index > 0 && siblings[index - 1]->isSeparator())
                siblings[index - 1]->setVisible(modelAvailable);
        }
        // The popover may not exist yet, which counts as not shown.
        const TSLPopover *popover = m_window.commitSummary().commitSummaryPopover();
        const bool shown = popover && popover->isShown();
        item->setText(shown ? QStringLiteral("Hide Summary") : QStringLiteral("Show Summary"));
        return m_window.commitSummary().commitSummaryCanRun();
    }
    if (action == "toggleFiles")
        return false;
    if (action == "togglePixelInspector") {
        // The selected tab's view controller decides about this item. Without a tab or a
        // controller, or when the controller has no such method, the answer stays false.
        TSLChangesetTabViewItem::Pointer tab
            = m_window.tabViewController() ? m_window.tabViewController()->selectedTabViewItem() : nullptr;
        QKViewController *selected = tab ? tab->viewController() : nullptr;
        bool answer = false;
        // Called by name through the meta-object, so the controller's type need not be known here.
        // The connection must be direct, as a queued call could not return a value.
        if (selected && answersMethod(selected, "validateMenuItem(QAction*)"))
            QMetaObject::invokeMethod(selected, "validateMenuItem", Qt::DirectConnection, Q_RETURN_ARG(bool, answer),
                                      Q_ARG(QAction *, item));
        return answer;
    }
    if (action == "filterInNavigator") {
        // The same command filters commits while the history is showing and files otherwise, so
        // both the title and the one who answers change with it.
        const bool history = visible && active == TSChangesetDocumentViewController::CommitHistoryControlMode;
        item->setText(history ? QStringLiteral("Filter Commit History") : QStringLiteral("Filter in Navigator"));
        if (history)
            return m_window.commitHistory().canShowChangesetCommitHistory()
                || m_window.commitHistory().commitHistoryKnownSingleCommitWithoutContext();
        return fileSidebarValidates(item);
    }
    // These commands act on the file selection, so the file sidebar answers for them.
    if (action == "openInNewComparison" || action == "openFileHistory" || action == "revealCurrentVersion"
        || action == "quickLookSelection")
        return fileSidebarValidates(item);
    // Items without an action name, and names not handled above, are disabled.
    return false;
}
