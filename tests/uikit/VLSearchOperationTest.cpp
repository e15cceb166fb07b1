/*
 * Runs searches over a source text and compares the ranges found, counted in UTF-16 units of the
 * source. The factory picks the kind of search from the argument's type, start() does the work
 * before it returns, and the results are then read from a QVariant. An invalid variant means that
 * there are no results, as after a cancel, while a valid one with an empty list means that nothing
 * matched.
 */
#include "VLSearchOperation.h"
#include "VLRegExSearchOperation.h"
#include "VLTextualSearchOperation.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

std::vector<VLRange> rangesOf(const VLSearchOperation &operation)
{
    // An invalid variant also converts to an empty vector, so this cannot tell a search without
    // results from one without matches; check isValid() first where that matters.
    return operation.searchResults().value<std::vector<VLRange>>();
}

} // namespace

TEST(VLSearchOperation, TextualSearchFindsEveryOccurrenceIgnoringCaseAndDiacritics)
{
    const struct
    {
        const char *name;
        QString source;
        VLRange range;
        QString argument;
        // Locations count from the start of the source, not of the searched range: in "abcabc"
        // searched from 1, the match is at 3.
        std::vector<VLRange> expected;
    } cases[] = {
        {"accent and case", QStringLiteral("\u00C9e"), {0, 2}, QStringLiteral("e"), {{0, 1}, {1, 1}}},
        {"argument with accent",
         QStringLiteral("cafe CAF\u00C9"),
         {0, 9},
         QStringLiteral("caf\u00E9"),
         {{0, 4}, {5, 4}}},
        {"combining mark stays with its letter", QStringLiteral("e\u0301x"), {0, 3}, QStringLiteral("e"), {{0, 2}}},
        {"no overlap", QStringLiteral("aaa"), {0, 3}, QStringLiteral("aa"), {{0, 2}}},
        {"four in a row", QStringLiteral("aaaa"), {0, 4}, QStringLiteral("aa"), {{0, 2}, {2, 2}}},
        {"no match", QStringLiteral("abc"), {0, 3}, QStringLiteral("x"), {}},
        {"empty argument finds nothing", QStringLiteral("abc"), {0, 3}, QString(), {}},
        {"empty source", QString(), {0, 0}, QStringLiteral("a"), {}},
        {"range cuts a word", QStringLiteral("hello hello"), {0, 8}, QStringLiteral("hello"), {{0, 5}}},
        {"range starts inside", QStringLiteral("abcabc"), {1, 5}, QStringLiteral("abc"), {{3, 3}}},
        {"range past the end", QStringLiteral("abab"), {2, 10}, QStringLiteral("ab"), {{2, 2}}},
        {"surrogate pairs",
         QStringLiteral("\U0001F600x\U0001F600"),
         {0, 5},
         QStringLiteral("\U0001F600"),
         {{0, 2}, {3, 2}}},
        {"marks before any letter belong to nothing",
         QStringLiteral("\u0301\u0301ab"),
         {0, 4},
         QStringLiteral("ab"),
         {{2, 2}}},
        // A Hangul syllable decomposes into several letters, none of them a mark.
        {"letters after one that folds to several keep their places",
         QStringLiteral("\uD55Cab\uD55Cab"),
         {0, 6},
         QStringLiteral("ab"),
         {{1, 2}, {4, 2}}},
        {"a mark after a letter that folds to several",
         QStringLiteral("x\uD55C\u0301y"),
         {0, 4},
         QStringLiteral("\uD55Cy"),
         {{1, 3}}},
        {"part of a letter that folds to several", QStringLiteral("a\uD55Ca"), {0, 3}, QStringLiteral("a\u1112"), {}},
        {"a mark after a plain letter beyond the first",
         QStringLiteral("xxe\u0301x"),
         {2, 3},
         QStringLiteral("ex"),
         {{2, 3}}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        auto operation = VLSearchOperation::make(row.source, row.range, row.argument);
        ASSERT_NE(dynamic_cast<VLTextualSearchOperation *>(operation.get()), nullptr);
        operation->start();
        ASSERT_TRUE(operation->searchResults().isValid());
        EXPECT_EQ(rangesOf(*operation), row.expected);
        EXPECT_FALSE(operation->error().isValid());
    }
}

// Long texts are folded a stretch at a time; matches that cross from one
// stretch into the next, letters that fold to several units and marks that
// belong to the letter before must come out as in a short text.
TEST(VLSearchOperation, LongTextsFindWhatShortOnesDo)
{
    const struct
    {
        const char *name;
        QString piece;
        int repeats;
        QString argument;
        VLInteger firstLocation;
        // Measured in the source, so it can exceed the argument's length: "ee" matches two letters
        // with their marks, 4 units.
        VLInteger matchLength;
        VLInteger step;
        std::size_t count;
    } cases[] = {
        {"syllables across stretches", QStringLiteral("\uD55Cab"), 70'000, QStringLiteral("b\uD55Ca"), 2, 3, 3, 69'999},
        {"marks across stretches", QStringLiteral("e\u0301"), 40'001, QStringLiteral("ee"), 0, 4, 4, 20'000},
        {"plain letters across stretches", QStringLiteral("abc"), 50'000, QStringLiteral("CA"), 2, 2, 3, 49'999},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString text = row.piece.repeated(row.repeats);
        auto operation = VLSearchOperation::make(text, {0, text.size()}, row.argument);
        operation->start();
        const std::vector<VLRange> ranges = rangesOf(*operation);
        ASSERT_EQ(ranges.size(), row.count);
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            // Stops at the first wrong range, since one shift would otherwise report tens of
            // thousands of failures.
            if (ranges[i] != VLRange{row.firstLocation + VLInteger(i) * row.step, row.matchLength}) {
                ADD_FAILURE() << "match " << i << " at " << ranges[i].location << ", length " << ranges[i].length;
                break;
            }
        }
    }
}

