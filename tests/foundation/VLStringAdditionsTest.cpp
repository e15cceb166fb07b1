/*
 * Checks free functions on strings: shortening, escaping, whitespace, paths, searching, ordering,
 * hex output, replacing and decoding. Larger sets of inputs run from local tables with a trace
 * that names the failing row. Several functions tell a null string from an empty one, which
 * QString's equality does not, so those results are also tested with isNull. Tests that change the
 * default locale put it back, because the whole process shares it.
 */
#include "VLStringAdditions.h"

#include "VLDataAdditions.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(VLStringAdditions, ShorteningHashRefsCutsLongHexRunsButNotNumbers)
{
    struct Case
    {
        const char *name;
        QString text;
        qsizetype length;
        QString expected;
    };
    // A run of hex digits longer than the limit is cut to it, even inside a longer word, unless
    // the run is all decimal digits. So d20240315 is cut to d202403, but v20240315x stays, as v is
    // no hex digit. With length 0, "see cafe1 42" also loses the ee of "see", which leaves s, two
    // spaces and 42.
    const Case cases[] = {
        {"twelve digits in a sentence", "Fix 0123456789ab here", 7, "Fix 0123456 here"},
        {"short hex words stay", "bad cafe", 7, "bad cafe"},
        {"run of exactly the length stays", "abcdef1", 7, "abcdef1"},
        {"upper case", "ABCDEF0123", 7, "ABCDEF0"},
        {"inside a longer word", "xdeadbeef1234y", 7, "xdeadbeey"},
        {"several runs", "a1b2c3d4e5 and f6a7b8c9d0", 4, "a1b2 and f6a7"},
        {"plain number stays", "released 20240315", 7, "released 20240315"},
        {"number after a letter that is no hex digit stays", "v20240315x", 7, "v20240315x"},
        {"number after a hex letter is a hash", "d20240315", 7, "d202403"},
        {"digits with a hex letter are a hash", "2024a0315", 7, "2024a03"},
        {"length zero drops every hex run but numbers", "see cafe1 42", 0, "s  42"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stringByShorteningHashRefsToLength(c.text, c.length), c.expected);
    }
}

TEST(VLStringAdditions, TruncatingKeepsShorterTextsAndMarksCutOnes)
{
    EXPECT_EQ(stringByTruncatingToMaxLength("abcd", 5), "abcd");
    EXPECT_EQ(stringByTruncatingToMaxLength("abcde", 5), QStringLiteral("abcde\u2026"));
    // The ellipsis comes on top of the limit: seven characters cut at 5 give six.
    EXPECT_EQ(stringByTruncatingToMaxLength("abcdefg", 5), QStringLiteral("abcde\u2026"));
}

TEST(VLStringAdditions, AddingBackslashesEscapesTheBackslashFirst)
{
    EXPECT_EQ(stringByAddingBackslashes("\\n"), "\\\\n");
    // Were the backslash escaped last, the one just added for the tab would be doubled and the
    // text would read as a backslash and a t.
    EXPECT_EQ(stringByAddingBackslashes("a\tb\r\n\"c'"), "a\\tb\\r\\n\\\"c\\'");
}

