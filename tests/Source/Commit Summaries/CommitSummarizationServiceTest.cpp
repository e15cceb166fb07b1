/*
 * Exercises a service that summarizes a list of commit lines, or answers a question about it,
 * through a language model replaced here by a scripted fake. The first tests call the pure helpers
 * directly: budget, text length, chunking, bullet limit, partial formatting and error mapping. The
 * later ones run the whole asynchronous flow: lines are packed into chunks, several chunks each
 * get a plain text request, and one structured request produces the final result. Each fake
 * records its requests and takes its replies from a responder, so the tests assert on prompts,
 * request counts and progress as well as on the outcome.
 */
#include "CommitSummarizationService.h"
#include "FakeLanguageModel.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

const char commitSummaryTestInstructions[] = "Be brief.";

// Fills only the structured slot of the reply. The three members are the text, the structured
// content and the failure, so text replies set the first and error replies the third.
LanguageModelReply summaryReply()
{
    return {{},
            CommitHistorySummary{QStringLiteral("Headline."), {{QStringLiteral("Point"), {QStringLiteral("a1")}}}, {}}
                .generatedContent(),
            {}};
}

// Structured requests get a summary, text requests the given reply.
FakeLanguageModel::Responder summaryResponder(std::function<LanguageModelReply(const FakeLanguageModel::Request &)> text
                                              = nullptr)
{
    // The schema name tells the two kinds of request apart: it is set on the final structured
    // request and empty on chunk and merge requests. Tests can therefore script partial texts
    // without touching the final answer.
    return [text](const FakeLanguageModel::Request &request) {
        if (!request.schemaName.isEmpty())
            return summaryReply();
        // The default null argument leaves an empty std::function, which tests false here and
        // selects the fixed text.
        return text ? text(request) : LanguageModelReply{QStringLiteral("part"), {}, {}};
    };
}

// A line is the prefix plus messageLength characters, so the length grows with the digits of the
// index: with 95, "h0: " gives 99 characters and "h10: " gives 100. Chunk counts in the tests
// depend on this arithmetic, plus one line feed per line.
QStringList numberedLines(int count, int messageLength = 10)
{
    QStringList lines;
    for (int index = 0; index < count; ++index)
        lines.append(QStringLiteral("h%1: ").arg(index) + QString(messageLength, u'm'));
    return lines;
}

// Everything one run reported through its two callbacks. A successful run sets summary; a failed
// one leaves it empty and fills failure, whose error may still be unset when only the model's own
// failure is known.
struct SummaryOutcome
{
    bool finished = false;
    std::optional<CommitHistorySummary> summary;
    CommitSummarizationFailure failure;
    QList<CommitSummarizationProgress> progress;
};

// Turns the asynchronous call into a blocking one: qWaitFor keeps processing events until the
// completion callback sets finished, while service and task stay alive in this scope. A null model
// is allowed and ends in a reported failure.
SummaryOutcome summarize(const std::shared_ptr<FakeLanguageModel> &model, const QStringList &lines)
{
    SummaryOutcome outcome;
    CommitSummarizationService service(QString::fromUtf8(commitSummaryTestInstructions), model);
    auto task = service.summarizeCommitLines(
        lines, [&](const CommitSummarizationProgress &progress) { outcome.progress.append(progress); },
        [&](const std::optional<CommitHistorySummary> &summary, const CommitSummarizationFailure &failure) {
            outcome.finished = true;
            outcome.summary = summary;
            outcome.failure = failure;
        });
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and so can't be used
    // in a function that returns one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.finished; }, 10000));
    return outcome;
}

} // namespace

// The budget is about 1.2 characters per unit of context size, with rounding before the last
// multiplication: 4096 × 1.2 is 4915.2, yet 4914 is expected, which matches 1638 × 3. An unknown
// context size is treated like 32000.
TEST(CommitSummarization, CharacterBudget)
{
    EXPECT_EQ(CommitSummarization::characterBudget(4096), 4914);
    EXPECT_EQ(CommitSummarization::characterBudget(32000), 38400);
    EXPECT_EQ(CommitSummarization::characterBudget(std::nullopt), 38400);
}

