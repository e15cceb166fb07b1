/*
 * Checks the rows of a folder comparison: which entries share a row, what state each side shows,
 * how levels nest and how they are sorted. Some tests write two small trees and pass them through
 * compareFolders; others hash both roots first, then read their listings and hand these to
 * TSFolderScopeContentsGenerator or its static helpers. Rows are turned into one string, so that a
 * single check covers order, pairing and state. In the states expected here, 1 is equal, 2
 * changed, 3 inserted (on B only) and 4 deleted (on A only).
 */
#include "TSFolderScopeContentsGenerator.h"

#include "FileTestSupport.h"
#include "FolderComparisonTestSupport.h"
#include "TSCoreFolderDifferenceGenerator.h"
#include "TSFileHashCache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr auto kContent = FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent;

// "name:stateA/stateB" for each row in order; "-" for a missing side.
std::string describeRows(const TSFolderScopeRowData::Rows &rows)
{
    std::string text;
    const auto state = [](const std::shared_ptr<TSFileSystemItemDisplayRep> &displayRep) {
        return displayRep ? std::to_string(displayRep->type()) : std::string("-");
    };
    // Every row ends with a space, so expected texts do too. Child rows are not followed; a test
    // asks for the contents of a folder row separately.
    for (const auto &row : rows)
        text += row->fileName().toStdString() + ":" + state(row->displayRepA()) + "/" + state(row->displayRepB()) + " ";
    return text;
}

// Gives each test two empty folders and a large-file limit of 0. The cache is shared by the whole
// process, so the earlier limit has to be put back or it would stay 0 for later tests.
class TSFolderScopeRowsTest : public testing::Test
{
protected:
    void SetUp() override { TSFileHashCache::sharedCache().setLargeFileSizeLimit(0); }
    void TearDown() override { TSFileHashCache::sharedCache().setLargeFileSizeLimit(m_limit); }

    FolderFixture a;
    FolderFixture b;

private:
    // Read while the fixture is constructed, which gtest does before SetUp, so it holds the limit
    // from before the change to 0.
    const qint64 m_limit = TSFileHashCache::sharedCache().largeFileSizeLimit();
};

} // namespace

TEST_F(TSFolderScopeRowsTest, EntriesOfOneNameShareARowAndTheOthersShowOneSide)
{
    a.writeFile("a", "1");
    a.writeFile("b", "2");
    b.writeFile("b", "2");
    b.writeFile("c", "3");
    const auto rows = compareFolders(a.root(), b.root(), kContent);
    EXPECT_EQ(describeRows(rows), "a:4/- b:1/1 c:-/3 ");
    EXPECT_TRUE(rows[0]->isInsertOrDelete());
    EXPECT_TRUE(rows[1]->isUnchanged());
    EXPECT_TRUE(rows[2]->isInsertOrDelete());
    // Each side of a paired row leads to the other, and to that very object, not an equal one.
    EXPECT_EQ(rows[1]->displayRepA()->sibling(), rows[1]->displayRepB());
    EXPECT_EQ(rows[1]->displayRepB()->sibling(), rows[1]->displayRepA());
    // A file row has no contents at all, which is different from an empty list of children.
    for (const auto &row : rows)
        EXPECT_FALSE(row->contents().has_value());
}

TEST_F(TSFolderScopeRowsTest, AChangedFileIsOneRowOfTwoDifferentItems)
{
    a.writeFile("x", "short");
    b.writeFile("x", "much longer");
    // B gets the larger offset and 11 bytes against 5, so it must come out both newer and bigger.
    a.setModifiedAfterCreation("x", 0);
    b.setModifiedAfterCreation("x", 5000);
    const auto rows = compareFolders(a.root(), b.root(), kContent);
    ASSERT_EQ(describeRows(rows), "x:2/2 ");
    const auto &sideA = rows[0]->displayRepA();
    const auto &sideB = rows[0]->displayRepB();
    EXPECT_TRUE(rows[0]->isDifferent());
    EXPECT_FALSE(sideA->isNewer());
    EXPECT_FALSE(sideA->isBigger());
    EXPECT_TRUE(sideB->isNewer());
    EXPECT_TRUE(sideB->isBigger());
    // Both sides carry the date, size and content differences, but only the newer side carries the
    // Newer flag. The bigger side has no flag of its own in these sets; isBigger tells it.
    EXPECT_EQ(sideB->flags(),
              TSFileSystemItemDifferenceModificationDate | TSFileSystemItemDifferenceFileSize
                  | TSFileSystemItemDifferenceContent | TSFileSystemItemDifferenceNewer);
    EXPECT_EQ(sideA->flags(),
              TSFileSystemItemDifferenceModificationDate | TSFileSystemItemDifferenceFileSize
                  | TSFileSystemItemDifferenceContent);
}

