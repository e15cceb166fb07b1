/*
 * Checks the enumeration of lines and words in UTF-16 text, mostly from tables of expected
 * reports. For each row a helper runs the enumeration with a ReportRecorder, which copies the
 * text, range, flag and index of every callback, and the test compares the whole list. Lines and
 * words share the row type and the options. Further tests cover stopping, ranges outside the
 * string, line bounds and the character classes on which the splitting rests. Ranges count UTF-16
 * units, so a surrogate pair has length 2.
 */
#include "VLStringEnumeration.h"
#include "TSTestText.h"
#include "VLStringEnumerationReport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Builds an expected report that has text; nullText is its counterpart for reports whose string
// was not asked for.
Report line(const char16_t *units, VLRange range, bool flag, VLInteger index)
{
    return {utf16Text(units), range, flag, index};
}

// Marks a row that covers its whole string, so the length need not be written out. The helpers
// replace it before the call, which means that a row cannot pass a not-found range to the
// enumeration itself.
constexpr VLRange WholeString = VLNotFoundRange;

// A row for either suite. The name ends up in the test name, so it has to be made of letters and
// digits and be unique within its table.
struct EnumerationCase
{
    const char *name;
    const char16_t *string;
    VLRange range;
    VLStringEnumerationOptions options;
    std::vector<Report> expected;
};

