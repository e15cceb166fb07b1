/*
 * Opens popovers from a window's toolbar and toggles the one with the working copy options. The
 * toggle makes that popover on first use, then hands it to the general presenting method. That
 * method looks for an anchor view in steps and, when none is visible, opens the popover at a point
 * in the window's content. Nothing can be shown there before the window's view is loaded.
 */
#include "TSChangesetToolbarPopovers.h"

#include "TSChangesetDocumentViewController.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetSidebarModeControl.h"
#include "TSLPopover.h"
#include "TSLToolbarItemGroup.h"
#include "TSLWorkingCopyOptionsViewController.h"
#include "TSWorkingCopyChangesetSource.h"

#include <QCursor>
#include <QWidget>

TSChangesetToolbarPopovers::TSChangesetToolbarPopovers(TSChangesetDocumentViewController &window)
    : QObject(&window)
    , m_window(window)
{
}

TSLPopover *TSChangesetToolbarPopovers::workingCopyOptionsPopover() const
{
    return m_workingCopyOptionsPopover;
}

TSLWorkingCopyOptionsViewController *TSChangesetToolbarPopovers::workingCopyOptionsViewController() const
{
    return m_workingCopyOptionsViewController;
}

void TSChangesetToolbarPopovers::toggleWorkingCopyOptionsPopoverFromSender(QObject *sender)
{
    const std::shared_ptr<TSWorkingCopyChangesetSource> source = m_window.liveWorkingCopySource();
    if (!source)
        return;
    if (m_workingCopyOptionsPopover && m_workingCopyOptionsPopover->isShown()) {
        m_workingCopyOptionsPopover->close();
        return;
    }
    // Made on first use and kept for the life of the window.
    if (!m_workingCopyOptionsPopover) {
        m_workingCopyOptionsViewController = new TSLWorkingCopyOptionsViewController(source, &m_window);
        m_workingCopyOptionsPopover
            = new TSLPopover(m_workingCopyOptionsViewController->view(), nullptr, TSLPopover::SemiTransient);
        // Closing must not delete the popover, since the next toggle shows the same one again.
        m_workingCopyOptionsPopover->setDeletesWhenClosed(false);
        // The popover is deleted along with the window through this connection.
        connect(&m_window, &QObject::destroyed, m_workingCopyOptionsPopover, &QObject::deleteLater);
    }
    presentChangesetToolbarPopover(m_workingCopyOptionsPopover, sender);
}

void TSChangesetToolbarPopovers::presentChangesetToolbarPopover(TSLPopover *popover, QObject *sender)
{
    if (!popover || popover->isShown())
        return;
    // The sender may be either kind or neither, so both casts can give null and the steps below
    // fill the gap.
    auto *anchorView = qobject_cast<QWidget *>(sender);
    auto *anchorItem = qobject_cast<TSLWindowToolbarItem *>(sender);
    TSLToolbarItemGroup *group = m_window.sidebarModeControl().findSidebarModeToolbarGroupItem();
    if (anchorItem && !anchorView)
        anchorView = TSChangesetSidebarModeControl::toolbarItemView(anchorItem, group);
    // A sender that is a plain view also gets here, but keeps its own view as the anchor, since
    // each step below fills only a null one.
    if (!anchorItem && group) {
        const QList<TSLWindowToolbarItem *> subitems = group->subitems();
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
    // An anchor that is not visible cannot place the popover, so the content view takes over.
    if (anchorView && anchorView->isVisible()) {
        popover->showRelativeToRect(anchorView->rect(), anchorView, TSLPopover::MaxYEdge);
        return;
    }
    if (!m_window.isViewLoaded())
        return;
    popover->showRelativeToRect(QRect(popoverFallbackPoint(), QSize(1, 1)), m_window.view(), TSLPopover::MinYEdge);
}

QPoint TSChangesetToolbarPopovers::popoverFallbackPoint() const
{
    QWidget *content = m_window.isViewLoaded() ? m_window.view() : nullptr;
    if (!content)
        return QPoint(PopoverFallbackX, 0);
    const QWidget *window = content->window();
    const QPoint pointer = QCursor::pos();
    // The frame includes the title bar, so a pointer over it counts as inside and can map to a
    // negative y in the content.
    if (window && window->frameGeometry().contains(pointer))
        return content->mapFromGlobal(pointer);
    // Top-down coordinates: one point below the top edge.
    return QPoint(PopoverFallbackX, 1);
}
