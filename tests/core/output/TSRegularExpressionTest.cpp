/*
 * Checks a regular expression wrapper over ICU: compiling patterns, describing refused ones, and
 * replacing matches by a template. Patterns are compiled by regularExpressionWithPatternString,
 * which gives an empty optional and fills a PLError on failure; the compiled object then replaces
 * text or lists its matches. Failures while replacing use the same error domain as failures while
 * compiling. Most tests are tables of a pattern, an input and the exact expected text, so changed
 * wording in a message breaks them too.
 */
#include "TSRegularExpression.h"
#include "TSRegularExpressionImprovedError.h"
#include "VLRange.h"

#include <unicode/utypes.h>

#include <gtest/gtest.h>

namespace {

// For patterns that must compile, since the optional is dereferenced after a check that only
// records a failure. It uses the default options, under which anchors match at every line.
TSRegularExpression compiled(const QString &pattern)
{
    PLError error;
    std::optional<TSRegularExpression> regex = regularExpressionWithPatternString(pattern, &error);
    EXPECT_TRUE(regex.has_value()) << qPrintable(error.localizedDescription());
    return *regex;
}

VLRange errorRange(const PLError &error)
{
    return error.userInfo().value(TSRegularExpressionErrorRangeKey).value<VLRange>();
}

} // namespace

// The range is a location and length within the pattern, counted from zero: in "abc)" the stray
// bracket is {3, 1}.
struct CompileErrorRow
{
    const char *pattern;
    qint64 code;
    const char16_t *message;
    VLRange range;
};

TEST(TSRegularExpressionImprovedError, RefusedPatternsGetReadableMessageCodeAndRange)
{
    // Backslashes are doubled for C++, so "\\p{Foo}" is a pattern of seven characters and {6, 1}
    // is its closing brace. In "(?<1a>x)" the range {3, 1} marks the digit that may not start a
    // group name. The last row has no readable message of its own and falls back to the name of
    // the ICU code and the nearby text.
    const CompileErrorRow rows[] = {
        // The offset lies past the end: the range falls back to the text after the error, and there is none.
        {"a{3,1}", U_REGEX_MAX_LT_MIN, u"In {min,max}, max is less than min.", VLZeroRange},
        {"*a", U_REGEX_RULE_SYNTAX, u"Invalid Syntax", VLMakeRange(0, 1)},
        {"abc)", U_REGEX_MISMATCHED_PAREN, u"Mismatched Bracket", VLMakeRange(3, 1)},
        {"[abc", U_REGEX_MISSING_CLOSE_BRACKET, u"Missing Close Bracket", VLZeroRange},
        {"a{x}", U_REGEX_BAD_INTERVAL, u"Error in {min,max} interval", VLMakeRange(2, 1)},
        {"\\p{Foo}", U_REGEX_PROPERTY_SYNTAX, u"Incorrect Unicode property", VLMakeRange(6, 1)},
        {"(?<1a>x)", U_REGEX_RULE_SYNTAX, u"Invalid Syntax", VLMakeRange(3, 1)},
        {"(?<name>a)\\k<nope>", U_REGEX_INVALID_CAPTURE_GROUP_NAME, u"Invalid Capture Group Name", VLMakeRange(7, 1)},
        {"\\1", U_REGEX_INVALID_BACK_REF, u"U_REGEX_INVALID_BACK_REF near '\\1\u26A0\uFE0F'", VLZeroRange},
    };
    for (const CompileErrorRow &row : rows) {
        SCOPED_TRACE(row.pattern);
        PLError error;
        EXPECT_FALSE(regularExpressionWithPatternString(QString::fromUtf8(row.pattern), &error).has_value());
        EXPECT_EQ(error.domain(), TSUnicodeErrorDomain);
        EXPECT_EQ(error.code(), row.code);
        EXPECT_EQ(error.localizedDescription(), QString::fromUtf16(row.message));
        EXPECT_EQ(errorRange(error), row.range);
        // The readable error wraps exactly one underlying error with the same code. The size is
        // asserted first because first() needs a list that is not empty.
        ASSERT_EQ(error.underlyingErrors().size(), 1);
        EXPECT_EQ(error.underlyingErrors().first().code(), row.code);
    }
}

TEST(TSRegularExpressionImprovedError, FallbackMessageShowsTheTextAroundTheError)
{
    PLError error;
    EXPECT_FALSE(regularExpressionWithPatternString(QStringLiteral("ab(?<=x+)cd"), &error).has_value());
    EXPECT_EQ(error.code(), U_REGEX_LOOK_BEHIND_LIMIT);
    // The warning sign is inserted at the error position, here after the eight characters up to
    // the plus sign, with the rest of the pattern following it.
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("U_REGEX_LOOK_BEHIND_LIMIT near 'ab(?<=x+\u26A0\uFE0F)cd'"));
}

