/*
 * Follows staged copies from the folder comparison to the confirmation the user sees. The fixture
 * writes two small folders, opens them and stages rows; its tests then take a snapshot of the
 * merge choices and build the confirmation data from it. That data is checked first as flat
 * buckets of paths, then as header items with trees and totals, and last through the sheet that
 * displays them. Expected counts and byte sizes all come from the file contents in SetUp, so
 * changing a file there changes several tests.
 */
#include "TSLFolderConfirmationData.h"
#include "FolderCopyTestSupport.h"
#include "FolderScopeFixture.h"
#include "TSLFolderConfirmationSheetViewController.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Copies both ways, a cloned folder that replaces one with other contents, and its vanishing item.
class FolderConfirmationDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both sides get both folders, so cloning "tree" replaces an existing folder instead of
        // adding a new one.
        for (FolderFixture *side : {&f.pair.a, &f.pair.b}) {
            side->makeFolder(QStringLiteral("dir"));
            side->makeFolder(QStringLiteral("tree"));
        }
        // The text lengths matter: "new a" has 5 bytes and "only on A" has 9, which make up the 14
        // bytes the sheet's tool tip must show.
        f.pair.a.writeFile(QStringLiteral("/dir/a.txt"), "new a");
        f.pair.b.writeFile(QStringLiteral("/dir/a.txt"), "old");
        f.pair.a.writeFile(QStringLiteral("/dir/b.txt"), "only on A");
        f.pair.a.writeFile(QStringLiteral("c.txt"), "c");
        f.pair.b.writeFile(QStringLiteral("c.txt"), "c on B");
        f.pair.a.writeFile(QStringLiteral("tree/kept.txt"), "t");
        f.pair.b.writeFile(QStringLiteral("tree/gone.txt"), "gone");
        f.open();
        // Going by the buckets expected below, 0x11 copies rows from A to B, 0x12 copies from B to
        // A and 0x21 clones from A to B.
        stageRows(f, 0x11, {QStringLiteral("/dir/a.txt"), QStringLiteral("/dir/b.txt")});
        stageRows(f, 0x12, {QStringLiteral("/c.txt")});
        stageRows(f, 0x21, {QStringLiteral("/tree")});
    }

    FolderScopeFixture f;
};

// Keeps the order of the items and does not descend into children, so comparing the result checks
// the order of one level.
QStringList confirmationNames(const TSLFolderConfirmationItem::Items &items)
{
    QStringList names;
    for (const auto &item : items)
        names << item->name();
    return names;
}

} // namespace

TEST_F(FolderConfirmationDataTest, BucketsByWhatHappensSortedByPath)
{
    const TSLFolderConfirmationData data(f.controller->mergeChoicesSnapshot());
    const auto buckets = data.createBucketLists();
    const auto paths = [&buckets](const QString &key) {
        QStringList list;
        for (const auto &item : buckets.value(key))
            list << item.fromRelativePath();
        return list;
    };
    EXPECT_EQ(paths(TSLFolderConfirmationData::CopyAToBKey), (QStringList{"/dir/a.txt", "/dir/b.txt"}));
    EXPECT_EQ(paths(TSLFolderConfirmationData::CopyBToAKey), QStringList{"/c.txt"});
    EXPECT_EQ(paths(TSLFolderConfirmationData::CloneAToBKey), QStringList{"/tree"});
    // Nobody staged this file. It exists only in B's "tree", so replacing that folder with A's
    // removes it, and the confirmation has to list the loss separately.
    EXPECT_EQ(paths(TSLFolderConfirmationData::ImplicitlyDeletedBKey), QStringList{"/tree/gone.txt"});
    EXPECT_TRUE(paths(TSLFolderConfirmationData::ImplicitlyDeletedAKey).isEmpty());
    EXPECT_TRUE(paths(TSLFolderConfirmationData::CloneBToAKey).isEmpty());
}

