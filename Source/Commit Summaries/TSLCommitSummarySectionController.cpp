/*
 * Forwards the window's requests to a single view model, which keeps the commits and runs the
 * summary. Availability is the exception: it comes from the shared monitor. Popover contents are
 * made on request around the same view model.
 */
#include "TSLCommitSummarySectionController.h"

#include "CommitSummaryAvailabilityMonitor.h"
#include "CommitSummaryPopoverView.h"
#include "CommitSummaryViewModel.h"

QString TSLCommitSummarySectionController::availabilityDidChangeNotification()
{
    return QString::fromLatin1(TSLCommitSummaryAvailabilityDidChangeNotification);
}

TSLCommitSummarySectionController::TSLCommitSummarySectionController(QObject *parent)
    : QObject(parent)
    , m_viewModel(new CommitSummaryViewModel(this))
{
}

TSLCommitSummarySectionController::TSLCommitSummarySectionController(std::shared_ptr<LanguageModel> model,
                                                                     QObject *parent)
    : QObject(parent)
    , m_viewModel(new CommitSummaryViewModel(std::move(model), this))
{
}

TSLCommitSummarySectionController::~TSLCommitSummarySectionController() = default;

bool TSLCommitSummarySectionController::isModelAvailable() const
{
    // The shared monitor answers even when the controller was constructed with a model of its own.
    return CommitSummaryAvailabilityMonitor::shared().isAvailable();
}

bool TSLCommitSummarySectionController::hasSummarizableCommits() const
{
    // Read from the view model rather than from a copy here, so there is no second list to keep in
    // step.
    return !m_viewModel->commits().isEmpty();
}

void TSLCommitSummarySectionController::updateWithCommits(const QList<std::shared_ptr<TSLGitCommit>> &commits,
                                                          const std::optional<QString> &rightSideRefName)
{
    m_viewModel->update(commits, rightSideRefName);
}

void TSLCommitSummarySectionController::presentSummary()
{
    m_viewModel->presentSummary();
}

CommitSummaryPopoverView *
TSLCommitSummarySectionController::summaryPopoverContentViewControllerWithMaxHeight(double maxHeight) const
{
    // Created without a parent, so nothing here deletes it.
    return new CommitSummaryPopoverView(*m_viewModel, m_hashViewDelegate, maxHeight);
}
