#include "TSLGitHistoryViewController.h"
#include "HistoryPanelTestSupport.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSGitResource.h"
#include "TSLGitHistoryCommitDetails.h"
#include "TSLGitHistoryMenuCommands.h"
#include "TSLGitHistoryTableView.h"
#include "TSLHistoryChangesetOpener.h"
#include "TSResourceManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Entry = std::shared_ptr<TSLGitHistoryTableEntry>;

QStringList commitHashesOf(const QList<Entry> &entries)
{
    QStringList hashes;
    for (const Entry &entry : entries)
        if (entry->commit())
            hashes.append(entry->commit()->commitHash());
    return hashes;
}

Entry datedEntry(const QString &hash, const QDateTime &date)
{
    TGICommitInformation information;
    information.commitHash = hash;
    information.summary = hash;
    information.committerDate = date;
    return TSLGitHistoryTableEntry::entryWithHistoryItem(
        *TSLGitHistoryItem::withCommit(historyTestCommit(information), "f.txt"));
}

QStringList sectionShape(const QList<TSLGitHistoryViewController::Section> &sections)
{
    QStringList shape;
    for (const auto &section : sections) {
        QStringList hashes;
        for (const Entry &entry : section.entries)
            hashes.append(entry->commit()->commitHash());
        shape.append(section.title + QLatin1Char(':') + hashes.join(QLatin1Char(',')));
    }
    return shape;
}

} // namespace

TEST(FileHistoryPanel, ListsFewEntriesUnsectionedAndMoreInDateSections)
{
    TSLGitHistoryViewController panel;
    const QDateTime march(QDate(2024, 3, 2), QTime(9, 0));
    const QDateTime january(QDate(2024, 1, 2), QTime(9, 0));
    panel.setFileHistoryEntries({datedEntry("c", january), datedEntry("a", march), datedEntry("b", march.addDays(-1))});
    EXPECT_EQ(sectionShape(panel.filteredFileHistory()), QStringList({":a,b,c"}));
    EXPECT_EQ(panel.rowCount(), 3);

    // Four entries over two months: a header row before each month; equal dates keep their order.
    panel.setFileHistoryEntries(
        {datedEntry("d", january), datedEntry("a", march), datedEntry("b", march), datedEntry("c", march)});
    const QStringList shape = sectionShape(panel.filteredFileHistory());
    ASSERT_EQ(shape.size(), 2);
    EXPECT_TRUE(shape.at(0).endsWith(":a,b,c"));
    EXPECT_TRUE(shape.at(1).endsWith(":d"));
    EXPECT_EQ(panel.rowCount(), 6);
    EXPECT_FALSE(panel.entryForRow(0));
    EXPECT_EQ(panel.rowNavigator().topRowWithEntry(), 1);

    // Runs of one title make one section each.
    const QList<Entry> entries
        = {datedEntry("w", march), datedEntry("x", march), datedEntry("y", march), datedEntry("z", march)};
    EXPECT_EQ(sectionShape(TSLGitHistoryViewController::sectionsForSortedEntries(entries, {"X", "X", "Y", "X"})),
              QStringList({"X:w,x", "Y:y", "X:z"}));
    // An entry without a date joins the section it follows.
    EXPECT_EQ(
        sectionShape(TSLGitHistoryViewController::sectionsForSortedEntries(entries, {"X", QString(), "Y", QString()})),
        QStringList({"X:w,x", "Y:y,z"}));
}

TEST(FileHistoryPanel, FiltersAndKeepsTheSelectionOverAReload)
{
    TSLGitHistoryViewController panel;
    const QDateTime day(QDate(2024, 3, 2), QTime(9, 0));
    panel.setFileHistoryEntries(
        {datedEntry("a1", day), datedEntry("b2", day.addDays(-1)), datedEntry("c3", day.addDays(-2))});
    panel.selectRow(1);
    // Entries built anew for the same versions, one more in front: the same version stays selected.
    panel.setFileHistoryEntries({datedEntry("n0", day.addDays(1)), datedEntry("a1", day),
                                 datedEntry("b2", day.addDays(-1)), datedEntry("c3", day.addDays(-2))});
    ASSERT_TRUE(panel.entryForRow(panel.selectedRow()));
    EXPECT_EQ(panel.entryForRow(panel.selectedRow())->commit()->commitHash(), "b2");

    panel.setSearchString("C3");
    EXPECT_EQ(panel.rowCount(), 1);
    EXPECT_FALSE(panel.isShowingStatus());
    panel.setSearchString("nothing like it");
    EXPECT_EQ(panel.statusText(), "No Filter Results");
    EXPECT_TRUE(panel.isShowingStatus());
    panel.setSearchString(QString());
    panel.setFileHistoryEntries({});
    EXPECT_EQ(panel.statusText(), "No Entries");
}