// Lengths are grapheme clusters, not UTF-16 units. A letter with a combining accent counts once,
// the joined emoji of three code points counts once, and a carriage return with its line feed
// counts once, so "a\r\nb" is 3.
TEST(CommitSummarization, LengthsCountUserPerceivedCharacters)
{
    EXPECT_EQ(CommitSummarization::userPerceivedLength(QStringLiteral("abc")), 3);
    EXPECT_EQ(CommitSummarization::userPerceivedLength(QString::fromUtf8("e\u0301t\u00e9")), 3);
    EXPECT_EQ(CommitSummarization::userPerceivedLength(QString::fromUtf8("\U0001F469\u200D\U0001F4BB!")), 2);
    EXPECT_EQ(CommitSummarization::userPerceivedLength(QStringLiteral("a\r\nb")), 3);
}

// A chunk is a start index and a line count. Lines are packed greedily in order, and chunks cover
// the input without gaps or overlaps.
TEST(CommitSummarization, Chunks)
{
    const int budget = 20;
    // "h: " plus 16 is 19 characters, 20 with its line feed: exactly the budget.
    const QString fitsExactly = QStringLiteral("h: ") + QString(16, u'x');
    const QString small = QStringLiteral("s: x");
    const QString tooLong = QStringLiteral("l: ") + QString(40, u'y');
    using Chunks = QList<CommitChunk>;
    // No lines still give one empty chunk rather than none, which is why summarizing an empty list
    // sends a request.
    EXPECT_EQ(CommitSummarization::makeChunks({}, budget), (Chunks{{0, 0}}));
    EXPECT_EQ(CommitSummarization::makeChunks({fitsExactly, small}, budget), (Chunks{{0, 1}, {1, 1}}));
    EXPECT_EQ(CommitSummarization::makeChunks({small, fitsExactly, small}, budget), (Chunks{{0, 1}, {1, 1}, {2, 1}}));
    // Four of five characters fill the budget of 20 exactly.
    EXPECT_EQ(CommitSummarization::makeChunks({small, small, small, small, small}, budget), (Chunks{{0, 4}, {4, 1}}));
    // A line longer than the budget is neither cut nor dropped; it gets a chunk of its own, and
    // the lines around it are not packed across it.
    EXPECT_EQ(CommitSummarization::makeChunks({small, tooLong, small}, budget), (Chunks{{0, 1}, {1, 1}, {2, 1}}));
}

// The pairs sit on both sides of each step, so moving a threshold by one commit fails a case: 14
// commits allow 3 bullets, 15 allow 4. Zero commits get the same limit as two.
TEST(CommitSummarization, BulletLimits)
{
    const std::pair<int, int> limits[]
        = {{0, 2},   {2, 2},   {3, 3},   {14, 3},   {15, 4},    {59, 4},    {60, 5},    {249, 5},
           {250, 6}, {599, 6}, {600, 8}, {1199, 8}, {1200, 10}, {1999, 10}, {2000, 12}, {3000, 12}};
    for (const auto &[commits, limit] : limits)
        EXPECT_EQ(CommitSummarization::bulletLimitInstruction(commits),
                  QStringLiteral("Use at most %1 bullet points, fewer if the changes don't warrant more.").arg(limit))
            << commits;
}

TEST(CommitSummarization, FormatPartials)
{
    EXPECT_EQ(CommitSummarization::formatPartials({{1, QStringLiteral("one")}, {4, QStringLiteral("four")}}),
              QStringLiteral("Part 1 (1 commits):\none\n\nPart 2 (4 commits):\nfour"));
}

