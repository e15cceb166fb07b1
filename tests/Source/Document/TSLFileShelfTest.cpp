// The file shelf of a comparison window, the drop helpers of its windows and
// the Item A and Item B menus of the scope host.
#include "DocumentTestSupport.h"
#include "FakeFileListDocument.h"

#include "PLDateFormatterTSLGitFormatters.h"
#include "PLUserDefaults.h"
#include "TSChangesetItemStepping.h"
#include "TSDocumentViewController.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLDragAndDropHelpers.h"
#include "TSLFileShelfCollectionViewItem.h"
#include "TSLFileShelfPasteboard.h"
#include "TSLFileShelfTexts.h"
#include "TSLFileShelfViewController.h"
#include "TSLPopover.h"
#include "TSOrigin.h"
#include "TSResourceManager.h"
#include "TSScopeLoadingViewController.h"
#include "TSScopeViewController.h"

#include <QAction>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Flattens a menu into one list in display order, with each separator as "-", so a test can
// compare order and grouping together. A separator is tested first because its text would not tell
// it apart.
QStringList titlesOf(const QMenu *menu)
{
    QStringList titles;
    for (const QAction *item : menu->actions())
        titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return titles;
}

// Text files in a folder, listed by a file array controller whose document answers the save prompt as told.
struct ShelfFixture
{
    // The order of these members matters. The list is handed a pointer to the document and the
    // shelf a pointer to the list, and C++ destroys members in reverse order, so the shelf goes
    // first and the folder with its files last.
    QTemporaryDir folder;
    FakeFileListDocument document;
    TSFileArrayController list;
    TSLFileShelfViewController shelf;

    // Builds the chain from document to list to shelf. The shelf is resized before it gets its
    // list, so the tiles are laid out for `shelfWidth`; the tile width checked for three files
    // relies on the default of 1000.
    explicit ShelfFixture(int count, int shelfWidth = 1000)
    {
        list.setDocument(&document);
        QStringList paths;
        for (int index = 0; index < count; ++index) {
            paths << folder.filePath(QStringLiteral("file%1.txt").arg(index));
            // The content carries the index, so file 2 holds "text 2" and a newline. The drag test
            // compares a copy with exactly these bytes.
            writeFile(paths.last(), QByteArray("text ") + QByteArray::number(index) + '\n');
        }
        list.addObjects(resourcesForPaths(paths));
        shelf.view()->resize(shelfWidth, TSLFileShelfViewController::FileShelfDesiredHeight);
        shelf.setFileArrayController(&list);
    }
    // Counts in the list's present order, so after a removal or a new order the same index may
    // mean another file. Tests that follow one file across such a change keep the returned
    // pointer, which also keeps the file alive once it has left the list.
    std::shared_ptr<TSFile> at(int index) const { return list.arrangedObjects().at(index); }
    // Gives one number for each tile, from left to right: 1 for the file on side A, 2 for the file
    // on side B and 0 for neither.
    QList<int> marks() const
    {
        QList<int> states;
        for (const TSLFileShelfCollectionViewItem *item : shelf.items())
            states << item->selectionState();
        return states;
    }
    // Returns the file objects behind the tiles. Comparing them with the list's own compares
    // pointers, so a tile showing an equal but different file object would fail.
    QList<std::shared_ptr<TSFile>> shownFiles() const
    {
        QList<std::shared_ptr<TSFile>> files;
        for (const TSLFileShelfCollectionViewItem *item : shelf.items())
            files << item->file();
        return files;
    }
};

} // namespace

// Up to four files share the width: floor((width - 8) / count) - 8, kept between 260 and 400.
TEST(TSLFileShelf, ItemWidthsShareTheShelfUpToFourFiles)
{
    struct Row
    {
        int width;
        int count;
        int itemWidth;
    };
    // Worked through, 1000 for two files gives 992 / 2 - 8 = 488, above the upper limit, and 800
    // for three gives 792 / 3 - 8 = 256, below the lower one. Five files in 2000 would come to 390
    // by the same sum, within the limits, so the 260 expected there shows that the count alone
    // ends the sharing.
    const std::vector<Row> rows{
        {1000, 2, 400}, // 488 limited to 400
        {800, 3, 260}, // 256 raised to 260
        {1200, 4, 290}, // floor(1192 / 4) - 8
        {2000, 5, 260}, // more than four scroll at the default width
        {600, 1, 400},  {300, 1, 284},
    };
    for (const Row &row : rows) {
        const QSize size = TSLFileShelfViewController::proposedItemSizeForCount(row.width, row.count);
        EXPECT_EQ(size, QSize(row.itemWidth, 44)) << row.width << " wide, " << row.count << " files";
    }
}

