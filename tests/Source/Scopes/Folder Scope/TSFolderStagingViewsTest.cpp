/*
 * Drives three pieces of the folder staging display directly, with no controller or data source
 * behind them. The gutter cell is taken through parenting, showing, starting and stopping its
 * spinner, and then through reuse. The progress indicator is checked mainly through its static
 * fillRect, which needs no instance. The confirmation row is asked for a background colour and
 * rectangle, and the answers depend on the flags and row index set just before.
 */
#include "TSFolderScopeStagingProgressIndicator.h"
#include "TSFolderStagingGutterTableCellView.h"
#include "TSLFolderConfirmationSheetRowView.h"
#include "TSLFolderGutterDirectionControl.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

TEST(FolderStagingGutterCell, SpinnerStartsOnceAndOnlyInsideAView)
{
    // Declared before the cell so that it is destroyed after it: a parent widget deletes the
    // children it still has, and this child lives on the stack.
    QWidget row;
    TSFolderStagingGutterTableCellView cell;
    cell.showProgressView();
    EXPECT_FALSE(cell.isSpinning()) << "not in a view yet";

    cell.setParent(&row);
    row.show();
    cell.showProgressView();
    cell.showProgressView();
    EXPECT_TRUE(cell.isSpinning());
    EXPECT_TRUE(cell.spinner()->isVisible());
    cell.dismissProgressView();
    EXPECT_FALSE(cell.isSpinning());
    EXPECT_FALSE(cell.spinner()->isVisible());
}

TEST(FolderStagingGutterCell, AReusedCellIsEmptyUntilConfiguredAgain)
{
    QWidget row;
    TSFolderStagingGutterTableCellView cell(&row);
    row.show();
    cell.setToolTip(QStringLiteral("Copy A to B"));
    // Non-zero values go in first, so the zeros expected after reuse prove a reset and not merely
    // untouched defaults.
    cell.directionControl()->setMergePossibility(0x111);
    cell.directionControl()->setMergeChoice(17);
    cell.showProgressView();
    cell.prepareForReuse();
    EXPECT_TRUE(cell.toolTip().isEmpty());
    EXPECT_FALSE(cell.isSpinning());
    EXPECT_EQ(cell.directionControl()->mergePossibility(), 0u);
    EXPECT_EQ(cell.directionControl()->mergeChoice(), 0u);
}

TEST(FolderStagingGutterCell, IconSizeGovernsTheIcon)
{
    TSFolderStagingGutterTableCellView cell;
    cell.setIconSize(32);
    EXPECT_EQ(cell.iconView()->size(), QSize(32, 32));
    cell.setIconSize(16);
    EXPECT_DOUBLE_EQ(cell.iconSize(), 16);
    EXPECT_EQ(cell.iconView()->size(), QSize(16, 16));
}

TEST(FolderStagingProgress, FillGrowsFromACircleToTheWholeCapsule)
{
    // Bounds whose inner rectangle (1 point, then 3 more, in from every side) is 100 by 10 points.
    const QRectF bounds(0, 0, 108, 18);
    struct Case
    {
        double value;
        double width;
    };
    // The fill starts as wide as the bar is high, 10, and grows over the remaining 90 points: a
    // value of 25 gives 10 + 0.25 * 90 = 32.5.
    for (const Case c : {Case{50, 55}, Case{0, 10}, Case{100, 100}, Case{25, 32.5}}) {
        const QRectF fill = TSFolderScopeStagingProgressIndicator::fillRect(bounds, 0, 100, c.value);
        EXPECT_DOUBLE_EQ(fill.width(), c.width) << c.value;
        EXPECT_EQ(fill.topLeft(), QPointF(4, 4));
        EXPECT_DOUBLE_EQ(fill.height(), 10);
    }
    EXPECT_DOUBLE_EQ(TSFolderScopeStagingProgressIndicator::fillRect(bounds, 5, 5, 5).width(), 10)
        << "an empty range shows the minimum";
    TSFolderScopeStagingProgressIndicator indicator;
    EXPECT_DOUBLE_EQ(indicator.minValue(), 0);
    EXPECT_DOUBLE_EQ(indicator.maxValue(), 100);
    EXPECT_DOUBLE_EQ(indicator.doubleValue(), 0);
}

TEST(FolderConfirmationSheetRow, GroupRowsAreAnAccentBandOtherRowsAlternate)
{
    const QPalette palette = QApplication::palette();
    TSLFolderConfirmationSheetRowView row;
    row.setTopLevel(true);
    row.setSelected(true);
    EXPECT_NEAR(row.backgroundColor(palette).alphaF(), 0.4, 0.001);
    row.setSelected(false);
    EXPECT_NEAR(row.backgroundColor(palette).alphaF(), 0.1, 0.001);
    // rgb() leaves out the alpha, so the accent colour can be compared although the band is
    // translucent.
    EXPECT_EQ(row.backgroundColor(palette).rgb(), palette.color(QPalette::Highlight).rgb());
    // A group row leaves the bottom 2 of its 20 points unpainted; an ordinary row, below, fills
    // its whole height.
    EXPECT_EQ(row.backgroundRect(QRectF(0, 0, 50, 20)), QRectF(0, 0, 50, 18));
    EXPECT_FALSE(row.isOpaque());

    row.setTopLevel(false);
    const QList<QPalette::ColorRole> expected{QPalette::Base, QPalette::AlternateBase, QPalette::Base};
    for (quint64 index = 0; index < 3; ++index) {
        row.setRowIndex(index);
        EXPECT_EQ(row.backgroundColor(palette), palette.color(expected[int(index)])) << index;
        EXPECT_EQ(row.backgroundRect(QRectF(0, 0, 50, 20)), QRectF(0, 0, 50, 20));
    }
}
