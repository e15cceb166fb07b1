/*
 * Adds separator bands to the gutter's background and sets the width of each pane's border line.
 * The background pass asks the delegate for the bands and paints each through the band method,
 * which lays the inner shadow over the base class's band. A delegate that is no
 * TS3UpBlocksSeparatorSource leaves the base painting alone.
 */
#include "TS3UpBlocksLineNumbersView.h"

#include "PLShadow.h"
#include "TS3UpBlocksSeparatorSource.h"
#include "TSText2UpLineNumbersView.h"
#include "TSTextLineNumbersViewDelegate.h"
#include "VLComparisonIndex.h"
#include "VLTextView.h"

#include <QLinearGradient>
#include <QPainter>

void TS3UpBlocksLineNumbersView::drawBackgroundInRect(QPainter *painter, const QRectF &rect)
{
    // Names the class above the direct base, so a background override in TSBlocksLineNumbersView
    // would be passed over; the loop below paints the bands.
    TSText2UpLineNumbersView::drawBackgroundInRect(painter, rect);
    auto *source = dynamic_cast<TS3UpBlocksSeparatorSource *>(tsDelegate());
    VLTextView *view = textView();
    if (!source || !view)
        return;
    for (const QRectF &band : source->blockSeparatorRects(false)) {
        // Only the vertical place and height come from the text view's band; across, the band
        // fills the gutter.
        const QRectF inGutter = convertRectFromTextView(band, view);
        _drawBlockSeparatorBackgroundInRect(painter, QRectF(0, inGutter.y(), width(), inGutter.height()));
    }
}

double TS3UpBlocksLineNumbersView::fillBorderWidthForComparisonIndex(const QString &comparisonIndex) const
{
    if (VLComparisonIndexIsMerged(comparisonIndex))
        return 4.0;
    return comparisonIndex == VLComparisonIndexBKey ? 2.0 : 0.0;
}

// QPainter has no inner shadow: the shadow's colour fades in over its blur
// radius (moved by its offset) from the band's top and bottom edges inwards.
static void threeUpGutterDrawInnerShadow(QPainter *painter, const QRectF &band, const PLShadow &shadow)
{
    // At least 1, so a shadow without blur or offset still shows. With blur 3 and offset -1 the
    // depth is 4; in a band 6 high each fade is cut to 3, and the two meet in the middle without
    // overlapping.
    const double depth = std::max(1.0, shadow.shadowBlurRadius + std::abs(shadow.shadowOffset.height()));
    QColor clear = shadow.shadowColor;
    clear.setAlpha(0);
    const double topDepth = std::min(depth, band.height() / 2);
    QLinearGradient top(band.topLeft(), QPointF(band.left(), band.top() + topDepth));
    top.setColorAt(0, shadow.shadowColor);
    top.setColorAt(1, clear);
    painter->fillRect(QRectF(band.left(), band.top(), band.width(), topDepth), top);
    QLinearGradient bottom(band.bottomLeft(), QPointF(band.left(), band.bottom() - topDepth));
    bottom.setColorAt(0, shadow.shadowColor);
    bottom.setColorAt(1, clear);
    painter->fillRect(QRectF(band.left(), band.bottom() - topDepth, band.width(), topDepth), bottom);
}

void TS3UpBlocksLineNumbersView::_drawBlockSeparatorBackgroundInRect(QPainter *painter, const QRectF &rect)
{
    TSBlocksLineNumbersView::_drawBlockSeparatorBackgroundInRect(painter, rect);
    auto *source = dynamic_cast<TS3UpBlocksSeparatorSource *>(tsDelegate());
    const QVariant shadow = source ? source->separatorInnerShadow() : QVariant();
    // An invalid variant, the answer for plain bands, fails canConvert() and leaves the base's
    // band as it is.
    if (!shadow.canConvert<PLShadow>() || !shadow.value<PLShadow>().shadowColor.isValid())
        return;
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    threeUpGutterDrawInnerShadow(painter, rect, shadow.value<PLShadow>());
    painter->restore();
}
