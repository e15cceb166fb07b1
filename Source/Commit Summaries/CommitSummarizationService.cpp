/*
 * Turns a list of commits into a structured summary, or into an answer to a question about them,
 * by asking a language model. The commit lines are cut into chunks that fit a character budget
 * derived from the model's context size. A single chunk goes straight to the final structured
 * request; several are first answered as plain text, then their partial results are merged until
 * they fit and handed to that same kind of final request. The state of a call lives in one run
 * object, which moves from step to step through reply callbacks, while the service methods only
 * build the lines and start a run. The caller's returned task keeps the run alive, so it has to be
 * held until the completion arrives.
 */
#include "CommitSummarizationService.h"

#include "CommitSummaryAvailabilityMonitor.h"
#include "TSLGitCommit.h"

#include <QCoreApplication>
#include <QHash>
#include <QTextBoundaryFinder>
#include <QTimer>

namespace {

// Budget used when the model reports no context size. It equals what characterBudget gives for a
// context size of 32,000: 32,000 * 6 / 10 = 19,200, doubled to 38,400.
constexpr int commitSummaryFallbackBudget = 38400;
// Limits the chunks in progress, not the requests in total: the merging steps and the final
// request come after the chunks are finished.
constexpr int commitSummaryMaximumChunkTasks = 3;
// Deepest level at which a chunk may still be split. Depth starts at 0 and the test is inclusive,
// so splits happen at depths 0, 1 and 2, and one chunk ends up as at most eight pieces. For
// example, 100 commits become 50, then 25, then 12 or 13.
constexpr int commitSummaryMaximumSplitDepth = 2;

// Stands for a reply that arrived but could not be converted. mapError has no case for this name
// in the generation domain, so the result carries no error value, and that is what lets generate
// ask once more.
const LanguageModelFailure &malformedAnswerFailure()
{
    static const LanguageModelFailure failure{LanguageModelFailure::Domain::generation,
                                              QStringLiteral("decodingFailure"),
                                              QStringLiteral("The model's answer does not have the asked form.")};
    return failure;
}

// The chunk is a half-open range of indexes and must lie within the lines, since the iterators are
// not checked.
QString joinedCommitLines(const QStringList &lines, CommitChunk chunk)
{
    return QStringList(lines.begin() + chunk.begin, lines.begin() + chunk.begin + chunk.count).join(u'\n');
}

// The length "Part n (c commits):\n" plus the reply adds to formatPartials:
// a line feed always ends a grapheme, so the blocks' lengths add up.
qsizetype partialBlockLength(qsizetype number, const PartialResult &partial)
{
    // The digits of both numbers count too, so the result depends on the block's position in its
    // list. "Part 1 (7 commits):" with its line feed is 20 characters, and a 100-character reply
    // makes the block 120.
    return QStringLiteral("Part %1 (%2 commits):\n").arg(number).arg(partial.commitCount).size()
        + CommitSummarization::userPerceivedLength(partial.summaryText);
}

// One call of the service: its chunks, its sessions and its handlers. Every
// reply comes back through a weak reference and is dropped once the run has
// ended; ending destroys the pending sessions, which ends their requests.
class CommitSummarizationRun final : public CommitSummarizationTask,
                                     public std::enable_shared_from_this<CommitSummarizationRun>
{
public:
    using PartialsCompletion = std::function<void(const std::optional<QList<PartialResult>> &partials,
                                                  const CommitSummarizationFailure &failure)>;
    using TextCompletion
        = std::function<void(const std::optional<QString> &text, const CommitSummarizationFailure &failure)>;

    // The question decides the kind of run. Without one the summary completion is used, with one
    // the answer completion; the service passes a null handler for the other, so nothing may call
    // it.
    CommitSummarizationRun(std::shared_ptr<LanguageModel> model, QString instructions, QStringList lines,
                           std::optional<QString> question, CommitSummarizationService::ProgressHandler progress,
                           CommitSummarizationService::SummaryCompletion summaryCompletion,
                           CommitSummarizationService::AnswerCompletion answerCompletion)
        : m_model(std::move(model))
        , m_instructions(std::move(instructions))
        , m_lines(std::move(lines))
        , m_question(std::move(question))
        , m_progressHandler(std::move(progress))
        , m_summaryCompletion(std::move(summaryCompletion))
        , m_answerCompletion(std::move(answerCompletion))
    {
    }

    // Must be called after the run is owned by a shared pointer: the weak references taken here
    // would be empty inside the constructor, and no reply would get through.
    void start()
    {
        // The model's own availability now, not the monitor's last reading.
        if (!m_model || !m_model->isAvailable()) {
            // Reported from the event loop, so the caller has the task in hand before its
            // completion runs. A cancel in between sets m_ended, and fail then reports nothing.
            QTimer::singleShot(0, qApp, [weak = weak_from_this()] {
                if (auto run = weak.lock())
                    run->fail({SummarizationError::modelUnavailable, {}});
            });
            return;
        }
        // The size may arrive after a cancel, hence the second test on m_ended; without it an
        // ended run would open new sessions.
        m_model->requestContextSize([weak = weak_from_this()](std::optional<int> contextSize) {
            if (auto run = weak.lock(); run && !run->m_ended)
                run->askChunks(CommitSummarization::characterBudget(contextSize));
        });
    }

    void cancel() override { end(); }

private:
    bool isAnswer() const { return m_question.has_value(); }

    // Chooses between the direct request and the chunked path. makeChunks returns at least one
    // chunk even for no lines, so the size is not zero here.
    void askChunks(int budget)
    {
        m_budget = budget;
        m_chunks = CommitSummarization::makeChunks(m_lines, budget);
        // Everything fits in one request, so the lines go straight to the structured form. This
        // path reports no progress, and a context error here ends the run, since splitting belongs
        // to the chunked path.
        if (m_chunks.size() == 1) {
            if (isAnswer())
                generateAnswer(CommitSummarization::questionPrompt(*m_question, m_lines));
            else
                generateSummary(QStringLiteral("Summarize these commits. ")
                                + CommitSummarization::bulletLimitInstruction(m_lines.size()) + QStringLiteral("\n\n")
                                + m_lines.join(u'\n'));
            return;
        }
        // Sized in advance so that each chunk can store its result under its own index, whatever
        // order the replies come in.
        m_chunkResults = QList<QList<PartialResult>>(m_chunks.size());
        m_progress = {0, int(m_chunks.size()), false};
        reportProgress();
        // Fills the free slots. With five chunks, 0 to 2 start here, and 3 and 4 each start when
        // an earlier one finishes.
        while (m_runningChunks < commitSummaryMaximumChunkTasks && m_nextChunk < m_chunks.size())
            startNextChunk();
    }

    void startNextChunk()
    {
        // The index is taken and advanced before the request is made, so no two chunks share one.
        const qsizetype index = m_nextChunk++;
        ++m_runningChunks;
        const CommitChunk chunk = m_chunks.at(index);
        processChunk(chunk, 0,
                     [this, index](const std::optional<QList<PartialResult>> &partials,
                                   const CommitSummarizationFailure &failure) {
                         --m_runningChunks;
                         // One failed chunk fails the whole run. By then processChunk has used up
                         // its retry and splits, so there is no partial summary to fall back on.
                         if (!partials) {
                             fail(failure);
                             return;
                         }
                         m_chunkResults[index] = *partials;
                         // Progress counts the original chunks. A chunk that had to be split still
                         // counts as one part, so the total does not change on the way.
                         ++m_progress.completedParts;
                         reportProgress();
                         // The slot just freed goes to the next waiting chunk. Once none waits,
                         // the others may still be running, and only the last to finish finds the
                         // counter at zero and starts the combining.
                         if (m_nextChunk < m_chunks.size())
                             startNextChunk();
                         else if (m_runningChunks == 0)
                             combineChunks();
                     });
    }

    // Hands over one partial when the chunk is answered whole and several, in commit order, when
    // it had to be split. Each half comes back through here with its own retry, so a retry spent
    // on the parent does not count against it.
    void processChunk(CommitChunk chunk, int depth, PartialsCompletion completion)
    {
        respondToChunk(chunk,
                       [this, chunk, depth, completion](const std::optional<QString> &text,
                                                        const CommitSummarizationFailure &failure) {
                           if (text)
                               completion(QList<PartialResult>{{int(chunk.count), *text}}, {});
                           else
                               processChunkFailure(chunk, depth, failure, false, completion);
                       });
    }

    // Decides what follows a failed request: split, retry or give up. The retried flag tells
    // whether this same chunk has already been asked a second time.
    void processChunkFailure(CommitChunk chunk, int depth, const CommitSummarizationFailure &failure, bool retried,
                             PartialsCompletion completion)
    {
        // A single commit cannot be divided, and at depth 3 the splitting stops, which bounds the
        // number of requests.
        const bool maySplit = chunk.count >= 2 && depth <= commitSummaryMaximumSplitDepth;
        // A recognized error is not retried, as the same request would meet the same condition.
        // Only an exceeded context can be cured here, by asking about fewer commits; a rate limit
        // or network failure goes back to the caller.
        if (failure.error) {
            if (*failure.error == SummarizationError::contextExceeded && maySplit)
                splitChunk(chunk, depth, completion);
            else
                completion(std::nullopt, failure);
            return;
        }
        // The second attempt also failed without a recognized error, so smaller halves are tried
        // before giving up.
        if (retried) {
            if (maySplit)
                splitChunk(chunk, depth, completion);
            else
                completion(std::nullopt, failure);
            return;
        }
        // First unrecognized failure: the same chunk is asked again on a new session. A recognized
        // error on this second try still takes the branch above, so an exceeded context can lead
        // to a split.
        respondToChunk(chunk,
                       [this, chunk, depth, completion](const std::optional<QString> &text,
                                                        const CommitSummarizationFailure &retryFailure) {
                           if (text)
                               completion(QList<PartialResult>{{int(chunk.count), *text}}, {});
                           else
                               processChunkFailure(chunk, depth, retryFailure, true, completion);
                       });
    }

    // The halves are asked one after the other.
    void splitChunk(CommitChunk chunk, int depth, PartialsCompletion completion)
    {
        // For an odd count the second half is the larger one: 5 commits give 2 and 3. As the
        // callers split only chunks of two or more, neither half is empty.
        const CommitChunk first{chunk.begin, chunk.count / 2};
        const CommitChunk second{chunk.begin + first.count, chunk.count - first.count};
        processChunk(first, depth + 1,
                     [this, second, depth, completion](const std::optional<QList<PartialResult>> &firstPartials,
                                                       const CommitSummarizationFailure &failure) {
                         if (!firstPartials) {
                             completion(std::nullopt, failure);
                             return;
                         }
                         // Starts only after the first half has succeeded, so a split chunk still
                         // uses one running slot, and its partials are joined in commit order.
                         processChunk(second, depth + 1,
                                      [firstPartials, completion](const std::optional<QList<PartialResult>> &partials,
                                                                  const CommitSummarizationFailure &secondFailure) {
                                          if (partials)
                                              completion(*firstPartials + *partials, {});
                                          else
                                              completion(std::nullopt, secondFailure);
                                      });
                     });
    }

    // Asks for free text rather than the structured form, because the reply is only material for a
    // later prompt. The fixed sentence for irrelevant parts gives the combining prompts something
    // they can tell the model to ignore.
    void respondToChunk(CommitChunk chunk, TextCompletion completion)
    {
        if (isAnswer())
            respondText(CommitSummarization::questionPrompt(*m_question, m_lines.mid(chunk.begin, chunk.count))
                            + QStringLiteral("\n\nAnswer briefly, citing the short hashes of relevant commits. If none "
                                             "of these commits are relevant, reply with exactly: No relevant commits."),
                        std::move(completion));
        else
            respondText(QStringLiteral("Summarize these Git commit messages in a few sentences, citing the short "
                                       "hashes of the commits you mention:\n\n")
                            + joinedCommitLines(m_lines, chunk),
                        std::move(completion));
    }

    void combineChunks()
    {
        m_progress.isCombining = true;
        reportProgress();
        // Flattened by chunk index, not by time of arrival, which the prompts rely on when they
        // speak of consecutive parts.
        QList<PartialResult> partials;
        for (const QList<PartialResult> &chunkPartials : std::as_const(m_chunkResults))
            partials += chunkPartials;
        combinePartials(partials);
    }

    // Computes the length of what formatPartials would produce without building it. The 2 is the
    // blank line between blocks: two blocks of 120 characters give 120 + 120 + 2 = 242.
    qsizetype formattedLength(const QList<PartialResult> &partials) const
    {
        qsizetype length = partials.isEmpty() ? 0 : 2 * (partials.size() - 1);
        for (qsizetype index = 0; index < partials.size(); ++index)
            length += partialBlockLength(index + 1, partials.at(index));
        return length;
    }

    // Neighbours are merged, group by group, until the list fits or no two
    // neighbours fit together.
    void combinePartials(const QList<PartialResult> &partials)
    {
        // A lone partial goes on even when it is over the budget, since it has no neighbour to be
        // merged with.
        if (partials.size() < 2 || formattedLength(partials) <= m_budget) {
            askFinal(partials);
            return;
        }
        // Packs neighbours greedily into groups that fit. With a budget of 300 and four blocks of
        // 120, two take 242 and a third would make 364, so the groups hold two partials each.
        QList<QList<PartialResult>> groups;
        QList<PartialResult> openGroup;
        qsizetype openLength = 0;
        for (const PartialResult &partial : partials) {
            const qsizetype blockLength = partialBlockLength(openGroup.size() + 1, partial);
            if (!openGroup.isEmpty() && openLength + 2 + blockLength > m_budget) {
                groups.append(openGroup);
                openGroup.clear();
            }
            // A partial that opens a group is measured again as part 1, because the length
            // computed above used the number it would have had in the previous group.
            openLength = openGroup.isEmpty() ? partialBlockLength(1, partial) : openLength + 2 + blockLength;
            openGroup.append(partial);
        }
        groups.append(openGroup);
        // Each group holds a single partial, so merging would change nothing and the recursion
        // would not end. The final request is made with the list as it is. In the other case the
        // list gets shorter with every round.
        if (groups.size() == partials.size()) {
            askFinal(partials);
            return;
        }
        mergeGroups(groups, 0, {});
    }

    // Works through the groups one request at a time, carrying the results along by value. When
    // the last group is done, the shorter list goes back to combinePartials, which may start
    // another round.
    void mergeGroups(const QList<QList<PartialResult>> &groups, qsizetype index, QList<PartialResult> merged)
    {
        if (index == groups.size()) {
            combinePartials(merged);
            return;
        }
        const QList<PartialResult> &group = groups.at(index);
        // Nothing to combine, so the partial is kept unchanged and no request is spent on it.
        if (group.size() == 1) {
            merged.append(group.first());
            mergeGroups(groups, index + 1, merged);
            return;
        }
        // The merged partial stands for all the commits of its group, so the count in its "Part n"
        // heading stays right in the next prompt. Parts of 40 and 35 commits become one of 75.
        int commitCount = 0;
        for (const PartialResult &partial : group)
            commitCount += partial.commitCount;
        const QString prompt = isAnswer()
            ? QStringLiteral("Combine these partial answers to the question \"%1\", each based on one part of a "
                             "Git commit history, into one answer, keeping the short hashes cited in the parts "
                             "and ignoring parts that found no relevant commits. If none found relevant commits, "
                             "reply with exactly: No relevant commits.\n\n")
                  .arg(*m_question)
            : QStringLiteral("Combine these partial summaries of consecutive parts of one Git commit history "
                             "into one summary of a few paragraphs, keeping the short hashes cited in the "
                             "parts:\n\n");
        // The partials are appended after the question has been filled in, so a "%1" inside a
        // reply is not taken for a placeholder.
        respondText(prompt + CommitSummarization::formatPartials(group),
                    [this, groups, index, merged, commitCount](const std::optional<QString> &text,
                                                               const CommitSummarizationFailure &failure) mutable {
                        if (!text) {
                            fail(failure);
                            return;
                        }
                        merged.append({commitCount, *text});
                        mergeGroups(groups, index + 1, merged);
                    });
    }

    // Last step of the chunked path. The bullet limit follows the number of commits in the whole
    // history, not the number of partials.
    void askFinal(const QList<PartialResult> &partials)
    {
        const QString formatted = CommitSummarization::formatPartials(partials);
        if (isAnswer())
            generateAnswer(QStringLiteral("The following are partial answers to the question \"%1\", each based on "
                                          "one part of a Git commit history. Combine them into one answer, keeping "
                                          "the short hashes cited in the parts and ignoring parts that found no "
                                          "relevant commits:\n\n")
                               .arg(*m_question)
                           + formatted);
        else
            generateSummary(QStringLiteral("The following are partial summaries of consecutive parts of one Git "
                                           "commit history of %1 commits. Combine them into one cohesive summary of "
                                           "the whole history, keeping the short hashes cited in the parts. ")
                                .arg(m_lines.size())
                            + CommitSummarization::bulletLimitInstruction(m_lines.size()) + QStringLiteral("\n\n")
                            + formatted);
    }

    void generateSummary(const QString &prompt)
    {
        // The return value tells generate whether the content converted. On success the run has
        // already ended and reported by the time it returns.
        generate(prompt, CommitHistorySummary::generationSchema(), [this](const QJsonObject &content) {
            std::optional<CommitHistorySummary> summary = CommitHistorySummary::fromGeneratedContent(content);
            if (summary)
                succeed([&] { m_summaryCompletion(summary, {}); });
            return summary.has_value();
        });
    }

    void generateAnswer(const QString &prompt)
    {
        generate(prompt, CommitQuestionAnswer::generationSchema(), [this](const QJsonObject &content) {
            std::optional<CommitQuestionAnswer> answer = CommitQuestionAnswer::fromGeneratedContent(content);
            if (answer)
                succeed([&] { m_answerCompletion(answer, {}); });
            return answer.has_value();
        });
    }

    // The structured request is asked once more on the same session when its
    // failure is none of the engine's own errors; content that does not
    // convert counts as such a failure.
    void generate(const QString &prompt, const GenerationSchema &schema,
                  std::function<bool(const QJsonObject &content)> accept)
    {
        // Unlike the sessions of respondText, this one stays in m_sessions after its reply, since
        // a retry uses it again through the raw pointer.
        std::shared_ptr<LanguageModelSession> session = openSession();
        // The function refers to itself weakly, because a strong reference would form a cycle and
        // keep it alive for good. The schema is captured by reference and read again on a retry,
        // so it must outlive the request.
        auto attempt = std::make_shared<std::function<void(bool retried)>>();
        *attempt = [this, weak = weak_from_this(), raw = session.get(), prompt, &schema, accept,
                    attemptWeak = std::weak_ptr(attempt)](bool retried) {
            raw->respondGenerating(prompt, schema,
                                   [this, weak, raw, accept, attemptWeak, retried](const LanguageModelReply &reply) {
                                       // The strong reference keeps the run alive until the
                                       // handler returns, even if a completion drops the caller's
                                       // task. The session pointer is used only while the run is
                                       // alive and has not ended.
                                       auto run = weak.lock();
                                       if (!run || m_ended)
                                           return;
                                       CommitSummarizationFailure failure;
                                       if (!reply.failure) {
                                           if (accept(reply.content))
                                               return;
                                           failure = CommitSummarization::mapError(malformedAnswerFailure());
                                       } else {
                                           failure = CommitSummarization::mapError(*reply.failure);
                                       }
                                       auto again = attemptWeak.lock();
                                       // Gives up on a recognized error or after the second
                                       // attempt. A final request that exceeds the context
                                       // therefore fails the run rather than being split.
                                       if (failure.error || retried || !again)
                                           fail(failure);
                                       else
                                           (*again)(true);
                                   });
        };
        // After this method returns, the member is the only strong owner of the function; without
        // it the retry would find the weak pointer empty.
        m_finalAttempt = attempt;
        (*attempt)(false);
    }

    // A plain-text reply on a new session, failing with the mapped error and
    // no retry.
    void respondText(const QString &prompt, TextCompletion completion)
    {
        std::shared_ptr<LanguageModelSession> session = openSession();
        session->respond(prompt,
                         [this, weak = weak_from_this(), raw = session.get(),
                          completion = std::move(completion)](const LanguageModelReply &reply) {
                             // The completions passed in capture a plain "this", which is valid
                             // because this reference holds the run until they return.
                             auto run = weak.lock();
                             if (!run || m_ended)
                                 return;
                             // The session is done; it goes once this reply has been handled.
                             std::shared_ptr<LanguageModelSession> finished = m_sessions.take(raw);
                             if (reply.failure)
                                 completion(std::nullopt, CommitSummarization::mapError(*reply.failure));
                             else
                                 completion(reply.text, {});
                         });
    }

    std::shared_ptr<LanguageModelSession> openSession()
    {
        // Each session gets the same instructions. The map owns it under its raw pointer, which is
        // how a reply handler finds its own entry again.
        std::shared_ptr<LanguageModelSession> session = m_model->makeSession(m_instructions);
        m_sessions.insert(session.get(), session);
        return session;
    }

    void reportProgress()
    {
        if (m_progressHandler)
            m_progressHandler(m_progress);
    }

    template <typename Report> void succeed(Report report)
    {
        // The completion may release the caller's last reference to the task, and this copy keeps
        // the members valid until the report is over. Ending first means a completion that calls
        // cancel finds nothing left to stop.
        auto keep = shared_from_this();
        end();
        report();
    }

    void fail(const CommitSummarizationFailure &failure)
    {
        // Several chunks can be in flight, so more than one may fail. The first failure ends the
        // run and is reported, and later ones stop here.
        if (m_ended)
            return;
        auto keep = shared_from_this();
        end();
        if (isAnswer())
            m_answerCompletion(std::nullopt, failure);
        else
            m_summaryCompletion(std::nullopt, failure);
    }

    // Every pending request ends with its session; nothing is reported after.
    void end()
    {
        // Late replies and fail test this flag, which makes an ended run silent. Calling end again
        // is harmless, as the sessions have already been moved out.
        m_ended = true;
        m_progressHandler = nullptr;
        QHash<LanguageModelSession *, std::shared_ptr<LanguageModelSession>> sessions;
        sessions.swap(m_sessions);
        // Destroyed after this call returns: a session may be ending from
        // within its own completion.
        QTimer::singleShot(0, qApp, [sessions, attempt = std::move(m_finalAttempt)] {});
    }

    std::shared_ptr<LanguageModel> m_model;
    QString m_instructions;
    QStringList m_lines;
    std::optional<QString> m_question;
    CommitSummarizationService::ProgressHandler m_progressHandler;
    CommitSummarizationService::SummaryCompletion m_summaryCompletion;
    CommitSummarizationService::AnswerCompletion m_answerCompletion;

    // Set by askChunks before any use. The same number bounds the commit lines of a chunk and the
    // partials of a combining prompt.
    int m_budget = commitSummaryFallbackBudget;
    QList<CommitChunk> m_chunks;
    QList<QList<PartialResult>> m_chunkResults;
    // Index of the first chunk not yet started; the chunks before it are running or finished.
    qsizetype m_nextChunk = 0;
    int m_runningChunks = 0;
    CommitSummarizationProgress m_progress;
    // Owns the open sessions. Removing an entry gives up the run's hold on that session.
    QHash<LanguageModelSession *, std::shared_ptr<LanguageModelSession>> m_sessions;
    std::shared_ptr<std::function<void(bool retried)>> m_finalAttempt;
    bool m_ended = false;
};

} // namespace

