/*
 * Checks the edit scripts that turn one folder listing into another, on three levels: whole
 * listings of items, bare token arrays, and the stripping of common ends. Fixed cases compare with
 * exact scripts, and random ones are checked by expectMinimalCover, which needs no known answer.
 * The fixture makes real items once per test and gives them new composite hashes for each case, so
 * only the hashes decide what matches. The helpers equal, inserted and deleted write down expected
 * differences in short form.
 */
#include "TSCoreFolderDifferenceGenerator.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Tokens = std::vector<std::uint64_t>;

// An equal run has one length but two places: the main range lies in A and the secondary range in
// B.
TSFolderDiff equal(VLInteger locationA, VLInteger locationB, VLInteger length)
{
    TSFolderDiff diff({locationA, length}, TSFolderDiffTypeEqual);
    diff.setSecondaryRange({locationB, length});
    return diff;
}

// The range of an insert counts in B, because the inserted items exist only there.
TSFolderDiff inserted(VLInteger location, VLInteger length)
{
    return TSFolderDiff({location, length}, TSFolderDiffTypeInsert);
}

// The range of a delete counts in A.
TSFolderDiff deleted(VLInteger location, VLInteger length)
{
    return TSFolderDiff({location, length}, TSFolderDiffTypeDelete);
}

// Writes the differences as one line for failure messages, such as \"Equal(0,1)/(0,1) Delete(1,0)
// \". The second range appears for equal runs only, the one type here that has it set.
std::string describe(const QList<TSFolderDiff> &diffs)
{
    std::string text;
    for (const TSFolderDiff &diff : diffs) {
        text += NSStringFromTSFolderDiffType(diff.type()).toStdString() + "(" + std::to_string(diff.range().location)
            + "," + std::to_string(diff.range().length) + ")";
        if (diff.type() == TSFolderDiffTypeEqual)
            text += "/(" + std::to_string(diff.secondaryRange().location) + ","
                + std::to_string(diff.secondaryRange().length) + ")";
        text += " ";
    }
    return text;
}

// Checks that the differences walk both token lists from start to end without
// gaps, that equal runs hold equal tokens, and that the inserts and deletes
// are as few as a longest common subsequence allows.
void expectMinimalCover(const Tokens &a, const Tokens &b, const QList<TSFolderDiff> &diffs)
{
    // The next token of A and of B that no difference has covered yet. An equal run moves both on,
    // a delete only A and an insert only B, so a gap or an overlap shows up as a wrong location.
    VLInteger positionA = 0;
    VLInteger positionB = 0;
    VLInteger edits = 0;
    for (const TSFolderDiff &diff : diffs) {
        const VLRange range = diff.range();
        if (diff.type() == TSFolderDiffTypeEqual) {
            ASSERT_EQ(range.location, positionA);
            ASSERT_EQ(diff.secondaryRange().location, positionB);
            ASSERT_EQ(diff.secondaryRange().length, range.length);
            for (VLInteger i = 0; i < range.length; ++i)
                ASSERT_EQ(a[positionA + i], b[positionB + i]);
            positionA += range.length;
            positionB += range.length;
        } else if (diff.type() == TSFolderDiffTypeDelete) {
            ASSERT_EQ(range.location, positionA);
            positionA += range.length;
            edits += range.length;
        } else {
            // A type other than the three known ones fails here.
            ASSERT_EQ(diff.type(), TSFolderDiffTypeInsert);
            ASSERT_EQ(range.location, positionB);
            positionB += range.length;
            edits += range.length;
        }
    }
    // Both positions must have reached the end, or a tail of a listing was left out.
    EXPECT_EQ(positionA, VLInteger(a.size()));
    EXPECT_EQ(positionB, VLInteger(b.size()));
    // lcs[i][j] is the length of the longest common subsequence of the first i tokens of A and the
    // first j of B. Row and column 0 stand for an empty list and stay 0.
    std::vector<std::vector<VLInteger>> lcs(a.size() + 1, std::vector<VLInteger>(b.size() + 1, 0));
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j)
            lcs[i][j] = a[i - 1] == b[j - 1] ? lcs[i - 1][j - 1] + 1 : std::max(lcs[i - 1][j], lcs[i][j - 1]);
    }
    // Each token outside the common subsequence costs one edit. For {1, 2, 5, 3} and {1, 8, 5, 9,
    // 3} the subsequence {1, 5, 3} has length 3, so 4 + 5 - 2 * 3 = 3 edits are the fewest.
    EXPECT_EQ(edits, VLInteger(a.size() + b.size()) - 2 * lcs[a.size()][b.size()]);
}

