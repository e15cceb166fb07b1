/*
 * Checks how arranged items become table rows, how selections pass between the array controller
 * and the table, and how a row's cell chooses its symbol, colour, font, size and tooltip. Changes
 * go straight into the array controller, whose indexes match the table's rows with headers
 * counted. Selection generations tie the parts together: they number selections, so that a late
 * retry or a repeated scroll can be recognised as outdated. The retry coordinator and the
 * coalesced task are tested without a table, on the real event loop, and the cell tests need
 * neither.
 */
#include "TSChangesetTableViewController.h"
#include "ChangesetTestSupport.h"
#include "PLUserDefaults.h"
#include "TSChangesetChange.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetItemCellView.h"
#include "TSChangesetSelectionRetryCoordinator.h"
#include "TSChangesetTableViewHeaderItem.h"
#include "TSCoalescedMainQueueTask.h"
#include "TSDiffableDataSource.h"
#include "TSImageAdditions.h"
#include "TSLChangesetTableView.h"
#include "TSLPathDisplayString.h"
#include "TSThemeColors.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

using Item = TSChangesetItem;

// Puts a table controller on an array controller that sorts by directory, with its view inside a
// window of fixed size.
class TSChangesetTableViewControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        arrayController.setSortMode(TSChangesetItemArrayController::SortByDirectory);
        arrayController.setAutomaticallyRearrangesObjects(true);
        arrayController.setClearsFilterPredicateOnInsertion(false);
        // Arriving items are not to become the selection by themselves, so a test can tell where a
        // selection came from.
        arrayController.setSelectsInsertedObjects(false);
        table->setChangesetArrayController(&arrayController);
        window.resize(300, 400);
        // The window is a member and outlives TearDown(), so the table is deleted while the view's
        // parent still exists.
        table->view()->setParent(&window);
    }
    // The table drops its observations and is deleted before the array controller, which is
    // destroyed later with the fixture's other members.
    void TearDown() override
    {
        table->removeObservations();
        delete table;
    }
    // Feeds the array controller directly, with no model or scheduler between, so the rows can be
    // read as soon as this returns.
    void apply(const QList<Item::Pointer> &items)
    {
        arrayController.applyChange(TSChangesetChange(items, items, {}, true, false));
    }
    TSLChangesetTableView *tableView() const { return table->changesetTableView(); }
    // The selection as the table sees it. Together with arraySelectedName(), which asks the array
    // controller, it shows whether both ends agree. Either one is empty when nothing is selected.
    QString selectedRowName() const
    {
        const Item::Pointer item = table->selectedItem();
        return item ? item->displayName() : QString();
    }
    QString arraySelectedName() const
    {
        const Item::Pointer item = arrayController.firstSelectedChangesetItem();
        return item ? item->displayName() : QString();
    }

    ChangesetFiles files;
    TSChangesetItemArrayController arrayController;
    // A plain pointer owned by the fixture and deleted in TearDown().
    TSChangesetTableViewController *table = TSChangesetTableViewController::newViewController();
    QWidget window;
};

TEST_F(TSChangesetTableViewControllerTest, RowsFollowTheArrangementWithTitledHeadersThatCannotBeSelected)
{
    // The root's file is passed last but has to come out first, under its own header. The rows
    // become 0 root header, 1 README, 2 folder header, 3 main.c and 4 util.c, and the nested
    // folders share one header instead of having one per level.
    apply({files.item("src/app/src/main.c"), files.item("src/app/src/util.c"), files.item("README")});
    const QStringList expected{QStringLiteral("Root Path"), QStringLiteral("README"),
                               QStringList{"src", "app", "src"}.join(TSLPathSeparatorDisplayString()),
                               QStringLiteral("main.c"), QStringLiteral("util.c")};
    QStringList shown;
    for (int row = 0; row < table->dataSource()->rowCount(); ++row)
        shown << table->dataSource()->index(row).data().toString();
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(table->isGroupRow(2));
    EXPECT_FALSE(table->dataSource()->flags(table->dataSource()->index(2)) & Qt::ItemIsSelectable);
    EXPECT_TRUE(table->dataSource()->flags(table->dataSource()->index(3)) & Qt::ItemIsSelectable);
    // Headers are kept out of the selection twice: the data source's flags refuse them, and a
    // proposed selection of row 2 is filtered down to nothing. Row 3, a file, passes both.
    EXPECT_TRUE(table->tableViewSelectionIndexesForProposedSelection(*tableView(), {2}).isEmpty());
    EXPECT_EQ(table->tableViewSelectionIndexesForProposedSelection(*tableView(), {3}), QList<int>{3});
}