TEST(VLSearchOperation, RangesAsValues)
{
    auto operation = VLSearchOperation::make(QStringLiteral("abab"), {0, 4}, QStringLiteral("b"));
    operation->setReturnsRangesAsValues(true);
    operation->start();
    const QVariantList values = operation->searchResults().toList();
    ASSERT_EQ(values.size(), 2);
    // The parentheses keep the preprocessor from splitting the macro's arguments at the comma
    // inside the braces.
    EXPECT_EQ(values[0].value<VLRange>(), (VLRange{1, 1}));
    EXPECT_EQ(values[1].value<VLRange>(), (VLRange{3, 1}));
}

TEST(VLSearchOperation, CancelledSearchLeavesNoResults)
{
    auto operation = VLSearchOperation::make(QStringLiteral("abab"), {0, 4}, QStringLiteral("b"));
    // The argument does occur in the text, so the missing results come from the cancel and not
    // from a lack of matches.
    operation->cancel();
    operation->start();
    EXPECT_FALSE(operation->searchResults().isValid());
}

TEST(VLSearchOperation, NonStringArgumentGivesARegExSearchThatFindsNothing)
{
    auto operation = VLSearchOperation::make(QStringLiteral("abc"), {0, 3},
                                             QVariant::fromValue(QRegularExpression(QStringLiteral("b"))));
    EXPECT_NE(dynamic_cast<VLRegExSearchOperation *>(operation.get()), nullptr);
    operation->start();
    EXPECT_FALSE(operation->searchResults().isValid());
}

TEST(VLSearchOperation, OptionsAreKeptAsGiven)
{
    VLSearchOptions options = VLSearchOptions::defaultOptions();
    // The flag is off by default, yet the textual searches above, made without options, ignore
    // case.
    EXPECT_FALSE(options.isCaseInsensitive());
    EXPECT_EQ(options.scope(), 0u);
    options.setScope(3);
    auto operation = VLSearchOperation::make(QStringLiteral("a"), {0, 1}, QStringLiteral("a"), options);
    EXPECT_EQ(operation->searchOptions(), options);
}
