/*
 * Checks a string that stores its attributes as runs, where neighbouring runs with equal
 * attributes are merged into one. Edits go in through single and batched replacements and
 * attribute changes; the results are read back as text, run count and the run around an index. Two
 * tests apply the same edits to a twin string by a simpler route and demand equal results. The
 * others use strings of up to ten characters, so that ranges can be followed by hand.
 */
#include "VLMutableAttributedString.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

const QString kName = QStringLiteral("x");

// Equal numbers give equal attribute maps, which is what lets two runs merge.
VLTextAttributes with(int value)
{
    return {{kName, value}};
}

TEST(VLMutableAttributedString, KeepsRunsMergedAcrossChanges)
{
    VLMutableAttributedString string(QStringLiteral("abcdefgh"), with(1));
    // Splits the string into {0, 2}, {2, 3} and {5, 3}. Giving the middle its old value back must
    // rejoin all three.
    string.setAttributes(with(2), {2, 3});
    EXPECT_EQ(string.runCount(), 3u);
    string.setAttributes(with(1), {2, 3});
    EXPECT_EQ(string.runCount(), 1u);
    string.addAttribute(QStringLiteral("y"), 5, {0, 8});
    EXPECT_EQ(string.runCount(), 1u);
    // Removal over half the string splits the run again; index 5 then reports the stretch {4, 4},
    // not just the character asked about.
    string.removeAttribute(QStringLiteral("y"), {4, 4});
    VLRange run;
    EXPECT_EQ(string.attributesAtIndex(5, &run).value(QStringLiteral("y")), QVariant());
    EXPECT_EQ(run, (VLRange{4, 4}));
}

TEST(VLMutableAttributedString, InsertedTextTakesTheAttributesBeforeIt)
{
    VLMutableAttributedString string(QStringLiteral("abcd"), with(1));
    string.setAttributes(with(2), {2, 2});
    // Index 2 is the border between the two runs, so this shows that the left one wins.
    string.replaceCharactersInRange({2, 0}, QStringLiteral("XY"));
    EXPECT_EQ(string.string(), QStringLiteral("abXYcd"));
    EXPECT_EQ(string.attribute(kName, 2).toInt(), 1);
    EXPECT_EQ(string.attribute(kName, 4).toInt(), 2);
    // A replacement takes the first replaced character's attributes.
    string.replaceCharactersInRange({4, 1}, QStringLiteral("Z"));
    // The character before Z carries 1, so a 2 here can only come from the replaced character.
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
    // An empty string must not keep a run of length zero. The insertion that follows has no
    // neighbour to copy from and must still end up covered by a run.
    EXPECT_EQ(string.runCount(), 0u);
    string.replaceCharactersInRange({0, 0}, QStringLiteral("new"));
    EXPECT_EQ(string.runCount(), 1u);
}

// Several replacements in one pass leave the characters and every
// character's attributes as replacing them one by one from the last does.
TEST(VLMutableAttributedString, ReplacementsInOnePassEqualReplacingFromTheLast)
{
    // Ranges count in the string as it was before any replacement, in ascending order. The first
    // case turns "0123456789" into "0XY34I56". Where two share a location, list order decides: "<"
    // at {0, 0} lands before the "ab" that replaces {0, 2}.
    const std::vector<std::vector<std::pair<VLRange, QString>>> cases{
        {{{1, 2}, QStringLiteral("XY")}, {{5, 0}, QStringLiteral("I")}, {{7, 3}, QString()}},
        // Touching ranges, an insertion at the very start, one at the end.
        {{{0, 0}, QStringLiteral("<")},
         {{0, 2}, QStringLiteral("ab")},
         {{2, 1}, QStringLiteral("Q")},
         {{10, 0}, QStringLiteral(">")}},
        // Everything deleted in pieces.
        {{{0, 4}, QString()}, {{4, 6}, QString()}},
        // Deletions that join two runs of equal attributes.
        {{{2, 3}, QString()}, {{6, 2}, QString()}},
    };
    for (const auto &replacements : cases) {
        SCOPED_TRACE(replacements.size());
        VLMutableAttributedString once(QStringLiteral("0123456789"), with(1));
        // The runs now carry 1, 2, 1, 3, 1. Deleting {2, 3} removes the whole run of 2, so the
        // pieces of 1 on either side have to merge.
        once.setAttributes(with(2), {2, 3});
        once.setAttributes(with(3), {8, 1});
        VLMutableAttributedString oneByOne = once;
        once.replaceCharactersInRanges(replacements);
        // Going backwards keeps the earlier ranges valid, since an edit moves only the characters
        // after it.
        for (auto replacement = replacements.crbegin(); replacement != replacements.crend(); ++replacement)
            oneByOne.replaceCharactersInRange(replacement->first, replacement->second);
        // Must stop the test on failure, because the loop below uses one length to index both
        // strings.
        ASSERT_EQ(once.string(), oneByOne.string());
        EXPECT_EQ(once.runCount(), oneByOne.runCount());
        for (VLInteger index = 0; index < once.length(); ++index) {
            VLRange runOnce;
            VLRange runOneByOne;
            EXPECT_TRUE(once.attributesAtIndex(index, &runOnce) == oneByOne.attributesAtIndex(index, &runOneByOne))
                << index;
            EXPECT_EQ(runOnce, runOneByOne) << index;
        }
    }
}