TEST_F(TSChangesetTableViewControllerTest, TheNullRowOfAFlatListTakesNoRoomAndTheFirstFileIsRowOne)
{
    const Item::Pointer first
        = Item::changesetItemWithLabel(QStringLiteral("one"), {files.resource("u/one")}, Item::Changed);
    const Item::Pointer second
        = Item::changesetItemWithLabel(QStringLiteral("two"), {files.resource("u/two")}, Item::Added);
    apply({first, second});
    // Two files give three rows. Row 0 has no title to show and is hidden, but it still counts, so
    // the files are rows 1 and 2 and the first selectable row is 1.
    ASSERT_EQ(table->dataSource()->rowCount(), 3);
    EXPECT_TRUE(tableView()->isRowHidden(0));
    EXPECT_FALSE(table->dataSource()->flags(table->dataSource()->index(0)) & Qt::ItemIsSelectable);
    EXPECT_EQ(table->itemAtRow(1), first);
    tableView()->selectFirstRow();
    EXPECT_EQ(tableView()->selectedRow(), 1);
}

// The rows are 0 header a, 1 one.txt, 2 two.txt, 3 header b and 4 three.txt. The first half
// selects in the array controller and reads the table, and the second half goes the other way.
TEST_F(TSChangesetTableViewControllerTest, SelectionsTravelBothWaysOnceEach)
{
    apply({files.item("a/one.txt"), files.item("a/two.txt"), files.item("b/three.txt")});
    arrayController.setSelectionIndex(2);
    EXPECT_EQ(selectedRowName(), QStringLiteral("two.txt"));

    // Taken before the table's selection so that the increase can be counted. It has to be exactly
    // one: if the array controller's answer came back through the table as a new selection, the
    // generation would rise further.
    const quint64 generation = arrayController.selectionGeneration();
    tableView()->selectRowAlone(4);
    EXPECT_EQ(arraySelectedName(), QStringLiteral("three.txt"));
    EXPECT_EQ(arrayController.selectionGeneration(), generation + 1);
    EXPECT_EQ(selectedRowName(), QStringLiteral("three.txt"));
}

TEST_F(TSChangesetTableViewControllerTest, SteppingWrapsAroundAndPassesOverHeaders)
{
    apply({files.item("a/one.txt"), files.item("a/two.txt"), files.item("b/three.txt")});
    // Starts on the last row, three.txt. Next wraps to the top and passes header row 0 to reach
    // row 1, previous wraps back to row 4, and previous again passes header row 3 to reach row 2.
    arrayController.setSelectionIndex(4);
    table->selectNextChangesetItem(nullptr);
    EXPECT_EQ(arraySelectedName(), QStringLiteral("one.txt"));
    table->selectPreviousChangesetItem(nullptr);
    EXPECT_EQ(arraySelectedName(), QStringLiteral("three.txt"));
    table->selectPreviousChangesetItem(nullptr);
    EXPECT_EQ(arraySelectedName(), QStringLiteral("two.txt"));
    EXPECT_TRUE(table->canSelectNextChangesetItem());
}

TEST_F(TSChangesetTableViewControllerTest, SpaceAsksForAPreviewAndLeavesTheSelection)
{
    apply({files.item("a/one.txt"), files.item("a/two.txt")});
    arrayController.setSelectionIndex(1);
    int previews = 0;
    QObject::connect(table, &TSChangesetTableViewController::quickLookSelectionRequested, [&previews] { ++previews; });
    // A real key event goes through the table view, so the test covers the whole way from the key
    // press to the controller's signal.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(tableView(), &space);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(arraySelectedName(), QStringLiteral("one.txt"));
}

