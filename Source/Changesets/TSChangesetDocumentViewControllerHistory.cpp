/*
 * Decides whether the window can offer a commit history for its comparison, loads that history and
 * sends the answer to the sidebar or the popover. Blocking Git questions run on the loader's pool,
 * and their answers return through the main event loop, so they are checked against the current
 * configuration or load generation before they are used. A finished load that is to be shown
 * passes through applyChangesetCommitHistoryResult(), which settles whether the control stays, and
 * then showChangesetCommitHistoryResult(), which picks text, a single commit or a list.
 * Separately, the handlers set in commitHistoryLoads() keep the latest result and refresh the
 * commit summary.
 */
#include "TSChangesetDocumentViewController.h"

#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSLChangesetCommitDetailPresenter.h"
#include "TSLChangesetCommitHistoryLoads.h"
#include "TSLChangesetCommitHistoryPopoverViewController.h"
#include "TSLChangesetCommitSummaryPresenter.h"
#include "TSLChangesetSidebarCommitHistoryViewController.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLGitCommitListViewController.h"
#include "TSLPopover.h"

#include <QApplication>
#include <QPointer>
#include <QThreadPool>

using ChangesetWindowHistoryLoader = TSLChangesetCommitHistoryLoader;

namespace {

// Asks a question of the Git service on the loader's pool (it blocks) and
// hands the answer to the window on the main thread, while the window lives.
void askChangesetHistoryQuestion(TSChangesetDocumentViewController *window, std::function<bool()> question,
                                 std::function<void(bool)> answer)
{
    // The worker only carries this guard along and never looks through it. It is tested on the
    // main thread, because the window may be closed while the question is still blocking.
    QPointer<TSChangesetDocumentViewController> guard(window);
    ChangesetWindowHistoryLoader::pool().start([guard, question = std::move(question), answer = std::move(answer)] {
        const bool answered = question();
        // Posted to the application object because the window may already be gone when the worker
        // finishes. Since the test and the call run in one main-thread event, the window cannot be
        // destroyed between them.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, answer, answered] {
                if (guard)
                    answer(answered);
            },
            Qt::QueuedConnection);
    });
}

} // namespace

// Creates the loads object on first use. The loads in this file go through this accessor rather
// than the member, so both handlers are in place before the first result can arrive.
TSLChangesetCommitHistoryLoads *TSChangesetDocumentViewController::commitHistoryLoads()
{
    if (!m_commitHistoryLoads) {
        m_commitHistoryLoads = new TSLChangesetCommitHistoryLoads(this);
        m_commitHistoryLoads->setCurrentResultHandler(
            [this](const TSLChangesetCommitHistoryLoads::ResultPointer &result) {
                // Stored before the refreshes below, so a call to knownSingleCommit() made during
                // them sees this result and not the previous one.
                m_lastCommitHistoryResult = result;
                m_commitSummary->updateCommitSummaryWithResult(result);
                fileListDidChange();
                updateSidebarModeControl();
            });
        // A long history fills the sidebar's list while it streams in; the popover waits for the whole.
        m_commitHistoryLoads->setPartialResultHandler(
            [this](const TSLChangesetCommitHistoryLoads::ResultPointer &result) {
                // Partial rows go straight to the list, past showCommitHistoryList(), so an open
                // commit detail popover is not dismissed while rows stream in. They are dropped
                // when the sidebar shows files; the finished result brings the whole list anyway.
                if (allowsChangesetSidebar() && m_commitHistorySidebar && m_sidebarMode == CommitHistorySidebarMode)
                    m_commitHistorySidebar->showCommitList(result->commits, result->contextItems,
                                                           result->commitSideByHash, result->comparisonRefNames, false);
            });
    }
    return m_commitHistoryLoads;
}

// Reads the member directly, so asking does not create the loads object. Before the first load the
// answer is false, which means "not known" and not "several commits".
bool TSChangesetDocumentViewController::commitHistoryKnownSingleCommitWithoutContext() const
{
    return m_commitHistoryLoads && m_commitHistoryLoads->knownSingleCommitWithoutContext();
}

// Null when there is no array controller or it has no model yet. Callers must be ready for that.
TGCDifftoolConfiguration::Pointer TSChangesetDocumentViewController::changesetDifftoolConfiguration() const
{
    const auto model = m_changesetArrayController ? m_changesetArrayController->changesetModel() : nullptr;
    return model ? model->difftoolConfiguration() : nullptr;
}

bool TSChangesetDocumentViewController::canShowChangesetCommitHistory() const
{
    return m_canShowChangesetCommitHistory;
}

