#pragma once

#include "VLRange.h"

#include <QFont>
#include <QRectF>

class QPainter;
class QPaintDevice;

// Draws the capsule that marks a special invisible character (a zero-width
// space, a soft hyphen, a backspace…): a rounded box labelled with the
// code point, "U+200B". Tells which code points get one and how large it is
// on screen and in print. No state; main thread only.
class TSLTextViewInvisibleCharacterCell
{
public:
    TSLTextViewInvisibleCharacterCell() = delete;

    // Backspace (8) and every code point above U+00AC.
    static bool canShowUnicodeCodePoint(char16_t codePoint);
    static QRectF capsuleBoundingBoxForUnicodeCodePoint(char16_t codePoint, bool forPrint);
    static double bubbleHeight(bool forPrint);
    static QFont baseFontForUnicodeBubble(bool forPrint);
    // Whether the painter draws for print (a printer or a PDF file).
    static bool contextIsForPrint(const QPainter *painter);

    // glyphRect: the character's blank; xHeightLineRect: the band from the
    // x-height to the baseline of its line; labelColor: the label's colour;
    // outlineColor: the layout manager's special-character colour.
    static void drawUnicodeBubbleForCharacter(char16_t codePoint, QPainter *painter, const QRectF &glyphRect,
                                              const QRectF &xHeightLineRect, const QColor &labelColor,
                                              const QColor &outlineColor);
    // The capsule box that drawing uses for the rectangles.
    static QRectF capsuleRect(const QRectF &glyphRect, const QRectF &xHeightLineRect, bool forPrint);
};
