#pragma once

#include "VLRange.h"
#include "VLTextAttributes.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>

class QPainter;
class QWidget;
class VLLineFoldingTextAttachment;

// Draws the placeholder of folded lines: a pill-shaped symbol followed by
// the attachment's dimmed label, and turns a click on it into the text view
// delegate's request to unfold. Its sizes follow the font of the text it
// stands in. Owned by whoever draws the placeholder; main thread only.
class VLLineFoldingTextAttachmentCell
{
public:
    // The two colours the symbol is drawn in (the dots, then the pill).
    struct Configuration
    {
        QColor primary;
        QColor secondary;
    };
    // Where drawing puts the symbol and the label.
    struct Geometry
    {
        // Empty when nothing is drawn for it.
        QRectF imageRect;
        QRectF labelRect;
    };

    static Configuration normalConfiguration();
    // While the pointer is over the placeholder.
    static Configuration hoverConfiguration();

    QFont font() const { return m_font; }
    // Derives the label's attributes and the symbol's size from the text's font.
    void setFont(const QFont &font);
    VLTextAttributes textAttributes() const { return m_textAttributes; }
    void setTextAttributes(const VLTextAttributes &attributes) { m_textAttributes = attributes; }
    // The symbol's size in points (its point size is the label's plus one).
    QSizeF foldingImageSize() const { return m_foldingImageSize; }
    double foldingImagePointSize() const { return m_foldingImagePointSize; }
    // The symbol drawn in the configuration's colours, at the device pixel ratio.
    QImage foldingImage(const Configuration &configuration, double devicePixelRatio = 1) const;

    bool hovering() const { return m_hovering; }
    void setHovering(bool hovering) { m_hovering = hovering; }
    void mouseEntered() { m_hovering = true; }
    void mouseExited() { m_hovering = false; }

    QSizeF cellSize() const;
    QPointF cellBaselineOffset() const;

    // Acts on the press at once: when the view is a VLTextView with a
    // delegate and the press falls on the cell, asks the delegate to unfold
    // the lines around the character and answers true.
    bool trackMouse(QPointF location, const QRectF &cellFrame, QWidget *view, VLInteger characterIndex) const;

    // Where the symbol and label go for the cell frame, within a line
    // fragment and its used rectangle. When printing, no symbol is drawn and
    // the label sits at the cell's left, centred in the used rectangle.
    Geometry geometry(const QRectF &cellFrame, const QRectF &lineFragment, const QRectF &usedRect,
                      const VLLineFoldingTextAttachment *attachment, bool toScreen) const;
    void draw(QPainter *painter, const QRectF &cellFrame, const QRectF &lineFragment, const QRectF &usedRect,
              const VLLineFoldingTextAttachment *attachment, bool toScreen) const;

private:
    QFont labelFont() const;

    bool m_hovering = false;
    QFont m_font;
    VLTextAttributes m_textAttributes;
    QSizeF m_foldingImageSize;
    double m_foldingImagePointSize = 0;
};
