#pragma once

#include "CommitSummaryGenerationSchemas.h"
#include "LanguageModel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TSLGitCommit;

// The engine's own errors, in this order.
enum class SummarizationError {
    modelUnavailable,
    quotaExceeded,
    networkFailure,
    serviceUnavailable,
    contextExceeded,
    rateLimited,
};

// Why a call failed: one of the engine's errors, or, where the model's
// failure is none the engine knows, that failure unchanged.
struct CommitSummarizationFailure
{
    std::optional<SummarizationError> error;
    LanguageModelFailure modelFailure;

    bool operator==(const CommitSummarizationFailure &other) const = default;
};

struct CommitSummarizationProgress
{
    int completedParts = 0;
    int totalParts = 0;
    bool isCombining = false;

    bool operator==(const CommitSummarizationProgress &other) const = default;
};

// What the model replied for a run of consecutive commits.
struct PartialResult
{
    int commitCount = 0;
    QString summaryText;
};

// A run of consecutive commit lines.
struct CommitChunk
{
    qsizetype begin = 0;
    qsizetype count = 0;

    bool operator==(const CommitChunk &other) const = default;
};

// The engine's pure steps, kept apart for their tests and benchmark.
namespace CommitSummarization {
CommitSummarizationFailure mapError(const LanguageModelFailure &failure);
// 2 x trunc(0.6 x the context size), or 38,400 when it cannot be read.
int characterBudget(std::optional<int> contextSize);
// The count of user-perceived characters (grapheme clusters).
qsizetype userPerceivedLength(const QString &text);
// "<short hash>: <message>", one line per commit, never shortened.
QStringList commitLines(const QList<std::shared_ptr<TSLGitCommit>> &commits);
QList<CommitChunk> makeChunks(const QStringList &lines, int budget);
QString bulletLimitInstruction(qsizetype commitCount);
QString formatPartials(const QList<PartialResult> &partials);
QString questionPrompt(const QString &question, const QStringList &lines);
} // namespace CommitSummarization

// One running summary or answer; ending it drops its result and progress.
class CommitSummarizationTask
{
public:
    virtual ~CommitSummarizationTask() = default;
    virtual void cancel() = 0;
};

// Turns commits, newest first, into a structured summary or an answer to a
// question about them. A list longer than the model's context is asked
// chunk by chunk, at most three chunks at once, and the partial answers
// merged until they fit. Used on the main thread; the handlers run there.
class CommitSummarizationService
{
public:
    using ProgressHandler = std::function<void(const CommitSummarizationProgress &progress)>;
    using SummaryCompletion = std::function<void(const std::optional<CommitHistorySummary> &summary,
                                                 const CommitSummarizationFailure &failure)>;
    using AnswerCompletion = std::function<void(const std::optional<CommitQuestionAnswer> &answer,
                                                const CommitSummarizationFailure &failure)>;

    // The model of the shared availability monitor.
    explicit CommitSummarizationService(QString systemInstructions);
    CommitSummarizationService(QString systemInstructions, std::shared_ptr<LanguageModel> model);

    const QString &systemInstructions() const { return m_systemInstructions; }

    // The completion runs once, later, unless the task is cancelled or its
    // last handle let go first.
    std::shared_ptr<CommitSummarizationTask> summarizeCommits(const QList<std::shared_ptr<TSLGitCommit>> &commits,
                                                              ProgressHandler progress,
                                                              SummaryCompletion completion) const;
    std::shared_ptr<CommitSummarizationTask> answerQuestion(const QString &question,
                                                            const QList<std::shared_ptr<TSLGitCommit>> &commits,
                                                            ProgressHandler progress,
                                                            AnswerCompletion completion) const;
    // The same over commit lines made already.
    std::shared_ptr<CommitSummarizationTask> summarizeCommitLines(const QStringList &lines, ProgressHandler progress,
                                                                  SummaryCompletion completion) const;
    std::shared_ptr<CommitSummarizationTask> answerQuestionAboutCommitLines(const QString &question,
                                                                            const QStringList &lines,
                                                                            ProgressHandler progress,
                                                                            AnswerCompletion completion) const;

private:
    QString m_systemInstructions;
    std::shared_ptr<LanguageModel> m_model;
};
