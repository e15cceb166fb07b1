/*
 * Tests moving between changed rows, opening and closing folders, and selecting rows in a pair of
 * folder panes. Real files are written on both sides and compared, and the resulting rows are
 * handed to a fake data source that feeds the panes. Commands mostly go to side A, while the
 * results are often read from both sides, because selection and expansion are kept alike. Stepping
 * also depends on the wrap-around user default, which is shared by the whole process and so has to
 * be set before a step is tested.
 */
#include "FolderComparisonTestSupport.h"
#include "FolderSidesFixture.h"
#include "PLUserDefaults.h"
#include "TSFolderOutlineExpansion.h"
#include "TSFolderOutlineView.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Writes the shared user default, so the value stays in force for later tests until one of them
// sets it again.
void setWrapAround(bool wrap)
{
    PLUserDefaults::standardUserDefaults().setObject(wrap, TSFolderViewController::WrapAroundKey);
}

// Ten files f0..f9 side by side; the files named differ, all others are equal.
struct SteppingRows
{
    // Compares only after all files are written, because the rows handed to the source are the
    // result of that comparison. With one digit per name, the file number is also the row number.
    explicit SteppingRows(const QList<int> &changed)
    {
        for (int file = 0; file < 10; ++file) {
            const QString name = QStringLiteral("f%1.txt").arg(file);
            pair.a.writeFile(name, "same");
            pair.b.writeFile(name, changed.contains(file) ? "other" : "same");
        }
        pair.compare();
        source.rows = pair.rows;
    }

    FolderPairFixture pair;
    FakeFolderDataSource source;
};

// One start selection and the outcome of a step in each direction from it. Rows are numbers from 0
// to 9, and an empty list means that nothing is selected.
struct SteppingCase
{
    const char *name;
    QList<int> changed;
    QList<int> selected;
    bool wrap;
    QList<int> selectedAfterNext;
    bool nextAnswer;
    QList<int> selectedAfterPrevious;
    bool previousAnswer;
};

class FolderSteppingTest : public testing::TestWithParam<SteppingCase>
{
};

} // namespace

TEST_P(FolderSteppingTest, NextAndPreviousChangeSelectAndAnswer)
{
    const SteppingCase &c = GetParam();
    setWrapAround(c.wrap);
    SteppingRows rows(c.changed);
    FolderSides sides(rows.source);

    sides.selectRows(c.selected);
    EXPECT_EQ(sides.a.selectNextChange(), c.nextAnswer);
    EXPECT_EQ(sides.selectedRows(0), c.selectedAfterNext);
    // Only side A was told to step, so this checks that the selection is carried over to B.
    EXPECT_EQ(sides.selectedRows(1), c.selectedAfterNext) << "the other side follows";

    // The start selection is set again, so the backward step does not begin where the forward step
    // ended.
    sides.selectRows(c.selected);
    EXPECT_EQ(sides.a.selectPreviousChange(), c.previousAnswer);
    EXPECT_EQ(sides.selectedRows(0), c.selectedAfterPrevious);
}

