/*
 * Sizes, places and paints the placeholder, and hands a press on it to the text view's delegate.
 * setFont has to come first, because it derives the label font and symbol size that measuring,
 * geometry and drawing read. draw gets both rectangles from geometry and skips an empty one, so
 * geometry alone decides what appears. Drawing reads the application palette afresh, so a palette
 * change needs only a repaint.
 */
#include "VLLineFoldingTextAttachmentCell.h"

#include "VLFontAdditions.h"
#include "VLLineFoldingTextAttachment.h"
#include "VLTextView.h"
#include "VLTextViewDelegate.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>

// The placeholder stands this much taller than its symbol, so that it
// reads as a row of its own.
static constexpr double kCellExtraHeight = 24;
static constexpr double kBaselineDrop = 12;
// The symbol is a pill as wide as this many times its point size.
static constexpr double kPillAspect = 1.75;
static constexpr double kLabelGap = 6;
static constexpr double kLabelTrailingInset = 10;

static QColor dimmedTextColor()
{
    QColor color = QGuiApplication::palette().color(QPalette::Text);
    color.setAlphaF(0.25f);
    return color;
}

// The colour drawn on top of a label-coloured fill: the window colour.
static QColor invertedLabelColor()
{
    return QGuiApplication::palette().color(QPalette::Base);
}

VLLineFoldingTextAttachmentCell::Configuration VLLineFoldingTextAttachmentCell::normalConfiguration()
{
    return {invertedLabelColor(), dimmedTextColor()};
}

VLLineFoldingTextAttachmentCell::Configuration VLLineFoldingTextAttachmentCell::hoverConfiguration()
{
    QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
    accent.setAlphaF(0.44f);
    return {invertedLabelColor(), accent};
}

void VLLineFoldingTextAttachmentCell::setFont(const QFont &font)
{
    m_font = font;
    // QFontInfo gives the resolved pixel size, while QFont::pixelSize() is -1 for a font set in
    // points.
    const double size = lineNumberSizeForFontSize(QFontInfo(font).pixelSize());
    m_textAttributes = {
        {VLFontAttributeName, lineNumberFontOfSize(size, QFont::Medium)},
        {VLForegroundColorAttributeName, dimmedTextColor()},
    };
    // Both sides round up to whole points: a label size of 11 gives a point size of 12 and a
    // symbol of 21 by 12.
    m_foldingImagePointSize = size + 1;
    m_foldingImageSize = QSizeF(std::ceil(m_foldingImagePointSize * kPillAspect), std::ceil(m_foldingImagePointSize));
}

QFont VLLineFoldingTextAttachmentCell::labelFont() const
{
    return m_textAttributes.value(VLFontAttributeName).value<QFont>();
}