// Sorts a model failure by domain and name. An empty error means "not recognized", which the run
// treats as worth a retry, so adding a name here also turns off the retry for it. The original
// failure is kept in the result either way.
CommitSummarizationFailure CommitSummarization::mapError(const LanguageModelFailure &failure)
{
    using Domain = LanguageModelFailure::Domain;
    const QString &name = failure.caseName;
    switch (failure.domain) {
    case Domain::service:
        if (name == QLatin1String("networkFailure"))
            return {SummarizationError::networkFailure, failure};
        if (name == QLatin1String("quotaLimitReached"))
            return {SummarizationError::quotaExceeded, failure};
        // Any other failure of the service counts as unavailable, so failures in this domain have
        // an error value and are not retried.
        return {SummarizationError::serviceUnavailable, failure};
    case Domain::generation:
        if (name == QLatin1String("exceededContextWindowSize"))
            return {SummarizationError::contextExceeded, failure};
        if (name == QLatin1String("rateLimited"))
            return {SummarizationError::rateLimited, failure};
        break;
    case Domain::framework:
        if (name == QLatin1String("contextSizeExceeded"))
            return {SummarizationError::contextExceeded, failure};
        if (name == QLatin1String("rateLimited"))
            return {SummarizationError::rateLimited, failure};
        if (name == QLatin1String("timeout"))
            return {SummarizationError::serviceUnavailable, failure};
        break;
    case Domain::other:
        break;
    }
    return {std::nullopt, failure};
}

