/*
 * Offers the restart popover from a warning icon and reports whether it is open.
 */
#include "RestartWarningButton.h"

#include "RestartPopover.h"
#include "TSLPopover.h"

#include <QStyle>

RestartWarningButton::RestartWarningButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    setAccessibleName(tr("Restart Tessellarium"));
    connect(this, &QToolButton::clicked, this, &RestartWarningButton::openPopover);
}

void RestartWarningButton::openPopover()
{
    // The flag changes before the signal, so a listener that reads it sees the new state; closing
    // the popover follows the same order.
    m_showRestartPopover = true;
    emit showRestartPopoverChanged(true);
    auto *popover = new TSLPopover(new RestartPopover, this);
    connect(popover, &TSLPopover::closed, this, [this] {
        m_showRestartPopover = false;
        emit showRestartPopoverChanged(false);
    });
    popover->showAtAnchor();
}
