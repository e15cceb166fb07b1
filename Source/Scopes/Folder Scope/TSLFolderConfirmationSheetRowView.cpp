/*
 * Works out the area and colour of one outline row from its level, selection and row number, which
 * must be set before drawBackground() fills it.
 */
#include "TSLFolderConfirmationSheetRowView.h"

#include <QPainter>

QRectF TSLFolderConfirmationSheetRowView::bandRect(const QRectF &bounds)
{
    // Bounds from y 40 to 60 become 41 to 59, then 40 to 58, which leaves a gap of 2 below the
    // band.
    return bounds.adjusted(0, 1, 0, -1).translated(0, -1);
}

QRectF TSLFolderConfirmationSheetRowView::backgroundRect(const QRectF &bounds) const
{
    return m_topLevel ? bandRect(bounds) : bounds;
}

QColor TSLFolderConfirmationSheetRowView::backgroundColor(const QPalette &palette) const
{
    if (m_topLevel) {
        QColor accent = palette.color(QPalette::Highlight);
        accent.setAlphaF(m_selected ? 0.4f : 0.1f);
        return accent;
    }
    return palette.color(m_rowIndex % 2 == 0 ? QPalette::Base : QPalette::AlternateBase);
}

void TSLFolderConfirmationSheetRowView::drawBackground(QPainter &painter, const QRectF &bounds,
                                                       const QPalette &palette) const
{
    painter.fillRect(backgroundRect(bounds), backgroundColor(palette));
}
