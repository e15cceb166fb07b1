/*
 * Checks how text diffs become edit pairs, and how a deletion followed by an insertion is
 * recognised as a change. One route keeps the ranges the diffs already have and joins neighbouring
 * change pairs; the other works out the ranges by running through the texts and joins nothing. The
 * later tests find candidates in a pair list, decide whether each is a change, and build the pair
 * that stands for it. Pairs are mostly compared as rendered strings, so a failure shows type, text
 * and range together.
 */
#include "VLTextEditGenerator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Sets the change flag apart from the type: an insertion or deletion with the flag set becomes a
// change pair, and without it stays what it is.
VLTextDiff diff(VLTextDiffType type, VLRange rangeA, VLRange rangeB, const QString &text, bool change = false)
{
    VLTextDiff result = VLTextDiff::diffWithRangeA(rangeA, rangeB, type);
    result.setString(text);
    result.setChange(change);
    return result;
}

VLTextDiff changeDiff(VLTextDiffType type, VLRange rangeA, VLRange rangeB, const QString &text)
{
    return diff(type, rangeA, rangeB, text, true);
}

// The marker has the type of an equality, and only the end-of-file flag sets it apart. Its ranges
// at 9 lie away from the other diffs in the table, so a marker that was not skipped would show up
// or break a join.
VLTextDiff endOfFile()
{
    VLTextDiff marker = VLTextDiff::diffWithRangeA({9, 0}, {9, 0}, VLTextDiffTypeEqual);
    marker.setString(QStringLiteral(""));
    marker.setEndOfFile(true);
    return marker;
}

std::string render(VLRange range)
{
    return std::to_string(range.location) + "," + std::to_string(range.length);
}

// "3 x@2,1 y@2,1": type, then each side's text and range.
std::string render(const VLTextEditPair &pair)
{
    return std::to_string(pair.type()) + " " + pair.editA()->string().toStdString() + "@"
        + render(pair.editA()->characterRange()) + " " + pair.editB()->string().toStdString() + "@"
        + render(pair.editB()->characterRange());
}

std::vector<std::string> render(const VLTextEditPairList &pairs)
{
    std::vector<std::string> rendered;
    for (const auto &pair : pairs)
        rendered.push_back(render(*pair));
    return rendered;
}

// Groups text and range by side, whereas the factory takes both texts and then both ranges.
VLTextEditPair::Pointer pair(VLTextEditType type, const QString &textA, VLRange rangeA, const QString &textB,
                             VLRange rangeB)
{
    return VLTextEditPair::makeWithStringA(textA, textB, rangeA, rangeB, type);
}

// The same location is used on both sides, which is enough for tests that look only at types and
// texts.
VLTextEditPair::Pointer equality(const QString &text, VLInteger location = 0)
{
    return pair(VLTextEditTypeEqual, text, {location, text.size()}, text, {location, text.size()});
}

// Side B is an empty range at the same location, the point where the text would have been.
VLTextEditPair::Pointer deletion(const QString &text, VLInteger location = 0)
{
    return pair(VLTextEditTypeDelete, text, {location, text.size()}, QStringLiteral(""), {location, 0});
}

VLTextEditPair::Pointer insertion(const QString &text, VLInteger location = 0)
{
    return pair(VLTextEditTypeInsert, QStringLiteral(""), {location, 0}, text, {location, text.size()});
}

} // namespace

