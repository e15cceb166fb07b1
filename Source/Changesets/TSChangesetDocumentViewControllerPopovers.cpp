#include "TSChangesetDocumentViewController.h"

#include "TSChangesetDocument.h"
#include "TSChangesetItemArrayController.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLGitCommitDetailViewControllerFactory.h"
#include "TSLChangesetSidebarCommitHistoryViewController.h"
#include "TSLPopover.h"
#include "TSLToolbarItemGroup.h"
#include "TSLWorkingCopyOptionsViewController.h"
#include "TSWorkingCopyChangesetSource.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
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
    if (m_workingCopyOptionsPopover && m_workingCopyOptionsPopover->isShown()) {
        m_workingCopyOptionsPopover->close();
        return;
    }
    // Made on first use and kept for the life of the window.
    if (!m_workingCopyOptionsPopover) {
        m_workingCopyOptionsViewController = new TSLWorkingCopyOptionsViewController(source, this);
        m_workingCopyOptionsPopover =
            new TSLPopover(m_workingCopyOptionsViewController->view(), nullptr, TSLPopover::SemiTransient);
        m_workingCopyOptionsPopover->setDeletesWhenClosed(false);
        connect(this, &QObject::destroyed, m_workingCopyOptionsPopover, &QObject::deleteLater);
    }
    presentChangesetToolbarPopover(m_workingCopyOptionsPopover, sender);
}

// The view that shows a toolbar item: its own view, else the button a group made for it.
static QWidget *changesetToolbarItemView(TSLWindowToolbarItem *item, TSLToolbarItemGroup *group)
{
    if (!item)
        return nullptr;
    if (item->view())
        return item->view();
    if (group) {
        const int index = int(group->subitems().indexOf(item));
        if (QToolButton *button = group->buttonForSubitemAtIndex(index))
            return button;
    }
    for (QObject *object : item->associatedObjects()) {
        if (auto *widget = qobject_cast<QWidget *>(object))
            return widget;
    }
    return nullptr;
}

void TSChangesetDocumentViewController::presentChangesetToolbarPopover(TSLPopover *popover, QObject *sender)
{
    if (!popover || popover->isShown())
        return;
    auto *anchorView = qobject_cast<QWidget *>(sender);
    auto *anchorItem = qobject_cast<TSLWindowToolbarItem *>(sender);
    TSLToolbarItemGroup *group = findSidebarModeToolbarGroupItem();
    if (anchorItem && !anchorView)
        anchorView = changesetToolbarItemView(anchorItem, group);
    if (!anchorItem && group) {
        const QList<TSLWindowToolbarItem *> subitems = group->subitems();
        if (subitems.size() >= 2) {
            anchorItem = subitems[1];
            if (!anchorView)
                anchorView = changesetToolbarItemView(anchorItem, group);
            if (!anchorView)
                anchorView = group->view();
        } else {
            anchorItem = group;
            if (!anchorView)
                anchorView = group->view();
        }
    }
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
    const QPoint pointer = QCursor::pos();
    if (window && window->frameGeometry().contains(pointer))
        return content->mapFromGlobal(pointer);
    // Top-down coordinates: one point below the top edge.
    return QPoint(PopoverFallbackX, 1);
}

TSLGitCommitDetailViewController *TSChangesetDocumentViewController::commitDetailViewController() const
{
    return m_changesetCommitDetailViewController;
}

TSLGitCommitDetailViewController *
TSChangesetDocumentViewController::newCommitDetailViewControllerForCommit(const std::shared_ptr<TSLGitCommit> &commit)
{
    if (!commit)
        return nullptr;
    TSLGitCommitDetailViewController *controller =
        TSLGitCommitDetailViewControllerFactory::newDetailViewController(changesetDocument(), this, this);
    TSLGitCommitDetailViewControllerFactory::prepareDetailViewControllerForCommitMode(*controller);
    return controller;
}

bool TSChangesetDocumentViewController::isSameCommit(const TSLGitCommit *a, const TSLGitCommit *b)
{
    if (!a || !b)
        return a == b;
    return a == b || a->isEqualToCommit(b) || (!a->commitHash().isEmpty() && a->commitHash() == b->commitHash());
}

