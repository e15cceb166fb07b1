#pragma once

#include "TSToolbarItem.h"

#include <QPointer>

class TSTextToolbarChangeStepperViewController;

// The bottom toolbar's item that shows the change stepper; when the strip
// overflows, the stepper's current commands stand for it. Main thread only.
class TSChangeStepperToolbarItem : public TSToolbarItem
{
    Q_OBJECT

public:
    using TSToolbarItem::TSToolbarItem;

    TSTextToolbarChangeStepperViewController *changeStepperViewController() const;
    // Held weakly.
    void setChangeStepperViewController(TSTextToolbarChangeStepperViewController *controller);

    QList<QAction *> menuItemsForOverflowMenu() override;

private:
    QPointer<TSTextToolbarChangeStepperViewController> m_changeStepperViewController;
};