// Two change pairs are joined when the second starts where the first ends on both sides. In the
// first row the deletion ends at A 2 + 1 = 3 and B 2 + 0 = 2, exactly where the insertion starts,
// so x at {2, 1} and y at {2, 1} form one change. An insertion at B 5 leaves a gap and both stay.
// A pair that is not joined carries its text on both sides, even on the one with an empty range. A
// joined pair takes no third, so z stays alone.
TEST(VLTextEditGenerator, EditPairsForDiffsJoinsAtMostTwoAdjacentChangePairs)
{
    const struct
    {
        const char *name;
        VLTextDiffList diffs;
        std::vector<std::string> expected;
    } rows[] = {
        {"a deletion and the insertion that replaces it become one change",
         {changeDiff(VLTextDiffTypeDelete, {2, 1}, {2, 0}, "x"), changeDiff(VLTextDiffTypeInsert, {3, 0}, {2, 1}, "y")},
         {"3 x@2,1 y@2,1"}},
        {"the insertion first: the non-empty side of each pair wins",
         {changeDiff(VLTextDiffTypeInsert, {2, 0}, {2, 1}, "y"), changeDiff(VLTextDiffTypeDelete, {2, 1}, {3, 0}, "x")},
         {"3 x@2,1 y@2,1"}},
        {"pairs apart on side B stay two, in order",
         {changeDiff(VLTextDiffTypeDelete, {2, 1}, {2, 0}, "x"), changeDiff(VLTextDiffTypeInsert, {3, 0}, {5, 1}, "y")},
         {"3 x@2,1 x@2,0", "3 y@3,0 y@5,1"}},
        {"pairs apart on side A stay two, in order",
         {changeDiff(VLTextDiffTypeDelete, {2, 1}, {2, 0}, "x"), changeDiff(VLTextDiffTypeInsert, {4, 0}, {2, 1}, "y")},
         {"3 x@2,1 x@2,0", "3 y@4,0 y@2,1"}},
        {"of three adjacent change pairs the third stays alone",
         {changeDiff(VLTextDiffTypeDelete, {2, 1}, {2, 0}, "x"), changeDiff(VLTextDiffTypeInsert, {3, 0}, {2, 1}, "y"),
          changeDiff(VLTextDiffTypeInsert, {3, 0}, {3, 1}, "z")},
         {"3 x@2,1 y@2,1", "3 z@3,0 z@3,1"}},
        {"a plain insertion stays an insertion with the text on both sides",
         {diff(VLTextDiffTypeEqual, {0, 2}, {0, 2}, "ab"), diff(VLTextDiffTypeInsert, {2, 0}, {2, 3}, "new")},
         {"0 ab@0,2 ab@0,2", "1 new@2,0 new@2,3"}},
        {"a pending change pair goes out before the next equality",
         {changeDiff(VLTextDiffTypeDelete, {0, 1}, {0, 0}, "x"), diff(VLTextDiffTypeEqual, {1, 2}, {0, 2}, "ab"),
          changeDiff(VLTextDiffTypeInsert, {3, 0}, {2, 1}, "y")},
         {"3 x@0,1 x@0,0", "0 ab@1,2 ab@0,2", "3 y@3,0 y@2,1"}},
        {"end-of-file markers are left out and break no join",
         {changeDiff(VLTextDiffTypeDelete, {2, 1}, {2, 0}, "x"), endOfFile(),
          changeDiff(VLTextDiffTypeInsert, {3, 0}, {2, 1}, "y"), endOfFile()},
         {"3 x@2,1 y@2,1"}},
        {"only an end-of-file marker", {endOfFile()}, {}},
        {"no differences", {}, {}},
    };
    for (const auto &row : rows) {
        // Names the row in a failure message, as all rows share one check.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(render(VLTextEditGenerator::editPairsForDiffs(row.diffs)), row.expected);
    }
}

TEST(VLTextEditGenerator, EditPairsForDiffsRefusesANotFoundRange)
{
    // A not-found range on one side is enough to refuse the diff, even though the deletion has a
    // proper range and text on side A.
    const VLTextDiffList diffs{diff(VLTextDiffTypeDelete, {0, 1}, VLNotFoundRange, "x")};
    EXPECT_THROW(VLTextEditGenerator::editPairsForDiffs(diffs), std::invalid_argument);
}

// A change joined with its neighbour is checked as a whole: a null text
// on its empty side is refused even where the join would not use that side.
TEST(VLTextEditGenerator, EditPairsForDiffsRefusesAFaultyChangeOfAJoin)
{
    // The first diff is sound and the second starts right at its end, so the two would be joined.
    // The null text must be noticed in the diff that arrives second.
    const VLTextDiffList faultySecond{changeDiff(VLTextDiffTypeDelete, {2, 1}, {2, 0}, "x"),
                                      changeDiff(VLTextDiffTypeInsert, {3, 0}, {2, 0}, QString())};
    EXPECT_THROW(VLTextEditGenerator::editPairsForDiffs(faultySecond), std::invalid_argument);
    // Here the null text is in the diff that waits for a partner, so checking only the later one
    // would miss it.
    const VLTextDiffList faultyFirst{changeDiff(VLTextDiffTypeDelete, {2, 0}, {2, 0}, QString()),
                                     changeDiff(VLTextDiffTypeInsert, {2, 0}, {2, 1}, "y")};
    EXPECT_THROW(VLTextEditGenerator::editPairsForDiffs(faultyFirst), std::invalid_argument);
}