// Asks the Git service once per configuration whether a history is worth offering. Until the
// answer arrives the previous availability stays in force, except that a missing configuration
// turns it off at once.
void TSChangesetDocumentViewController::refreshCommitHistoryAvailability()
{
    const TGCDifftoolConfiguration::Pointer configuration = changesetDifftoolConfiguration();
    if (configuration == m_commitHistoryAvailabilityConfiguration)
        return;
    // Recorded before the question goes out, so repeated calls with the same configuration return
    // early even while the answer is pending.
    m_commitHistoryAvailabilityConfiguration = configuration;
    if (!configuration) {
        setCanShowChangesetCommitHistory(false);
        return;
    }
    askChangesetHistoryQuestion(
        this,
        [configuration] { return ChangesetWindowHistoryLoader::hasMeaningfulHistoryForConfiguration(*configuration); },
        [this, configuration](bool meaningful) {
            // Answers can arrive after the comparison has changed. If A was asked about and the
            // window then moved to B, the member holds B, so A's late answer is dropped and cannot
            // overwrite B's.
            if (configuration == m_commitHistoryAvailabilityConfiguration)
                setCanShowChangesetCommitHistory(meaningful);
        });
}

void TSChangesetDocumentViewController::setCanShowChangesetCommitHistory(bool canShow)
{
    if (canShow == m_canShowChangesetCommitHistory)
        return;
    // The flag must change before the preload is scheduled below, because the preload's condition
    // reads it through canShowChangesetCommitHistory().
    m_canShowChangesetCommitHistory = canShow;
    updateSidebarModeControl();
    fileListDidChange();
    scheduleCommitHistoryPreloadIfNeeded();
}

void TSChangesetDocumentViewController::scheduleCommitHistoryPreloadIfNeeded()
{
    // Both callbacks are held by the loads object and may run later, so they test the guard. The
    // condition is read when it is called, not now, so a history that has become unavailable in
    // the meantime is not preloaded.
    QPointer<TSChangesetDocumentViewController> guard(this);
    commitHistoryLoads()->schedulePreloadIfNeeded([guard] { return guard && guard->canShowChangesetCommitHistory(); },
                                                  [guard] {
                                                      // No completion is passed: nobody asked to see the
                                                      // history yet, so
                                                      // applyChangesetCommitHistoryResult() does not run
                                                      // for a preload.
                                                      if (guard)
                                                          guard->loadChangesetCommitHistory(nullptr);
                                                  });
}

void TSChangesetDocumentViewController::loadChangesetCommitHistory(
    TSLChangesetCommitHistoryLoader::Completion completion)
{
    commitHistoryLoads()->load(changesetDifftoolConfiguration(), m_commitHistoryComparisonMode, std::move(completion));
}

// Builds the completion that reloading and showing share. It may display the same answer twice:
// first as it came, then again once the uncommitted worktree rows have been counted. With 3
// commits and 2 such rows, the list first appears with the commits alone and is then shown again
// with the 2 rows added. A cancelled result shows nothing.
TSLChangesetCommitHistoryLoader::Completion TSChangesetDocumentViewController::showingCommitHistoryAnswer()
{
    QPointer<TSChangesetDocumentViewController> guard(this);
    return [guard](const TSLChangesetCommitHistoryLoads::ResultPointer &result) {
        if (!guard || result->isCancelled())
            return;
        guard->applyChangesetCommitHistoryResult(result);
        // Taken before the worktree count starts, so that its answer can be matched to this load.
        // If a reload begins while the rows are being counted, the generation no longer matches
        // and the rows are discarded.
        const quint64 generation = guard->commitHistoryLoads()->generation();
        ChangesetWindowHistoryLoader::uncommittedWorktreeContextItemsForConfiguration(
            guard->changesetDifftoolConfiguration(),
            [guard, result, generation](const QList<TSLGitCommitListContextItem> &items) {
                // Rows counted for a load that a newer one has overtaken belong to nobody.
                if (!guard || items.isEmpty() || !guard->commitHistoryLoads()->isCurrentGeneration(generation))
                    return;
                // The answer itself stays as it came: it may be shown again.
                auto withWorktrees = std::make_shared<TSLChangesetCommitHistoryLoaderResult>(*result);
                // Worktree rows go ahead of the context items the result already had. A non-empty
                // list here also changes the display: the result no longer counts as a lone commit
                // in showChangesetCommitHistoryResult().
                withWorktrees->contextItems = items + result->contextItems;
                guard->applyChangesetCommitHistoryResult(withWorktrees);
            });
    };
}

