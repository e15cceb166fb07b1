/*
 * TSFile is checked as a document: how its change count and saved state follow edits, what makes
 * two files equal, and how it answers requests for data by type. Files without a resource answer
 * at once, while files made from a PNG fixture load asynchronously, so those tests register
 * observers, make the request and run the main loop until the status settles. The change tests
 * also count the changeUpdated signals, since a signal for nothing is as wrong as a missing one.
 */
#include "FileModelTestSupport.h"

#include "../../Plugins/PipelineTestSupport.h"

#include "TSAsyncData.h"
#include "TSDataRep.h"
#include "TSDataType.h"
#include "TSFile.h"
#include "TSPlainTextRep.h"

#include <gtest/gtest.h>

TEST(TSFileTest, ChangeCountFollowsEditsLikeADocument)
{
    struct Row
    {
        const char *name;
        QList<int> changes;
        qint64 count;
        bool unsaved;
    };
    // The numbers are change types: 0 done, 1 undone, 2 cleared, 5 redone. Two undos bring the
    // count to -2, and an edit from there gives 1 instead of -1, because the saved state can no
    // longer be reached by undoing. A further undo therefore reaches 0 with changes still unsaved,
    // and only clearing makes the file clean.
    const Row rows[] = {
        {"done twice", {0, 0}, 2, true},
        {"done after two undos starts again at 1 with the saved state lost", {1, 1, 0}, 1, true},
        {"and an undo back to 0 still has unsaved changes", {1, 1, 0, 1}, 0, true},
        {"cleared restores the saved state", {1, 1, 0, 2}, 0, false},
        {"redone", {0, 1, 5}, 1, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto file = TSFile::makeWithResource(nullptr);
        int notices = 0;
        QObject::connect(file.get(), &TSFile::changeUpdated, [&] { ++notices; });
        for (int change : row.changes)
            file->updateChangeCount(change);
        EXPECT_EQ(file->changeCount(), row.count);
        EXPECT_EQ(file->hasUnsavedChanges(), row.unsaved);
        // Each change in these rows gives exactly one signal, the clearing included, as it follows
        // real edits.
        EXPECT_EQ(notices, row.changes.size());
    }
    const auto file = TSFile::makeWithResource(nullptr);
    int notices = 0;
    QObject::connect(file.get(), &TSFile::changeUpdated, [&] { ++notices; });
    file->updateChangeCount(TSFile::ChangeCleared);
    EXPECT_EQ(notices, 0) << "clearing a clean file changes nothing";
    // Four signals bring the count to 0 by way of -1, -2 and 1. Clearing must then give the fifth,
    // so whether there is anything to clear cannot be judged from the count alone.
    for (int change : {TSFile::ChangeUndone, TSFile::ChangeUndone, TSFile::ChangeDone, TSFile::ChangeUndone})
        file->updateChangeCount(change);
    ASSERT_EQ(file->changeCount(), 0);
    file->updateChangeCount(TSFile::ChangeCleared);
    EXPECT_EQ(notices, 5) << "a count back at 0 with the saved state lost is cleared";
    EXPECT_FALSE(file->hasUnsavedChanges());
    file->updateChangeCount(TSFile::ChangeDone);
    // The unknown type has to be refused before anything is altered: the count is still the 1 left
    // by the edit above.
    EXPECT_THROW(file->updateChangeCount(3), TSFile::UnknownChangeTypeException);
    EXPECT_EQ(file->changeCount(), 1);
}

TEST(TSFileTest, IdentityIsTheGUID)
{
    ImageFixtures fixtures;
    const auto resource = fixtures.pngResource(QStringLiteral("a.png"));
    // Two files on one resource get GUIDs of their own and are unequal until one takes over the
    // other's GUID; equal files must then also hash alike.
    const auto first = TSFile::makeWithResource(resource);
    const auto second = TSFile::makeWithResource(resource);
    EXPECT_TRUE(first->isEqual(first.get()));
    EXPECT_FALSE(first->isEqual(second.get()));
    second->setGUID(first->GUID());
    EXPECT_TRUE(first->isEqual(second.get()));
    EXPECT_EQ(first->hash(), second->hash());

    int notices = 0;
    QObject::connect(first.get(), &TSFile::changeUpdated, [&] { ++notices; });
    first->setResource(resource);
    EXPECT_EQ(notices, 0) << "the same resource changes nothing";
}

TEST(TSFileTest, AFileWithoutResourceIsAnEmptyText)
{
    const auto file = TSFile::makeWithResource(nullptr);
    for (const QString &dataType : {TSDataTypeTextPlain, TSDataTypeTextNormalized}) {
        // The cast gives null when the variant holds something else or a representation of another
        // class, and the assertion below stops the test before it is used.
        const auto text = std::dynamic_pointer_cast<TSPlainTextRep>(
            file->requestDataForDataType(dataType).value<std::shared_ptr<TSDataRep>>());
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->text().isEmpty());
    }
    EXPECT_FALSE(file->requestDataForDataType(TSDataTypeCoreImage).isValid());
    EXPECT_FALSE(file->dataForDataTypeIfPresent(TSDataTypeTextPlain).isValid()) << "not cached";
}

TEST(TSFileTest, AnImageLoadsThroughItsImporterOnThePipeline)
{
    ImageFixtures fixtures;
    const auto file = fixtures.pngFile(QStringLiteral("picture.png"));
    QObject observer;
    QStringList journal;
    // Both observers write to one journal, so the comparison below also fixes how status and
    // progress changes are interleaved, not just each series by itself.
    file->registerDataObserver(
        &observer, TSDataTypeCoreImage, TSAsyncData::StatusKeyPath,
        [&](TSAsyncData &entry) { journal.append(QStringLiteral("status:%1").arg(entry.status())); },
        TSAsyncObject::New);
    file->registerDataObserver(
        &observer, TSDataTypeCoreImage, TSAsyncData::ProgressKeyPath,
        [&](TSAsyncData &entry) { journal.append(QStringLiteral("progress:%1").arg(entry.progress())); },
        TSAsyncObject::New);

    // The first request only sets the load going and has no value to return; the value is there
    // once the loop has run and the status has reached Finished.
    EXPECT_FALSE(file->requestDataForDataType(TSDataTypeCoreImage).isValid());
    ASSERT_TRUE(spinMainLoopUntil([&] { return file->statusForDataType(TSDataTypeCoreImage) >= TSStatus_Finished; }));

    // Compared as a whole, so a repeated or additional notice fails the test as much as a missing
    // one.
    EXPECT_EQ(journal, (QStringList{"status:2", "status:3", "progress:1", "progress:100", "status:6"}));
    EXPECT_TRUE(file->dataForDataTypeIfPresent(TSDataTypeCoreImage).isValid());
}

TEST(TSFileTest, ADataTypeNoImporterMakesEndsUnavailable)
{
    ImageFixtures fixtures;
    const auto file = fixtures.pngFile(QStringLiteral("picture.png"));
    QObject observer;
    file->registerDataObserver(&observer, TSDataTypeTSFileSystemItemRep, TSAsyncData::StatusKeyPath,
                               [](TSAsyncData &) {});
    // The return value is of no use here: the outcome shows only in the status, which must end at
    // Unavailable rather than stay pending when no importer makes the type.
    file->requestDataForDataType(TSDataTypeTSFileSystemItemRep);
    ASSERT_TRUE(spinMainLoopUntil(
        [&] { return file->statusForDataType(TSDataTypeTSFileSystemItemRep) == TSStatus_Unavailable; }));
}
