/*
 * Checks how two texts become token numbers, ranges and occurrence counts, by lines or by words,
 * and how diffs over token indexes turn back into character ranges. Small texts run through
 * hashLines or hashWords and are compared with results written out by hand. Large random texts,
 * drawn from fixed seeds, are numbered a second time by referenceHash, which feeds the plain
 * enumeration into a map, and expectSameHash compares the two results. A is numbered before B and
 * both share one set of numbers, so the expected values depend on that order.
 */
#include "VLDiffTokenizer.h"

#include "VLStringEnumeration.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// Reads up to the terminating zero unit, so a case text cannot itself contain U+0000. The u""
// literals keep terminators and characters beyond ASCII as exact UTF-16 units, which is what the
// expected ranges count.
QString text(const char16_t *units)
{
    return QString::fromUtf16(units);
}

using Numbers = std::vector<VLTokenNumber>;
using Ranges = std::vector<VLTokenRange>;
// Stands in tokenNumbers in place of a blank token's number, so that blank tokens with different
// texts still compare equal. Their counts are kept under a real number, the result's blankNumber.
constexpr VLTokenNumber Blank = VLTokenHashBlankMarker;

// Numbers both texts over their full length with a tokenizer of its own, so no setting carries
// over between calls. The handling is 0 to compare lines with their terminators, 1 to leave the
// terminators out, and 2 to trim surrounding whitespace as well.
VLTokenHashResult hashLines(const QString &a, const QString &b, VLInteger whitespaceHandling)
{
    VLDiffTokenizer tokenizer;
    tokenizer.setWhitespaceHandling(whitespaceHandling);
    return tokenizer.createLineHashForStringA(a, {0, a.size()}, b, {0, b.size()});
}

// The word counterpart of hashLines, with the same three whitespace handlings.
VLTokenHashResult hashWords(const QString &a, const QString &b, VLInteger whitespaceHandling)
{
    VLDiffTokenizer tokenizer;
    tokenizer.setWhitespaceHandling(whitespaceHandling);
    return tokenizer.createWordHashForStringA(a, {0, a.size()}, b, {0, b.size()});
}

// Under handling 0 the terminator belongs to the text, so B's "z\n" and its unterminated last "z"
// get two numbers, 2 and 3. Occurrences are indexed by token number and hold the count in A, then
// in B: "x\n" is number 0 with {2, 0}, "y\n" is number 1 with {1, 1}.
TEST(VLDiffTokenizer, NumbersAreDenseInFirstSeenOrderAThenB)
{
    const VLTokenHashResult result = hashLines("x\ny\nx\n", "y\nz\nz", 0);
    EXPECT_EQ(result.infoA.tokenNumbers, (Numbers{0, 1, 0}));
    EXPECT_EQ(result.infoA.tokenRanges, (Ranges{{0, 2}, {2, 2}, {4, 2}}));
    EXPECT_EQ(result.infoB.tokenNumbers, (Numbers{1, 2, 3}));
    EXPECT_EQ(result.infoB.tokenRanges, (Ranges{{0, 2}, {2, 2}, {4, 1}}));
    EXPECT_EQ(result.distinctCount, 4u);
    EXPECT_EQ(result.occurrences, (std::vector<VLTokenOccurrence>{{2, 0}, {1, 1}, {0, 1}, {0, 1}}));
}

// Whether the single line of A and the single line of B get the same token,
// for each whitespace handling.
struct LineEqualityCase
{
    const char *name;
    const char16_t *a, *b;
    // Indexed by the whitespace handling, 0 to 2.
    bool equal[3];
};