TEST_F(TSChangesetTableViewControllerTest, ASelectionWhileTheMouseIsDownWaitsForTheRelease)
{
    apply({files.item("a/one.txt"), files.item("a/two.txt")});
    // Nothing has been selected explicitly yet. The first file is already the selected row once
    // the items have arrived, and the test relies on that as its starting point.
    ASSERT_EQ(selectedRowName(), QStringLiteral("one.txt"));
    window.show();
    // Near the bottom edge of the viewport, below the three short rows, so the press counts as a
    // mouse-down without choosing a row itself.
    const QPoint outside(5, tableView()->viewport()->height() - 2);
    QMouseEvent press(QEvent::MouseButtonPress, outside, tableView()->viewport()->mapToGlobal(outside), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(tableView()->viewport(), &press);
    ASSERT_TRUE(tableView()->isMouseDownInProgress());
    arrayController.setSelectionIndex(2);
    // Gives a deferred update the chance to run. The row must still be the old one, because the
    // button is down.
    QCoreApplication::processEvents();
    EXPECT_EQ(selectedRowName(), QStringLiteral("one.txt"));
    QMouseEvent release(QEvent::MouseButtonRelease, outside, tableView()->viewport()->mapToGlobal(outside),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tableView()->viewport(), &release);
    // The held-back selection is applied some time after the release and not within the event
    // itself, so the test waits for it.
    EXPECT_TRUE(changesetSpinUntil([this] { return selectedRowName() == QStringLiteral("two.txt"); }));
}

// The second argument says whether loading is under way. After generation 4 is marked, it no
// longer scrolls during loading but still does outside it, and generation 5 scrolls because it has
// not been marked.
TEST_F(TSChangesetTableViewControllerTest, WhileLoadingASelectionScrollsOncePerGeneration)
{
    EXPECT_TRUE(table->shouldScrollSelectionForGeneration(4, false));
    EXPECT_TRUE(table->shouldScrollSelectionForGeneration(4, true));
    table->markSelectionGenerationAsScrolled(4);
    EXPECT_FALSE(table->shouldScrollSelectionForGeneration(4, true));
    EXPECT_TRUE(table->shouldScrollSelectionForGeneration(4, false));
    EXPECT_TRUE(table->shouldScrollSelectionForGeneration(5, true));
}

// The retry coordinator, its clock the event loop.
class TSChangesetSelectionRetryCoordinatorTest : public testing::Test
{
protected:
    TSChangesetSelectionRetryCoordinator coordinator;
    // The coordinator treats the item as opaque, so an int will do. The tests rely on this being
    // the last strong reference once it is reset.
    std::shared_ptr<void> item = std::make_shared<int>(1);
    // Equal to the generation that schedule() passes, so retries count as current until a test
    // changes it.
    quint64 currentGeneration = 7;
    bool aborted = false;
    int staleCalls = 0;
    int attempts = 0;
    // The number of the attempt that reports success. A large value keeps the chain running for as
    // long as a test needs.
    int succeedAtAttempt = 3;

    // Schedules for generation 7 with callbacks for the current generation, the abort check, the
    // stale notice and the attempt. They capture the fixture and read its fields when called, so
    // later changes take effect in the middle of a chain.
    void schedule()
    {
        coordinator.scheduleRetryForGeneration(
            7, 0.03, [this] { return currentGeneration; }, [this] { return aborted; }, [this] { ++staleCalls; },
            [this](const std::shared_ptr<void> &pending) {
                EXPECT_EQ(pending, item);
                // Counts first and compares afterwards: with the default of 3, attempts 1 and 2
                // return false and the third returns true, which ends the chain.
                return ++attempts >= succeedAtAttempt;
            });
    }
};

TEST_F(TSChangesetSelectionRetryCoordinatorTest, RetriesUntilTheItemIsSelected)
{
    coordinator.setPendingItem(item, 7);
    schedule();
    EXPECT_TRUE(coordinator.isRetryScheduled());
    schedule(); // already scheduled: no second chain
    // Success clears the pending item, so its absence marks the end of the chain.
    EXPECT_TRUE(changesetSpinUntil([this] { return !coordinator.hasPendingSelection(); }));
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(staleCalls, 0);
}

TEST_F(TSChangesetSelectionRetryCoordinatorTest, ANewerGenerationEndsTheRetryAsStale)
{
    coordinator.setPendingItem(item, 7);
    // Success is put out of reach, so that staleness is what ends this chain.
    succeedAtAttempt = 1000;
    schedule();
    // Waits for a first attempt so that the generation changes during a running chain. The stale
    // check made at scheduling time is covered by a separate test.
    EXPECT_TRUE(changesetSpinUntil([this] { return attempts >= 1; }));
    currentGeneration = 8;
    EXPECT_TRUE(changesetSpinUntil([this] { return staleCalls == 1; }));
    EXPECT_FALSE(coordinator.hasPendingSelection());
    const int attemptsAtStale = attempts;
    // Another turn of the event loop must bring no further attempt once the chain has been
    // declared stale.
    QCoreApplication::processEvents();
    EXPECT_EQ(attempts, attemptsAtStale);
}

TEST_F(TSChangesetSelectionRetryCoordinatorTest, AStaleGenerationAtSchedulingSchedulesNothing)
{
    coordinator.setPendingItem(item, 7);
    // Already differs from 7 when schedule() is called. The stale callback runs within that call
    // and the pending item is dropped, so the checks need no event loop.
    currentGeneration = 9;
    schedule();
    EXPECT_FALSE(coordinator.isRetryScheduled());
    EXPECT_EQ(staleCalls, 1);
    EXPECT_FALSE(coordinator.hasPendingSelection());
}

// An abort differs from staleness: the chain stops before making an attempt, but the pending item
// stays, so the selection can still be taken up later. The stale callback drops it instead.
TEST_F(TSChangesetSelectionRetryCoordinatorTest, AViewThatLeftItsWindowStopsTheRetriesButKeepsThePendingItem)
{
    coordinator.setPendingItem(item, 7);
    aborted = true;
    schedule();
    EXPECT_TRUE(changesetSpinUntil([this] { return !coordinator.isRetryScheduled(); }));
    EXPECT_EQ(attempts, 0);
    EXPECT_TRUE(coordinator.hasPendingSelection());
}

TEST_F(TSChangesetSelectionRetryCoordinatorTest, AReleasedItemIsNoLongerPending)
{
    coordinator.setPendingItem(item, 7);
    schedule();
    // Releases the last strong reference. The coordinator must not keep the item alive, so the
    // next retry finds nothing to select, makes no attempt and stops.
    item.reset();
    EXPECT_TRUE(changesetSpinUntil([this] { return !coordinator.isRetryScheduled(); }));
    EXPECT_EQ(attempts, 0);
    EXPECT_FALSE(coordinator.hasPendingSelection());
}

// The first block scheduled in a turn wins. "second" arrives while "first" is waiting and is
// dropped, not queued. Once "first" has run the task is free again, so "third" is accepted.
TEST(TSCoalescedMainQueueTaskTest, RunsOneBlockPerTurnAndDropsTheRest)
{
    TSCoalescedMainQueueTask task;
    QStringList runs;
    task.schedule([&runs] { runs << "first"; });
    task.schedule([&runs] { runs << "second"; });
    EXPECT_TRUE(task.isScheduled());
    EXPECT_TRUE(runs.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, QStringList{"first"});
    EXPECT_FALSE(task.isScheduled());
    task.schedule([&runs] { runs << "third"; });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, (QStringList{"first", "third"}));

    // Deleting the task cancels its waiting block, so the list stays at the two earlier entries.
    // Without that, the block would run after its owner is gone.
    auto *gone = new TSCoalescedMainQueueTask;
    gone->schedule([&runs] { runs << "never"; });
    delete gone;
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.size(), 2);
}