TEST(TSLFileShelf, ShowsTheFileListItselfWithTheAMarkWinningAndBsFileMadeASwapping)
{
    ShelfFixture fixture(3);
    // File 0 becomes A and file 1 becomes B, which the marks below show as 1 and 2 with file 2
    // unmarked.
    fixture.list.compoundSetSelection(fixture.at(0), fixture.at(1), false);
    EXPECT_EQ(fixture.shownFiles(), fixture.list.arrangedObjects());
    EXPECT_EQ(fixture.marks(), (QList<int>{1, 2, 0}));
    EXPECT_EQ(fixture.shelf.collectionView()->accessibleName(), QStringLiteral("File Shelf, 3 items"));
    EXPECT_EQ(fixture.shelf.items().first()->width(), 322); // floor(992 / 3) - 8

    // Choosing B's file as A swaps the sides.
    fixture.shelf.setA(fixture.at(1));
    // File 1 was B, so it can become A only if the old A moves over to B. Without the swap both
    // sides would hold the same file.
    EXPECT_EQ(fixture.list.selectionA(), fixture.at(1));
    EXPECT_EQ(fixture.list.selectionB(), fixture.at(0));
    EXPECT_EQ(fixture.marks(), (QList<int>{2, 1, 0}));
    // Choosing A's file again changes nothing.
    fixture.shelf.setA(fixture.at(1));
    // A second call with the same file must not be taken for another swap, which would put the
    // sides back as they were at the start.
    EXPECT_EQ(fixture.list.selectionA(), fixture.at(1));
    EXPECT_EQ(fixture.list.selectionB(), fixture.at(0));
    fixture.shelf.setB(fixture.at(2));
    // File 2 was on neither side, so nothing is swapped: A stays on file 1, and file 0 simply
    // loses its mark.
    EXPECT_EQ(fixture.list.selectionB(), fixture.at(2));
    EXPECT_EQ(fixture.marks(), (QList<int>{0, 1, 2}));

    // A file that is both A and B shows the A mark.
    fixture.list.setSelection(VLSideA, fixture.at(2));
    fixture.shelf.reloadCollectionViewData();
    // One tile has room for one mark only. File 2 shows 1 although it is also B, and file 1, which
    // was A until now, falls back to 0.
    EXPECT_EQ(fixture.marks(), (QList<int>{0, 0, 1}));
    // The opacity follows the mark: a tile on neither side is dimmed, while a marked one is fully
    // opaque.
    EXPECT_DOUBLE_EQ(fixture.shelf.items().at(0)->tileOpacity(), TSLFileShelfCollectionViewItem::UnselectedOpacity);
    EXPECT_DOUBLE_EQ(fixture.shelf.items().at(2)->tileOpacity(), 1.0);
}

// A file added to a long shelf makes one tile: the others stay as they are,
// but for a file whose name changed, which shows its new name.
TEST(TSLFileShelf, AnAddedFileMakesOneTileAndKeepsTheOthers)
{
    ShelfFixture fixture(300);
    // Keeps the tile pointers themselves. The comparisons further down are by address, so a tile
    // that was rebuilt with the same content would count as a different one.
    const QList<TSLFileShelfCollectionViewItem *> before = fixture.shelf.items();
    ASSERT_EQ(before.size(), 300);
    // The name is changed without asking the shelf to reload. The tile is kept when the next file
    // is added, so its text has to be brought up to date in place.
    fixture.at(7)->resource()->setDisplayName(QStringLiteral("renamed.txt"));
    writeFile(fixture.folder.filePath("added.txt"), "added\n");
    fixture.list.addObjects(resourcesForPaths({fixture.folder.filePath("added.txt")}));
    const QList<TSLFileShelfCollectionViewItem *> after = fixture.shelf.items();
    ASSERT_EQ(after.size(), 301);
    EXPECT_EQ(after.mid(0, 300), before) << "the tiles of the listed files are kept";
    EXPECT_EQ(fixture.shownFiles(), fixture.list.arrangedObjects());
    EXPECT_EQ(after.at(7)->nameField()->text(), QStringLiteral("renamed.txt"));
    EXPECT_EQ(after.at(300)->nameField()->text(), QStringLiteral("added.txt"));

    // Removing the first file moves every other tile one place forward, the worst case for a shelf
    // that matched tiles by position. The same 300 tiles must remain, so `after` is compared
    // without its first entry, the tile of the removed file.
    fixture.list.removeObject(fixture.at(0));
    EXPECT_EQ(fixture.shelf.items(), after.mid(1));
}

TEST(TSLFileShelf, AHiddenShelfBuildsItsTilesWhenShownWithTheChangesMadeMeanwhile)
{
    ShelfFixture fixture(3);
    // While the shelf is hidden, changes to the list must not touch its tiles. The selection and
    // the removal that follow are both left for the moment it is shown.
    fixture.shelf.setHidden(true, false, nullptr);
    fixture.list.compoundSetSelection(fixture.at(2), fixture.at(0), false);
    // The removed file is on neither side, so A and B keep their files. The list is then file 0,
    // which is B, and file 2, which is A, hence the marks 2 and 1 after showing.
    fixture.list.removeObject(fixture.at(1));
    // The tiles of the list as it was stay until the shelf is shown.
    EXPECT_EQ(fixture.shelf.items().size(), 3);

    fixture.shelf.setHidden(false, false, nullptr);
    EXPECT_EQ(fixture.shownFiles(), fixture.list.arrangedObjects());
    EXPECT_EQ(fixture.marks(), (QList<int>{2, 1}));
    EXPECT_EQ(fixture.shelf.collectionView()->accessibleName(), QStringLiteral("File Shelf, 2 items"));

    // Shown again without a change in between, the tiles are the same ones.
    const QList<TSLFileShelfCollectionViewItem *> tiles = fixture.shelf.items();
    fixture.shelf.setHidden(true, false, nullptr);
    fixture.shelf.setHidden(false, false, nullptr);
    // Compared by address: hiding and showing alone must not rebuild the tiles.
    EXPECT_EQ(fixture.shelf.items(), tiles);
}

