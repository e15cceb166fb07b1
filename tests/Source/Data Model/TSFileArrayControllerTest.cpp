/*
 * Drives the file list through adding, selecting, stepping and removing files, and checks which
 * ones end up as sides A and B. Other tests cover which differences the list keeps and how it
 * reacts to changes on disk. A Fixture writes small text files and connects the list to a fake
 * document, whose switches play the part of the user's answers and settings. Adding resources is
 * left to each test, and switches that affect adding must be set before it.
 */
#include "TSFileArrayController.h"
#include "FakeFileListDocument.h"
#include "TSAsyncData.h"
#include "TSDifference.h"
#include "TSFile.h"
#include "TSLGitMergeInformation.h"
#include "TSOrigin.h"
#include "TSResource.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Fixture
{
    // Members are destroyed in reverse order, so the list goes before the document it points to,
    // and the folder goes last.
    QTemporaryDir folder;
    FakeFileListDocument document;
    TSFileArrayController list;
    QList<std::shared_ptr<TSResource>> resources;

    explicit Fixture(int count)
    {
        list.setDocument(&document);
        for (int index = 0; index < count; ++index) {
            // The index is part of the name, and the alert text checked further down relies on
            // file0.txt being the first.
            const QString path = folder.filePath(QStringLiteral("file%1.txt").arg(index));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("text\n");
            file.close();
            resources.append(TSResource::makeResource(QUrl::fromLocalFile(path), false, TSOrigin::FileOpen));
        }
    }
    // The arranged index of a side's file (-1 for none, -2 for a file no longer listed).
    int indexOf(const std::shared_ptr<TSFile> &file) const
    {
        if (!file)
            return -1;
        const qsizetype index = list.arrangedObjects().indexOf(file);
        // No row expects -2, so a side still holding a removed file fails the test instead of
        // passing as empty.
        return index < 0 ? -2 : int(index);
    }
    std::shared_ptr<TSFile> at(int index) const { return list.arrangedObjects().at(index); }
    // Sets both sides in one call; a negative index leaves that side empty.
    void select(int a, int b) { list.compoundSetSelection(a < 0 ? nullptr : at(a), b < 0 ? nullptr : at(b), false); }
};

} // namespace

