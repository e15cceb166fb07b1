/*
 * Fixes the item's horizontal size policy and leaves the vertical one as the base class set it.
 */
#include "TSChangesetFileStepperToolbarItem.h"

TSChangesetFileStepperToolbarItem::TSChangesetFileStepperToolbarItem(QWidget *parent)
    : TSToolbarItem(parent)
{
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Fixed);
    setSizePolicy(policy);
}