// GoogleTest finds this by argument-dependent lookup, and PrintToStringParamName turns its output
// into the test's name. A case name must therefore be unique in the table and hold letters, digits
// or underscores only.
void PrintTo(const LineEqualityCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineEqualityTest : public testing::TestWithParam<LineEqualityCase>
{
};

TEST_P(LineEqualityTest, EqualUnderEachWhitespaceHandling)
{
    const LineEqualityCase &c = GetParam();
    for (VLInteger whitespaceHandling : {0, 1, 2}) {
        SCOPED_TRACE(whitespaceHandling);
        const VLTokenHashResult result = hashLines(text(c.a), text(c.b), whitespaceHandling);
        // Each text must give exactly one token, as the comparisons below read index 0 without a
        // check.
        ASSERT_EQ(result.infoA.count(), 1);
        ASSERT_EQ(result.infoB.count(), 1);
        EXPECT_EQ(result.infoA.tokenNumbers[0] == result.infoB.tokenNumbers[0], c.equal[whitespaceHandling]);
        // The callback takes a number array and an index for each side. It must give the same
        // answer as comparing the two numbers directly, also when both are the blank marker.
        EXPECT_EQ(VLTokenHashCompareCallBack(result.infoA.tokenNumbers.data(), 0, result.infoB.tokenNumbers.data(), 0,
                                             nullptr),
                  c.equal[whitespaceHandling]);
    }
}

// A text that is blank on both sides is equal through the marker: " \t" and U+3000 are different
// texts under handling 1, but trimming leaves nothing of either under 2. The two emoji share the
// high surrogate D83D and differ only in DE00 against DE01, so a comparison that skipped the low
// unit would fail here.
INSTANTIATE_TEST_SUITE_P(
    Table, LineEqualityTest,
    testing::Values(LineEqualityCase{"CrLfAgainstLf", u"x\r\n", u"x\n", {false, true, true}},
                    LineEqualityCase{"LastLineWithoutTerminator", u"x", u"x\n", {false, true, true}},
                    LineEqualityCase{"ParagraphSeparatorAgainstNextLine", u"x\u2029", u"x\u0085", {false, true, true}},
                    LineEqualityCase{"SurroundingWhitespace", u"  x\t\n", u"x\n", {false, false, true}},
                    LineEqualityCase{"InnerWhitespaceCounts", u"a  b\n", u"a b\n", {false, false, false}},
                    LineEqualityCase{"EmptyLinesOfDifferentTerminators", u"\r\n", u"\n", {false, true, true}},
                    LineEqualityCase{"WhitespaceOnlyLines", u" \t\n", u"\u3000\n", {false, false, true}},
                    LineEqualityCase{
                        "SurrogatePairsDifferInTheLowUnit", u"\U0001F600\n", u"\U0001F601\n", {false, false, false}},
                    LineEqualityCase{"SurrogatePairsEqual", u"\U0001F600\n", u"\U0001F600", {false, true, true}}),
    testing::PrintToStringParamName());

TEST(VLDiffTokenizer, BlankLinesCarryTheMarker)
{
    // Under handling 1 a line of two spaces is not blank. It gets number 2, not 1, because the
    // empty line before it took number 1 although its token shows the marker. The ranges still
    // include the terminators that the comparison leaves out: {6, 2} is the CR LF.
    const VLTokenHashResult whitespace1 = hashLines(text(u"a\n\n  \n\r\n"), text(u"\r\na\n"), 1);
    EXPECT_EQ(whitespace1.infoA.tokenNumbers, (Numbers{0, Blank, 2, Blank}));
    EXPECT_EQ(whitespace1.infoA.tokenRanges, (Ranges{{0, 2}, {2, 1}, {3, 3}, {6, 2}}));
    EXPECT_EQ(whitespace1.infoB.tokenNumbers, (Numbers{Blank, 0}));

    // Trimming makes the whitespace-only lines blank too, so they carry the marker on both sides.
    const VLTokenHashResult whitespace2 = hashLines(text(u"a\n\n  \n"), text(u"\t\n"), 2);
    EXPECT_EQ(whitespace2.infoA.tokenNumbers, (Numbers{0, Blank, Blank}));
    EXPECT_EQ(whitespace2.infoB.tokenNumbers, (Numbers{Blank}));

    // Handling 0 has no blank tokens: an empty line is numbered like any other text.
    const VLTokenHashResult whitespace0 = hashLines(text(u"\n"), text(u"\n"), 0);
    EXPECT_EQ(whitespace0.infoA.tokenNumbers, (Numbers{0}));
}

TEST(VLDiffTokenizer, EveryBlankTextHasAnEntryLaterOnesCountAtTheBlankNumber)
{
    // "\n" is the first blank text (number 0), "\r\n" gets number 1 of its own;
    // B's "\r\n" and "\n" are both counted at 0, which stays the blank number.
    const VLTokenHashResult result = hashLines(text(u"\n\r\nb\n"), text(u"\r\n\n"), 1);
    // "b" gets 2 because both blank texts before it used up a number, even though their tokens
    // show only the marker.
    EXPECT_EQ(result.infoA.tokenNumbers, (Numbers{Blank, Blank, 2}));
    EXPECT_EQ(result.blankNumber, 0u);
    EXPECT_EQ(result.distinctCount, 3u);
    // Entry 0 holds A's "\n" and both of B's blank lines, {1, 2}. Entry 1 keeps just the count
    // from A's "\r\n", which created it.
    EXPECT_EQ(result.occurrences, (std::vector<VLTokenOccurrence>{{1, 2}, {1, 0}, {1, 0}}));
}

// The range {4, 3} starts inside "bb\n" and ends inside "cc", and is widened at both ends to {3,
// 3} and {6, 2}. The untouched line "aa\n" takes no number, so "bb\n" is number 0 and matches B's
// line.
TEST(VLDiffTokenizer, RangesCoverWholeLinesFromTheLineHoldingTheLocation)
{
    VLDiffTokenizer tokenizer;
    const QString a = "aa\nbb\ncc";
    const QString b = "bb\n";
    const VLTokenHashResult result = tokenizer.createLineHashForStringA(a, {4, 3}, b, {0, 3});
    EXPECT_EQ(result.infoA.tokenRanges, (Ranges{{3, 3}, {6, 2}}));
    EXPECT_EQ(result.infoA.tokenNumbers, (Numbers{0, 1}));
    EXPECT_EQ(result.infoB.tokenNumbers, (Numbers{0}));
}

// Token ranges keep 32-bit offsets: a longer text must be refused before any
// of it is read, never numbered with offsets that wrapped around. The view's
// length is never read through: the refusal comes first.
TEST(VLDiffTokenizer, TextsBeyondThirtyTwoBitOffsetsAreRefused)
{
    const char16_t unit = u'a';
    // The view claims one unit more than the limit over a single real unit, which tests the limit
    // without allocating such a text. Reading past the first unit would be undefined behaviour, so
    // the length must be checked before anything else.
    const QStringView huge(&unit, VLTokenRange::kMaximumEnd + 1);
    const QStringView small(&unit, 1);
    const VLDiffTokenizer tokenizer;
    // The requested range is just {0, 1}, so it is the length of the whole text that causes the
    // refusal, on either side and for lines as well as words. The last call repeats the range with
    // a short text and must not throw.
    EXPECT_THROW(tokenizer.createLineHashForStringA(huge, {0, 1}, small, {0, 1}), std::length_error);
    EXPECT_THROW(tokenizer.createLineHashForStringA(small, {0, 1}, huge, {0, 1}), std::length_error);
    EXPECT_THROW(tokenizer.createWordHashForStringA(small, {0, 1}, huge, {0, 1}), std::length_error);
    EXPECT_NO_THROW(tokenizer.createWordHashForStringA(small, {0, 1}, small, {0, 1}));
}

// A is a null QString and B an empty one; neither may yield a token, not even a blank one.
TEST(VLDiffTokenizer, EmptyTextsGiveNoTokens)
{
    const VLTokenHashResult result = hashLines(QString(), "", 2);
    EXPECT_EQ(result.infoA.count(), 0);
    EXPECT_EQ(result.infoB.count(), 0);
    EXPECT_EQ(result.distinctCount, 0u);
    EXPECT_TRUE(result.occurrences.empty());
}

enum class TokenUnit { Line, Word };

// The line or word numbering as the line or word enumeration defines it, kept
// in a plain map of texts, each token numbered as it comes: the meaning that
// the tokenizer's own scanning and table must match.
VLTokenHashResult referenceHash(const QString &a, VLRange rangeA, const QString &b, VLRange rangeB,
                                VLInteger whitespaceHandling, TokenUnit unit = TokenUnit::Line)
{
    // Translates the handling into enumeration options, where each step strips more than the one
    // before: 0 nothing, 1 the terminator, 2 the terminator and the surrounding whitespace.
    const VLStringEnumerationOptions options = whitespaceHandling == 1 ? VLEnumerationExcludeLineTerminator
        : whitespaceHandling == 2 ? VLEnumerationExcludeLineTerminator | VLEnumerationTrimWhitespace
                                  : 0;
    VLTokenHashResult result;
    std::map<QString, VLTokenNumber> entries;
    // Number 0 can be a real blank number, so the value of blankNumber cannot tell whether a blank
    // text has been met; this flag does.
    bool blankSeen = false;
    // Must run for A first and then for B. Both calls share entries, occurrences and
    // distinctCount, so B's known texts find A's numbers and its new ones continue after them.
    const auto hashSide = [&](const QString &string, VLRange range, VLTokenHashInfo &info, bool sideA) {
        const auto enumerate = [&](auto &&function) {
            if (unit == TokenUnit::Line)
                enumerateLinesInRange(string, range, options, function);
            else
                enumerateWordsInRange(string, range, options | VLEnumerationWordBoundaries, function);
        };
        // The text is what the options leave over and serves as the key, while the range is stored
        // as given and may cover more. The enumeration's flag counts as blank only when the
        // handling is not 0.
        enumerate([&](QStringView text, VLRange line, bool flag, VLInteger, bool &) {
            const bool blank = flag && whitespaceHandling != 0;
            // The 0 is a placeholder that is replaced below for a new text; emplace leaves an
            // existing entry as it is. The view is copied into a QString because the map has to
            // own its keys.
            const auto [entry, isNew] = entries.emplace(text.toString(), 0);
            VLTokenNumber number;
            if (isNew) {
                // A new text's number is also its index in occurrences, so this increment and the
                // push_back below belong together: the list's size must equal distinctCount after
                // each token.
                number = result.distinctCount++;
                if (blank && !blankSeen) {
                    result.blankNumber = number;
                    blankSeen = true;
                }
                // A blank text stores the marker rather than its number, which sends later tokens
                // of that text to blankNumber. The text keeps its own entry in occurrences, with
                // the single count it starts with.
                entry->second = blank ? Blank : number;
                result.occurrences.push_back(sideA ? VLTokenOccurrence{1, 0} : VLTokenOccurrence{0, 1});
            } else {
                // A marker can be read here only after a blank text was entered, so blankNumber is
                // set by then. Words of A "a\r\n" and B "a\r\nb" under handling 1: A's terminator
                // is blank and makes 1 the blank number; B's inner one is not blank, finds the
                // marker and is counted at 1.
                number = entry->second == Blank ? result.blankNumber : entry->second;
                ++(sideA ? result.occurrences[number].countA : result.occurrences[number].countB);
            }
            // Blankness belongs to the token, not to its text. In the words of "a\nb\n" under
            // handling 1 the inner "\n" is pushed as number 1, while the final "\n" is pushed as
            // the marker, though it finds the same entry and is counted at 1.
            info.tokenNumbers.push_back(blank ? Blank : number);
            info.tokenRanges.emplace_back(line);
        });
    };
    hashSide(a, rangeA, result.infoA, true);
    hashSide(b, rangeB, result.infoB, false);
    return result;
}

// Random lines of every kind the line scanning must get right: each line
// terminator (CR LF too), blank and whitespace-only lines, tabs, text beyond
// ASCII, and lines long enough to span several scanning blocks.
QString randomLines(std::mt19937 &random, VLInteger minimumLength)
{
    static const char16_t *const pieces[] = {u"int",
                                             u" ",
                                             u"\t",
                                             u"x = 1;",
                                             u"}",
                                             u"\u00E9t\u00E9",
                                             u"\u65E5\u672C",
                                             u"\U0001F600",
                                             u"\u00A0",
                                             u"return value + other * 2;"};
    static const char16_t *const terminators[] = {u"\n", u"\r\n", u"\r", u"\u0085", u"\u2028", u"\u2029"};
    QString text;
    while (text.size() < minimumLength) {
        // The count runs from 0 to 11; at 0 the line consists of its terminator alone, which is
        // how empty lines arise.
        for (unsigned count = random() % 12; count > 0; --count)
            text += QString::fromUtf16(pieces[random() % std::size(pieces)]);
        // Three draws in eight take LF outright and the rest choose evenly among all six, so LF is
        // the most common while the others stay frequent. The text always ends with a terminator
        // and may exceed the minimum length by part of a line.
        text += QString::fromUtf16(terminators[random() % 8 < 3 ? 0 : random() % std::size(terminators)]);
    }
    return text;
}

// Ranges of the two texts that a numbering test covers.
struct RangeCase
{
    // Shown in the failure trace. The ranges are a location and a length in UTF-16 units and need
    // not start or end at a line or word boundary.
    const char *name;
    VLRange rangeA;
    VLRange rangeB;
};

// Uses EXPECT throughout so that one run shows all the fields that differ. Read the ranges first:
// if the texts were split differently, the numbers and counts will usually differ as well. The
// caller's SCOPED_TRACE tells which case failed.
void expectSameHash(const VLTokenHashResult &result, const VLTokenHashResult &expected)
{
    EXPECT_EQ(result.infoA.tokenRanges, expected.infoA.tokenRanges);
    EXPECT_EQ(result.infoB.tokenRanges, expected.infoB.tokenRanges);
    EXPECT_EQ(result.infoA.tokenNumbers, expected.infoA.tokenNumbers);
    EXPECT_EQ(result.infoB.tokenNumbers, expected.infoB.tokenNumbers);
    EXPECT_EQ(result.occurrences, expected.occurrences);
    EXPECT_EQ(result.distinctCount, expected.distinctCount);
    EXPECT_EQ(result.blankNumber, expected.blankNumber);
}

TEST(VLDiffTokenizer, LargeTextsNumberLikeTheLineEnumeration)
{
    // Large enough that both sides are scanned at the same time.
    std::mt19937 random(11);
    const QString a = randomLines(random, 300000);
    QString b = a;
    // B stays mostly A's lines, shifted by the inserts, so many of its texts are already known. An
    // insert may land inside a line or between a CR and its LF.
    for (int edit = 0; edit < 400; ++edit) {
        const qsizetype at = random() % b.size();
        b.insert(at, randomLines(random, 1 + random() % 60));
    }
    // B still ends with A's last terminator, as no insert goes behind the last unit. Dropping one
    // unit leaves the last line unterminated or, if it ended with CR LF, terminated by a lone CR.
    b.chop(1);
    // The inner ranges have to fit the sizes drawn above: 12345 + 250000 lies below A's minimum of
    // 300000, and B's range ends 223 units before its end. With the empty range in A, the
    // numbering is checked with a location in the middle of the text and no length.
    const RangeCase cases[] = {{"WholeTexts", {0, a.size()}, {0, b.size()}},
                               {"RangesInside", {12345, 250000}, {777, b.size() - 1000}},
                               {"EmptyRangeA", {a.size() / 2, 0}, {0, b.size()}}};
    for (const RangeCase &c : cases) {
        for (VLInteger whitespaceHandling : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << c.name << ", whitespace handling " << whitespaceHandling);
            const VLTokenHashResult expected = referenceHash(a, c.rangeA, b, c.rangeB, whitespaceHandling);
            VLDiffTokenizer tokenizer;
            tokenizer.setWhitespaceHandling(whitespaceHandling);
            const VLTokenHashResult result = tokenizer.createLineHashForStringA(a, c.rangeA, b, c.rangeB);
            expectSameHash(result, expected);
        }
    }
}