TEST(TSFileArrayControllerTest, SelectionCases)
{
    struct Row
    {
        const char *name;
        int resources;
        std::function<void(Fixture &)> act;
        // Expected positions in the list as it stands after the action, so a removal shifts them.
        int a, b;
    };
    const Row rows[] = {
        {"three added at once, auto-selecting: the last two", 3,
         [](Fixture &f) {
             // Has to be on before the files are added; the pair is then 1 and 2 instead of 0 and
             // 1.
             f.list.setAutoSelectNewObjects(true);
             f.list.addObjects(f.resources);
         },
         1, 2},
        {"three added at once: the first two", 3, [](Fixture &f) { f.list.addObjects(f.resources); }, 0, 1},
        {"three added, the document wants the last", 3,
         [](Fixture &f) {
             // This moves only B to the last file; A still takes the first.
             f.document.autoSelectLastItem = true;
             f.list.addObjects(f.resources);
         },
         0, 2},
        {"a reset after that picks the second again", 3,
         [](Fixture &f) {
             f.document.autoSelectLastItem = true;
             f.list.addObjects(f.resources);
             // Emptying both sides first shows that the reset picks the pair itself: 0 and 1,
             // although the document asked for the last item.
             f.select(-1, -1);
             f.list.resetABSelection();
         },
         0, 1},
        {"one file is A only", 1, [](Fixture &f) { f.list.addObjects(f.resources); }, 0, -1},
        {"reset with B first and A empty makes A the second", 3,
         [](Fixture &f) {
             f.list.addObjects(f.resources);
             // B already holds file 0 and keeps it, so the reset gives A the next one, file 1.
             f.select(-1, 0);
             f.list.resetABSelection();
         },
         1, 0},
        {"spots 2 and 1", 2,
         [](Fixture &f) {
             // Spot 1 means side A and spot 2 means side B, so the first resource becomes B and
             // the second A.
             f.list.addObjects(f.resources, {2, 1});
         },
         1, 0},
        {"spots -1 and -1 with A set", 3,
         [](Fixture &f) {
             // File 0 takes A through spot 1. The next two ask for no spot, so A stays and the
             // first of them fills the empty B.
             f.list.addObject(f.resources[0], 1);
             f.list.addObjects({f.resources[1], f.resources[2]}, {-1, -1});
         },
         0, 1},
        {"an already listed resource still resets around its file", 2,
         [](Fixture &f) {
             f.list.addObjects(f.resources);
             f.select(-1, -1);
             // The resource is in the list already, yet adding it again still fills the empty
             // pair.
             f.list.addObject(f.resources[1]);
         },
         0, 1},
        {"next A skips B", 3,
         [](Fixture &f) {
             f.list.addObjects(f.resources);
             // From 0 the next place is 1, which B holds, so A goes on to 2.
             f.list.stepSelection(VLSideA, 1);
         },
         2, 1},
        {"next A at the end does nothing", 2,
         [](Fixture &f) {
             f.list.addObjects(f.resources);
             // The only place after 0 belongs to B, so A has nowhere to go and stays.
             f.list.stepSelection(VLSideA, 1);
         },
         0, 1},
        {"next AB moves both", 5,
         [](Fixture &f) {
             f.list.addObjects(f.resources);
             f.select(1, 3);
             f.list.setNextAB();
         },
         2, 4},
        {"next AB with B last moves A up to just before B", 5,
         [](Fixture &f) {
             f.list.addObjects(f.resources);
             f.select(2, 4);
             // B cannot go past 4, so A closes up from 2 to 3. The second call shows that A stops
             // there and does not land on B's file.
             f.list.setNextAB();
             f.list.setNextAB();
         },
         3, 4},
        {"previous AB", 5,
         [](Fixture &f) {
             f.list.addObjects(f.resources);
             // B is already first and stays, while A moves from 2 to 1.
             f.select(2, 0);
             f.list.setPreviousAB();
         },
         1, 0},
        {"swap with only A set", 2,
         [](Fixture &f) {
             f.list.addObjects(f.resources);
             f.select(0, -1);
             // An empty side is swapped like a filled one: B receives file 0 and A becomes empty.
             f.list.swapAB();
         },
         -1, 0},
        {"removing A moves it to a third file", 3,
         [](Fixture &f) {
             f.list.addObjects(f.resources);
             // The pair was 0 and 1. Once file 0 is gone the old 1 and 2 become 0 and 1, so B
             // keeps its file at 0 and A takes the third at 1.
             f.list.removeObject(f.at(0));
         },
         1, 0},
        {"removing A with nowhere to go clears it", 2,
         [](Fixture &f) {
             f.list.addObjects(f.resources);
             // The one file left is B's, now at index 0, and A may not share it.
             f.list.removeObject(f.at(0));
         },
         -1, 0},
        {"removing A and B together clears both", 3,
         [](Fixture &f) {
             f.list.addObjects(f.resources);
             // One file remains, but neither side picks it up when both lose their files in the
             // same call.
             f.list.removeObjects({f.at(0), f.at(1)});
         },
         -1, -1},
        {"a declined prompt keeps the pair", 3,
         [](Fixture &f) {
             f.list.addObjects(f.resources);
             // With the document declining, the step of B from 1 to 2 is not carried out.
             f.document.answer = false;
             f.list.stepSelection(VLSideB, 1);
         },
         0, 1},
        {"an empty content leaves no selection", 3,
         [](Fixture &f) {
             f.list.addObjects(f.resources);
             f.list.setContent({});
         },
         -1, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Fixture fixture(row.resources);
        row.act(fixture);
        EXPECT_EQ(fixture.indexOf(fixture.list.selectionA()), row.a);
        EXPECT_EQ(fixture.indexOf(fixture.list.selectionB()), row.b);
    }
}

TEST(TSFileArrayControllerTest, RemovingFilesTellsTheDocumentAndDropsTheirDifferences)
{
    Fixture fixture(3);
    fixture.list.addObjects(fixture.resources);
    const auto difference = fixture.list.difference();
    ASSERT_TRUE(difference);
    EXPECT_EQ(fixture.list.difference(), difference) << "the same pair finds the same difference";

    // The document is told once for each removed file, so one call with two files counts as 2.
    fixture.list.removeObjects({fixture.at(0), fixture.at(1)});
    EXPECT_EQ(fixture.document.removals, 2);
    EXPECT_TRUE(fixture.list.differences().isEmpty());
    EXPECT_EQ(fixture.list.arrangedObjects().size(), 1);
}

TEST(TSFileArrayControllerTest, TheDifferenceFollowsOptionsAndMerges)
{
    Fixture fixture(3);
    fixture.list.addObjects(fixture.resources);
    const auto first = fixture.list.difference();
    // The options are read from the document on the next request. The pair is unchanged but gets a
    // second difference, and the first stays in the list.
    fixture.document.options = {{"ignoreWhitespace", true}};
    const auto second = fixture.list.difference();
    EXPECT_NE(first, second);
    EXPECT_EQ(fixture.list.differences().size(), 2);

    Fixture merge(3);
    merge.document.merge = true;
    merge.list.addObjects(merge.resources);
    const auto difference = merge.list.difference();
    ASSERT_TRUE(difference->baseFile());
    // Files 0 and 1 are the sides, so the third file serves as the merged one.
    EXPECT_EQ(difference->mergedFile(), merge.at(2));
    EXPECT_FALSE(difference->baseFile()->resource()) << "no fourth file: an empty base";
    EXPECT_EQ(merge.list.difference(), difference) << "the empty base is kept for the pair";
    // A new empty base on each request would make an unequal difference and let this list grow.
    EXPECT_EQ(merge.list.differences().size(), 1);
    // A merge asks Git about the merged file; outside a repository it knows no operation.
    ASSERT_TRUE(merge.list.mergeInformation());
    EXPECT_EQ(merge.list.mergeInformation()->mergeType(), TSLGitMergeInformation::NotSupported);
    EXPECT_FALSE(merge.at(0)->historyItem());
    EXPECT_FALSE(fixture.list.mergeInformation());

    fixture.list.selectionB()->resource()->setDeleted(true);
    EXPECT_FALSE(fixture.list.difference()) << "a deleted side has no difference";
}

namespace {

// Gives the file a loaded-looking entry, which a reload resets to status 0.
void markLoaded(const std::shared_ptr<TSFile> &file, QObject &observer)
{
    // Registering must come first: the next line takes the entry from the map and uses it at once,
    // and a missing key would yield a null pointer.
    file->registerDataObserver(&observer, QStringLiteral("test.type"), TSAsyncData::StatusKeyPath,
                               [](TSAsyncData &) {});
    file->dataByDataType().value(QStringLiteral("test.type"))->setStatus(TSStatus_Finished);
}

// Means something only after markLoaded, because a file that was never loaded has the unknown
// status as well.
bool wasReloaded(const std::shared_ptr<TSFile> &file)
{
    return file->statusForDataType(QStringLiteral("test.type")) == TSStatus_Unknown;
}

} // namespace

TEST(TSFileArrayControllerTest, ChangesOnDisk)
{
    struct Row
    {
        const char *name;
        bool edited, folder;
        // Otherwise the position of the pressed button: 0 keeps the changes, 1 reloads, 2 ignores
        // future changes.
        int answer; // -1: no alert expected
        bool firstReloaded, secondReloaded, firstIgnores;
    };
    const Row rows[] = {
        {"no unsaved edits: reloaded without asking", false, false, -1, true, true, false},
        {"a folder comparison: reloaded without asking", true, true, -1, true, true, false},
        {"Keep My Changes reloads neither", true, false, 0, false, false, false},
        {"Reload From Disk reloads both", true, false, 1, true, true, false},
        {"Ignore Future Changes marks the first only", true, false, 2, false, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Fixture fixture(2);
        QObject observer;
        fixture.document.edited = row.edited;
        fixture.document.folderComparison = row.folder;
        fixture.list.addObjects(fixture.resources);
        const auto first = fixture.at(0);
        const auto second = fixture.at(1);
        markLoaded(first, observer);
        markLoaded(second, observer);

        // Both changes arrive before any answer. One alert, naming the first file, stands for the
        // two: answer 1 reloads both, while answer 2 marks only the first file.
        fixture.list.markFileObjectsForResourceAsDirty(fixture.resources[0].get());
        fixture.list.markFileObjectsForResourceAsDirty(fixture.resources[1].get());
        if (row.answer >= 0) {
            ASSERT_TRUE(fixture.document.pendingAlert);
            EXPECT_EQ(fixture.document.alertTexts,
                      (QStringList{"The file 'file0.txt' has been changed on disk.",
                                   "This document has unsaved changes.  Would you like to keep your changes, discard "
                                   "your changes and reload the file/difference, or ignore this and all future "
                                   "changes to this file?",
                                   "Keep My Changes", "Reload From Disk", "Ignore Future Changes"}));
            // Calling the stored handler plays the button press. No prompt may be open afterwards,
            // so the second file does not raise an alert of its own.
            fixture.document.pendingAlert(row.answer);
            EXPECT_FALSE(fixture.document.prompting);
        } else {
            EXPECT_FALSE(fixture.document.pendingAlert);
        }
        EXPECT_EQ(wasReloaded(first), row.firstReloaded);
        EXPECT_EQ(wasReloaded(second), row.secondReloaded);
        EXPECT_EQ(first->shouldIgnoreFutureChanges(), row.firstIgnores);
        EXPECT_FALSE(second->shouldIgnoreFutureChanges());
    }
}
