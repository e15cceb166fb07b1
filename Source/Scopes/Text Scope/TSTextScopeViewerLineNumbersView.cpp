/*
 * Numbers the lines of a text view one lower than the view counts them, skipping those
 * showsNumberForLine rejects.
 */
#include "TSTextScopeViewerLineNumbersView.h"

#include "VLTextView.h"

TSTextScopeViewerLineNumbersView::TSTextScopeViewerLineNumbersView(QWidget *parent)
    : TSTextLineNumbersView(parent)
{
    setShowMarkers(false);
}

void TSTextScopeViewerLineNumbersView::drawLineNumber(QPainter *painter, VLUInteger number, VLRange range,
                                                      const QRectF &rect, const VLTextAttributes &attributes)
{
    // The text view's second line is the file's first.
    if (showsNumberForLine(number))
        TSTextLineNumbersView::drawLineNumber(painter, number - 1, range, rect, attributes);
}