TEST(VLDiffTokenizer, WordRangesNumberLikeTheWordEnumeration)
{
    // Thousands of words, most of them repeated, numbered by the table in
    // the order the enumeration gives them.
    std::mt19937 random(17);
    const QString a = randomLines(random, 20000);
    const QString b = randomLines(random, 15000);
    // Both inner ranges end within the minimum lengths, at 10234 of 20000 and at 12077 of 15000.
    // Shorter texts would need smaller ranges.
    const RangeCase cases[] = {{"WholeTexts", {0, a.size()}, {0, b.size()}},
                               {"RangesInside", {1234, 9000}, {77, 12000}},
                               {"EmptyRangeA", {a.size() / 2, 0}, {0, b.size()}}};
    for (const RangeCase &c : cases) {
        for (VLInteger whitespaceHandling : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << c.name << ", whitespace handling " << whitespaceHandling);
            const VLTokenHashResult expected
                = referenceHash(a, c.rangeA, b, c.rangeB, whitespaceHandling, TokenUnit::Word);
            VLDiffTokenizer tokenizer;
            tokenizer.setWhitespaceHandling(whitespaceHandling);
            const VLTokenHashResult result = tokenizer.createWordHashForStringA(a, c.rangeA, b, c.rangeB);
            expectSameHash(result, expected);
        }
    }
}