// Names that differ only by case are different entries on Linux: each half
// must find its exact partner, not the neighbour the case-blind order puts
// next to it.
TEST_F(TSFolderScopeRowsTest, NamesDifferingByCaseArePairedByExactName)
{
    for (const FolderFixture *side : {&a, &b}) {
        side->writeFile("File", side == &a ? "upper A" : "upper B!");
        side->writeFile("file", side == &a ? "lower A" : "lower B!");
        side->writeFile("FILE", "same");
    }
    const auto rows = compareFolders(a.root(), b.root(), kContent);
    // Three names on each side make three rows only if each entry finds its partner; a missed pair
    // would leave two one-sided rows instead.
    ASSERT_EQ(rows.size(), 3) << describeRows(rows);
    for (const auto &row : rows) {
        SCOPED_TRACE(row->fileName().toStdString());
        ASSERT_TRUE(row->fileRepA() && row->fileRepB());
        EXPECT_EQ(row->fileRepA()->fileName(), row->fileRepB()->fileName());
        // Only "FILE" was written with the same content on both sides.
        EXPECT_EQ(row->isUnchanged(), row->fileName() == "FILE");
    }
}

// Each row as "nameA|nameB", the names percent-encoded from their bytes on
// disk and "-" for a missing side, in byte order.
std::string describePairs(const TSFolderScopeRowData::Rows &rows)
{
    const auto name = [](const std::shared_ptr<TSFileSystemItemRep> &item) {
        return item ? item->nativeFileName().toPercentEncoding().toStdString() : std::string("-");
    };
    std::vector<std::string> pairs;
    for (const auto &row : rows)
        pairs.push_back(name(row->fileRepA()) + "|" + name(row->fileRepB()));
    // Sorting makes the text independent of the row order. A row missing its A side comes first,
    // since "-" sorts before letters: "-|bad-%FF" precedes "bad-%FE|-".
    std::sort(pairs.begin(), pairs.end());
    std::string text;
    for (const std::string &pair : pairs)
        text += pair + " ";
    return text;
}