// Interim lists while a long history streams in: each repeats the one before and adds older
// versions. They are added to the rows shown, not rebuilt.
TEST(FileHistoryPanel, InterimListsAddWhatTheyBringAndKeepEntriesRowsSelectionAndScroll)
{
    // 120 versions, newest first, one a day from June back into February: sectioned by month.
    QList<TSLGitHistoryItem> items;
    const QDateTime newest(QDate(2024, 6, 3), QTime(18, 0));
    for (int index = 0; index < 120; ++index) {
        TGICommitInformation information;
        information.commitHash = QStringLiteral("c%1").arg(index, 3, 10, QLatin1Char('0'));
        information.summary = information.commitHash;
        information.committerDate = newest.addDays(-index);
        items.append(*TSLGitHistoryItem::withCommit(historyTestCommit(information), "f.txt"));
    }
    TSLGitHistoryViewController panel;
    panel.view()->resize(270, 500);
    panel.view()->show();
    QAbstractItemModel *model = panel.tableView()->model();
    int resets = 0;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });

    panel.setFileHistoryEntries(panel.entriesForHistoryItems(items.mid(0, 10), false));
    const QList<Entry> firstEntries = panel.fileHistoryEntries();
    panel.selectRow(3);
    const Entry selected = panel.entryForRow(3);
    ASSERT_TRUE(selected);
    panel.tableView()->verticalScrollBar()->setValue(40);
    QWidget *const cellShown = panel.tableView()->existingCellForRow(3);

    for (qsizetype count : {25, 26, 60, 119, 120})
        panel.setFileHistoryEntries(panel.entriesForHistoryItems(items.mid(0, count), false));
    // The final list holds the same items: nothing changes.
    panel.setFileHistoryEntries(panel.entriesForHistoryItems(items, false));

    EXPECT_EQ(resets, 1);
    // Each entry was made once: the first list's are still the list's.
    EXPECT_EQ(panel.fileHistoryEntries().mid(0, 10), firstEntries);
    EXPECT_EQ(panel.entryForRow(panel.selectedRow()), selected);
    EXPECT_EQ(panel.tableView()->verticalScrollBar()->value(), 40);
    EXPECT_EQ(panel.tableView()->existingCellForRow(3), cellShown);

    // The same rows and sections as the whole list given at once.
    TSLGitHistoryViewController whole;
    whole.setFileHistoryEntries(whole.entriesForHistoryItems(items, false));
    EXPECT_EQ(sectionShape(panel.filteredFileHistory()), sectionShape(whole.filteredFileHistory()));
    ASSERT_EQ(panel.rowCount(), whole.rowCount());
    EXPECT_EQ(sectionShape(panel.filteredFileHistory()).size(), 5);
    for (int row = 0; row < panel.rowCount(); ++row) {
        EXPECT_EQ(bool(panel.entryForRow(row)), bool(whole.entryForRow(row))) << row;
        EXPECT_EQ(panel.tableView()->rowHeight(row), whole.tableView()->rowHeight(row)) << row;
    }

    // A list whose added version is newer than a row shown is sorted in by a rebuild.
    TSLGitHistoryViewController rebuilt;
    rebuilt.setFileHistoryEntries(rebuilt.entriesForHistoryItems(items.mid(1, 10), false));
    rebuilt.setFileHistoryEntries(rebuilt.entriesForHistoryItems(items.mid(1, 10) + items.mid(0, 1), false));
    EXPECT_EQ(rebuilt.filteredFileHistory().constFirst().entries.constFirst()->commit()->commitHash(), "c000");
    EXPECT_EQ(rebuilt.filteredFileHistory().constLast().entries.constLast()->commit()->commitHash(), "c010");

    // A filtered list adds only the matching versions, as the whole list filtered shows them.
    TSLGitHistoryViewController filtered;
    filtered.setSearchString("c1");
    filtered.setFileHistoryEntries(filtered.entriesForHistoryItems(items.mid(0, 105), false));
    filtered.setFileHistoryEntries(filtered.entriesForHistoryItems(items, false));
    whole.setSearchString("c1");
    EXPECT_EQ(sectionShape(filtered.filteredFileHistory()), sectionShape(whole.filteredFileHistory()));
    EXPECT_EQ(filtered.rowCount(), whole.rowCount());
}