TEST(TSRegularExpressionImprovedError, NoPlaceForTheErrorJustFails)
{
    // A null error pointer is allowed; the empty optional alone then reports the failure.
    EXPECT_FALSE(regularExpressionWithPatternString(QStringLiteral("a{3,1}"), nullptr).has_value());
}

TEST(TSRegularExpressionImprovedError, DefaultOptionLetsAnchorsMatchEveryLine)
{
    const TSRegularExpression regex = compiled(QStringLiteral("^#.*$"));
    EXPECT_EQ(regex.options(), TSRegularExpression::AnchorsMatchLines);
    // Only the comment text goes; the line ends stay. The dot does not match a carriage return,
    // and the dollar sign matches before CR LF, so "# two\r\n" leaves "\r\n" whole.
    EXPECT_EQ(regex.stringByReplacingMatches(QStringLiteral("# one\ncode\n# two\r\nmore\n"), QString(), nullptr),
              QStringLiteral("\ncode\n\r\nmore\n"));
}

TEST(TSRegularExpression, CallerOptionsAreMappedToICU)
{
    PLError error;
    const auto caseless
        = regularExpressionWithPatternString(QStringLiteral("abc"), TSRegularExpression::CaseInsensitive, &error);
    ASSERT_TRUE(caseless.has_value());
    EXPECT_EQ(caseless->stringByReplacingMatches(QStringLiteral("ABC abc"), QStringLiteral("x"), nullptr),
              QStringLiteral("x x"));

    // With metacharacters ignored the dot is an ordinary character, so "abc" stays and only "a.c"
    // is replaced.
    const auto literal
        = regularExpressionWithPatternString(QStringLiteral("a.c"), TSRegularExpression::IgnoreMetacharacters, &error);
    ASSERT_TRUE(literal.has_value());
    EXPECT_EQ(literal->stringByReplacingMatches(QStringLiteral("abc a.c"), QStringLiteral("x"), nullptr),
              QStringLiteral("abc x"));
}

TEST(TSRegularExpression, EqualityIsPatternAndOptions)
{
    PLError error;
    const auto lines = regularExpressionWithPatternString(QStringLiteral("a+"), &error);
    const auto sameLines = regularExpressionWithPatternString(QStringLiteral("a+"), &error);
    // Empty options replace the default instead of adding to it, so this expression differs from
    // the first although the pattern is the same.
    const auto plain = regularExpressionWithPatternString(QStringLiteral("a+"), {}, &error);
    const auto other = regularExpressionWithPatternString(QStringLiteral("a*"), &error);
    EXPECT_TRUE(*lines == *sameLines);
    EXPECT_FALSE(*lines == *plain);
    EXPECT_FALSE(*lines == *other);
}

struct TemplateRow
{
    const char *name;
    const char16_t *pattern;
    const char16_t *replaceTemplate;
    const char16_t *text;
    const char16_t *expected;
};

TEST(TSRegularExpression, ReplacementTemplatesExpandAsICUDefines)
{
    // With a single group, $12 reads as group 1 followed by the digit 2, so "xa" becomes "xa2".
    // The pattern x* matches the empty string before a, before b and at the end, which gives three
    // hyphens. In the last row the dot takes the whole surrogate pair, so the brackets never split
    // it.
    const TemplateRow rows[] = {
        {"swap groups", u"(\\w+)=(\\w+)", u"$2=$1", u"a=b, cd=ef", u"b=a, ef=cd"},
        {"whole match", u"\\d+", u"<$0>", u"v1.22", u"v<1>.<22>"},
        {"escaped dollar", u"\\d+", u"\\$", u"a1b2", u"a$b$"},
        {"escaped backslash", u"-", u"\\\\", u"a-b", u"a\\b"},
        {"named group", u"(?<year>\\d{4})-\\d{2}", u"${year}", u"2024-03", u"2024"},
        // Digits after a group number are literal once the number would name a missing group.
        {"longest existing group", u"(a)", u"$12", u"xa", u"xa2"},
        {"empty template deletes", u"[ \\t]+$", u"", u"a  \nb\t\n", u"a\nb\n"},
        {"empty matches", u"x*", u"-", u"ab", u"-a-b-"},
        {"no match keeps text", u"zzz", u"y", u"abc", u"abc"},
        {"empty text", u"a", u"b", u"", u""},
        {"surrogate pairs stay whole", u".", u"[$0]", u"a\U0001F600", u"[a][\U0001F600]"},
    };
    for (const TemplateRow &row : rows) {
        SCOPED_TRACE(row.name);
        // The default options matter for the row that deletes trailing blanks: its dollar sign has
        // to match at the end of both lines, not just at the end of the text.
        const TSRegularExpression regex = compiled(QString::fromUtf16(row.pattern));
        PLError error;
        const std::optional<QString> replaced = regex.stringByReplacingMatches(
            QString::fromUtf16(row.text), QString::fromUtf16(row.replaceTemplate), &error);
        ASSERT_TRUE(replaced.has_value()) << qPrintable(error.localizedDescription());
        EXPECT_EQ(*replaced, QString::fromUtf16(row.expected));
    }
}

