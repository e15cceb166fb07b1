#pragma once

#include "TSViewController.h"

class TSChangesetFileStepperDelegate;
class TSToolbarSegmentedControl;
class TSToolbarSegmentedControlSegment;

// Two momentary buttons, "Previous File" and "Next File", for the bottom
// toolbar of a changeset's single-file viewers. Knows nothing of
// changesets: each button is enabled by its delegate's answer and tells the
// delegate when pressed. Owned by its viewer; main thread only.
class TSChangesetFileStepperViewController : public TSViewController
{
    Q_OBJECT

public:
    static constexpr int SegmentMinimumWidth = 36;

    static TSChangesetFileStepperViewController *newViewController();
    explicit TSChangesetFileStepperViewController(QObject *parent = nullptr);

    TSChangesetFileStepperDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSChangesetFileStepperDelegate *delegate) { m_delegate = delegate; }
    TSToolbarSegmentedControl *segmentedControl() const { return m_segmentedControl; }

    // Each segment asks validateUserInterfaceItem() again (while the window shows).
    void refreshEnabledState();
    Q_INVOKABLE void fileNavigationSegmentedControlAction(QObject *sender);
    Q_INVOKABLE bool validateUserInterfaceItem(QObject *item);
    static void configureSegment(TSToolbarSegmentedControlSegment *segment, bool previousNotNext);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    TSChangesetFileStepperDelegate *m_delegate = nullptr;
    TSToolbarSegmentedControl *m_segmentedControl = nullptr;
};