// Allows two characters for each unit in six tenths of the context size, leaving the rest free.
// The division comes before the doubling, so 4,096 gives 2,457 and then 4,914. The 64-bit step
// keeps the multiplication by 6 from overflowing.
int CommitSummarization::characterBudget(std::optional<int> contextSize)
{
    if (!contextSize)
        return commitSummaryFallbackBudget;
    // In integers: 0.6 x 32,000 in floating point is a hair under 19,200.
    return int(2 * (qint64(*contextSize) * 6 / 10));
}

// Counts graphemes, so an "e" followed by a combining accent is one character although it takes
// two units. Empty text takes the short path and gives 0.
qsizetype CommitSummarization::userPerceivedLength(const QString &text)
{
    // Plain ASCII without carriage returns is one character per unit; the
    // common commit message takes this path.
    bool isSimple = true;
    for (QChar character : text) {
        // A carriage return followed by a line feed is a single grapheme, so such text cannot be
        // measured by its size even though it is ASCII.
        if (character.unicode() >= 0x80 || character == u'\r') {
            isSimple = false;
            break;
        }
    }
    if (isSimple)
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at position 0, so each step to a further boundary passes exactly one
    // grapheme.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// One entry per commit, though an entry may span several lines, as the message is taken whole. The
// pointers are used unchecked, so the list must hold no null commit.
QStringList CommitSummarization::commitLines(const QList<std::shared_ptr<TSLGitCommit>> &commits)
{
    QStringList lines;
    lines.reserve(commits.size());
    for (const std::shared_ptr<TSLGitCommit> &commit : commits)
        lines.append(commit->shortHash() + QStringLiteral(": ") + commit->message());
    return lines;
}

// Cuts the lines into consecutive ranges that cover them all in order, without dividing a line.
// With a budget of 100, lines of 60, 39 and 1 characters count as 61, 40 and 2; 61 + 40 is over
// 100, so the chunks hold one line and two lines.
QList<CommitChunk> CommitSummarization::makeChunks(const QStringList &lines, int budget)
{
    QList<CommitChunk> chunks;
    CommitChunk open;
    qint64 runningLength = 0;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        // The added 1 is the line feed that joins the lines. An overlong line is counted as budget
        // + 1, which gives it a chunk of its own; its text is not shortened.
        const qint64 length = std::min<qint64>(userPerceivedLength(lines.at(index)), budget) + 1;
        if (open.count > 0 && runningLength + length > budget) {
            chunks.append(open);
            open = {index, 0};
            runningLength = 0;
        }
        ++open.count;
        runningLength += length;
    }
    // Closes the last chunk, and for an empty list yields one empty chunk so that callers have
    // something to ask about.
    if (open.count > 0 || chunks.isEmpty())
        chunks.append(open);
    return chunks;
}