// The mapping depends on the domain as well as the case name: "networkFailure" is known in the
// service domain but unmapped in the other one. Unknown service cases fall back to
// serviceUnavailable, while unknown generation and framework cases stay without an error.
TEST(CommitSummarization, MapError)
{
    using Domain = LanguageModelFailure::Domain;
    struct Case
    {
        Domain domain;
        const char *caseName;
        std::optional<SummarizationError> error;
    };
    const Case cases[] = {
        {Domain::service, "networkFailure", SummarizationError::networkFailure},
        {Domain::service, "quotaLimitReached", SummarizationError::quotaExceeded},
        {Domain::service, "somethingElse", SummarizationError::serviceUnavailable},
        {Domain::generation, "exceededContextWindowSize", SummarizationError::contextExceeded},
        {Domain::generation, "rateLimited", SummarizationError::rateLimited},
        {Domain::generation, "guardrailViolation", std::nullopt},
        {Domain::framework, "contextSizeExceeded", SummarizationError::contextExceeded},
        {Domain::framework, "rateLimited", SummarizationError::rateLimited},
        {Domain::framework, "timeout", SummarizationError::serviceUnavailable},
        {Domain::framework, "other", std::nullopt},
        {Domain::other, "networkFailure", std::nullopt},
    };
    for (const Case &testCase : cases) {
        const LanguageModelFailure failure{testCase.domain, QString::fromUtf8(testCase.caseName), {}};
        const CommitSummarizationFailure mapped = CommitSummarization::mapError(failure);
        EXPECT_EQ(mapped.error, testCase.error) << testCase.caseName;
        // The original failure is kept even when a mapped error exists, so callers can still see
        // its details.
        EXPECT_EQ(mapped.modelFailure, failure);
    }
}

// Both a null model and one that says it is unavailable end with the same error. The second run
// also shows that the check comes before the first progress report.
TEST(CommitSummarizationService, UnavailableModelFailsBeforeAnyRequest)
{
    SummaryOutcome withoutModel = summarize(nullptr, numberedLines(2));
    EXPECT_EQ(withoutModel.failure.error, SummarizationError::modelUnavailable);

    auto model = std::make_shared<FakeLanguageModel>();
    model->available = false;
    const SummaryOutcome outcome = summarize(model, numberedLines(50, 400));
    EXPECT_EQ(outcome.failure.error, SummarizationError::modelUnavailable);
    EXPECT_TRUE(outcome.progress.isEmpty());
    EXPECT_TRUE(model->requests.isEmpty());
}

// When all lines fit one chunk there is no partial step: the lines go straight into the structured
// request and no progress is reported. A line feed inside a commit line is passed on unchanged.
TEST(CommitSummarizationService, OneChunkAsksOnceForTheStructuredSummary)
{
    auto model = std::make_shared<FakeLanguageModel>();
    model->responder = summaryResponder();
    const SummaryOutcome outcome = summarize(model, {QStringLiteral("a1: Fix\nthe crash"), QStringLiteral("b2: Add")});
    ASSERT_TRUE(outcome.summary);
    EXPECT_EQ(outcome.summary->headline, "Headline.");
    EXPECT_TRUE(outcome.progress.isEmpty());
    ASSERT_EQ(model->requests.size(), 1);
    EXPECT_EQ(model->requests.at(0).instructions, QString::fromUtf8(commitSummaryTestInstructions));
    EXPECT_EQ(model->requests.at(0).schemaName, "CommitHistorySummary");
    EXPECT_EQ(model->requests.at(0).prompt,
              "Summarize these commits. Use at most 2 bullet points, fewer if the changes don't warrant more.\n\n"
              "a1: Fix\nthe crash\nb2: Add");

    // The fake accumulates requests across runs, so the list is cleared before the second one is
    // checked.
    model->requests.clear();
    summarize(model, {});
    EXPECT_EQ(model->prompts(),
              QStringList{"Summarize these commits. Use at most 2 bullet points, fewer if the changes don't warrant "
                          "more.\n\n"});
}

