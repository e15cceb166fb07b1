#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

// Where things go on the pages of a printed comparison. Pages are stacked
// downward (page p, counted from 1, starts at (p - 1) * paper height); the
// two text columns share every page's text area, below the header's band
// and above the footer's. Coordinates in points, y growing downward.
struct TSLTextScopePrintGeometry
{
    static constexpr double PageMargin = 32;
    static constexpr double FirstPageHeaderHeight = 68;
    static constexpr double LaterPageHeaderHeight = 11;
    static constexpr double FooterHeight = 32;
    static constexpr double ColumnGapWidth = 14;
    static constexpr double LineFragmentPadding = 1;
    // Between the line-number area and the text.
    static constexpr double LineNumberTextSpacing = 16;
    static constexpr int MaximumTabStops = 100;

    QSizeF paper;

    QRectF rectForPage(int page) const;
    QRectF columnsUnionRectForPage(int page) const;
    QRectF leftTextColumnLayoutRectForPage(int page) const;
    QRectF rightTextColumnLayoutRectForPage(int page) const;
    // The page a point lies on; a point at the very top of the stack gives 0.
    int pageForPoint(QPointF point) const;
    // A line of the given top and height in a column (coordinates of the
    // column of page 1) kept on one page: a line starting in the margin or
    // the header band moves down to the page's text area, and one that would
    // reach below it starts the next page's. One step only: the moved line
    // is not tested again.
    double fittedLineTop(double top, double height) const;
    // Left tab stops every interval after the indent, for text that starts
    // at the indent: only those left of the limit (the right column's width
    // on page 1), at most MaximumTabStops. Positions count from the text's
    // start; none for an interval of 0.
    static std::vector<double> tabStops(double interval, double indent, double limit);
};