// The limit grows in steps with the number of commits, and each bound belongs to the next step: 59
// commits allow 4 bullet points, 60 allow 5, and 2,000 or more allow 12.
QString CommitSummarization::bulletLimitInstruction(qsizetype commitCount)
{
    const int limit = commitCount < 3 ? 2
        : commitCount < 15            ? 3
        : commitCount < 60            ? 4
        : commitCount < 250           ? 5
        : commitCount < 600           ? 6
        : commitCount < 1200          ? 8
        : commitCount < 2000          ? 10
                                      : 12;
    return QStringLiteral("Use at most %1 bullet points, fewer if the changes don't warrant more.").arg(limit);
}

// Numbering restarts at 1 for each list. The layout must match partialBlockLength and the
// separator counted in formattedLength, or the budget checks would measure something else than
// what is sent.
QString CommitSummarization::formatPartials(const QList<PartialResult> &partials)
{
    QStringList blocks;
    blocks.reserve(partials.size());
    // The reply text is inserted last, so that a "%1" or "%2" inside it is left alone.
    for (qsizetype index = 0; index < partials.size(); ++index)
        blocks.append(QStringLiteral("Part %1 (%2 commits):\n%3")
                          .arg(index + 1)
                          .arg(partials.at(index).commitCount)
                          .arg(partials.at(index).summaryText));
    return blocks.join(QStringLiteral("\n\n"));
}

