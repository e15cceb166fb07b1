/*
 * Runs the text comparison task on a worker thread and checks what its request tells: the order of
 * statuses and results, the final progress and the kind of result. The inputs are an options map
 * followed by the texts. The main thread has to serve events during a run, because the task's
 * reports reach the request through it. A table covers the algorithms with two and three texts;
 * further tests cancel the task, keep the main thread busy, leave out a side, ignore whitespace
 * and exceed the time limit.
 */
#include "TSTextDifferenceTask.h"

#include "TSDifferenceOptions.h"
#include "TSPlainTextRep.h"
#include "TSProcessingRequest.h"
#include "TSProcessingRequestHandler.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextDifferenceRep.h"
#include "TSUnifiedTextRep.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// What the request told, in order: a status, or "result" for each new result.
struct RecordingHandler : TSProcessingRequestHandler
{
    QStringList events;
    void processRequestDidChangeStatus(TSProcessingRequest &request) override
    {
        events.append(QString::number(request.status()));
    }
    void processRequestDidUpdateProgress(TSProcessingRequest &) override { }
    void processRequestDidReceiveResult(TSProcessingRequest &) override { events.append(QStringLiteral("result")); }
    void processRequestDidReceiveError(TSProcessingRequest &) override { }
};

QVariant textInput(const QString &text)
{
    // Stored as a shared_ptr to the base class, because a QVariant keeps the exact type and a
    // pointer to TSPlainTextRep would be a different type to its reader.
    return QVariant::fromValue(std::shared_ptr<TSDataRep>(std::make_shared<TSPlainTextRep>(text, TSStringEncoding())));
}

struct TaskRun
{
    std::shared_ptr<TSProcessingRequest> request;
    std::shared_ptr<RecordingHandler> handler;
};