TEST(VLStringAdditions, ScriptStringIsAJsonLiteralThatCannotBreakOut)
{
    // These inputs hold what could end a string literal, a template literal or a script element,
    // along with the line separators U+2028 and U+2029 and a null string.
    const QString inputs[] = {
        QStringLiteral("\\`;alert(1)//"),
        QStringLiteral("${x} `y` \"z\" 'w'"),
        QStringLiteral("</script><script>alert(1)</script>"),
        QStringLiteral("line\nbreak\r\ttab\u0001\u2028\u2029"),
        QStringLiteral("emoji \U0001F600 & <>"),
        QString(),
    };
    for (const QString &input : inputs) {
        SCOPED_TRACE(input.toStdString());
        const QString literal = stringAsJavaScriptRawString(input);
        EXPECT_TRUE(literal.startsWith('"') && literal.endsWith('"'));
        for (const QChar forbidden : {QChar('<'), QChar('>'), QChar('\n'), QChar('\r'), QChar(0x2028), QChar('\'')})
            EXPECT_FALSE(literal.contains(forbidden));
        QJsonParseError error;
        // The literal is wrapped in an array because QJsonDocument takes an array or an object at
        // the top level. Reading it back must give the input again, so the escaping loses nothing.
        const QJsonDocument parsed = QJsonDocument::fromJson(("[" + literal + "]").toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << literal.toStdString();
        EXPECT_EQ(parsed.array().at(0).toString(), input);
    }
    // A lone surrogate has no valid UTF-8 form, so it has to be written as an escape.
    EXPECT_EQ(stringAsJavaScriptRawString(QString(QChar(0xD800))), "\"\\ud800\"");
}

TEST(VLStringAdditions, WhitespaceQuestions)
{
    // An empty string is refused with an exception, so callers have to test for it first.
    EXPECT_THROW(isWhitespace(""), std::invalid_argument);
    EXPECT_TRUE(isWhitespace(QStringLiteral(" \t\r\n\u00A0\u2028")));
    EXPECT_FALSE(isWhitespace(" a "));
    EXPECT_EQ(stringByStrippingWhitespace(QStringLiteral("\n\t a b \u3000")), "a b");
    QString text = QStringLiteral("  x\n");
    stripWhitespace(text);
    EXPECT_EQ(text, "x");
    // Each newline character is replaced on its own, so CR LF becomes two spaces. The tab is no
    // newline and stays.
    EXPECT_EQ(stringByReplacingNewlinesWithSpaces(QStringLiteral("a\r\nb\u2028c\u0085d\te")), "a  b c d\te");
}

TEST(VLStringAdditions, PrependingLinesKeepsEachTerminator)
{
    EXPECT_EQ(stringByPrependingLinesWithString("a\nb\r\nc", "> "), "> a\n> b\r\n> c");
    // A blank line gets the prefix too, but nothing is added after the final terminator, where no
    // further line begins.
    EXPECT_EQ(stringByPrependingLinesWithString("a\n\n", "> "), "> a\n> \n");
    // {4, 3} covers "two"; the range is widened to the whole line with its line feed, and the
    // other lines are left out of the result.
    EXPECT_EQ(stringByPrependingLinesOfSubstringInRange("one\ntwo\nthree", {4, 3}, "# "), "# two\n");
    EXPECT_EQ(stringByPrependingString("b", "a"), "ab");
}

TEST(VLStringAdditions, PathJoining)
{
    struct Case
    {
        QString path, other, expected;
    };
    // Repeated slashes shrink to one and a trailing one is dropped. With one side empty the other
    // is returned without an added slash, so an empty path and b do not turn into an absolute
    // path.
    const Case cases[] = {
        {"/a", "b/c", "/a/b/c"}, {"/a/", "/b//c/", "/a/b/c"}, {"", "b", "b"}, {"/", "b", "/b"}, {"a", "", "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.path + " + " + c.other).toStdString());
        EXPECT_EQ(pathByAppendingPath(c.path, c.other), c.expected);
    }
    // The two dots remove b, while the single dot and the last slash vanish. At the root there is
    // nothing to remove, so "../x" gives /x.
    EXPECT_EQ(absolutePathByAppendingRelativePath("/a/b", "../c/./d/"), "/a/c/d");
    EXPECT_EQ(absolutePathByAppendingRelativePath("/", "../x"), "/x");
    EXPECT_EQ(absolutePathByAppendingRelativePath("~", "x"), QDir::homePath() + "/x");
    // An absolute second path is refused here, whereas pathByAppendingPath above accepts one with
    // a leading slash and joins it.
    EXPECT_THROW(absolutePathByAppendingRelativePath("/a", "/etc"), std::invalid_argument);
    EXPECT_EQ(stringByStandardizingPath("a/./b/"), "a/b");
}

// Only the home folder as a whole leading component becomes "~".
TEST(VLStringAdditions, AbbreviatingTheHomeFolder)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(stringByAbbreviatingWithTildeInPath(home), "~");
    EXPECT_EQ(stringByAbbreviatingWithTildeInPath(home + "/src/proj"), "~/src/proj");
    EXPECT_EQ(stringByAbbreviatingWithTildeInPath(home + "-old/proj"), home + "-old/proj");
    EXPECT_EQ(stringByAbbreviatingWithTildeInPath("/elsewhere/proj"), "/elsewhere/proj");
}

TEST(VLStringAdditions, SearchingAndCutting)
{
    // The third argument is where the search starts: from 2 the match at 1 is passed over and the
    // one at 4 found. An empty search text counts as not found.
    EXPECT_EQ(rangeOfString("abcabc", "bc", 2), (VLRange{4, 2}));
    EXPECT_EQ(rangeOfString("abcabc", "bc", 5), VLNotFoundRange);
    EXPECT_EQ(rangeOfString("abc", "", 0), VLNotFoundRange);
    // The second index is exclusive, so 1 to 4 gives three characters.
    EXPECT_EQ(substringBetweenIndex("abcdef", 1, 4), "bcd");
    EXPECT_EQ(keyPathWithComponents({"a", "b", "c"}), "a.b.c");
    EXPECT_TRUE(keyPathWithComponents({}).isNull());
    EXPECT_EQ(VL_base64URLSafeToBase64("a-b_c"), "a+b/c");
}

TEST(VLStringAdditions, NumericalCompareOrdersDigitRunsByValue)
{
    struct Case
    {
        QString a, b;
        int expected;
    };
    // Digit runs compare as numbers, so 10 comes after 9 in v1.10 and v1.9. Leading zeros do not
    // count: x007 and x7 give 0 although the strings differ.
    const Case cases[] = {
        {"file2", "file10", -1}, {"a10b", "a9b", 1}, {"x007", "x7", 0},
        {"abc", "abd", -1},      {"ab", "abc", -1},  {"v1.10", "v1.9", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.a + " / " + c.b).toStdString());
        EXPECT_EQ(numericalCompare(c.a, c.b), c.expected);
        EXPECT_EQ(numericalCompare(c.b, c.a), -c.expected);
    }
}

