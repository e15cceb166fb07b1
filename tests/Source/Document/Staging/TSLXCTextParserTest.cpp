/*
 * Checks how a test failure message becomes two texts to compare: the same heading on both sides,
 * then a blank line and that side's value. A table of messages runs through the shared parser with
 * its shipped patterns. Parsers built from patterns written here then show what happens to an
 * expression that does not compile, lacks a part or would search too long: the next expression
 * gets its turn. The last test pins the length up to which a text is searched at all.
 */
#include "TSLXCTextParser.h"

#include "TSCapturedErrors.h"

#include <gtest/gtest.h>

namespace {

// One row of the table. Rows without a match leave both sides empty, and the test compares them
// too, so a failed parse must not hand back half a result.
struct ParserCase
{
    const char *name;
    QString text;
    bool match;
    QString lhs;
    QString rhs;
};

// The shipped patterns, on the failure messages as tests print them and as they are copied.
std::vector<ParserCase> shippedPatternCases()
{
    // In the first row the location, the test name and the assertion each get a heading line,
    // followed by a blank line and alpha or beta; the remark "names differ" is dropped. A part the
    // message lacks leaves no empty line behind, as the second row shows, and the accuracy after
    // "+/-" appears on neither side.
    return {
        {"SwiftOnLinux",
         QStringLiteral("/src/Tests/ParserTests.swift:12: error: ParserTests.testName : XCTAssertEqual failed: "
                        "(\"alpha\") is not equal to (\"beta\") - names differ\n"),
         true,
         QStringLiteral("/src/Tests/ParserTests.swift:12\nParserTests.testName\nXCTAssertEqual failed\n\nalpha\n"),
         QStringLiteral("/src/Tests/ParserTests.swift:12\nParserTests.testName\nXCTAssertEqual failed\n\nbeta\n")},
        {"WithoutLocationAndName", QStringLiteral("XCTAssertEqual failed: (\"1\") is not equal to (\"2\")"), true,
         QStringLiteral("XCTAssertEqual failed\n\n1\n"), QStringLiteral("XCTAssertEqual failed\n\n2\n")},
        {"MultiLineValues",
         QStringLiteral("XCTAssertEqual failed: (\"line one\nline two\") is not equal to (\"line one\nline 2\")\n"
                        "Test Case 'X' failed (0.01 seconds)."),
         true, QStringLiteral("XCTAssertEqual failed\n\nline one\nline two\n"),
         QStringLiteral("XCTAssertEqual failed\n\nline one\nline 2\n")},
        {"OrderingAssertion", QStringLiteral("XCTAssertGreaterThan failed: (\"3\") is not greater than (\"5\")"), true,
         QStringLiteral("XCTAssertGreaterThan failed\n\n3\n"), QStringLiteral("XCTAssertGreaterThan failed\n\n5\n")},
        {"AccuracyAssertion",
         QStringLiteral("XCTAssertEqualWithAccuracy failed: (\"1.0\") is not equal to (\"1.5\") +/- (\"0.1\")"), true,
         QStringLiteral("XCTAssertEqualWithAccuracy failed\n\n1.0\n"),
         QStringLiteral("XCTAssertEqualWithAccuracy failed\n\n1.5\n")},
        {"ObjectiveCExpressions",
         QStringLiteral("-[ParserTests testName] : ((a) equal to (b)) failed: (\"x\") is not equal to (\"y\")"), true,
         QStringLiteral("-[ParserTests testName]\n((a) equal to (b)) failed\n\nx\n"),
         QStringLiteral("-[ParserTests testName]\n((a) equal to (b)) failed\n\ny\n")},
        {"OnlyTheFirstFailureCounts",
         QStringLiteral("XCTAssertEqual failed: (\"a\") is not equal to (\"b\")\n"
                        "XCTAssertEqual failed: (\"c\") is not equal to (\"d\")"),
         true, QStringLiteral("XCTAssertEqual failed\n\na\n"), QStringLiteral("XCTAssertEqual failed\n\nb\n")},
        {"AssertionWithoutValues", QStringLiteral("XCTAssertTrue failed"), false, {}, {}},
        {"PlainText", QStringLiteral("just some text\nto compare"), false, {}, {}},
        {"EmptyString", QString(), false, {}, {}},
    };
}

class ShippedPatterns : public testing::TestWithParam<ParserCase>
{
};

TEST_P(ShippedPatterns, RecognisedFailuresGiveBothSidesUnderOneHeading)
{
    const ParserCase &row = GetParam();
    const TSLXCParserResult result = TSLXCTextParser::sharedParser().parseString(row.text);
    EXPECT_EQ(result.match, row.match);
    EXPECT_EQ(result.lhs, row.lhs);
    EXPECT_EQ(result.rhs, row.rhs);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(TSLXCTextParser, ShippedPatterns, testing::ValuesIn(shippedPatternCases()),
                         [](const testing::TestParamInfo<ParserCase> &info) { return std::string(info.param.name); });

TEST(TSLXCTextParserTest, TheResourceHoldsPatternsThatAllCompile)
{
    // A pattern that does not compile is left out of the list, so the count reveals it. Adding a
    // shipped pattern means raising this number.
    EXPECT_EQ(TSLXCTextParser::sharedParser().expressions().size(), 2);
    EXPECT_TRUE(TSLXCTextParser(QStringLiteral("/nonexistent/XCTestFormats.plist")).expressions().isEmpty());
}

TEST(TSLXCTextParserTest, ABadPatternIsSkippedReportedAndTheOthersStillServe)
{
    // Made before the parser, so that errors reported during its construction are captured as
    // well.
    const TSCapturedErrors captured;
    // The first pattern never closes its group and cannot compile; the second is sound and reads
    // "A: x y" as assertion A with the values x and y.
    const TSLXCTextParser parser(
        {QStringLiteral("(?<assert>unclosed"), QStringLiteral("(?<assert>A): (?<lhs>\\w+) (?<rhs>\\w+)")});
    ASSERT_EQ(parser.expressions().size(), 1);
    EXPECT_TRUE(parser.parseString(QStringLiteral("A: x y")).match);
    EXPECT_EQ(captured.lines().size(), 1) << captured.lines().join(u'|').toStdString();
}

TEST(TSLXCTextParserTest, AMatchWithoutAllThreePartsLeavesTheTextToALaterExpression)
{
    // The first expression matches but has no rhs group; the second recognises the text.
    const TSLXCTextParser parser({QStringLiteral("(?<assert>CHECK) (?<lhs>\\w+)"),
                                  QStringLiteral("(?<name>\\w+): (?<assert>CHECK) (?<lhs>\\w+) vs (?<rhs>\\w+)")});
    const TSLXCParserResult result = parser.parseString(QStringLiteral("suite: CHECK left vs right"));
    ASSERT_TRUE(result.match);
    // The text itself has no word "failed": the parser adds it after the assert part. The optional
    // name goes on a line of its own above.
    EXPECT_EQ(result.lhs, QStringLiteral("suite\nCHECK failed\n\nleft\n"));
    EXPECT_EQ(result.rhs, QStringLiteral("suite\nCHECK failed\n\nright\n"));
}

TEST(TSLXCTextParserTest, ARunawayExpressionIsStoppedAndTheNextOneStillRuns)
{
    // A run of 40 letters can be split among the nested repetitions in 2^39 ways, and none of them
    // helps, because a b follows the run where the pattern wants the end. The second expression
    // matches the same text easily.
    const TSLXCTextParser parser(
        {QStringLiteral("(?<assert>(a+)+)$(?<lhs>x)(?<rhs>y)"), QStringLiteral("(?<assert>a)a*b(?<lhs>)(?<rhs>)")});
    const QString text = QString(40, u'a') + u'b';
    const TSLXCParserResult result = parser.parseString(text);
    EXPECT_TRUE(result.match);
    // Groups that match empty text still count as present, unlike a group the expression does not
    // have. The assert part takes only the first a, so the side is "a failed", a blank line and an
    // empty value.
    EXPECT_EQ(result.lhs, QStringLiteral("a failed\n\n\n"));
}

// Texts are staged on the main thread: a long page is compared as it is,
// even when a failure message ends it, instead of being searched for one.
TEST(TSLXCTextParserTest, ATextOverTheBoundIsNotSearched)
{
    const QString failure = QStringLiteral("XCTAssertEqual failed: (\"1\") is not equal to (\"2\")");
    const QString filler = QStringLiteral("a line of a long page\n");
    QString text;
    // The loop overshoots and the cut below corrects it, so that text and failure together have
    // exactly the permitted length. Were the bound 1000, the 50 characters of the failure would
    // leave 950: the 22-character filler grows to 968 and is cut back to 950.
    while (text.size() + failure.size() <= TSLXCTextParser::MaximumParsedLength)
        text += filler;
    text.truncate(TSLXCTextParser::MaximumParsedLength - failure.size());
    EXPECT_TRUE(TSLXCTextParser::sharedParser().parseString(text + failure).match) << "at the bound";
    // The extra character goes in front, so the message at the end stays whole and only the length
    // can explain the missing match.
    EXPECT_FALSE(TSLXCTextParser::sharedParser().parseString(u'x' + text + failure).match) << "one past it";
}

} // namespace
