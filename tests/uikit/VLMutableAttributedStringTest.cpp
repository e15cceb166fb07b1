#include "VLMutableAttributedString.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QString kName = QStringLiteral("x");

VLTextAttributes with(int value)
{
    return {{kName, value}};
}

TEST(VLMutableAttributedString, KeepsRunsMergedAcrossChanges)
{
    VLMutableAttributedString string(QStringLiteral("abcdefgh"), with(1));
    string.setAttributes(with(2), {2, 3});
    EXPECT_EQ(string.runCount(), 3u);
    string.setAttributes(with(1), {2, 3});
    EXPECT_EQ(string.runCount(), 1u);
    string.addAttribute(QStringLiteral("y"), 5, {0, 8});
    EXPECT_EQ(string.runCount(), 1u);
    string.removeAttribute(QStringLiteral("y"), {4, 4});
    VLRange run;
    EXPECT_EQ(string.attributesAtIndex(5, &run).value(QStringLiteral("y")), QVariant());
    EXPECT_EQ(run, (VLRange{4, 4}));
}

TEST(VLMutableAttributedString, InsertedTextTakesTheAttributesBeforeIt)
{
    VLMutableAttributedString string(QStringLiteral("abcd"), with(1));
    string.setAttributes(with(2), {2, 2});
    string.replaceCharactersInRange({2, 0}, QStringLiteral("XY"));
    EXPECT_EQ(string.string(), QStringLiteral("abXYcd"));
    EXPECT_EQ(string.attribute(kName, 2).toInt(), 1);
    EXPECT_EQ(string.attribute(kName, 4).toInt(), 2);
    // A replacement takes the first replaced character's attributes.
    string.replaceCharactersInRange({4, 1}, QStringLiteral("Z"));
    EXPECT_EQ(string.attribute(kName, 4).toInt(), 2);
    // At the very start there is nothing before: the first character's.
    string.replaceCharactersInRange({0, 0}, QStringLiteral("_"));
    EXPECT_EQ(string.attribute(kName, 0).toInt(), 1);
}

TEST(VLMutableAttributedString, DeletingEverythingLeavesNoRuns)
{
    VLMutableAttributedString string(QStringLiteral("abc"), with(1));
    string.replaceCharactersInRange({0, 3}, QString());
    EXPECT_EQ(string.length(), 0);
    EXPECT_EQ(string.runCount(), 0u);
    string.replaceCharactersInRange({0, 0}, QStringLiteral("new"));
    EXPECT_EQ(string.runCount(), 1u);
}

TEST(VLMutableAttributedString, LongestEffectiveRangeStaysWithinTheLimit)
{
    VLMutableAttributedString string(QStringLiteral("0123456789"));
    string.addAttribute(kName, 1, {2, 6});
    string.addAttribute(QStringLiteral("other"), 1, {4, 1});
    VLRange longest;
    EXPECT_EQ(string.attribute(kName, 5, &longest, {0, 10}).toInt(), 1);
    EXPECT_EQ(longest, (VLRange{2, 6}));
    string.attribute(kName, 5, &longest, {3, 3});
    EXPECT_EQ(longest, (VLRange{3, 3}));
}

TEST(VLMutableAttributedString, EnumeratesStretchesOfOneValue)
{
    VLMutableAttributedString string(QStringLiteral("0123456789"));
    string.addAttribute(kName, 1, {2, 3});
    string.addAttribute(QStringLiteral("other"), 1, {3, 1});
    std::vector<std::pair<QVariant, VLRange>> stretches;
    string.enumerateAttribute(kName, {1, 8}, [&](const QVariant &value, VLRange range, bool &) {
        stretches.emplace_back(value, range);
    });
    ASSERT_EQ(stretches.size(), 3u);
    EXPECT_EQ(stretches[0].second, (VLRange{1, 1}));
    EXPECT_EQ(stretches[1].first.toInt(), 1);
    EXPECT_EQ(stretches[1].second, (VLRange{2, 3}));
    EXPECT_EQ(stretches[2].second, (VLRange{5, 4}));
}

TEST(VLMutableAttributedString, RangesOutsideTheStringAreRefused)
{
    VLMutableAttributedString string(QStringLiteral("abc"));
    EXPECT_THROW(string.replaceCharactersInRange({2, 5}, QString()), std::out_of_range);
    EXPECT_THROW(string.addAttribute(kName, 1, {4, 0}), std::out_of_range);
    EXPECT_THROW(string.attributesAtIndex(3), std::out_of_range);
}

} // namespace
