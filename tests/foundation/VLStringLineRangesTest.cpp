/*
 * Checks the line, word and common-affix functions by comparing their results on short UTF-16
 * texts with ranges worked out by hand. Ranges are {location, length} pairs in UTF-16 units, and a
 * line's range takes in its terminator. Most line tests fix single values, while three go further:
 * one puts each terminator at every place of short strings, one compares two ways of scanning
 * texts of about three million units, and one drives the compact table directly with ranges too
 * large for a real text. The tests share no state, so they can run in any order.
 */
#include "VLStringLineRanges.h"
#include "TSTestText.h"
#include "VLStringCommonAffixes.h"
#include "VLStringWordRanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

using Ranges = std::vector<VLRange>;

TEST(LineRanges, GetLineRanges)
{
    // The CR LF at 3 and 4 ends one line, {2, 3}, and the line feed at 5 is then an empty line of
    // its own, {5, 1}.
    EXPECT_EQ(getLineRanges(utf16Text(u"a\nb\r\n\nc")), (Ranges{{0, 2}, {2, 3}, {5, 1}, {6, 1}}));
    // A terminator at the very end starts no further empty line.
    EXPECT_EQ(getLineRanges(utf16Text(u"a\n")), (Ranges{{0, 2}}));
    EXPECT_EQ(getLineRanges(QString()), Ranges{});
    // An empty range still yields the line that holds its location: unit 4 is the d of {3, 3}.
    EXPECT_EQ(getLineRangesInRange(utf16Text(u"ab\ncd\nef"), {4, 0}), (Ranges{{3, 3}}));
    // The range ends at 3, past the two units of the text.
    EXPECT_THROW(getLineRangesInRange(utf16Text(u"ab"), {1, 2}), std::out_of_range);
}

// Every terminator, and the units just outside the range that is skipped
// eight at a time, at every place of a block and near the text's end.
TEST(LineRanges, TerminatorsAreFoundAtEveryPlaceOfABlock)
{
    const char16_t terminators[] = {u'\n', u'\r', u'\u0085', u'\u2028', u'\u2029'};
    // Vertical tab and form feed lie between the line feed and the carriage return, and the others
    // mostly sit directly beside a terminator, so a range comparison that is off by one shows up
    // here.
    const char16_t others[] = {u'x', u'\v', u'\f', u'\u000E', u'\u0084', u'\u0086', u'\u2027', u'\u202A', u'\uFFFF'};
    // Lengths up to 27 give three full blocks of eight and a tail of three units.
    for (int length = 1; length <= 27; ++length) {
        for (int at = 0; at < length; ++at) {
            for (char16_t terminator : terminators) {
                QString string(length, u'a');
                string[at] = QChar(terminator);
                // With length 5 and the terminator at 2 the lines are {0, 3} and {3, 2}; at the
                // last place the whole text is one line.
                const Ranges expected
                    = at + 1 < length ? Ranges{{0, at + 1}, {at + 1, length - at - 1}} : Ranges{{0, length}};
                ASSERT_EQ(getLineRanges(string), expected) << length << " " << at << " " << int(terminator);
            }
            for (char16_t other : others) {
                QString string(length, u'a');
                string[at] = QChar(other);
                ASSERT_EQ(getLineRanges(string), (Ranges{{0, length}})) << length << " " << at << " " << int(other);
            }
        }
    }
}

