#include "TSChangesetDocumentViewController.h"

#include "PLUserDefaults.h"
#include "TSChangesetDocument.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetSidebarContainerViewController.h"
#include "TSChangesetSidebarModeControl.h"
#include "TSChangesetToolbarPopovers.h"
#include "TSKeyModifier.h"
#include "TSLChangesetCommitDetailPresenter.h"
#include "TSLChangesetCommitHistoryPresenter.h"
#include "TSLChangesetCommitSummaryPresenter.h"
#include "TSLChangesetSidebarCommitHistoryViewController.h"
#include "TSLChangesetTabViewController.h"
#include "TSLCommitSummarySectionController.h"
#include "TSLGitCommit.h"
#include "TSLPopover.h"
#include "TSLResponderChain.h"
#include "TSLSymbolImage.h"
#include "TSLToolbarItemGroup.h"
#include "TSMainMenuIdentifiers.h"
#include "TSScopeLoadingViewController.h"
#include "TSWorkingCopyChangesetSource.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStackedWidget>

namespace {

// One item of the window's menus: title, picture, action, tag (0 for none) and key.
struct ChangesetMenuItemRow
{
    const char *title;
    const char *symbolName;
    const char *action;
    int tag;
    QKeySequence key;
};

// The list's context menu tells its " in New Window" items apart by this property; so do these.
const char *const ChangesetAlternateMenuItemProperty = "alternateMenuItem";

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

QByteArray changesetMenuAction(const QAction *item)
{
    return item->property(TSLActionPropertyName).toByteArray();
}

} // namespace

TSChangesetDocumentViewController::SidebarControlMode TSChangesetDocumentViewController::activeControlMode() const
{
    if (m_sidebarMode == CommitHistorySidebarMode)
        return CommitHistoryControlMode;
    return m_sidebarViewMode == 1 ? FileOutlineControlMode : FileListControlMode;
}

void TSChangesetDocumentViewController::setSidebarMode(quint64 mode)
{
    if (mode == CommitHistorySidebarMode && !m_commitHistory->canShowChangesetCommitHistory())
        mode = FilesSidebarMode;
    if (mode == m_sidebarMode) {
        m_sidebarModeControl->updateSidebarModeControl();
        return;
    }
    m_sidebarMode = mode;
    if (m_sidebarSwitcher)
        m_sidebarSwitcher->setCurrentIndex(int(mode));
    m_sidebarModeControl->updateSidebarModeControl();
    if (QWidget *responder = sidebarFirstResponder())
        responder->setFocus();
}

QWidget *TSChangesetDocumentViewController::sidebarFirstResponder() const
{
    if (isSidebarCollapsed())
        return nullptr;
    if (m_sidebarMode == CommitHistorySidebarMode)
        return m_commitHistorySidebar ? m_commitHistorySidebar->initialFirstResponder() : nullptr;
    return m_sidebarViewController ? m_sidebarViewController->initialFirstResponder() : nullptr;
}

void TSChangesetDocumentViewController::setSidebarControlMode(SidebarControlMode mode, QObject *sender,
                                                              bool allowToggleWhenAlreadySelected)
{
    if (mode == CommitHistoryControlMode) {
        if (!m_commitHistory->canShowChangesetCommitHistory()
            || m_commitHistory->isCommitHistoryControlHiddenForNoCommits()) {
            // Nothing lies between the sides that could be listed.
            QApplication::beep();
            m_sidebarModeControl->updateSidebarModeControl();
            return;
        }
        if (const std::shared_ptr<TSLGitCommit> single = m_commitHistory->knownSingleCommit()) {
            m_commitDetails->showSingleCommitDetailPopoverFromToolbarForCommit(single, sender);
            return;
        }
        if (!allowsChangesetSidebar()) {
            m_commitHistory->toggleCommitHistoryPopover(sender);
            return;
        }
        if (allowToggleWhenAlreadySelected && !isSidebarCollapsed() && activeControlMode() == mode) {
            setSidebarCollapsed(true);
            m_sidebarModeControl->updateSidebarModeControl();
            return;
        }
        m_commitHistory->showCommitHistoryInSidebar();
        return;
    }
    if (!allowsChangesetSidebar()) {
        setSidebarCollapsed(!isSidebarCollapsed());
        return;
    }
    if (allowToggleWhenAlreadySelected && !isSidebarCollapsed() && activeControlMode() == mode) {
        setSidebarCollapsed(true);
        m_sidebarModeControl->updateSidebarModeControl();
        return;
    }
    if (isSidebarCollapsed())
        setSidebarCollapsed(false);
    setSidebarViewMode(mode == FileOutlineControlMode ? 1 : 0);
    const quint64 previous = m_sidebarMode;
    setSidebarMode(FilesSidebarMode);
    // setSidebarMode moves the focus only when the mode changed; a newly shown list takes it too.
    if (previous == FilesSidebarMode && m_sidebarViewController)
        if (QWidget *responder = m_sidebarViewController->initialFirstResponder())
            responder->setFocus();
}