TEST(VLStringAdditions, FinderCompareIgnoresCaseAndReadsNumbersButOrdersEveryPair)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(finderCompare("File10", "file9"), 1);
    EXPECT_EQ(finderCompare("a", "B"), -1);
    EXPECT_EQ(finderCompare("same", "same"), 0);
    // Names that differ in case alone still need a fixed order, or a sorted list could change from
    // run to run. Which one comes first is left open; swapping the two must flip the sign.
    const int order = finderCompare("File", "file");
    EXPECT_NE(order, 0);
    EXPECT_EQ(finderCompare("file", "File"), -order);
    QLocale::setDefault(previous);
}

TEST(VLStringAdditions, HexAndDebugPictures)
{
    // The length is passed because the data starts with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(VL_niceHexString(QByteArray("\x00\xAB\x10", 3)), "00 AB 10");
    EXPECT_FALSE(VL_niceHexString(QByteArray()).isNull());
    EXPECT_EQ(VL_niceHexString(QByteArray()), "");
    EXPECT_EQ(VL_UTF8Name(QStringLiteral("\u00E9")), "UTF-8: C3 A9");
    // Label "2: " (3), column 1, one tab before the range (3 more).
    EXPECT_EQ(VL_debugStringToShowRange("one\n\ttwo three\nfour", {5, 3}),
              QStringLiteral("2: \ttwo three\n       \u2580\u2580\u2580\n"));
    EXPECT_EQ(VL_debugStringToShowRange("ab", {0, 1}), QStringLiteral("1: ab   \u2580\n"));
}

TEST(VLStringAdditions, ReplacingCharactersWorksBackwardsOneCharacterAtATime)
{
    const VLCharacterSet brackets = [](char32_t c) { return c == U'<' || c == U'>'; };
    QString text = "a<b>c<";
    std::vector<VLRange> seen;
    // Matches are visited from the end, so a longer replacement does not shift the ranges still to
    // come. The brackets at 1, 3 and 5 are therefore reported as 5, 3, 1, in positions of the
    // unchanged text.
    VL_replaceCharactersInSet(text, brackets, [&](const QString &character, VLRange range, bool &) {
        seen.push_back(range);
        return character == "<" ? QStringLiteral("&lt;") : QStringLiteral("&gt;");
    });
    EXPECT_EQ(text, "a&lt;b&gt;c&lt;");
    EXPECT_EQ(seen, (std::vector<VLRange>{{5, 1}, {3, 1}, {1, 1}}));

    QString stopped = "<<<";
    int calls = 0;
    VL_replaceCharactersInSet(stopped, brackets, [&](const QString &, VLRange, bool &stop) {
        // Setting stop also discards the text returned by that same call: the second call returns
        // x, yet just the last bracket has been replaced.
        stop = ++calls == 2;
        return QStringLiteral("x");
    });
    EXPECT_EQ(stopped, "<<x");
    EXPECT_EQ(calls, 2);

    // The emoji is one character of two UTF-16 units, so the set sees a single code point while
    // the range is {1, 2}.
    QString pair = QStringLiteral("a\U0001F600\tb");
    VL_replaceCharactersInSet(
        pair, [](char32_t c) { return c == U'\U0001F600'; },
        [](const QString &character, VLRange range, bool &) {
            EXPECT_EQ(range, (VLRange{1, 2}));
            EXPECT_EQ(character.size(), 2);
            return QStringLiteral("[smile]");
        });
    VL_replaceCharactersInSet(pair, tabCharacterSet(),
                              [](const QString &, VLRange, bool &) { return QStringLiteral("    "); });
    EXPECT_EQ(pair, "a[smile]    b");
}

TEST(VLStringAdditions, DecodingDataFailsOnBadBytes)
{
    EXPECT_EQ(stringWithData(QByteArray("caf\xC3\xA9"), QStringConverter::Utf8), QStringLiteral("caf\u00E9"));
    EXPECT_TRUE(stringWithData(QByteArray("\xFF\xFE\xFD", 3), QStringConverter::Utf8).isNull());
    // Null data gives a null string, the same result as bad bytes. Data that is empty but not null
    // decodes to an empty, non-null string, so isNull alone tells failure from empty text.
    EXPECT_TRUE(stringWithData(QByteArray(), QStringConverter::Utf8).isNull());
    const QString empty = stringWithData(QByteArray(""), QStringConverter::Utf8);
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
}