// Listings of real items whose composite hashes the test sets, so that a
// listing can hold any token list.
class TSCoreFolderDifferenceGeneratorTest : public testing::Test
{
protected:
    // Must be at least as long as the longest token list in the cases, or side A would use the
    // items of side B.
    static constexpr int kItemsPerSide = 8;

    // Writes f0 to f15 before any item is made for them. The first eight serve as side A and the
    // rest as side B.
    void SetUp() override
    {
        for (int i = 0; i < 2 * kItemsPerSide; ++i)
            m_folder.writeFile(QStringLiteral("f%1").arg(i), "x");
        for (int i = 0; i < 2 * kItemsPerSide; ++i)
            m_items.append(TSFileSystemItemRep::makeWithURL(m_folder.url(QStringLiteral("f%1").arg(i)), m_folder.url(),
                                                            false, false));
    }

    // Gives the side's first items the tokens as composite hashes and returns them in that order.
    // The items are reused, so a later listing of the same side overwrites the hashes of an
    // earlier one.
    TSFileSystemItemRep::Contents listing(int side, const Tokens &tokens)
    {
        TSFileSystemItemRep::Contents items;
        for (size_t i = 0; i < tokens.size(); ++i) {
            // Token 2 of side 1 goes to item 8 + 2 = 10. The two sides share no item, so a match
            // can come from equal hashes only.
            const auto &item = m_items.at(side * kItemsPerSide + int(i));
            item->setCompositeHash(tokens[i]);
            items.append(item);
        }
        return items;
    }

    FolderFixture m_folder;
    TSFileSystemItemRep::Contents m_items;
};

} // namespace