TEST(TSLFileShelf, ANewOrderIsWrittenBackToTheFileList)
{
    ShelfFixture fixture(3);
    // The three files are held by pointer because `at(1)` would mean another file once the order
    // has changed.
    const auto first = fixture.at(0);
    const auto second = fixture.at(1);
    const auto third = fixture.at(2);
    // The call passes the complete new order, and the list takes it over rather than the shelf
    // keeping an order of its own.
    fixture.shelf.applyOrderToFileArrayController({third, first, second});
    EXPECT_EQ(fixture.list.arrangedObjects(), (QList<std::shared_ptr<TSFile>>{third, first, second}));
    EXPECT_EQ(fixture.shownFiles(), fixture.list.arrangedObjects());
    // The sort index of a file is rewritten to its new position: the third file goes from place 2
    // to 0, the second from 1 to 2.
    EXPECT_EQ(third->arrayControllerSortIndex(), 0);
    EXPECT_EQ(second->arrayControllerSortIndex(), 2);
}

TEST(TSLFileShelf, RemovingAShownFileAsksFirstAndADeclinedPromptKeepsIt)
{
    ShelfFixture fixture(3);
    fixture.list.compoundSetSelection(fixture.at(0), fixture.at(1), false);
    const auto shown = fixture.at(0);
    // The fake document answers each save prompt with this value and counts the prompts. The count
    // is compared with a starting value, so prompts from the setup do not matter.
    fixture.document.answer = false;
    const int promptsBefore = fixture.document.prompts;
    // This file is on side A, so the document is asked before it goes. The answer is no, and both
    // the list and the shelf must stay complete.
    fixture.shelf.removeFile(shown);
    EXPECT_EQ(fixture.document.prompts, promptsBefore + 1);
    EXPECT_TRUE(fixture.list.arrangedObjects().contains(shown));
    EXPECT_EQ(fixture.shelf.items().size(), 3);

    // A file that is neither A nor B goes without a question.
    fixture.shelf.removeFile(fixture.at(2));
    // The count is still one above the start, so this removal raised no prompt, although the
    // document would have declined one. Index 2 still meant the third file because the declined
    // removal changed nothing.
    EXPECT_EQ(fixture.document.prompts, promptsBefore + 1);
    EXPECT_EQ(fixture.shelf.items().size(), 2);

    fixture.document.answer = true;
    // The same call as the declined one; only the document's answer is different now.
    fixture.shelf.removeFile(shown);
    EXPECT_FALSE(fixture.list.arrangedObjects().contains(shown));
    EXPECT_EQ(fixture.shownFiles(), fixture.list.arrangedObjects());
    // Removal ends the file's place in the comparison only. Its file on disk has to survive.
    EXPECT_TRUE(QFileInfo::exists(shown->resource()->dataURL().toLocalFile()));
}

TEST(TSLFileShelf, SteppingCommandsAreOffWhileANameIsTyped)
{
    ShelfFixture fixture(3);
    fixture.list.compoundSetSelection(fixture.at(0), fixture.at(1), false);
    QAction next;
    // Commands are recognised by the name stored in this property, not by the action's text or its
    // connections, so a bare action is enough to ask whether a command is available.
    next.setProperty("action", QByteArrayLiteral("selectANext"));
    EXPECT_TRUE(fixture.shelf.validateMenuItem(&next));
    // A is on file 0 and B on file 1. The next file would be the one B shows, so A goes on to file
    // 2 and the two sides stay different.
    fixture.shelf.selectANext(nullptr);
    // The move skips B's file.
    EXPECT_EQ(fixture.list.selectionA(), fixture.at(2));

    // Starts editing the name in the first tile. From here until the edit ends, stepping would
    // take the keys or the focus away from the name being typed.
    fixture.shelf.items().first()->renameAction();
    EXPECT_TRUE(fixture.shelf.items().first()->isRenaming());
    QAction previous;
    previous.setProperty("action", QByteArrayLiteral("selectAPrevious"));
    // A is on the last file and has others before it, so the refusal cannot come from having
    // reached the start of the list.
    EXPECT_FALSE(fixture.shelf.validateMenuItem(&previous));
}