// In these cases the answer is true only when the step wrapped round, not whenever it found a
// change. With changes at 3 and 7, going on from 7 selects 3 and answers true, while going back
// from 7 to 3 answers false. A sole change that is already selected stays selected and answers
// false. From rows 2 to 5 the search starts at row 2: forwards it finds 3, and backwards it finds
// nothing before it, so it wraps to 7 or, with wrapping off, leaves all four rows selected.
INSTANTIATE_TEST_SUITE_P(
    Table, FolderSteppingTest,
    testing::Values(
        SteppingCase{"NothingSelected", {3, 7}, {}, true, {3}, false, {7}, false},
        SteppingCase{"LastChangeWrapOn", {3, 7}, {7}, true, {3}, true, {3}, false},
        SteppingCase{"LastChangeWrapOff", {3, 7}, {7}, false, {7}, false, {3}, false},
        SteppingCase{"FirstChangeWrapOnGoesBackToTheLast", {3, 7}, {3}, true, {7}, false, {7}, true},
        SteppingCase{"FirstChangeWrapOffStays", {3, 7}, {3}, false, {7}, false, {3}, false},
        SteppingCase{"OnlyChangeSelectedWrapOn", {3}, {3}, true, {3}, false, {3}, false},
        SteppingCase{"MultipleSelectionStartsFromItsFirstRow", {3, 7}, {2, 3, 4, 5}, true, {3}, false, {7}, true},
        SteppingCase{
            "MultipleSelectionWrapOffLeavesItBackwards", {3, 7}, {2, 3, 4, 5}, false, {3}, false, {2, 3, 4, 5}, false},
        SteppingCase{"NoChangesAtAll", {}, {}, true, {}, false, {}, false}),
    [](const testing::TestParamInfo<SteppingCase> &info) { return info.param.name; });

TEST(FolderStepping, WithoutRowsNothingHappensAndTheAnswerIsNo)
{
    // Wrapping is on, which shows that the search also ends when there is no row to wrap to.
    setWrapAround(true);
    FakeFolderDataSource source;
    FolderSides sides(source);
    EXPECT_FALSE(sides.a.selectNextChange());
    EXPECT_FALSE(sides.a.selectPreviousChange());
    EXPECT_FALSE(sides.a.hasNextChange());
    EXPECT_FALSE(sides.a.hasPreviousChange());
    EXPECT_TRUE(sides.selectedRows(0).isEmpty());
}

TEST(FolderStepping, ChangedRowsAreThoseOfTypeTwoThreeOrFour)
{
    for (qint64 type = 0; type <= 5; ++type)
        EXPECT_EQ(TSFolderViewController::checkType(type), type >= 2 && type <= 4) << type;
}

namespace {

// Four folders, one of each row type, each with a file inside, and two top-level files.
class FolderExpansionTest : public testing::Test
{
protected:
    // Each folder gets its state from its contents: "same" holds equal files, "changed" holds an
    // edited file beside an equal one, and onlyA and onlyB exist on one side. The nested folder
    // has a difference of its own, so changed folders occur at two depths.
    void SetUp() override
    {
        for (FolderFixture *side : {&pair.a, &pair.b}) {
            side->makeFolder(QStringLiteral("changed"));
            side->makeFolder(QStringLiteral("same"));
            side->writeFile(QStringLiteral("same/inner.txt"), "x");
            side->writeFile(QStringLiteral("changed/kept.txt"), "kept");
        }
        pair.a.writeFile(QStringLiteral("changed/edited.txt"), "a");
        pair.b.writeFile(QStringLiteral("changed/edited.txt"), "bb");
        pair.a.makeFolder(QStringLiteral("changed/nested"));
        pair.b.makeFolder(QStringLiteral("changed/nested"));
        // Both versions are one byte long, so their sizes do not tell them apart.
        pair.a.writeFile(QStringLiteral("changed/nested/deep.txt"), "a");
        pair.b.writeFile(QStringLiteral("changed/nested/deep.txt"), "b");
        pair.a.makeFolder(QStringLiteral("onlyA"));
        pair.a.writeFile(QStringLiteral("onlyA/a.txt"), "a");
        pair.b.makeFolder(QStringLiteral("onlyB"));
        pair.b.writeFile(QStringLiteral("onlyB/b.txt"), "b");
        pair.compare();
        source.rows = pair.rows;
        sides = std::make_unique<FolderSides>(source);
    }

    // Asks about a fixed list of paths, so the result is in that order however the folders were
    // opened. Paths without a valid index are left out.
    QStringList expandedFolders(int position)
    {
        QStringList expanded;
        for (const char *path : {"/changed", "/changed/nested", "/onlyA", "/onlyB", "/same"}) {
            const QModelIndex index = sides->indexOf(path);
            if (index.isValid() && sides->side(position).outlineView()->isExpanded(index))
                expanded << path;
        }
        return expanded;
    }

