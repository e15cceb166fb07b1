/*
 * Decides whether a changeset window has commit history to offer, loads it, and routes each answer
 * to the sidebar's history page or to a popover, depending on whether the window allows a
 * changeset sidebar. Answers arrive through callbacks, so they are matched against the current
 * configuration or the load's generation before they touch the window. A load's answer goes
 * through applyChangesetCommitHistoryResult(), which settles whether the control stays visible,
 * then showChangesetCommitHistoryResult(), which picks text, single commit or list. The same
 * answer is applied a second time if uncommitted work tree rows turn up. State is changed before
 * the window's controls are refreshed, because those refreshes may read it back.
 */
#include "TSLChangesetCommitHistoryPresenter.h"

#include "PLUserDefaults.h"
#include "TSChangesetDocumentViewController.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSChangesetSidebarModeControl.h"
#include "TSChangesetToolbarPopovers.h"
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
// hands the answer to the asker on the main thread, while the asker lives.
void askChangesetHistoryQuestion(QObject *asker, std::function<bool()> question, std::function<void(bool)> answer)
{
    // The guard is made here but tested only in the queued call below: the asker may be destroyed
    // while the question still runs, so the worker merely carries the guard along.
    QPointer<QObject> guard(asker);
    ChangesetWindowHistoryLoader::pool().start([guard, question = std::move(question), answer = std::move(answer)] {
        const bool answered = question();
        // The application object is the context instead of the asker, since the worker cannot know
        // whether the asker still exists. Its thread is the main one, so the answer runs there.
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

TSLChangesetCommitHistoryPresenter::TSLChangesetCommitHistoryPresenter(TSChangesetDocumentViewController &window)
    : QObject(&window)
    , m_window(window)
{
}

// Made on first use, with both handlers installed before a caller can start a load, so no result
// can slip past them. Callers inside this class go through this method, except the const query
// below, which must not create anything.
TSLChangesetCommitHistoryLoads *TSLChangesetCommitHistoryPresenter::commitHistoryLoads()
{
    if (!m_commitHistoryLoads) {
        m_commitHistoryLoads = new TSLChangesetCommitHistoryLoads(this);
        m_commitHistoryLoads->setCurrentResultHandler(
            [this](const TSLChangesetCommitHistoryLoads::ResultPointer &result) {
                // Stored before the updates that follow, so that knownSingleCommit() already
                // answers from this result if one of them asks.
                m_lastCommitHistoryResult = result;
                m_window.commitSummary().updateCommitSummaryWithResult(result);
                m_window.fileListDidChange();
                m_window.sidebarModeControl().updateSidebarModeControl();
            });
        // A long history fills the sidebar's list while it streams in; the popover waits for the whole.
        m_commitHistoryLoads->setPartialResultHandler([this](
                                                          const TSLChangesetCommitHistoryLoads::ResultPointer &result) {
            // The mode is tested for every partial result, as the user may leave the history page
            // while the load is still running.
            if (m_window.allowsChangesetSidebar() && m_window.commitHistorySidebar()
                && m_window.sidebarMode() == TSChangesetDocumentViewController::CommitHistorySidebarMode)
                m_window.commitHistorySidebar()->showCommitList(
                    result->commits, result->contextItems, result->commitSideByHash, result->comparisonRefNames, false);
        });
    }
    return m_commitHistoryLoads;
}

// Before the first load there is no loads object, and the answer is then false.
bool TSLChangesetCommitHistoryPresenter::commitHistoryKnownSingleCommitWithoutContext() const
{
    return m_commitHistoryLoads && m_commitHistoryLoads->knownSingleCommitWithoutContext();
}

TGCDifftoolConfiguration::Pointer TSLChangesetCommitHistoryPresenter::changesetDifftoolConfiguration() const
{
    // Null when the window has no array controller yet or the controller has no model; callers
    // have to cope with a null configuration.
    const auto model
        = m_window.changesetArrayController() ? m_window.changesetArrayController()->changesetModel() : nullptr;
    return model ? model->difftoolConfiguration() : nullptr;
}

bool TSLChangesetCommitHistoryPresenter::canShowChangesetCommitHistory() const
{
    return m_canShowChangesetCommitHistory;
}

void TSLChangesetCommitHistoryPresenter::refreshCommitHistoryAvailability()
{
    const TGCDifftoolConfiguration::Pointer configuration = changesetDifftoolConfiguration();
    // An unchanged configuration is not asked about again, even while its question is still
    // running. With no configuration at the start both sides are null, and the flag is already
    // false.
    if (configuration == m_commitHistoryAvailabilityConfiguration)
        return;
    // Recorded before the question goes out, because the answer is compared with it on arrival.
    m_commitHistoryAvailabilityConfiguration = configuration;
    if (!configuration) {
        setCanShowChangesetCommitHistory(false);
        return;
    }
    // The question captures the configuration and not this, as it runs on a pool thread where the
    // presenter must not be touched.
    askChangesetHistoryQuestion(
        this,
        [configuration] { return ChangesetWindowHistoryLoader::hasMeaningfulHistoryForConfiguration(*configuration); },
        [this, configuration](bool meaningful) {
            // If configuration A is asked about and the window then moves to B, A's late answer no
            // longer matches the recorded B and is dropped.
            if (configuration == m_commitHistoryAvailabilityConfiguration)
                setCanShowChangesetCommitHistory(meaningful);
        });
}

void TSLChangesetCommitHistoryPresenter::setCanShowChangesetCommitHistory(bool canShow)
{
    if (canShow == m_canShowChangesetCommitHistory)
        return;
    m_canShowChangesetCommitHistory = canShow;
    m_window.sidebarModeControl().updateSidebarModeControl();
    m_window.fileListDidChange();
    scheduleCommitHistoryPreloadIfNeeded();
}

// Availability is passed as a question to be asked later rather than tested here, so a change
// between scheduling and the preload is noticed. The preload passes no completion: its result
// reaches the window through the current result handler alone and shows no list.
void TSLChangesetCommitHistoryPresenter::scheduleCommitHistoryPreloadIfNeeded()
{
    QPointer<TSLChangesetCommitHistoryPresenter> guard(this);
    commitHistoryLoads()->schedulePreloadIfNeeded([guard] { return guard && guard->canShowChangesetCommitHistory(); },
                                                  [guard] {
                                                      if (guard)
                                                          guard->loadChangesetCommitHistory(nullptr);
                                                  });
}

void TSLChangesetCommitHistoryPresenter::loadChangesetCommitHistory(
    TSLChangesetCommitHistoryLoader::Completion completion)
{
    commitHistoryLoads()->load(changesetDifftoolConfiguration(), m_commitHistoryComparisonMode, std::move(completion));
}

// The completion shared by reloading and showing. It holds a guard instead of this, because a load
// may finish after the presenter is gone.
TSLChangesetCommitHistoryLoader::Completion TSLChangesetCommitHistoryPresenter::showingCommitHistoryAnswer()
{
    QPointer<TSLChangesetCommitHistoryPresenter> guard(this);
    return [guard](const TSLChangesetCommitHistoryLoads::ResultPointer &result) {
        if (!guard || result->isCancelled())
            return;
        // Shown at once without the work tree rows, so that the user does not wait for them to be
        // counted.
        guard->applyChangesetCommitHistoryResult(result);
        const quint64 generation = guard->commitHistoryLoads()->generation();
        ChangesetWindowHistoryLoader::uncommittedWorktreeContextItemsForConfiguration(
            guard->changesetDifftoolConfiguration(),
            [guard, result, generation](const QList<TSLGitCommitListContextItem> &items) {
                // Rows counted for a load that a newer one has overtaken belong to nobody.
                if (!guard || items.isEmpty() || !guard->commitHistoryLoads()->isCurrentGeneration(generation))
                    return;
                // The answer itself stays as it came: it may be shown again.
                auto withWorktrees = std::make_shared<TSLChangesetCommitHistoryLoaderResult>(*result);
                // Work tree rows come first: two of them and one existing context row give three,
                // the existing one last. With rows present, a single commit is no longer treated
                // as one, so a popover showing its details changes to the list.
                withWorktrees->contextItems = items + result->contextItems;
                guard->applyChangesetCommitHistoryResult(withWorktrees);
            });
    };
}

// Starts a new load through load(), where showChangesetCommitHistory() goes through joinOrLoad()
// and may be served by a preload.
void TSLChangesetCommitHistoryPresenter::reloadChangesetCommitHistory()
{
    loadChangesetCommitHistory(showingCommitHistoryAnswer());
}

void TSLChangesetCommitHistoryPresenter::showChangesetCommitHistory()
{
    commitHistoryLoads()->joinOrLoad(changesetDifftoolConfiguration(), m_commitHistoryComparisonMode,
                                     showingCommitHistoryAnswer());
}

void TSLChangesetCommitHistoryPresenter::applyChangesetCommitHistoryResult(
    const TSLChangesetCommitHistoryLoads::ResultPointer &result)
{
    m_window.fileListDidChange();
    if (!result->foundNoCommitsBetweenSides) {
        setCommitHistoryToolbarItemHiddenForNoCommits(false);
        showChangesetCommitHistoryResult(result);
        return;
    }
    const TGCDifftoolConfiguration::Pointer configuration = changesetDifftoolConfiguration();
    // Noted before the question is asked, so that a load started in the meantime makes the answer
    // stale.
    const quint64 generation = commitHistoryLoads()->generation();
    askChangesetHistoryQuestion(
        this,
        [configuration] {
            // Without a configuration the answer is false, which hides the control.
            return configuration
                && ChangesetWindowHistoryLoader::comparisonModeSwitchIsMeaningfulForConfiguration(*configuration);
        },
        [this, result, generation](bool switchIsMeaningful) {
            if (!commitHistoryLoads()->isCurrentGeneration(generation))
                return;
            // When switching the comparison mode could bring up commits, the control stays and the
            // empty result is shown, leaving the user a way to switch. Otherwise the history
            // closes and nothing is shown.
            setCommitHistoryToolbarItemHiddenForNoCommits(!switchIsMeaningful);
            if (switchIsMeaningful)
                showChangesetCommitHistoryResult(result);
        });
}

void TSLChangesetCommitHistoryPresenter::showChangesetCommitHistoryResult(
    const TSLChangesetCommitHistoryLoads::ResultPointer &result)
{
    // A message from the loader takes precedence over any commits in the result.
    if (!result->infoText.isEmpty()) {
        setCommitHistoryText(result->infoText);
        return;
    }
    // A single commit counts as such only without context rows; with them it needs the list, where
    // the rows can appear beside it.
    const auto single = result->contextItems.isEmpty() ? result->singleCommit : nullptr;
    if (!single && result->commits.isEmpty() && result->contextItems.isEmpty()) {
        setCommitHistoryText(ChangesetWindowHistoryLoader::NoCommitsBetweenSidesMessage);
        return;
    }
    // Without a sidebar the popover skips a one-row list and opens the details directly. The
    // commits and rows are replaced first so that those of an earlier history do not linger in the
    // controller.
    if (single && !m_window.allowsChangesetSidebar()) {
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

// In a sidebar window the detail popover is dismissed as well, since text has taken the place of
// the list its commit was chosen from. If neither view has been made, the text is dropped.
void TSLChangesetCommitHistoryPresenter::setCommitHistoryText(const QString &text)
{
    if (m_window.allowsChangesetSidebar()) {
        if (m_window.commitHistorySidebar())
            m_window.commitHistorySidebar()->showInfoText(text);
        m_window.commitDetails().dismissSidebarCommitDetailPopover();
    } else if (m_commitHistoryPopoverViewController) {
        m_commitHistoryPopoverViewController->showInfoText(text);
    }
}

void TSLChangesetCommitHistoryPresenter::showCommitHistoryList(const QList<std::shared_ptr<TSLGitCommit>> &commits,
                                                               const QList<TSLGitCommitListContextItem> &contextItems,
                                                               const QHash<QString, qint64> &commitSides,
                                                               const QStringList &comparisonRefNames)
{
    if (m_window.allowsChangesetSidebar()) {
        // The commit chosen while a long history streamed in stays chosen when the rest arrives.
        const bool continues = m_window.commitHistorySidebar()
            && m_window.commitHistorySidebar()->commitListViewController()
            && !m_window.commitHistorySidebar()->isShowingInfoText()
            && m_window.commitHistorySidebar()->commitListViewController()->isContinuedBy(commits);
        // A list that does not continue the one on display may lack the commit whose details are
        // open, so those are dismissed before it is replaced.
        if (!continues)
            m_window.commitDetails().dismissSidebarCommitDetailPopover();
        if (m_window.commitHistorySidebar())
            m_window.commitHistorySidebar()->showCommitList(commits, contextItems, commitSides, comparisonRefNames);
    } else if (m_commitHistoryPopoverViewController) {
        // setContextItems() merely stores the rows, so it has to come before showCommitList(),
        // which is handed the commits alone.
        m_commitHistoryPopoverViewController->setContextItems(contextItems);
        m_commitHistoryPopoverViewController->showCommitList(commits);
    }
}

// Hiding also closes whatever shows the history: the detail popover, the history popover and the
// sidebar's history page, which gives way to the files. Clearing the flag brings back the control
// but reopens none of them.
void TSLChangesetCommitHistoryPresenter::setCommitHistoryToolbarItemHiddenForNoCommits(bool hidden)
{
    if (hidden == m_hideCommitHistoryToolbarItemBecauseNoCommits)
        return;
    m_hideCommitHistoryToolbarItemBecauseNoCommits = hidden;
    if (hidden) {
        m_window.commitDetails().dismissSidebarCommitDetailPopover();
        if (m_commitHistoryPopover && m_commitHistoryPopover->isShown())
            m_commitHistoryPopover->close();
        if (m_window.sidebarMode() == TSChangesetDocumentViewController::CommitHistorySidebarMode)
            m_window.setSidebarMode(TSChangesetDocumentViewController::FilesSidebarMode);
    }
    m_window.sidebarModeControl().updateSidebarModeControl();
    m_window.fileListDidChange();
}

void TSLChangesetCommitHistoryPresenter::showCommitHistoryInSidebar()
{
    if (m_window.isSidebarCollapsed())
        m_window.setSidebarCollapsed(false);
    m_window.setSidebarMode(TSChangesetDocumentViewController::CommitHistorySidebarMode);
    if (!m_window.commitHistorySidebar())
        return;
    m_window.commitHistorySidebar()->prepareForDisplay();
    // Put up before the history is requested, because a finished preload may answer the request
    // and the loading text must not cover its result.
    m_window.commitHistorySidebar()->showLoadingText(QString());
    showChangesetCommitHistory();
}

void TSLChangesetCommitHistoryPresenter::toggleCommitHistoryPopover(QObject *sender)
{
    if (m_commitHistoryPopover && m_commitHistoryPopover->isShown()) {
        m_commitHistoryPopover->close();
        return;
    }
    // Controller and popover are made together on the first opening and reused afterwards.
    if (!m_commitHistoryPopoverViewController) {
        m_commitHistoryPopoverViewController = new TSLChangesetCommitHistoryPopoverViewController(&m_window);
        m_commitHistoryPopoverViewController->setDetailViewControllerProvider(
            [this](const std::shared_ptr<TSLGitCommit> &commit) -> QKViewController * {
                // Made without a parent here, because the popover controller takes ownership of
                // the page the provider returns. A null page is passed on as it is.
                TSLGitCommitDetailViewController *details
                    = m_window.commitDetails().newCommitDetailViewControllerForCommit(commit);
                if (details)
                    details->setCommit(commit);
                return details;
            });
        m_commitHistoryPopover
            = new TSLPopover(m_commitHistoryPopoverViewController->view(), nullptr, TSLPopover::Transient);
        // Needed for the reuse: the block is entered only while the controller is missing, so a
        // popover deleted on closing would not be made again and the next opening would present
        // null.
        m_commitHistoryPopover->setDeletesWhenClosed(false);
        m_commitHistoryPopoverViewController->attachToPopover(m_commitHistoryPopover);
    }
    // Clears a hidden state left by an earlier result; the load below decides anew.
    setCommitHistoryToolbarItemHiddenForNoCommits(false);
    m_commitHistoryPopoverViewController->showLoadingText(QString());
    m_window.toolbarPopovers().presentChangesetToolbarPopover(m_commitHistoryPopover, sender);
    showChangesetCommitHistory();
}

TSLPopover *TSLChangesetCommitHistoryPresenter::commitHistoryPopover() const
{
    return m_commitHistoryPopover;
}

// Both conditions are needed: the loads object must still regard the history as a single commit
// without context rows, and a result must have been stored to take it from.
std::shared_ptr<TSLGitCommit> TSLChangesetCommitHistoryPresenter::knownSingleCommit() const
{
    return commitHistoryKnownSingleCommitWithoutContext() && m_lastCommitHistoryResult
        ? m_lastCommitHistoryResult->singleCommit
        : nullptr;
}

void TSLChangesetCommitHistoryPresenter::readCommitHistoryComparisonMode()
{
    const QVariant mode = PLUserDefaults::standardUserDefaults().objectForKey(CommitHistoryComparisonModeKey);
    // A missing setting gives 1, while a stored 0 stays 0. This only reads the mode; it does not
    // reload.
    m_commitHistoryComparisonMode = mode.isValid() ? mode.toLongLong() : 1;
}

void TSLChangesetCommitHistoryPresenter::setCommitHistoryComparisonMode(qint64 mode)
{
    if (mode == m_commitHistoryComparisonMode)
        return;
    // Set before reloading, because loadChangesetCommitHistory() takes the mode from this field.
    m_commitHistoryComparisonMode = mode;
    PLUserDefaults::standardUserDefaults().setObject(mode, CommitHistoryComparisonModeKey);
    reloadChangesetCommitHistory();
}