TEST_F(FolderConfirmationDataTest, HeadersInOrderWithTitlesTreesAndTotals)
{
    const TSLFolderConfirmationData data(f.controller->mergeChoicesSnapshot());
    const TSLFolderConfirmationItem::Items headers = data.folderConfirmationItems();
    EXPECT_EQ(confirmationNames(headers),
              (QStringList{"2 Items will be copied", "1 Folder will be cloned", "1 Item will be deleted as a result",
                           "1 Item will be copied"}));
    QList<quint64> operations;
    for (const auto &header : headers)
        operations << header->operation();
    // A header's number differs from that of the items below it: the first header has 3 while its
    // files have 1, and the last has 4 while its file has 2.
    EXPECT_EQ(operations, (QList<quint64>{3, 1, 8, 4}));

    const auto &copyToB = headers.at(0)->children();
    ASSERT_EQ(confirmationNames(copyToB), QStringList{"dir"});
    EXPECT_EQ(copyToB[0]->itemType(), TSLFolderConfirmationItem::FolderType);
    EXPECT_EQ(confirmationNames(copyToB[0]->children()), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(copyToB[0]->children()[0]->operation(), 1u) << "towards B";
    // B already has an a.txt, which the copy overwrites; b.txt is new there.
    EXPECT_TRUE(copyToB[0]->children()[0]->deletesDestination());
    EXPECT_FALSE(copyToB[0]->children()[1]->deletesDestination());
    EXPECT_EQ(headers.at(0)->size(), qint64(strlen("new a") + strlen("only on A")));
    // Two levels down, because gone.txt sits below its folder "tree".
    EXPECT_EQ(headers.at(2)->children()[0]->children()[0]->operation(), 8u) << "deleted on B";
    // c.txt lies at the root, so it hangs directly under the header without a folder item between.
    EXPECT_EQ(headers.at(3)->children()[0]->operation(), 2u) << "towards A";

    // Two copied files, one cloned folder and one file copied back make 4; the cloned folder
    // counts once, whatever it holds.
    EXPECT_EQ(TSLFolderConfirmationData::totalCount(headers), 4u) << "deletions are no copies";
    const qint64 deleted = headers.at(2)->size();
    EXPECT_EQ(deleted, qint64(strlen("gone")));
    qint64 all = 0;
    for (const auto &header : headers)
        all += header->size();
    EXPECT_EQ(TSLFolderConfirmationData::totalSize(headers), all - deleted);
}

TEST(FolderConfirmationItem, CountTextsAndUnknownBuckets)
{
    EXPECT_EQ(TSLFolderConfirmationItem::stringForKind(QStringLiteral("Item"), 1), QStringLiteral("1 Item"));
    EXPECT_EQ(TSLFolderConfirmationItem::stringForKind(QStringLiteral("Folder"), 3), QStringLiteral("3 Folders"));
    EXPECT_EQ(TSLFolderConfirmationItem::stringForKind(QStringLiteral("Item"), 0), QStringLiteral("0 Items"));
    EXPECT_EQ(TSLFolderConfirmationData::folderOperationForBucketKey(QStringLiteral("Elsewhere")), 0u);
    // A node without children gives a null item even under a known key, so callers have to check
    // the result before using it.
    const TSLFolderConfirmationDataTreeNode empty(QStringLiteral("CopyAToB"));
    EXPECT_EQ(TSLFolderConfirmationData::createFolderConfirmationItemFromNode(empty, true), nullptr)
        << "an empty bucket has no header";
}

TEST_F(FolderConfirmationDataTest, TheSheetSumsInDecimalUnitsAndEndsWithItsResponse)
{
    const TSLFolderConfirmationData data(f.controller->mergeChoicesSnapshot());
    // Built without a parent, so the unique_ptr is the sole owner.
    std::unique_ptr<TSLFolderConfirmationSheetViewController> sheet(
        TSLFolderConfirmationSheetViewController::confirmationSheetWithConfirmationData(data, nullptr));
    EXPECT_EQ(sheet->summaryText(),
              QStringLiteral("You have selected 4 items to copy, with a total size of %1:")
                  .arg(TSLFolderConfirmationSheetViewController::sizeText(
                      TSLFolderConfirmationData::totalSize(sheet->data()))));
    // 1500 bytes read as 1.5 kB because the unit is 1000 bytes, not 1024.
    EXPECT_EQ(TSLFolderConfirmationSheetViewController::sizeText(1500), QStringLiteral("1.5 kB"));
    // One row for each header, the deletion included. That this equals the 4 items in the summary
    // is a coincidence.
    EXPECT_EQ(sheet->outlineView()->topLevelItemCount(), 4);
    EXPECT_EQ(sheet->outlineView()->topLevelItem(0)->toolTip(1), QStringLiteral("14 bytes"));
    // Starts out empty, so a handler that was not called can be told from one called with false.
    std::optional<bool> heard;
    sheet->setOnComplete([&heard](bool start) { heard = start; });
    sheet->startAction();
    EXPECT_EQ(heard, true);
    EXPECT_EQ(sheet->result(), TSLFolderConfirmationSheetViewController::ContinueResponse);
    // The handler stays set after the first response, so cancelling the same sheet reports again
    // and resets the result to 0.
    sheet->cancelAction();
    EXPECT_EQ(heard, false);
    EXPECT_EQ(sheet->result(), 0);
}
