#include "TSChangesetDocumentViewController.h"

#include "CommitSummaryPopoverView.h"
#include "TSChangesetDocument.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetOpening.h"
#include "TSLChangesetCommitDetailPresenter.h"
#include "TSLCommitSummarySectionController.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettings.h"
#include "TSLPopover.h"
#include "TSLToolbarItemGroup.h"
#include "TSLWorkingCopyOptionsViewController.h"
#include "TSWorkingCopyChangesetSource.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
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
        m_workingCopyOptionsPopover
            = new TSLPopover(m_workingCopyOptionsViewController->view(), nullptr, TSLPopover::SemiTransient);
        m_workingCopyOptionsPopover->setDeletesWhenClosed(false);
        connect(this, &QObject::destroyed, m_workingCopyOptionsPopover, &QObject::deleteLater);
    }
    presentChangesetToolbarPopover(m_workingCopyOptionsPopover, sender);
}

QWidget *TSChangesetDocumentViewController::toolbarItemView(TSLWindowToolbarItem *item, TSLToolbarItemGroup *group)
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
        anchorView = toolbarItemView(anchorItem, group);
    if (!anchorItem && group) {
        const QList<TSLWindowToolbarItem *> subitems = group->subitems();
        if (subitems.size() >= 2) {
            anchorItem = subitems[1];
            if (!anchorView)
                anchorView = toolbarItemView(anchorItem, group);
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

TSLPopover *TSChangesetDocumentViewController::commitSummaryPopover() const
{
    return m_commitSummaryPopover;
}

bool TSChangesetDocumentViewController::commitSummaryCanRun() const
{
    return m_commitSummarySectionController->isModelAvailable()
        && m_commitSummarySectionController->hasSummarizableCommits();
}

void TSChangesetDocumentViewController::updateCommitSummaryWithResult(
    const TSLChangesetCommitHistoryLoader::ResultPointer &result)
{
    QList<std::shared_ptr<TSLGitCommit>> commits;
    if (result && result->singleCommit)
        commits.append(result->singleCommit);
    else if (result)
        commits = result->commits;
    std::optional<QString> rightSideRefName;
    if (result && result->comparisonRefNames.size() >= 2)
        rightSideRefName = result->comparisonRefNames.last();
    m_commitSummarySectionController->updateWithCommits(commits, rightSideRefName);
    fileListDidChange();
}

void TSChangesetDocumentViewController::toggleCommitSummary(QObject *sender)
{
    if (m_commitSummaryPopover && m_commitSummaryPopover->isShown()) {
        m_commitSummaryPopover->close();
        return;
    }
    const QWidget *window = isViewLoaded() ? view()->window() : nullptr;
    const int maxHeight
        = std::clamp((window ? window->frameGeometry().height() : 0) - CommitSummaryWindowHeightAllowance,
                     CommitSummaryMinimumHeight, CommitSummaryMaximumHeight);
    CommitSummaryPopoverView *content
        = m_commitSummarySectionController->summaryPopoverContentViewControllerWithMaxHeight(maxHeight);
    if (!content)
        return;
    m_commitSummarySectionController->presentSummary();
    // A new popover each time; the view model behind it stays.
    delete m_commitSummaryPopover;
    m_commitSummaryPopover = new TSLPopover(content, nullptr, TSLPopover::SemiTransient);
    showCommitSummaryPopoverFromSender(sender);
}

void TSChangesetDocumentViewController::showCommitSummaryPopoverFromSender(QObject *sender)
{
    if (!m_commitSummaryPopover || m_commitSummaryPopover->isShown())
        return;
    auto *anchorView = qobject_cast<QWidget *>(sender);
    if (!anchorView) {
        auto *anchorItem = qobject_cast<QAction *>(sender);
        const QWidget *window = isViewLoaded() ? view()->window() : nullptr;
        if (!anchorItem && window) {
            for (QAction *action : window->findChildren<QAction *>())
                if (action->objectName() == TSChangesetToolbarSummarizeItemIdentifier && action->isVisible())
                    anchorItem = action;
        }
        if (anchorItem) {
            for (QObject *object : anchorItem->associatedObjects())
                if (auto *widget = qobject_cast<QWidget *>(object); widget && !qobject_cast<QToolBar *>(widget))
                    anchorView = widget;
        }
    }
    if (anchorView && anchorView->isVisible()) {
        m_commitSummaryPopover->showRelativeToRect(anchorView->rect(), anchorView, TSLPopover::MaxYEdge);
        return;
    }
    if (isViewLoaded())
        m_commitSummaryPopover->showRelativeToRect(QRect(popoverFallbackPoint(), QSize(1, 1)), view(),
                                                   TSLPopover::MinYEdge);
}

int TSChangesetDocumentViewController::answeredHashViewMethods() const
{
    return CommitForHash | ShowDetailsForCommit | OpenChangesetForCommitHashes | OpenLinkForCommit;
}

std::shared_ptr<TSLGitCommit> TSChangesetDocumentViewController::hashViewCommitForHash(TSLCommitHashView &view,
                                                                                       const QString &)
{
    return view.commit();
}

void TSChangesetDocumentViewController::hashViewShowDetailsForCommit(TSLCommitHashView &view,
                                                                     const std::shared_ptr<TSLGitCommit> &commit)
{
    TSLGitCommitDetailViewController *controller = m_commitDetails->newCommitDetailViewControllerForCommit(commit);
    if (!controller)
        return;
    controller->setCommit(commit);
    controller->presentInPopover(view.rect(), &view, TSLPopover::MaxYEdge, TSLPopover::Transient);
    // Its own popover, apart from the one of the history: gone once closed.
    if (TSLPopover *popover = controller->popover())
        connect(popover, &TSLPopover::closed, controller, &QObject::deleteLater);
}

void TSChangesetDocumentViewController::hashViewOpenChangesetForCommitHashes(TSLCommitHashView &view,
                                                                             const QStringList &hashes)
{
    const std::shared_ptr<TSLGitCommit> &commit = view.commit();
    const std::shared_ptr<TSLGitRepository> repository = commit ? commit->repository() : nullptr;
    if (!repository || hashes.isEmpty())
        return;
    if (const auto configuration
        = TGCDifftoolConfiguration::difftoolConfigurationWithURL(repository->workingCopyURL(), hashes))
        TSChangesetOpening::openChangesetForConfiguration(configuration, changesetDocument());
}

void TSChangesetDocumentViewController::hashViewOpenLinkForCommit(TSLCommitHashView &view,
                                                                  const std::shared_ptr<TSLGitCommit> &)
{
    const std::shared_ptr<TSLGitCommit> &commit = view.commit();
    const std::shared_ptr<TSLGitRepository> repository = commit ? commit->repository() : nullptr;
    const std::shared_ptr<TSLGitRepositoryUserSettings> settings = repository ? repository->userSettings() : nullptr;
    // A hosting service's address opens only as a web link.
    if (settings)
        openChipWebLink(settings->urlForCommit(*commit));
}