void TSChangesetDocumentViewController::toggleFileList(QObject *sender)
{
    setSidebarControlMode(FileListControlMode, sender, true);
}

void TSChangesetDocumentViewController::toggleFileOutline(QObject *sender)
{
    setSidebarControlMode(FileOutlineControlMode, sender, true);
}

void TSChangesetDocumentViewController::toggleCommitHistory(QObject *sender)
{
    if (liveWorkingCopySource()) {
        m_toolbarPopovers->toggleWorkingCopyOptionsPopoverFromSender(sender);
        return;
    }
    setSidebarControlMode(CommitHistoryControlMode, sender, true);
}

void TSChangesetDocumentViewController::sidebarViewModeAction(QObject *sender)
{
    SidebarControlMode mode = FileOutlineControlMode;
    if (auto *item = qobject_cast<QAction *>(sender); item && !qobject_cast<TSLWindowToolbarItem *>(item)) {
        const qint64 tag = TSMenuItemTag(item);
        mode = tag == 0 ? FileListControlMode : (tag == 2 ? CommitHistoryControlMode : FileOutlineControlMode);
    }
    setSidebarControlMode(mode, sender, true);
}

void TSChangesetDocumentViewController::toggleFileModeToolbarPrimary(QObject *sender)
{
    setSidebarControlMode(m_sidebarViewMode == 1 ? FileOutlineControlMode : FileListControlMode, sender, true);
}

void TSChangesetDocumentViewController::commitHistoryComparisonModeAction(QObject *sender)
{
    if (auto *item = qobject_cast<QAction *>(sender))
        m_commitHistory->setCommitHistoryComparisonMode(TSMenuItemTag(item));
}

void TSChangesetDocumentViewController::filterInNavigator(QObject *sender)
{
    if (m_sidebarViewController)
        m_sidebarViewController->filterInNavigator(sender);
}

void TSChangesetDocumentViewController::toggleCommitSummary(QObject *sender)
{
    m_commitSummary->toggleCommitSummary(sender);
}

void TSChangesetDocumentViewController::refreshWorkingCopy(QObject *)
{
    if (const std::shared_ptr<TSWorkingCopyChangesetSource> source = liveWorkingCopySource())
        source->refresh();
}

bool TSChangesetDocumentViewController::forwardToFileSidebar(const char *action, QObject *sender)
{
    if (!m_sidebarViewController)
        return false;
    return QMetaObject::invokeMethod(m_sidebarViewController, action, Qt::DirectConnection, Q_ARG(QObject *, sender));
}

void TSChangesetDocumentViewController::quickLookSelection(QObject *sender)
{
    forwardToFileSidebar("quickLookSelection", sender);
}

void TSChangesetDocumentViewController::openInNewComparison(QObject *sender)
{
    forwardToFileSidebar("openInNewComparison", sender);
}

void TSChangesetDocumentViewController::openFileHistory(QObject *sender)
{
    forwardToFileSidebar("openFileHistory", sender);
}

void TSChangesetDocumentViewController::revealCurrentVersion(QObject *sender)
{
    forwardToFileSidebar("revealCurrentVersion", sender);
}

bool TSChangesetDocumentViewController::fileSidebarValidates(QAction *item) const
{
    return m_sidebarViewController && m_sidebarViewController->validateMenuItem(item);
}