TEST(TSLFileShelf, RemovalTitlesCountTheFilesGitVersions)
{
    using namespace TSLFileShelfTexts;
    // The title passed in is used only when no dependent items are counted. From 1 upward both
    // calls give the same text, and the plural starts at 2.
    const std::vector<std::tuple<qsizetype, QString, QString>> rows{
        {0, "Remove", "Remove from Comparison"},
        {1, "Remove (including 1 dependent item)", "Remove (including 1 dependent item)"},
        {2, "Remove (including 2 dependent items)", "Remove (including 2 dependent items)"},
    };
    for (const auto &[count, shelfTitle, menuTitle] : rows) {
        EXPECT_EQ(removeTitle(count), shelfTitle);
        EXPECT_EQ(removeTitle(count, RemoveFromComparisonTitle), menuTitle);
    }
}

TEST(TSLFileShelf, ATileMenuOffersTheFilesCommandsInOrder)
{
    ShelfFixture fixture(2);
    fixture.list.compoundSetSelection(fixture.at(0), fixture.at(1), false);
    TSLFileShelfCollectionViewItem *tile = fixture.shelf.items().first();
    // The caller owns the menu it is given, so the pointer here deletes it at the end of the test.
    std::unique_ptr<QMenu> menu(tile->contextMenu());
    const QStringList titles = titlesOf(menu.get());
    // Stops the test before the comparison and the lookups by index below when the menu is too
    // short for them.
    ASSERT_GE(titles.size(), 7);
    // Only the first seven titles are compared. What follows the second separator is left open.
    EXPECT_EQ(
        titles.mid(0, 7),
        (QStringList{"Show in A", "Show in B", "Set Display Name", "-", "Remove", "Move to New Comparison", "-"}));
    // No repository here: no history, then the file's own entries.
    EXPECT_FALSE(titles.contains(TSLFileShelfCollectionViewItem::ShowFileHistoryTitle));
    // The check marks repeat the tile's side: the first tile is A, so "Show in A" is checked and
    // "Show in B" is not.
    EXPECT_TRUE(menu->actions().at(0)->isChecked());
    EXPECT_FALSE(menu->actions().at(1)->isChecked());
}

TEST(TSLFileShelf, ATypedNameIsTrimmedHasNoColonsAndAnnouncesOnlyAChange)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("notes.txt"));
    writeFile(path, "text\n");
    const auto resource = resourcesForPaths({path}).first();
    // The manager is shared by the whole process, so the spy would count changes of any resource.
    // It is created after the resource, and the absolute counts below therefore start from zero.
    QSignalSpy dirty(&TSResourceManager::sharedManager(), &TSResourceManager::resourceDidBecomeDirty);

    bool hadColon = false;
    EXPECT_EQ(TSLFileShelfTexts::withoutColons(QStringLiteral("a:b:c"), &hadColon), QStringLiteral("abc"));
    EXPECT_TRUE(hadColon);
    // The flag is still true from the call before. The function has to write it in both cases, so
    // that a caller can reuse the variable.
    EXPECT_EQ(TSLFileShelfTexts::withoutColons(QStringLiteral("plain"), &hadColon), QStringLiteral("plain"));
    EXPECT_FALSE(hadColon);

    // Spaces and tabs at both ends are cut off before the name is stored. The result is true when
    // the name changed, and the signal is sent in that case only.
    EXPECT_TRUE(TSLFileShelfTexts::applyTypedDisplayName(resource, QStringLiteral(" \tBefore  ")));
    EXPECT_EQ(resource->displayName(), QStringLiteral("Before"));
    EXPECT_EQ(resource->label(), QStringLiteral("Before"));
    EXPECT_EQ(dirty.count(), 1);
    // The same name again tells nobody.
    EXPECT_FALSE(TSLFileShelfTexts::applyTypedDisplayName(resource, QStringLiteral("Before")));
    EXPECT_EQ(dirty.count(), 1);
    // An empty name gives the file its own name back; the label stays.
    EXPECT_TRUE(TSLFileShelfTexts::applyTypedDisplayName(resource, QStringLiteral("   ")));
    EXPECT_EQ(resource->displayName(), QStringLiteral("notes.txt"));
    EXPECT_EQ(resource->label(), QStringLiteral("Before"));
    EXPECT_EQ(dirty.count(), 2);
}

TEST(TSLFileShelf, DateLinesByKindOfFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dated.txt"));
    writeFile(path, "text\n");
    const QDateTime date = QDateTime::currentDateTime().addDays(-2);
    {
        // The inner scope closes the file before any resource is made from it, so the date set
        // here is the one the date lines are built from.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(date, QFileDevice::FileModificationTime));
    }
    using namespace TSLGitFormatters;
    // The same file is used for both resources and only the origin differs, so each difference
    // between the two date lines comes from the origin.
    const auto plain = TSResource::makeResource(QUrl::fromLocalFile(path), false, TSOrigin::FileOpen);
    const TSLFileShelfTexts::DateLine line = TSLFileShelfTexts::dateLineFor(*plain);
    // An opened file has the label "Modified: " with the general format, and its tool tip gives
    // the same date with seconds.
    EXPECT_EQ(line.text, QStringLiteral("Modified: ") + generalFileDateFormatter().stringFromDate(date));
    EXPECT_EQ(line.toolTip, secondsFileDateFormatter().stringFromDate(date));
    EXPECT_FALSE(line.secondaryColor);

    const auto fromDebugger = TSResource::makeResource(QUrl::fromLocalFile(path), false, TSOrigin::Debugger);
    const TSLFileShelfTexts::DateLine debuggerLine = TSLFileShelfTexts::dateLineFor(*fromDebugger);
    // A file from the debugger is shown one step finer: the line itself has the seconds, the tool
    // tip has fractions of them, there is no label, and the secondary colour is used.
    EXPECT_EQ(debuggerLine.text, secondsFileDateFormatter().stringFromDate(date));
    EXPECT_EQ(debuggerLine.toolTip, subSecondsFileDateFormatter().stringFromDate(date));
    EXPECT_TRUE(debuggerLine.secondaryColor);
    EXPECT_EQ(TSLFileShelfTexts::accessibilityLabelFor(*plain), QStringLiteral("File: dated.txt"));
}

