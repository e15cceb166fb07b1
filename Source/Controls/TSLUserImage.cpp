#include "TSLUserImage.h"

#include <QPainter>
#include <QPainterPath>

namespace TSLUserImage {

QString stringWithInitials(const QString &name)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    QString initials = words.first().left(1);
    if (words.size() > 1)
        initials += words.last().left(1);
    return initials.toUpper();
}

QImage userImageWithSize(const QSize &size, const QImage &gravatarImage, const QString &initials)
{
    constexpr int scale = 2;
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    if (gravatarImage.isNull() && initials.isEmpty())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(QPointF(0, 0), QSizeF(size));
    QPainterPath circle;
    circle.addEllipse(bounds);
    if (!gravatarImage.isNull()) {
        painter.setClipPath(circle);
        painter.drawImage(bounds, gravatarImage);
        return image;
    }
    // A steady colour per person: the hue follows the initials.
    int hue = 0;
    for (const QChar character : initials)
        hue = (hue * 31 + character.unicode()) % 360;
    painter.fillPath(circle, QColor::fromHsv(hue, 90, 190));
    QFont font;
    font.setPixelSize(int(size.height() * 0.42));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(bounds, Qt::AlignCenter, initials);
    return image;
}

} // namespace TSLUserImage
