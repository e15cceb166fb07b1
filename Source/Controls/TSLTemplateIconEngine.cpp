/*
 * Gives an icon whose pixmaps are made from a shape and tinted on demand. Both paint() and
 * pixmap() end in scaledPixmap(), which takes the shape's pixmap and colours it with what
 * tintForMode() reads from the application palette at that moment. Nothing tinted is kept here, so
 * there is no cache to clear when the palette changes. Sizes and emptiness are answered by the
 * shape itself.
 */
#include "TSLTemplateIconEngine.h"

#include "TSImageAdditions.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

TSLTemplateIconEngine::TSLTemplateIconEngine(const QIcon &shape)
    : m_shape(shape)
{
}

QColor TSLTemplateIconEngine::tintForMode(QIcon::Mode mode)
{
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
    case QIcon::Disabled:
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    case QIcon::Selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    // Normal and Active share the colour returned below the switch.
    case QIcon::Normal:
    case QIcon::Active:
        break;
    }
    return palette.color(QPalette::Active, QPalette::WindowText);
}

void TSLTemplateIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    // A painter without a device counts as ratio 1. On a display of ratio 2, a 20 by 20 rect asks
    // the shape for twice the detail and still fills 20 by 20 units.
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
}

QPixmap TSLTemplateIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

// The shape is always taken in its normal mode: the style's greyed disabled
// pixmap would lose the tint's contrast.
QPixmap TSLTemplateIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    return ts_tintedImageWithColor(m_shape.pixmap(size, scale, QIcon::Normal, state), tintForMode(mode));
}

QSize TSLTemplateIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return m_shape.actualSize(size, mode, state);
}

QList<QSize> TSLTemplateIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return m_shape.availableSizes(mode, state);
}

QString TSLTemplateIconEngine::key() const
{
    return QStringLiteral("TSLTemplateIconEngine");
}

QIconEngine *TSLTemplateIconEngine::clone() const
{
    // The shape is the only state, so the copy tints exactly as this engine does.
    return new TSLTemplateIconEngine(m_shape);
}

bool TSLTemplateIconEngine::isNull()
{
    return m_shape.isNull();
}
