#include "VLMergeRegions.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Each character of a row's texts stands for one line.
std::vector<VLTokenNumber> linesOf(const std::string &text)
{
    return {text.begin(), text.end()};
}

QString kindLetter(VLMergeRegionKind kind)
{
    switch (kind) {
    case VLMergeRegionKind::Unchanged:
        return QStringLiteral("U");
    case VLMergeRegionKind::ChangedInA:
        return QStringLiteral("A");
    case VLMergeRegionKind::ChangedInB:
        return QStringLiteral("B");
    case VLMergeRegionKind::ChangedAlike:
        return QStringLiteral("S");
    case VLMergeRegionKind::Conflict:
        return QStringLiteral("C");
    }
    return QStringLiteral("?");
}

// "U:ab|ab|ab C:c|X|Y": each region's kind with its base, A and B lines.
QString describe(const std::vector<VLMergeRegion> &regions, const std::array<std::string, 3> &texts)
{
    QStringList parts;
    for (const VLMergeRegion &region : regions) {
        QStringList lines;
        for (int text = 0; text < VLMergeTextCount; ++text) {
            const VLRange range = region.lines[text];
            lines.append(QString::fromStdString(texts[text].substr(range.location, range.length)));
        }
        parts.append(kindLetter(region.kind) + QLatin1Char(':') + lines.join(QLatin1Char('|')));
    }
    return parts.join(QLatin1Char(' '));
}

struct RegionRow
{
    const char *name;
    std::string base;
    std::string a;
    std::string b;
    const char *regions;
};

class VLMergeRegionsTest : public testing::TestWithParam<RegionRow>
{
};

TEST_P(VLMergeRegionsTest, regionsFollowTheBase)
{
    const RegionRow &row = GetParam();
    const auto regions = VLMergeRegionsOfLines(linesOf(row.base), linesOf(row.a), linesOf(row.b), 128);
    ASSERT_TRUE(regions);
    EXPECT_EQ(describe(*regions, {row.base, row.a, row.b}), QString::fromLatin1(row.regions));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, VLMergeRegionsTest,
    testing::Values(RegionRow{"nothingChanged", "abc", "abc", "abc", "U:abc|abc|abc"},
                    RegionRow{"allEmpty", "", "", "", ""},
                    RegionRow{"onlyA", "abc", "aXc", "abc", "U:a|a|a A:b|X|b U:c|c|c"},
                    RegionRow{"onlyB", "abc", "abc", "aYZc", "U:a|a|a B:b|b|YZ U:c|c|c"},
                    RegionRow{"bothOnOneLine", "abc", "aXc", "aYc", "U:a|a|a C:b|X|Y U:c|c|c"},
                    RegionRow{"sameChangeTakenOnce", "abc", "aXc", "aXc", "U:a|a|a S:b|X|X U:c|c|c"},
                    // Changes that touch in the base are one region, as in diff3.
                    RegionRow{"touchingChanges", "abcd", "aXcd", "abYd", "U:a|a|a C:bc|Xc|bY U:d|d|d"},
                    RegionRow{"oneLineBetween", "abcde", "aXcde", "abcYe", "U:a|a|a A:b|X|b U:c|c|c B:d|d|Y U:e|e|e"},
                    // B's change touches both of A's: all three form one region.
                    RegionRow{"chainedByTheOtherSide", "abcdef", "aXcYef", "abZdef",
                              "U:a|a|a C:bcd|XcY|bZd U:ef|ef|ef"},
                    RegionRow{"deletionBesideInsertion", "abc", "ac", "abYc", "U:a|a|a C:b||bY U:c|c|c"},
                    RegionRow{"insertionsAtOnePlace", "ab", "aXb", "aYb", "U:a|a|a C:|X|Y U:b|b|b"},
                    RegionRow{"sameInsertion", "ab", "aXb", "aXb", "U:a|a|a S:|X|X U:b|b|b"},
                    RegionRow{"emptyBase", "", "X", "Y", "C:|X|Y"}, RegionRow{"bothDeleteAll", "ab", "", "", "S:ab||"},
                    // The join of three base lines into one against an edit of the middle one.
                    RegionRow{"joinAgainstEdit", "tqxe", "tQxe", "Je", "C:tqx|tQx|J U:e|e|e"},
                    // An insertion that repeats the line after it sits as low as it can.
                    RegionRow{"repeatedLineSlidesDown", "abc", "abbc", "abc", "U:ab|ab|ab A:|b| U:c|c|c"},
                    RegionRow{"repeatedDeletionSlidesDown", "abbc", "abc", "abbc", "U:ab|ab|ab A:b||b U:c|c|c"},
                    RegionRow{"changeAtEnd", "ab", "aX", "abY", "U:a|a|a C:b|X|bY"}),
    [](const testing::TestParamInfo<RegionRow> &info) { return std::string(info.param.name); });

TEST(VLMergeLinesTest, equalLinesShareNumbersAcrossTheThreeTexts)
{
    const VLMergeLines lines = VLMergeLinesOfTexts(u"one\ntwo\r\nthree", u"two\r\none\n", u"two\nthree\n");
    const auto &base = lines.tokens[VLMergeTextBase];
    const auto &a = lines.tokens[VLMergeTextA];
    const auto &b = lines.tokens[VLMergeTextB];
    ASSERT_EQ(base.size(), 3u);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a[0], base[1]);
    EXPECT_EQ(a[1], base[0]);
    // Terminators take part: CR LF is not LF, and a last line without one is not the same line with one.
    EXPECT_NE(b[0], base[1]);
    EXPECT_NE(b[1], base[2]);
    EXPECT_EQ(lines.distinctCount, 5u);
    EXPECT_EQ(lines.characterRange(VLMergeTextBase, {1, 2}), VLMakeRange(4, 10));
    EXPECT_EQ(lines.characterRange(VLMergeTextA, {2, 0}), VLMakeRange(9, 0));
}

} // namespace
