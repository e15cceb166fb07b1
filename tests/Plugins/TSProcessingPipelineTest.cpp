/*
 * Drives the processing pipeline with scripted tasks that a gate can hold, and reads from handler
 * journals and live operations what it did. Workers send their reports to the main thread, which
 * delivers them only while its loop turns, so a test decides when that happens. The usual course
 * is to build jobs, add their requests, act while the tasks are held, then open the gates and wait
 * until the pipeline has let the operations go. The cases cover the order of reports, equal
 * requests, handler removal, document priorities and shutdown.
 */
#include "PipelineTestSupport.h"

#include "TSDataType.h"
#include "TSMainThreadHop.h"
#include "TSPluginProcessingRequest.h"
#include "TSProcessingOperation.h"
#include "TSProcessingPipeline.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Keeps the task beside its request, so a test can open the gate or check for cancellation after
// the request is in the pipeline.
struct Job
{
    std::shared_ptr<ScriptedTask> task = std::make_shared<ScriptedTask>();
    std::shared_ptr<TSPluginProcessingRequest> request;
};

// Two jobs made with the same input have equal requests even though their tasks differ; the tests
// of equal requests rely on that.
Job makeJob(const QString &input, QObject *document = nullptr, QList<std::shared_ptr<JournalHandler>> handlers = {})
{
    Job job;
    job.request = TSPluginProcessingRequest::processRequestWithInputObjects({input}, TSDataTypeTextPlain, document,
                                                                            job.task, QVariant());
    for (const auto &handler : handlers)
        job.request->addHandler(handler);
    return job;
}

// Counts the live operations of all requests equal to the given one, not just of that object: with
// two equal requests running, asking with the first gives 2.
int liveOperationCount(const TSProcessingPipeline &pipeline, const TSProcessingRequest &request)
{
    int count = 0;
    pipeline.enumerateOperationsForRequest(request, [&](TSProcessingOperation &) { ++count; });
    return count;
}

// A document with no live operation gives an empty list, which is how a closed document shows.
QList<int> prioritiesOfDocument(const TSProcessingPipeline &pipeline, const QObject *document)
{
    QList<int> priorities;
    pipeline.enumerateOperationsForDocument(
        document, [&](TSProcessingOperation &operation) { priorities.append(operation.queuePriority()); });
    return priorities;
}

// Lets every gated task of the jobs go and waits until the pipeline has let go of them.
void releaseAndDrain(TSProcessingPipeline &pipeline, const QList<Job> &jobs)
{
    // All gates open before the wait starts, because a held task would keep its operation live.
    for (const Job &job : jobs)
        job.task->gate.post();
    // The loop has to turn while waiting, since the workers' reports need the main thread. A
    // failed assertion leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(spinMainLoopUntil([&] {
        return std::all_of(jobs.cbegin(), jobs.cend(),
                           [&](const Job &job) { return liveOperationCount(pipeline, *job.request) == 0; });
    }));
}

} // namespace

TEST(TSProcessingPipelineTest, WidthIsThreeTimesTheMachineMultiplier)
{
    TSProcessingPipeline pipeline;
    // With the factor of 3 taken out, the multiplier must lie between 8 and 24.
    EXPECT_GE(pipeline.maxConcurrentOperationCount(), 24);
    EXPECT_LE(pipeline.maxConcurrentOperationCount(), 72);
    EXPECT_EQ(pipeline.maxConcurrentOperationCount() % 3, 0);
}

TEST(TSProcessingPipelineTest, ReportsReachHandlersOnTheMainThreadInOrderAndNothingAfterTheEnd)
{
    TSProcessingPipeline pipeline;
    auto handler = std::make_shared<JournalHandler>();
    Job job = makeJob(QStringLiteral("a"), nullptr, {handler});
    job.task->gate.post();
    pipeline.addProcessingRequest(job.request);
    // The request drops its handlers once the final status is out, so an empty list marks the end.
    ASSERT_TRUE(spinMainLoopUntil([&] { return job.request->handlers().isEmpty(); }));

    EXPECT_EQ(handler->journal, (QStringList{"status:2", "status:3", "result", "status:6"}));
    EXPECT_FALSE(handler->toldOffMainThread);

    // With the handlers gone, a late status reaches nobody and the journal stays at its four
    // entries.
    job.request->setStatus(TSStatus_Failed);
    EXPECT_EQ(handler->journal.size(), 4);
}

