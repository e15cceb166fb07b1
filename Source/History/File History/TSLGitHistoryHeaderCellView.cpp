/*
 * Draws a plain-text label, then a divider over its bottom edge.
 */
#include "TSLGitHistoryHeaderCellView.h"

#include "TSThemeColors.h"

#include <QPainter>

TSLGitHistoryHeaderCellView::TSLGitHistoryHeaderCellView(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void TSLGitHistoryHeaderCellView::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    // The pen reaches half a unit to each side: at height 20, y is 19.5 and the line fills 19 to
    // 20.
    const double y = height() - 0.5;
    painter.setPen(QPen(assetColorNamed(QStringLiteral("General/Divider")), 1));
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
}
