/*
 * Adds separator bands and left edge lines to the side-by-side gutter's drawing. The bands are
 * worked out from the other pane's changes, whose rectangles are brought into this gutter's
 * coordinates and compared with this pane's own. The extra answers come from the base's datasource
 * and delegate objects, reached by casts; where one does not implement the Blocks interface, the
 * drawing that needs it is left out.
 */
#include "TSBlocksLineNumbersView.h"

#include "TSBlocksLineNumbersViewDatasource.h"
#include "TSBlocksLineNumbersViewDelegate.h"
#include "TSBlocksTextView.h"
#include "TSText2UpLineNumbersViewDelegate.h"
#include "TSTextLineNumbersViewDatasource.h"
#include "TSTextLineNumbersViewDelegate.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QPainter>

static constexpr double kGutterBorderLineWidth = 2.0;
// The edge lines stand half their width inside the gutter.
static constexpr double kEdgeLineOffset = kGutterBorderLineWidth / 2;

TSBlocksLineNumbersViewDatasource *TSBlocksLineNumbersView::blocksDatasource() const
{
    return dynamic_cast<TSBlocksLineNumbersViewDatasource *>(datasource());
}

TSBlocksLineNumbersViewDelegate *TSBlocksLineNumbersView::blocksDelegate() const
{
    return dynamic_cast<TSBlocksLineNumbersViewDelegate *>(tsDelegate());
}

void TSBlocksLineNumbersView::drawBackgroundInRect(QPainter *painter, const QRectF &rect)
{
    TSText2UpLineNumbersView::drawBackgroundInRect(painter, rect);
    TSBlocksLineNumbersViewDatasource *source = blocksDatasource();
    TSText2UpLineNumbersViewDelegate *twoUp = twoUpDelegate();
    VLTextView *view = textView();
    if (!source || !twoUp || !blocksDelegate() || !view || !view->textStorage())
        return;
    const VLTextView *sibling = twoUp->siblingTextViewForLineNumbersView(this);
    if (!sibling)
        return;
    const VLInteger length = view->textStorage()->length();
    // The two documents can start at different heights. With this pane's top at 10 and the
    // sibling's at 4, shift is 6, and the sibling's rectangles move by +6 in y to match this
    // pane's rows.
    const double shift
        = TSBlocksTextView::documentTopInScrollView(view) - TSBlocksTextView::documentTopInScrollView(sibling);
    for (const TSTextLayoutMarker::Pointer &marker :
         source->lineNumbersViewVisibleSiblingTextLayoutMarkersOfType(this, TSTextLayoutMarkerTypeChange)) {
        // This pane's counterpart of the sibling's change, looked up with this pane's text length;
        // without one there is no band.
        const TSTextLayoutMarker::Pointer own = TSBlocksTextView::paddedSiblingOfMarker(*marker, length);
        if (!own)
            continue;
        const QRectF other
            = convertRectFromTextView(lineFragmentRectUnionForLayoutMarker(marker), sibling).translated(0, shift);
        // A simple separator is filled over the sibling block's whole rectangle, with no
        // comparison of heights.
        if (TSBlocksTextView::_isSimpleBlockSeparator(*marker)) {
            _drawBlockSeparatorBackgroundInRect(painter, other);
            continue;
        }
        const QRectF here = convertRectFromTextView(lineFragmentRectUnionForLayoutMarker(own), view);
        // Only a taller sibling block needs a band. With other from 100 to 160 and here from 100
        // to 120, the band runs from 120 to 160; equal heights give none.
        if (other.height() <= here.height())
            continue;
        _drawBlockSeparatorBackgroundInRect(
            painter, QRectF(other.x(), here.bottom(), other.width(), other.bottom() - here.bottom()));
    }
}

void TSBlocksLineNumbersView::_drawBlockSeparatorBackgroundInRect(QPainter *painter, const QRectF &rect)
{
    // Tested before use because QPainter would paint an invalid colour as black.
    const QColor color = blocksDelegate() ? blocksDelegate()->separatorFillColorForLineNumbersView(this) : QColor();
    if (color.isValid())
        painter->fillRect(rect, color);
}

void TSBlocksLineNumbersView::drawBordersInRect(QPainter *painter, const QRectF &rect)
{
    // The kit's own border on the right, as the container sets it.
    VLLineNumbersView::drawBordersInRect(painter, rect);
    // Drawn ahead of the side-by-side borders, so those land on top where they overlap.
    if (blocksDelegate() && blocksDelegate()->shouldDrawMinXBorderInLineNumbersView(this)) {
        painter->save();
        painter->setPen(QPen(styleManager().borderColor(), kGutterBorderLineWidth, Qt::SolidLine, Qt::FlatCap));
        // The pen is centred 1 point in, so its 2 points cover left to left + 2 and stay inside
        // the gutter.
        const double x = rect.left() + kEdgeLineOffset;
        painter->drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
        painter->restore();
    }
    TSText2UpLineNumbersView::drawBordersInRect(painter, rect);
}

// The width follows the marker's side, not the pane's; at 0, _drawFillBordersInRect stops after
// the base's drawing.
double TSBlocksLineNumbersView::fillBorderWidthForComparisonIndex(const QString &comparisonIndex) const
{
    return comparisonIndex == QLatin1String("B") ? kGutterBorderLineWidth : 0;
}

void TSBlocksLineNumbersView::_drawFillBordersInRect(QPainter *painter, const QRectF &rect,
                                                     const TSTextLayoutMarker &marker)
{
    TSText2UpLineNumbersView::_drawFillBordersInRect(painter, rect, marker);
    const double lineWidth = fillBorderWidthForComparisonIndex(marker.comparisonIndex());
    if (lineWidth <= 0 || !tsDelegate())
        return;
    const QColor color = tsDelegate()->lineNumbersViewBorderColorForLayoutMarker(this, marker);
    if (!color.isValid())
        return;
    painter->save();
    painter->setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::FlatCap));
    // Half the width in, so the line stays inside the rect for whatever width an override returns:
    // 2 gives left + 1.
    const double x = rect.left() + lineWidth / 2;
    painter->drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
    painter->restore();
}
