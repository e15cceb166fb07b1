/*
 * Exercises the controller that keeps several tree views and scroll views in step. Outlines are
 * registered with it, a change is made in one of them, and the tests check that the others follow
 * while the change is reported only once instead of echoing between them. All outlines show the
 * same model, so one index names the same row in each. Scroll views are registered separately and
 * carry a mask of the directions they take part in.
 */
#include "TSLOutlineViewSyncScrollingController.h"
#include "GRNLScrollView.h"
#include "TSLOutlineViewSyncScrollingControllerDelegate.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>

#include <array>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Stores persistent indexes, since a plain QModelIndex is not meant to be kept beyond the call
// that delivers it.
class RecordingDelegate : public TSLOutlineViewSyncScrollingControllerDelegate
{
public:
    QList<QPersistentModelIndex> expanded;
    QList<QPersistentModelIndex> collapsed;
    void outlineViewSyncScrollingControllerDidExpandRowItem(const QModelIndex &row) override { expanded << row; }
    void outlineViewSyncScrollingControllerDidCollapseRowItem(const QModelIndex &row) override { collapsed << row; }
};

// The A outline, the gutter and the B outline over one model of eight folders, each with a subfolder.
class TSLOutlineViewSyncScrollingControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (int index = 0; index < 8; ++index) {
            auto *folder = new QStandardItem(QStringLiteral("folder %1").arg(index));
            auto *sub = new QStandardItem(QStringLiteral("sub"));
            // The leaf gives the subfolder something to open, which the test with a nested
            // expansion relies on.
            sub->appendRow(new QStandardItem(QStringLiteral("leaf")));
            folder->appendRow(sub);
            model.appendRow(folder);
        }
        for (auto &outline : outlines) {
            outline = std::make_unique<QTreeView>();
            // The model comes before registration because setModel gives the view a new selection
            // model; a connection to the earlier one would miss every later selection.
            outline->setModel(&model);
            outline->setSelectionMode(QAbstractItemView::ExtendedSelection);
            sync.addOutlineView(outline.get());
            // Shown, as in a window: a shown tree view that animated would report expansions late.
            outline->show();
        }
        sync.setDelegate(&delegate);
    }

    // Sorted because selectedRows() promises no order. Row numbers alone are enough here, as the
    // selected rows are all at the top level.
    QList<int> selectedRows(const QTreeView &outline) const
    {
        QList<int> rows;
        for (const QModelIndex &index : outline.selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Declared before the outlines so that it is destroyed after them.
    QStandardItemModel model;
    std::array<std::unique_ptr<QTreeView>, 3> outlines;
    TSLOutlineViewSyncScrollingController sync;
    RecordingDelegate delegate;
};

} // namespace

TEST_F(TSLOutlineViewSyncScrollingControllerTest, SelectionIsMirroredOnceByRow)
{
    QSignalSpy changesInA(outlines[0]->selectionModel(), &QItemSelectionModel::selectionChanged);
    QSignalSpy changesInB(outlines[2]->selectionModel(), &QItemSelectionModel::selectionChanged);
    // Both rows go into one selection and one select() call, so a single change signal is expected
    // even though two rows are picked.
    QItemSelection selection;
    selection.select(model.index(3, 0), model.index(3, 0));
    selection.select(model.index(5, 0), model.index(5, 0));
    outlines[0]->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    for (const auto &outline : outlines)
        EXPECT_EQ(selectedRows(*outline), (QList<int>{3, 5}));
    // A is where the selection was made: a second signal here would mean that the mirrored change
    // came back.
    EXPECT_EQ(changesInA.count(), 1);
    EXPECT_EQ(changesInB.count(), 1);
}

TEST_F(TSLOutlineViewSyncScrollingControllerTest, ExpansionInOneOutlineOpensTheFolderInAllAndIsReportedOnce)
{
    const QModelIndex folder = model.index(2, 0);
    outlines[2]->expand(folder);
    for (const auto &outline : outlines) {
        EXPECT_TRUE(outline->isExpanded(folder));
        EXPECT_FALSE(outline->isAnimated());
    }
    // Three outlines opened the folder, but only the user's expansion may reach the delegate.
    ASSERT_EQ(delegate.expanded.size(), 1);
    EXPECT_EQ(delegate.expanded.first(), QPersistentModelIndex(folder));

    // Collapsed from the gutter this time, so the result does not hang on which outline starts the
    // change.
    outlines[1]->collapse(folder);
    for (const auto &outline : outlines)
        EXPECT_FALSE(outline->isExpanded(folder));
    EXPECT_EQ(delegate.collapsed.size(), 1);
}

