#pragma once

class TSChangesetFileStepperViewController;

// What a changeset file stepper asks of the viewer it sits in: whether the
// previous (forward false) or next file can be reached, and to go there.
class TSChangesetFileStepperDelegate
{
public:
    virtual ~TSChangesetFileStepperDelegate() = default;
    virtual bool changesetFileStepperCanNavigateForward(TSChangesetFileStepperViewController *stepper, bool forward)
        = 0;
    virtual void changesetFileStepperNavigateForward(TSChangesetFileStepperViewController *stepper, bool forward) = 0;
};
