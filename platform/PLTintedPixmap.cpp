/*
 * Fills a clear pixmap with the colour, then cuts it to the picture's shape, asking the shared
 * pixmap cache first and storing the result there last.
 */
#include "PLTintedPixmap.h"

#include <QPainter>
#include <QPixmapCache>

QPixmap PLTintedPixmap(const QPixmap &image, const QColor &color)
{
    if (image.isNull())
        return image;
    // The full RGBA value, not a hash of it: two colours never share a picture.
    const QString key = QStringLiteral("ts-tinted:%1:%2")
                            .arg(image.cacheKey())
                            .arg(quint64(color.rgba64()), 16, 16, QLatin1Char('0'));
    QPixmap tinted;
    if (QPixmapCache::find(key, &tinted))
        return tinted;
    tinted = QPixmap(image.size());
    // Set before painting, so the painter works in logical units: 64 pixels at ratio 2 are 32
    // units wide.
    tinted.setDevicePixelRatio(image.devicePixelRatio());
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    const QRectF whole(QPointF(0, 0), image.deviceIndependentSize());
    painter.fillRect(whole, color);
    // Multiplies the fill's opacity by the picture's and ignores the picture's own colours.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawPixmap(whole.topLeft(), image);
    painter.end();
    QPixmapCache::insert(key, tinted);
    return tinted;
}