// An invalid QVariant stands for a setting that is absent, as opposed to one stored as 0.
struct RowSizeCase
{
    const char *name;
    QVariant sidebarMode;
    QVariant tableMode;
    qint64 expected;
};

// The settings live in the standard user defaults, which the whole process shares, so both keys
// are removed after each case to keep them from reaching other tests.
class TSChangesetRowSizeModeTest : public testing::TestWithParam<RowSizeCase>
{
protected:
    void TearDown() override
    {
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSChangesetItemCellView::TSLSidebarIconSizeModeKey);
        PLUserDefaults::standardUserDefaults().removeObjectForKey(
            TSChangesetItemCellView::NSTableViewDefaultSizeModeKey);
    }
};

TEST_P(TSChangesetRowSizeModeTest, SidebarSettingElseMedium)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // Writes or removes both keys for each case, so a value that was stored earlier cannot decide
    // the result.
    for (const auto &[key, value] :
         {std::pair{TSChangesetItemCellView::TSLSidebarIconSizeModeKey, GetParam().sidebarMode},
          std::pair{TSChangesetItemCellView::NSTableViewDefaultSizeModeKey, GetParam().tableMode}}) {
        if (value.isValid())
            defaults.setObject(value, key);
        else
            defaults.removeObjectForKey(key);
    }
    EXPECT_EQ(TSChangesetItemCellView::sidebarRowSizeMode(), GetParam().expected);
}

