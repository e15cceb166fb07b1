/*
 * Walks tokenizers over short texts and checks the ranges they return and the reports their
 * enumeration functions make. A word-boundary tokenizer returns words, spaces and punctuation
 * alike, while a word tokenizer returns words only and leaves gaps. goToTokenAtIndex sets the
 * position that advanceToNextToken continues from, and both return VLNotFoundRange when there is
 * no token. The enumeration tests collect reports in a recorder and compare text, range and
 * running index, gaps included.
 */
#include "VLStringTokenizer.h"
#include "TSTestText.h"
#include "VLStringEnumerationReport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(VLStringTokenizer, BoundaryTokensCoverTheString)
{
    const QString string = utf16Text(u"ab, cd\r\n");
    VLStringTokenizer tokenizer = VLStringCreateWordBoundaryTokenizer(string);
    std::vector<VLRange> tokens;
    for (VLRange token = tokenizer.goToTokenAtIndex(0); !token.isNotFound(); token = tokenizer.advanceToNextToken())
        tokens.push_back(token);
    // The tokens touch without gaps, and CR LF at the end is a single token, {6, 2}.
    EXPECT_EQ(tokens, (std::vector<VLRange>{{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 2}}));
    // Walking off the end also clears the current token; the last one is not kept.
    EXPECT_EQ(tokenizer.currentTokenRange(), VLNotFoundRange);
}

// Each thread keeps the break iterator of its last tokenizer for the next one:
// tokenizers alive at the same time, and one after another on texts of other
// lengths, must each walk their own text.
TEST(VLStringTokenizer, TokenizersOnOneThreadWalkTheirOwnTexts)
{
    const auto tokens = [](VLStringTokenizer &tokenizer) {
        std::vector<VLRange> ranges;
        for (VLRange token = tokenizer.goToTokenAtIndex(0); !token.isNotFound(); token = tokenizer.advanceToNextToken())
            ranges.push_back(token);
        return ranges;
    };
    const QString longText = utf16Text(u"one two three four five six seven eight");
    const QString shortText = utf16Text(u"a, b");
    {
        VLStringTokenizer first = VLStringCreateWordTokenizer(longText);
        VLStringTokenizer second = VLStringCreateWordBoundaryTokenizer(shortText);
        // This leaves the first tokenizer in the middle of its text. The second is then walked to
        // its end, and the first must still go on to "three" at {8, 5}.
        EXPECT_EQ(first.goToTokenAtIndex(4), (VLRange{4, 3}));
        EXPECT_EQ(tokens(second), (std::vector<VLRange>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
        EXPECT_EQ(first.advanceToNextToken(), (VLRange{8, 5}));
    }
    VLStringTokenizer again = VLStringCreateWordTokenizer(shortText);
    EXPECT_EQ(tokens(again), (std::vector<VLRange>{{0, 1}, {3, 1}}));
    // The new owner must work on the same text after the move, and the third tokenizer is created
    // while it is still alive.
    VLStringTokenizer moved = std::move(again);
    EXPECT_EQ(moved.goToTokenAtIndex(3), (VLRange{3, 1}));
    VLStringTokenizer third = VLStringCreateWordTokenizer(longText);
    EXPECT_EQ(tokens(third).size(), 8u);
}

TEST(VLStringTokenizer, GoToTokenAtIndex)
{
    const QString string = utf16Text(u"ab, cd");
    struct Case
    {
        VLStringTokenizer::Unit unit;
        VLInteger index;
        VLRange expected;
    };
    // An index inside a gap is not moved to a nearby word: for words, 2 and 3 are the comma and
    // the space and find nothing. Index 6 is the length of the text, so it finds nothing either.
    for (const Case &c :
         {Case{VLStringTokenizer::Unit::WordBoundary, 1, {0, 2}},
          Case{VLStringTokenizer::Unit::WordBoundary, 3, {3, 1}},
          Case{VLStringTokenizer::Unit::WordBoundary, 6, VLNotFoundRange},
          Case{VLStringTokenizer::Unit::Word, 5, {4, 2}}, Case{VLStringTokenizer::Unit::Word, 2, VLNotFoundRange},
          Case{VLStringTokenizer::Unit::Word, 3, VLNotFoundRange}}) {
        SCOPED_TRACE(c.index);
        // A fresh tokenizer for each case keeps one lookup from affecting the next.
        VLStringTokenizer tokenizer(string, c.unit);
        EXPECT_EQ(tokenizer.goToTokenAtIndex(c.index), c.expected);
    }
}

TEST(VLStringTokenizer, GoToTokenInsideDictionarySegmentedText)
{
    const QString string = utf16Text(u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8");
    VLStringTokenizer tokenizer = VLStringCreateWordTokenizer(string);
    // This script has no spaces between words, so an index in the middle must still lead to the
    // whole word: 6 lies in {4, 4}. The next lookup goes backwards, and advancing then continues
    // from there, not from the furthest token reached.
    EXPECT_EQ(tokenizer.goToTokenAtIndex(6), (VLRange{4, 4}));
    EXPECT_EQ(tokenizer.goToTokenAtIndex(1), (VLRange{0, 3}));
    EXPECT_EQ(tokenizer.advanceToNextToken(), (VLRange{3, 1}));
}

TEST(VLStringTokenizer, WordUnitSkipsNonWords)
{
    const QString string = utf16Text(u"x = 42; \u00E9t\u00E9!");
    // Numbers and accented letters count as words, while the equals sign, semicolon and
    // exclamation mark do not.
    VLStringTokenizer tokenizer = VLStringCreateWordTokenizer(string);
    EXPECT_EQ(VLTokenizerTokenRangesForRange(tokenizer, {0, string.size()}),
              (std::vector<VLRange>{{0, 1}, {4, 2}, {8, 3}}));
}

TEST(TokenEnumeration, FirstTokenCutAtLocationLastNotCutAtEnd)
{
    const QString string = utf16Text(u"hello world");
    VLStringTokenizer tokenizer = VLStringCreateWordBoundaryTokenizer(string);
    ReportRecorder recorder;
    // The range covers 2 to 7. "hello" is cut to {2, 3} at its start, but "world" is reported
    // whole as {6, 5}, though it runs on to 11.
    VLStringTokenizerEnumerateTokensInRange(tokenizer, {2, 5}, 0, recorder.function(), true);
    EXPECT_EQ(recorder.reports,
              (std::vector<Report>{{"llo", {2, 3}, true, 0}, {" ", {5, 1}, true, 1}, {"world", {6, 5}, true, 2}}));
}

TEST(TokenEnumeration, GapBeforeTheEndOfTheRange)
{
    const QString string = utf16Text(u"ab  cd");
    VLStringTokenizer tokenizer = VLStringCreateWordTokenizer(string);
    ReportRecorder recorder;
    // Unlike a token, a gap is cut at the end of the range: the two spaces at 2 and 3 are reported
    // as {2, 1}.
    VLStringTokenizerEnumerateTokensInRange(tokenizer, {0, 3}, 0, recorder.function(), false);
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{"ab", {0, 2}, false, 0}, {" ", {2, 1}, false, 1}}));
}

