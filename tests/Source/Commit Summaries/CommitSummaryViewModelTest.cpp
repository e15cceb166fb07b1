/*
 * Drives the commit summary view model with a fake language model whose replies, delays and quota
 * the tests choose, then checks states, question exchanges and recorded requests. A test hands
 * over commits with update before it starts a summary or asks a question. The start shows at once,
 * but results land later, so tests run the event loop through qWaitFor until the expected state is
 * there. Some setups have no model: a view model given nullptr, and the section controller, which
 * passes commits and summary requests on to the view model it exposes.
 */
#include "CommitSummaryViewModel.h"
#include "CommitSummaryTestCommits.h"
#include "FakeLanguageModel.h"
#include "TSLCommitSummarySectionController.h"
#include "TSLGitCommit.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ViewState = CommitSummaryViewModel::State::Kind;

// The reply is picked by schema name: a history summary gets a fixed headline, and any other
// request is treated as a question.
std::shared_ptr<FakeLanguageModel> answeringModel()
{
    auto model = std::make_shared<FakeLanguageModel>();
    model->responder = [](const FakeLanguageModel::Request &request) {
        if (request.schemaName == QLatin1String("CommitHistorySummary"))
            return LanguageModelReply{{}, CommitHistorySummary{QStringLiteral("Done."), {}, {}}.generatedContent(), {}};
        // The text after the last space of the prompt goes into the answer, so a prompt ending in
        // " first?" yields "Because first?". That lets a test tell which question a reply belongs
        // to.
        return LanguageModelReply{
            {},
            CommitQuestionAnswer{QStringLiteral("Because ") + request.prompt.section(u' ', -1), {}}.generatedContent(),
            {}};
    };
    return model;
}

// Fills just the failure member, so the reply carries no content. Domain and case name together
// select the message that the view model shows.
LanguageModelReply failingReply(LanguageModelFailure::Domain domain, const char *caseName)
{
    return {{}, {}, LanguageModelFailure{domain, QString::fromUtf8(caseName), {}}};
}

} // namespace

TEST(CommitSummaryViewModel, InstructionsAreExact)
{
    // The length is counted in UTF-8 bytes, so an edit to the instructions that adds or removes a
    // byte needs a new number here.
    EXPECT_EQ(CommitSummaryViewModel::summaryInstructions().toUtf8().size(), 497);
    EXPECT_FALSE(CommitSummaryViewModel::summaryInstructions().contains(u'\n'));
}

TEST(CommitSummaryViewModel, SummaryRunsToReadyAndRequestsTheFirst3000Commits)
{
    auto model = answeringModel();
    CommitSummaryViewModel viewModel(model);
    // 3,001 is one past the limit, the smallest list that gets cut. The null ref name must come
    // out as no name, not as an empty one.
    viewModel.update(viewModelTestCommits(3001), QString());
    EXPECT_FALSE(viewModel.rightSideRefName().has_value());
    EXPECT_EQ(viewModel.truncationNote(), QStringLiteral("Most recent 3,000 of 3,001 commits"));
    EXPECT_EQ(viewModel.summarizingTitle(true), "Summarizing the most recent 3,000 commits in");

    viewModel.presentSummary();
    // The state changes inside the call, before the event loop runs, so this check needs no wait.
    EXPECT_EQ(viewModel.state().kind, ViewState::generating);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewModel.state().kind == ViewState::ready; }, 10000));
    EXPECT_EQ(viewModel.state().summary.headline, "Done.");
    EXPECT_FALSE(viewModel.progress());
    // The prompt gives the number of commits after the cut, 3000 and not 3001, and without the
    // digit grouping used in the note.
    EXPECT_TRUE(model->requests.last().prompt.contains("history of 3000 commits"));
    EXPECT_EQ(model->requests.last().instructions, CommitSummaryViewModel::summaryInstructions());

    // Ready: presenting again starts nothing.
    const qsizetype requests = model->requests.size();
    viewModel.presentSummary();
    EXPECT_EQ(viewModel.state().kind, ViewState::ready);
    EXPECT_EQ(model->requests.size(), requests);
}

