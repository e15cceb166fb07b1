/*
 * Checks the values a folder merge is made of: the choice bits and their description, the merge
 * item that turns a choice and two sides into a source and a destination, and the key under which
 * a choice is kept. The fixture compares one item on both sides with one item on each side alone,
 * and item() builds a merge item from a compared row. In the raw choices used here, 0x11 points
 * from A to B, 0x12 from B to A, 0x13 both ways and 0x10 nowhere.
 */
#include "FolderScopeTestSupport.h"
#include "TSFile.h"
#include "TSFileSystemItemMergeRep.h"
#include "TSFileSystemItemRep.h"
#include "TSFolderMergeChoice.h"
#include "TSMergeChoiceKey.h"

#include <gtest/gtest.h>

TEST(TSFolderMergeChoiceTest, DescriptionsNameTheFieldsInOrder)
{
    // The words come out as origin, direction, operation and coverage, whatever the order in which
    // the bits are combined. A choice of 0 reads "None" rather than an empty text.
    const struct
    {
        TSFolderMergeChoice choice;
        const char *text;
    } cases[] = {
        {0, "None"},
        {TSMergeInherited | TSMergeOperationClone | TSMergeDirectionAToB, "Inherited, A to B, Clone"},
        {TSMergeDerived | TSMergeCoverageUnique | TSMergeOperationCopy | TSMergeDirectionAToB,
         "Derived, A to B, Copy, Unique"},
        {TSMergeDerived | TSMergeCoverageMixed | TSMergeOperationCopy | TSMergeDirectionBoth,
         "Derived, Both, Copy, Mixed"},
        {TSMergeCoveragePartial | TSMergeOperationCopy | TSMergeDirectionBToA, "B to A, Copy, Partial"},
        // The implicit delete and a file kind have no word.
        {TSMergeInherited | TSMergeOperationImplicitDelete | TSMergeDirectionBToA, "Inherited, B to A"},
        {TSMergeItemKindFile | TSMergeOperationCopy | TSMergeDirectionAToB, "A to B, Copy"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(TSMergeChoiceDescription(row.choice), QString::fromUtf8(row.text));
    }
}

class TSFileSystemItemMergeRepTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The contents differ in length, so a size tells which side was taken as the source: 6 or
        // 10 bytes for "both", 5 for "onlyA" and 3 for "onlyB".
        pair.a.writeFile(QStringLiteral("both"), "a side");
        pair.b.writeFile(QStringLiteral("both"), "the b side");
        pair.a.writeFile(QStringLiteral("onlyA"), "12345");
        pair.b.writeFile(QStringLiteral("onlyB"), "123");
        pair.compare();
    }

    // A row on one side only passes a null rep for the other side, while both files are still
    // handed over.
    TSFileSystemItemMergeRep item(const QString &path, TSFolderMergeChoice choice) const
    {
        const auto row = pair.row(path);
        return TSFileSystemItemMergeRep(pair.fileA, pair.fileB, row->fileRepA(), row->fileRepB(), choice);
    }

    FolderPairFixture pair;
};

TEST_F(TSFileSystemItemMergeRepTest, SourceAndDestinationFollowTheSidesThatHoldTheItem)
{
    enum Side { None, A, B };
    // The side that holds the item wins over the direction. "/onlyA" with 0x12 still goes from A
    // to B with size 5, but now deletesDestination is true, because the chosen direction starts at
    // the side without the item. With 0x13 or 0x10 there is neither source nor destination; even
    // so, 0x13 on "/both" reports deletesDestination as true.
    const struct
    {
        const char *path;
        TSFolderMergeChoice choice;
        Side from;
        Side to;
        quint64 size;
        bool deletesDestination;
    } cases[] = {
        {"/both", 0x11, A, B, 6, true},         {"/both", 0x12, B, A, 10, true},
        {"/both", 0x13, None, None, 0, true},   {"/onlyA", 0x11, A, B, 5, false},
        {"/onlyA", 0x12, A, B, 5, true},        {"/onlyB", 0x12, B, A, 3, false},
        {"/onlyB", 0x11, B, A, 3, true},        {"/onlyA", 0x10, None, None, 0, false},
        {"/onlyB", 0x13, None, None, 0, false},
    };
    const auto fileOf = [this](Side side) { return side == A ? pair.fileA : side == B ? pair.fileB : nullptr; };
    for (const auto &row : cases) {
        SCOPED_TRACE(QStringLiteral("%1 0x%2").arg(QString::fromUtf8(row.path)).arg(row.choice, 0, 16).toStdString());
        const auto merge = item(QString::fromUtf8(row.path), row.choice);
        EXPECT_EQ(merge.fromFile(), fileOf(row.from));
        EXPECT_EQ(merge.toFile(), fileOf(row.to));
        // The rows carry the leading slash of a relative path and the file name drops it, hence
        // mid(1). Without a source both are empty.
        const QString expectedPath = row.from == None ? QString() : QString::fromUtf8(row.path);
        EXPECT_EQ(merge.fromRelativePath(), expectedPath);
        EXPECT_EQ(merge.toRelativePath(), expectedPath);
        EXPECT_EQ(merge.fileName(), row.from == None ? QString() : QString::fromUtf8(row.path).mid(1));
        EXPECT_EQ(merge.fileSize(), row.size);
        EXPECT_EQ(merge.deletesDestination(), row.deletesDestination);
        EXPECT_EQ(merge.mergeChoice(), row.choice);
    }
}