// The diffs have texts but no ranges, so each location is the sum of the lengths before it on that
// side. After "one " both sides are at 4; "two" moves only A, to 7, and "2" moves only B, to 5.
// The next equality therefore starts at A 7 and B 5, and its seven characters lead to A 14 and B
// 12, where "four\n" goes in.
TEST(VLTextEditGenerator, RunningLocationsTileBothSidesAndRebuildTheirTexts)
{
    const VLTextDiffList diffs{
        VLTextDiff::diffWithString("one ", VLTextDiffTypeEqual),
        VLTextDiff::diffWithString("two", VLTextDiffTypeDelete),
        VLTextDiff::diffWithString("2", VLTextDiffTypeInsert),
        VLTextDiff::diffWithString(" three\n", VLTextDiffTypeEqual),
        VLTextDiff::diffWithString("four\n", VLTextDiffTypeInsert),
    };
    const VLTextEditPairList pairs = VLTextEditGenerator::editPairsFromDifferences(diffs);
    // The side that lacks a text gets an empty one here, unlike in editPairsForDiffs, and the
    // deletion and the insertion after it stay two pairs.
    EXPECT_EQ(render(pairs),
              (std::vector<std::string>{"0 one @0,4 one @0,4", "2 two@4,3 @4,0", "1 @7,0 2@4,1",
                                        "0  three\n@7,7  three\n@5,7", "1 @14,0 four\n@12,5"}));
    // Rebuilding gives the equalities plus the deletions for A and the equalities plus the
    // insertions for B. This holds only if no text is lost or put on the wrong side.
    EXPECT_EQ(VLTextEditGenerator::sourceStringAForEdits(pairs), "one two three\n");
    EXPECT_EQ(VLTextEditGenerator::sourceStringBForEdits(pairs), "one 2 three\nfour\n");
}

TEST(VLTextEditGenerator, RefusesEmptyListsAndUnknownSides)
{
    EXPECT_THROW(VLTextEditGenerator::editPairsFromDifferences({}), std::invalid_argument);
    EXPECT_THROW(VLTextEditGenerator::findChangeCandidates({}), std::invalid_argument);
    // The side name is checked even though the list has a pair to read. For a known side an empty
    // list is no error and gives an empty text.
    EXPECT_THROW(VLTextEditGenerator::sourceStringWithComparisonIndex("Base", {equality("a")}), std::invalid_argument);
    EXPECT_EQ(VLTextEditGenerator::sourceStringWithComparisonIndex("A", {}), "");
}