TEST_F(TSCoreFolderDifferenceGeneratorTest, ListingDifferences)
{
    struct Case
    {
        const char *name;
        Tokens a;
        Tokens b;
        QList<TSFolderDiff> expected;
    };
    // When the listings share a head and only one side has more, the other side still gets an edit
    // of length 0 at its end: {7} and {7, 8} give deleted(1, 0) before inserted(1, 1). A listing
    // compared with an empty one gets no such empty edit.
    const Case cases[] = {
        {"both empty", {}, {}, {}},
        {"only A", {1, 2}, {}, {deleted(0, 2)}},
        {"only B", {}, {1}, {inserted(0, 1)}},
        {"identical", {1, 2, 3}, {1, 2, 3}, {equal(0, 0, 3)}},
        {"one added at the end keeps the empty delete", {7}, {7, 8}, {equal(0, 0, 1), deleted(1, 0), inserted(1, 1)}},
        {"one removed at the end keeps the empty insert", {7, 8}, {7}, {equal(0, 0, 1), deleted(1, 1), inserted(1, 0)}},
        {"nothing in common", {1, 2}, {3, 4}, {deleted(0, 2), inserted(0, 2)}},
        {"one replaced in the middle",
         {1, 2, 3},
         {1, 9, 3},
         {equal(0, 0, 1), deleted(1, 1), inserted(1, 1), equal(2, 2, 1)}},
        {"an equal run inside the edit script",
         {1, 2, 5, 3},
         {1, 8, 5, 9, 3},
         {equal(0, 0, 1), inserted(1, 1), deleted(1, 1), equal(2, 2, 1), inserted(3, 1), equal(3, 4, 1)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TSFolderDiff> diffs
            = TSCoreFolderDifferenceGenerator::diffFileArrayA(listing(0, c.a), listing(1, c.b));
        EXPECT_EQ(diffs, c.expected) << describe(diffs);
        // Also checks the expected scripts themselves, since a wrong table entry would fail here.
        expectMinimalCover(c.a, c.b, diffs);
    }
}

TEST(TSCoreFolderDifferenceGenerator, EditScriptCoversBothListingsMinimally)
{
    // The fixed seed gives the same 300 pairs in every run, so a failing round can be repeated.
    std::mt19937_64 random(20261213);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // Every other round the hashes differ only above their lower 32 bits.
        const std::uint64_t step = round % 2 ? std::uint64_t{1} << 40 : 1;
        const auto randomTokens = [&random, step] {
            // Up to 39 tokens drawn from only six values make long lists with many repeats, where
            // several common subsequences compete. A length of 0 can come up too.
            Tokens tokens(random() % 40);
            for (auto &token : tokens)
                token = random() % 6 * step;
            return tokens;
        };
        const Tokens a = randomTokens();
        const Tokens b = randomTokens();
        QList<TSFolderDiff> diffs;
        TSCoreFolderDifferenceGenerator::sesForArrayA(a, {0, VLInteger(a.size())}, b, {0, VLInteger(b.size())}, diffs);
        expectMinimalCover(a, b, diffs);
    }
}

TEST(TSCoreFolderDifferenceGenerator, EditScriptReportsPositionsOfTheWholeArrays)
{
    const Tokens a = {9, 9, 1, 2, 3, 9};
    const Tokens b = {8, 1, 4, 3, 8, 8};
    QList<TSFolderDiff> diffs;
    // The ranges are location and length, so {1, 2, 3} is compared with {1, 4, 3}. The results
    // count from the start of the full arrays: the 4 is reported at index 2 of b, and the 9s and
    // 8s outside the ranges are not reported.
    TSCoreFolderDifferenceGenerator::sesForArrayA(a, {2, 3}, b, {1, 3}, diffs);
    EXPECT_EQ(diffs, (QList<TSFolderDiff>{equal(2, 1, 1), inserted(2, 1), deleted(3, 1), equal(4, 3, 1)}))
        << describe(diffs);
}

TEST(TSCoreFolderDifferenceGenerator, StripsCommonHeadAndTail)
{
    Tokens a = {1, 2, 3, 4, 5};
    Tokens b = {1, 2, 7, 5};
    // Both calls shorten the arrays in place and return how many tokens they took. The prefix call
    // takes 1 and 2, so the suffix call sees {3, 4, 5} and {7, 5} and takes the 5.
    EXPECT_EQ(TSCoreFolderDifferenceGenerator::stripCommonPrefixesForFileArrayA(a, b), 2);
    EXPECT_EQ(TSCoreFolderDifferenceGenerator::stripCommonSuffixesForFileArrayA(a, b), 1);
    EXPECT_EQ(a, (Tokens{3, 4}));
    EXPECT_EQ(b, (Tokens{7}));
}

TEST(TSCoreFolderDifferenceGenerator, TypeNamesAndDescriptions)
{
    EXPECT_EQ(NSStringFromTSFolderDiffType(1), "Equal");
    EXPECT_EQ(NSStringFromTSFolderDiffType(2), "Insert");
    EXPECT_EQ(NSStringFromTSFolderDiffType(3), "Delete");
    // VLNotFound has a name of its own, unlike other values outside 1 to 3, which count as
    // uninitialized.
    EXPECT_EQ(NSStringFromTSFolderDiffType(TSFolderDiffType(VLNotFound)), "Unknown");
    EXPECT_EQ(NSStringFromTSFolderDiffType(0), "Uninitialized");
    EXPECT_EQ(NSStringFromTSFolderDiffType(4), "Uninitialized");
    // Only the end of the description is compared, and only an equal run lists a secondary range.
    EXPECT_TRUE(equal(0, 2, 3).description().endsWith("{ Type: Equal, Range: {0, 3}, SecondaryRange: {2, 3} }"));
    EXPECT_TRUE(deleted(1, 0).description().endsWith("{ Type: Delete, Range: {1, 0} }"));
}

TEST(TSCoreFolderDifferenceGenerator, RepresentationsCompareByTheirDifferences)
{
    const TSFolderDifferenceRep rep({equal(0, 0, 2), inserted(2, 1)});
    const TSFolderDifferenceRep same({equal(0, 0, 2), inserted(2, 1)});
    const TSFolderDifferenceRep other({equal(0, 0, 2), deleted(2, 1)});
    EXPECT_TRUE(rep.isEqual(&same));
    EXPECT_EQ(rep.hash(), same.hash());
    // The hash of the unequal one is not compared, because different contents may share a hash.
    EXPECT_FALSE(rep.isEqual(&other));
    EXPECT_EQ(rep.representedDataType(), "app.tessellarium.filesystemitem.tsfilesystemitemrep");
}