QImage VLLineFoldingTextAttachmentCell::foldingImage(const Configuration &configuration, double devicePixelRatio) const
{
    // Until setFont runs the size is invalid and counts as empty, so the result is a null image.
    if (m_foldingImageSize.isEmpty())
        return QImage();
    // The buffer is sized in device pixels; with its ratio set, the painting below works in
    // points.
    QImage image((m_foldingImageSize * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(QPointF(0, 0), m_foldingImageSize);
    const double radius = pill.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(configuration.secondary);
    painter.drawRoundedRect(pill, radius, radius);
    painter.setBrush(configuration.primary);
    // Centres lie three radii apart, leaving a gap of one radius between dots. A pill 12 high has
    // a radius of 2.16 and dots spanning 17.28 of its 21 points.
    const double dot = pill.height() * 0.18;
    for (int index = -1; index <= 1; ++index)
        painter.drawEllipse(pill.center() + QPointF(index * dot * 3, 0), dot, dot);
    return image;
}

QSizeF VLLineFoldingTextAttachmentCell::cellSize() const
{
    // setTextAttributes can drop the font; the symbol alone then sets the height.
    const double labelHeight = m_textAttributes.contains(VLFontAttributeName) ? QFontMetricsF(labelFont()).height() : 0;
    return QSizeF(m_foldingImageSize.width() + 1,
                  std::max(m_foldingImageSize.height() + kCellExtraHeight, labelHeight));
}

QPointF VLLineFoldingTextAttachmentCell::cellBaselineOffset() const
{
    // The pill's alignment rectangle starts at its top.
    return QPointF(0, -kBaselineDrop);
}

bool VLLineFoldingTextAttachmentCell::trackMouse(QPointF location, const QRectF &cellFrame, QWidget *view,
                                                 VLInteger characterIndex) const
{
    // A view of another class gives null here and the press is declined. The location and cell
    // frame must share one coordinate system.
    auto *textView = qobject_cast<VLTextView *>(view);
    if (!textView || !textView->delegate() || !cellFrame.contains(location))
        return false;
    textView->delegate()->textViewUnfoldLinesContainingCharacterAtIndex(textView, characterIndex);
    return true;
}

VLLineFoldingTextAttachmentCell::Geometry
VLLineFoldingTextAttachmentCell::geometry(const QRectF &cellFrame, const QRectF &lineFragment, const QRectF &usedRect,
                                          const VLLineFoldingTextAttachment *attachment, bool toScreen) const
{
    Geometry geometry;
    const QSizeF image = m_foldingImageSize;
    // The symbol is centred vertically in the used rectangle: 12 high in one 36 high starting at
    // 100, it begins at 112. When printing, the rectangle stays empty, which makes draw leave the
    // symbol out.
    if (toScreen)
        geometry.imageRect
            = QRectF(cellFrame.x() + 1 + usedRect.x(), (usedRect.height() - image.height()) * 0.5 + usedRect.y(),
                     image.width(), image.height());
    // The empty label rectangle returned here also protects draw, which reads the attachment only
    // after finding that rectangle non-empty.
    if (!attachment || attachment->text().isEmpty())
        return geometry;
    const QFontMetricsF metrics(labelFont());
    const double ascent = metrics.ascent();
    const double height = ascent + metrics.descent() + 2;
    QPointF origin;
    // With the symbol's middle at 118, an ascent of 10 and capitals 7 high, the label starts at
    // 111, its baseline falls at 121 and the capitals centre on 117.5.
    if (toScreen) {
        // Centres the capitals on the symbol.
        origin = QPointF(geometry.imageRect.right() + kLabelGap,
                         geometry.imageRect.y() + image.height() * 0.5 - (ascent - metrics.capHeight() * 0.5) - 0.5);
    } else {
        origin = QPointF(cellFrame.x(), (usedRect.height() - height) * 0.5 + usedRect.y());
    }
    // The width goes negative when the line is too narrow: 40 wide with the label starting at 34
    // leaves -4, which counts as empty, so draw omits the label.
    geometry.labelRect = QRectF(origin, QSizeF(lineFragment.width() - origin.x() - kLabelTrailingInset, height));
    return geometry;
}

void VLLineFoldingTextAttachmentCell::draw(QPainter *painter, const QRectF &cellFrame, const QRectF &lineFragment,
                                           const QRectF &usedRect, const VLLineFoldingTextAttachment *attachment,
                                           bool toScreen) const
{
    const Geometry where = geometry(cellFrame, lineFragment, usedRect, attachment, toScreen);
    if (!where.imageRect.isEmpty()) {
        const Configuration configuration = m_hovering ? hoverConfiguration() : normalConfiguration();
        // Rendering at the target device's pixel ratio keeps the symbol sharp on high-density
        // screens.
        painter->drawImage(where.imageRect, foldingImage(configuration, painter->device()->devicePixelRatioF()));
    }
    if (where.labelRect.isEmpty())
        return;
    const QFont font = labelFont();
    const QString label = QFontMetricsF(font).elidedText(attachment->text(), Qt::ElideRight, where.labelRect.width());
    painter->save();
    painter->setFont(font);
    painter->setPen(dimmedTextColor());
    painter->drawText(where.labelRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label);
    painter->restore();
}
