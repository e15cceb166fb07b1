/*
 * Drives a summary and follow-up questions for one list of commits by running model tasks and
 * turning their callbacks into state and signals. A new list goes in through update, which cancels
 * running work and clears the results; presentSummary or summarize then starts the summary, and
 * askQuestion adds exchanges that run beside it. Both kinds of request send the same capped commit
 * list and the same instructions. Callbacks hold a QPointer to the view model, and answers are
 * matched to their exchange by id, so a late report finds nothing to change.
 */
#include "CommitSummaryViewModel.h"

#include "CommitSummaryAvailabilityMonitor.h"
#include "PLRelativeDateTimeFormatter.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryUserSettings.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>

namespace {

// Maps a failure to the text shown for it. Both callers handle quotaExceeded before they come
// here, so that case merely falls through to the general text, as a failure without an error code
// does.
QString summaryFailureMessage(const CommitSummarizationFailure &failure)
{
    if (!failure.error)
        return QString::fromUtf8(CommitSummaryMessages::summaryFailed);
    switch (*failure.error) {
    case SummarizationError::modelUnavailable:
        return QString::fromUtf8(CommitSummaryMessages::modelUnavailable);
    case SummarizationError::networkFailure:
        return QString::fromUtf8(CommitSummaryMessages::networkFailure);
    case SummarizationError::serviceUnavailable:
        return QString::fromUtf8(CommitSummaryMessages::serviceUnavailable);
    case SummarizationError::contextExceeded:
        return QString::fromUtf8(CommitSummaryMessages::summaryTooLarge);
    case SummarizationError::rateLimited:
        return QString::fromUtf8(CommitSummaryMessages::rateLimited);
    case SummarizationError::quotaExceeded:
        break;
    }
    return QString::fromUtf8(CommitSummaryMessages::summaryFailed);
}

// The four-iterator form of std::equal also compares lengths, so a list that is a prefix of the
// other counts as different. The entries are dereferenced and must not be null.
bool commitListsAreEqual(const QList<std::shared_ptr<TSLGitCommit>> &a, const QList<std::shared_ptr<TSLGitCommit>> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto &left, const auto &right) { return left->isEqualToCommit(right.get()); });
}

} // namespace

// Built once and shared by summaries and answers. The demand for verbatim short hashes matters to
// commitForShortHash, which finds a commit only by an exact match.
const QString &CommitSummaryViewModel::summaryInstructions()
{
    static const QString instructions = QString::fromUtf8(
        "You are a code reviewer. Summarize Git commit messages for a developer who wants to quickly understand what "
        "changed. Each commit is given as `<short hash>: <message>`. When referencing specific commits, cite that "
        "exact short hash verbatim (e.g. `da4e722`) \u2014 never invent your own numbering, IDs, or issue-style "
        "references (e.g. `#253`) in their place. Cite at most 8 representative hashes per point, choosing the most "
        "significant commits, and do not cite the same hash under more than one point.");
    return instructions;
}

CommitSummaryViewModel::CommitSummaryViewModel(QObject *parent)
    : CommitSummaryViewModel(CommitSummaryAvailabilityMonitor::shared().model(), parent)
{
}

// The model may be null: the quota then reads as none. It is set here and not replaced later.
CommitSummaryViewModel::CommitSummaryViewModel(std::shared_ptr<LanguageModel> model, QObject *parent)
    : QObject(parent)
    , m_model(std::move(model))
{
}

CommitSummaryViewModel::~CommitSummaryViewModel() = default;

// An unchanged text emits nothing, so a field that both writes here and listens to the signal does
// not loop.
void CommitSummaryViewModel::setPendingQuestion(const QString &question)
{
    if (question == m_pendingQuestion)
        return;
    m_pendingQuestion = question;
    emit pendingQuestionChanged();
}

// Starts over for a new commit list, even when it equals the old one: the summary, its progress,
// the exchanges and the typed question are all dropped. Nothing is summarized until presentSummary
// or summarize is called.
void CommitSummaryViewModel::update(const QList<std::shared_ptr<TSLGitCommit>> &commits,
                                    const std::optional<QString> &rightSideRefName)
{
    if (!commitListsAreEqual(commits, m_commits)) {
        m_commits = commits;
        emit commitsChanged();
    } else {
        // Equal commits may still be other objects, so the new ones are kept, but without a
        // signal.
        m_commits = commits;
    }
    // An empty name counts as no name, so going from none to an empty string emits no change.
    const std::optional<QString> name
        = rightSideRefName && !rightSideRefName->isEmpty() ? rightSideRefName : std::nullopt;
    if (name != m_rightSideRefName) {
        m_rightSideRefName = name;
        emit rightSideRefNameChanged();
    }
    // Cancelled before the state is reset, so the old task cannot write into the emptied state.
    if (m_summarizeTask)
        m_summarizeTask->cancel();
    m_summarizeTask.reset();
    setState({});
    setProgress(std::nullopt);
    // as_const keeps the loop from detaching the implicitly shared hash.
    for (const std::shared_ptr<CommitSummarizationTask> &task : std::as_const(m_answerTasks))
        task->cancel();
    m_answerTasks.clear();
    m_exchanges.clear();
    emit exchangesChanged();
    setPendingQuestion(QString());
}

