/*
 * Presents one reusable details controller in a popover, from the sidebar history or from the
 * toolbar, and lets go of it when the popover closes. Both ways in go through
 * commitDetailViewControllerToShow, which makes the controller if needed, hands it the commit, or
 * closes it when the commit shown is chosen again. m_commitDetailViewController is the shared
 * state: it is cleared before a controller is scheduled for deletion, and the close handler
 * ignores a controller that is no longer stored there.
 */
#include "TSLChangesetCommitDetailPresenter.h"

#include "TSChangesetDocument.h"
#include "TSChangesetDocumentViewController.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetSidebarModeControl.h"
#include "TSChangesetToolbarPopovers.h"
#include "TSLChangesetCommitHistoryPresenter.h"
#include "TSLChangesetSidebarCommitHistoryViewController.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLGitCommitDetailViewControllerFactory.h"
#include "TSLPopover.h"
#include "TSLToolbarItemGroup.h"

#include <QTimer>

TSLChangesetCommitDetailPresenter::TSLChangesetCommitDetailPresenter(TSChangesetDocumentViewController &window)
    : QObject(&window)
    , m_window(window)
{
}

TSLGitCommitDetailViewController *TSLChangesetCommitDetailPresenter::commitDetailViewController() const
{
    return m_commitDetailViewController;
}

TSLGitCommitDetailViewController *
TSLChangesetCommitDetailPresenter::newCommitDetailViewControllerForCommit(const std::shared_ptr<TSLGitCommit> &commit)
{
    if (!commit)
        return nullptr;
    // The new controller is returned without being stored here; commitDetailViewControllerToShow
    // does the storing. One requested directly is therefore not touched by the dismiss methods.
    TSLGitCommitDetailViewController *controller = TSLGitCommitDetailViewControllerFactory::newDetailViewController(
        m_window.changesetDocument(), this, &m_window);
    TSLGitCommitDetailViewControllerFactory::prepareDetailViewControllerForCommitMode(*controller);
    return controller;
}

bool TSLChangesetCommitDetailPresenter::isSameCommit(const TSLGitCommit *a, const TSLGitCommit *b)
{
    // Two missing commits count as the same; a missing and an existing one do not.
    if (!a || !b)
        return a == b;
    // Empty hashes are not compared, since two different commits without a hash would otherwise
    // look the same.
    return a == b || a->isEqualToCommit(b) || (!a->commitHash().isEmpty() && a->commitHash() == b->commitHash());
}

TSLGitCommitDetailViewController *
TSLChangesetCommitDetailPresenter::commitDetailViewControllerToShow(const std::shared_ptr<TSLGitCommit> &commit)
{
    if (!commit)
        return nullptr;
    if (!m_commitDetailViewController)
        m_commitDetailViewController = newCommitDetailViewControllerForCommit(commit);
    TSLGitCommitDetailViewController *controller = m_commitDetailViewController;
    if (!controller)
        return nullptr;
    // Set again for each request, because what the history knows can change while the controller
    // is kept.
    controller->setShowCompareActions(!m_window.commitHistory().commitHistoryKnownSingleCommitWithoutContext());
    // This test must come before setCommit, after which the controller's commit would match every
    // time. The null result tells both callers that nothing is left to present.
    if (isSameCommit(controller->commit().get(), commit.get()) && controller->popoverPresented()) {
        dismissSidebarCommitDetailPopover();
        return nullptr;
    }
    controller->setCommit(commit);
    return controller;
}

void TSLChangesetCommitDetailPresenter::showCommitDetailsForSidebarCommit(const std::shared_ptr<TSLGitCommit> &commit)
{
    if (!m_window.allowsChangesetSidebar())
        return;
    if (!commit) {
        dismissSidebarCommitDetailPopover();
        return;
    }
    TSLGitCommitDetailViewController *controller = commitDetailViewControllerToShow(commit);
    if (!controller)
        return;
    TSLChangesetSidebarCommitHistoryViewController *sidebar = m_window.commitHistorySidebar();
    QWidget *anchorView = sidebar ? sidebar->commitDetailsAnchorView() : nullptr;
    if (!anchorView && sidebar)
        anchorView = sidebar->view();
    // The anchor can only come from the sidebar, so past this point sidebar is not null.
    if (!anchorView)
        return;
    // A commit without a usable row rectangle is anchored to the whole view instead.
    QRect rect = sidebar->anchorRectForCommitHash(commit->commitHash());
    if (rect.isEmpty())
        rect = anchorView->rect();
    // An open popover is moved instead of presented again; the close connection made at its first
    // showing still holds.
    if (controller->popoverPresented()) {
        controller->setKeepPopoverOpen(true);
        controller->updatePositionToRect(rect, anchorView);
        return;
    }
    // The inset takes 8 from each edge: a row of 200 by 40 gives an anchor of 184 by 24.
    controller->presentInPopover(rect.adjusted(SidebarCommitDetailsInset, SidebarCommitDetailsInset,
                                               -SidebarCommitDetailsInset, -SidebarCommitDetailsInset),
                                 anchorView, TSLPopover::MaxXEdge, TSLPopover::SemiTransient);
    hearCommitDetailPopoverClosing(controller);
}