// Two names that are not UTF-8 may show alike ("bad-\xff" and "bad-\xfe"
// both show as "bad-\ufffd") but are different entries: each pairs only with
// its own bytes on the other side. Valid names in two Unicode forms still pair.
TEST(TSFolderScopeRowsPairing, NamesThatAreNotUTF8PairOnlyWithTheSameBytes)
{
    struct Case
    {
        const char *label;
        std::vector<QByteArray> namesA;
        std::vector<QByteArray> namesB;
        std::string pairs;
    };
    // The third case lists the names in opposite order on the two sides, so pairing by position
    // would not give the expected text.
    const Case cases[] = {
        {"one name on both sides, one on A only", {"bad-\xff", "bad-\xfe"}, {"bad-\xff"}, "bad-%FE|- bad-%FF|bad-%FF "},
        {"one name on A, the other on B", {"bad-\xfe"}, {"bad-\xff"}, "-|bad-%FF bad-%FE|- "},
        {"both names on both sides",
         {"bad-\xfe", "bad-\xff"},
         {"bad-\xff", "bad-\xfe"},
         "bad-%FE|bad-%FE bad-%FF|bad-%FF "},
        {"precomposed on A, decomposed on B", {"\xc3\xa4"}, {"a\xcc\x88"}, "%C3%A4|a%CC%88 "},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.label);
        const FolderFixture a;
        const FolderFixture b;
        for (const auto &[side, names] : {std::pair{&a, testCase.namesA}, std::pair{&b, testCase.namesB}}) {
            for (const QByteArray &name : names) {
                // The file is created from the raw bytes, because a QString would turn \xff and
                // \xfe into the same replacement character.
                const int descriptor
                    = ::open((side->nativePath() + '/' + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                ASSERT_GE(descriptor, 0);
                ASSERT_EQ(::write(descriptor, "x", 1), 1);
                ::close(descriptor);
            }
        }
        const auto rows = compareFolders(a.root(), b.root(), kContent);
        EXPECT_EQ(describePairs(rows), testCase.pairs);
        // All files hold "x", so a row is unchanged exactly when it has both sides.
        for (const auto &row : rows)
            EXPECT_EQ(row->isUnchanged(), row->fileRepA() && row->fileRepB());
    }
}

TEST_F(TSFolderScopeRowsTest, DirectoryRowsHoldTheComparisonOfTheirContents)
{
    for (const FolderFixture *side : {&a, &b}) {
        side->makeFolder("dir/sub");
        // The only difference inside dir. It marks x, sub and dir as changed, while y beside it
        // and the folder "same" stay equal.
        side->writeFile("dir/sub/x", side == &a ? "1" : "22");
        side->writeFile("dir/y", "same");
        side->makeFolder("same");
        side->writeFile("same/z", "z");
    }
    a.makeFolder("onlyA/deep");
    a.writeFile("onlyA/deep/f", "f");
    b.writeFile("onlyB", "b");
    const auto rows = compareFolders(a.root(), b.root(), kContent);
    EXPECT_EQ(describeRows(rows), "dir:2/2 onlyA:4/- onlyB:-/3 same:1/1 ");
    const auto dir = findRow(rows, "/dir");
    ASSERT_TRUE(dir);
    EXPECT_EQ(describeRows(dir->contents().value()), "sub:2/2 y:1/1 ");
    EXPECT_EQ(describeRows(findRow(rows, "/dir/sub")->contents().value()), "x:2/2 ");
    // Below a folder that exists on A only, each level is one-sided as well, with the same state
    // 4.
    EXPECT_EQ(describeRows(findRow(rows, "/onlyA")->contents().value()), "deep:4/- ");
    EXPECT_EQ(describeRows(findRow(rows, "/onlyA/deep")->contents().value()), "f:4/- ");
    EXPECT_EQ(describeRows(findRow(rows, "/same")->contents().value()), "z:1/1 ");
    // A child row points back to the row holding it; a top-level row has no parent.
    EXPECT_EQ(findRow(rows, "/dir/sub")->parent(), dir);
    EXPECT_EQ(dir->parent(), nullptr);
    // The flat list goes level by level: sub and y first, then x from inside sub. Going depth
    // first would put x before y.
    EXPECT_EQ(describeRows(dir->flatContents()), "sub:2/2 y:1/1 x:2/2 ");
}

// The files in dir differ, yet the basic granularity does not look inside, so dir shows as equal.
// Its contents have no value, rather than an empty list that would claim the folder was looked
// into.
TEST_F(TSFolderScopeRowsTest, FoldersComparedWithoutTheirContentsHaveNoChildRows)
{
    for (const FolderFixture *side : {&a, &b}) {
        side->makeFolder("dir");
        side->writeFile("dir/x", side == &a ? "1" : "2");
    }
    const auto rows = compareFolders(a.root(), b.root(), FileSystemItemRepHashGranularityBasic);
    ASSERT_EQ(describeRows(rows), "dir:1/1 ");
    EXPECT_FALSE(rows[0]->contents().has_value());
}

TEST_F(TSFolderScopeRowsTest, AnEqualDifferenceOfUnequalLengthsEmptiesTheLevel)
{
    a.writeFile("p", "1");
    b.writeFile("p", "1");
    b.writeFile("q", "2");
    const auto rootA = a.root();
    const auto rootB = b.root();
    hashItem(rootA, kContent);
    hashItem(rootB, kContent);
    // The ranges are start and length: one item of A's listing is called equal to two items of
    // B's. One row per pair is impossible then, and the generator is expected to return no rows
    // rather than part of them.
    TSFolderDiff diff({0, 1}, TSFolderDiffTypeEqual);
    diff.setSecondaryRange({0, 2});
    const TSFolderScopeContentsGenerator generator({diff}, rootA->nameSortedContentsAscending(),
                                                   rootB->nameSortedContentsAscending());
    // The arguments are the parent row, the side to sort by, the sort type and whether to sort
    // ascending.
    EXPECT_TRUE(generator.contentsWithParent(nullptr, 0, 0, true).isEmpty());
}

TEST_F(TSFolderScopeRowsTest, WhichContentsAreBuilt)
{
    a.writeFile("p", "1");
    b.writeFile("p", "1");
    b.writeFile("q", "2");
    const auto rootA = a.root();
    const auto rootB = b.root();
    hashItem(rootA, kContent);
    hashItem(rootB, kContent);
    const auto listingA = rootA->nameSortedContentsAscending();
    const auto listingB = rootB->nameSortedContentsAscending();
    // Covers the first item of B's listing only, so p gives a row and q, which no difference
    // mentions, gives none.
    const QList<TSFolderDiff> diffs = {TSFolderDiff({0, 1}, TSFolderDiffTypeInsert)};
    struct Case
    {
        const char *name;
        QList<TSFolderDiff> diffs;
        std::optional<TSFileSystemItemRep::Contents> listingA;
        std::optional<TSFileSystemItemRep::Contents> listingB;
        std::string rows;
    };
    // Differences need both listings; with one missing the level is empty. Without differences,
    // each listed item gets a row of its own marked equal, and nothing is paired: p from A and p
    // from B make two rows, B's first.
    const Case cases[] = {
        {"differences and both listings", diffs, listingA, listingB, "p:-/3 "},
        {"differences and one listing", diffs, listingA, std::nullopt, ""},
        {"no listing", {}, std::nullopt, std::nullopt, ""},
        {"one listing without differences", {}, std::nullopt, listingB, "p:-/1 q:-/1 "},
        {"both listings without differences: one row per item", {}, listingA, listingB, "p:-/1 p:1/- q:-/1 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TSFolderScopeContentsGenerator generator(c.diffs, c.listingA, c.listingB);
        EXPECT_EQ(describeRows(generator.contentsWithParent(nullptr, 0, 0, true)), c.rows);
    }
}

TEST_F(TSFolderScopeRowsTest, SortingByKind)
{
    a.makeFolder("zeta");
    a.writeFile("alpha", "1");
    a.writeFile("same", "1");
    b.writeFile("same", "1");
    const auto rootA = a.root();
    const auto rootB = b.root();
    // Hashing comes before the listings are read, since the code below dereferences them and needs
    // them to hold a value.
    hashItem(rootA, kContent);
    hashItem(rootB, kContent);
    using Generator = TSFolderScopeContentsGenerator;
    // Four containers: alpha, same and zeta from A, then same from B. The third argument says
    // which side the items belong to.
    const Generator::Containers containers
        = Generator::containersForReps(*rootA->nameSortedContentsAscending(), TSFolderDiffTypeEqual, true, 0)
        + Generator::containersForReps(*rootB->nameSortedContentsAscending(), TSFolderDiffTypeEqual, false, 0);
    const auto order = [](const Generator::Containers &sorted) {
        std::string text;
        for (const auto &container : sorted)
            text += container->fileName().toStdString() + (container->representsA() ? "A " : "B ");
        return text;
    };
    // Ascending by kind puts the folder zeta first and the files after it by name.
    EXPECT_EQ(order(Generator::sortContainerArray(containers, TSFileSystemItemRepContainer::IsDirectoryKey, true)),
              "zetaA alphaA sameB sameA ");
    // Descending order is not the plain reverse of ascending: the two entries called "same" still
    // come out with B before A.
    EXPECT_EQ(order(Generator::sortContainerArray(containers, TSFileSystemItemRepContainer::FileNameKey, false)),
              "zetaA sameB sameA alphaA ");
    // Both containers hold alpha, once inserted and once deleted. The deleted one is expected
    // first although the input begins with the inserted one, so the tie is settled by the kind of
    // difference and not by input order.
    const Generator::Containers mixed
        = {TSFileSystemItemRepContainer::containerWithRep(rootA->nameSortedContentsAscending()->at(0),
                                                          TSFolderDiffTypeInsert, false, 0),
           TSFileSystemItemRepContainer::containerWithRep(rootA->nameSortedContentsAscending()->at(0),
                                                          TSFolderDiffTypeDelete, true, 0)};
    EXPECT_EQ(order(Generator::sortContainerArray(mixed, TSFileSystemItemRepContainer::FileNameKey, true)),
              "alphaA alphaB ");
}

TEST_F(TSFolderScopeRowsTest, RowsCompareByTheirItems)
{
    a.writeFile("x", "1");
    b.writeFile("x", "2");
    b.writeFile("y", "2");
    // Two separate comparisons, so that equality has to come from the items and not from the rows
    // being the same objects.
    const auto rowsOnce = compareFolders(a.root(), b.root(), kContent);
    const auto rowsAgain = compareFolders(a.root(), b.root(), kContent);
    ASSERT_EQ(rowsOnce.size(), 2);
    EXPECT_TRUE(rowsOnce[0]->isEqualToFolderScopeRowData(*rowsAgain[0]));
    EXPECT_EQ(rowsOnce[0]->hash(), rowsAgain[0]->hash());
    // The two item hashes are joined by exclusive or, so swapping the sides would give the same
    // hash. Equal hashes therefore do not prove equal rows.
    EXPECT_EQ(rowsOnce[0]->hash(), rowsOnce[0]->fileRepA()->hash() ^ rowsOnce[0]->fileRepB()->hash());
    EXPECT_FALSE(rowsOnce[0]->isEqualToFolderScopeRowData(*rowsOnce[1]));
    // A row missing an item equals no other row, only itself.
    EXPECT_FALSE(rowsOnce[1]->isEqualToFolderScopeRowData(*rowsAgain[1]));
    EXPECT_TRUE(rowsOnce[1]->isEqualToFolderScopeRowData(*rowsOnce[1]));
    // The copy shares the display items with its source: the check below compares pointers.
    const auto copy = rowsOnce[0]->copy();
    EXPECT_EQ(copy->displayRepA(), rowsOnce[0]->displayRepA());
    EXPECT_EQ(copy->hash(), rowsOnce[0]->hash());
    EXPECT_TRUE(copy->isEqualToFolderScopeRowData(*rowsOnce[0]));
}

TEST_F(TSFolderScopeRowsTest, SortingBySizeAndByTheSelectedSidesDate)
{
    // Sizes on A: big 3, mid 2, low 1. Dates: on A "big" is newest, on B oldest.
    const char *names[] = {"big", "mid", "low"};
    // The date offsets are 3000, 2000 and 1000 on A against 0, 1000 and 2000 on B, so the two
    // sides sort in opposite ways. The letters differ between the sides to make every row a
    // changed pair, 2/2.
    for (int i = 0; i < 3; ++i) {
        a.writeFile(names[i], QByteArray(3 - i, 'a'));
        b.writeFile(names[i], QByteArray(3 - i, 'b'));
        a.setModifiedAfterCreation(names[i], 3000 - 1000 * i);
        b.setModifiedAfterCreation(names[i], 1000 * i);
    }
    const auto rootA = a.root();
    const auto rootB = b.root();
    hashItem(rootA, kContent);
    hashItem(rootB, kContent);
    // The differences come from the real generator here, so the test covers sorting of properly
    // paired rows.
    const auto difference = TSCoreFolderDifferenceGenerator::processFileSystemItemRepA(rootA, rootB);
    const TSFolderScopeContentsGenerator generator(difference->folderDiffs(), rootA->nameSortedContentsAscending(),
                                                   rootB->nameSortedContentsAscending());
    struct Case
    {
        int sortType;
        qint64 selection;
        bool ascending;
        std::string rows;
    };
    // Ascending name order would be big, low, mid, and no case expects that: a generator that
    // ignored its sort arguments and fell back to it would fail every one. By A's date ascending,
    // low (1000) comes before mid (2000) and big (3000); by B's date, big (0) comes first.
    const Case cases[] = {
        {TSFolderScopeSortTypeFileSize, TSFolderScopeSortSelectionA, true, "low:2/2 mid:2/2 big:2/2 "},
        {TSFolderScopeSortTypeFileSize, TSFolderScopeSortSelectionA, false, "big:2/2 mid:2/2 low:2/2 "},
        {TSFolderScopeSortTypeModificationDate, TSFolderScopeSortSelectionA, true, "low:2/2 mid:2/2 big:2/2 "},
        {TSFolderScopeSortTypeModificationDate, TSFolderScopeSortSelectionB, true, "big:2/2 mid:2/2 low:2/2 "},
        {TSFolderScopeSortTypeFileName, TSFolderScopeSortSelectionA, false, "mid:2/2 low:2/2 big:2/2 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.sortType) + " selection " + std::to_string(c.selection));
        EXPECT_EQ(describeRows(generator.contentsWithParent(nullptr, c.selection, c.sortType, c.ascending)), c.rows);
    }
}