// Starts a summary only where one is missing. A ready or running one is kept, an error is retried
// at once, and after a quota stop the model's record is asked first: work resumes if there is no
// record or the limit is no longer reached.
void CommitSummaryViewModel::presentSummary()
{
    switch (m_state.kind) {
    case State::Kind::idle:
    case State::Kind::error:
        summarize();
        return;
    case State::Kind::quotaExceeded:
        if (m_model) {
            const std::optional<LanguageModelQuotaUsage> quota = m_model->quotaUsage();
            if (!quota || !quota->isLimitReached)
                summarize();
        }
        return;
    case State::Kind::generating:
    case State::Kind::ready:
        return;
    }
}

// Starts a summary whatever the state, replacing a running one. With no commits it returns before
// touching the state or the current task.
void CommitSummaryViewModel::summarize()
{
    const QList<std::shared_ptr<TSLGitCommit>> commits = requestCommits();
    if (commits.isEmpty())
        return;
    if (m_summarizeTask)
        m_summarizeTask->cancel();
    setState({State::Kind::generating, {}, {}});
    setProgress(std::nullopt);
    // A cancelled task reports nothing, so whatever arrives here belongs to
    // the task that is current: a replaced task never touches its successor.
    QPointer<CommitSummaryViewModel> viewModel(this);
    m_summarizeTask = CommitSummarizationService(summaryInstructions(), m_model)
                          .summarizeCommits(
                              commits,
                              [viewModel](const CommitSummarizationProgress &progress) {
                                  if (viewModel)
                                      viewModel->setProgress(progress);
                              },
                              [viewModel](const std::optional<CommitHistorySummary> &summary,
                                          const CommitSummarizationFailure &failure) {
                                  if (!viewModel)
                                      return;
                                  // A summary wins over any failure. The quota gets its own state
                                  // instead of an error text, because presentSummary treats the
                                  // two differently.
                                  if (summary)
                                      viewModel->setState({State::Kind::ready, *summary, {}});
                                  else if (failure.error == SummarizationError::quotaExceeded)
                                      viewModel->setState({State::Kind::quotaExceeded, {}, {}});
                                  else
                                      viewModel->setState({State::Kind::error, {}, summaryFailureMessage(failure)});
                                  // Cleared after the state is set, so a stateChanged listener can
                                  // still read the last progress.
                                  viewModel->setProgress(std::nullopt);
                              });
}

// Adds an exchange and starts its answer; several can run at once, each with its own task. A blank
// question or an empty commit list returns early and leaves the typed text in place.
void CommitSummaryViewModel::askQuestion()
{
    const QString question = m_pendingQuestion.trimmed();
    if (question.isEmpty() || m_commits.isEmpty())
        return;
    setPendingQuestion(QString());
    const QUuid id = QUuid::createUuid();
    // Appended before the task starts, so that the callbacks find an exchange with this id.
    m_exchanges.append({id, question, Answering{}});
    emit exchangesChanged();
    QPointer<CommitSummaryViewModel> viewModel(this);
    // The task is stored under the exchange's id. Its removal is queued, so it runs from the event
    // loop after this insert, even if the completion were called before answerQuestion returns.
    m_answerTasks.insert(id,
                         CommitSummarizationService(summaryInstructions(), m_model)
                             .answerQuestion(
                                 question, requestCommits(),
                                 [viewModel, id](const CommitSummarizationProgress &progress) {
                                     if (viewModel)
                                         viewModel->setAnswerState(id, Answering{progress});
                                 },
                                 [viewModel, id](const std::optional<CommitQuestionAnswer> &answer,
                                                 const CommitSummarizationFailure &failure) {
                                     if (!viewModel)
                                         return;
                                     if (answer) {
                                         viewModel->setAnswerState(id, Answered{*answer});
                                     } else {
                                         QString message;
                                         // Quota, size and unspecified failures have wording of
                                         // their own for answers; the remaining errors share the
                                         // summary's texts.
                                         if (failure.error == SummarizationError::quotaExceeded)
                                             message = viewModel->dailyLimitMessage();
                                         else if (failure.error == SummarizationError::contextExceeded)
                                             message = QString::fromUtf8(CommitSummaryMessages::answerTooLarge);
                                         else if (!failure.error)
                                             message = QString::fromUtf8(CommitSummaryMessages::answerFailed);
                                         else
                                             message = summaryFailureMessage(failure);
                                         viewModel->setAnswerState(id, AnswerError{message});
                                     }
                                     // The task goes once its completion has returned.
                                     QMetaObject::invokeMethod(
                                         viewModel, [viewModel, id] { viewModel->m_answerTasks.remove(id); },
                                         Qt::QueuedConnection);
                                 }));
}