void TSChangesetDocumentViewController::reloadChangesetCommitHistory()
{
    loadChangesetCommitHistory(showingCommitHistoryAnswer());
}

void TSChangesetDocumentViewController::showChangesetCommitHistory()
{
    commitHistoryLoads()->joinOrLoad(changesetDifftoolConfiguration(), m_commitHistoryComparisonMode,
                                     showingCommitHistoryAnswer());
}

// A result with commits unhides the control and is shown at once. When nothing lies between the
// sides, the Git service is asked whether the other comparison mode would help: if so, the control
// stays and the result is shown so the user can switch; if not, the control is hidden and nothing
// is displayed. A null configuration counts as "no".
void TSChangesetDocumentViewController::applyChangesetCommitHistoryResult(
    const TSLChangesetCommitHistoryLoads::ResultPointer &result)
{
    fileListDidChange();
    if (!result->foundNoCommitsBetweenSides) {
        setCommitHistoryToolbarItemHiddenForNoCommits(false);
        showChangesetCommitHistoryResult(result);
        return;
    }
    const TGCDifftoolConfiguration::Pointer configuration = changesetDifftoolConfiguration();
    const quint64 generation = commitHistoryLoads()->generation();
    askChangesetHistoryQuestion(
        this,
        [configuration] {
            return configuration
                && ChangesetWindowHistoryLoader::comparisonModeSwitchIsMeaningfulForConfiguration(*configuration);
        },
        [this, result, generation](bool switchIsMeaningful) {
            // The question was asked for one load. If another has started since, that one's own
            // result decides about the control.
            if (!commitHistoryLoads()->isCurrentGeneration(generation))
                return;
            setCommitHistoryToolbarItemHiddenForNoCommits(!switchIsMeaningful);
            if (switchIsMeaningful)
                showChangesetCommitHistoryResult(result);
        });
}

// The order of the tests matters: an info text wins over any commits, then comes the empty case,
// then the lone commit, then the list.
void TSChangesetDocumentViewController::showChangesetCommitHistoryResult(
    const TSLChangesetCommitHistoryLoads::ResultPointer &result)
{
    if (!result->infoText.isEmpty()) {
        setCommitHistoryText(result->infoText);
        return;
    }
    // A lone commit is treated as such only without context items. One commit plus one uncommitted
    // worktree row makes this null, so the list is built from the result's commits and both rows
    // appear.
    const auto single = result->contextItems.isEmpty() ? result->singleCommit : nullptr;
    if (!single && result->commits.isEmpty() && result->contextItems.isEmpty()) {
        setCommitHistoryText(ChangesetWindowHistoryLoader::NoCommitsBetweenSidesMessage);
        return;
    }
    // Without the sidebar the popover goes straight to the details of the lone commit. The list
    // behind them is still set to that commit, and context items left from an earlier comparison
    // are cleared.
    if (single && !allowsChangesetSidebar()) {
        if (m_commitHistoryPopoverViewController) {
            m_commitHistoryPopoverViewController->setCommits({single});
            m_commitHistoryPopoverViewController->setContextItems({});
            m_commitHistoryPopoverViewController->showCommitDetailsForCommit(single);
        }
        return;
    }
    if (single)
        showCommitHistoryList({single}, {}, {}, {});
    else
        showCommitHistoryList(result->commits, result->contextItems, result->commitSideByHash,
                              result->comparisonRefNames);
}

// In the sidebar layout the text replaces the list, so a detail popover opened from one of its
// rows is dismissed with it.
void TSChangesetDocumentViewController::setCommitHistoryText(const QString &text)
{
    if (allowsChangesetSidebar()) {
        if (m_commitHistorySidebar)
            m_commitHistorySidebar->showInfoText(text);
        m_commitDetails->dismissSidebarCommitDetailPopover();
    } else if (m_commitHistoryPopoverViewController) {
        m_commitHistoryPopoverViewController->showInfoText(text);
    }
}

void TSChangesetDocumentViewController::showCommitHistoryList(const QList<std::shared_ptr<TSLGitCommit>> &commits,
                                                              const QList<TSLGitCommitListContextItem> &contextItems,
                                                              const QHash<QString, qint64> &commitSides,
                                                              const QStringList &comparisonRefNames)
{
    if (allowsChangesetSidebar()) {
        // The commit chosen while a long history streamed in stays chosen when the rest arrives.
        const bool continues = m_commitHistorySidebar && m_commitHistorySidebar->commitListViewController()
            && !m_commitHistorySidebar->isShowingInfoText()
            && m_commitHistorySidebar->commitListViewController()->isContinuedBy(commits);
        if (!continues)
            m_commitDetails->dismissSidebarCommitDetailPopover();
        if (m_commitHistorySidebar)
            m_commitHistorySidebar->showCommitList(commits, contextItems, commitSides, comparisonRefNames);
    } else if (m_commitHistoryPopoverViewController) {
        // The popover is given only the commits and context items; which side a commit is on and
        // the ref names go to the sidebar alone.
        m_commitHistoryPopoverViewController->setContextItems(contextItems);
        m_commitHistoryPopoverViewController->showCommitList(commits);
    }
}

