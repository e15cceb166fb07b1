/*
 * Draws round user pictures, from a given image or from initials. The initials functions turn a
 * name or email address into at most a letter per outer word, and colorForInitials() derives a
 * steady colour from them. userImageDrawingBlockWithSize() settles picture, font and text position
 * once and returns a function that can draw them into any rect; userImageWithSize() runs that
 * function on a new image. A given image comes first, then initials, then the person symbol.
 */
#include "TSLUserImage.h"

#include "TSImageAdditions.h"
#include "TSLSymbolImage.h"
#include "TSThemeColors.h"

#include <QCryptographicHash>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace TSLUserImage {

QString stringWithInitials(const QString &name)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // An empty name gives an empty string, and a name of spaces alone gives one space.
    if (words.isEmpty())
        return name.left(1);
    // Only the outer words count: "one two three" gives "OT", and "one" gives "O".
    QString initials = words.first().left(1);
    if (words.size() > 1)
        initials += words.last().left(1);
    return initials.toUpper();
}

QString initialsForAuthor(const QString &name, const QString &email)
{
    if (!name.isEmpty())
        return stringWithInitials(name);
    // Takes the part before the @ as the name: "a.b@host" is a single word and gives "A". An
    // address without @, or with nothing before it, gives an empty string, which leads to the
    // person symbol when drawn.
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    if (!email.isEmpty() && at >= 0)
        return stringWithInitials(email.left(at));
    return QString();
}

QColor colorForInitials(const QString &initials)
{
    const QByteArray digest = QCryptographicHash::hash(initials.toUtf8(), QCryptographicHash::Sha256);
    // The cast to quint8 matters where char is signed: byte 0xFF would otherwise count as -1
    // instead of 255, which gives 1.0.
    const auto component = [&digest](int index) { return quint8(digest.at(index)) / 255.0f; };
    // Equal initials always give the same colour. The alpha of one half lets the gradient beneath
    // show through.
    return QColor::fromRgbF(component(5), component(6), component(7), 0.5f);
}

// The picture drawn in place of a missing one: the person symbol in the secondary text colour.
static QImage personSymbolImage(const QSize &size)
{
    constexpr int scale = 2;
    const QIcon symbol = TSLSymbolImage::iconForSymbol(QStringLiteral("person.crop.circle"));
    return ts_tintedImageWithColor(symbol.pixmap(size * scale), secondaryLabelColor()).toImage();
}

DrawingBlock userImageDrawingBlockWithSize(const QSize &size, const QImage &gravatarImage, const QString &initials)
{
    const double width = size.width();
    const double height = size.height();
    const bool ownPicture = !gravatarImage.isNull();
    QImage picture = ownPicture ? gravatarImage : initials.isEmpty() ? personSymbolImage(size) : QImage();
    // A one-point border of the picture is cut away (in the picture's own points).
    const double pictureScale = picture.isNull() ? 1.0 : picture.devicePixelRatio();
    const QRectF source
        = picture.isNull() ? QRectF() : QRectF(QPointF(0, 0), picture.deviceIndependentSize()).adjusted(1, 1, -1, -1);
    // Back to the image's pixels for drawImage(): 160 by 160 pixels at ratio 2 are 80 by 80
    // points, cropped to 78 by 78 from (1, 1), which is 156 by 156 pixels from (2, 2).
    const QRectF sourcePixels(source.topLeft() * pictureScale, source.size() * pictureScale);

    QFont font;
    // A width of 40 gives 17 pixels. The lower bound of 1 is for widths under 2.25, as a font
    // cannot have pixel size 0.
    font.setPixelSize(std::max(1, int(std::floor(width / 2.25))));
    font.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const QSizeF box = initials.isEmpty() ? QSizeF() : metrics.boundingRect(initials).size();
    // The baseline stands box height / 3.2 below the middle (measured upwards
    // from the bottom, as the picture is not flipped).
    QPointF textOrigin(width * 0.5 - box.width() * 0.5, height * 0.5 + box.height() / 3.2);
    if (initials.size() < 2)
        textOrigin.rx() += 0.5;
    const QColor color = colorForInitials(initials);

    // Captures by value, so the function stays valid after the arguments are gone.
    return [=](QPainter &painter, const QRectF &rect) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(rect.topLeft());
        // Fits the size chosen at construction to the rect, so width and height must not be zero.
        painter.scale(rect.width() / width, rect.height() / height);
        const QRectF whole(0, 0, width, height);
        // Source mode overwrites the rect with transparency; filling with SourceOver would leave
        // the old content, also in the corners outside the oval.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(whole, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.save();
        QPainterPath oval;
        oval.addEllipse(whole);
        painter.setClipPath(oval);
        if (!picture.isNull()) {
            painter.drawImage(whole, picture, sourcePixels);
        } else {
            // Runs from the bottom up, as y grows downwards. Its two colours are looked up at each
            // drawing, unlike the captured ones.
            QLinearGradient gradient(QPointF(0, height), QPointF(0, 0));
            gradient.setColorAt(0, assetColorNamed(QStringLiteral("Welcome/UserBottom")));
            gradient.setColorAt(1, assetColorNamed(QStringLiteral("Welcome/UserTop")));
            painter.fillRect(whole, gradient);
            painter.fillRect(whole, color);
        }
        // Lifts the oval clip, so the initials are not cut by it.
        painter.restore();
        if (!initials.isEmpty() && !ownPicture) {
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(textOrigin, initials);
        }
        painter.restore();
        return true;
    };
}

QImage userImageWithSize(const QSize &size, const QImage &gravatarImage, const QString &initials)
{
    constexpr int scale = 2;
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    // With ratio 2, a size of 40 by 40 has 80 by 80 pixels but is still painted in 40 by 40 units.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    userImageDrawingBlockWithSize(size, gravatarImage, initials)(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

} // namespace TSLUserImage
