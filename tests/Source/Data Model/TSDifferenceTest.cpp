#include "FileModelTestSupport.h"

#include "../../Plugins/PipelineTestSupport.h"

#include "TSDataRep.h"
#include "TSDataRepCache.h"
#include "TSDataType.h"
#include "TSDifference.h"
#include "TSFile.h"
#include "TSPluginClassRegistry.h"
#include "TSProcessingRequest.h"
#include "TSProcessingTask.h"

#include <gtest/gtest.h>

namespace {

// What the image difference generator of the table received.
struct Received
{
    int runs = 0;
    // Entry 0 is the options map and the loaded data of the files follows, so two files give three
    // entries.
    QVariantList inputs;
    QVariant deduplicationIdentifier;
};

class DifferenceRep : public TSDataRep
{
public:
    // The number tells the results of different runs apart; counted runs start at 1.
    explicit DifferenceRep(int run = 0)
        : run(run)
    {
    }
    QString representedDataType() const override { return TSDataTypeCoreImage; }
    const int run;
};

// Stands in for the image difference generator of the table while it lives,
// each run a task with the given body, then gives the program's own class back.
class GeneratorStandIn
{
public:
    static inline const QString ClassName = QStringLiteral("TSCoreImageDifferenceMaskGenerator");

    explicit GeneratorStandIn(std::function<void(ScriptedTask &)> body)
    {
        // Each task gets its own copy of the body, so state that several runs share has to sit
        // behind a captured pointer.
        TSPluginClassRegistry::registerClass(ClassName, [body = std::move(body)] {
            auto task = std::make_shared<ScriptedTask>();
            task->body = body;
            return task;
        });
    }
    ~GeneratorStandIn() { TSPluginClassRegistry::registerClass(ClassName, m_realClass); }

private:
    const TSProcessingTaskFactory m_realClass = TSPluginClassRegistry::classNamed(ClassName);
};

// Ends a task's request on the main thread. The optional callback runs first and therefore sees
// the request before a result or status is set.
void reportDifference(ScriptedTask &task, int run, const std::function<void(TSProcessingRequest &)> &beforeResult = {})
{
    const auto request = task.processingRequest();
    // The block borrows locals by reference, so it has to run before this function returns.
    task.reportOnMainThread([&] {
        if (beforeResult)
            beforeResult(*request);
        // Stored under the base pointer type because readers ask the variant for exactly
        // std::shared_ptr<TSDataRep>.
        request->setResult(QVariant::fromValue(std::shared_ptr<TSDataRep>(std::make_shared<DifferenceRep>(run))));
        // The status comes after the result, so whoever reacts to it finds the data in place.
        request->setStatus(TSStatus_Finished);
    });
}

// Records what each run received.
class RecordingGenerator
{
public:
    const Received &received() const { return *m_received; }

private:
    std::shared_ptr<Received> m_received = std::make_shared<Received>();
    GeneratorStandIn m_standIn{[received = m_received](ScriptedTask &task) {
        reportDifference(task, 0, [&received](TSProcessingRequest &request) {
            ++received->runs;
            received->inputs = request.inputObjects();
            received->deduplicationIdentifier = request.deduplicationIdentifier();
        });
    }};
};

} // namespace

