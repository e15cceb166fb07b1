/*
 * Checks the shortcut that answers a comparison without a search when a text is empty or both are
 * identical. For such texts the result must hold the same diffs at line and at word level and a
 * single layout marker pair that spans both texts. For other texts, even those that differ only in
 * spaces or line endings, no result may come back.
 */
#include "VLTextDiffUtils.h"

#include <gtest/gtest.h>

// One table row. When trivial is false the test stops after checking that there is no result, so
// diffs and pairType are not read and the 0 given there has no meaning.
struct TrivialCase
{
    const char *name;
    QString a;
    QString b;
    bool trivial;
    VLTextDiffList diffs;
    TSTextLayoutMarkerType pairType;
};

void PrintTo(const TrivialCase &c, std::ostream *os)
{
    *os << c.name;
}

// The diff is taken by value, so the text is set on a copy that can be used inside a table row.
static VLTextDiff withString(VLTextDiff diff, const QString &string)
{
    diff.setString(string);
    return diff;
}

class VLTextDiffUtilsTrivial : public testing::TestWithParam<TrivialCase>
{
};

TEST_P(VLTextDiffUtilsTrivial, AnswersOnlyEmptyOrIdenticalTexts)
{
    const TrivialCase &c = GetParam();
    const std::optional<VLTextDiffResult> result = VLTextDiffUtils::trivialDiffResultIfAnyWithStringA(c.a, c.b);
    // This has to be an ASSERT: the code below dereferences the optional, which is valid only if
    // it holds a value.
    ASSERT_EQ(result.has_value(), c.trivial);
    if (!c.trivial)
        return;
    EXPECT_EQ(result->lineDiffs(), c.diffs);
    EXPECT_EQ(result->wordDiffs(), c.diffs);
    // The size is asserted as well, because first() may not be called on an empty list.
    ASSERT_EQ(result->layoutMarkerPairs().size(), 1);
    const TSTextLayoutMarkerPair &pair = *result->layoutMarkerPairs().first();
    EXPECT_EQ(pair.rawMarkerA().type(), c.pairType);
    EXPECT_EQ(pair.rawMarkerB().type(), c.pairType);
    EXPECT_EQ(pair.rawMarkerA().range(), (VLRange{0, c.a.size()}));
    EXPECT_EQ(pair.rawMarkerB().range(), (VLRange{0, c.b.size()}));
}

// Two empty texts count as identical, so they give no diffs and an equality marker. A null string
// is treated like an empty one: against "b" it gives one insertion of {0, 1}.
INSTANTIATE_TEST_SUITE_P(
    Table, VLTextDiffUtilsTrivial,
    testing::Values(TrivialCase{"EmptyAgainstOneCharacter",
                                "",
                                "x",
                                true,
                                {withString(VLTextDiff::diffWithRangeA({0, 0}, {0, 1}, VLTextDiffTypeInsert), "x")},
                                TSTextLayoutMarkerTypeChange},
                    TrivialCase{"TextAgainstEmpty",
                                "ab\n",
                                "",
                                true,
                                {withString(VLTextDiff::diffWithRangeA({0, 3}, {0, 0}, VLTextDiffTypeDelete), "ab\n")},
                                TSTextLayoutMarkerTypeChange},
                    TrivialCase{"NullAgainstText",
                                QString(),
                                "b",
                                true,
                                {withString(VLTextDiff::diffWithRangeA({0, 0}, {0, 1}, VLTextDiffTypeInsert), "b")},
                                TSTextLayoutMarkerTypeChange},
                    TrivialCase{"BothEmpty", "", "", true, {}, TSTextLayoutMarkerTypeEquality},
                    TrivialCase{"Identical", "same\nlines", "same\nlines", true, {}, TSTextLayoutMarkerTypeEquality},
                    TrivialCase{"WhitespaceOnlyIsSearched", "a b\n", "a  b\n", false, {}, 0},
                    TrivialCase{"LineEndingOnlyIsSearched", "a\n", "a\r\n", false, {}, 0},
                    TrivialCase{"Different", "a", "b", false, {}, 0}),
    [](const testing::TestParamInfo<TrivialCase> &info) { return std::string(info.param.name); });