TSLGitCommitDetailViewController *TSChangesetDocumentViewController::commitDetailViewControllerToShow(
    const std::shared_ptr<TSLGitCommit> &commit)
{
    if (!commit)
        return nullptr;
    if (!m_changesetCommitDetailViewController)
        m_changesetCommitDetailViewController = newCommitDetailViewControllerForCommit(commit);
    TSLGitCommitDetailViewController *controller = m_changesetCommitDetailViewController;
    if (!controller)
        return nullptr;
    controller->setShowCompareActions(!commitHistoryKnownSingleCommitWithoutContext());
    if (isSameCommit(controller->commit().get(), commit.get()) && controller->popoverPresented()) {
        dismissSidebarCommitDetailPopover();
        return nullptr;
    }
    controller->setCommit(commit);
    return controller;
}

void TSChangesetDocumentViewController::showSingleCommitDetailPopoverFromToolbarForCommit(const std::shared_ptr<TSLGitCommit> &commit,
                                                                                       QObject *sender)
{
    TSLGitCommitDetailViewController *controller = commitDetailViewControllerToShow(commit);
    if (!controller || controller->popoverPresented())
        return;

    TSLToolbarItemGroup *group = findSidebarModeToolbarGroupItem();
    auto *anchorItem = qobject_cast<TSLWindowToolbarItem *>(sender);
    if (!anchorItem && group)
        anchorItem = group->subitems().size() >= 2 ? group->subitems()[1] : group;
    QWidget *anchorView = qobject_cast<QWidget *>(sender);
    if (!anchorView)
        anchorView = changesetToolbarItemView(anchorItem, group);
    if (!anchorView && anchorItem == group && group)
        anchorView = group->view();
    if (anchorView && anchorView->isVisible()) {
        controller->presentInPopover(anchorView->rect(), anchorView, TSLPopover::MaxYEdge, TSLPopover::SemiTransient);
    } else if (isViewLoaded()) {
        controller->presentInPopover(QRect(popoverFallbackPoint(), QSize(1, 1)), view(), TSLPopover::MinYEdge,
                                     TSLPopover::SemiTransient);
    }
    hearCommitDetailPopoverClosing(controller);
}

void TSChangesetDocumentViewController::hearCommitDetailPopoverClosing(TSLGitCommitDetailViewController *controller)
{
    const QPointer<TSLGitCommitDetailViewController> shown = controller;
    // The controller keeps its popover from one showing to the next: heard once.
    TSLPopover *popover = controller->popover();
    if (popover && !popover->property("changesetWindowHearsClose").toBool()) {
        popover->setProperty("changesetWindowHearsClose", true);
        connect(popover, &TSLPopover::closed, this, [this, shown] { commitDetailPopoverDidClose(shown); });
    }
}

void TSChangesetDocumentViewController::dismissCommitDetailViewController()
{
    TSLGitCommitDetailViewController *controller = m_changesetCommitDetailViewController;
    if (!controller)
        return;
    m_changesetCommitDetailViewController = nullptr;
    if (controller->popoverPresented())
        controller->dismissPopover();
    controller->deleteLater();
    updateSidebarModeControl();
}

// However the details close (outside click, Escape, the segment again), the
// window forgets them and the history segment shows unselected.
void TSChangesetDocumentViewController::commitDetailPopoverDidClose(TSLGitCommitDetailViewController *controller)
{
    if (!controller || controller != m_changesetCommitDetailViewController)
        return;
    m_changesetCommitDetailViewController = nullptr;
    controller->deleteLater();
    if (m_commitHistorySidebar)
        m_commitHistorySidebar->clearSelection();
    if (TSLToolbarItemGroup *group = findSidebarModeToolbarGroupItem(); group && group->subitems().size() >= 2)
        group->setSelectedAtIndex(false, 1);
    updateSidebarModeControl();
}

void TSChangesetDocumentViewController::detailViewControllerDidAppear()
{
    const QPointer<QWidget> responder = sidebarFirstResponder();
    if (!responder)
        return;
    // The popover takes the focus as it appears: give it back on the next turn.
    QTimer::singleShot(0, this, [responder] {
        if (!responder)
            return;
        responder->activateWindow();
        responder->setFocus();
    });
}