TEST_F(TSFileSystemItemMergeRepTest, ItemWithoutRepsHasNoSourceNorDestination)
{
    // The choice names a direction, yet with no item on either side there is nothing to copy and
    // nothing to replace.
    const TSFileSystemItemMergeRep merge(pair.fileA, pair.fileB, nullptr, nullptr, 0x11);
    EXPECT_FALSE(merge.fromFile());
    EXPECT_FALSE(merge.toFile());
    EXPECT_FALSE(merge.deletesDestination());
    EXPECT_TRUE(merge.fromURL().isEmpty());
}

TEST_F(TSFileSystemItemMergeRepTest, PlacesOnDiskComeFromTheItemsAndTheDestinationRoot)
{
    const auto replace = item(QStringLiteral("/both"), 0x12);
    EXPECT_EQ(replace.fromNativePath(), pair.b.nativePath(QStringLiteral("both")));
    EXPECT_EQ(replace.toNativePath(), pair.a.nativePath(QStringLiteral("both")));
    const auto add = item(QStringLiteral("/onlyB"), 0x12);
    EXPECT_EQ(add.fromNativePath(), pair.b.nativePath(QStringLiteral("onlyB")));
    EXPECT_EQ(add.toNativePath(), pair.a.nativePath(QStringLiteral("onlyB")));
    EXPECT_EQ(add.toRootNativePath(), pair.a.nativePath());
    EXPECT_EQ(add.fromFileRep(), pair.row(QStringLiteral("/onlyB"))->fileRepB());
    // Side A has no such item, so the destination path above can only come from A's root and the
    // relative path.
    EXPECT_EQ(add.toFileRep(), nullptr);
}

TEST_F(TSFileSystemItemMergeRepTest, CopyKeepsTheDestinationFile)
{
    const auto original = item(QStringLiteral("/onlyA"), 0x11);
    const TSFileSystemItemMergeRep copy = original;
    // "onlyA" has no rep on side B, so the destination is known only through the file given at
    // construction, and a copy has to carry it along.
    EXPECT_EQ(copy.toFile(), pair.fileB);
    EXPECT_EQ(copy.toNativePath(), original.toNativePath());
}

TEST_F(TSFileSystemItemMergeRepTest, StoredChoiceIsReadWithTheCallersSides)
{
    const auto row = pair.row(QStringLiteral("/both"));
    const auto other = pair.row(QStringLiteral("/onlyA"));
    // The choice is stored relative to the merge item's own A and B, and the direction flips when
    // the caller holds those items the other way round: 0x11 read with B's rep first gives 0x12.
    // One recognised rep is enough to tell, the other bits stay, and 0x13 is its own mirror image.
    // Reps that are missing or belong to another item leave the choice as stored.
    const struct
    {
        TSFolderMergeChoice stored;
        std::shared_ptr<TSFileSystemItemRep> givenA;
        std::shared_ptr<TSFileSystemItemRep> givenB;
        TSFolderMergeChoice expected;
    } cases[] = {
        {0x11, row->fileRepA(), row->fileRepB(), 0x11},
        {0x11, row->fileRepB(), row->fileRepA(), 0x12},
        {0x12 | TSMergeInherited, row->fileRepB(), nullptr, 0x11 | TSMergeInherited},
        {0x13, row->fileRepB(), row->fileRepA(), 0x13},
        {0x11, nullptr, row->fileRepA(), 0x12},
        {0x11, nullptr, nullptr, 0x11},
        {0x11, other->fileRepA(), nullptr, 0x11},
    };
    for (const auto &testCase : cases) {
        const TSFileSystemItemMergeRep merge(pair.fileA, pair.fileB, row->fileRepA(), row->fileRepB(), testCase.stored);
        EXPECT_EQ(merge.mergeChoiceWithRepA(testCase.givenA, testCase.givenB), testCase.expected)
            << std::hex << testCase.stored;
    }
}

TEST_F(TSFileSystemItemMergeRepTest, KeysDoNotDependOnTheSideOfEachItem)
{
    const auto row = pair.row(QStringLiteral("/both"));
    const auto forwards = TSMergeChoiceKey::keyWithFileReps({row->fileRepA(), row->fileRepB()});
    const auto backwards = TSMergeChoiceKey::keyWithFileReps({row->fileRepB(), row->fileRepA()});
    EXPECT_EQ(forwards, backwards);
    EXPECT_EQ(forwards.hash(), backwards.hash());
    EXPECT_EQ(TSMergeChoiceKey::keyWithRowData(*row), forwards);

    // A null rep is left out of the key, so an item on one side only has a key of its own with a
    // single rep.
    const auto single = TSMergeChoiceKey::keyWithFileReps({row->fileRepA(), nullptr});
    EXPECT_NE(single, forwards);
    EXPECT_EQ(single.fileReps().size(), 1);

    // Items of a fresh scan are new objects of the same places.
    const auto rescanned
        = TSFileSystemItemRep::makeWithURL(row->fileRepA()->url(), row->fileRepA()->baseURL(), false, false);
    // Were this the same object, the comparison of keys below would hold without showing that they
    // go by place.
    ASSERT_NE(rescanned, row->fileRepA());
    EXPECT_EQ(TSMergeChoiceKey::keyWithFileReps({row->fileRepB(), rescanned}), forwards);
    EXPECT_EQ(TSMergeChoiceKey().hash(), 0u);
}
