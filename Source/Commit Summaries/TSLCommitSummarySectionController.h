#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class CommitSummaryPopoverView;
class CommitSummaryViewModel;
class LanguageModel;
class TSLCommitHashViewDelegate;
class TSLGitCommit;

// The changeset window's one way into the commit summaries: whether a
// summary can be offered, the commits it is about, and starting it. It owns
// the window's view model, so a running summary and the questions outlive
// the popover and end with the next commit list. Main thread only.
class TSLCommitSummarySectionController : public QObject
{
    Q_OBJECT

public:
    // "TSLCommitSummaryAvailabilityDidChangeNotification".
    static QString availabilityDidChangeNotification();

    // The model of the shared availability monitor.
    explicit TSLCommitSummarySectionController(QObject *parent = nullptr);
    TSLCommitSummarySectionController(std::shared_ptr<LanguageModel> model, QObject *parent = nullptr);
    ~TSLCommitSummarySectionController() override;

    // The shared availability monitor's last reading.
    bool isModelAvailable() const;
    // Whether there is at least one commit, whatever the model.
    bool hasSummarizableCommits() const;

    TSLCommitHashViewDelegate *hashViewDelegate() const { return m_hashViewDelegate; }
    // Not owned; the window clears it before it goes.
    void setHashViewDelegate(TSLCommitHashViewDelegate *delegate) { m_hashViewDelegate = delegate; }

    void updateWithCommits(const QList<std::shared_ptr<TSLGitCommit>> &commits,
                           const std::optional<QString> &rightSideRefName);
    void presentSummary();
    // A new content for the summary popover, owned by the caller, with the
    // delegate of now: every content shares the one view model. The window
    // passes its height less 120, kept between 300 and 700.
    CommitSummaryPopoverView *summaryPopoverContentViewControllerWithMaxHeight(double maxHeight) const;

    CommitSummaryViewModel &viewModel() const { return *m_viewModel; }

private:
    TSLCommitHashViewDelegate *m_hashViewDelegate = nullptr;
    CommitSummaryViewModel *m_viewModel = nullptr;
};