QString CommitSummarization::questionPrompt(const QString &question, const QStringList &lines)
{
    return QStringLiteral("Given these Git commits:\n\n") + lines.join(u'\n')
        + QStringLiteral("\n\nAnswer this question about them: ") + question;
}

// The shared monitor's model is taken once, when the service is built, and handed to each run.
CommitSummarizationService::CommitSummarizationService(QString systemInstructions)
    : CommitSummarizationService(std::move(systemInstructions), CommitSummaryAvailabilityMonitor::shared().model())
{
}

CommitSummarizationService::CommitSummarizationService(QString systemInstructions, std::shared_ptr<LanguageModel> model)
    : m_systemInstructions(std::move(systemInstructions))
    , m_model(std::move(model))
{
}

std::shared_ptr<CommitSummarizationTask>
CommitSummarizationService::summarizeCommits(const QList<std::shared_ptr<TSLGitCommit>> &commits,
                                             ProgressHandler progress, SummaryCompletion completion) const
{
    return summarizeCommitLines(CommitSummarization::commitLines(commits), std::move(progress), std::move(completion));
}

std::shared_ptr<CommitSummarizationTask>
CommitSummarizationService::answerQuestion(const QString &question, const QList<std::shared_ptr<TSLGitCommit>> &commits,
                                           ProgressHandler progress, AnswerCompletion completion) const
{
    return answerQuestionAboutCommitLines(question, CommitSummarization::commitLines(commits), std::move(progress),
                                          std::move(completion));
}

std::shared_ptr<CommitSummarizationTask>
CommitSummarizationService::summarizeCommitLines(const QStringList &lines, ProgressHandler progress,
                                                 SummaryCompletion completion) const
{
    auto run = std::make_shared<CommitSummarizationRun>(m_model, m_systemInstructions, lines, std::nullopt,
                                                        std::move(progress), std::move(completion), nullptr);
    // Started only once make_shared has set up the ownership that start depends on.
    run->start();
    // Apart from short-lived references inside handlers, this pointer is the run's sole owner.
    // Dropping it destroys the run and its sessions, and the completion is then not called.
    return run;
}

std::shared_ptr<CommitSummarizationTask>
CommitSummarizationService::answerQuestionAboutCommitLines(const QString &question, const QStringList &lines,
                                                           ProgressHandler progress, AnswerCompletion completion) const
{
    // The question sets the run to answering, and the summary completion is left null because that
    // path does not use it.
    auto run = std::make_shared<CommitSummarizationRun>(m_model, m_systemInstructions, lines, question,
                                                        std::move(progress), nullptr, std::move(completion));
    run->start();
    return run;
}
