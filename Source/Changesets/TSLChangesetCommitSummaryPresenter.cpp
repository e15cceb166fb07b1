/*
 * Ties the commit summary to one changeset window. Each history result is turned into a commit
 * list and handed to the section controller, which supplies the content that a toggle puts in a
 * popover. The popover is placed at the widget or toolbar button that asked for it, with a fixed
 * point of the window as the last resort. The presenter is also the delegate of the commit chips,
 * from construction until its destructor unsets it, and answers them with commit details, another
 * changeset or a web link.
 */
#include "TSLChangesetCommitSummaryPresenter.h"

#include "CommitSummaryPopoverView.h"
#include "TSChangesetDocument.h"
#include "TSChangesetDocumentViewController.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetOpening.h"
#include "TSChangesetToolbarPopovers.h"
#include "TSLChangesetCommitDetailPresenter.h"
#include "TSLCommitSummarySectionController.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettings.h"
#include "TSLGlassChip.h"
#include "TSLPopover.h"

#include <QAction>
#include <QToolBar>

TSLChangesetCommitSummaryPresenter::TSLChangesetCommitSummaryPresenter(TSChangesetDocumentViewController &window)
    : QObject(&window)
    , m_window(window)
    , m_sectionController(new TSLCommitSummarySectionController(&window))
{
    m_sectionController->setHashViewDelegate(this);
}

TSLChangesetCommitSummaryPresenter::~TSLChangesetCommitSummaryPresenter()
{
    // Its chips report to this presenter.
    delete m_commitSummaryPopover;
    m_sectionController->setHashViewDelegate(nullptr);
}

TSLPopover *TSLChangesetCommitSummaryPresenter::commitSummaryPopover() const
{
    return m_commitSummaryPopover;
}

bool TSLChangesetCommitSummaryPresenter::commitSummaryCanRun() const
{
    return m_sectionController->isModelAvailable() && m_sectionController->hasSummarizableCommits();
}

void TSLChangesetCommitSummaryPresenter::updateCommitSummaryWithResult(
    const TSLChangesetCommitHistoryLoader::ResultPointer &result)
{
    // A null result leaves this list empty, and the empty list is still passed on, so commits of
    // an earlier result do not stay in the summary.
    QList<std::shared_ptr<TSLGitCommit>> commits;
    if (result && result->singleCommit)
        commits.append(result->singleCommit);
    else if (result)
        commits = result->commits;
    std::optional<QString> rightSideRefName;
    // The last name counts as the right side: "main" and "topic" give "topic". With a single name
    // the value stays unset.
    if (result && result->comparisonRefNames.size() >= 2)
        rightSideRefName = result->comparisonRefNames.last();
    m_sectionController->updateWithCommits(commits, rightSideRefName);
}

void TSLChangesetCommitSummaryPresenter::toggleCommitSummary(QObject *sender)
{
    // The pointer is a QPointer, so it reads as null once the popover has been destroyed
    // elsewhere.
    if (m_commitSummaryPopover && m_commitSummaryPopover->isShown()) {
        m_commitSummaryPopover->close();
        return;
    }
    const QWidget *window = m_window.isViewLoaded() ? m_window.view()->window() : nullptr;
    // A window 900 high gives 780, cut to 700; one 600 high gives 480. Without a loaded view the
    // height counts as 0, and the resulting -120 is raised to 300.
    const int maxHeight
        = std::clamp((window ? window->frameGeometry().height() : 0) - CommitSummaryWindowHeightAllowance,
                     CommitSummaryMinimumHeight, CommitSummaryMaximumHeight);
    CommitSummaryPopoverView *content
        = m_sectionController->summaryPopoverContentViewControllerWithMaxHeight(maxHeight);
    // Without content nothing changes: no summary is started and an earlier popover object is
    // kept.
    if (!content)
        return;
    m_sectionController->presentSummary();
    // A new popover each time; the view model behind it stays.
    delete m_commitSummaryPopover;
    m_commitSummaryPopover = new TSLPopover(content, nullptr, TSLPopover::SemiTransient);
    showCommitSummaryPopoverFromSender(sender);
}

