/*
 * Paints one line of text with the font and colour found in its attributes; where one is absent,
 * the painter's current setting is used.
 */
#include "TSTextStack.h"

#include <QColor>
#include <QFont>
#include <QPainter>

void TSTextStack::drawAttributedString(QPainter *painter, const QString &string, const VLTextAttributes &attributes,
                                       const QRectF &rect) const
{
    if (string.isEmpty())
        return;
    // Saved and restored so that the caller's font and pen survive the call.
    painter->save();
    if (const QVariant font = attributes.value(VLFontAttributeName); font.isValid())
        painter->setFont(font.value<QFont>());
    if (const QVariant color = attributes.value(VLForegroundColorAttributeName); color.isValid())
        painter->setPen(color.value<QColor>());
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, string);
    painter->restore();
}
