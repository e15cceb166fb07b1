/*
 * Measures whether rows appended to a model repaint the cells a history table already shows. The
 * table gets its cells from a callback that hands out widgets counting their own paint events. The
 * first painting must settle before the counters are zeroed, and the event loop must run again
 * after the append, or the counts would not belong to the batch.
 */
#include "TSLGitHistoryTableView.h"

#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A row's view that counts how often it is painted.
class PaintCountingCell : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

void appendRows(QStandardItemModel &model, int count)
{
    for (int row = 0; row < count; ++row)
        model.appendRow(new QStandardItem(QStringLiteral("row")));
}

} // namespace

// A history streams in batch after batch; a batch that lands below the rows
// in view must not repaint them, while one that lands in view shows.
TEST(TSLGitHistoryTableView, AppendedRowsRepaintTheRowsInViewOnlyWhenTheyLandInView)
{
    struct Case
    {
        const char *name;
        int rowsBefore;
        bool rowsInViewRepaint;
    };
    const Case cases[] = {
        {"a full screen, the batch below it", 200, false},
        {"a short list, the batch fills the screen", 3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStandardItemModel model;
        appendRows(model, c.rowsBefore);
        TSLGitHistoryTableView table;
        QList<PaintCountingCell *> cells;
        // Each call makes a new widget, so the size of the list tells how many cells were created.
        table.setCellProvider([&](int) {
            auto *cell = new PaintCountingCell;
            cells.append(cell);
            return cell;
        });
        table.setModel(&model);
        table.setRowHeights(30, {}, 30);
        table.resize(300, 300);
        table.show();
        // A window that is not exposed gets no paint events, which would leave the counters at
        // zero.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
        table.fillVisibleCells();
        QTest::qWait(50);
        // A copy, because the callback adds to the original list when the batch brings new rows
        // into view.
        const QList<PaintCountingCell *> shownBefore = cells;
        ASSERT_FALSE(shownBefore.isEmpty());
        for (PaintCountingCell *cell : shownBefore)
            cell->paints = 0;
        const int scrollRangeBefore = table.verticalScrollBar()->maximum();

        appendRows(model, 50);
        QTest::qWait(50);

        for (PaintCountingCell *cell : shownBefore)
            EXPECT_EQ(cell->paints > 0, c.rowsInViewRepaint);
        EXPECT_TRUE(table.showsScreenOfRows());
        EXPECT_GT(table.verticalScrollBar()->maximum(), scrollRangeBefore) << "the scroll bar shows the new length";
        if (c.rowsInViewRepaint) {
            EXPECT_GT(cells.size(), shownBefore.size()) << "the rows that came into view have their views";
        }
    }
}