TEST(FileHistoryPanel, ListsTheFilesCommitsAndMarksAAndB)
{
    HistoryPanelFixture fixture;
    FileHistoryRepository &repository = fileHistoryRepository();
    ASSERT_TRUE(fixture.loaded(5));
    EXPECT_EQ(commitHashesOf(fixture.panel.fileHistoryEntries()), repository.logOfFile());
    EXPECT_EQ(fixture.panel.statusText(), QString());
    // Unchanged on disk, the file in A is its latest commit's version.
    EXPECT_EQ(fixture.entryWithSummary("Fourth")->selectionSpot(), 1u);
    EXPECT_EQ(fixture.panel.viewSelection().rowA, fixture.rowOf("Fourth"));

    // A version into B is a new Git resource of the file; the marks follow.
    fixture.panel.showEntryInSelectionSpot(fixture.entryWithSummary("Second"), 2);
    EXPECT_EQ(fixture.summaryInSpot(2), "Second");
    QTest::qWait(10);
    EXPECT_EQ(fixture.entryWithSummary("Second")->selectionSpot(), 2u);
    EXPECT_EQ(fixture.panel.viewSelection().rowB, fixture.rowOf("Second"));

    // Swapping the sides redraws exactly the two marked rows.
    const int reloadedBefore = fixture.panel.reloadedRowCount();
    fixture.files.swapAB();
    QTest::qWait(10);
    EXPECT_EQ(fixture.panel.reloadedRowCount() - reloadedBefore, 2);
    EXPECT_EQ(fixture.entryWithSummary("Second")->selectionSpot(), 1u);
    EXPECT_EQ(fixture.entryWithSummary("Fourth")->selectionSpot(), 2u);

    // Showing B's version in A swaps again instead of adding a file.
    const qsizetype fileCount = fixture.files.arrangedObjects().size();
    fixture.panel.showEntryInSelectionSpot(fixture.entryWithSummary("Fourth"), 1);
    EXPECT_EQ(fixture.summaryInSpot(1), "working copy");
    EXPECT_EQ(fixture.summaryInSpot(2), "Second");
    // B's Git version is re-targeted, not joined by another.
    fixture.panel.showEntryInSelectionSpot(fixture.entryWithSummary("Third"), 2);
    EXPECT_EQ(fixture.summaryInSpot(2), "Third");
    EXPECT_EQ(fixture.files.arrangedObjects().size(), fileCount);
}