// Long ASCII lines of the kinds that minified code and source maps hold: runs
// of letters and digits joined by the middle characters ("a.b", "1,2",
// "x'y") that a cut between them would split, punctuation, spaces, CR LF, and
// stretches of thousands of units without a place where a word surely ends.
QString randomLongAsciiLines(std::mt19937 &random, VLInteger minimumLength)
{
    static const char16_t *const pieces[]
        = {u"AAAA", u"CAAC", u"sasf", u",",  u";", u"+", u"/",     u"a.b",  u"1,2", u"x'y",  u"_id",
           u"42",   u" ",    u"  ",   u"\t", u"(", u")", u"value", u"3.14", u"=",   u"\r\n", u"\n"};
    QString text;
    while (text.size() < minimumLength) {
        // About one round in 200 adds a run of 2000 to 4999 units drawn from five characters. The
        // index stays within 0 to 4 and so never picks the literal's terminating zero.
        if (random() % 200 == 0) {
            // No certain boundary for thousands of units.
            for (unsigned count = 2000 + random() % 3000; count > 0; --count)
                text += QChar(u"ab1.:"[random() % 5]);
        }
        text += QString::fromUtf16(pieces[random() % std::size(pieces)]);
        // Random numbers of up to ten digits are mostly texts not met before, so the table keeps
        // growing instead of only finding repeats.
        if (random() % 50 == 0)
            text += QString::number(random());
    }
    return text;
}