TEST(TokenEnumeration, StopInsideAGapEndsEverything)
{
    const QString string = utf16Text(u"a \n \n b");
    VLStringTokenizer tokenizer = VLStringCreateWordTokenizer(string);
    ReportRecorder recorder;
    // The gap from 1 to 6 is reported in pieces that end at line ends. Stopping at its first piece
    // must drop its other pieces as well as "b". The range {1, 2} takes in the line feed, but the
    // reported text is only the space.
    recorder.stopAfter = 2;
    VLStringTokenizerEnumerateTokens(tokenizer, recorder.function());
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{"a", {0, 1}, false, 0}, {" ", {1, 2}, false, 1}}));
}

TEST(TokenEnumeration, EmptyRangeAndNullStringReportNothing)
{
    ReportRecorder recorder;
    VLStringTokenizer tokenizer = VLStringCreateWordBoundaryTokenizer(u"abc");
    // The recorder is shared with the null string below, so its list must stay empty through both
    // calls.
    VLStringTokenizerEnumerateTokensInRange(tokenizer, {1, 0}, 0, recorder.function(), false);
    VLStringTokenizer nullTokenizer = VLStringCreateWordBoundaryTokenizer(QStringView());
    VLStringTokenizerEnumerateTokens(nullTokenizer, recorder.function());
    EXPECT_TRUE(recorder.reports.empty());
    // The range ends at 4, past the three units of the text.
    EXPECT_THROW(VLStringTokenizerEnumerateTokensInRange(tokenizer, {3, 1}, 0, recorder.function(), false),
                 std::out_of_range);
}

TEST(TokenEnumeration, WordRangesForCharacterRangeHoldTokensAndGaps)
{
    const QString string = utf16Text(u"one, two");
    VLStringTokenizer tokenizer = VLStringCreateWordTokenizer(string);
    // Gaps are filled in between the words, so the ranges cover the text without holes: the comma
    // and space become {3, 2}.
    EXPECT_EQ(VLStringWordRangesForCharacterRange(tokenizer, {0, string.size()}),
              (std::vector<VLRange>{{0, 3}, {3, 2}, {5, 3}}));
}

TEST(TokenEnumeration, TokenRangesForRangeStopAtTheEnd)
{
    const QString string = utf16Text(u"ab cd ef");
    VLStringTokenizer tokenizer = VLStringCreateWordBoundaryTokenizer(string);
    // The first token is returned whole as {0, 2} although the range starts at 1, unlike in the
    // enumeration, which cuts it. The range ends at 5, so the space there is left out.
    EXPECT_EQ(VLTokenizerTokenRangesForRange(tokenizer, {1, 4}), (std::vector<VLRange>{{0, 2}, {2, 1}, {3, 2}}));
    EXPECT_EQ(VLTokenizerTokenRangesForRange(tokenizer, {8, 0}), std::vector<VLRange>{});
}

} // namespace