void TSLChangesetCommitDetailPresenter::dismissSidebarCommitDetailPopover()
{
    // Dismissing clears the stored controller first, so the close handler does nothing for it and
    // the sidebar's selection has to be cleared here.
    dismissCommitDetailViewController();
    if (TSLChangesetSidebarCommitHistoryViewController *sidebar = m_window.commitHistorySidebar())
        sidebar->clearSelection();
}

void TSLChangesetCommitDetailPresenter::showSingleCommitDetailPopoverFromToolbarForCommit(
    const std::shared_ptr<TSLGitCommit> &commit, QObject *sender)
{
    TSLGitCommitDetailViewController *controller = commitDetailViewControllerToShow(commit);
    // An open popover has already received the new commit and stays where it is.
    if (!controller || controller->popoverPresented())
        return;

    TSLToolbarItemGroup *group = m_window.sidebarModeControl().findSidebarModeToolbarGroupItem();
    // The anchor is looked for in steps: the sender as a toolbar item, then the group's second
    // segment, then the group itself when it has fewer than two. A sender that is a widget is used
    // directly as the anchor view.
    auto *anchorItem = qobject_cast<TSLWindowToolbarItem *>(sender);
    if (!anchorItem && group)
        anchorItem = group->subitems().size() >= 2 ? group->subitems()[1] : group;
    QWidget *anchorView = qobject_cast<QWidget *>(sender);
    if (!anchorView)
        anchorView = TSChangesetSidebarModeControl::toolbarItemView(anchorItem, group);
    if (!anchorView && anchorItem == group && group)
        anchorView = group->view();
    if (anchorView && anchorView->isVisible()) {
        controller->presentInPopover(anchorView->rect(), anchorView, TSLPopover::MaxYEdge, TSLPopover::SemiTransient);
    } else if (m_window.isViewLoaded()) {
        // With no visible toolbar view, a one by one rectangle at the fallback point in the
        // window's view serves as the anchor.
        controller->presentInPopover(QRect(m_window.toolbarPopovers().popoverFallbackPoint(), QSize(1, 1)),
                                     m_window.view(), TSLPopover::MinYEdge, TSLPopover::SemiTransient);
    }
    hearCommitDetailPopoverClosing(controller);
}

void TSLChangesetCommitDetailPresenter::hearCommitDetailPopoverClosing(TSLGitCommitDetailViewController *controller)
{
    // The connection outlives this call, so it holds a guarded pointer: a controller deleted
    // before the popover closes arrives as null and is ignored.
    const QPointer<TSLGitCommitDetailViewController> shown = controller;
    // The controller keeps its popover from one showing to the next: heard once.
    TSLPopover *popover = controller->popover();
    if (popover && !popover->property("changesetWindowHearsClose").toBool()) {
        popover->setProperty("changesetWindowHearsClose", true);
        connect(popover, &TSLPopover::closed, this, [this, shown] { commitDetailPopoverDidClose(shown); });
    }
}

void TSLChangesetCommitDetailPresenter::dismissCommitDetailViewController()
{
    TSLGitCommitDetailViewController *controller = m_commitDetailViewController;
    if (!controller)
        return;
    // Cleared before the popover is dismissed, so that a close signal sent during the dismissal
    // finds another value in commitDetailPopoverDidClose and does not clean up a second time.
    m_commitDetailViewController = nullptr;
    if (controller->popoverPresented())
        controller->dismissPopover();
    // Deletion waits for the event loop, because this can be reached from a call made by the
    // controller or its popover.
    controller->deleteLater();
    m_window.sidebarModeControl().updateSidebarModeControl();
}

// However the details close (outside click, Escape, the segment again), the
// window forgets them and the history segment shows unselected.
void TSLChangesetCommitDetailPresenter::commitDetailPopoverDidClose(TSLGitCommitDetailViewController *controller)
{
    // Stops for a controller that is already deleted, already dismissed, or replaced by a newer
    // one; otherwise a late close would discard the details now showing.
    if (!controller || controller != m_commitDetailViewController)
        return;
    m_commitDetailViewController = nullptr;
    controller->deleteLater();
    if (TSLChangesetSidebarCommitHistoryViewController *sidebar = m_window.commitHistorySidebar())
        sidebar->clearSelection();
    // Index 1 is the history segment, hence the check for at least two subitems.
    if (TSLToolbarItemGroup *group = m_window.sidebarModeControl().findSidebarModeToolbarGroupItem();
        group && group->subitems().size() >= 2)
        group->setSelectedAtIndex(false, 1);
    m_window.sidebarModeControl().updateSidebarModeControl();
}

void TSLChangesetCommitDetailPresenter::detailViewControllerDidAppear()
{
    const QPointer<QWidget> responder = m_window.sidebarFirstResponder();
    if (!responder)
        return;
    // The popover takes the focus as it appears: give it back on the next turn.
    QTimer::singleShot(0, this, [responder] {
        // The widget may have been deleted between the appearance and this turn.
        if (!responder)
            return;
        // The window is activated first, since a widget receives keyboard input only in the active
        // window.
        responder->activateWindow();
        responder->setFocus();
    });
}
