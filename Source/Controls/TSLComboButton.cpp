/*
 * Maps the two styles onto QToolButton's popup modes and can open the menu at a given point.
 */
#include "TSLComboButton.h"

#include <QMenu>

TSLComboButton::TSLComboButton(QWidget *parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The member's default alone would leave QToolButton in its own delayed popup mode.
    setComboButtonStyle(Split);
}

void TSLComboButton::setComboButtonStyle(Style style)
{
    m_style = style;
    setPopupMode(style == Split ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}

void TSLComboButton::popUpMenuAtPoint(QPoint point)
{
    // Without a menu nothing happens; popup() returns at once, without waiting for a choice.
    if (QMenu *shown = menu())
        shown->popup(mapToGlobal(point));
}