// Long texts are scanned in parts that each begin a line; the table must be
// the one a single pass gives, whatever falls at the parts' ends.
TEST(LineRanges, LongTextsGiveTheTableOfOnePass)
{
    // Only whole patterns are appended, so the text can pass the requested size: "word " stops at
    // 3145730 units for 3145728. The reserve leaves room for that.
    const auto longText = [](const QString &pattern, qsizetype units) {
        QString string;
        string.reserve(units + pattern.size());
        while (string.size() < units)
            string += pattern;
        return string;
    };
    const qsizetype units = qsizetype(3) << 20;
    const struct
    {
        const char *label;
        QString string;
    } rows[] = {
        {"mixed terminators", longText(QString::fromUtf16(u"one\r\ntwo\rthree\n\n\u2028four\u0085five\r\n"), units)},
        {"line feeds only at the end", longText(QStringLiteral("x"), units) + QStringLiteral("\n")},
        {"one line without a terminator", longText(QStringLiteral("word "), units)},
        {"carriage returns only", longText(QStringLiteral("line\r"), units)},
        {"carriage return before each part's line feed", longText(QStringLiteral("\r\n\r"), units)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(getLineRanges(row.string), getLineRangesInRange(row.string, {0, row.string.size()}));
    }
}

// The compact table reads back exactly the ranges it was made from, on
// either side of the width its boundaries take (32 bits up to 2^32 - 1).
TEST(LineRanges, TableKeepsEveryRangeInBothWidths)
{
    // 4294967295, the largest boundary that fits in 32 bits. The fourth row ends exactly there and
    // the fifth one unit later, so the two fall on either side of the width change.
    const VLInteger narrowLimit = VLInteger(std::numeric_limits<std::uint32_t>::max());
    const Ranges rows[] = {
        {},
        {{0, 3}},
        {{7, 2}, {9, 0}, {9, 4}},
        {{0, narrowLimit - 1}, {narrowLimit - 1, 1}},
        {{0, narrowLimit}, {narrowLimit, 1}},
        {{5, 3}, {8, VLInteger(5) << 32}, {(VLInteger(5) << 32) + 8, 2}},
    };
    for (const Ranges &ranges : rows) {
        SCOPED_TRACE(ranges.size());
        const VLLineRangeTable table(ranges);
        ASSERT_EQ(table.size(), ranges.size());
        EXPECT_EQ(table.empty(), ranges.empty());
        for (std::size_t line = 0; line < ranges.size(); ++line)
            EXPECT_EQ(table[line], ranges[line]) << line;
        EXPECT_EQ(Ranges(table.begin(), table.end()), ranges);
        EXPECT_EQ(table, ranges);
        EXPECT_THROW(table.at(ranges.size()), std::out_of_range);
        // front() and back() of an empty vector are undefined, so the empty row stops before them.
        if (!ranges.empty()) {
            EXPECT_EQ(table.front(), ranges.front());
            EXPECT_EQ(table.back(), ranges.back());
            EXPECT_EQ(table.end() - table.begin(), std::ptrdiff_t(ranges.size()));
        }
    }
    // Each range must begin where the one before it ends; here unit 2 belongs to neither range.
    EXPECT_THROW(VLLineRangeTable(Ranges{{0, 2}, {3, 1}}), std::invalid_argument);
    // Both tables start their lines at 0 and 2 and differ only in the end of the last line, 3
    // against 4, so equality has to look at that end too.
    EXPECT_FALSE(VLLineRangeTable(Ranges{{0, 2}, {2, 1}}) == VLLineRangeTable(Ranges{{0, 2}, {2, 2}}));
}

// Lines are found by searches over the table, as over an array.
TEST(LineRanges, TableIsSearchedAsAnArray)
{
    const VLLineRangeTable table = getLineRanges(utf16Text(u"ab\ncde\n\nf"));
    ASSERT_EQ(table, (Ranges{{0, 3}, {3, 4}, {7, 1}, {8, 1}}));
    const struct
    {
        VLInteger character;
        std::ptrdiff_t line;
    } rows[] = {{0, 0}, {2, 0}, {3, 1}, {6, 1}, {7, 2}, {8, 3}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.character);
        const auto after = std::ranges::upper_bound(table, row.character, {}, &VLRange::location);
        EXPECT_EQ(after - table.begin() - 1, row.line);
        // The same answer from the other side: the first line whose end lies beyond the character.
        // For 6 the ends 3, 7, 8, 9 give index 1.
        const auto holding
            = std::ranges::partition_point(table, [&](VLRange line) { return line.end() <= row.character; });
        EXPECT_EQ(holding - table.begin(), row.line);
    }
}

