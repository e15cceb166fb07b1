/*
 * Computes page, column and line positions from the paper size alone, in one coordinate system
 * that runs down through all stacked pages. Each rectangle is cut from the one before it: page,
 * text area, left column, right column. Line tops are instead relative to page 1's column, so
 * fittedLineTop converts them and back.
 */
#include "TSLTextScopePrintGeometry.h"

#include <cmath>

QRectF TSLTextScopePrintGeometry::rectForPage(int page) const
{
    return {0, (page - 1) * paper.height(), paper.width(), paper.height()};
}

QRectF TSLTextScopePrintGeometry::columnsUnionRectForPage(int page) const
{
    const double header = page == 1 ? FirstPageHeaderHeight : LaterPageHeaderHeight;
    QRectF rect = rectForPage(page).adjusted(PageMargin, PageMargin, -PageMargin, -PageMargin);
    // setTop keeps the bottom edge and setHeight keeps the top. On 595 by 842 paper, page 1 runs
    // from 32 + 68 = 100 to 810 - 32 = 778.
    rect.setTop(rect.top() + header);
    rect.setHeight(rect.height() - FooterHeight);
    return rect;
}

QRectF TSLTextScopePrintGeometry::leftTextColumnLayoutRectForPage(int page) const
{
    QRectF rect = columnsUnionRectForPage(page);
    rect.setWidth(std::floor(rect.width() / 2) - ColumnGapWidth / 2);
    return rect;
}

QRectF TSLTextScopePrintGeometry::rightTextColumnLayoutRectForPage(int page) const
{
    const QRectF left = leftTextColumnLayoutRectForPage(page);
    return left.translated(left.width() + ColumnGapWidth, 0);
}

int TSLTextScopePrintGeometry::pageForPoint(QPointF point) const
{
    return paper.height() > 0 ? int(std::ceil(point.y() / paper.height())) : 0;
}

double TSLTextScopePrintGeometry::fittedLineTop(double top, double height) const
{
    const QRectF firstColumn = leftTextColumnLayoutRectForPage(1);
    const double topOnPages = top + firstColumn.y();
    const int page = std::max(1, pageForPoint({firstColumn.x(), topOnPages}));
    const QRectF column = leftTextColumnLayoutRectForPage(page);
    if (column.y() > topOnPages)
        return top + (column.y() - topOnPages);
    // On that paper a 20-point line at 670 lies at 770 and would end at 790, past 778. Page 2's
    // column starts at 885, so the line moves by 115 to 785.
    if (topOnPages + height > column.bottom())
        return top + (leftTextColumnLayoutRectForPage(page + 1).y() - topOnPages);
    return top;
}

std::vector<double> TSLTextScopePrintGeometry::tabStops(double interval, double indent, double limit)
{
    std::vector<double> stops;
    if (interval <= 0)
        return stops;
    for (int k = 1; indent + k * interval < limit && int(stops.size()) < MaximumTabStops; ++k)
        stops.push_back(k * interval);
    return stops;
}