// A candidate is a deletion directly followed by an insertion, with an equality or the end of the
// list on either side. A further deletion before it or insertion after it rules it out. Where a
// neighbour is absent, its place in the candidate is null.
TEST(VLTextEditGenerator, FindsDeletionInsertionRunsBetweenEqualities)
{
    const auto eq1 = equality("a");
    const auto del = deletion("b");
    const auto ins = insertion("c");
    const auto eq2 = equality("d");
    const struct
    {
        const char *name;
        VLTextEditPairList pairs;
        std::vector<VLTextEditChangeCandidate> expected;
    } rows[] = {
        {"alone, without equalities", {del, ins}, {{nullptr, del, ins, nullptr}}},
        {"between two equalities", {eq1, del, ins, eq2}, {{eq1, del, ins, eq2}}},
        {"at the end", {eq1, del, ins}, {{eq1, del, ins, nullptr}}},
        {"followed by a further insertion", {eq1, del, ins, insertion("e")}, {}},
        {"after a further deletion", {deletion("x"), del, ins}, {}},
        {"an insertion before the deletion", {ins, del}, {}},
        {"a deletion as the last pair", {eq1, del}, {}},
        {"two candidates", {del, ins, eq1, del, ins}, {{nullptr, del, ins, eq1}, {eq1, del, ins, nullptr}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<VLTextEditChangeCandidate> found = VLTextEditGenerator::findChangeCandidates(row.pairs);
        // Copied into a vector to match the type of the expected list. The order counts, so
        // candidates must come in the order of the pairs.
        EXPECT_EQ(std::vector<VLTextEditChangeCandidate>(found.begin(), found.end()), row.expected);
    }
}

// In these rows the answer is true when the equalities joined with either the deleted or the
// inserted text have no line break. For "a", "x\n", "y", "b" the inserted side reads "ayb", so it
// is a change. With "a\n" in front, both joined texts contain a break and the answer is false,
// whatever the other texts are.
TEST(VLTextEditGenerator, CandidateIsAChangeWhileTheJoinedTextStaysOnOneLine)
{
    const struct
    {
        const char *name;
        const char *preceding; // null: no equality
        const char *deleted;
        const char *inserted;
        const char *following;
        bool isChange;
    } rows[] = {
        {"no line breaks", "a", "b", "c", "d", true},
        {"deleted text with a break, the rest without", "a", "x\n", "y", "b", true},
        {"both texts with a break", "a", "x\n", "y\n", "b", false},
        {"inserted text with a break, the rest without", "a", "x", "y\n", "b", true},
        {"inserted text with a break, preceding equality with one", "a\n", "x", "y\n", "b", false},
        {"deleted break, equality with a break", "a\n", "x\n", "y", "b", false},
        {"a vertical tab in the deleted text counts as a break", "a", "x\v", "y\n", "b", false},
        {"without equalities", nullptr, "x\n", "y", nullptr, true},
        {"without equalities, an inserted text of two lines", nullptr, "x\n", "y\nz", nullptr, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The null check keeps an absent equality absent. A null pointer turned into a QString
        // would instead give an equality with an empty text.
        const VLTextEditChangeCandidate candidate(row.preceding ? equality(row.preceding) : nullptr,
                                                  deletion(row.deleted), insertion(row.inserted),
                                                  row.following ? equality(row.following) : nullptr);
        EXPECT_EQ(VLTextEditGenerator::candidateIsChange(candidate), row.isChange);
    }
}

TEST(VLTextEditGenerator, CandidateIsChangeRefusesOtherPairs)
{
    // The place of the deletion holds an insertion here, so the type is checked and not just the
    // presence of a pair.
    EXPECT_THROW(VLTextEditGenerator::candidateIsChange({nullptr, insertion("a"), insertion("b"), nullptr}),
                 std::invalid_argument);
    // Absent equalities are allowed, but a missing insertion is refused.
    EXPECT_THROW(VLTextEditGenerator::candidateIsChange({nullptr, deletion("a"), nullptr, nullptr}),
                 std::invalid_argument);
}

TEST(VLTextEditGenerator, ChangeRepresentationTakesTheLastDeletionAndInsertion)
{
    const VLTextEditChangeCandidate candidate(equality("a", 0), deletion("bc", 1), insertion("xyz", 1),
                                              equality("d", 3));
    // The change takes side A from the deletion, "bc" at {1, 2}, and side B from the insertion,
    // "xyz" at {1, 3}. The equalities around them add neither text nor length.
    EXPECT_EQ(render(*VLTextEditGenerator::changeRepresentationForCandidate(candidate)), "3 bc@1,2 xyz@1,3");
}

TEST(VLTextEditChangeCandidate, ArrayLeavesOutAbsentPairsAndEqualityComparesThem)
{
    const auto del = deletion("b");
    const auto ins = insertion("c");
    const VLTextEditChangeCandidate candidate(nullptr, del, ins, nullptr);
    // The null equalities are skipped rather than kept as null entries, so the list has two pairs
    // and not four.
    EXPECT_EQ(candidate.arrayRepresentation(), (QList<VLTextEditPair::Pointer>{del, ins}));
    // Built from new pair objects with the same content, so comparing pointers would call the two
    // candidates different.
    const VLTextEditChangeCandidate lookalike(nullptr, deletion("b"), insertion("c"), nullptr);
    EXPECT_EQ(candidate, lookalike);
    // Equal candidates must have equal hashes, or a hashed container could not find one by means
    // of the other.
    EXPECT_EQ(candidate.hash(), lookalike.hash());
    EXPECT_FALSE(candidate == VLTextEditChangeCandidate(nullptr, deletion("b"), insertion("x"), nullptr));
    // An absent equality differs from a present one even when the deletion and the insertion are
    // the very same objects.
    EXPECT_FALSE(candidate == VLTextEditChangeCandidate(equality("a"), del, ins, nullptr));
}
