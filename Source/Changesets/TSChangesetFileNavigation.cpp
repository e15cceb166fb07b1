/*
 * Steps from one changeset file to the next and builds the toolbar control for doing so. Support
 * is looked up afresh on each call by casting the scope's current document view controller, so the
 * answer follows whatever document is shown. Availability gates both the navigation calls and the
 * toolbar item, and the wrap-around preference is read anew each time.
 */
#include "TSChangesetFileNavigation.h"

#include "PLUserDefaults.h"
#include "TSChangesetFileStepperToolbarItem.h"
#include "TSChangesetFileStepperViewController.h"
#include "TSChangesetItemStepping.h"
#include "TSDocumentViewController.h"
#include "TSScopeViewController.h"

TSChangesetFileNavigation::TSChangesetFileNavigation(TSScopeViewController *scope,
                                                     TSChangesetFileStepperDelegate *delegate)
    : m_scope(scope)
    , m_delegate(delegate)
{
}

TSChangesetItemStepping *TSChangesetFileNavigation::changesetItemStepping() const
{
    // The cast gives null both when the scope has no document view controller and when that
    // controller does not implement stepping; callers must test for it.
    return dynamic_cast<TSChangesetItemStepping *>(m_scope->documentViewController());
}

bool TSChangesetFileNavigation::isAvailable() const
{
    return changesetItemStepping()
        && PLUserDefaults::standardUserDefaults().boolForKey(TSScopeViewController::TSCrossFileNavigateUserDefaultsKey);
}

bool TSChangesetFileNavigation::canNavigateForward(bool forward) const
{
    const bool wrapAround
        = PLUserDefaults::standardUserDefaults().boolForKey(TSScopeViewController::TSWrapAroundUserDefaultsKey);
    // isAvailable() has to come first: it proves the stepping pointer is not null before the
    // right-hand side dereferences it.
    return isAvailable() && changesetItemStepping()->canAdvanceToAdjacentChangesetItemForward(forward, wrapAround);
}

void TSChangesetFileNavigation::navigateForward(bool forward)
{
    if (!canNavigateForward(forward))
        return;
    const bool wrapAround
        = PLUserDefaults::standardUserDefaults().boolForKey(TSScopeViewController::TSWrapAroundUserDefaultsKey);
    changesetItemStepping()->advanceToAdjacentChangesetItemForward(forward, wrapAround, forward ? 0 : 1);
}

TSChangesetFileStepperToolbarItem *TSChangesetFileNavigation::stepperToolbarItem()
{
    if (!isAvailable())
        return nullptr;
    // The item and its controller are built once, on the first call made while stepping is
    // available, and reused afterwards.
    if (!m_stepperToolbarItem) {
        m_stepperViewController = TSChangesetFileStepperViewController::newViewController();
        m_stepperViewController->setParent(m_scope);
        m_stepperViewController->setDelegate(m_delegate);
        auto *item = new TSChangesetFileStepperToolbarItem;
        item->setCanOverflow(false);
        item->setFileStepperViewController(m_stepperViewController);
        item->setView(m_stepperViewController->view());
        m_stepperToolbarItem = item;
    }
    return m_stepperToolbarItem;
}

TSChangesetFileStepperViewController *TSChangesetFileNavigation::stepperViewController() const
{
    return m_stepperViewController;
}
