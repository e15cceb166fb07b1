/*
 * Paints one tinted symbol chosen from the checked, hovered and enabled states. Nothing is cached:
 * the event handlers change the hover flag and ask for a repaint, and paintEvent works out symbol
 * and tint anew.
 */
#include "TSLAlignmentButton.h"

#include "TSLSymbolImage.h"

#include <QEnterEvent>
#include <QPainter>

TSLAlignmentButton::TSLAlignmentButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(Side, Side);
}

QString TSLAlignmentButton::symbolName() const
{
    // Checked wins over hover for the symbol but not for the tint, so a checked button under the
    // pointer is a filled square in the half-transparent accent.
    if (isChecked())
        return QStringLiteral("square.fill");
    return m_hovered ? QStringLiteral("dot.square") : QStringLiteral("square");
}

QColor TSLAlignmentButton::tintColor() const
{
    if (!isEnabled())
        return palette().color(QPalette::Disabled, QPalette::WindowText);
    if (m_hovered) {
        QColor accent = palette().color(QPalette::Highlight);
        accent.setAlphaF(0.5f);
        return accent;
    }
    return palette().color(QPalette::WindowText);
}

void TSLAlignmentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), TSLSymbolImage::pixmapForSymbol(symbolName(), Side, tintColor()));
}

void TSLAlignmentButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (!isEnabled())
        return;
    m_hovered = true;
    update();
}

void TSLAlignmentButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    // Nothing to clear here: changeEvent already dropped the hover when the button was disabled.
    if (!isEnabled())
        return;
    m_hovered = false;
    update();
}

// Disabling a hovered button clears its hover look.
void TSLAlignmentButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        m_hovered = false;
        update();
    }
}