// Files leave the application only as copies: what a drag offers outside
// is a copy, and a move answered by the target takes the file out of the
// document, never off the disk.
TEST(TSLFileShelf, ADraggedFileOffersACopyAndAMoveElsewhereOnlyLeavesTheDocument)
{
    ShelfFixture fixture(3);
    const auto dragged = fixture.at(2);
    const QString original = dragged->resource()->dataURL().toLocalFile();
    // The drag is built but never started. The test plays the part of the drop target itself and
    // reports the outcome through `draggingSessionEnded`.
    QDrag *drag = fixture.shelf.dragForFile(dragged, QPixmap(10, 10));
    ASSERT_NE(drag, nullptr);
    const QMimeData *data = drag->mimeData();
    // The identifier lets a shelf in this application find the very file being dragged, while
    // other targets use the URL.
    EXPECT_EQ(TSLFileShelfPasteboard::shelfItemGUID(data), dragged->GUID());
    ASSERT_EQ(data->urls().size(), 1);
    const QString offered = data->urls().first().toLocalFile();
    // Canonical paths resolve symbolic links, so two spellings of one location would not pass as
    // two files. A path that does not exist gives an empty string here, and therefore the copy is
    // also opened and read below.
    EXPECT_NE(QFileInfo(offered).canonicalFilePath(), QFileInfo(original).canonicalFilePath());
    EXPECT_EQ(QFileInfo(offered).fileName(), QStringLiteral("file2.txt"));
    QFile copy(offered);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("text 2\n"));
    // The target moves what it got.
    ASSERT_TRUE(QFile::remove(offered));
    // The answer "move" is what takes the file out of the list. Only the offered copy was removed
    // by the target, so the original still exists afterwards.
    fixture.shelf.draggingSessionEnded(Qt::MoveAction);
    delete drag;
    EXPECT_FALSE(fixture.list.arrangedObjects().contains(dragged));
    EXPECT_TRUE(QFileInfo::exists(original));
    EXPECT_EQ(fixture.shelf.items().size(), 2);

    // A copy or no answer leaves the file where it was.
    const auto kept = fixture.at(0);
    QDrag *second = fixture.shelf.dragForFile(kept, QPixmap(10, 10));
    ASSERT_NE(second, nullptr);
    // With any answer but a move the list is left alone. The dragged file is forgotten either way,
    // so the next drag starts without one.
    fixture.shelf.draggingSessionEnded(Qt::CopyAction);
    delete second;
    EXPECT_EQ(fixture.list.arrangedObjects().first(), kept);
    EXPECT_EQ(fixture.shelf.currentlyDraggedFile(), nullptr);
}