TEST(FileHistoryPanel, StepsThroughTheHistoryWithoutPuttingAAndBOnOneRow)
{
    HistoryPanelFixture fixture;
    ASSERT_TRUE(fixture.loaded(5));
    TSLGitHistoryViewController &panel = fixture.panel;
    // A on the newest entry, B on the one just below.
    panel.showEntryInSelectionSpot(fixture.entryWithSummary("Third"), 2);
    QTest::qWait(10);
    ASSERT_EQ(panel.viewSelection().rowA, fixture.rowOf("Fourth"));
    ASSERT_EQ(panel.viewSelection().rowB, fixture.rowOf("Third"));
    EXPECT_FALSE(panel.rowNavigator().canMoveSelectionABUp());
    EXPECT_FALSE(panel.rowNavigator().canMoveSelectionAUp());
    EXPECT_FALSE(panel.rowNavigator().canMoveSelectionADown());
    EXPECT_TRUE(panel.rowNavigator().canMoveSelectionBDown());
    EXPECT_TRUE(panel.rowNavigator().canMoveSelectionABDown());

    panel.commands().historySelectPreviousAB(nullptr);
    QTest::qWait(10);
    EXPECT_EQ(fixture.summaryInSpot(1), "Third");
    EXPECT_EQ(fixture.summaryInSpot(2), "Second");
    panel.commands().historySelectNextA(nullptr);
    QTest::qWait(10);
    EXPECT_EQ(fixture.summaryInSpot(1), "working copy");

    // The oldest commit has nothing older: only B changes.
    panel.compareEntryWithPrevious(fixture.entryWithSummary("Start"));
    QTest::qWait(10);
    EXPECT_EQ(fixture.summaryInSpot(2), "Start");
    EXPECT_EQ(fixture.summaryInSpot(1), "working copy");
    // Compare with Previous puts the older commit in A.
    panel.compareEntryWithPrevious(fixture.entryWithSummary("Second"));
    QTest::qWait(10);
    EXPECT_EQ(fixture.summaryInSpot(2), "Second");
    EXPECT_EQ(fixture.summaryInSpot(1), "Rename");

    // The keys: "b" shows the selected row in B, "A" (with Shift) is no key of the panel's.
    panel.selectRow(fixture.rowOf("Third"));
    QTest::keyClick(panel.tableView(), Qt::Key_B);
    EXPECT_EQ(fixture.summaryInSpot(2), "Third");
    QTest::keyClick(panel.tableView(), Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(fixture.summaryInSpot(1), "Rename");
    QTest::keyClick(panel.tableView(), Qt::Key_Left);
    EXPECT_EQ(fixture.summaryInSpot(1), "Third");
}

TEST(FileHistoryPanel, OpensDetailsAfterHalfTheDoubleClickIntervalUnlessDoubleClicked)
{
    HistoryPanelFixture fixture;
    ASSERT_TRUE(fixture.loaded(5));
    TSLGitHistoryViewController &panel = fixture.panel;
    panel.selectRow(fixture.rowOf("Second"));
    ASSERT_TRUE(panel.commitDetails().timer().isActive());
    EXPECT_EQ(panel.commitDetails().timer().interval(), QApplication::doubleClickInterval() / 2);
    EXPECT_FALSE(panel.commitDetails().shownEntry());
    // The timer run by hand: the details open for the clicked commit, then follow the selection at once.
    const auto shownPopovers = [] {
        int shown = 0;
        for (const QWidget *widget : QApplication::topLevelWidgets())
            shown += widget->inherits("TSLPopover") && widget->isVisible();
        return shown;
    };
    panel.commitDetails().timer().start(0);
    QTest::qWait(5);
    EXPECT_EQ(panel.commitDetails().shownEntry(), fixture.entryWithSummary("Second"));
    EXPECT_EQ(shownPopovers(), 1);
    panel.selectRow(fixture.rowOf("Third"));
    EXPECT_FALSE(panel.commitDetails().timer().isActive());
    EXPECT_EQ(panel.commitDetails().shownEntry(), fixture.entryWithSummary("Third"));
    EXPECT_EQ(shownPopovers(), 1) << "the details move to the newly selected commit";
    panel.commands().dismissDetailPopover(nullptr);
    EXPECT_FALSE(panel.commitDetails().shownEntry());
    EXPECT_EQ(shownPopovers(), 0);

    // A double click cancels the pending details and shows the row in A.
    panel.selectRow(fixture.rowOf("Rename"));
    ASSERT_TRUE(panel.commitDetails().timer().isActive());
    panel.tableCellDoubleClick(fixture.rowOf("Rename"));
    EXPECT_FALSE(panel.commitDetails().timer().isActive());
    QTest::qWait(QApplication::doubleClickInterval());
    EXPECT_FALSE(panel.commitDetails().shownEntry());
    EXPECT_EQ(fixture.summaryInSpot(1), "Rename");
}

TEST(FileHistoryPanel, ContextMenuAndCommandTitles)
{
    HistoryPanelFixture fixture;
    ASSERT_TRUE(fixture.loaded(5));
    TSLGitHistoryViewController &panel = fixture.panel;
    std::unique_ptr<QMenu> menu(panel.commands().contextMenuForEntry(fixture.entryWithSummary("Second")));
    EXPECT_EQ(
        historyMenuTitles(*menu),
        QStringList({"Show in A", "Show in B", "-", "Commit Details…", "Compare with Previous", "-", "Open Changeset",
                     "Open Changeset with Previous", "-", "Copy Commit Hash", "Copy Commit Message"}));
    // The oldest commit has no older one; the root commit opens no changeset of its own.
    std::unique_ptr<QMenu> oldest(panel.commands().contextMenuForEntry(fixture.entryWithSummary("Start")));
    EXPECT_EQ(historyMenuTitles(*oldest),
              QStringList({"Show in A", "Show in B", "-", "Commit Details…", "-", "-", "Copy Commit Hash",
                           "Copy Commit Message"}));

    panel.showEntryInSelectionSpot(fixture.entryWithSummary("Third"), 2);
    QTest::qWait(10);
    QAction item;
    item.setProperty("action", QByteArray("openChangesetAB"));
    EXPECT_TRUE(panel.commands().validateMenuItem(&item));
    const QString fourth = fixture.entryWithSummary("Fourth")->commit()->shortHash();
    const QString third = fixture.entryWithSummary("Third")->commit()->shortHash();
    EXPECT_EQ(item.text(), QStringLiteral("Compare A to B [%1]..[%2]").arg(fourth, third));
    item.setProperty("action", QByteArray("openChangesetB"));
    item.setProperty("alternate", true);
    EXPECT_TRUE(panel.commands().validateMenuItem(&item));
    EXPECT_EQ(item.text(), QStringLiteral("Open Changeset B [%1] in New Window").arg(third));
    item.setProperty("action", QByteArray("historySelectNextAB"));
    EXPECT_FALSE(panel.commands().validateMenuItem(&item));

    // Opening a changeset: the older revision first; with Alt, no parent document.
    QList<QStringList> opened;
    QList<bool> withParent;
    TSLHistoryChangesetOpener::setOpener(
        [&](const TGCDifftoolConfiguration::Pointer &configuration, TSFileArrayControllerDocument *parent) {
            opened.append(configuration->revisions().value_or(QStringList()));
            withParent.append(parent != nullptr);
        });
    panel.commands().openChangesetAB(nullptr);
    panel.commands().changesetWithURL(QUrl::fromLocalFile(fileHistoryRepository().path(".")), {"x", "y"}, true);
    panel.commands().changesetWithURL(QUrl(), {"x", "y"}, false);
    TSLHistoryChangesetOpener::setOpener({});
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0),
              QStringList({fixture.entryWithSummary("Fourth")->commit()->commitHash(),
                           fixture.entryWithSummary("Third")->commit()->commitHash()}));
    EXPECT_EQ(withParent, QList<bool>({true, false}));
}