TEST(TSDifferenceTest, TheGeneratorStartsOnceAllInputsAreLoaded)
{
    struct Row
    {
        const char *name;
        bool withBase;
        bool withMerged;
        QVariantMap options;
        // The options map plus the data of A, B and the base: 1 + 2 = 3, or 1 + 3 = 4. A merged
        // file adds nothing here.
        int inputCount;
        // The identifier counts differently from the inputs: a merged file raises it from 2 to 3,
        // while a base leaves it at 2.
        int guidCount;
    };
    const Row rows[] = {
        {"two files", false, false, {}, 3, 2},
        {"with a base file", true, false, {{"ignoreWhitespace", true}}, 4, 2},
        {"with a merged file, whose data is never asked for", false, true, {}, 3, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        RecordingGenerator generator;
        ImageFixtures fixtures;
        const auto fileA = fixtures.pngFile(QStringLiteral("a.png"));
        const auto fileB = fixtures.pngFile(QStringLiteral("b.png"));
        const auto base = row.withBase ? fixtures.pngFile(QStringLiteral("base.png")) : nullptr;
        const auto merged = row.withMerged ? fixtures.pngFile(QStringLiteral("merged.png")) : nullptr;
        const auto difference = TSDifference::make(fileA, fileB, base, merged, row.options);

        // Nothing is ready yet, so both requests return an invalid value. The second one must join
        // the work under way, which the count of one run below confirms.
        EXPECT_FALSE(difference->requestDataForDataType(TSDataTypeCoreImage).isValid());
        EXPECT_FALSE(difference->requestDataForDataType(TSDataTypeCoreImage).isValid());
        EXPECT_EQ(difference->observationListForTSFileDataTypes(), QStringList{TSDataTypeCoreImage});
        ASSERT_TRUE(
            spinMainLoopUntil([&] { return difference->statusForDataType(TSDataTypeCoreImage) == TSStatus_Finished; }));

        EXPECT_EQ(generator.received().runs, 1);
        EXPECT_EQ(generator.received().inputs.size(), row.inputCount);
        EXPECT_EQ(generator.received().inputs.value(0).toMap(), row.options);
        for (const auto &file : {fileA, fileB, base}) {
            if (file) {
                EXPECT_EQ(file->statusForDataType(TSDataTypeCoreImage), TSStatus_Finished);
            }
        }
        if (merged) {
            // An unknown status shows that no load was started for the merged file.
            EXPECT_EQ(merged->statusForDataType(TSDataTypeCoreImage), TSStatus_Unknown);
        }
        EXPECT_EQ(generator.received().deduplicationIdentifier.toStringList().size(), row.guidCount);
        EXPECT_TRUE(difference->dataForDataTypeIfPresent(TSDataTypeCoreImage).isValid());
        difference->cleanUp();
    }
}

TEST(TSDifferenceTest, IdentityHashAndComparisonFiles)
{
    ImageFixtures fixtures;
    const auto fileA = fixtures.pngFile(QStringLiteral("a.png"));
    const auto fileB = fixtures.pngFile(QStringLiteral("b.png"));
    const auto base = fixtures.pngFile(QStringLiteral("base.png"));
    const auto first = TSDifference::make(fileA, fileB, base, nullptr, {});
    const auto second = TSDifference::make(fileA, fileB, nullptr, nullptr, {});
    EXPECT_FALSE(first->isEqual(second.get()));
    // The base takes part in equality but not in the hash, so unequal differences may share a
    // hash.
    EXPECT_EQ(first->hash(), second->hash());
    // Adding 1 keeps the same file on both sides from cancelling out: 4 ^ 5 is 1, where 4 ^ 4
    // would be 0.
    EXPECT_EQ(first->hash(), fileA->hash() ^ (fileB->hash() + 1));
    EXPECT_TRUE(first->containsComparisonFile(fileB.get()));
    EXPECT_FALSE(first->containsComparisonFile(base.get()));
}

TEST(TSDifferenceTest, ShortOptionsDescriptionWritesBooleansAsYesAndNo)
{
    const auto file = TSFile::makeWithResource(nullptr);
    const auto difference = TSDifference::make(
        file, file, nullptr, nullptr, {{"ignoreWhitespace", true}, {"reportsInterim", false}, {"timeLimit", 5}});
    // The map is sorted by key, so the values come in the order ignoreWhitespace, reportsInterim,
    // timeLimit.
    EXPECT_EQ(difference->shortOptionsDescription(), QStringLiteral("YES, NO, 5"));
}

TEST(TSDifferenceTest, ADataTypeWithoutGeneratorStartsNothing)
{
    const auto file = TSFile::makeWithResource(nullptr);
    const auto difference = TSDifference::make(file, file, nullptr, nullptr, {});
    EXPECT_FALSE(difference->requestDataForDataType(QStringLiteral("no.such.data")).isValid());
    EXPECT_TRUE(difference->observationListForTSFileDataTypes().isEmpty());
}

// The files' data changes while the difference of the older data is still
// being made: the newer difference is what stays, whichever run ends last.
TEST(TSDifferenceTest, ADifferenceOfOlderFileDataThatEndsLastIsNotTaken)
{
    struct Runs
    {
        std::atomic<int> started = 0;
        std::atomic<bool> firstEnded = false;
        TestSignal releaseFirst;
    };
    const auto runs = std::make_shared<Runs>();
    GeneratorStandIn generator([runs](ScriptedTask &task) {
        const int run = ++runs->started;
        // Only the first run waits, which lets the second overtake it.
        if (run == 1)
            runs->releaseFirst.waitBounded();
        reportDifference(task, run);
        if (run == 1)
            runs->firstEnded = true;
    });
    ImageFixtures fixtures;
    const auto fileA = fixtures.pngFile(QStringLiteral("a.png"));
    const auto fileB = fixtures.pngFile(QStringLiteral("b.png"));
    const auto difference = TSDifference::make(fileA, fileB, nullptr, nullptr, {});
    difference->requestDataForDataType(TSDataTypeCoreImage);
    // Run 1 must be under way before the data changes, or there would be no older run to outlast
    // the newer one.
    ASSERT_TRUE(spinMainLoopUntil([&] { return runs->started == 1; }));

    // Replaces the cached data of B, which makes run 1 out of date.
    TSDataRepCache::sharedCache().cacheData(
        QVariant::fromValue(std::shared_ptr<TSDataRep>(std::make_shared<DifferenceRep>())), fileB, TSDataTypeCoreImage);
    difference->requestDataForDataType(TSDataTypeCoreImage);
    const auto takenRun = [&] {
        const auto data = difference->dataForDataTypeIfPresent(TSDataTypeCoreImage).value<std::shared_ptr<TSDataRep>>();
        const auto rep = std::dynamic_pointer_cast<DifferenceRep>(data);
        return rep ? rep->run : 0;
    };
    EXPECT_TRUE(spinMainLoopUntil([&] { return takenRun() == 2; }));

    runs->releaseFirst.post();
    ASSERT_TRUE(spinMainLoopUntil([&] { return runs->firstEnded.load(); }));
    // Handles whatever the late run left in the event queue, so a wrongly taken result would show
    // in the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(takenRun(), 2);
    EXPECT_EQ(difference->statusForDataType(TSDataTypeCoreImage), TSStatus_Finished);
    difference->cleanUp();
}