TEST(CommitSummarizationService, TwoChunksReportProgressAndCombine)
{
    auto model = std::make_shared<FakeLanguageModel>();
    model->contextSize = std::nullopt;
    model->responder = summaryResponder([](const FakeLanguageModel::Request &request) {
        return LanguageModelReply{
            request.prompt.contains(QLatin1String("h0:")) ? QStringLiteral("first") : QStringLiteral("second"), {}, {}};
    });
    // 38,400 characters hold 19 lines of 2,000.
    const SummaryOutcome outcome = summarize(model, numberedLines(20, 1995));
    ASSERT_TRUE(outcome.summary);
    // Each entry holds finished chunks, total chunks and whether combining has begun. A report of
    // zero comes before any answer, and the combining report repeats the full count.
    const QList<CommitSummarizationProgress> expected = {{0, 2, false}, {1, 2, false}, {2, 2, false}, {2, 2, true}};
    EXPECT_EQ(outcome.progress, expected);
    ASSERT_EQ(model->requests.size(), 3);
    EXPECT_TRUE(model->requests.at(0).prompt.startsWith(
        "Summarize these Git commit messages in a few sentences, citing the short hashes of the commits you "
        "mention:\n\nh0: "));
    EXPECT_EQ(model->requests.at(2).prompt,
              "The following are partial summaries of consecutive parts of one Git commit history of 20 commits. "
              "Combine them into one cohesive summary of the whole history, keeping the short hashes cited in the "
              "parts. Use at most 4 bullet points, fewer if the changes don't warrant more.\n\n"
              "Part 1 (19 commits):\nfirst\n\nPart 2 (1 commits):\nsecond");
}

TEST(CommitSummarizationService, AtMostThreeChunksWaitAndResultsKeepInputOrder)
{
    auto model = std::make_shared<FakeLanguageModel>();
    // Each line takes 99 characters plus a line feed, so two would need 200 and never share a
    // chunk.
    model->contextSize = 100; // a budget of 120: one 100-character line per chunk
    model->responder = summaryResponder([](const FakeLanguageModel::Request &request) {
        return LanguageModelReply{request.prompt.section(u'\n', 2, 2).section(u':', 0, 0), {}, {}};
    });
    // Earlier chunks answer later, so completions come out of order.
    model->delayForRequest = [](const FakeLanguageModel::Request &request) {
        const int index = request.prompt.section(u'\n', 2, 2).section(u':', 0, 0).mid(1).toInt();
        return 30 - 3 * (index % 7);
    };
    const SummaryOutcome outcome = summarize(model, numberedLines(8, 95));
    ASSERT_TRUE(outcome.summary);
    EXPECT_EQ(model->mostPendingRequests, 3);
    // Nine reports for 0 to 8 finished chunks, plus one for combining; intermediate merges add
    // none.
    EXPECT_EQ(outcome.progress.size(), 10);
    // Parts in input order, merged in groups that fit the budget of 120.
    const QString finalPrompt = model->requests.last().prompt;
    EXPECT_TRUE(finalPrompt.contains("of 8 commits")) << finalPrompt.toStdString();
    QStringList merges;
    for (const FakeLanguageModel::Request &request : model->requests)
        if (request.prompt.startsWith(QLatin1String("Combine these partial summaries")))
            merges.append(request.prompt);
    ASSERT_FALSE(merges.isEmpty());
    // A part such as "Part 1 (1 commits):\nh0" has 22 characters, and a blank line of two line
    // feeds separates parts. Five parts take 5 × 22 + 4 × 2 = 118 of the 120 allowed, so the sixth
    // starts another group.
    EXPECT_TRUE(merges.first().endsWith("Part 1 (1 commits):\nh0\n\nPart 2 (1 commits):\nh1\n\n"
                                        "Part 3 (1 commits):\nh2\n\nPart 4 (1 commits):\nh3\n\n"
                                        "Part 5 (1 commits):\nh4"))
        << merges.first().toStdString();
}

