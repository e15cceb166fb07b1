/*
 * A click raises a flag, the flag's change signal lets the owner open its help, and the owner
 * lowers the flag on close; painting is done here from the palette.
 */
#include "HelpButton.h"

#include <QPainter>

// A 16-point disc inside a one-point ring.
static constexpr int ButtonSide = 18;

HelpButton::HelpButton(QWidget *parent)
    : QToolButton(parent)
{
    setText(QStringLiteral("?"));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setAccessibleName(tr("Help"));
    setToolTip(tr("Help"));
    connect(this, &QToolButton::clicked, this, [this] { setShowHelp(true); });
}

void HelpButton::setShowHelp(bool show)
{
    // Clicking again while the help is open emits nothing, so no second help opens; the owner must
    // clear the flag before a click can open it again.
    if (show == m_showHelp)
        return;
    m_showHelp = show;
    emit showHelpChanged(show);
}

QSize HelpButton::sizeHint() const
{
    return QSize(ButtonSide, ButtonSide);
}

QSize HelpButton::minimumSizeHint() const
{
    return sizeHint();
}

void HelpButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height());
    // Half a point of inset keeps the one-point ring inside: at 30 by 18 the square starts at x 6
    // and the ring runs from 6.5 to 23.5.
    const QRectF disc
        = QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(group, QPalette::Mid));
    painter.setBrush(palette().color(group, isDown() ? QPalette::Midlight : QPalette::Button));
    painter.drawEllipse(disc);
    painter.setPen(palette().color(group, QPalette::ButtonText));
    painter.drawText(disc, Qt::AlignCenter, text());
}