// Here no shorter group number exists to fall back on, as it does for $12 in the table above, so
// $1 is an error and not literal text.
TEST(TSRegularExpression, TemplateNamingAMissingGroupIsAnError)
{
    const TSRegularExpression regex = compiled(QStringLiteral("a"));
    for (const QString &replaceTemplate : {QStringLiteral("$1"), QStringLiteral("${name}")}) {
        SCOPED_TRACE(qPrintable(replaceTemplate));
        PLError error;
        EXPECT_FALSE(regex.stringByReplacingMatches(QStringLiteral("aaa"), replaceTemplate, &error).has_value());
        EXPECT_EQ(error.domain(), TSUnicodeErrorDomain);
        EXPECT_EQ(error.localizedDescription(),
                  QStringLiteral(
                      "The replacement template refers to a capture group that the regular expression does not have."));
    }
}

TEST(TSRegularExpression, RunawayBacktrackingIsStoppedAndReported)
{
    // The final b keeps the dollar sign from matching, so the engine tries the ways to split the
    // run of a's among repetitions of the group. Their number doubles with each further a, to 2^63
    // for all 64, so the match would not end in any useful time without a limit.
    const TSRegularExpression regex = compiled(QStringLiteral("(a+)+$"));
    const QString text = QString(64, QLatin1Char('a')) + QLatin1Char('b');
    PLError error;
    EXPECT_FALSE(regex.stringByReplacingMatches(text, QString(), &error).has_value());
    EXPECT_EQ(error.domain(), TSUnicodeErrorDomain);
    EXPECT_EQ(error.code(), U_REGEX_TIME_OUT);
    EXPECT_EQ(error.localizedDescription(),
              QStringLiteral("The regular expression took too long on this text and was stopped."));
}

TEST(TSRegularExpression, StepBudgetLeavesLinearPatternsOnLargeTextsAlone)
{
    QString text;
    const QString line
        = QStringLiteral("# 2024-03-15 12:00 comment   \n    value = compute(42, \"text\"); // v1.2.3  \n");
    // Whole copies are appended until the text holds at least four million characters. A limit
    // tight enough to stop the runaway pattern above must still let ordinary patterns finish on a
    // text of this size.
    while (text.size() < 4'000'000)
        text += line;
    for (const QString &pattern : {QStringLiteral("^#.*$"), QStringLiteral("\\s+$"),
                                   QStringLiteral("\\d{4}-\\d{2}-\\d{2}"), QStringLiteral("(compute|value).*text")}) {
        SCOPED_TRACE(qPrintable(pattern));
        PLError error;
        EXPECT_TRUE(compiled(pattern).stringByReplacingMatches(text, QStringLiteral("x"), &error).has_value())
            << qPrintable(error.localizedDescription());
    }
}

TEST(TSRegularExpression, MatchesCarryTheirPlacesAndOnlyTheirOwnExpansion)
{
    PLError error;
    // In "abbcxbd" the first match is "bbc" at 1, and the template puts its second group first,
    // giving "<cbb>". The second is the lone b at 5, where the optional c matched nothing and adds
    // nothing. Text between matches, such as the x, appears in neither replacement.
    const auto matches = compiled(QStringLiteral("(b+)(c?)"))
                             .matchesWithReplacements(QStringLiteral("abbcxbd"), QStringLiteral("<$2$1>"), &error);
    ASSERT_TRUE(matches.has_value()) << qPrintable(error.localizedDescription());
    ASSERT_EQ(matches->size(), 2);
    EXPECT_EQ(matches->at(0).start, 1);
    EXPECT_EQ(matches->at(0).length, 3);
    EXPECT_EQ(matches->at(0).replacement, QStringLiteral("<cbb>"));
    EXPECT_EQ(matches->at(1).start, 5);
    EXPECT_EQ(matches->at(1).length, 1);
    EXPECT_EQ(matches->at(1).replacement, QStringLiteral("<b>"));
    // Empty matches are reported as matches of length 0.
    const auto empty = compiled(QStringLiteral("x*")).matchesWithReplacements(QStringLiteral("ab"), QString(), &error);
    ASSERT_TRUE(empty.has_value());
    for (const auto &match : *empty)
        EXPECT_EQ(match.length, 0);
    // The count covers the groups in parentheses only; the whole match, which templates call $0,
    // is not included.
    EXPECT_EQ(compiled(QStringLiteral("(a)(b)(c)")).captureGroupCount(), 3);
    EXPECT_EQ(compiled(QStringLiteral("abc")).captureGroupCount(), 0);
}