TEST(VLDiffTokenizer, LongWordRangesNumberLikeTheWordEnumeration)
{
    // Long enough that the words are numbered in chunks on several threads;
    // B is A with edits, so that most of B's texts are A's.
    std::mt19937 random(23);
    const QString a = randomLongAsciiLines(random, 400000);
    QString b = a;
    for (int edit = 0; edit < 300; ++edit)
        b.insert(random() % b.size(), randomLongAsciiLines(random, 1 + random() % 40));
    // Text beyond ASCII throughout: accents, a combining mark, CJK, an emoji
    // sequence, a middle dot between letters, Arabic digits, no-break
    // spaces and terminators beyond ASCII, each next to the ASCII pieces.
    static const char16_t *const beyondAscii[] = {u"\u00E9",
                                                  u"e\u0301",
                                                  u"\u65E5\u672C\u8A9E\u306E",
                                                  u"\U0001F469\u200D\U0001F4BB",
                                                  u"a\u00B7b",
                                                  u"\u0660\u0661",
                                                  u"\u00A0",
                                                  u"\u0085",
                                                  u"\u2028",
                                                  u"\u00E9t\u00E9"};
    QString nonAscii = b;
    // Each insert goes into the text as it has grown so far, so one may fall inside an earlier
    // insert, even between the two halves of a surrogate pair. Lone surrogates must be numbered
    // like the reference does, too.
    for (int insertion = 0; insertion < 400; ++insertion)
        nonAscii.insert(random() % nonAscii.size(), QString::fromUtf16(beyondAscii[random() % std::size(beyondAscii)]));
    QString nonAsciiA = a;
    for (int insertion = 0; insertion < 50; ++insertion)
        nonAsciiA.insert(random() % nonAsciiA.size(),
                         QString::fromUtf16(beyondAscii[random() % std::size(beyondAscii)]));
    // Beyond ASCII in one spot only: the chunks around it stay ASCII.
    QString oneSpotBeyondAscii = b;
    oneSpotBeyondAscii.insert(b.size() / 2, QString::fromUtf16(u"\u00E9t\u00E9 \u65E5\u672C"));
    // A's last terminator a text that A's words never hold, but B's do; and
    // both sides ending with it.
    const QString lineFeedsOnly
        = QString(a).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QStringLiteral("\r\n");
    // The two spaces before the final CR LF are trimmed under handling 2, so there the blank token
    // does not directly follow the last word token.
    const QString endingLikeIt = b + QStringLiteral("  \r\n");
    // The cases refer to the strings above without copying them, and their ranges are computed
    // from the sizes at this point. The strings must stay alive and unchanged until the loop is
    // done.
    const struct
    {
        const char *name;
        const QString &a;
        const QString &b;
        VLRange rangeA;
        VLRange rangeB;
    } cases[] = {{"WholeTexts", a, b, {0, a.size()}, {0, b.size()}},
                 {"RangesInside", a, b, {12345, 350000}, {777, b.size() - 1000}},
                 {"EmptyRangeA", a, b, {a.size() / 2, 0}, {0, b.size()}},
                 {"EmptyRangeB", a, b, {0, a.size()}, {0, 0}},
                 {"TextBeyondAscii", a, nonAscii, {0, a.size()}, {0, nonAscii.size()}},
                 {"TextBeyondAsciiOnBothSides", nonAsciiA, nonAscii, {0, nonAsciiA.size()}, {0, nonAscii.size()}},
                 {"RangesInsideTextBeyondAscii", nonAsciiA, nonAscii, {5000, 300000}, {999, nonAscii.size() - 2000}},
                 {"TextBeyondAsciiInOneSpot", a, oneSpotBeyondAscii, {0, a.size()}, {0, oneSpotBeyondAscii.size()}},
                 {"TerminatorOfAMetInB", lineFeedsOnly, b, {0, lineFeedsOnly.size()}, {0, b.size()}},
                 {"BothEndLikeThat", lineFeedsOnly, endingLikeIt, {0, lineFeedsOnly.size()}, {0, endingLikeIt.size()}},
                 {"TerminatorOfBMetInA", b, lineFeedsOnly, {0, b.size()}, {0, lineFeedsOnly.size()}}};
    for (const auto &c : cases) {
        for (VLInteger whitespaceHandling : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << c.name << ", whitespace handling " << whitespaceHandling);
            const VLTokenHashResult expected
                = referenceHash(c.a, c.rangeA, c.b, c.rangeB, whitespaceHandling, TokenUnit::Word);
            VLDiffTokenizer tokenizer;
            tokenizer.setWhitespaceHandling(whitespaceHandling);
            expectSameHash(tokenizer.createWordHashForStringA(c.a, c.rangeA, c.b, c.rangeB), expected);
        }
    }
}