// Runs the task on a worker as the pipeline would, the main thread serving
// the task's reports meanwhile; beforeRun may cancel the task first.
TaskRun runTask(const QVariantList &inputs, const std::function<void(TSTextDifferenceTask &)> &beforeRun = {})
{
    TaskRun run{TSProcessingRequest::make(inputs, QStringLiteral("app.tessellarium.text.plain"), nullptr, QVariant()),
                std::make_shared<RecordingHandler>()};
    run.request->addHandler(run.handler);
    auto task = std::make_shared<TSTextDifferenceTask>();
    task->setProcessingRequest(run.request);
    if (beforeRun)
        beforeRun(*task);
    // A plain join would keep the main thread from serving the reports made during the run, so it
    // handles events in turns of up to 10 ms until the worker sets this flag. It is atomic because
    // two threads use it, and the join comes before the return because the lambda refers to
    // locals.
    std::atomic<bool> done = false;
    std::thread worker([&] {
        task->main();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    return run;
}

const QString kTextA = QStringLiteral("one\ntwo\nthree\nfour\n");
const QString kTextB = QStringLiteral("one\n2\nthree\nfour\nfive\n");

struct AlgorithmRow
{
    const char *name;
    QVariantMap options;
    // Counts the options as the first input: 3 is options, A and B, and 4 adds A's text again as
    // the third text.
    int inputCount;
    QStringList events;
    bool threeWay;
};

class TSTextDifferenceTaskAlgorithmTest : public testing::TestWithParam<AlgorithmRow>
{
};

TEST_P(TSTextDifferenceTaskAlgorithmTest, statusSequenceAndResultKind)
{
    const AlgorithmRow &row = GetParam();
    QVariantList inputs{row.options, textInput(kTextA), textInput(kTextB)};
    if (row.inputCount == 4)
        inputs.append(textInput(kTextA));
    const TaskRun run = runTask(inputs);
    EXPECT_EQ(run.handler->events, row.events);
    const auto result = run.request->result().value<std::shared_ptr<TSDataRep>>();
    // Failed rows leave early with no result and progress 0, so their threeWay value is never
    // read.
    if (run.request->status() != TSStatus_Finished) {
        EXPECT_EQ(run.request->progress(), 0.0);
        EXPECT_FALSE(result);
        return;
    }
    EXPECT_EQ(run.request->progress(), 1.0);
    if (row.threeWay)
        EXPECT_TRUE(std::dynamic_pointer_cast<TSText3UpDifferenceRep>(result));
    else
        EXPECT_TRUE(std::dynamic_pointer_cast<TSTextDifferenceRep>(result));
}

// A result is told before the status that goes with it, so a handler that hears 5 or 6 can already
// read it. A list ends in 6 when the run finished and in 9 when it failed; 5 follows an interim
// result.
const QStringList kFinished{"3", "result", "6"};
const QStringList kInterimThenFinished{"3", "result", "5", "result", "6"};
const QStringList kFailed{"3", "9"};

// Leaving out the algorithm is accepted, but an unknown name fails instead of falling back. Asking
// for interim results changes the sequence only with two texts and not for basicLines, which fails
// when given a third text.
INSTANTIATE_TEST_SUITE_P(
    Rows, TSTextDifferenceTaskAlgorithmTest,
    testing::Values(AlgorithmRow{"emptyOptionsAdjusted", {}, 3, kFinished, false},
                    AlgorithmRow{"legacy", {{"diffingAlgorithm", "legacy"}}, 3, kFinished, false},
                    AlgorithmRow{"basicLines", {{"diffingAlgorithm", "basicLines"}}, 3, kFinished, false},
                    AlgorithmRow{"interimAdjusted", {{"reportsInterim", true}}, 3, kInterimThenFinished, false},
                    AlgorithmRow{"interimLegacy",
                                 {{"diffingAlgorithm", "legacy"}, {"reportsInterim", true}},
                                 3,
                                 kInterimThenFinished,
                                 false},
                    AlgorithmRow{"interimBasicLinesNever",
                                 {{"diffingAlgorithm", "basicLines"}, {"reportsInterim", true}},
                                 3,
                                 kFinished,
                                 false},
                    AlgorithmRow{"threeWayLegacy", {{"diffingAlgorithm", "legacy"}}, 4, kFinished, true},
                    AlgorithmRow{"threeWayNeverInterim", {{"reportsInterim", true}}, 4, kFinished, true},
                    AlgorithmRow{"basicLinesWithBaseFails", {{"diffingAlgorithm", "basicLines"}}, 4, kFailed, false},
                    AlgorithmRow{"unknownAlgorithmFails", {{"diffingAlgorithm", "fastest"}}, 3, kFailed, false}),
    [](const testing::TestParamInfo<AlgorithmRow> &info) { return std::string(info.param.name); });

TEST(TSTextDifferenceTaskTest, cancelledRunEndsCanceledWithProgressZero)
{
    const QVariantList inputs{QVariantMap{}, textInput(kTextA), textInput(kTextB)};
    // The task is cancelled before main() runs; the run still opens with 3, then ends with 8 and
    // tells no result.
    const TaskRun run = runTask(inputs, [](TSTextDifferenceTask &task) { task.cancel(); });
    EXPECT_EQ(run.handler->events, (QStringList{"3", "8"}));
    EXPECT_EQ(run.request->progress(), 0.0);
}

TEST(TSTextDifferenceTaskTest, cancelAfterInterimKeepsTheInterimResult)
{
    const QVariantList inputs{QVariantMap{{"reportsInterim", true}}, textInput(kTextA), textInput(kTextB)};
    std::shared_ptr<TSProcessingRequest> request;
    // The handler is built before runTask makes the task, so it gets the address of this pointer,
    // which the beforeRun callback fills in before the worker starts.
    TSTextDifferenceTask *running = nullptr;
    // The handler cancels the task while the interim result is being told,
    // so the word pass that follows sees the flag.
    struct CancellingHandler : RecordingHandler
    {
        TSTextDifferenceTask **task;
        void processRequestDidChangeStatus(TSProcessingRequest &request) override
        {
            RecordingHandler::processRequestDidChangeStatus(request);
            if (request.status() == TSStatus_StructureContentAvailable)
                (*task)->cancel();
        }
    };
    auto handler = std::make_shared<CancellingHandler>();
    handler->task = &running;
    const TaskRun run = runTask(inputs, [&](TSTextDifferenceTask &task) {
        running = &task;
        task.processingRequest()->addHandler(handler);
    });
    EXPECT_EQ(handler->events, (QStringList{"3", "result", "5", "8"}));
    EXPECT_EQ(run.request->progress(), 0.0);
    // Cancelling puts the progress at 0 but leaves the interim result in the request.
    EXPECT_TRUE(
        std::dynamic_pointer_cast<TSTextDifferenceRep>(run.request->result().value<std::shared_ptr<TSDataRep>>()));
}

// The main thread may be busy for a while as the comparison starts (showing
// a million lines): the comparison runs meanwhile, and its reports still
// reach the request in order once the main thread serves them.
TEST(TSTextDifferenceTaskTest, theComparisonRunsWhileTheMainThreadIsBusy)
{
    struct ObservedTask : TSTextDifferenceTask
    {
        // Atomic since the worker writes it while the main thread polls it, and mutable since
        // isCancelled() is const. The task asking whether it is cancelled is taken as the sign
        // that the comparison has begun.
        mutable std::atomic<bool> algorithmRan = false;
        bool isCancelled() const override
        {
            algorithmRan = true;
            return TSTextDifferenceTask::isCancelled();
        }
    };
    const QVariantList inputs{QVariantMap{}, textInput(kTextA), textInput(kTextB)};
    const auto request
        = TSProcessingRequest::make(inputs, QStringLiteral("app.tessellarium.text.plain"), nullptr, QVariant());
    const auto handler = std::make_shared<RecordingHandler>();
    request->addHandler(handler);
    auto task = std::make_shared<ObservedTask>();
    task->setProcessingRequest(request);
    std::atomic<bool> done = false;
    std::thread worker([&] {
        task->main();
        done = true;
    });
    // Serving no event: a worker that waited for the main thread would never get going.
    for (int wait = 0; wait < 500 && !task->algorithmRan; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above gives up after 500 waits of 10 ms, about 5 s. An EXPECT lets the test go on
    // and join the worker; an early return would destroy a joinable std::thread, which terminates
    // the program.
    EXPECT_TRUE(task->algorithmRan);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(handler->events, kFinished);
    EXPECT_EQ(request->progress(), 1.0);
}

TEST(TSTextDifferenceTaskTest, missingSideFails)
{
    const QVariantList inputs{QVariantMap{}, textInput(kTextA), QVariant()};
    const TaskRun run = runTask(inputs);
    EXPECT_EQ(run.handler->events, kFailed);
}

TEST(TSTextDifferenceTaskTest, whitespaceOptionReachesTheGenerator)
{
    for (const bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        // The texts differ only in the two spaces after "a", so there must be a change when ignore
        // is false and none when it is true.
        const QVariantList inputs{QVariantMap{{"ignoreWhitespace", ignore}}, textInput(QStringLiteral("a  \nb\n")),
                                  textInput(QStringLiteral("a\nb\n"))};
        const TaskRun run = runTask(inputs);
        const auto rep
            = std::dynamic_pointer_cast<TSTextDifferenceRep>(run.request->result().value<std::shared_ptr<TSDataRep>>());
        ASSERT_TRUE(rep);
        const bool hasChange = std::ranges::any_of(rep->layoutMarkerPairs(), [](const auto &pair) {
            return pair->isChange() || pair->isInsert() || pair->isDelete();
        });
        EXPECT_EQ(hasChange, !ignore);
    }
}

} // namespace

// A comparison past its time limit still finishes, with the line-level
// result: a megabyte line of a minified script with a word changed every few
// hundred characters stays one changed line on each side (no word regions,
// its line diffs taken whole), rather than failing or waiting for the word
// pass. Its edit pairs and unified text are made all the same.
TEST(TSTextDifferenceTaskTest, aPairPastTheTimeLimitFinishesWithTheLineLevelResult)
{
    QString lineA, lineB;
    // Words 7, 47, 87 and so on differ, 2500 of the 100000, and var7=f(7); becomes let7=g(7); at
    // the same length. A line comes to about 1.8 million characters.
    for (int word = 0; word < 100000; ++word) {
        const QString text = QStringLiteral("var%1=f(%1);").arg(word);
        lineA += text;
        lineB += word % 40 == 7 ? QStringLiteral("let%1=g(%1);").arg(word) : text;
    }
    const QString textA = "head\n" + lineA + "\ntail\n";
    const QString textB = "head\n" + lineB + "\ntail\n";
    // A limit this small is over almost at once, so the outcome does not hang on the speed of the
    // machine.
    const QVariantMap options{{"diffingAlgorithm", "adjustedLegacy"}, {"timeLimit", 1e-9}};
    const TaskRun run = runTask({options, textInput(textA), textInput(textB)});
    EXPECT_EQ(run.handler->events, kFinished);
    const auto rep
        = std::dynamic_pointer_cast<TSTextDifferenceRep>(run.request->result().value<std::shared_ptr<TSDataRep>>());
    ASSERT_TRUE(rep);
    qsizetype changes = 0;
    for (const auto &pair : rep->layoutMarkerPairs()) {
        if (pair->type() != TSTextLayoutMarkerTypeChange)
            continue;
        ++changes;
        EXPECT_FALSE(pair->rawMarkerA().isInWordDiffRegion());
        // The range starts at 5, after "head" and its newline, and takes in the line's own
        // newline, hence the + 1.
        EXPECT_EQ(pair->rawMarkerA().range(), VLRange(5, lineA.size() + 1));
        EXPECT_EQ(pair->rawMarkerB().range(), VLRange(5, lineB.size() + 1));
    }
    EXPECT_EQ(changes, 1);
    // Equal counts show that no line diff was split into several word diffs.
    EXPECT_EQ(rep->diffs().size(), rep->lineDiffs().size());
    EXPECT_FALSE(rep->editPairs().isEmpty());
    ASSERT_TRUE(rep->unifiedTextRep());
    // Unchanged lines appear once and the changed line twice, A's before B's.
    EXPECT_EQ(rep->unifiedTextRep()->rawText(), "head\n" + lineA + "\n" + lineB + "\ntail\n");
}