TEST(LineRanges, LineRangesInRange)
{
    const QString string = utf16Text(u"a\nbc\nd");
    EXPECT_EQ(lineRangesInRange(string, {1, 3}), (Ranges{{0, 2}, {2, 3}}));
    // The range ends at 5, where the last line starts, so that line is left out.
    EXPECT_EQ(lineRangesInRange(string, {2, 3}), (Ranges{{2, 3}}));
    EXPECT_EQ(lineRangesInRange(string, {3, 0}), (Ranges{{2, 3}}));
    EXPECT_EQ(lineRanges(string), (Ranges{{0, 2}, {2, 3}, {5, 1}}));
    // At the end of a text that closes with a terminator, the empty last line is reported as {2,
    // 0}, while getLineRanges gives no entry for it.
    EXPECT_EQ(lineRangesInRange(utf16Text(u"a\n"), {2, 0}), (Ranges{{2, 0}}));
    EXPECT_EQ(lineRanges(QString()), Ranges{});
}

TEST(LineRanges, NumberOfLines)
{
    struct Case
    {
        const char16_t *string;
        VLInteger lines;
    };
    for (const Case &c : {Case{u"", 0}, Case{u"a", 1}, Case{u"a\n", 1}, Case{u"a\nb", 2}, Case{u"\n\n", 2},
                          Case{u"a\r\n", 1}, Case{u"a\r\rb", 3}, Case{u"a\u2028b\u0085", 2}}) {
        SCOPED_TRACE(utf16Text(c.string).toStdString());
        EXPECT_EQ(numberOfLines(utf16Text(c.string)), c.lines);
    }
    EXPECT_EQ(numberOfLinesInRange(utf16Text(u"ab\ncd\nef"), {1, 3}), 2);
    // An empty range counts no lines, although getLineRangesInRange returns one line for such a
    // range.
    EXPECT_EQ(numberOfLinesInRange(utf16Text(u"ab\ncd\nef"), {1, 0}), 0);
}

TEST(LineRanges, RangeOfLineAndOfLineRange)
{
    const QString string = utf16Text(u"a\nbc\r\nd");
    // Lines are numbered from 0 here, unlike in getLine, which counts from 1.
    EXPECT_EQ(rangeOfLine(string, 0), (VLRange{0, 2}));
    EXPECT_EQ(rangeOfLine(string, 1), (VLRange{2, 4}));
    EXPECT_EQ(rangeOfLine(string, 2), (VLRange{6, 1}));
    EXPECT_EQ(rangeOfLine(string, 3), VLNotFoundRange);
    EXPECT_EQ(rangeOfLineRange(string, {0, 2}), (VLRange{0, 6}));
    EXPECT_EQ(rangeOfLineRange(string, {1, 9}), (VLRange{2, 5}));
    EXPECT_EQ(rangeOfLineRange(string, {1, 0}), VLNotFoundRange);
    EXPECT_EQ(rangeOfLineRange(string, VLNotFoundRange), VLNotFoundRange);
    EXPECT_EQ(rangeOfLineRange(string, {3, 1}), VLNotFoundRange);
}

TEST(LineRanges, LineNumberRangeInRange)
{
    const QString string = utf16Text(u"a\nb\nc");
    EXPECT_EQ(lineNumberRangeInRange(QString(), {0, 0}), (VLRange{0, 0}));
    EXPECT_EQ(lineNumberRangeInRange(string, {0, 5}), (VLRange{0, 3}));
    EXPECT_EQ(lineNumberRangeInRange(string, {2, 2}), (VLRange{1, 1}));
    EXPECT_EQ(lineNumberRangeInRange(string, {2, 0}), (VLRange{1, 1}));
    EXPECT_EQ(lineNumberRangeInRange(string, {3, 0}), (VLRange{2, 1}));
}

