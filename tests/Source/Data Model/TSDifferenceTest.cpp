#include "FileModelTestSupport.h"

#include "../../Plugins/PipelineTestSupport.h"

#include "TSDataRep.h"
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
    QVariantList inputs;
    QVariant deduplicationIdentifier;
};

class DifferenceRep : public TSDataRep
{
public:
    QString representedDataType() const override { return TSDataTypeCoreImage; }
};

// Stands in for the image difference generator of the table while it lives,
// then gives the program's own class back.
class RecordingGenerator
{
public:
    static inline const QString ClassName = QStringLiteral("TSCoreImageDifferenceMaskGenerator");

    RecordingGenerator()
    {
        TSPluginClassRegistry::registerClass(ClassName, [received = m_received] {
            auto task = std::make_shared<ScriptedTask>();
            task->body = [received](ScriptedTask &self) {
                const auto request = self.processingRequest();
                self.reportOnMainThread([&] {
                    ++received->runs;
                    received->inputs = request->inputObjects();
                    received->deduplicationIdentifier = request->deduplicationIdentifier();
                    request->setResult(QVariant::fromValue(std::shared_ptr<TSDataRep>(std::make_shared<DifferenceRep>())));
                    request->setStatus(TSStatus_Finished);
                });
            };
            return task;
        });
    }
    ~RecordingGenerator() { TSPluginClassRegistry::registerClass(ClassName, m_realClass); }

    const Received &received() const { return *m_received; }

private:
    const TSProcessingTaskFactory m_realClass = TSPluginClassRegistry::classNamed(ClassName);
    std::shared_ptr<Received> m_received = std::make_shared<Received>();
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
        int inputCount;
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

        EXPECT_FALSE(difference->requestDataForDataType(TSDataTypeCoreImage).isValid());
        EXPECT_FALSE(difference->requestDataForDataType(TSDataTypeCoreImage).isValid());
        EXPECT_EQ(difference->observationListForTSFileDataTypes(), QStringList{TSDataTypeCoreImage});
        ASSERT_TRUE(spinMainLoopUntil(
            [&] { return difference->statusForDataType(TSDataTypeCoreImage) == TSStatus_Finished; }));

        EXPECT_EQ(generator.received().runs, 1);
        EXPECT_EQ(generator.received().inputs.size(), row.inputCount);
        EXPECT_EQ(generator.received().inputs.value(0).toMap(), row.options);
        for (const auto &file : {fileA, fileB, base}) {
            if (file)
                EXPECT_EQ(file->statusForDataType(TSDataTypeCoreImage), TSStatus_Finished);
        }
        if (merged)
            EXPECT_EQ(merged->statusForDataType(TSDataTypeCoreImage), TSStatus_Unknown);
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
    EXPECT_EQ(first->hash(), second->hash());
    EXPECT_EQ(first->hash(), fileA->hash() ^ (fileB->hash() + 1));
    EXPECT_TRUE(first->containsComparisonFile(fileB.get()));
    EXPECT_FALSE(first->containsComparisonFile(base.get()));
}

TEST(TSDifferenceTest, ShortOptionsDescriptionWritesBooleansAsYesAndNo)
{
    const auto file = TSFile::makeWithResource(nullptr);
    const auto difference = TSDifference::make(file, file, nullptr, nullptr,
                                               {{"ignoreWhitespace", true}, {"reportsInterim", false}, {"timeLimit", 5}});
    EXPECT_EQ(difference->shortOptionsDescription(), QStringLiteral("YES, NO, 5"));
}

TEST(TSDifferenceTest, ADataTypeWithoutGeneratorStartsNothing)
{
    const auto file = TSFile::makeWithResource(nullptr);
    const auto difference = TSDifference::make(file, file, nullptr, nullptr, {});
    EXPECT_FALSE(difference->requestDataForDataType(QStringLiteral("no.such.data")).isValid());
    EXPECT_TRUE(difference->observationListForTSFileDataTypes().isEmpty());
}