TEST(TSLDragAndDropHelpers, DropsBecomeFileURLsOnce)
{
    ShelfFixture fixture(3);
    // Reads the list afresh on each call and gives the URLs in its present order.
    const auto urlsOf = [&fixture] {
        QList<QUrl> urls;
        for (const auto &file : fixture.list.arrangedObjects())
            urls << file->resource()->dataURL();
        return urls;
    };
    // The count starts at -1, a value no drop reports, so a callback that never ran can be told
    // from one that reported no files.
    struct Outcome
    {
        QList<QUrl> urls;
        qsizetype count = -1;
        int calls = 0;
    };
    // The fixture's files are the user's own, though they lie in the temporary folder: taken as they are.
    const auto namesOf = [](const QList<QUrl> &urls) {
        QStringList names;
        for (const QUrl &url : urls)
            names << url.fileName();
        return names;
    };
    // Runs one drop and stores what the callback delivers. The helper object lives only for this
    // call and the outcome is read straight after it, so the callback has to run before
    // `performDragOperation` returns.
    const auto perform = [](const QObject *source, const QMimeData &data, Outcome &outcome) {
        TSLDragAndDropHelpers helpers;
        return helpers.performDragOperation(source, &data, [&outcome](const QList<QUrl> &urls, qsizetype count) {
            outcome.urls = urls;
            outcome.count = count;
            ++outcome.calls;
        });
    };

    // Three files from a file manager: all three at once.
    QMimeData files;
    files.setUrls(urlsOf());
    Outcome dropped;
    // With no source the drop comes from outside the application. One call has to deliver all
    // three URLs in the order they were given; a call for each file would show in `calls`.
    EXPECT_TRUE(perform(nullptr, files, dropped));
    EXPECT_EQ(dropped.calls, 1);
    EXPECT_EQ(dropped.count, 3);
    EXPECT_EQ(dropped.urls, urlsOf());

    // A file of another window's shelf: its data file, nothing read from the drag.
    QMimeData shelfDrag;
    shelfDrag.setData(TSLFileShelfPasteboard::ShelfItemType, fixture.at(1)->GUID().toUtf8());
    // The URL names a file that does not exist. If the drop were resolved from the URLs instead of
    // the identifier, this path would turn up in the result.
    shelfDrag.setUrls({QUrl::fromLocalFile(QStringLiteral("/nonexistent/copy.txt"))});
    Outcome fromShelf;
    // Two things make this a shelf drag: the source widget is a shelf's collection view, and the
    // data holds the identifier of a file listed there.
    EXPECT_TRUE(perform(fixture.shelf.collectionView(), shelfDrag, fromShelf));
    EXPECT_EQ(fromShelf.calls, 1);
    EXPECT_EQ(fromShelf.urls, QList<QUrl>{fixture.at(1)->resource()->dataURL()});
    EXPECT_EQ(TSLDragAndDropHelpers::internalFileFromDraggingInfoSource(fixture.shelf.collectionView(), &shelfDrag),
              fixture.at(1));
    // The same data from anywhere else is no shelf file.
    EXPECT_EQ(TSLDragAndDropHelpers::internalFileFromDraggingInfoSource(nullptr, &shelfDrag), nullptr);

    // A browser's selected text whose lines are paths.
    QMimeData browser;
    browser.setData(TSLDragAndDropHelpers::ChromiumWebCustomDataType, QByteArray("x"));
    // Three lines, of which the middle one is no path. It is left out instead of spoiling the
    // drop, so two files arrive in the order of the lines.
    browser.setText(urlsOf().at(0).toLocalFile() + QStringLiteral("\nnot a path\n") + urlsOf().at(2).toLocalFile());
    Outcome fromBrowser;
    EXPECT_TRUE(perform(nullptr, browser, fromBrowser));
    EXPECT_EQ(namesOf(fromBrowser.urls), namesOf({urlsOf().at(0), urlsOf().at(2)}));

    // Plain text from elsewhere is no file: the caller stages it as text.
    QMimeData text;
    text.setText(QStringLiteral("just words"));
    Outcome fromText;
    // Although the drop is refused, the callback still runs once, with a count of 0. The caller
    // learns there that it got no files, and need not rely on the return value alone.
    EXPECT_FALSE(perform(nullptr, text, fromText));
    EXPECT_EQ(fromText.calls, 1);
    EXPECT_EQ(fromText.count, 0);
}

TEST(TSScopeLoadingViewControllerItemMenus, MenusFollowTheFilesOfEachSide)
{
    QTemporaryDir folder;
    const QStringList paths{folder.filePath(QStringLiteral("a.txt")), folder.filePath(QStringLiteral("b.txt"))};
    for (const QString &path : paths)
        writeFile(path, "text\n");
    FakeFileListDocument document;
    // Made without a document view controller. The host has a file array controller of its own,
    // which the test fills in place of a window.
    TSScopeLoadingViewController host(nullptr);
    TSFileArrayController *list = host.fileArrayController();
    list->setDocument(&document);
    list->addObjects(resourcesForPaths(paths));
    list->compoundSetSelection(list->arrangedObjects().at(0), list->arrangedObjects().at(1), false);

    // The number chooses the side: 1 for A and 2 for B. The caller owns the returned menu.
    std::unique_ptr<QMenu> menuA(host.menuForItem(1, nullptr));
    QStringList titles = titlesOf(menuA.get());
    ASSERT_GE(titles.size(), 3);
    EXPECT_EQ(titles.mid(0, 3), (QStringList{"Remove from Comparison", "Move to New Comparison", "-"}));
    EXPECT_GT(titles.size(), 3) << "the file's own entries follow";
    EXPECT_EQ(menuA->actions().first()->toolTip(), TSScopeLoadingViewController::RemoveFromComparisonToolTip);
    // The title of a side is the file's name with one space in front of it.
    EXPECT_EQ(host.titleForItem(1), QStringLiteral(" a.txt"));

    QAction item;
    item.setProperty("action", QByteArrayLiteral("itemBAction"));
    bool enabled = false;
    // There are two answers here: the return value says whether the host knows the command, and
    // `enabled` whether it can be used now. Starting `enabled` at false proves that the host wrote
    // to it.
    ASSERT_TRUE(host.validateHostMenuItem(&item, &enabled));
    EXPECT_TRUE(enabled);
    // Validation also fills in the item: it gets the title of side B and that side's menu as a
    // submenu.
    EXPECT_EQ(item.text(), QStringLiteral(" b.txt"));
    ASSERT_NE(item.menu(), nullptr);

    // Only B: side A offers to add a file (no repository: no previous version).
    list->compoundSetSelection(nullptr, list->arrangedObjects().at(1), false);
    std::unique_ptr<QMenu> onlyB(host.menuForItem(1, nullptr));
    EXPECT_EQ(titlesOf(onlyB.get()), (QStringList{"Add File\u2026", "-"}));
    EXPECT_EQ(host.titleForItem(1), TSScopeLoadingViewController::NoItemTitle);
    // Side B with nothing on A offers removal nowhere: only its entries.
    std::unique_ptr<QMenu> menuB(host.menuForItem(2, nullptr));
    EXPECT_FALSE(titlesOf(menuB.get()).contains(QStringLiteral("Remove from Comparison")));

    // The removal item asks first and takes the file out on yes.
    document.answer = true;
    const auto b = list->arrangedObjects().at(1);
    // The file is on side B, so the document is asked, and with the answer set to yes it leaves
    // the list.
    host.itemMenuRemoveFile(b);
    EXPECT_FALSE(list->arrangedObjects().contains(b));
}