// A string with room before its first character grows an edit near the
// start into that room: the characters after the edit stay where they lie,
// and the text and every character's attributes come out as without room.
TEST(VLMutableAttributedString, AnEditNearTheStartGrowsIntoRoomBeforeTheText)
{
    const QString text = QStringLiteral("0123456789abcdefghij");
    constexpr qsizetype frontRoom = 8;
    // The room is 8 characters. Replacing one character by nine grows the text by exactly 8 and
    // fits; inserting nine does not. Index 12 is past the middle of the 20 characters, and the
    // shorter replacement has no growth to place.
    const struct
    {
        const char *name;
        VLRange range;
        QString replacement;
        bool intoFrontRoom;
    } rows[] = {
        {"an insertion at the start", {0, 0}, QStringLiteral("new\n"), true},
        {"a longer replacement near the start", {2, 3}, QStringLiteral("ABCDEF"), true},
        {"growth filling the room exactly", {5, 1}, QStringLiteral("123456789"), true},
        {"growth beyond the room", {1, 0}, QStringLiteral("123456789"), false},
        {"an insertion past the middle", {12, 0}, QStringLiteral("x"), false},
        {"a shorter replacement", {2, 5}, QStringLiteral("y"), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Reserving first lets the append stay in one buffer. Removing the first 8 characters then
        // leaves their space free in front of the text, which the assertion confirms, since the
        // cases mean nothing without it.
        QString roomy;
        roomy.reserve(frontRoom + text.size());
        roomy.resize(frontRoom);
        roomy.append(text);
        roomy.remove(0, frontRoom);
        ASSERT_EQ(roomy.data_ptr().freeSpaceAtBegin(), frontRoom);
        VLMutableAttributedString withRoom(text, with(1));
        withRoom.setAttributes(with(2), {1, 3});
        withRoom.setAttributes(with(3), {6, 2});
        // Copied before the roomy buffer goes in, so this twin has the same text and attributes
        // without the room.
        VLMutableAttributedString withoutRoom = withRoom;
        // Moved, not copied: a QString buffer shared with another string would be duplicated on
        // the first write, and the address comparison below would fail.
        withRoom.takeEqualString(std::move(roomy));
        const QChar *lastCharacter = withRoom.string().constData() + text.size() - 1;

        withRoom.replaceCharactersInRange(row.range, row.replacement);
        withoutRoom.replaceCharactersInRange(row.range, row.replacement);
        QString expected = text;
        expected.replace(qsizetype(row.range.location), qsizetype(row.range.length), row.replacement);
        ASSERT_EQ(withRoom.string(), expected);
        const QChar *lastCharacterNow = withRoom.string().constData() + withRoom.length() - 1;
        // An unchanged address for the last character means the tail was not moved and the buffer
        // was not reallocated.
        EXPECT_EQ(lastCharacterNow == lastCharacter, row.intoFrontRoom);
        EXPECT_EQ(withRoom.runCount(), withoutRoom.runCount());
        for (VLInteger index = 0; index < withRoom.length(); ++index)
            EXPECT_TRUE(withRoom.attributesAtIndex(index) == withoutRoom.attributesAtIndex(index)) << index;
    }
}

TEST(VLMutableAttributedString, ReplacementsOutOfOrderAreRefused)
{
    VLMutableAttributedString string(QStringLiteral("abcdef"), with(1));
    // {3, 2} covers index 4, where the next range begins, so the two overlap.
    EXPECT_THROW(string.replaceCharactersInRanges({{{3, 2}, QStringLiteral("x")}, {{4, 1}, QStringLiteral("y")}}),
                 std::invalid_argument);
    EXPECT_THROW(string.replaceCharactersInRanges({{{0, 1}, QString()}, {{5, 2}, QString()}}), std::out_of_range);
    // In the second call {0, 1} was valid by itself, yet nothing was deleted: all ranges are
    // checked before the first change.
    EXPECT_EQ(string.string(), QStringLiteral("abcdef"));
}

TEST(VLMutableAttributedString, LongestEffectiveRangeStaysWithinTheLimit)
{
    VLMutableAttributedString string(QStringLiteral("0123456789"));
    string.addAttribute(kName, 1, {2, 6});
    // Splits the stretch of kName into three runs. The longest range looks at one attribute only
    // and must join them again to {2, 6}, clipped to {3, 3} when the limit is that narrow.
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
    string.enumerateAttribute(
        kName, {1, 8}, [&](const QVariant &value, VLRange range, bool &) { stretches.emplace_back(value, range); });
    // Stretches without the attribute are reported as well, and the outer ones are cut to the
    // requested {1, 8}. The other attribute at index 3 does not split the middle one.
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
    // An empty range is refused too when it starts beyond the end.
    EXPECT_THROW(string.addAttribute(kName, 1, {4, 0}), std::out_of_range);
    // Index 3 is the end of the text, where no character has attributes to return.
    EXPECT_THROW(string.attributesAtIndex(3), std::out_of_range);
}

} // namespace