TEST(CommitSummaryViewModel, TruncationAndTitles)
{
    // Notes, titles and lookups are worked out without a model, so nullptr will do.
    CommitSummaryViewModel viewModel(nullptr);
    viewModel.update(viewModelTestCommits(3000), QStringLiteral("main"));
    // Exactly 3,000 commits still fit, so there is no note.
    EXPECT_FALSE(viewModel.truncationNote());
    EXPECT_EQ(viewModel.summarizingTitle(false), "Summarizing commits");
    EXPECT_EQ(viewModel.rightSideRefName(), QStringLiteral("main"));
    viewModel.update(viewModelTestCommits(4512), std::nullopt);
    EXPECT_EQ(viewModel.truncationNote(), QStringLiteral("Most recent 3,000 of 4,512 commits"));
    // Shared pointers compare by address, so the lookup must return the very object in the list.
    // An unknown hash gives null.
    EXPECT_EQ(viewModel.commitForShortHash(viewModel.commits().at(7)->shortHash()), viewModel.commits().at(7));
    EXPECT_EQ(viewModel.commitForShortHash(QStringLiteral("nothere")), nullptr);
    EXPECT_EQ(viewModel.linkedTicketsMarkdown({QStringLiteral("#1"), QStringLiteral("#2")}), "#1, #2");
}

TEST(CommitSummaryViewModel, WithoutModelEveryRequestSaysSo)
{
    CommitSummaryViewModel viewModel(nullptr);
    viewModel.update(viewModelTestCommits(2), std::nullopt);
    viewModel.presentSummary();
    // A missing model is reported like a failed request: the state ends in error with a message
    // instead of staying idle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewModel.state().kind == ViewState::error; }, 5000));
    EXPECT_EQ(viewModel.state().message, "The language model is not available.");
    EXPECT_FALSE(viewModel.progress());
    EXPECT_FALSE(viewModel.isApproachingQuotaLimit());

    // The white space around a question is trimmed before it is stored: "  Why?\n" becomes "Why?".
    viewModel.setPendingQuestion(QStringLiteral("  Why?\n"));
    viewModel.askQuestion();
    // The exchange is added inside askQuestion and its answer state is filled in later. The check
    // is an ASSERT because at(0) below needs the entry to exist.
    ASSERT_EQ(viewModel.exchanges().size(), 1);
    EXPECT_EQ(viewModel.exchanges().at(0).question, "Why?");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::holds_alternative<CommitSummaryViewModel::AnswerError>(viewModel.exchanges().at(0).answerState);
        },
        5000));
    EXPECT_EQ(std::get<CommitSummaryViewModel::AnswerError>(viewModel.exchanges().at(0).answerState).message,
              "The language model is not available.");
}

TEST(CommitSummaryViewModel, EmptyListsAndBlankQuestionsStartNothing)
{
    auto model = answeringModel();
    CommitSummaryViewModel viewModel(model);
    // With no commits yet, neither call may leave the idle state.
    viewModel.presentSummary();
    viewModel.summarize();
    EXPECT_EQ(viewModel.state().kind, ViewState::idle);
    viewModel.setPendingQuestion(QStringLiteral("Anything?"));
    viewModel.askQuestion();
    // A question that cannot be asked stays pending, so the typed text is not lost.
    EXPECT_EQ(viewModel.pendingQuestion(), "Anything?");

    viewModel.update(viewModelTestCommits(1), std::nullopt);
    // Now there is a commit, so the text alone decides. It is empty once trimmed, which means no
    // exchange, and the pending text keeps its white space.
    viewModel.setPendingQuestion(QStringLiteral(" \n "));
    viewModel.askQuestion();
    EXPECT_TRUE(viewModel.exchanges().isEmpty());
    EXPECT_EQ(viewModel.pendingQuestion(), " \n ");
    EXPECT_TRUE(model->requests.isEmpty());
}

