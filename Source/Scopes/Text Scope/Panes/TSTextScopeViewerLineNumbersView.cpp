#include "TSTextScopeViewerLineNumbersView.h"

#include "VLTextView.h"

#include <algorithm>

TSTextScopeViewerLineNumbersView::TSTextScopeViewerLineNumbersView(QWidget *parent)
    : TSTextLineNumbersView(parent)
{
    setShowMarkers(false);
}

void TSTextScopeViewerLineNumbersView::drawLineNumber(QPainter *painter, VLInteger number, VLRange range,
                                                      const QRectF &rect, const VLTextAttributes &attributes)
{
    // The text view's second line is the file's first.
    if (showsNumberForLine(number))
        TSTextLineNumbersView::drawLineNumber(painter, number - 1, range, rect, attributes);
}

void TSTextScopeViewerLineNumbersView::setFont(const QFont &textFont)
{
    // The base class takes the font first; its offset is then lowered by 2 but not below 0: 5
    // becomes 3, 1 becomes 0.
    TSTextLineNumbersView::setFont(textFont);
    setBaselineOffset(std::max(0.0, baselineOffset() - 2));
}
