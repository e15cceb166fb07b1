/*
 * Runs the operation that turns a folder difference and two listings into sorted rows, without a
 * controller or a queue. The fixture scans and compares two small folders, then keeps their roots,
 * listings and difference as members that makeOperation() hands over. The tests call main()
 * directly, so the rows can be read from contents() as soon as it returns.
 */
#include "TSFolderScopeContentsGeneratorOperation.h"
#include "FolderComparisonTestSupport.h"
#include "FolderScopeTestSupport.h"
#include "TSCoreFolderDifferenceGenerator.h"
#include "TSFolderDifferenceRep.h"

#include <gtest/gtest.h>

namespace {

// Two scanned folders with their listings and their difference, as the data controller hands them over.
class ContentsOperationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (FolderFixture *side : {&pair.a, &pair.b})
            side->writeFile(QStringLiteral("same.txt"), "same");
        pair.a.writeFile(QStringLiteral("a-only.txt"), "a");
        pair.b.writeFile(QStringLiteral("b-only.txt"), "b");
        // The trees are complete before the comparison, and the roots, difference and listings are
        // read after it.
        pair.compare();
        rootA = pair.a.root();
        rootB = pair.b.root();
        difference = TSCoreFolderDifferenceGenerator::processFileSystemItemRepA(rootA, rootB);
        // A fatal failure in SetUp keeps the test body from running, so the tests may dereference
        // the difference unchecked.
        ASSERT_TRUE(difference);
        contentsA = rootA->nameSortedContentsAscending();
        contentsB = rootB->nameSortedContentsAscending();
    }

    std::shared_ptr<TSFolderScopeContentsGeneratorOperation> makeOperation(QList<TSFolderDiff> diffs)
    {
        return TSFolderScopeContentsGeneratorOperation::contentsOperationWithDiff(std::move(diffs), contentsA,
                                                                                  contentsB, 0, 0, true);
    }

    static QStringList names(const TSFolderScopeRowData::Rows &rows)
    {
        QStringList list;
        for (const auto &row : rows)
            list << row->fileName();
        return list;
    }

    FolderPairFixture pair;
    std::shared_ptr<TSFileSystemItemRep> rootA;
    std::shared_ptr<TSFileSystemItemRep> rootB;
    std::shared_ptr<TSFolderDifferenceRep> difference;
    std::optional<TSFileSystemItemRep::Contents> contentsA;
    std::optional<TSFileSystemItemRep::Contents> contentsB;
};

} // namespace

TEST_F(ContentsOperationTest, ARunLeavesTheSortedTopLevelRows)
{
    auto operation = makeOperation(difference->folderDiffs());
    EXPECT_TRUE(operation->contents().isEmpty());
    operation->main();
    // "same.txt" is in both listings but gives one row, so two listings of two names become three
    // rows.
    EXPECT_EQ(names(operation->contents()), (QStringList{"a-only.txt", "b-only.txt", "same.txt"}));
}

TEST_F(ContentsOperationTest, ACancelledOperationStoresNothing)
{
    auto operation = makeOperation(difference->folderDiffs());
    // Cancelling comes before main(), which must then return without storing rows.
    operation->cancel();
    operation->main();
    EXPECT_TRUE(operation->isCancelled());
    EXPECT_TRUE(operation->contents().isEmpty());
}

TEST_F(ContentsOperationTest, ChangingTheCallersInputsAfterwardsChangesNothing)
{
    QList<TSFolderDiff> diffs = difference->folderDiffs();
    auto operation = makeOperation(diffs);
    // The operation must hold its own lists from construction on. If it referred to the caller's,
    // it would find them empty here and lose the three rows.
    diffs.clear();
    contentsA->clear();
    contentsB->clear();
    operation->main();
    EXPECT_EQ(operation->contents().size(), 3);
}

TEST(ContentsOperation, WithoutListingsTheResultIsEmpty)
{
    // Absent listings are a valid input: the run ends normally, not as cancelled, and leaves no
    // rows.
    auto operation = TSFolderScopeContentsGeneratorOperation::contentsOperationWithDiff({}, std::nullopt, std::nullopt,
                                                                                        0, 0, true);
    operation->main();
    EXPECT_FALSE(operation->isCancelled());
    EXPECT_TRUE(operation->contents().isEmpty());
}
