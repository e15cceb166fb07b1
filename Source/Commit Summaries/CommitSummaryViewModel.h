/*
 * Declares the view model behind the summary popover together with the values it publishes. Views
 * read the state through the getters and refresh on the signals, which carry no data. The summary
 * moves through the kinds of State, while each question has an Exchange whose answer state changes
 * on its own. A commit list must be given to update before summarize or askQuestion has any
 * effect.
 */
#pragma once

#include "CommitSummarizationService.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <variant>

class TSLGitCommit;

// The texts a summary or an answer shows when it fails.
namespace CommitSummaryMessages {
inline constexpr char modelUnavailable[] = "The language model is not available.";
// Ends with a full stop because a sentence with the reset time may be appended to it.
inline constexpr char dailyLimitReached[] = "Daily language model limit reached.";
inline constexpr char networkFailure[] = "Could not reach the language model. Check your network connection.";
inline constexpr char serviceUnavailable[] = "The language model is temporarily unavailable.";
inline constexpr char summaryTooLarge[] = "These commits are too large to summarize.";
// Shown for the same error as summaryTooLarge, but when it ends a question.
inline constexpr char answerTooLarge[] = "These commits are too large to answer questions about.";
inline constexpr char rateLimited[] = "Too many requests. Try again in a moment.";
inline constexpr char summaryFailed[] = "Could not summarize commits.";
inline constexpr char answerFailed[] = "Could not answer that question.";
} // namespace CommitSummaryMessages

// Everything the commit summary popover of one changeset window shows: the
// commits, the summary's state and progress, the question being typed and
// the questions asked with their answers. A new commit list ends all of it.
// Main thread only.
class CommitSummaryViewModel : public QObject
{
    Q_OBJECT

public:
    // Inclusive: a list of exactly this size is sent whole, and anything after it is left out of
    // summaries and answers alike.
    static constexpr qsizetype maximumSummarizedCommits = 3000;
    static const QString &summaryInstructions();

    // The summary is filled in only for ready and the message only for error. A
    // default-constructed State is idle, which is what update resets to.
    struct State
    {
        enum class Kind { idle, generating, ready, error, quotaExceeded };
        Kind kind = Kind::idle;
        CommitHistorySummary summary;
        QString message;
    };

    struct Answering
    {
        // None until the task first reports progress.
        std::optional<CommitSummarizationProgress> progress;
    };
    struct Answered
    {
        CommitQuestionAnswer answer;
    };
    struct AnswerError
    {
        QString message;
    };
    using AnswerState = std::variant<Answering, Answered, AnswerError>;

    // One question with its answer. The id, not the position, ties it to its running task, because
    // the list can be cleared while callbacks are still due.
    struct Exchange
    {
        QUuid id;
        QString question;
        AnswerState answerState;
    };

    // The model of the shared availability monitor.
    explicit CommitSummaryViewModel(QObject *parent = nullptr);
    CommitSummaryViewModel(std::shared_ptr<LanguageModel> model, QObject *parent = nullptr);
    ~CommitSummaryViewModel() override;

    const State &state() const { return m_state; }
    // The full list, not cut to maximumSummarizedCommits.
    const QList<std::shared_ptr<TSLGitCommit>> &commits() const { return m_commits; }
    const std::optional<CommitSummarizationProgress> &progress() const { return m_progress; }
    const std::optional<QString> &rightSideRefName() const { return m_rightSideRefName; }
    const QString &pendingQuestion() const { return m_pendingQuestion; }
    void setPendingQuestion(const QString &question);
    const QList<Exchange> &exchanges() const { return m_exchanges; }
    // Still counts an answer that has just arrived, until its queued removal has run.
    qsizetype runningAnswerCount() const { return m_answerTasks.size(); }

    void update(const QList<std::shared_ptr<TSLGitCommit>> &commits, const std::optional<QString> &rightSideRefName);
    // Does nothing while a summary is running or ready; summarize is the call that forces a new
    // one.
    void presentSummary();
    void summarize();
    void askQuestion();

    std::shared_ptr<TSLGitCommit> commitForShortHash(const QString &hash) const;
    QString linkedTicketsMarkdown(const QStringList &tickets) const;
    std::optional<QString> truncationNote() const;
    QString summarizingTitle(bool followedByReference) const;
    bool isApproachingQuotaLimit() const;
    // The model's quota record; none without a model or a quota.
    std::optional<LanguageModelQuotaUsage> quotaUsage() const;
    // The reset date relative to now, worded for the middle of a sentence.
    static QString relativeResetDate(const QDateTime &resetDate, const QDateTime &now);

signals:
    // Emitted each time the state is set, whereas progressChanged comes only when the value
    // differs.
    void stateChanged();
    void commitsChanged();
    void progressChanged();
    void rightSideRefNameChanged();
    void pendingQuestionChanged();
    void exchangesChanged();

private:
    QList<std::shared_ptr<TSLGitCommit>> requestCommits() const;
    void setState(State state);
    void setProgress(const std::optional<CommitSummarizationProgress> &progress);
    void setAnswerState(const QUuid &id, const AnswerState &answerState);
    QString dailyLimitMessage() const;

    // May be null; fixed at construction.
    std::shared_ptr<LanguageModel> m_model;
    State m_state;
    QList<std::shared_ptr<TSLGitCommit>> m_commits;
    std::optional<CommitSummarizationProgress> m_progress;
    // Never holds an empty string; update turns that into none.
    std::optional<QString> m_rightSideRefName;
    QString m_pendingQuestion;
    QList<Exchange> m_exchanges;
    // Kept after it finishes, until the next summarize or update replaces or drops it.
    std::shared_ptr<CommitSummarizationTask> m_summarizeTask;
    // Keyed by the id of the exchange each task answers.
    QHash<QUuid, std::shared_ptr<CommitSummarizationTask>> m_answerTasks;
};
