#include "TSDifferenceOptions.h"

#include "TSCancelableTask.h"
#include "VLTextDiffGeneratorAdjusted.h"

#include <gtest/gtest.h>

namespace {

class NeverCancelledTask : public TSCancelableTask
{
public:
    void cancel() override {}
    bool isCancelled() const override { return false; }
};

} // namespace

TEST(TSDifferenceOptions, EmptyOptionsGiveTheAdjustedGeneratorWithoutLimitOrInterimCountingWhitespace)
{
    NeverCancelledTask task;
    const auto generator = TSTextDiffGeneratorForDifferenceOptions({}, &task, [](const VLTextDiffResult &) {});
    ASSERT_TRUE(generator);
    const auto *adjusted = dynamic_cast<VLTextDiffGeneratorAdjusted *>(generator.get());
    ASSERT_TRUE(adjusted);
    EXPECT_EQ(adjusted->timeoutInterval(), 0);
    EXPECT_EQ(generator->whitespaceHandling(), 0u);
    EXPECT_FALSE(generator->reportInterimResultBlock());
    EXPECT_EQ(generator->task(), &task);
    EXPECT_EQ(TSDifferenceOptionsDiffingAlgorithm({}), "adjustedLegacy");
}

TEST(TSDifferenceOptions, TheAlgorithmNamePicksTheGenerator)
{
    const struct {
        const char *algorithm;
        bool made;
        bool adjusted;
    } rows[] = {
        {"legacy", true, false},
        {"adjustedLegacy", true, true},
        {"basicLines", false, false},
        {"patience", false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.algorithm);
        const QVariantMap options{{TSDifferenceOptionKeyDiffingAlgorithm, QString::fromLatin1(row.algorithm)}};
        const auto generator = TSTextDiffGeneratorForDifferenceOptions(options, nullptr, {});
        EXPECT_EQ(bool(generator), row.made);
        EXPECT_EQ(dynamic_cast<VLTextDiffGeneratorAdjusted *>(generator.get()) != nullptr, row.adjusted);
    }
}

TEST(TSDifferenceOptions, WhitespaceAndTimeLimitReachTheGenerator)
{
    const QVariantMap options{{TSDifferenceOptionKeyIgnoreWhitespace, true}, {TSDifferenceOptionKeyTimeLimit, 30}};
    const auto generator = TSTextDiffGeneratorForDifferenceOptions(options, nullptr, {});
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->whitespaceHandling(), 2u);
    EXPECT_EQ(static_cast<VLTextDiffGeneratorAdjusted &>(*generator).timeoutInterval(), 30);

    const QVariantMap legacy{{TSDifferenceOptionKeyDiffingAlgorithm, TSDifferenceOptionLegacy},
                             {TSDifferenceOptionKeyIgnoreWhitespace, false}};
    EXPECT_EQ(TSTextDiffGeneratorForDifferenceOptions(legacy, nullptr, {})->whitespaceHandling(), 0u);
}

TEST(TSDifferenceOptions, InterimResultsAreReportedOnlyWhenAskedFor)
{
    const struct {
        const char *name;
        QVariantMap options;
        int reports;
    } rows[] = {
        {"absent", {}, 0},
        {"false", {{TSDifferenceOptionKeyDiffingReportsInterim, false}}, 0},
        {"true", {{TSDifferenceOptionKeyDiffingReportsInterim, true}}, 1},
        {"true with legacy",
         {{TSDifferenceOptionKeyDiffingReportsInterim, true}, {TSDifferenceOptionKeyDiffingAlgorithm, TSDifferenceOptionLegacy}},
         1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        int reports = 0;
        const auto generator =
            TSTextDiffGeneratorForDifferenceOptions(row.options, nullptr, [&](const VLTextDiffResult &) { ++reports; });
        ASSERT_TRUE(generator);
        ASSERT_TRUE(generator->differencesBetweenString("one\ntwo\nthree\n", "one\n2\nthree\n"));
        EXPECT_EQ(reports, row.reports);
    }
}
