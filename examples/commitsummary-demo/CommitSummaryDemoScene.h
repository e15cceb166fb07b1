#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class CommitSummaryViewModel;
class FakeLanguageModel;
class TSLCommitSummarySectionController;
class TSLGitCommit;

// One state of the summary popover and the scripted model that leads the
// real view model there: its replies, failures, delays, context size and
// quota. Main thread only.
class CommitSummaryDemoScene
{
public:
    // "generating", "progress", "error", "quota", "ready", "answered".
    static const QStringList &names();
    // Nothing for a name not in the list. The commits are those the popover summarises.
    static std::optional<CommitSummaryDemoScene> make(const QString &name,
                                                      const QList<std::shared_ptr<TSLGitCommit>> &commits);

    const QString &name() const { return m_name; }
    const std::shared_ptr<FakeLanguageModel> &model() const { return m_model; }
    // The question the answered scene asks once the summary is ready.
    static QString question();

    // Asks for the summary, and for the answered scene the question once
    // the summary is ready, as the popover's field would.
    void start(TSLCommitSummarySectionController &controller) const;
    // Whether the view model shows the state of this scene.
    bool isReached(const CommitSummaryViewModel &viewModel) const;

private:
    CommitSummaryDemoScene(QString name, std::shared_ptr<FakeLanguageModel> model);

    QString m_name;
    std::shared_ptr<FakeLanguageModel> m_model;
};
