/*
 * Keeps a weak link to the stepper's controller and asks it for the overflow commands each time
 * they are wanted, so they match its current state.
 */
#include "TSChangeStepperToolbarItem.h"

#include "TSTextToolbarChangeStepperViewController.h"

TSTextToolbarChangeStepperViewController *TSChangeStepperToolbarItem::changeStepperViewController() const
{
    return m_changeStepperViewController;
}

void TSChangeStepperToolbarItem::setChangeStepperViewController(TSTextToolbarChangeStepperViewController *controller)
{
    m_changeStepperViewController = controller;
}

QList<QAction *> TSChangeStepperToolbarItem::menuItemsForOverflowMenu()
{
    // The pointer becomes null when the controller is destroyed; the overflow menu then gets an
    // empty list.
    return m_changeStepperViewController ? m_changeStepperViewController->currentOverflowMenuItems()
                                         : QList<QAction *>();
}