// A chunk the model rejects as too large is halved and asked again, and the halves take its place
// in the order. Five lines split into 2 and 3, so the later long line becomes part 3.
TEST(CommitSummarizationService, ContextExceededSplitsTheChunk)
{
    auto model = std::make_shared<FakeLanguageModel>();
    model->contextSize = 100; // budget 120
    // Five short lines share the first chunk; a long one follows alone.
    QStringList lines = numberedLines(5, 2);
    lines.append(QStringLiteral("long: ") + QString(110, u'z'));
    model->responder = summaryResponder([](const FakeLanguageModel::Request &request) {
        // The whole first chunk is too much; its halves are not.
        if (request.prompt.contains(QLatin1String("h0:")) && request.prompt.contains(QLatin1String("h4:")))
            return LanguageModelReply{{},
                                      {},
                                      LanguageModelFailure{LanguageModelFailure::Domain::generation,
                                                           QStringLiteral("exceededContextWindowSize"),
                                                           {}}};
        // The prompt has two line feeds before the commits and one between neighbours, so n lines
        // give n + 1 and subtracting one recovers n.
        return LanguageModelReply{QStringLiteral("%1 lines").arg(request.prompt.count(u'\n') - 1), {}, {}};
    });
    const SummaryOutcome outcome = summarize(model, lines);
    ASSERT_TRUE(outcome.summary) << int(outcome.failure.error.value_or(SummarizationError::modelUnavailable));
    EXPECT_TRUE(model->requests.last().prompt.endsWith(
        "Part 1 (2 commits):\n2 lines\n\nPart 2 (3 commits):\n3 lines\n\nPart 3 (1 commits):\n1 lines"))
        << model->requests.last().prompt.toStdString();
}

TEST(CommitSummarizationService, OneLineOverTheContextCannotBeSplit)
{
    auto model = std::make_shared<FakeLanguageModel>();
    model->contextSize = 100;
    model->responder = [](const FakeLanguageModel::Request &) {
        return LanguageModelReply{
            {},
            {},
            LanguageModelFailure{LanguageModelFailure::Domain::framework, QStringLiteral("contextSizeExceeded"), {}}};
    };
    const SummaryOutcome outcome
        = summarize(model, {QStringLiteral("a: x"), QStringLiteral("b: ") + QString(300, u'y')});
    EXPECT_EQ(outcome.failure.error, SummarizationError::contextExceeded);
    EXPECT_FALSE(outcome.summary);
    // The single report is the initial one with zero finished chunks.
    EXPECT_EQ(outcome.progress.size(), 1) << "no progress after the failure";
    EXPECT_TRUE(model->prompts().last().endsWith(QString(300, u'y'))) << "the whole line is asked";
}

// The reply carries a headline but lacks the rest of the summary, so decoding fails. A second
// attempt is made, then the failure is reported under its case name with no mapped error.
TEST(CommitSummarizationService, MalformedAnswerIsRetriedOnceThenReported)
{
    auto model = std::make_shared<FakeLanguageModel>();
    model->responder = [](const FakeLanguageModel::Request &) {
        return LanguageModelReply{{}, QJsonObject{{QStringLiteral("headline"), QStringLiteral("h")}}, {}};
    };
    const SummaryOutcome outcome = summarize(model, numberedLines(3));
    EXPECT_FALSE(outcome.summary);
    EXPECT_FALSE(outcome.failure.error);
    EXPECT_EQ(outcome.failure.modelFailure.caseName, "decodingFailure");
    EXPECT_EQ(model->requests.size(), 2);

    // A failure the engine knows is not retried.
    model->requests.clear();
    model->responder = [](const FakeLanguageModel::Request &) {
        return LanguageModelReply{
            {},
            {},
            LanguageModelFailure{LanguageModelFailure::Domain::service, QStringLiteral("quotaLimitReached"), {}}};
    };
    EXPECT_EQ(summarize(model, numberedLines(3)).failure.error, SummarizationError::quotaExceeded);
    EXPECT_EQ(model->requests.size(), 1);
}