TEST(CommitSummaryViewModel, FailureMessages)
{
    using Domain = LanguageModelFailure::Domain;
    // One failure and its outcome on both paths: the state and message of the summary, and the
    // message of the answer. The two messages differ where the wording names the task, as in
    // "summarize" against "answer".
    struct Case
    {
        Domain domain;
        const char *caseName;
        ViewState state;
        const char *summaryMessage;
        const char *answerMessage;
    };
    // The quota row stands apart. For a summary the daily limit is a state of its own with an
    // empty message, while an answer reports it as an error with text.
    const Case cases[] = {
        {Domain::service, "networkFailure", ViewState::error,
         "Could not reach the language model. Check your network connection.",
         "Could not reach the language model. Check your network connection."},
        {Domain::service, "unavailable", ViewState::error, "The language model is temporarily unavailable.",
         "The language model is temporarily unavailable."},
        {Domain::generation, "exceededContextWindowSize", ViewState::error, "These commits are too large to summarize.",
         "These commits are too large to answer questions about."},
        {Domain::framework, "rateLimited", ViewState::error, "Too many requests. Try again in a moment.",
         "Too many requests. Try again in a moment."},
        {Domain::other, "strange", ViewState::error, "Could not summarize commits.", "Could not answer that question."},
        {Domain::service, "quotaLimitReached", ViewState::quotaExceeded, "", "Daily language model limit reached."},
    };
    for (const Case &testCase : cases) {
        auto model = std::make_shared<FakeLanguageModel>();
        // The lambda refers to testCase, so the replies have to arrive within this pass of the
        // loop. The wait below sees to that.
        model->responder
            = [&](const FakeLanguageModel::Request &) { return failingReply(testCase.domain, testCase.caseName); };
        CommitSummaryViewModel viewModel(model);
        viewModel.update(viewModelTestCommits(1), std::nullopt);
        viewModel.summarize();
        viewModel.setPendingQuestion(QStringLiteral("Why?"));
        viewModel.askQuestion();
        // Summary and answer run side by side, and the end of one says nothing about the other, so
        // both conditions are needed.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return viewModel.state().kind != ViewState::generating && viewModel.runningAnswerCount() == 0; },
            5000));
        EXPECT_EQ(viewModel.state().kind, testCase.state) << testCase.caseName;
        EXPECT_EQ(viewModel.state().message, QString::fromUtf8(testCase.summaryMessage)) << testCase.caseName;
        EXPECT_EQ(std::get<CommitSummaryViewModel::AnswerError>(viewModel.exchanges().at(0).answerState).message,
                  QString::fromUtf8(testCase.answerMessage))
            << testCase.caseName;
    }
}

TEST(CommitSummaryViewModel, QuotaStatePresentsAgainOnlyOnceTheLimitLifted)
{
    auto model = std::make_shared<FakeLanguageModel>();
    // The limit is reached and lifts in a day. The reset date is what adds the "Resets" sentence
    // to the answer's message.
    model->quota = LanguageModelQuotaUsage{true, false, QDateTime::currentDateTime().addDays(1)};
    model->responder = [](const FakeLanguageModel::Request &) {
        return failingReply(LanguageModelFailure::Domain::service, "quotaLimitReached");
    };
    CommitSummaryViewModel viewModel(model);
    viewModel.update(viewModelTestCommits(1), std::nullopt);
    viewModel.setPendingQuestion(QStringLiteral("Why?"));
    viewModel.askQuestion();
    viewModel.summarize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewModel.state().kind == ViewState::quotaExceeded; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewModel.runningAnswerCount() == 0; }, 5000));
    const QString limitMessage
        = std::get<CommitSummaryViewModel::AnswerError>(viewModel.exchanges().at(0).answerState).message;
    // The text between start and full stop depends on the day the test runs, so it is left out of
    // the comparison.
    EXPECT_TRUE(limitMessage.startsWith("Daily language model limit reached. Resets ")) << limitMessage.toStdString();
    EXPECT_TRUE(limitMessage.endsWith(u'.'));

    const qsizetype requests = model->requests.size();
    // While the quota still reports the limit as reached, presenting again must not send another
    // request.
    viewModel.presentSummary();
    EXPECT_EQ(viewModel.state().kind, ViewState::quotaExceeded);
    EXPECT_EQ(model->requests.size(), requests);

    // The limit flag is now off and the nearing flag on. The view model sees the new quota without
    // another update, so presenting starts a fresh summary. The responder would still fail, but
    // only the state right after the call matters here.
    model->quota = LanguageModelQuotaUsage{false, true, std::nullopt};
    EXPECT_TRUE(viewModel.isApproachingQuotaLimit());
    viewModel.presentSummary();
    EXPECT_EQ(viewModel.state().kind, ViewState::generating);

    // Without a model the quota state stays.
    CommitSummaryViewModel withoutModel(nullptr);
    withoutModel.update(viewModelTestCommits(1), std::nullopt);
    withoutModel.summarize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return withoutModel.state().kind == ViewState::error; }, 5000));
}

