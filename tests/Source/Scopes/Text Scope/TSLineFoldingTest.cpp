/*
 * Checks the record of folded lines: it starts empty, and copying it duplicates the table but not
 * the entries. An entry recognises the marker pair it was made for, or failing that, the same
 * text.
 */
#include "TSLineFolding.h"
#include "TSTextLayoutMarkerPair.h"

#include <gtest/gtest.h>

namespace {

TEST(TSLineFoldingTest, aNewFoldingHidesNothing)
{
    TSLineFolding folding;
    EXPECT_FALSE(folding.linesIndexSet());
    EXPECT_FALSE(folding.charactersIndexSet());
    EXPECT_FALSE(folding.charactersWithoutLastLineEndingIndexSet());
    EXPECT_FALSE(folding.controlCharactersIndexSet());
    EXPECT_TRUE(folding.ignoreInformationMapTable().empty());
}

TEST(TSLineFoldingTest, aCopyHasItsOwnTableButSharesTheInformations)
{
    auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 4}, {0, 4}, 0);
    TSLineFolding folding;
    auto information = std::make_shared<TSLineFoldingTextSnippetIgnoreInformation>(QStringLiteral("abc"), pair);
    folding.ignoreInformationMapTable()[{1, 2}] = information;
    // Erasing and adding in the copy must leave the original's one entry in place, while both
    // tables point to the same information.
    TSLineFolding copy = folding;
    copy.ignoreInformationMapTable().erase({1, 2});
    copy.ignoreInformationMapTable()[{5, 1}] = information;
    EXPECT_EQ(folding.ignoreInformationMapTable().size(), 1u);
    EXPECT_EQ(folding.ignoreInformationMapTable().at({1, 2}), copy.ignoreInformationMapTable().at({5, 1}));
}

TEST(TSLineFoldingTest, anInformationMatchesItsPairAnyTextThenOnlyTheSameText)
{
    auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 4}, {0, 4}, 0);
    // Equal ranges but a separate object, so only its text can make it match.
    auto other = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 4}, {0, 4}, 0);
    TSLineFoldingTextSnippetIgnoreInformation information(QStringLiteral("line one\nline two\n"), pair);
    EXPECT_TRUE(information.matchesObject(pair, QStringLiteral("anything")));
    EXPECT_TRUE(information.matchesObject(other, QStringLiteral("line one\nline two\n")));
    EXPECT_FALSE(information.matchesObject(other, QStringLiteral("line one\nline twO\n")));
    // SHA-256 gives 32 bytes, written as 64 hexadecimal digits.
    EXPECT_EQ(information.initialTextSnippetSha256Hash().size(), 64);
    // Drops the last owner: the information does not keep its pair alive.
    pair.reset();
    EXPECT_FALSE(information.representedObject());
    EXPECT_FALSE(information.matchesObject(other, QStringLiteral("changed")));
}

} // namespace
