/*
 * Paints the layers behind a folder row's cells bottom up: tint, selection, then divider, so the
 * divider lies over the other two. Whoever paints a row first sets its rep, colours and selected
 * flag; the drawing methods only read them. The selection's fill and outline share one base
 * rectangle, which keeps them aligned.
 */
#include "TSFolderRowView.h"

#include "TSThemeColors.h"

#include <QPainter>
#include <QPainterPath>

static constexpr double CornerRadius = 3;

// The background tint and the selected flag keep the previous row's values, so both have to be set
// again for the next row.
void TSFolderRowView::prepareForReuse()
{
    m_rep.reset();
    m_selectedBackgroundColor = QColor();
}

void TSFolderRowView::drawBackground(QPainter &painter, const QRectF &bounds) const
{
    if (!m_backgroundColor.isValid())
        return;
    QPainterPath path;
    path.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
    painter.fillPath(path, m_backgroundColor);
}

QRectF TSFolderRowView::selectionFillRect(const QRectF &bounds)
{
    return bounds.adjusted(1, 1, -1, -1).translated(0, -0.5);
}

QRectF TSFolderRowView::selectionStrokeRect(const QRectF &bounds)
{
    // For bounds 100 by 20, the fill spans y 0.5 to 18.5 and this path y 1 to 18. The 2-wide pen
    // reaches 1 further, to 19, just where the divider starts.
    return selectionFillRect(bounds).adjusted(0.5, 0.5, -0.5, -0.5);
}

void TSFolderRowView::drawSelection(QPainter &painter, const QRectF &bounds, bool outlineHasFocus,
                                    const QColor &systemSelectionColor) const
{
    if (selectionHighlightStyle() == HighlightStyle::None)
        return;
    if (!m_selectedBackgroundColor.isValid() && !m_selected)
        return;
    QColor color = m_selectedBackgroundColor.isValid() ? m_selectedBackgroundColor : systemSelectionColor;
    // Only the copy becomes translucent; the outline below needs the colour opaque.
    QColor fill = color;
    fill.setAlphaF(0.5f);
    QPainterPath path;
    path.addRoundedRect(selectionFillRect(bounds), CornerRadius, CornerRadius);
    painter.fillPath(path, fill);
    if (!outlineHasFocus)
        return;
    color.setAlphaF(1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(selectionStrokeRect(bounds), CornerRadius, CornerRadius);
    painter.restore();
}

void TSFolderRowView::drawSeparator(QPainter &painter, const QRectF &bounds) const
{
    painter.fillRect(QRectF(bounds.left(), bounds.bottom() - 1, bounds.width(), 1), assetColorNamed(DividerColorName));
}

void TSFolderRowView::draw(QPainter &painter, const QRectF &bounds, bool outlineHasFocus,
                           const QColor &systemSelectionColor) const
{
    drawBackground(painter, bounds);
    if (m_selected)
        drawSelection(painter, bounds, outlineHasFocus, systemSelectionColor);
    drawSeparator(painter, bounds);
}