TEST(TSScopeLoadingViewControllerItemMenus, APreviousVersionIsOfferedBesideAFileInARepository)
{
    QTemporaryDir folder;
    QProcess git;
    git.setWorkingDirectory(folder.path());
    git.start(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral(".")});
    // This is also false when git cannot be started at all, so a machine without it fails here and
    // not in the menu comparison below.
    ASSERT_TRUE(git.waitForFinished());
    ASSERT_EQ(git.exitCode(), 0);
    const QString path = folder.filePath(QStringLiteral("tracked.txt"));
    // The file is written after the repository is made but never added or committed. The entry
    // therefore depends on the file lying in a repository, not on a version of it existing.
    writeFile(path, "text\n");
    FakeFileListDocument document;
    TSScopeLoadingViewController host(nullptr);
    TSFileArrayController *list = host.fileArrayController();
    list->setDocument(&document);
    list->addObjects(resourcesForPaths({path}));
    // Side A stays empty on purpose: the previous version is offered for the empty side, next to
    // the file shown on the other.
    list->compoundSetSelection(nullptr, list->arrangedObjects().at(0), false);
    std::unique_ptr<QMenu> menuA(host.menuForItem(1, nullptr));
    // Compared as a whole, so the entry for the previous version has to come first and nothing may
    // follow the separator.
    EXPECT_EQ(titlesOf(menuA.get()), (QStringList{"Compare with Previous Version", "Add File\u2026", "-"}));
}

TEST(TSScopeLoadingViewControllerItemMenus, AMergeOffersOnlyTheFilesOwnEntries)
{
    QTemporaryDir folder;
    const QStringList paths{folder.filePath(QStringLiteral("left.txt")), folder.filePath(QStringLiteral("right.txt"))};
    for (const QString &path : paths)
        writeFile(path, "text\n");
    FakeFileListDocument document;
    // Set before the host gets the document, so the list and both menus work with a merge from the
    // start.
    document.merge = true;
    TSScopeLoadingViewController host(nullptr);
    TSFileArrayController *list = host.fileArrayController();
    list->setDocument(&document);
    list->addObjects(resourcesForPaths(paths));
    list->compoundSetSelection(list->arrangedObjects().at(0), list->arrangedObjects().at(1), false);
    // The entries that change which files are compared. In a merge none of them may appear on
    // either side.
    const QStringList comparisonItems{QStringLiteral("Remove from Comparison"),
                                      TSScopeLoadingViewController::MoveToNewComparisonTitle,
                                      TSScopeLoadingViewController::AddFileTitle};
    for (const int spot : {1, 2}) {
        std::unique_ptr<QMenu> menu(host.menuForItem(spot, nullptr));
        const QStringList titles = titlesOf(menu.get());
        ASSERT_FALSE(titles.isEmpty()) << "the file's own entries";
        // The separator belongs to the group of entries left out here. If it stayed behind, the
        // menu would open with a line.
        EXPECT_NE(titles.first(), QStringLiteral("-"));
        for (const QString &title : comparisonItems)
            EXPECT_FALSE(titles.contains(title)) << spot << " " << title.toStdString();
    }
    // Without a file on a side the merge offers nothing to add there either.
    list->compoundSetSelection(nullptr, list->arrangedObjects().at(1), false);
    std::unique_ptr<QMenu> empty(host.menuForItem(1, nullptr));
    EXPECT_TRUE(titlesOf(empty.get()).isEmpty());
}

// The changeset window's side of stepping from file to file, as recorded.
class RecordingChangesetStepping : public TSDocumentViewController, public TSChangesetItemStepping
{
public:
    bool canAdvance = true;
    // One entry for each request: forward, wrap around, and the change to select in the file that
    // opens.
    QList<std::tuple<bool, bool, qint64>> advances;

    bool canAdvanceToAdjacentChangesetItemForward(bool, bool) override { return canAdvance; }
    bool advanceToAdjacentChangesetItemForward(bool forward, bool wrapAround, qint64 boundaryChangeSelection) override
    {
        advances.append({forward, wrapAround, boundaryChangeSelection});
        return true;
    }
};

