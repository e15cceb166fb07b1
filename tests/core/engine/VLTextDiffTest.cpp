#include "VLComparisonIndex.h"
#include "VLTextDiff.h"
#include "VLTextDiffEOF.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(VLTextDiff, SideFormFollowsTheType)
{
    VLTextDiff diff = VLTextDiff::diffWithRangeA({5, 0}, {7, 3}, VLTextDiffTypeInsert);
    EXPECT_EQ(diff.range(), (VLRange{7, 3}));
    EXPECT_EQ(diff.secondaryRange(), (VLRange{5, 0}));
    EXPECT_EQ(diff.rangeA(), (VLRange{5, 0}));
    EXPECT_EQ(diff.rangeB(), (VLRange{7, 3}));
    diff.setType(VLTextDiffTypeDelete);
    EXPECT_EQ(diff.rangeA(), (VLRange{7, 3}));
    EXPECT_EQ(diff.rangeB(), (VLRange{5, 0}));
}

TEST(VLTextDiff, InsertSortsBeforeDeleteAtTheSameALocation)
{
    const VLTextDiff insert = VLTextDiff::diffWithRangeA({4, 0}, {2, 1}, VLTextDiffTypeInsert);
    const VLTextDiff remove = VLTextDiff::diffWithRangeA({4, 2}, {3, 0}, VLTextDiffTypeDelete);
    const VLTextDiff notFound = VLTextDiff::diffWithRange(VLNotFoundRange, VLTextDiffTypeEqual);
    const VLTextDiff early = VLTextDiff::diffWithRangeA({1, 2}, {0, 2}, VLTextDiffTypeEqual);
    for (VLTextDiffList diffs : {VLTextDiffList{remove, insert, notFound, early}, VLTextDiffList{notFound, insert, early, remove}}) {
        std::stable_sort(diffs.begin(), diffs.end(), VLTextDiff::lessThan);
        EXPECT_EQ(diffs, (VLTextDiffList{early, insert, remove, notFound}));
    }
}

TEST(VLTextDiff, EqualityIgnoresLineNumbersButNotChange)
{
    VLTextDiff a = VLTextDiff::diffWithRangeA({0, 3}, {0, 3}, VLTextDiffTypeEqual);
    VLTextDiff b = a;
    b.setLineNumberRangeA({4, 1});
    EXPECT_EQ(a, b);
    b.setChange(true);
    EXPECT_NE(a, b);
    VLTextDiff nullText = a, emptyText = a;
    emptyText.setString(QLatin1String(""));
    EXPECT_NE(nullText, emptyText);
}

TEST(VLTextDiff, ContiguousChangeGroupsBreakAtEqualities)
{
    const VLTextDiff remove = VLTextDiff::diffWithRangeA({10, 5}, {7, 0}, VLTextDiffTypeDelete);
    const VLTextDiff insert = VLTextDiff::diffWithRangeA({15, 0}, {7, 3}, VLTextDiffTypeInsert);
    const VLTextDiff equal = VLTextDiff::diffWithRangeA({15, 0}, {7, 0}, VLTextDiffTypeEqual);
    int groups = 0;
    const auto merge = [&groups](const VLTextDiffList &group) {
        ++groups;
        return VLTextDiffList{VLTextDiff::diffWithString(QString::number(group.size()), VLTextDiffTypeEqual)};
    };
    const VLTextDiffList merged = VLTextDiff::mapContiguousChangeDiffs({remove, insert}, merge);
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged[0].string(), "2");
    EXPECT_EQ(VLTextDiff::mapContiguousChangeDiffs({remove, equal, insert}, merge), (VLTextDiffList{remove, equal, insert}));
    EXPECT_EQ(groups, 1);
}

TEST(VLTextDiff, EnsureStringTakesInsertsFromBAndLeavesNotFoundAlone)
{
    VLTextDiffList diffs{VLTextDiff::diffWithRangeA({0, 2}, {1, 0}, VLTextDiffTypeDelete),
                         VLTextDiff::diffWithRangeA({2, 0}, {1, 3}, VLTextDiffTypeInsert),
                         VLTextDiff::diffWithRange(VLNotFoundRange, VLTextDiffTypeEqual),
                         VLTextDiff::diffWithRange({0, 1}, QStringLiteral("kept"), VLTextDiffTypeEqual)};
    VLTextDiff::ensureStringForDiffs(diffs, "abcd", "wxyz");
    EXPECT_EQ(diffs[0].string(), "ab");
    EXPECT_EQ(diffs[1].string(), "xyz");
    EXPECT_TRUE(diffs[2].string().isNull());
    EXPECT_EQ(diffs[3].string(), "kept");
}

TEST(VLTextDiff, SummariesAndTypeNames)
{
    const VLTextDiff insert = VLTextDiff::diffWithRange({0, 1}, VLTextDiffTypeInsert);
    const VLTextDiff remove = VLTextDiff::diffWithRange({0, 1}, VLTextDiffTypeDelete);
    EXPECT_EQ(VLTextDiff::statSummaryForDiffs({remove, insert, remove, remove}), "1 Insert, 3 Deletions");
    EXPECT_EQ(VLTextDiff::statSummaryForDiffs({}), "No Changes");
    EXPECT_EQ(VLStringFromTextDiffType(3), "VLTextDiffTypeUnknown");
    EXPECT_EQ(VLStringFromTextDiffType(-1), "VLTextDiffTypeUnknown");
    EXPECT_EQ(VLStringFromTextDiffType(VLTextDiffTypeInsert), "+Insert");
}

TEST(VLTextDiff, DescriptionPadsRangesAndEscapesText)
{
    VLTextDiff diff = VLTextDiff::diffWithRange({12, 3}, VLNotFoundRange, QStringLiteral("a\tb"), VLTextDiffTypeEqual);
    const QString text = diff.description();
    EXPECT_TRUE(text.contains(QStringLiteral("==Equal change:NO A:  {12,  3} B:{NSNotFound,0} \"a\\tb\" slen:3 >")))
        << text.toStdString();
}

TEST(VLComparisonIndex, KeysCompareByValue)
{
    const QString builtA = QString(QLatin1Char('A'));
    EXPECT_TRUE(VLComparisonIndexIsA(builtA));
    EXPECT_FALSE(VLComparisonIndexIsA(QString()));
    EXPECT_TRUE(VLComparisonIndexIsAB("B"));
    EXPECT_EQ(VLSiblingComparisonIndex("A"), "B");
    EXPECT_EQ(VLSiblingComparisonIndex("Merged"), "A");
    EXPECT_EQ(VLSiblingComparisonIndex(QString()), "A");
    EXPECT_EQ(VLComparisonKeyWithRootAndIndex("plainTextRep", "A"), "plainTextRepA");
    EXPECT_EQ(VLComparisonIndexABKeys(), (QStringList{"A", "B"}));
}