TEST(TSProcessingPipelineTest, AReportNotWaitedForLetsTheWorkGoOnAndKeepsItsPlaceInTheOrder)
{
    TSProcessingPipeline pipeline;
    auto handler = std::make_shared<JournalHandler>();
    Job job = makeJob(QStringLiteral("a"), nullptr, {handler});
    TestSignal workedOn;
    job.task->body = [&](ScriptedTask &task) {
        const auto request = task.processingRequest();
        // The block runs later, on the main thread, so it holds its own shared pointer to the
        // request.
        task.reportOnMainThreadWithoutWaiting([request] { request->setStatus(TSStatus_Processing); });
        // Reached while the main thread has not turned its loop once.
        workedOn.post();
        task.reportOnMainThread([request] {
            request->setResult(QStringLiteral("done"));
            request->setStatus(TSStatus_Finished);
        });
    };
    pipeline.addProcessingRequest(job.request);
    ASSERT_TRUE(workedOn.waitBounded());
    // The worker has gone on, but its report still waits for the main thread.
    EXPECT_FALSE(handler->journal.contains(QStringLiteral("status:3")));
    ASSERT_TRUE(spinMainLoopUntil([&] { return job.request->handlers().isEmpty(); }));

    EXPECT_EQ(handler->journal, (QStringList{"status:2", "status:3", "result", "status:6"}));
    EXPECT_FALSE(handler->toldOffMainThread);
}

TEST(TSMainThreadHopTest, ABlockNotWaitedForRunsInItsTurnUnlessTheHopIsAbandonedFirst)
{
    TSMainThreadHop hop;
    // The blocks run on the main thread even when other threads hand them in, so the list needs no
    // lock.
    QStringList ran;
    // Joining at once works because perform does not wait. The thread that calls performAndWait
    // may only be joined after the loop has run its block, or the two threads would wait for each
    // other.
    std::thread([&] { hop.perform([&] { ran << QStringLiteral("queued"); }); }).join();
    EXPECT_TRUE(ran.isEmpty());
    std::thread waiting([&] { hop.performAndWait([&] { ran << QStringLiteral("waited for"); }); });
    ASSERT_TRUE(spinMainLoopUntil([&] { return ran.size() == 2; }));
    waiting.join();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("queued"), QStringLiteral("waited for")}));

    std::thread([&] { hop.perform([&] { ran << QStringLiteral("after the end"); }); }).join();
    // The block is queued but has not run, and abandoning drops it even though the loop turns
    // afterwards.
    hop.abandon();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.size(), 2);
    // On the main thread itself the block runs at once, and not at all once abandoned.
    TSMainThreadHop local;
    local.perform([&] { ran << QStringLiteral("at once"); });
    EXPECT_EQ(ran.size(), 3);
    local.abandon();
    local.perform([&] { ran << QStringLiteral("abandoned"); });
    EXPECT_EQ(ran.size(), 3);
}