TEST_F(TSLOutlineViewSyncScrollingControllerTest, RowHiddenInAnotherOutlineLeavesThatOutlineAlone)
{
    const QModelIndex folder = model.index(4, 0);
    const QModelIndex sub = model.index(0, 0, folder);
    // Taken out while the folder opens, the gutter misses that expansion, and adding it again does
    // not catch it up. Its folder stays closed, which hides the subfolder's row there.
    sync.removeOutlineView(outlines[1].get());
    outlines[0]->expand(folder);
    sync.addOutlineView(outlines[1].get());
    ASSERT_FALSE(outlines[1]->isExpanded(folder));
    outlines[0]->expand(sub);
    EXPECT_TRUE(outlines[2]->isExpanded(sub));
    EXPECT_FALSE(outlines[1]->isExpanded(sub));
}

TEST_F(TSLOutlineViewSyncScrollingControllerTest, ColumnResizesReachTheOutlinesThatTakeThem)
{
    // A controller of its own, so the fixture's outlines take no part in the resizing.
    TSLOutlineViewSyncScrollingController resizing;
    // The sign tells who was called: A's callback adds the size as it is, B's adds it negated.
    QList<int> told;
    QTreeView a;
    QTreeView b;
    QTreeView gutter;
    for (QTreeView *outline : {&a, &b, &gutter})
        outline->setModel(&model);
    resizing.addOutlineView(&a, [&told](int, int, int newSize) { told << newSize; });
    resizing.addOutlineView(&b, [&told, &b](int column, int, int newSize) {
        told << -newSize;
        // Following the resize resizes this outline: that is not passed on again.
        b.header()->resizeSection(column, newSize);
    });
    // Registered without a callback, so it takes no column sizes.
    resizing.addOutlineView(&gutter);
    a.header()->resizeSection(0, 123);
    // A is not told of its own resize, and B's resize in response does not come back to A, which
    // would add a positive 123.
    EXPECT_EQ(told, QList<int>{-123});
}

TEST_F(TSLOutlineViewSyncScrollingControllerTest, GutterScrollsOnlyVertically)
{
    std::array<std::unique_ptr<GRNLScrollView>, 3> scrollViews;
    for (size_t index = 0; index < scrollViews.size(); ++index) {
        scrollViews[index] = std::make_unique<GRNLScrollView>();
        auto *document = new QWidget;
        // A 2000-point document in a 200-point view leaves ample room to scroll, so the offsets
        // 300 and 150 used below are not cut short.
        document->resize(2000, 2000);
        scrollViews[index]->setDocumentView(document);
        scrollViews[index]->resize(200, 200);
        scrollViews[index]->setSyncDirectionMask(index == 1 ? GRNLSyncDirectionVertical
                                                            : GRNLSyncDirectionHorizontal | GRNLSyncDirectionVertical);
        sync.addScrollView(scrollViews[index].get());
    }
    GRNLScrollView &a = *scrollViews[0];
    GRNLScrollView &gutter = *scrollViews[1];
    GRNLScrollView &b = *scrollViews[2];

    gutter.setContentOffset(QPointF(0, 300));
    // The test reports the scroll itself after setting the offset.
    sync.scrollViewDidScroll(&gutter);
    EXPECT_EQ(a.contentOffset(), QPointF(0, 300));
    EXPECT_EQ(b.contentOffset(), QPointF(0, 300));

    a.setContentOffset(QPointF(150, 300));
    sync.scrollViewDidScroll(&a);
    EXPECT_EQ(b.contentOffset(), QPointF(150, 300));
    // A's sideways move of 150 reaches B, but the gutter's vertical mask keeps its x at 0.
    EXPECT_EQ(gutter.contentOffset(), QPointF(0, 300));
}