// Searches the whole list, including commits beyond the cap. The first match wins, and a hash that
// is not in the list gives null, which callers must expect.
std::shared_ptr<TSLGitCommit> CommitSummaryViewModel::commitForShortHash(const QString &hash) const
{
    for (const std::shared_ptr<TSLGitCommit> &commit : m_commits)
        if (commit->shortHash() == hash)
            return commit;
    return nullptr;
}

// The link rules come from the first commit's repository and are applied to the whole list.
// Without commits, a repository or settings, the tickets come back as plain joined text.
QString CommitSummaryViewModel::linkedTicketsMarkdown(const QStringList &tickets) const
{
    const QString joined = tickets.join(QStringLiteral(", "));
    if (m_commits.isEmpty() || !m_commits.first()->repository())
        return joined;
    const std::shared_ptr<TSLGitRepositoryUserSettings> settings = m_commits.first()->repository()->userSettings();
    return settings ? settings->addedMarkdownLinksToCommitMessage(joined) : joined;
}

// With 3,200 commits and a locale that groups by commas this gives "Most recent 3,000 of 3,200
// commits"; with exactly 3,000 nothing is cut and there is no note.
std::optional<QString> CommitSummaryViewModel::truncationNote() const
{
    if (m_commits.size() <= maximumSummarizedCommits)
        return std::nullopt;
    const QLocale locale;
    return QStringLiteral("Most recent %1 of %2 commits")
        .arg(locale.toString(maximumSummarizedCommits), locale.toString(m_commits.size()));
}

// Gives "Summarizing commits", or "Summarizing commits in" when the caller puts a reference name
// after it.
QString CommitSummaryViewModel::summarizingTitle(bool followedByReference) const
{
    const QString what = m_commits.size() <= maximumSummarizedCommits
        ? QStringLiteral("commits")
        : QStringLiteral("the most recent %1 commits").arg(QLocale().toString(maximumSummarizedCommits));
    return QStringLiteral("Summarizing ") + what + (followedByReference ? QStringLiteral(" in") : QString());
}

bool CommitSummaryViewModel::isApproachingQuotaLimit() const
{
    const std::optional<LanguageModelQuotaUsage> quota = quotaUsage();
    // A reached limit is not reported as approaching, even if the record sets both flags.
    return quota && !quota->isLimitReached && quota->isApproachingLimit;
}

std::optional<LanguageModelQuotaUsage> CommitSummaryViewModel::quotaUsage() const
{
    return m_model ? m_model->quotaUsage() : std::nullopt;
}

// Takes the front of the list, so the "most recent" wording elsewhere relies on the newest commits
// coming first. A shorter list is returned whole.
QList<std::shared_ptr<TSLGitCommit>> CommitSummaryViewModel::requestCommits() const
{
    return m_commits.mid(0, maximumSummarizedCommits);
}

// Replaces the whole state, so an old summary or message never survives a change of kind. The
// signal is emitted even if nothing differs.
void CommitSummaryViewModel::setState(State state)
{
    m_state = std::move(state);
    emit stateChanged();
}

void CommitSummaryViewModel::setProgress(const std::optional<CommitSummarizationProgress> &progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

// An id that is no longer listed, as after update, is ignored without a signal.
void CommitSummaryViewModel::setAnswerState(const QUuid &id, const AnswerState &answerState)
{
    for (Exchange &exchange : m_exchanges) {
        if (exchange.id == id) {
            exchange.answerState = answerState;
            emit exchangesChanged();
            return;
        }
    }
}

QString CommitSummaryViewModel::dailyLimitMessage() const
{
    QString message = QString::fromUtf8(CommitSummaryMessages::dailyLimitReached);
    const std::optional<LanguageModelQuotaUsage> quota = quotaUsage();
    if (!quota || !quota->resetDate)
        return message;
    // If the formatter gives "Tomorrow", the message ends with "reached. Resets tomorrow."
    return message + QStringLiteral(" Resets ") + relativeResetDate(*quota->resetDate, QDateTime::currentDateTime())
        + u'.';
}

QString CommitSummaryViewModel::relativeResetDate(const QDateTime &resetDate, const QDateTime &now)
{
    // The formatter words the date as a sentence begins.
    QString when = PLRelativeDateTimeFormatter::localizedStringForDate(resetDate, now);
    // Only the first character is lowered, and the check keeps at(0) from reading an empty string.
    if (!when.isEmpty())
        when[0] = when.at(0).toLower();
    return when;
}