TEST(TSProcessingPipelineTest, RequestsThatCannotCompleteEndWithAStatus)
{
    struct Row
    {
        const char *name;
        bool withTask;
        QStringList expected;
    };
    // Both failures begin with status 2 and still come to an end: 7 when there is no task, 9 when
    // the task throws.
    const Row rows[] = {
        {"no plug-in serves the request", false, {"status:2", "status:7"}},
        {"the task throws", true, {"status:2", "status:9"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSProcessingPipeline pipeline;
        auto handler = std::make_shared<JournalHandler>();
        auto task = std::make_shared<ScriptedTask>();
        task->body = [](ScriptedTask &) { throw std::runtime_error("broken input"); };
        auto request = TSPluginProcessingRequest::processRequestWithInputObjects(
            {QStringLiteral("a")}, TSDataTypeTextPlain, nullptr, row.withTask ? task : nullptr, QVariant());
        request->addHandler(handler);
        pipeline.addProcessingRequest(request);
        ASSERT_TRUE(spinMainLoopUntil([&] { return request->handlers().isEmpty(); }));
        EXPECT_EQ(handler->journal, row.expected);
    }
}

TEST(TSProcessingPipelineTest, EqualRequestWithTheSameHandlersIsAbsorbedUnlessReplaced)
{
    TSProcessingPipeline pipeline;
    auto handler = std::make_shared<JournalHandler>();
    Job first = makeJob(QStringLiteral("same"), nullptr, {handler});
    pipeline.addProcessingRequest(first.request);
    // The first task must be held at its gate here, or it might be finished before the equal
    // requests arrive.
    ASSERT_TRUE(first.task->started.waitBounded());

    Job absorbed = makeJob(QStringLiteral("same"), nullptr, {handler});
    pipeline.addProcessingRequestUnlessExisting(absorbed.request);
    EXPECT_EQ(liveOperationCount(pipeline, *first.request), 1);
    EXPECT_FALSE(first.task->isCancelled());

    Job replacing = makeJob(QStringLiteral("same"), nullptr, {handler});
    pipeline.addProcessingRequest(replacing.request);
    // The plain add replaces instead of absorbing: the first task is cancelled and its handler
    // taken off, so the handler serves the new request alone.
    EXPECT_TRUE(first.task->isCancelled());
    EXPECT_TRUE(first.request->handlers().isEmpty());
    EXPECT_EQ(replacing.request->handlers().size(), 1);

    releaseAndDrain(pipeline, {first, replacing});
    // Both gates were opened, yet a single end is reported, since the first request no longer has
    // a handler.
    EXPECT_EQ(handler->journal.count(QStringLiteral("status:6")), 1);
}

TEST(TSProcessingPipelineTest, EqualRequestWithOtherHandlersRunsBesideTheFirst)
{
    TSProcessingPipeline pipeline;
    Job first = makeJob(QStringLiteral("same"), nullptr, {std::make_shared<JournalHandler>()});
    Job second = makeJob(QStringLiteral("same"), nullptr, {std::make_shared<JournalHandler>()});
    // Both go through the call that absorbs equal requests, so it is the different handler that
    // keeps the second one.
    pipeline.addProcessingRequestUnlessExisting(first.request);
    pipeline.addProcessingRequestUnlessExisting(second.request);

    EXPECT_EQ(liveOperationCount(pipeline, *first.request), 2);
    EXPECT_FALSE(first.task->isCancelled());
    releaseAndDrain(pipeline, {first, second});
}

TEST(TSProcessingPipelineTest, RemovingTheOnlyHandlerCancelsButAnotherHandlerKeepsTheRequest)
{
    TSProcessingPipeline pipeline;
    auto shared = std::make_shared<JournalHandler>();
    auto other = std::make_shared<JournalHandler>();
    Job single = makeJob(QStringLiteral("single"), nullptr, {shared});
    Job pair = makeJob(QStringLiteral("pair"), nullptr, {shared, other});
    pipeline.addProcessingRequest(single.request);
    pipeline.addProcessingRequest(pair.request);

    // Leaves single with no handler, which cancels it at once, while pair goes on for other.
    pipeline.removeHandlerFromAnyProcessingRequest(shared);

    EXPECT_TRUE(single.task->isCancelled());
    EXPECT_EQ(liveOperationCount(pipeline, *single.request), 0);
    EXPECT_FALSE(pair.task->isCancelled());
    EXPECT_EQ(pair.request->handlers(), TSProcessingRequest::HandlerList{other});
    releaseAndDrain(pipeline, {single, pair});
    EXPECT_TRUE(other->journal.contains(QStringLiteral("status:6")));
    // Earlier reports may already have reached the shared handler, so only the final status is
    // ruled out.
    EXPECT_FALSE(shared->journal.contains(QStringLiteral("status:6")));
}

TEST(TSProcessingPipelineTest, PrioritiesFollowDocumentActivity)
{
    TSProcessingPipeline pipeline;
    QObject active;
    QObject lastUsed;
    QObject other;
    QObject *mostRecentlyUsed = &lastUsed;
    // The answer matters when a document becomes inactive: lastUsed keeps 0, while active drops to
    // -4.
    pipeline.setMostRecentlyUsedDocumentProvider([&] { return mostRecentlyUsed; });
    // The checks at the end go by index: jobs[2] belongs to other, jobs[3] to no document.
    const QList<Job> jobs = {makeJob(QStringLiteral("a"), &active), makeJob(QStringLiteral("b"), &lastUsed),
                             makeJob(QStringLiteral("c"), &other), makeJob(QStringLiteral("d"))};
    for (const Job &job : jobs)
        pipeline.addProcessingRequest(job.request);

    struct Step
    {
        const char *name;
        std::function<void()> act;
        QList<int> active, lastUsed, other;
    };
    // The steps act on the same live jobs and build on one another, so their order counts. The
    // priority of active runs 0, 4, 4, 4, -4, 4, 4: from -4 it goes straight to 4, not to the 0
    // between.
    const Step steps[] = {
        {"queued at normal", [] {}, {0}, {0}, {0}},
        {"becoming active raises to 4", [&] { pipeline.documentDidBecomeActive(&active); }, {4}, {0}, {0}},
        {"raising again stays at 4", [&] { pipeline.documentDidBecomeActive(&active); }, {4}, {0}, {0}},
        {"the most recently used keeps its priority",
         [&] { pipeline.documentDidBecomeInactive(&lastUsed); },
         {4},
         {0},
         {0}},
        {"any other resigning document goes to -4",
         [&] { pipeline.documentDidBecomeInactive(&active); },
         {-4},
         {0},
         {0}},
        {"active again is 4, not a step up", [&] { pipeline.documentDidBecomeActive(&active); }, {4}, {0}, {0}},
        {"closing cancels", [&] { pipeline.documentDidClose(&other); }, {4}, {0}, {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(prioritiesOfDocument(pipeline, &active), step.active);
        EXPECT_EQ(prioritiesOfDocument(pipeline, &lastUsed), step.lastUsed);
        EXPECT_EQ(prioritiesOfDocument(pipeline, &other), step.other);
    }
    EXPECT_TRUE(jobs[2].task->isCancelled());
    EXPECT_FALSE(jobs[3].task->isCancelled());
    EXPECT_EQ(liveOperationCount(pipeline, *jobs[3].request), 1);
    releaseAndDrain(pipeline, jobs);
}

TEST(TSProcessingPipelineTest, ShutdownReturnsWhileAWorkerWaitsForTheMainThread)
{
    // Held by pointer so that the test can destroy the pipeline midway.
    auto pipeline = std::make_unique<TSProcessingPipeline>();
    auto handler = std::make_shared<JournalHandler>();
    Job job = makeJob(QStringLiteral("a"), nullptr, {handler});
    TestSignal reported;
    // Starts as true, so the false expected below can only come from the worker.
    bool delivered = true;
    job.task->body = [&](ScriptedTask &task) {
        delivered = task.reportOnMainThread([] {});
        reported.post();
    };
    pipeline->addProcessingRequest(job.request);
    // The task must have started before the pipeline goes, or its body might never report.
    ASSERT_TRUE(job.task->started.waitBounded());

    // The main thread does not turn its loop here: the worker's report waits for it.
    pipeline.reset();

    // The worker posts after writing delivered, so the value may be read once this wait succeeds.
    ASSERT_TRUE(reported.waitBounded());
    EXPECT_FALSE(delivered);
    // Turns the loop so that anything still queued would reach the handler before its journal is
    // read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(handler->journal.contains(QStringLiteral("status:6")));
}