TEST(LineRanges, LineAndColumnOfALocation)
{
    const QString string = utf16Text(u"ab\r\ncd");
    struct Case
    {
        VLInteger location, line, column;
    };
    for (const Case &c : {Case{0, 1, 0}, Case{1, 1, 1}, Case{2, 1, 2}, Case{3, 1, 3}, Case{4, 2, 0}, Case{6, 2, 2}}) {
        SCOPED_TRACE(c.location);
        VLInteger line = 0, column = 0;
        getLine(string, &line, &column, c.location);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(column, c.column);
    }
    VLInteger line = 0;
    // The column pointer may be null when only the line is wanted.
    getLine(string, &line, nullptr, 4);
    EXPECT_EQ(line, 2);
}

TEST(WordRanges, RangesAndCounts)
{
    const QString string = utf16Text(u"one two, three");
    EXPECT_EQ(getWordRangesForRange(string, {0, string.size()}, true),
              (Ranges{{0, 3}, {3, 1}, {4, 3}, {7, 1}, {8, 1}, {9, 5}}));
    // Neighbouring units that are not words are joined, so the comma and space become {7, 2};
    // getWordRangesForRange above keeps them as two ranges.
    EXPECT_EQ(wordRangesForRange(string, {0, string.size()}), (Ranges{{0, 3}, {3, 1}, {4, 3}, {7, 2}, {9, 5}}));
    EXPECT_EQ(numberOfWordsInRange(string, {0, string.size()}, true), 6);
    EXPECT_EQ(numberOfWordsInRange(string, {0, string.size()}), 5);
    // A gap before the first word is not counted, whereas the gaps between words are part of the 5
    // above.
    EXPECT_EQ(numberOfWordsInRange(utf16Text(u" one"), {0, 4}), 1);
    EXPECT_EQ(numberOfWordsInRange(QString(), {0, 0}), 0);
    EXPECT_THROW(getWordRangesForRange(string, {10, 5}, true), std::out_of_range);
}

TEST(CommonAffixes, PrefixAndSuffixLengths)
{
    struct Case
    {
        const char16_t *a, *b;
        VLInteger prefix, suffix;
    };
    // Lengths are in UTF-16 units and may split a surrogate pair: the last two emoji share only
    // their first unit, so the prefix is 1.
    for (const Case &c : {Case{u"abc", u"abd", 2, 0}, Case{u"xbc", u"abc", 0, 2}, Case{u"abc", u"abc", 3, 3},
                          Case{u"ab", u"abab", 2, 2}, Case{u"", u"a", 0, 0}, Case{u"x\U0001F600", u"y\U0001F600", 0, 2},
                          Case{u"\U0001F600", u"\U0001F601", 1, 0}}) {
        SCOPED_TRACE(utf16Text(c.a).toStdString() + " / " + utf16Text(c.b).toStdString());
        EXPECT_EQ(VLStringLengthOfCommonPrefixWithString(utf16Text(c.a), utf16Text(c.b)), c.prefix);
        EXPECT_EQ(VLStringLengthOfCommonSuffixWithString(utf16Text(c.a), utf16Text(c.b)), c.suffix);
    }
    EXPECT_EQ(VLStringLengthOfCommonPrefixWithString(QString(), QString()), 0);
}

TEST(CommonAffixes, Ranges)
{
    EXPECT_EQ(rangeOfCommonPrefixWithString(u"ab", u"cd"), (VLRange{0, 0}));
    // Without a common suffix the result is VLNotFoundRange, while a missing prefix gives the
    // empty range {0, 0}. A suffix that is found is placed in the first string.
    EXPECT_EQ(rangeOfCommonSuffixWithString(u"ab", u"cd"), VLNotFoundRange);
    EXPECT_EQ(rangeOfCommonSuffixWithString(u"xabc", u"abc"), (VLRange{1, 3}));
    EXPECT_EQ(rangeOfCommonPrefixWithString(u"abx", u"aby"), (VLRange{0, 2}));
}

} // namespace