// The whitespace between words is a token of its own, one per run: two spaces form the single
// token {3, 2} with the new number 4, while the words and the final "\n" around it keep A's
// numbers.
TEST(VLDiffTokenizer, WordTokensIncludeTheGaps)
{
    const VLTokenHashResult result = hashWords("one two\n", "one  two\n", 0);
    EXPECT_EQ(result.infoA.tokenNumbers, (Numbers{0, 1, 2, 3}));
    EXPECT_EQ(result.infoB.tokenNumbers, (Numbers{0, 4, 2, 3}));
    EXPECT_EQ(result.infoB.tokenRanges, (Ranges{{0, 3}, {3, 2}, {5, 3}, {8, 1}}));
}

// The final terminators are different texts, "\n" and "\r\n", but both tokens carry the marker and
// so compare equal. The range still shows the real length, {3, 2} for CR LF.
TEST(VLDiffTokenizer, FinalWordTerminatorIsAppendedAsBlank)
{
    const VLTokenHashResult result = hashWords("a b\n", text(u"a b\r\n"), 1);
    EXPECT_EQ(result.infoA.tokenNumbers, (Numbers{0, 1, 2, Blank}));
    EXPECT_EQ(result.infoA.tokenRanges, (Ranges{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(result.infoB.tokenNumbers, (Numbers{0, 1, 2, Blank}));
    EXPECT_EQ(result.infoB.tokenRanges.back(), (VLTokenRange{3, 2}));
}

TEST(VLDiffTokenizer, InnerWordTerminatorsAreNotBlank)
{
    const VLTokenHashResult result = hashWords("a\nb\n", "b", 1);
    EXPECT_EQ(result.infoA.tokenNumbers, (Numbers{0, 1, 2, Blank}));
    // Number 1 counts both of A's "\n": the inner one, which shows the number, and the final one,
    // which shows the marker. Counting visible numbers in tokenNumbers would give only 1.
    EXPECT_EQ(result.occurrences[1], (VLTokenOccurrence{2, 0}));
    EXPECT_EQ(result.infoB.tokenNumbers, (Numbers{2}));
}

// Word ranges need not adjoin: the two leading spaces and the units 5 and 6 belong to no token, so
// the ranges jump from {4, 1} to {7, 1}. The space between the words is kept. B has no terminator
// and gets no blank token.
TEST(VLDiffTokenizer, TrimmedWordRangeEndsProduceNoTokens)
{
    const VLTokenHashResult result = hashWords(text(u"  a b \t\n"), "a b", 2);
    EXPECT_EQ(result.infoA.tokenNumbers, (Numbers{0, 1, 2, Blank}));
    EXPECT_EQ(result.infoA.tokenRanges, (Ranges{{2, 1}, {3, 1}, {4, 1}, {7, 1}}));
    EXPECT_EQ(result.infoB.tokenNumbers, (Numbers{0, 1, 2}));
}

// The CJK run splits where the script changes, into three kanji, one hiragana and four katakana.
// The combining accent stays in its word, making it five units long, so B's "cafe" is a different
// text and gets number 6.
TEST(VLDiffTokenizer, WordsOfCjkAndAccentedText)
{
    const VLTokenHashResult result = hashWords(text(u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 cafe\u0301"),
                                               text(u"\u65E5\u672C\u8A9E\u306E\u672C cafe"), 0);
    EXPECT_EQ(result.infoA.tokenNumbers, (Numbers{0, 1, 2, 3, 4}));
    EXPECT_EQ(result.infoA.tokenRanges, (Ranges{{0, 3}, {3, 1}, {4, 4}, {8, 1}, {9, 5}}));
    EXPECT_EQ(result.infoB.tokenNumbers, (Numbers{0, 1, 5, 3, 6}));
}

TEST(VLDiffTokenizer, ReconstructMapsTokenIndexesToCharacters)
{
    const Ranges rangesA{{0, 2}, {2, 3}, {5, 1}, {6, 4}, {10, 2}};
    const Ranges rangesB{{0, 4}, {4, 1}};
    // The last diff points one past the final token on both sides, which is a valid place for an
    // empty range and must map to the end of the text rather than read a token there.
    VLTextDiffList diffs{VLTextDiff::diffWithRangeA({0, 1}, {0, 1}, VLTextDiffTypeEqual),
                         VLTextDiff::diffWithRangeA({1, 2}, {1, 0}, VLTextDiffTypeDelete),
                         VLTextDiff::diffWithRangeA({3, 0}, {1, 1}, VLTextDiffTypeInsert),
                         VLTextDiff::diffWithRangeA({5, 0}, {2, 0}, VLTextDiffTypeInsert)};
    VLDiffTokenizer tokenizer;
    // The list is rewritten in place and returned by reference. Afterwards it holds character
    // offsets, so it must not go through this call a second time.
    VLTextDiffList &rewritten = tokenizer.reconstructTokenizedDiffs(diffs, rangesA, rangesB);
    EXPECT_EQ(&rewritten, &diffs);
    // A non-empty range runs from its first token's start to its last token's end: tokens 1 and 2
    // of A, {2, 3} and {5, 1}, give {2, 4}. An empty one takes the start of the token it stands
    // before, 6 for index 3, or the end of the last token, 12 for index 5.
    const std::vector<std::pair<VLRange, VLRange>> expected{
        {{0, 2}, {0, 4}}, {{2, 4}, {4, 0}}, {{6, 0}, {4, 1}}, {{12, 0}, {5, 0}}};
    ASSERT_EQ(diffs.size(), static_cast<qsizetype>(expected.size()));
    for (qsizetype i = 0; i < diffs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(diffs[i].rangeA(), expected[i].first);
        EXPECT_EQ(diffs[i].rangeB(), expected[i].second);
    }
    // Without any tokens in A there is no range to take a position from, so the empty range must
    // come out at 0. B's two tokens join into {0, 5}.
    VLTextDiffList onEmptyA{VLTextDiff::diffWithRangeA({0, 0}, {0, 2}, VLTextDiffTypeInsert)};
    tokenizer.reconstructTokenizedDiffs(onEmptyA, {}, rangesB);
    EXPECT_EQ(onEmptyA[0].rangeA(), (VLRange{0, 0}));
    EXPECT_EQ(onEmptyA[0].rangeB(), (VLRange{0, 5}));
}

// There is one row per token position, with a side left empty once its tokens run out, and the
// blank token appears as "NL?" instead of a number. In the list below, "=" stands between the
// equal counts of number 0 and "|" between the differing ones of number 1. The column widths are
// part of the expected text.
TEST(VLDiffTokenizer, DebugDescription)
{
    const VLTokenHashResult result = hashLines("x\n\n", "x\n", 1);
    EXPECT_EQ(NSStringFromVLTokenHashResult(result),
              " #A |   A |   B |  #B\n"
              "  1 |   0 |   0 |   1\n"
              "  1 | NL? |     |    \n"
              "  -+-   \n"
              "Occurrences: \n"
              "  0:( 1= 1),   1:( 1| 0)");
}

} // namespace