    FolderPairFixture pair;
    FakeFolderDataSource source;
    // Declared last so that the panes are destroyed before the source and the rows they were built
    // on.
    std::unique_ptr<FolderSides> sides;
};

// A member function pointer selects the bulk operation, so one test body serves all four.
// startExpanded opens every folder first; without it the collapse cases would begin with nothing
// to close.
struct BulkCase
{
    const char *name;
    bool startExpanded;
    void (TSFolderOutlineExpansion::*operation)();
    QStringList expanded;
};

// WithParamInterface adds only the parameter. The fixture already derives from testing::Test, and
// TestWithParam would bring in a second copy of that base.
class FolderBulkExpansionTest : public FolderExpansionTest, public testing::WithParamInterface<BulkCase>
{
};

} // namespace

TEST_P(FolderBulkExpansionTest, ActsOnTheFolderRowsOfItsTypesOnBothSides)
{
    const BulkCase &c = GetParam();
    if (c.startExpanded)
        sides->a.expansion().expandAllItems();
    (sides->a.expansion().*c.operation)();
    // The operation ran on side A alone, so equal results here show that B was brought along.
    EXPECT_EQ(expandedFolders(0), c.expanded);
    EXPECT_EQ(expandedFolders(1), c.expanded);
    EXPECT_EQ(sides->shownNames(0), sides->shownNames(1));
}

// Expanding changes opens the 2 changed folders and leaves the other 3 closed. Collapsing
// unchanged ones starts with all 5 open and ends with the same 2, since one-sided folders count as
// unchanged here.
INSTANTIATE_TEST_SUITE_P(
    Table, FolderBulkExpansionTest,
    testing::Values(BulkCase{"ExpandChangesOpensOnlyChangedFolders",
                             false,
                             &TSFolderOutlineExpansion::expandChangedItems,
                             {"/changed", "/changed/nested"}},
                    BulkCase{"CollapseUnchangedClosesEqualAndOneSidedFolders",
                             true,
                             &TSFolderOutlineExpansion::collapseUnchangedItems,
                             {"/changed", "/changed/nested"}},
                    BulkCase{"ExpandAllOpensEverything",
                             false,
                             &TSFolderOutlineExpansion::expandAllItems,
                             {"/changed", "/changed/nested", "/onlyA", "/onlyB", "/same"}},
                    BulkCase{"CollapseAllClosesEverything", true, &TSFolderOutlineExpansion::collapseAllItems, {}}),
    [](const testing::TestParamInfo<BulkCase> &info) { return info.param.name; });

TEST_F(FolderExpansionTest, ExpandingFromEitherSideExpandsBoth)
{
    sides->b.outlineView()->expand(sides->indexOf("/onlyA"));
    EXPECT_EQ(expandedFolders(0), QStringList{"/onlyA"});
    // The folder opened from side B is still open, so the expected list shows that opening another
    // from side A adds to it.
    sides->a.outlineView()->expand(sides->indexOf("/onlyB"));
    EXPECT_EQ(expandedFolders(1), (QStringList{"/onlyA", "/onlyB"}));
}

TEST_F(FolderExpansionTest, SnapshotRecordsAndRestoreReopensTheFolders)
{
    sides->a.outlineView()->expand(sides->indexOf("/changed"));
    sides->a.outlineView()->expand(sides->indexOf("/changed/nested"));
    sides->a.outlineView()->expand(sides->indexOf("/same"));
    // Taken before the collapse below, and it must keep its answers afterwards, since the restore
    // relies on it.
    const auto snapshot = sides->a.expansion().generateExpansionStateSnapshot();
    for (const char *path : {"/changed", "/changed/nested", "/same"})
        EXPECT_TRUE(snapshot->isExpandedForRowItem(findRow(source.rows, path).get())) << path;
    // A folder that was never opened is reported as closed, so the snapshot does more than answer
    // yes for any row.
    EXPECT_FALSE(snapshot->isExpandedForRowItem(findRow(source.rows, "/onlyA").get()));

    // Everything is closed first, so the three folders open at the end can only come from the
    // restore.
    sides->a.expansion().collapseAllItems();
    sides->a.expansion().restoreExpansionState(snapshot);
    EXPECT_EQ(expandedFolders(0), (QStringList{"/changed", "/changed/nested", "/same"}));
    EXPECT_EQ(expandedFolders(1), (QStringList{"/changed", "/changed/nested", "/same"}));
    // The restoring flag must be down again once the restore is over.
    EXPECT_FALSE(snapshot->restoring());
}