void TSLChangesetCommitSummaryPresenter::showCommitSummaryPopoverFromSender(QObject *sender)
{
    if (!m_commitSummaryPopover || m_commitSummaryPopover->isShown())
        return;
    // The sender may be the widget to point at or an action, which has no place on screen itself
    // and must be traced to its button.
    auto *anchorView = qobject_cast<QWidget *>(sender);
    if (!anchorView) {
        auto *anchorItem = qobject_cast<QAction *>(sender);
        const QWidget *window = m_window.isViewLoaded() ? m_window.view()->window() : nullptr;
        // A sender that is neither, null included, falls back to the window's visible Summarize
        // action, found by its object name.
        if (!anchorItem && window) {
            for (QAction *action : window->findChildren<QAction *>())
                if (action->objectName() == TSChangesetDocumentViewController::TSChangesetToolbarSummarizeItemIdentifier
                    && action->isVisible())
                    anchorItem = action;
        }
        if (anchorItem) {
            // A toolbar is itself among the associated objects of its actions. It is skipped, as
            // the popover would otherwise point at the whole bar instead of the button.
            for (QObject *object : anchorItem->associatedObjects())
                if (auto *widget = qobject_cast<QWidget *>(object); widget && !qobject_cast<QToolBar *>(widget))
                    anchorView = widget;
        }
    }
    // A button that exists but is hidden is no use as an anchor and leads to the fallback point
    // below.
    if (anchorView && anchorView->isVisible()) {
        m_commitSummaryPopover->showRelativeToRect(anchorView->rect(), anchorView, TSLPopover::MaxYEdge);
        return;
    }
    if (m_window.isViewLoaded())
        m_commitSummaryPopover->showRelativeToRect(
            QRect(m_window.toolbarPopovers().popoverFallbackPoint(), QSize(1, 1)), m_window.view(),
            TSLPopover::MinYEdge);
}

// Holds one flag for each of the four chip methods below, so adding or removing one means changing
// this value too.
int TSLChangesetCommitSummaryPresenter::answeredHashViewMethods() const
{
    return CommitForHash | ShowDetailsForCommit | OpenChangesetForCommitHashes | OpenLinkForCommit;
}

// The hash is ignored: a chip already carries its commit, which is returned as it is, null
// included.
std::shared_ptr<TSLGitCommit> TSLChangesetCommitSummaryPresenter::hashViewCommitForHash(TSLCommitHashView &view,
                                                                                        const QString &)
{
    return view.commit();
}

void TSLChangesetCommitSummaryPresenter::hashViewShowDetailsForCommit(TSLCommitHashView &view,
                                                                      const std::shared_ptr<TSLGitCommit> &commit)
{
    TSLGitCommitDetailViewController *controller
        = m_window.commitDetails().newCommitDetailViewControllerForCommit(commit);
    if (!controller)
        return;
    controller->setCommit(commit);
    // Presenting comes before popover() is read below, so that the connection is made to the
    // popover now showing.
    controller->presentInPopover(view.rect(), &view, TSLPopover::MaxYEdge, TSLPopover::Transient);
    // Its own popover, apart from the one of the history: gone once closed.
    if (TSLPopover *popover = controller->popover())
        connect(popover, &TSLPopover::closed, controller, &QObject::deleteLater);
}

void TSLChangesetCommitSummaryPresenter::hashViewOpenChangesetForCommitHashes(TSLCommitHashView &view,
                                                                              const QStringList &hashes)
{
    // The repository comes from the chip's own commit, and its working copy is where the hashes
    // are looked up. A chip without a commit or repository, or an empty hash list, opens nothing.
    const std::shared_ptr<TSLGitCommit> &commit = view.commit();
    const std::shared_ptr<TSLGitRepository> repository = commit ? commit->repository() : nullptr;
    if (!repository || hashes.isEmpty())
        return;
    if (const auto configuration
        = TGCDifftoolConfiguration::difftoolConfigurationWithURL(repository->workingCopyURL(), hashes))
        TSChangesetOpening::openChangesetForConfiguration(configuration, m_window.changesetDocument());
}

void TSLChangesetCommitSummaryPresenter::hashViewOpenLinkForCommit(TSLCommitHashView &view,
                                                                   const std::shared_ptr<TSLGitCommit> &)
{
    // Each step yields null when the one before it did, so the single check of the settings below
    // covers a missing commit and a missing repository as well.
    const std::shared_ptr<TSLGitCommit> &commit = view.commit();
    const std::shared_ptr<TSLGitRepository> repository = commit ? commit->repository() : nullptr;
    const std::shared_ptr<TSLGitRepositoryUserSettings> settings = repository ? repository->userSettings() : nullptr;
    // A hosting service's address opens only as a web link.
    if (settings)
        openChipWebLink(settings->urlForCommit(*commit));
}