TEST(TSScopeLoadingViewControllerItemMenus, WithoutAScopeThatStepsChangesTheHostStepsToTheAdjacentFile)
{
    // The defaults are shared by the whole process. The two keys set in this test are removed at
    // its end, so that later tests see the default values again.
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    RecordingChangesetStepping changeset;
    TSScopeLoadingViewController host(&changeset);
    // Asks the host about one command and returns the item's title and whether it is enabled. Each
    // call uses a new action, so no title is left over from the one before.
    auto validate = [&host](const char *action) {
        QAction item;
        item.setProperty("action", QByteArray(action));
        bool enabled = false;
        EXPECT_TRUE(host.validateHostMenuItem(&item, &enabled));
        return std::pair{item.text(), enabled};
    };

    // Cross-file navigation off: titled, disabled, and stepping does nothing.
    defaults.setObject(false, TSScopeViewController::TSCrossFileNavigateUserDefaultsKey);
    EXPECT_EQ(validate("navigateSelectNextAction"), std::pair(QStringLiteral("Next Change"), false));
    // The setting is checked when the command runs as well, not only when the menu is validated. A
    // call that skips validation, as here, must not step either.
    host.navigateSelectNextAction(nullptr);
    EXPECT_TRUE(changeset.advances.isEmpty());

    defaults.setObject(true, TSScopeViewController::TSCrossFileNavigateUserDefaultsKey);
    defaults.setObject(true, TSScopeViewController::TSWrapAroundUserDefaultsKey);
    EXPECT_EQ(validate("navigateSelectNextAction"), std::pair(QStringLiteral("Next Change"), true));
    EXPECT_EQ(validate("navigateSelectPreviousAction"), std::pair(QStringLiteral("Previous Change"), true));
    // The alternate items keep their own titles.
    EXPECT_EQ(validate("navigateAlternateSelectNextAction").first, QString());
    // With the setting on, whether an item is enabled depends on the changeset's own answer, for
    // example when there is no further file.
    changeset.canAdvance = false;
    EXPECT_FALSE(validate("navigateAlternateSelectPreviousAction").second);

    // Past the last change: the next file opens at its first change, the previous one at its last.
    host.navigateSelectNextAction(nullptr);
    host.navigateAlternateSelectPreviousAction(nullptr);
    EXPECT_EQ(changeset.advances, (QList<std::tuple<bool, bool, qint64>>{{true, true, 0}, {false, true, 1}}));

    // A plain comparison has no files to step to.
    TSScopeLoadingViewController plain(nullptr);
    QAction item;
    item.setProperty("action", QByteArrayLiteral("navigateSelectNextAction"));
    // Starts at true, so the false expected below must have been written by the host. Navigation
    // between files is still switched on, which leaves the missing changeset as the only reason.
    bool enabled = true;
    EXPECT_TRUE(plain.validateHostMenuItem(&item, &enabled));
    EXPECT_FALSE(enabled);
    defaults.removeObjectForKey(TSScopeViewController::TSCrossFileNavigateUserDefaultsKey);
    defaults.removeObjectForKey(TSScopeViewController::TSWrapAroundUserDefaultsKey);
}

// The popover's state goes from 0 for closed to 1 while it opens and 2 once it is open. A toggle
// acts in the states 0 and 2 and is ignored in state 1.
TEST(TSScopeLoadingViewControllerItemMenus, AToggleWhileThePopoverOpensDoesNothing)
{
    TSScopeLoadingViewController host(nullptr);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(host.view());
    auto *button = new QToolButton(&window);
    layout->addWidget(button);
    // The button has to be in a window that is shown, since the popover is opened from it.
    window.show();
    host.toggleFileProperties(button);
    ASSERT_NE(host.filesInfoPopover(), nullptr);
    EXPECT_EQ(host.filePropertiesPopoverVisibilityState(), 1);
    // Comes at once, before the event loop has run, so the popover is still opening. Taking this
    // for a close would hide a popover the user has just asked for.
    host.toggleFileProperties(button);
    EXPECT_EQ(host.filePropertiesPopoverVisibilityState(), 1);
    EXPECT_TRUE(host.filesInfoPopover()->isVisible());
    // Waiting runs the event loop, which the opening needs to finish. Only after that does the
    // next toggle close the popover.
    EXPECT_TRUE(QTest::qWaitFor([&host] { return host.filePropertiesPopoverVisibilityState() == 2; }, 2000));
    host.toggleFileProperties(button);
    EXPECT_TRUE(QTest::qWaitFor([&host] { return host.filePropertiesPopoverVisibilityState() == 0; }, 2000));
    // The host lets go of the popover after closing, so a pointer kept from before must not be
    // used any more.
    EXPECT_EQ(host.filesInfoPopover(), nullptr);
    // Without a button and without the toolbar item nothing opens.
    host.toggleFileProperties(nullptr);
    EXPECT_EQ(host.filePropertiesPopoverVisibilityState(), 0);
    // The symbol is filled when there is a difference to report, here 2, and plain for 0.
    EXPECT_EQ(TSScopeLoadingViewController::filesInfoSymbolForDifference(0), QStringLiteral("info.circle"));
    EXPECT_EQ(TSScopeLoadingViewController::filesInfoSymbolForDifference(2), QStringLiteral("info.circle.fill"));
}