TEST_F(FolderExpansionTest, RestoringNothingChangesNothingAndAnEmptyStateCollapsesEveryFolder)
{
    sides->a.expansion().expandAllItems();
    // A null state means there is nothing to restore, so all 5 folders stay open. The empty state
    // below is different: it records no folder as open, and restoring it closes them all.
    sides->a.expansion().restoreExpansionState(nullptr);
    EXPECT_EQ(expandedFolders(0).size(), 5);
    sides->a.expansion().restoreExpansionState(std::make_shared<TSFolderExpansionState>());
    EXPECT_TRUE(expandedFolders(0).isEmpty());
    EXPECT_TRUE(expandedFolders(1).isEmpty());
}

TEST_F(FolderExpansionTest, SelectionAsRowsLeavesOutHiddenRowsAndFollowsRowOrder)
{
    const auto hidden = findRow(source.rows, "/same/inner.txt");
    const auto onlyB = findRow(source.rows, "/onlyB");
    const auto changed = findRow(source.rows, "/changed");
    // The rows are given out of order, and inner.txt lies in a folder that is still closed. The
    // hidden row is dropped and the other two come back in row order, changed before onlyB.
    sides->a.setSelectedRowItems({onlyB, hidden, changed});
    const auto selected = sides->a.selectedRowItems();
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected[0], changed);
    EXPECT_EQ(selected[1], onlyB);
    EXPECT_EQ(sides->selectedRows(1), sides->selectedRows(0));

    // An empty list clears the selection, and side B is cleared with it.
    sides->a.setSelectedRowItems({});
    EXPECT_TRUE(sides->a.selectedRowItems().isEmpty());
    EXPECT_TRUE(sides->selectedRows(1).isEmpty());
}

TEST_F(FolderExpansionTest, SelectionChangesAreAnnounced)
{
    int announcements = 0;
    QObject::connect(&sides->a, &TSFolderViewController::selectedRowItemsChanged, [&] { ++announcements; });
    sides->a.setSelectedRowItems({findRow(source.rows, "/changed")});
    // Requires at least one signal and does not fix how many a single change of selection may
    // send.
    EXPECT_GE(announcements, 1);
}

TEST_F(FolderExpansionTest, AFolderOnOneSideShowsItsTriangleOnThatSideOnly)
{
    // The row of a one-sided folder exists in both panes, because they share the model. On the
    // side without the folder its triangle frame is empty and its display representation is null,
    // so callers must allow for null there.
    const QModelIndex onlyA = sides->indexOf("/onlyA");
    const QModelIndex changed = sides->indexOf("/changed");
    EXPECT_FALSE(sides->a.outlineView()->frameOfOutlineCellAtRow(onlyA).isEmpty());
    EXPECT_TRUE(sides->b.outlineView()->frameOfOutlineCellAtRow(onlyA).isEmpty());
    EXPECT_FALSE(sides->b.outlineView()->frameOfOutlineCellAtRow(changed).isEmpty());
    EXPECT_FALSE(sides->a.displayRepForRow(sides->a.outlineView()->visibleRowForIndex(onlyA)) == nullptr);
    EXPECT_EQ(sides->b.displayRepForRow(sides->b.outlineView()->visibleRowForIndex(onlyA)), nullptr);
}