TEST(FileHistoryPanel, ListsAnotherBranchAndInsertsVersionsTheHistoryLacks)
{
    HistoryPanelFixture fixture;
    FileHistoryRepository &repository = fileHistoryRepository();
    ASSERT_TRUE(fixture.loaded(5));
    TSLGitHistoryViewController &panel = fixture.panel;
    panel.selectReferenceNamed("HEAD");
    EXPECT_TRUE(panel.referenceName().isEmpty());

    // The feature's own commit shown in B is not in main's history: an entry is inserted for it.
    const auto featureCommit = TSLGitCommit::commitForRevision(repository.repository, repository.featureTip);
    ASSERT_TRUE(featureCommit);
    const auto resource = TSGitResource::gitResourceWithResource(
        fixture.files.arrangedObjects().first()->resource(), *TSLGitHistoryItem::withCommit(featureCommit, "f.txt"));
    fixture.document.addTSResource(resource, TSFileArrayController::SpotB);
    fixture.panel.fileHistory()->updateHistory();
    ASSERT_TRUE(waitForHistory([&] {
        const Entry inserted = fixture.entryWithSummary("On the feature");
        return inserted && inserted->type() == TSLGitHistoryTableEntry::InsertedFromBranch;
    }));
    EXPECT_EQ(fixture.entryWithSummary("On the feature")->selectionSpot(), 2u);

    panel.selectReferenceNamed("refs/heads/feature");
    EXPECT_EQ(panel.referenceName(), "refs/heads/feature");
    ASSERT_TRUE(waitForHistory([&] {
        return !panel.isProgressShown()
            && commitHashesOf(panel.fileHistoryEntries()) == repository.logOfFile("feature");
    }));
    EXPECT_EQ(fixture.entryWithSummary("On the feature")->type(), TSLGitHistoryTableEntry::History);
}
