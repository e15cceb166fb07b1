/*
 * Turns menu and toolbar actions into sidebar state. The sidebar has two independent settings,
 * files or history in m_sidebarMode and list or outline in m_sidebarViewMode, which
 * activeControlMode() folds into the one mode the control shows. The toggles meet in
 * setSidebarControlMode(), which chooses between collapsing, expanding, switching and opening a
 * popover. Actions on the selected files are forwarded by name to the file sidebar, and menu items
 * are gathered from m_menus and the selected tab.
 */
#include "TSChangesetDocumentViewController.h"

#include "PLUserDefaults.h"
#include "TSChangesetDocument.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetSidebarContainerViewController.h"
#include "TSChangesetSidebarModeControl.h"
#include "TSChangesetToolbarPopovers.h"
#include "TSChangesetWindowMenus.h"
#include "TSLChangesetCommitDetailPresenter.h"
#include "TSLChangesetCommitHistoryPresenter.h"
#include "TSLChangesetCommitSummaryPresenter.h"
#include "TSLChangesetSidebarCommitHistoryViewController.h"
#include "TSLChangesetTabViewController.h"
#include "TSLGitCommit.h"
#include "TSLPopover.h"
#include "TSLResponderChain.h"
#include "TSLToolbarItemGroup.h"
#include "TSMainMenuIdentifiers.h"
#include "TSScopeLoadingViewController.h"
#include "TSWorkingCopyChangesetSource.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStackedWidget>

// History wins over the list or outline setting, which is kept underneath. With m_sidebarViewMode
// at 1 and the history on show this gives the history mode; once the files return it gives the
// outline again.
TSChangesetDocumentViewController::SidebarControlMode TSChangesetDocumentViewController::activeControlMode() const
{
    if (m_sidebarMode == CommitHistorySidebarMode)
        return CommitHistoryControlMode;
    return m_sidebarViewMode == 1 ? FileOutlineControlMode : FileListControlMode;
}

// A request for history falls back to the files when none can be shown. The control is refreshed
// even if the mode stays the same, because a refused click may have left it showing the wrong
// segment. Focus moves only on a real change.
void TSChangesetDocumentViewController::setSidebarMode(quint64 mode)
{
    if (mode == CommitHistorySidebarMode && !m_commitHistory->canShowChangesetCommitHistory())
        mode = FilesSidebarMode;
    if (mode == m_sidebarMode) {
        m_sidebarModeControl->updateSidebarModeControl();
        return;
    }
    m_sidebarMode = mode;
    // The mode doubles as the page index, so the pages must be added to the switcher in the order
    // of the mode values.
    if (m_sidebarSwitcher)
        m_sidebarSwitcher->setCurrentIndex(int(mode));
    m_sidebarModeControl->updateSidebarModeControl();
    if (QWidget *responder = sidebarFirstResponder())
        responder->setFocus();
}

// Null while the sidebar is collapsed, so that the keyboard focus is not sent to a widget nobody
// can see.
QWidget *TSChangesetDocumentViewController::sidebarFirstResponder() const
{
    if (isSidebarCollapsed())
        return nullptr;
    if (m_sidebarMode == CommitHistorySidebarMode)
        return m_commitHistorySidebar ? m_commitHistorySidebar->initialFirstResponder() : nullptr;
    return m_sidebarViewController ? m_sidebarViewController->initialFirstResponder() : nullptr;
}

// Carries out a click on one of the three modes. With allowToggleWhenAlreadySelected, choosing the
// mode already on show collapses the sidebar: from the outline, a first click on the list switches
// to it and a second click collapses.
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
        // With one known commit there is no list to choose from, so its details open directly,
        // whichever layout is in use.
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
    // In this layout the file modes do no more than collapse or expand the sidebar; the choice of
    // list or outline and the toggle flag are not consulted.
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
    // Remembered before the switch, since setSidebarMode() overwrites it and the focus step below
    // depends on where the sidebar came from.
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

// A live working copy has no commit range to list, so the same action opens its options popover
// instead.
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
    // Toolbar items are actions too, but only a plain menu item's tag names a mode: 0 is the list,
    // 2 the history, and any other value the outline. Toolbar items and other senders keep the
    // outline default.
    if (auto *item = qobject_cast<QAction *>(sender); item && !qobject_cast<TSLWindowToolbarItem *>(item)) {
        const qint64 tag = TSMenuItemTag(item);
        mode = tag == 0 ? FileListControlMode : (tag == 2 ? CommitHistoryControlMode : FileOutlineControlMode);
    }
    setSidebarControlMode(mode, sender, true);
}

// Asks for whichever file view was used last. With the sidebar allowed, that collapses it when the
// view is already visible, and brings the files back when the history is on show.
void TSChangesetDocumentViewController::toggleFileModeToolbarPrimary(QObject *sender)
{
    setSidebarControlMode(m_sidebarViewMode == 1 ? FileOutlineControlMode : FileListControlMode, sender, true);
}

void TSChangesetDocumentViewController::commitHistoryComparisonModeAction(QObject *sender)
{
    // The tag is passed on as the comparison mode itself, so the tags of these menu items must
    // match the mode values.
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

// Calls the method by name through Qt's meta-object, so it must be a slot or invokable on the file
// sidebar that takes one QObject pointer. A wrong name is not caught when compiling; it makes this
// return false, as does a missing sidebar.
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

QList<QAction *> TSChangesetDocumentViewController::itemsForMenuWithIdentifier(const QString &identifier)
{
    QList<QAction *> items;
    if (identifier == TSMainMenuNavigateMenuIdentifier)
        items = m_menus->navigateMenuItems();
    else if (identifier == TSMainMenuViewMenuIdentifier)
        items = m_menus->viewMenuItems();
    // The selected tab contributes only when its controller is a scope loading one. It is asked
    // about every identifier, including those this window has no items for, and its items follow
    // the window's own.
    auto *host = m_tabViewController && m_tabViewController->selectedTabViewItem()
        ? qobject_cast<TSScopeLoadingViewController *>(m_tabViewController->selectedTabViewItem()->viewController())
        : nullptr;
    if (host)
        items << host->itemsForMenuWithIdentifier(identifier);
    return items;
}

bool TSChangesetDocumentViewController::validateMenuItem(QAction *item)
{
    return m_menus->validateMenuItem(item);
}
