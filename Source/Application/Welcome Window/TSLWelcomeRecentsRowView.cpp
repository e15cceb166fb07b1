/*
 * Paints the background of one recents row, and the selection over it, as a shape whose rounded
 * corners depend on the row's place in its group. The setters store the row kind and selection and
 * ask for a repaint when the value changes; paintEvent then builds the path and picks the colours
 * from the current palette, focus and window state.
 */
#include "TSLWelcomeRecentsRowView.h"

#include "TSLResponderChain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

TSLWelcomeRecentsRowView::TSLWelcomeRecentsRowView(QWidget *parent)
    : QWidget(parent)
{
    // Nothing is filled behind the row, so what lies below shows through at the rounded corners
    // and insets.
    setAttribute(Qt::WA_TranslucentBackground);
}

void TSLWelcomeRecentsRowView::setRowKind(int rowKind)
{
    if (m_rowKind == rowKind)
        return;
    m_rowKind = rowKind;
    update();
}

void TSLWelcomeRecentsRowView::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

// The outline runs clockwise from the left edge. Qt counts angles counterclockwise from three
// o'clock, so the first corner starts at 180 and sweeps -90, from the left side to the top. A
// middle row has no round corner and becomes a plain rectangle.
QPainterPath TSLWelcomeRecentsRowView::pathForRect(const QRectF &rect, int rowKind)
{
    const QRectF inner = rect.adjusted(0, PathInset, 0, -PathInset);
    const qreal r = CornerRadius;
    const bool roundTop = rowKind == First || rowKind == Only;
    const bool roundBottom = rowKind == Last || rowKind == Only;
    QPainterPath path;
    path.moveTo(inner.left(), inner.top() + (roundTop ? r : 0));
    if (roundTop) {
        path.arcTo(QRectF(inner.left(), inner.top(), 2 * r, 2 * r), 180, -90);
        path.lineTo(inner.right() - r, inner.top());
        path.arcTo(QRectF(inner.right() - 2 * r, inner.top(), 2 * r, 2 * r), 90, -90);
    } else {
        path.lineTo(inner.left(), inner.top());
        path.lineTo(inner.right(), inner.top());
    }
    if (roundBottom) {
        path.lineTo(inner.right(), inner.bottom() - r);
        path.arcTo(QRectF(inner.right() - 2 * r, inner.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
        path.lineTo(inner.left() + r, inner.bottom());
        path.arcTo(QRectF(inner.left(), inner.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    } else {
        path.lineTo(inner.right(), inner.bottom());
        path.lineTo(inner.left(), inner.bottom());
    }
    path.closeSubpath();
    return path;
}

QColor TSLWelcomeRecentsRowView::selectionColor() const
{
    const QWidget *top = window();
    if (!top->isVisible() || !shouldRenderAsActive(top))
        return palette().color(QPalette::Inactive, QPalette::Highlight);
    // The list (the table that holds this row) has the focus, or another view has.
    const QWidget *focus = QApplication::focusWidget();
    // Focus counts when it sits on an item view that contains this row; focus in a field
    // elsewhere, or on a widget inside the row, gives the weaker tint.
    const bool listFocused = focus && focus->isAncestorOf(this) && qobject_cast<const QAbstractItemView *>(focus);
    QColor accent = palette().color(QPalette::Active, QPalette::Highlight);
    accent.setAlphaF(float(listFocused ? FocusedSelectionAlpha : UnfocusedSelectionAlpha));
    return accent;
}

void TSLWelcomeRecentsRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = pathForRect(
        QRectF(rect()).adjusted(HorizontalInset, VerticalInset, -HorizontalInset, -VerticalInset), m_rowKind);
    // A faint layer of the text colour contrasts with both light and dark themes. The selection
    // fills the same path on top, so the two edges match.
    QColor background = palette().color(QPalette::WindowText);
    background.setAlphaF(float(BackgroundAlpha));
    painter.fillPath(path, background);
    if (m_selected)
        painter.fillPath(path, selectionColor());
}