QList<QAction *> TSChangesetDocumentViewController::navigateMenuItems()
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
    QObject::connect(selectedFile, &QObject::destroyed, submenu, &QObject::deleteLater);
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
        item->setProperty(ChangesetAlternateMenuItemProperty, alternate);
        alternate = !alternate;
        submenu->addAction(item);
    }
    submenu->addSeparator();
    submenu->addAction(
        newChangesetMenuItem({"Reveal Current Version in File Manager", "finder", "revealCurrentVersion", 0,
                              TSKeyEquivalent(Qt::Key_R, {TSKeyModifier::Control, TSKeyModifier::Shift})}));
    for (QAction *item : submenu->actions())
        item->setParent(submenu);
    connect(submenu, &QMenu::aboutToShow, this, [this, submenu] {
        for (QAction *item : submenu->actions()) {
            if (!item->isSeparator())
                item->setEnabled(validateMenuItem(item));
        }
    });
    selectedFile->setMenu(submenu);
    items << selectedFile;
    return items;
}

QMenu *TSChangesetDocumentViewController::newCommitHistoryComparisonMenu()
{
    auto *menu = new QMenu(QStringLiteral("Commit History"));
    menu->addAction(newChangesetMenuItem({"Right Side Only", nullptr, "commitHistoryComparisonModeAction", 0, {}}));
    menu->addAction(newChangesetMenuItem({"Both Sides", nullptr, "commitHistoryComparisonModeAction", 1, {}}));
    menu->addSeparator();
    QAction *summary = newChangesetMenuItem({"Show Summary", nullptr, "toggleCommitSummary", 0, {}});
    summary->setToolTip(QStringLiteral("Summarize Commits"));
    menu->addAction(summary);
    for (QAction *item : menu->actions())
        item->setParent(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction *item : menu->actions()) {
            if (!item->isSeparator())
                item->setEnabled(validateMenuItem(item));
        }
    });
    return menu;
}

QList<QAction *> TSChangesetDocumentViewController::viewMenuItems()
{
    QList<QAction *> items;
    items << newChangesetMenuItem({"Show File List", "list.bullet", "toggleFileList", ShowFileListTag,
                                   TSKeyEquivalent(Qt::Key_1, {TSKeyModifier::Command, TSKeyModifier::Option})})
          << newChangesetMenuItem({"Show File Outline", "list.bullet.indent", "toggleFileOutline", ShowFileOutlineTag,
                                   TSKeyEquivalent(Qt::Key_2, {TSKeyModifier::Command, TSKeyModifier::Option})})
          << newChangesetMenuItem({"Show Commit History", "clock", "toggleCommitHistory", ShowCommitHistoryTag,
                                   TSKeyEquivalent(Qt::Key_3, {TSKeyModifier::Command, TSKeyModifier::Option})});
    QAction *comparison = newChangesetMenuItem(
        {"Commit History", nullptr, "validateCommitHistoryComparisonModeSubmenu", CommitHistoryComparisonTag, {}});
    QMenu *comparisonMenu = newCommitHistoryComparisonMenu();
    QObject::connect(comparison, &QObject::destroyed, comparisonMenu, &QObject::deleteLater);
    comparison->setMenu(comparisonMenu);
    items << comparison
          << newChangesetMenuItem({"Refresh Working Copy", "arrow.clockwise", "refreshWorkingCopy",
                                   RefreshWorkingCopyTag, TSKeyEquivalent(Qt::Key_R, {TSKeyModifier::Command})})
          << newChangesetMenuItem({"Quick Look", "eye", "quickLookSelection", QuickLookTag,
                                   TSKeyEquivalent(Qt::Key_Y, {TSKeyModifier::Command})});
    return items;
}

QList<QAction *> TSChangesetDocumentViewController::itemsForMenuWithIdentifier(const QString &identifier)
{
    QList<QAction *> items;
    if (identifier == TSMainMenuNavigateMenuIdentifier)
        items = navigateMenuItems();
    else if (identifier == TSMainMenuViewMenuIdentifier)
        items = viewMenuItems();
    auto *host = m_tabViewController && m_tabViewController->selectedTabViewItem()
        ? qobject_cast<TSScopeLoadingViewController *>(m_tabViewController->selectedTabViewItem()->viewController())
        : nullptr;
    if (host)
        items << host->itemsForMenuWithIdentifier(identifier);
    return items;
}