TEST(CommitSummarizationService, CancelledTaskReportsNothingAndEndsItsRequests)
{
    auto model = std::make_shared<FakeLanguageModel>();
    model->contextSize = 100;
    model->delayMilliseconds = 30;
    model->responder = summaryResponder();
    bool finished = false;
    int reports = 0;
    CommitSummarizationService service(QStringLiteral("i"), model);
    auto task = service.summarizeCommitLines(
        numberedLines(6, 95), [&](const CommitSummarizationProgress &) { ++reports; },
        [&](const std::optional<CommitHistorySummary> &, const CommitSummarizationFailure &) { finished = true; });
    // Waits until the concurrency limit is reached, so that cancelling hits three running requests
    // while three chunks are still unsent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->pendingRequests == 3; }, 5000));
    task->cancel();
    // Longer than the 30 millisecond reply delay, so a late answer or a newly started request
    // would show up in the checks below.
    QTest::qWait(100);
    EXPECT_FALSE(finished);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(model->pendingRequests, 0);
    EXPECT_EQ(model->requests.size(), 3);
}

// Questions follow the same two paths as summaries: one chunk is answered directly in structured
// form, while several get brief text answers that a structured request combines.
TEST(CommitSummarizationService, AnswerPrompts)
{
    auto model = std::make_shared<FakeLanguageModel>();
    model->contextSize = std::nullopt;
    model->responder = [](const FakeLanguageModel::Request &request) {
        if (!request.schemaName.isEmpty())
            return LanguageModelReply{{}, CommitQuestionAnswer{QStringLiteral("Yes."), {}}.generatedContent(), {}};
        return LanguageModelReply{QStringLiteral("No relevant commits."), {}, {}};
    };
    CommitSummarizationService service(QStringLiteral("i"), model);
    std::optional<CommitQuestionAnswer> answer;
    bool finished = false;
    auto ask = [&](const QStringList &lines) {
        // The flag is shared by both calls; without this reset the second wait would return at
        // once.
        finished = false;
        auto task = service.answerQuestionAboutCommitLines(
            QStringLiteral("Why?"), lines, nullptr,
            [&](const std::optional<CommitQuestionAnswer> &result, const CommitSummarizationFailure &) {
                answer = result;
                finished = true;
            });
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
    };
    ask({QStringLiteral("a1: x")});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->overview, "Yes.");
    EXPECT_EQ(model->prompts(),
              QStringList{"Given these Git commits:\n\na1: x\n\nAnswer this question about them: Why?"});
    EXPECT_EQ(model->requests.at(0).schemaName, "CommitQuestionAnswer");

    model->requests.clear();
    ask(numberedLines(20, 1995));
    ASSERT_EQ(model->requests.size(), 3);
    EXPECT_TRUE(model->requests.at(0).prompt.endsWith(
        "\n\nAnswer this question about them: Why?\n\nAnswer briefly, citing the short hashes of relevant commits. "
        "If none of these commits are relevant, reply with exactly: No relevant commits."));
    // Parts that found nothing are still passed on with their fixed sentence, and the combining
    // prompt tells the model to ignore them.
    EXPECT_EQ(model->requests.at(2).prompt,
              "The following are partial answers to the question \"Why?\", each based on one part of a Git commit "
              "history. Combine them into one answer, keeping the short hashes cited in the parts and ignoring parts "
              "that found no relevant commits:\n\nPart 1 (19 commits):\nNo relevant commits.\n\n"
              "Part 2 (1 commits):\nNo relevant commits.");
}