// Hiding the control also closes whatever still shows the history: the detail popover, the history
// popover and the sidebar's history page, which gives way to the files. Unhiding reopens none of
// them. An unchanged value returns early, so repeated results do not rebuild the controls.
void TSChangesetDocumentViewController::setCommitHistoryToolbarItemHiddenForNoCommits(bool hidden)
{
    if (hidden == m_hideCommitHistoryToolbarItemBecauseNoCommits)
        return;
    m_hideCommitHistoryToolbarItemBecauseNoCommits = hidden;
    if (hidden) {
        m_commitDetails->dismissSidebarCommitDetailPopover();
        if (m_commitHistoryPopover && m_commitHistoryPopover->isShown())
            m_commitHistoryPopover->close();
        if (m_sidebarMode == CommitHistorySidebarMode)
            setSidebarMode(FilesSidebarMode);
    }
    updateSidebarModeControl();
    fileListDidChange();
}

void TSChangesetDocumentViewController::showCommitHistoryInSidebar()
{
    if (isSidebarCollapsed())
        setSidebarCollapsed(false);
    setSidebarMode(CommitHistorySidebarMode);
    if (!m_commitHistorySidebar)
        return;
    // The loading text is set before the load is requested. An answer that came back at once would
    // otherwise be overwritten by it.
    m_commitHistorySidebar->prepareForDisplay();
    m_commitHistorySidebar->showLoadingText(QString());
    showChangesetCommitHistory();
}

// Closes the popover if it is open, otherwise shows it with a loading text and then requests the
// history. The popover and its controller are made on first use and reused, so they may still hold
// the previous comparison's content until the loading text replaces it.
void TSChangesetDocumentViewController::toggleCommitHistoryPopover(QObject *sender)
{
    if (m_commitHistoryPopover && m_commitHistoryPopover->isShown()) {
        m_commitHistoryPopover->close();
        return;
    }
    if (!m_commitHistoryPopoverViewController) {
        m_commitHistoryPopoverViewController = new TSLChangesetCommitHistoryPopoverViewController(this);
        m_commitHistoryPopoverViewController->setDetailViewControllerProvider(
            [this](const std::shared_ptr<TSLGitCommit> &commit) -> QKViewController * {
                TSLGitCommitDetailViewController *details
                    = m_commitDetails->newCommitDetailViewControllerForCommit(commit);
                if (details)
                    details->setCommit(commit);
                return details;
            });
        m_commitHistoryPopover
            = new TSLPopover(m_commitHistoryPopoverViewController->view(), nullptr, TSLPopover::Transient);
        // The member keeps pointing at the popover after it closes, and the next toggle shows the
        // same object again.
        m_commitHistoryPopover->setDeletesWhenClosed(false);
        m_commitHistoryPopoverViewController->attachToPopover(m_commitHistoryPopover);
    }
    // Lifts a hide left by an earlier load. If this load finds nothing to list either,
    // applyChangesetCommitHistoryResult() decides afresh.
    setCommitHistoryToolbarItemHiddenForNoCommits(false);
    m_commitHistoryPopoverViewController->showLoadingText(QString());
    presentChangesetToolbarPopover(m_commitHistoryPopover, sender);
    showChangesetCommitHistory();
}

TSLPopover *TSChangesetDocumentViewController::commitHistoryPopover() const
{
    return m_commitHistoryPopover;
}

TSLChangesetSidebarCommitHistoryViewController *TSChangesetDocumentViewController::commitHistorySidebar() const
{
    return m_commitHistorySidebar;
}

// Needs both halves: the loads object confirms that there is one commit and no context, and the
// stored result supplies the commit. Null tells the caller to go through the normal history
// display.
std::shared_ptr<TSLGitCommit> TSChangesetDocumentViewController::knownSingleCommit() const
{
    return commitHistoryKnownSingleCommitWithoutContext() && m_lastCommitHistoryResult
        ? m_lastCommitHistoryResult->singleCommit
        : nullptr;
}
