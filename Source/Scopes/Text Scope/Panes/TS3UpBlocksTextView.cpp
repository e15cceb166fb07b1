/*
 * Paints the delegate's separator bands over the text, skipping those outside the area being
 * redrawn.
 */
#include "TS3UpBlocksTextView.h"

#include "TS3UpBlocksSeparatorSource.h"
#include "VLTextViewDelegate.h"

void TS3UpBlocksTextView::drawOverText(QPainter *painter, const QRectF &rect)
{
    auto *source = dynamic_cast<TS3UpBlocksSeparatorSource *>(delegate());
    if (!source)
        return;
    for (const QRectF &band : source->blockSeparatorRects(true)) {
        if (band.intersects(rect))
            _drawBlockSeparatorBackgroundInRect(painter, band, false);
    }
}
