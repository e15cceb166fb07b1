/*
 * Paints a rounded row background from a cached border width, border colour and fill colour.
 * Selection, hover and entry changes store their own part of the state and call updateBackground,
 * which works those values out again and schedules a repaint; paintEvent only draws them. The
 * selection spot is read from the entry at that moment, so a later change of spot shows only after
 * another call that reaches updateBackground.
 */
#include "TSLGitHistoryEntryRowView.h"

#include "TSLGitHistoryTableEntry.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

QColor historyRowAccentColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

} // namespace

TSLGitHistoryEntryRowView::TSLGitHistoryEntryRowView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
}

QColor TSLGitHistoryEntryRowView::shownInBackgroundColor()
{
    const QColor accent = historyRowAccentColor();
    // Each channel moves halfway to white: 0.2 becomes (0.2 + 1) / 2 = 0.6.
    QColor blended = QColor::fromRgbF((accent.redF() + 1) / 2, (accent.greenF() + 1) / 2, (accent.blueF() + 1) / 2);
    blended.setAlphaF(0.3f);
    return blended;
}

QColor TSLGitHistoryEntryRowView::highlightBorderColor()
{
    QColor color = historyRowAccentColor();
    color.setAlphaF(0.66f);
    return color;
}

void TSLGitHistoryEntryRowView::configureForEntry(const std::shared_ptr<TSLGitHistoryTableEntry> &entry)
{
    m_entry = entry;
    updateBackground();
}

void TSLGitHistoryEntryRowView::setSelected(bool selected)
{
    m_selected = selected;
    updateBackground();
}

void TSLGitHistoryEntryRowView::updateBackground()
{
    m_borderWidth = m_selected ? SelectedBorderWidth : 0;
    m_borderColor = m_selected ? highlightBorderColor() : QColor(Qt::transparent);
    if (m_entry) {
        const quint64 spot = m_entry->selectionSpot();
        // The tint for side A or B wins over the hover colour, so hovering over such a row leaves
        // its fill alone.
        m_fillColor = spot == 1 || spot == 2 ? shownInBackgroundColor() : m_backgroundColor;
    }
    update();
}

void TSLGitHistoryEntryRowView::enterEvent(QEnterEvent *event)
{
    QColor hover = palette().color(QPalette::Text);
    hover.setAlphaF(0.02f);
    m_backgroundColor = hover;
    updateBackground();
    QWidget::enterEvent(event);
}

void TSLGitHistoryEntryRowView::leaveEvent(QEvent *event)
{
    m_backgroundColor = Qt::transparent;
    updateBackground();
    QWidget::leaveEvent(event);
}

void TSLGitHistoryEntryRowView::prepareForReuse()
{
    configureForEntry(nullptr);
    setSelected(false);
}

bool TSLGitHistoryEntryRowView::event(QEvent *event)
{
    // Qt sends ParentChange after the parent has changed, so a null parent here means the row was
    // detached. Dropping the entry keeps a detached row from holding it alive.
    if (event->type() == QEvent::ParentChange && !parentWidget())
        m_entry.reset();
    return QWidget::event(event);
}

void TSLGitHistoryEntryRowView::updateAppearanceForWindow(QWidget *, bool)
{
    update();
}

void TSLGitHistoryEntryRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, CornerRadius, CornerRadius);
    painter.setClipPath(shape);
    painter.fillPath(shape, m_fillColor);
    if (m_borderWidth > 0) {
        // A border of the layer's kind lies inside the bounds.
        const double inset = m_borderWidth / 2;
        QPainterPath border;
        // A stroke is centred on its path. A border width of 2 gives an inset of 1 and a radius of
        // 5, so the outer edge of the stroke follows the bounds at radius 6.
        border.addRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), CornerRadius - inset,
                              CornerRadius - inset);
        painter.strokePath(border, QPen(m_borderColor, m_borderWidth));
    }
}