TEST(CommitSummaryViewModel, UpdateDropsLateResultsAndReplacedTasksLeaveTheirSuccessorAlone)
{
    auto model = answeringModel();
    // The delay keeps both requests running when update is called below.
    model->delayMilliseconds = 40;
    CommitSummaryViewModel viewModel(model);
    const auto commits = viewModelTestCommits(2);
    viewModel.update(commits, std::nullopt);
    viewModel.summarize();
    viewModel.setPendingQuestion(QStringLiteral("Why?"));
    viewModel.askQuestion();
    // Created after askQuestion, so the signals of asking are not counted, just the one from
    // update.
    QSignalSpy exchanges(&viewModel, &CommitSummaryViewModel::exchangesChanged);
    // The same commits again: update resets summary and exchanges even if the list has not
    // changed.
    viewModel.update(commits, std::nullopt);
    EXPECT_EQ(exchanges.size(), 1) << "the exchanges always notify";
    EXPECT_EQ(viewModel.state().kind, ViewState::idle);
    EXPECT_TRUE(viewModel.exchanges().isEmpty());
    // Three times the reply delay, long enough for a late result to show up if it were not
    // dropped.
    QTest::qWait(120);
    EXPECT_EQ(viewModel.state().kind, ViewState::idle);
    EXPECT_TRUE(viewModel.exchanges().isEmpty());

    // Regenerating while generating: the first task's end never resets the second.
    viewModel.summarize();
    // The second summarize comes at about 10 ms and the check at about 30 ms. The second reply
    // needs 40 ms of its own, so it is due at about 50 ms and the state must still be generating.
    QTest::qWait(10);
    viewModel.summarize();
    QTest::qWait(20);
    EXPECT_EQ(viewModel.state().kind, ViewState::generating);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewModel.state().kind == ViewState::ready; }, 5000));
}

TEST(CommitSummaryViewModel, QuestionsRunSideBySideAndLandInTheirOwnExchange)
{
    auto model = answeringModel();
    // The first question takes 60 ms and the second 5 ms, so the answers arrive in the opposite
    // order of asking.
    model->delayForRequest = [](const FakeLanguageModel::Request &request) {
        return request.prompt.endsWith(QLatin1String("first?")) ? 60 : 5;
    };
    CommitSummaryViewModel viewModel(model);
    viewModel.update(viewModelTestCommits(3), std::nullopt);
    viewModel.setPendingQuestion(QStringLiteral("first?"));
    viewModel.askQuestion();
    viewModel.setPendingQuestion(QStringLiteral("second?"));
    viewModel.askQuestion();
    EXPECT_EQ(viewModel.runningAnswerCount(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewModel.runningAnswerCount() == 0; }, 5000));
    ASSERT_EQ(viewModel.exchanges().size(), 2);
    // Exchanges keep the order of asking. The later reply must still go to entry 0, although entry
    // 1 was filled before it.
    EXPECT_EQ(std::get<CommitSummaryViewModel::Answered>(viewModel.exchanges().at(0).answerState).answer.overview,
              "Because first?");
    EXPECT_EQ(std::get<CommitSummaryViewModel::Answered>(viewModel.exchanges().at(1).answerState).answer.overview,
              "Because second?");
}

TEST(TSLCommitSummarySectionController, AnswersWithoutModelAndForwardsToItsViewModel)
{
    EXPECT_EQ(TSLCommitSummarySectionController::availabilityDidChangeNotification(),
              "TSLCommitSummaryAvailabilityDidChangeNotification");
    TSLCommitSummarySectionController controller;
    // Availability of the model and presence of commits are separate answers: the first stays
    // false here while the second follows the list.
    EXPECT_FALSE(controller.isModelAvailable());
    EXPECT_FALSE(controller.hasSummarizableCommits());
    controller.updateWithCommits(viewModelTestCommits(1), QStringLiteral("main"));
    EXPECT_TRUE(controller.hasSummarizableCommits()) << "one commit is enough, whatever the model";
    EXPECT_EQ(controller.viewModel().rightSideRefName(), QStringLiteral("main"));
    controller.presentSummary();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.viewModel().state().kind == ViewState::error; }, 5000));
    EXPECT_EQ(controller.viewModel().state().message, "The language model is not available.");
    EXPECT_FALSE(controller.viewModel().progress());
    // An empty list takes the commits away again, even after a summary ended in an error.
    controller.updateWithCommits({}, std::nullopt);
    EXPECT_FALSE(controller.hasSummarizableCommits());
}