bool TSChangesetDocumentViewController::validateMenuItem(QAction *item)
{
    const QByteArray action = changesetMenuAction(item);
    const bool visible = !isSidebarCollapsed();
    const SidebarControlMode active = activeControlMode();
    if (action == "toggleFileList") {
        item->setText(visible && active == FileListControlMode ? QStringLiteral("Hide File List")
                                                               : QStringLiteral("Show File List"));
        return true;
    }
    if (action == "toggleFileOutline") {
        item->setText(visible && active == FileOutlineControlMode ? QStringLiteral("Hide File Outline")
                                                                  : QStringLiteral("Show File Outline"));
        return true;
    }
    if (action == "toggleCommitHistory") {
        m_commitHistory->scheduleCommitHistoryPreloadIfNeeded();
        if (m_commitHistory->commitHistoryKnownSingleCommitWithoutContext()) {
            item->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("info.bubble")));
            item->setText(QStringLiteral("Show Commit Details"));
        } else {
            item->setText(visible && active == CommitHistoryControlMode ? QStringLiteral("Hide Commit History")
                                                                        : QStringLiteral("Show Commit History"));
        }
        return m_commitHistory->canShowChangesetCommitHistory()
            || m_commitHistory->commitHistoryKnownSingleCommitWithoutContext();
    }
    if (action == "sidebarViewModeAction") {
        const bool list = TSMenuItemTag(item) == 0;
        const SidebarControlMode itemMode = list ? FileListControlMode : FileOutlineControlMode;
        item->setIcon(
            TSLSymbolImage::iconForSymbol(list ? QStringLiteral("list.bullet") : QStringLiteral("list.bullet.indent")));
        const bool shown = visible && active == itemMode;
        item->setText(list ? (shown ? QStringLiteral("Hide File List") : QStringLiteral("Show File List"))
                           : (shown ? QStringLiteral("Hide File Outline") : QStringLiteral("Show File Outline")));
        item->setCheckable(true);
        item->setChecked((list ? 0 : 1) == m_sidebarViewMode);
        return true;
    }
    if (action == "commitHistoryComparisonModeAction") {
        item->setCheckable(true);
        item->setChecked(m_commitHistory->commitHistoryComparisonMode() == TSMenuItemTag(item));
        // Enabled only while the history shows and both modes can list commits.
        return visible && active == CommitHistoryControlMode && m_commitHistory->canShowChangesetCommitHistory();
    }
    if (action == "validateCommitHistoryComparisonModeSubmenu") {
        item->setVisible(m_commitSummary->commitSummaryCanRun() || m_commitHistory->canShowChangesetCommitHistory());
        return true;
    }
    if (action == "refreshWorkingCopy")
        return liveWorkingCopySource() != nullptr;
    if (action == "toggleCommitSummary") {
        // Without a model the item and the separator above it go; with one
        // and nothing to summarise the item stays, disabled.
        const bool modelAvailable = m_commitSummary->commitSummarySectionController()->isModelAvailable();
        item->setVisible(modelAvailable);
        if (QMenu *menu = qobject_cast<QMenu *>(item->parent())) {
            const QList<QAction *> siblings = menu->actions();
            const qsizetype index = siblings.indexOf(item);
            if (index > 0 && siblings[index - 1]->isSeparator())
                siblings[index - 1]->setVisible(modelAvailable);
        }
        const TSLPopover *popover = m_commitSummary->commitSummaryPopover();
        const bool shown = popover && popover->isShown();
        item->setText(shown ? QStringLiteral("Hide Summary") : QStringLiteral("Show Summary"));
        return m_commitSummary->commitSummaryCanRun();
    }
    if (action == "toggleFiles")
        return false;
    if (action == "togglePixelInspector") {
        TSLChangesetTabViewItem::Pointer tab
            = m_tabViewController ? m_tabViewController->selectedTabViewItem() : nullptr;
        QKViewController *selected = tab ? tab->viewController() : nullptr;
        bool answer = false;
        if (selected && answersMethod(selected, "validateMenuItem(QAction*)"))
            QMetaObject::invokeMethod(selected, "validateMenuItem", Qt::DirectConnection, Q_RETURN_ARG(bool, answer),
                                      Q_ARG(QAction *, item));
        return answer;
    }
    if (action == "filterInNavigator") {
        const bool history = visible && active == CommitHistoryControlMode;
        item->setText(history ? QStringLiteral("Filter Commit History") : QStringLiteral("Filter in Navigator"));
        if (history)
            return m_commitHistory->canShowChangesetCommitHistory()
                || m_commitHistory->commitHistoryKnownSingleCommitWithoutContext();
        return fileSidebarValidates(item);
    }
    if (action == "openInNewComparison" || action == "openFileHistory" || action == "revealCurrentVersion"
        || action == "quickLookSelection")
        return fileSidebarValidates(item);
    return false;
}
