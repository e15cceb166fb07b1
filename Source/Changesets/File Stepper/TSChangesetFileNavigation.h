#pragma once

#include <QPointer>

class TSChangesetFileStepperDelegate;
class TSChangesetFileStepperToolbarItem;
class TSChangesetFileStepperViewController;
class TSChangesetItemStepping;
class TSScopeViewController;

// A viewer's stepping to the previous or next file of its changeset: only
// inside a changeset window while stepping across files is on
// ("TSCrossFileNavigateUserDefaultsKey"), going round the ends as
// "TSWrapAroundUserDefaultsKey" says; and the file stepper it shows in its
// strip, made on first use. Owned by the viewer; main thread only.
class TSChangesetFileNavigation
{
public:
    // The stepper's delegate is told of its clicks; both outlive this.
    TSChangesetFileNavigation(TSScopeViewController *scope, TSChangesetFileStepperDelegate *delegate);

    // The changeset window's stepping, null outside one.
    TSChangesetItemStepping *changesetItemStepping() const;
    bool isAvailable() const;
    bool canNavigateForward(bool forward) const;
    // Stepping backward lands on the file's last change.
    void navigateForward(bool forward);
    // Null while stepping across files is not available.
    TSChangesetFileStepperToolbarItem *stepperToolbarItem();
    TSChangesetFileStepperViewController *stepperViewController() const;

private:
    TSScopeViewController *m_scope;
    TSChangesetFileStepperDelegate *m_delegate;
    QPointer<TSChangesetFileStepperViewController> m_stepperViewController;
    QPointer<TSChangesetFileStepperToolbarItem> m_stepperToolbarItem;
};
