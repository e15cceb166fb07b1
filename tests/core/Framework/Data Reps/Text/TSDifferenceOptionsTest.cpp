/*
 * Turns maps of difference options into comparison functions and runs these on short texts,
 * reading from the results what each option did. A comparison is made from the options, an
 * optional task and an optional callback for interim results, and then called with the two texts.
 * The tests watch its effects from outside: whether a result comes back, what its line and word
 * diffs hold, and how often the callback ran.
 */
#include "TSDifferenceOptions.h"

#include "TSCancelableTask.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The answer to isCancelled is fixed at construction and cancel does nothing, so a comparison sees
// the same state however often it asks.
class FixedTask : public TSCancelableTask
{
public:
    explicit FixedTask(bool cancelled)
        : m_cancelled(cancelled)
    {
    }
    void cancel() override { }
    bool isCancelled() const override { return m_cancelled; }

private:
    bool m_cancelled;
};

bool hasInsertOrDelete(const VLTextDiffList &diffs)
{
    return std::ranges::any_of(diffs, [](const VLTextDiff &diff) { return diff.type() != VLTextDiffTypeEqual; });
}

// The two texts differ only in the word "other" in the middle line, so a line pass marks that
// whole line while a word pass can still find equal text inside it.
const QString kOptionsStringA = QStringLiteral("one\nsome words here\nthree\n");
const QString kOptionsStringB = QStringLiteral("one\nsome other words here\nthree\n");

} // namespace

TEST(TSDifferenceOptions, AbsentAlgorithmMeansAdjustedLegacy)
{
    EXPECT_EQ(TSDifferenceOptionsDiffingAlgorithm({}), "adjustedLegacy");
    EXPECT_EQ(TSDifferenceOptionsDiffingAlgorithm({{TSDifferenceOptionKeyDiffingAlgorithm, "legacy"}}), "legacy");
}

// Which generator ran shows in its result: basic lines has no word pass, and
// only the adjusted generator gives up refining words when its time limit
// has passed.
TEST(TSDifferenceOptions, TheAlgorithmNamePicksTheGenerator)
{
    // Above zero, yet so short that it has run out before any words can be refined.
    const double passedAtOnce = 1e-9;
    const struct
    {
        const char *name;
        QVariantMap options;
        bool made;
        bool wordsRefined;
    } rows[] = {
        {"absent", {}, true, true},
        {"absent, limit passed", {{TSDifferenceOptionKeyTimeLimit, passedAtOnce}}, true, false},
        {"adjusted legacy, limit passed",
         {{TSDifferenceOptionKeyDiffingAlgorithm, "adjustedLegacy"}, {TSDifferenceOptionKeyTimeLimit, passedAtOnce}},
         true,
         false},
        {"legacy, limit passed",
         {{TSDifferenceOptionKeyDiffingAlgorithm, "legacy"}, {TSDifferenceOptionKeyTimeLimit, passedAtOnce}},
         true,
         true},
        {"basic lines", {{TSDifferenceOptionKeyDiffingAlgorithm, "basicLines"}}, true, false},
        {"unknown", {{TSDifferenceOptionKeyDiffingAlgorithm, "patience"}}, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const TSTextDiffComparison comparison = TSTextDiffComparisonForDifferenceOptions(row.options, nullptr, {});
        ASSERT_EQ(bool(comparison), row.made);
        // An algorithm name that is not known yields an empty comparison, which must not be
        // called; its row ends here and its wordsRefined is never read.
        if (!comparison)
            continue;
        const std::optional<VLTextDiffResult> result = comparison(kOptionsStringA, kOptionsStringB);
        ASSERT_TRUE(result);
        // Refined words leave equal runs inside the changed lines; a block left unrefined is its whole lines.
        const bool refined = result->wordDiffs() != result->lineDiffs()
            && std::any_of(result->wordDiffs().begin(), result->wordDiffs().end(),
                           [](const VLTextDiff &diff) { return diff.type() == VLTextDiffTypeEqual; });
        // Both conditions count: word diffs that merely repeat the line diffs could hold equal
        // runs for the unchanged lines "one" and "three".
        EXPECT_EQ(refined, row.wordsRefined);
    }
}

TEST(TSDifferenceOptions, IgnoringWhitespaceReachesEveryGenerator)
{
    for (const char *algorithm : {"legacy", "adjustedLegacy", "basicLines"}) {
        for (const bool ignore : {false, true}) {
            SCOPED_TRACE(std::string(algorithm) + (ignore ? ", ignoring" : ", counting"));
            const QVariantMap options{{TSDifferenceOptionKeyDiffingAlgorithm, algorithm},
                                      {TSDifferenceOptionKeyIgnoreWhitespace, ignore}};
            // The first lines differ by two trailing spaces only, so ignoring whitespace must
            // leave no insert or delete, while counting it must leave at least one.
            const auto result = TSTextDiffComparisonForDifferenceOptions(options, nullptr, {})("a  \nb\n", "a\nb\n");
            ASSERT_TRUE(result);
            EXPECT_EQ(hasInsertOrDelete(result->lineDiffs()), !ignore);
        }
    }
}

TEST(TSDifferenceOptions, InterimResultsAreReportedOnlyWhenAskedFor)
{
    const struct
    {
        const char *name;
        QVariantMap options;
        // Counts callback calls only. The final result arrives as the return value: the first row
        // expects 0 although its comparison succeeds.
        int reports;
    } rows[] = {
        {"absent", {}, 0},
        {"false", {{TSDifferenceOptionKeyDiffingReportsInterim, false}}, 0},
        {"true", {{TSDifferenceOptionKeyDiffingReportsInterim, true}}, 1},
        {"true with legacy",
         {{TSDifferenceOptionKeyDiffingReportsInterim, true}, {TSDifferenceOptionKeyDiffingAlgorithm, "legacy"}},
         1},
        {"true with basic lines, which has no interim stage",
         {{TSDifferenceOptionKeyDiffingReportsInterim, true}, {TSDifferenceOptionKeyDiffingAlgorithm, "basicLines"}},
         0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        int reports = 0;
        const auto comparison = TSTextDiffComparisonForDifferenceOptions(row.options, nullptr,
                                                                         [&](const VLTextDiffResult &) { ++reports; });
        ASSERT_TRUE(comparison(kOptionsStringA, kOptionsStringB));
        EXPECT_EQ(reports, row.reports);
    }
}

TEST(TSDifferenceOptions, TheOwningTaskReachesEveryGenerator)
{
    for (const char *algorithm : {"legacy", "adjustedLegacy", "basicLines"}) {
        SCOPED_TRACE(algorithm);
        const QVariantMap options{{TSDifferenceOptionKeyDiffingAlgorithm, algorithm}};
        FixedTask cancelled(true);
        // A cancelled task makes the comparison return no result, even for texts it could compare;
        // the task is on the stack and outlives the comparison that was given its pointer.
        EXPECT_FALSE(
            TSTextDiffComparisonForDifferenceOptions(options, &cancelled, {})(kOptionsStringA, kOptionsStringB));
        FixedTask running(false);
        EXPECT_TRUE(TSTextDiffComparisonForDifferenceOptions(options, &running, {})(kOptionsStringA, kOptionsStringB));
    }
}