// Sidebar values 1 and 3 are taken as they are, while 0, 7 and a missing value give 2. The table
// setting has no say: it is 1 in the case that expects 3, and 3 in a case that expects 2. The
// names become part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Modes, TSChangesetRowSizeModeTest,
                         testing::Values(RowSizeCase{"Small", 1, QVariant(), 1}, RowSizeCase{"Large", 3, 1, 3},
                                         RowSizeCase{"ZeroIsMedium", 0, QVariant(), 2},
                                         RowSizeCase{"OutOfRangeIsMedium", 7, QVariant(), 2},
                                         RowSizeCase{"NoPlatformDefaultHere", 0, 3, 2},
                                         RowSizeCase{"NothingIsMedium", QVariant(), QVariant(), 2}),
                         [](const auto &info) { return std::string(info.param.name); });

// One pairing of status and staged state with the look it should give the cell.
struct CellSymbolCase
{
    const char *name;
    Item::Status status;
    Item::StagedState staged;
    const char *symbol;
    bool monochrome;
    // A function and not a colour, so the theme's colour is looked up while the test runs and not
    // when the list of cases is built.
    QColor (*color)();
};

class TSChangesetItemCellViewSymbolTest : public testing::TestWithParam<CellSymbolCase>
{
protected:
    ChangesetFiles files;
};

TEST_P(TSChangesetItemCellViewSymbolTest, StatusAndStagingChooseTheSymbol)
{
    const Item::Pointer item = files.item("dir/file.txt", GetParam().status);
    item->setStagedState(GetParam().staged);
    TSChangesetItemCellView cell;
    cell.configureForItem(item, nullptr);
    EXPECT_EQ(cell.symbolName(), QString::fromLatin1(GetParam().symbol));
    EXPECT_FALSE(cell.symbol().isNull());
    EXPECT_EQ(cell.isMonochrome(), GetParam().monochrome);
    EXPECT_EQ(cell.symbolColor(), GetParam().color());
    // Selection alone keeps the status colour. The symbol turns white once the selected cell is
    // also emphasized, so the two flags are set one after the other with a check between them.
    cell.setSelected(true);
    EXPECT_EQ(cell.symbolColor(), GetParam().color()) << "selected in a list without focus";
    cell.setEmphasized(true);
    EXPECT_EQ(cell.symbolColor(), QColor(Qt::white));
}

