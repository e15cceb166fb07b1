/*
 * Draws a labelled capsule in place of a character that has no visible glyph. The drawing method
 * first decides between screen and print from the painter, and that choice selects the capsule
 * height, outline width, label font and label offset. capsuleRect then fits the box to the glyph's
 * blank and the line's x-height band, and the outline and label are drawn inside it. The other
 * methods give callers the same sizes without drawing.
 */
#include "TSLTextViewInvisibleCharacterCell.h"

#include <QFontDatabase>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

// Capsule metrics: on screen, and for print.
static constexpr QSizeF kScreenCapsule(42, 12);
static constexpr QSizeF kPrintCapsule(32, 8);
static constexpr double kScreenLabelSize = 9;
static constexpr double kPrintLabelSize = 6;
static constexpr double kScreenOutlineWidth = 0.85;
static constexpr double kPrintOutlineWidth = 0.5;
static constexpr double kScreenLabelOffset = 0.5;
static constexpr double kCornerRadius = 3.5;
static constexpr double kOutlineFillAlpha = 0.08;
// The last code point that needs no capsule: below it only backspace gets one.
static constexpr char16_t kLastPlainCodePoint = 0xAC;

bool TSLTextViewInvisibleCharacterCell::canShowUnicodeCodePoint(char16_t codePoint)
{
    // U+00AD is the first code point past the limit; a tab (9) or a space (32) gives false.
    return codePoint > kLastPlainCodePoint || codePoint == 8;
}

QRectF TSLTextViewInvisibleCharacterCell::capsuleBoundingBoxForUnicodeCodePoint(char16_t, bool forPrint)
{
    // The size depends on the medium alone, since each label has the same number of characters.
    return QRectF(QPointF(0, 0), forPrint ? kPrintCapsule : kScreenCapsule);
}

double TSLTextViewInvisibleCharacterCell::bubbleHeight(bool forPrint)
{
    return (forPrint ? kPrintCapsule : kScreenCapsule).height();
}

QFont TSLTextViewInvisibleCharacterCell::baseFontForUnicodeBubble(bool forPrint)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setBold(true);
    font.setStretch(QFont::Condensed);
    // Print draws one unit per point, as its text fonts are sized: in pixels.
    if (forPrint)
        font.setPixelSize(int(kPrintLabelSize));
    else
        font.setPointSizeF(kScreenLabelSize);
    return font;
}

bool TSLTextViewInvisibleCharacterCell::contextIsForPrint(const QPainter *painter)
{
    const QPaintDevice *device = painter ? painter->device() : nullptr;
    if (!device)
        return false;
    // The engine check also catches a device that paints through the PDF engine without reporting
    // itself as a printer.
    return device->devType() == QInternal::Printer
        || (painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Pdf);
}

QRectF TSLTextViewInvisibleCharacterCell::capsuleRect(const QRectF &glyphRect, const QRectF &xHeightLineRect,
                                                      bool forPrint)
{
    const double b = bubbleHeight(forPrint);
    QRectF box = glyphRect;
    // A tall blank is cut to the capsule height around its centre: on screen, a blank at y 100 of
    // height 16 becomes y 102, height 12. A shorter blank keeps its height.
    if (box.height() > b) {
        box.translate(0, (box.height() - b) * 0.5);
        box.setHeight(b);
    }
    // When the x-height band is nearly as tall as the capsule (8.5 on screen, 4.5 in print), the
    // box sits on the band's bottom edge instead. A band at y 104 of height 9 puts a 12 high box
    // at 104 + 9 - 12 = 101.
    if (xHeightLineRect.height() >= b - 3.5)
        box.moveTop(xHeightLineRect.y() + xHeightLineRect.height() - box.height());
    // Leaves a gap to the neighbouring characters, 1 on the left and 2 on the right: a width of 42
    // ends as 39.
    box.setWidth(box.width() - 1);
    return box.adjusted(1, 0, -1, 0);
}

void TSLTextViewInvisibleCharacterCell::drawUnicodeBubbleForCharacter(char16_t codePoint, QPainter *painter,
                                                                      const QRectF &glyphRect,
                                                                      const QRectF &xHeightLineRect,
                                                                      const QColor &labelColor,
                                                                      const QColor &outlineColor)
{
    const bool forPrint = contextIsForPrint(painter);
    const QRectF box = capsuleRect(glyphRect, xHeightLineRect, forPrint);
    // The render hint, pen and font set below must not leak into the caller's later drawing.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPainterPath outline;
    outline.addRoundedRect(box.adjusted(0.75, 0.25, -0.75, -0.25), kCornerRadius, kCornerRadius);
    QColor fill = outlineColor;
    // Replaces the outline colour's own alpha, so the fill is equally faint for a translucent
    // outline.
    fill.setAlphaF(kOutlineFillAlpha);
    painter->fillPath(outline, fill);
    painter->setPen(QPen(outlineColor, forPrint ? kPrintOutlineWidth : kScreenOutlineWidth));
    painter->drawPath(outline);
    painter->setFont(baseFontForUnicodeBubble(forPrint));
    painter->setPen(labelColor);
    // Pads to four hexadecimal digits: 8 becomes "U+0008" and 0x200B becomes "U+200B".
    const QString label = QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
    painter->drawText(box.translated(0, forPrint ? 0 : kScreenLabelOffset), Qt::AlignCenter, label);
    painter->restore();
}