// PrintToStringParamName builds the test names from this output, so nothing but the bare name may
// be written here.
void PrintTo(const EnumerationCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<Report> enumerateLines(const EnumerationCase &c)
{
    const QString string = utf16Text(c.string);
    // The function handed out by the recorder keeps a pointer to it, so the recorder has to live
    // until the enumeration has returned.
    ReportRecorder recorder;
    const VLRange range = c.range.isNotFound() ? VLRange{0, string.size()} : c.range;
    enumerateLinesInRange(string, range, c.options, recorder.function());
    return recorder.reports;
}

constexpr VLStringEnumerationOptions Exclude = VLEnumerationExcludeLineTerminator;
// Contains the exclude bit because trimming has no effect without it: the row TrimNeedsExclude
// gets its spaces back untouched.
constexpr VLStringEnumerationOptions Trim = VLEnumerationExcludeLineTerminator | VLEnumerationTrimWhitespace;

class LineEnumerationTest : public testing::TestWithParam<EnumerationCase>
{
};

// A range is widened to the lines it touches. In "abc\ndef\nghi" the range {5, 4} starts inside
// def and ends at 9 inside ghi, so both lines are reported, as {4, 4} and {8, 3}. An empty range
// reports the line it lies in, except behind a final terminator, where there is no line.
TEST_P(LineEnumerationTest, ReportsLines)
{
    EXPECT_EQ(enumerateLines(GetParam()), GetParam().expected);
}

// A line's range includes its terminator even when the text leaves it out. With Exclude,
// "a\r\r\nb" gives a at {0, 2}, the blank line at {2, 2} and b at {4, 1}. The blank line carries
// its terminator as text and has the flag set, in place of an empty text. With Trim a line of
// spaces counts as blank too: four blanks and CR LF give CR LF at {0, 6}. A last line of spaces
// with no terminator then has nothing to show and is not reported.
INSTANTIATE_TEST_SUITE_P(
    Table, LineEnumerationTest,
    testing::Values(
        EnumerationCase{"BlankLineWithTerminators",
                        u"a\n\nb",
                        WholeString,
                        0,
                        {line(u"a\n", {0, 2}, false, 0), line(u"\n", {2, 1}, false, 1), line(u"b", {3, 1}, false, 2)}},
        EnumerationCase{"BlankLineBecomesSeparator",
                        u"a\n\nb",
                        WholeString,
                        Exclude,
                        {line(u"a", {0, 2}, false, 0), line(u"\n", {2, 1}, true, 1), line(u"b", {3, 1}, false, 2)}},
        EnumerationCase{
            "WhitespaceLineTrimmedToItsTerminator", u"  \t \r\n", WholeString, Trim, {line(u"\r\n", {0, 6}, true, 0)}},
        EnumerationCase{
            "WhitespaceLineKeptWithoutTrim", u"  \t \r\n", WholeString, Exclude, {line(u"  \t ", {0, 6}, false, 0)}},
        EnumerationCase{
            "TrimNeedsExclude", u" x \n", WholeString, VLEnumerationTrimWhitespace, {line(u" x \n", {0, 4}, false, 0)}},
        EnumerationCase{"TrimCutsBothEnds", u"\t x y \u3000\n", WholeString, Trim, {line(u"x y", {0, 8}, false, 0)}},
        EnumerationCase{"LastSpacesLineWithoutTerminator",
                        u"x\n   ",
                        WholeString,
                        Exclude,
                        {line(u"x", {0, 2}, false, 0), line(u"   ", {2, 3}, false, 1)}},
        EnumerationCase{
            "LastSpacesLineDroppedWhenTrimming", u"x\n   ", WholeString, Trim, {line(u"x", {0, 2}, false, 0)}},
        EnumerationCase{"LastLineWithoutTerminator",
                        u"a\nb",
                        WholeString,
                        0,
                        {line(u"a\n", {0, 2}, false, 0), line(u"b", {2, 1}, false, 1)}},
        EnumerationCase{
            "NoEmptyLineAfterFinalTerminator", u"a\n", WholeString, Exclude, {line(u"a", {0, 2}, false, 0)}},
        EnumerationCase{"EveryTerminator",
                        u"a\rb\r\nc\u0085d\u2028e\u2029f\ng",
                        WholeString,
                        Exclude,
                        {line(u"a", {0, 2}, false, 0), line(u"b", {2, 3}, false, 1), line(u"c", {5, 2}, false, 2),
                         line(u"d", {7, 2}, false, 3), line(u"e", {9, 2}, false, 4), line(u"f", {11, 2}, false, 5),
                         line(u"g", {13, 1}, false, 6)}},
        EnumerationCase{"TerminatorsKeptInText",
                        u"a\r\nb\u2029",
                        WholeString,
                        0,
                        {line(u"a\r\n", {0, 3}, false, 0), line(u"b\u2029", {3, 2}, false, 1)}},
        EnumerationCase{"CarriageReturnBeforeCrLf",
                        u"a\r\r\nb",
                        WholeString,
                        Exclude,
                        {line(u"a", {0, 2}, false, 0), line(u"\r\n", {2, 2}, true, 1), line(u"b", {4, 1}, false, 2)}},
        EnumerationCase{"LfBeforeCrIsTwoBreaks",
                        u"\n\r",
                        WholeString,
                        Exclude,
                        {line(u"\n", {0, 1}, true, 0), line(u"\r", {1, 1}, true, 1)}},
        EnumerationCase{"VerticalTabAndFormFeedDoNotBreak",
                        u"a\u000Bb\u000Cc\n",
                        WholeString,
                        0,
                        {line(u"a\u000Bb\u000Cc\n", {0, 6}, false, 0)}},
        EnumerationCase{"SurrogatePairsCountTwoUnits",
                        u"\U0001F600\n\U0001D11Ex",
                        WholeString,
                        Exclude,
                        {line(u"\U0001F600", {0, 3}, false, 0), line(u"\U0001D11Ex", {3, 3}, false, 1)}},
        EnumerationCase{"RangeFromMidLine",
                        u"abc\ndef\nghi",
                        {5, 4},
                        0,
                        {line(u"def\n", {4, 4}, false, 0), line(u"ghi", {8, 3}, false, 1)}},
        EnumerationCase{"EmptyRangeReportsItsLine", u"abc\ndef\nghi", {5, 0}, 0, {line(u"def\n", {4, 4}, false, 0)}},
        EnumerationCase{"RangeEndingAtLineEnd", u"ab\ncd", {0, 3}, 0, {line(u"ab\n", {0, 3}, false, 0)}},
        EnumerationCase{"RangeAtLfOfCrLf", u"ab\r\ncd", {3, 0}, 0, {line(u"ab\r\n", {0, 4}, false, 0)}},
        EnumerationCase{"EmptyRangeAfterFinalTerminator", u"a\n", {2, 0}, 0, {}},
        EnumerationCase{"EmptyRangeAtEndOfLastLine", u"ab", {2, 0}, 0, {line(u"ab", {0, 2}, false, 0)}},
        EnumerationCase{"EmptyString", u"", WholeString, Exclude, {}},
        EnumerationCase{"LineStringNotRequired",
                        u"a\n\nb",
                        WholeString,
                        Exclude | VLEnumerationLineStringNotRequired,
                        {nullText({0, 2}, false, 0), line(u"\n", {2, 1}, true, 1), nullText({3, 1}, false, 2)}},
        EnumerationCase{"SeparatorStringNotRequired",
                        u"a\n\nb",
                        WholeString,
                        Exclude | VLEnumerationSeparatorStringNotRequired,
                        {line(u"a", {0, 2}, false, 0), nullText({2, 1}, true, 1), line(u"b", {3, 1}, false, 2)}}),
    testing::PrintToStringParamName());

TEST(LineEnumeration, StopEndsAfterTheCurrentReport)
{
    ReportRecorder recorder;
    // The report that sets stop is itself kept, so a and the blank line arrive and the lines b and
    // c do not.
    recorder.stopAfter = 2;
    enumerateLinesWithOptions(u"a\n\nb\nc", Exclude, recorder.function());
    EXPECT_EQ(recorder.reports, (std::vector<Report>{line(u"a", {0, 2}, false, 0), line(u"\n", {2, 1}, true, 1)}));
}

TEST(LineEnumeration, LinesAndSeparators)
{
    struct Line
    {
        QString text;
        QString separator;
        // QString treats null and empty as equal, so the null state is compared as well: a null
        // separator means that the line has no terminator.
        bool operator==(const Line &other) const
        {
            return text == other.text && separator == other.separator && separator.isNull() == other.separator.isNull();
        }
    };
    std::vector<Line> lines;
    VL_enumerateLinesAndSeparatorsUsingBlock(
        utf16Text(u"a\r\n\nb\u2028c"), [&](QStringView line, QStringView separator, bool &) {
            lines.push_back({line.toString(), separator.isNull() ? QString() : separator.toString()});
        });
    // Here a blank line has empty text and its terminator as separator, unlike the enumeration
    // above, which puts the terminator into the text.
    const std::vector<Line> expected{{"a", "\r\n"}, {"", "\n"}, {"b", utf16Text(u"\u2028")}, {"c", QString()}};
    EXPECT_EQ(lines, expected);
}

TEST(LineEnumeration, LineBoundsOfARange)
{
    const QString string = utf16Text(u"ab\r\ncd\nef");
    struct Case
    {
        VLRange range;
        VLInteger begin, end, contentsEnd;
    };
    // CR LF sits at 2 and 3 and the second line feed at 6. An index between CR and LF still
    // belongs to the first line, 0 to 4 with contents up to 2. {1, 5} reaches into the second
    // line, so the end is 7 and the contents end at 6, the last line's values. {4, 3} stops right
    // after the line feed and does not take in the third line, which has no terminator and so ends
    // at 9 both ways.
    for (const Case &c : {Case{{1, 0}, 0, 4, 2}, Case{{3, 0}, 0, 4, 2}, Case{{1, 5}, 0, 7, 6}, Case{{4, 3}, 4, 7, 6},
                          Case{{2, 1}, 0, 4, 2}, Case{{9, 0}, 7, 9, 9}}) {
        SCOPED_TRACE(VLStringFromRange(c.range).toStdString());
        const VLLineBounds bounds = VLStringGetLineBounds(string, c.range);
        EXPECT_EQ(bounds.begin, c.begin);
        EXPECT_EQ(bounds.end, c.end);
        EXPECT_EQ(bounds.contentsEnd, c.contentsEnd);
    }
}

// Line starts are found eight units at a time where no terminator can be:
// on long lines with terminators of every kind at every offset, each index
// still gets the start a unit-by-unit walk back finds.
TEST(LineEnumeration, LineBeginsOfLongLinesMatchAWalkBack)
{
    const char16_t terminators[] = {u'\n', u'\r', u'\u0085', u'\u2028', u'\u2029'};
    for (int place = 0; place < 40; ++place) {
        QString string(80, QChar(u'x'));
        // Over the 40 places the terminator visits every even offset, while its kind changes in
        // turn. The accented letter moves as well: it is outside ASCII but ends no line, so a
        // quick test for unusual units must not mistake it for a break.
        string[2 * place % 80] = QChar(terminators[place % 5]);
        string[(7 * place + 3) % 80] = QChar(u'\u00e9');
        if (place % 3 == 0) {
            // 5 * place modulo 80 is at most 75, so the pair does not wrap round the end and the
            // line feed directly follows its carriage return.
            string[(5 * place + 1) % 80] = QChar(u'\r');
            string[(5 * place + 2) % 80] = QChar(u'\n');
        }
        // Taken after the last write, because changing a QString can move its buffer and leave an
        // earlier pointer dangling.
        const auto *units = reinterpret_cast<const char16_t *>(string.utf16());
        for (VLInteger index = 0; index <= string.size(); ++index) {
            VLInteger expected = index;
            // On the line feed of a CR LF the walk has to start one unit earlier, or it would stop
            // at once behind the carriage return. At place 0 the units begin with LF, CR, LF:
            // index 2 steps back to 1 and stays there, since unit 0 ends a line, while index 3
            // starts a line of its own. The end of the string is left out because no unit stands
            // there to be read.
            if (index > 0 && index < string.size() && units[index] == u'\n' && units[index - 1] == u'\r')
                --expected;
            while (expected > 0 && !VLCharacterIsLineTerminator(units[expected - 1]))
                --expected;
            ASSERT_EQ(VLLineScanning::lineBegin(units, string.size(), index), expected)
                << "place " << place << ", index " << index;
        }
    }
}

TEST(CharacterSets, NewlineTerminatorAndWhitespace)
{
    struct Case
    {
        char16_t c;
        bool newline, terminator, whitespace;
    };
    // The newline class is wider than the terminators: vertical tab and form feed belong to it but
    // do not end a line. Neither class overlaps with whitespace here, and the zero width space
    // U+200B is in none of the three.
    for (const Case &c :
         {Case{u'\n', true, true, false}, Case{u'\r', true, true, false}, Case{u'\u000B', true, false, false},
          Case{u'\u000C', true, false, false}, Case{u'\u0085', true, true, false}, Case{u'\u2028', true, true, false},
          Case{u'\u2029', true, true, false}, Case{u' ', false, false, true}, Case{u'\t', false, false, true},
          Case{u'\u00A0', false, false, true}, Case{u'\u2009', false, false, true}, Case{u'\u3000', false, false, true},
          Case{u'\u200B', false, false, false}, Case{u'x', false, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_EQ(VLCharacterIsNewline(c.c), c.newline);
        EXPECT_EQ(VLCharacterIsLineTerminator(c.c), c.terminator);
        EXPECT_EQ(VLCharacterIsWhitespace(c.c), c.whitespace);
    }
}

TEST(CharacterSets, LastCharacterIsAUnit)
{
    // The result is a single UTF-16 unit, so for a text ending in an emoji it is the low surrogate
    // and not a whole character.
    EXPECT_EQ(VLStringGetLastCharacter(u"a\U0001F600"), u'\xDE00');
}

// Words: only cases whose segmentation is the same in every locale.
std::vector<Report> enumerateWords(const EnumerationCase &c)
{
    const QString string = utf16Text(c.string);
    ReportRecorder recorder;
    // Same replacement of the whole-string marker as in enumerateLines; the ranges in the reports
    // refer to the full string, not to the part asked for.
    const VLRange range = c.range.isNotFound() ? VLRange{0, string.size()} : c.range;
    enumerateWordsInRange(string, range, c.options, recorder.function());
    return recorder.reports;
}

// With this option each space run or emoji between words is a token of its own. Without it, all
// that lies between two words is one gap: in "a \U0001F600 b" the emoji and both spaces come as a
// single report at {1, 4}, where this option gives three.
constexpr VLStringEnumerationOptions Boundaries = VLEnumerationWordBoundaries;

class WordEnumerationTest : public testing::TestWithParam<EnumerationCase>
{
};

// The range is widened to whole lines here too: {4, 1} in "ab cd\nef" reports everything from 0 up
// to and including the line feed at 5, but nothing of ef.
TEST_P(WordEnumerationTest, ReportsWords)
{
    EXPECT_EQ(enumerateWords(GetParam()), GetParam().expected);
}

// With Exclude the final terminator is kept out of the words and reported after them, flagged and
// with the index back at 0; a terminator further inside stays an ordinary token. Trim also drops
// the spaces at both ends: in " \tone two \r\n" the first token starts at 2 and the space at 9 is
// not reported. Without Boundaries a gap that spans lines is split like lines: in "one \n\n two"
// it gives a space at {3, 2}, a flagged line feed at {5, 1} and a space at {6, 1}.
INSTANTIATE_TEST_SUITE_P(
    Table, WordEnumerationTest,
    testing::Values(
        EnumerationCase{"BoundariesWithTerminator",
                        u"one  two\n",
                        WholeString,
                        Boundaries,
                        {line(u"one", {0, 3}, false, 0), line(u"  ", {3, 2}, false, 1), line(u"two", {5, 3}, false, 2),
                         line(u"\n", {8, 1}, false, 3)}},
        EnumerationCase{"FinalTerminatorApartRestartsIndex",
                        u"one  two\n",
                        WholeString,
                        Boundaries | Exclude,
                        {line(u"one", {0, 3}, false, 0), line(u"  ", {3, 2}, false, 1), line(u"two", {5, 3}, false, 2),
                         line(u"\n", {8, 1}, true, 0)}},
        EnumerationCase{"TrimmedEndsGiveNoTokens",
                        u" \tone two \r\n",
                        WholeString,
                        Boundaries | Trim,
                        {line(u"one", {2, 3}, false, 0), line(u" ", {5, 1}, false, 1), line(u"two", {6, 3}, false, 2),
                         line(u"\r\n", {10, 2}, true, 0)}},
        EnumerationCase{"InnerTerminatorsStayTokens",
                        u"a\r\nb\n",
                        WholeString,
                        Boundaries | Exclude,
                        {line(u"a", {0, 1}, false, 0), line(u"\r\n", {1, 2}, false, 1), line(u"b", {3, 1}, false, 2),
                         line(u"\n", {4, 1}, true, 0)}},
        EnumerationCase{"RangeWidenedToWholeLines",
                        u"ab cd\nef",
                        {4, 1},
                        Boundaries,
                        {line(u"ab", {0, 2}, false, 0), line(u" ", {2, 1}, false, 1), line(u"cd", {3, 2}, false, 2),
                         line(u"\n", {5, 1}, false, 3)}},
        EnumerationCase{"WhitespaceOnlyLineTrimmedToSeparator",
                        u"  \n",
                        WholeString,
                        Boundaries | Trim,
                        {line(u"\n", {2, 1}, true, 0)}},
        EnumerationCase{"NoSubstrings",
                        u"ab cd",
                        WholeString,
                        Boundaries | VLEnumerationSubstringNotRequired,
                        {nullText({0, 2}, false, 0), nullText({2, 1}, false, 1), nullText({3, 2}, false, 2)}},
        EnumerationCase{"CombiningAccentStaysInItsWord",
                        u"cafe\u0301 na\u00EFve",
                        WholeString,
                        Boundaries,
                        {line(u"cafe\u0301", {0, 5}, false, 0), line(u" ", {5, 1}, false, 1),
                         line(u"na\u00EFve", {6, 5}, false, 2)}},
        EnumerationCase{"SurrogatePairIsOneToken",
                        u"a \U0001F600 b",
                        WholeString,
                        Boundaries,
                        {line(u"a", {0, 1}, false, 0), line(u" ", {1, 1}, false, 1),
                         line(u"\U0001F600", {2, 2}, false, 2), line(u" ", {4, 1}, false, 3),
                         line(u"b", {5, 1}, false, 4)}},
        EnumerationCase{"CjkSplitIntoWords",
                        u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8",
                        WholeString,
                        Boundaries,
                        {line(u"\u65E5\u672C\u8A9E", {0, 3}, false, 0), line(u"\u306E", {3, 1}, false, 1),
                         line(u"\u30C6\u30AD\u30B9\u30C8", {4, 4}, false, 2)}},
        EnumerationCase{
            "WordTokenizerReportsGaps",
            u"one  two",
            WholeString,
            0,
            {line(u"one", {0, 3}, false, 0), line(u"  ", {3, 2}, false, 1), line(u"two", {5, 3}, false, 2)}},
        EnumerationCase{
            "WordTokenizerStartingInAGapIsOneGap", u" one two", WholeString, 0, {line(u" one two", {0, 8}, false, 0)}},
        EnumerationCase{
            "WordTokenizerEmojiInGap",
            u"a \U0001F600 b",
            WholeString,
            0,
            {line(u"a", {0, 1}, false, 0), line(u" \U0001F600 ", {1, 4}, false, 1), line(u"b", {5, 1}, false, 2)}},
        EnumerationCase{"WordTokenizerGapSplitIntoLines",
                        u"one \n\n two",
                        WholeString,
                        0,
                        {line(u"one", {0, 3}, false, 0), line(u" ", {3, 2}, false, 1), line(u"\n", {5, 1}, true, 2),
                         line(u" ", {6, 1}, false, 3), line(u"two", {7, 3}, false, 4)}},
        EnumerationCase{"WordTokenizerTrailingGap",
                        u"one, ",
                        WholeString,
                        0,
                        {line(u"one", {0, 3}, false, 0), line(u", ", {3, 2}, false, 1)}},
        EnumerationCase{"EmptyString", u"", WholeString, Boundaries | Exclude, {}}),
    testing::PrintToStringParamName());

TEST(WordEnumeration, SeparatorPassRunsAfterAStop)
{
    ReportRecorder recorder;
    // Stop ends the pass over the words after "one", but the final terminator is reported by a
    // separate pass that still runs. A callback must therefore be ready for one more call after it
    // has set stop.
    recorder.stopAfter = 1;
    enumerateWordsInRange(u"one two\n", {0, 8}, Boundaries | Exclude, recorder.function());
    EXPECT_EQ(recorder.reports, (std::vector<Report>{line(u"one", {0, 3}, false, 0), line(u"\n", {7, 1}, true, 0)}));
}

TEST(WordEnumeration, RangeBeyondTheStringThrows)
{
    ReportRecorder recorder;
    // Caught by hand instead of with EXPECT_THROW, so that the message can be read as well: it has
    // to name the range and the length of the string.
    try {
        // {2, 2} starts inside the string but ends at 4, one past its length of 3.
        enumerateWordsInRange(u"abc", {2, 2}, Boundaries, recorder.function());
        FAIL() << "no exception";
    } catch (const std::out_of_range &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("Range {2, 2} lies out of bounds of string"));
        EXPECT_TRUE(QString::fromUtf8(error.what()).endsWith("with length 3"));
    }
    // The range is checked before the first callback, so a caller gets no partial results along
    // with the exception.
    EXPECT_TRUE(recorder.reports.empty());
}

} // namespace