// The status picks the shape and the colour, and staging changes the drawing. Partly staged items
// lose the filled form and turn monochrome, so Added gives "plus.square" when partly staged and
// "plus.square.fill" when staged. Untracked is the exception and keeps its filled symbol even when
// partly staged, and an unknown status looks like a changed file.
INSTANTIATE_TEST_SUITE_P(
    Statuses, TSChangesetItemCellViewSymbolTest,
    testing::Values(
        CellSymbolCase{"ChangedUnstaged", Item::Changed, Item::Unstaged, "Changeset/pencil.square.fill", false,
                       scopeModifiedStrokeColor},
        CellSymbolCase{"ChangedPartial", Item::Changed, Item::PartiallyStaged, "Changeset/pencil.square", true,
                       scopeModifiedStrokeColor},
        CellSymbolCase{"AddedPartial", Item::Added, Item::PartiallyStaged, "plus.square", true, scopeAddedStrokeColor},
        CellSymbolCase{"AddedStaged", Item::Added, Item::Staged, "plus.square.fill", true, scopeAddedStrokeColor},
        CellSymbolCase{"Deleted", Item::Deleted, Item::NoStagedState, "minus.square.fill", false,
                       scopeDeletedStrokeColor},
        CellSymbolCase{"MovedPartial", Item::Moved, Item::PartiallyStaged, "arrow.uturn.forward.square", true,
                       scopeMovedStrokeColor},
        CellSymbolCase{"UntrackedEvenStaged", Item::Untracked, Item::PartiallyStaged, "questionmark.square.fill", true,
                       scopeUntrackedColor},
        CellSymbolCase{"UnknownAsChanged", Item::StatusUnknown, Item::NoStagedState, "Changeset/pencil.square.fill",
                       false, scopeModifiedStrokeColor}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TSChangesetItemCellViewTest, TooltipJoinsStatusAndStagingWords)
{
    ChangesetFiles files;
    const Item::Pointer item = files.item("x/added.txt", Item::Added);
    item->setStagedState(Item::PartiallyStaged);
    TSChangesetItemCellView cell;
    cell.configureForItem(item, nullptr);
    // The expected text is built from the same word functions, so the test fixes the order and the
    // separator and not the wording.
    EXPECT_EQ(
        cell.toolTip(),
        QStringLiteral("%1 · %2").arg(Item::statusString(Item::Added), Item::stagedStateString(Item::PartiallyStaged)));
    EXPECT_EQ(cell.text(), QStringLiteral("added.txt"));

    // Given no staged state here, so the tooltip is the status word alone, without a dangling
    // separator.
    const Item::Pointer plain = files.item("x/plain.txt", Item::Deleted);
    TSChangesetItemCellView plainCell;
    plainCell.configureForItem(plain, nullptr);
    EXPECT_EQ(plainCell.toolTip(), Item::statusString(Item::Deleted));
}

TEST(TSChangesetItemCellViewTest, UntrackedFolderAndRowSizes)
{
    ChangesetFiles files;
    const Item::Pointer folder = files.item("x/new", Item::Untracked);
    // Turns the untracked item's symbol from the question mark in a square into a folder, and it
    // is not monochrome.
    folder->setRepresentsDirectory(true);
    TSChangesetItemCellView cell;
    cell.configureForItem(folder, nullptr);
    EXPECT_EQ(cell.symbolName(), QStringLiteral("questionmark.folder.fill"));
    EXPECT_FALSE(cell.isMonochrome());
    // Columns are the size asked for, the size kept, the image height and the folder symbol's
    // point size. Sizes 0, 4 and -1 fall outside 1 to 3 and become 2, which gives 10 and 16.
    for (const auto &[size, expected, image, folderPoints] :
         {std::tuple{1, 1, 6, 12}, std::tuple{3, 3, 20, 20}, std::tuple{0, 2, 10, 16}, std::tuple{4, 2, 10, 16},
          std::tuple{-1, 2, 10, 16}}) {
        SCOPED_TRACE(size);
        cell.setRowSize(size);
        EXPECT_EQ(cell.rowSize(), expected);
        EXPECT_EQ(cell.imageHeight(), image);
        EXPECT_EQ(cell.folderSymbolPointSize(), folderPoints);
    }
}

TEST(TSChangesetItemCellViewTest, ItalicOnlyWhileModifiedAndUntilTheRowSizeChanges)
{
    ChangesetFiles files;
    const Item::Pointer item = files.item("x/a.txt");
    TSChangesetItemCellView cell;
    cell.configureForItem(item, nullptr);
    EXPECT_FALSE(cell.font().italic());
    cell.setModified(true);
    EXPECT_TRUE(cell.font().italic());
    // A new row size sets a new font and loses the italic, although the cell still counts as
    // modified.
    cell.setRowSize(3);
    EXPECT_FALSE(cell.font().italic());
    EXPECT_TRUE(cell.isModified());
    // The flag goes off and on again to bring the italic back, since the size change left it set.
    cell.setModified(false);
    cell.setModified(true);
    EXPECT_TRUE(cell.font().italic());

    // The same item again changes nothing, whatever the document.
    const QString before = cell.text();
    // Configuring with the item already shown must not clear the modified mark, as it would if the
    // cell started over.
    cell.configureForItem(item, nullptr);
    EXPECT_EQ(cell.text(), before);
    EXPECT_TRUE(cell.isModified());
}

} // namespace
