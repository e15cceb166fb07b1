/*
 * Paints the copy button as a rounded grey box with its label centred on it. The colours are not
 * stored: paintEvent gets them from lookFor at each repaint, from the active state and the current
 * palette, so setActive only has to note the new state and ask for a repaint.
 */
#include "TSFolderToolbarCopyControlSegment.h"

#include <QPainter>
#include <QPalette>

TSFolderToolbarCopyControlSegment::TSFolderToolbarCopyControlSegment(QWidget *parent)
    : TSToolbarSegmentedControlSegment(parent)
{
}

TSFolderToolbarCopyControlSegment::Look TSFolderToolbarCopyControlSegment::lookFor(bool active, const QPalette &palette)
{
    QColor gray(Qt::gray);
    gray.setAlphaF(active ? ActiveFillAlpha : InactiveFillAlpha);
    if (active)
        return {gray, palette.color(QPalette::Active, QPalette::HighlightedText)};
    // Nothing to copy yet: dimmed as every disabled control, in either appearance.
    return {gray, palette.color(QPalette::Disabled, QPalette::WindowText)};
}

void TSFolderToolbarCopyControlSegment::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

void TSFolderToolbarCopyControlSegment::paintEvent(QPaintEvent *)
{
    const Look look = lookFor(m_active, palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    // Each side is drawn in by half a pixel, so a segment of 76 by 20 gets a box of 75 by 19.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
    QFont font = this->font();
    font.setPointSize(LabelPointSize);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(look.text);
    painter.drawText(rect(), Qt::AlignCenter, label());
}
