/*
 * Opens and closes the popovers that hang from the window's toolbar. The working copy options
 * popover is made here and toggled by its action, and presentChangesetToolbarPopover() does the
 * placing for any popover handed to it. It tries the sender, then the sidebar mode group, and
 * finally a point inside the window.
 */
#include "TSChangesetDocumentViewController.h"

#include "TSChangesetSidebarModeControl.h"
#include "TSLChangesetCommitHistoryPresenter.h"
#include "TSLChangesetCommitSummaryPresenter.h"
#include "TSLPopover.h"
#include "TSLToolbarItemGroup.h"
#include "TSLWorkingCopyOptionsViewController.h"
#include "TSWorkingCopyChangesetSource.h"

#include <QCursor>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

TSLPopover *TSChangesetDocumentViewController::workingCopyOptionsPopover() const
{
    return m_workingCopyOptionsPopover;
}

TSLWorkingCopyOptionsViewController *TSChangesetDocumentViewController::workingCopyOptionsViewController() const
{
    return m_workingCopyOptionsViewController;
}

void TSChangesetDocumentViewController::toggleWorkingCopyOptionsPopoverFromSender(QObject *sender)
{
    const std::shared_ptr<TSWorkingCopyChangesetSource> source = liveWorkingCopySource();
    if (!source)
        return;
    // Has to be tested first: presentChangesetToolbarPopover() ignores a popover that is already
    // shown, so a second click would otherwise not close it.
    if (m_workingCopyOptionsPopover && m_workingCopyOptionsPopover->isShown()) {
        m_workingCopyOptionsPopover->close();
        return;
    }
    // Made on first use and kept for the life of the window.
    if (!m_workingCopyOptionsPopover) {
        m_workingCopyOptionsViewController = new TSLWorkingCopyOptionsViewController(source, this);
        m_workingCopyOptionsPopover
            = new TSLPopover(m_workingCopyOptionsViewController->view(), nullptr, TSLPopover::SemiTransient);
        m_workingCopyOptionsPopover->setDeletesWhenClosed(false);
        // Closing does not delete the popover, so its deletion is tied to the destruction of the
        // window instead.
        connect(this, &QObject::destroyed, m_workingCopyOptionsPopover, &QObject::deleteLater);
    }
    presentChangesetToolbarPopover(m_workingCopyOptionsPopover, sender);
}

// Finds a widget to hang the popover from. A sender may be a widget, a toolbar item or neither; an
// item is resolved to its view, and without an item the sidebar mode group stands in. A widget
// sender keeps its own place as the anchor throughout.
void TSChangesetDocumentViewController::presentChangesetToolbarPopover(TSLPopover *popover, QObject *sender)
{
    if (!popover || popover->isShown())
        return;
    auto *anchorView = qobject_cast<QWidget *>(sender);
    auto *anchorItem = qobject_cast<TSLWindowToolbarItem *>(sender);
    TSLToolbarItemGroup *group = m_sidebarModeControl->findSidebarModeToolbarGroupItem();
    if (anchorItem && !anchorView)
        anchorView = TSChangesetSidebarModeControl::toolbarItemView(anchorItem, group);
    if (!anchorItem && group) {
        const QList<TSLWindowToolbarItem *> subitems = group->subitems();
        // The second segment is preferred. A group of two or more gives subitems[1], with the
        // whole group's view as the substitute if that segment has none; a group of one or none
        // uses the group itself.
        if (subitems.size() >= 2) {
            anchorItem = subitems[1];
            if (!anchorView)
                anchorView = TSChangesetSidebarModeControl::toolbarItemView(anchorItem, group);
            if (!anchorView)
                anchorView = group->view();
        } else {
            anchorItem = group;
            if (!anchorView)
                anchorView = group->view();
        }
    }
    // An anchor that exists but is hidden, for example one pushed out of a narrow toolbar, has no
    // useful position, so the fallback point is used.
    if (anchorView && anchorView->isVisible()) {
        popover->showRelativeToRect(anchorView->rect(), anchorView, TSLPopover::MaxYEdge);
        return;
    }
    if (!isViewLoaded())
        return;
    popover->showRelativeToRect(QRect(popoverFallbackPoint(), QSize(1, 1)), view(), TSLPopover::MinYEdge);
}

QPoint TSChangesetDocumentViewController::popoverFallbackPoint() const
{
    QWidget *content = isViewLoaded() ? const_cast<TSChangesetDocumentViewController *>(this)->view() : nullptr;
    if (!content)
        return QPoint(PopoverFallbackX, 0);
    const QWidget *window = content->window();
    // The pointer and the window frame are both in global coordinates and can be compared
    // directly. Only the returned point is mapped into the content view. The frame includes the
    // title bar, so a pointer 10 points above the content gives a y of -10.
    const QPoint pointer = QCursor::pos();
    if (window && window->frameGeometry().contains(pointer))
        return content->mapFromGlobal(pointer);
    // Top-down coordinates: one point below the top edge.
    return QPoint(PopoverFallbackX, 1);
}

void TSChangesetDocumentViewController::toggleCommitSummary(QObject *sender)
{
    m_commitSummary->toggleCommitSummary(sender);
}
