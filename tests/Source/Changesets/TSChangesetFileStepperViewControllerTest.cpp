/*
 * Tests the control with two segments that steps to the previous or next file of a changeset
 * window. The stepper asks its delegate whether a step is possible and leaves the step itself to
 * it; here a small viewer passes both on to the window's content. A click thus travels from
 * segment to delegate to content and ends as a new selection in the document's array controller,
 * where the tests read it.
 */
#include "TSChangesetFileStepperViewController.h"
#include "ChangesetWindowFixture.h"
#include "PLUserDefaults.h"
#include "TSChangesetDocument.h"
#include "TSChangesetDocumentViewController.h"
#include "TSChangesetFileStepperDelegate.h"
#include "TSChangesetFileStepperToolbarItem.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Item = TSChangesetItem;

// A viewer of a changeset window as the viewers answer: through the window content's file stepping.
class StepperTestViewer : public TSChangesetFileStepperDelegate
{
public:
    // Keeps a plain pointer and doesn't own the content, which must outlive the viewer's use.
    explicit StepperTestViewer(TSChangesetDocumentViewController *content)
        : m_content(content)
    {
    }
    bool changesetFileStepperCanNavigateForward(TSChangesetFileStepperViewController *, bool forward) override
    {
        // The query and the step both read wrapAround, so a segment is enabled exactly when the
        // content would accept the step.
        return m_content->canAdvanceToAdjacentChangesetItemForward(forward, wrapAround);
    }
    void changesetFileStepperNavigateForward(TSChangesetFileStepperViewController *, bool forward) override
    {
        m_content->advanceToAdjacentChangesetItemForward(forward, wrapAround, forward ? 0 : 1);
    }
    // Read on each call, so a test can change it midway; the segments follow at the next refresh.
    bool wrapAround = false;

private:
    TSChangesetDocumentViewController *m_content;
};

class TSChangesetFileStepperViewControllerTest : public ChangesetWindowFixture
{
protected:
    void SetUp() override
    {
        ChangesetWindowFixture::SetUp();
        stepper->setDelegate(&viewer);
        stepper->view()->show();
    }
    // The stepper is a plain pointer owned by this fixture. It is deleted before the base class
    // tears down, while the content behind its delegate still exists.
    void TearDown() override
    {
        delete stepper;
        ChangesetWindowFixture::TearDown();
    }
    void selectLast()
    {
        auto *arrayController = document.changesetArrayController();
        // Needs at least one item: with an empty list the index would be -1.
        arrayController->setSelectionIndex(arrayController->arrangedObjects().size() - 1);
        QCoreApplication::processEvents();
    }
    // Previous, next.
    std::pair<bool, bool> enabled()
    {
        // The segments keep their state until refreshed, so the delegate is asked again before
        // they are read.
        stepper->refreshEnabledState();
        TSToolbarSegmentedControl *control = stepper->segmentedControl();
        return {control->segmentAtIndex(0)->isEnabled(), control->segmentAtIndex(1)->isEnabled()};
    }

    // Copies the pointer while the test object is being constructed, before SetUp() runs. The base
    // fixture must therefore have made its content in its own construction.
    StepperTestViewer viewer{content};
    TSChangesetFileStepperViewController *stepper = TSChangesetFileStepperViewController::newViewController();
};

TEST_F(TSChangesetFileStepperViewControllerTest, TheLastFileStepsOnOnlyWithWrapAround)
{
    show({files.item("a.txt"), files.item("b.txt"), files.item("c.txt")});
    selectLast();
    // The last of three files has one before it and none after, so just the previous segment is
    // enabled.
    EXPECT_EQ(enabled(), std::make_pair(true, false));
    viewer.wrapAround = true;
    EXPECT_EQ(enabled(), std::make_pair(true, true));

    stepper->segmentedControl()->segmentAtIndex(1)->click();
    QCoreApplication::processEvents();
    const Item::Pointer selected = document.changesetArrayController()->firstSelectedChangesetItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->displayName(), QStringLiteral("a.txt")) << "next from the last wraps to the first";
}

TEST_F(TSChangesetFileStepperViewControllerTest, ASingleFileOrNoDelegateDisablesBoth)
{
    show({files.item("a.txt")});
    selectLast();
    // Wrapping is on, so the single file is what disables both segments.
    viewer.wrapAround = true;
    EXPECT_EQ(enabled(), std::make_pair(false, false));

    // Two files with wrapping would allow a step, which leaves the missing delegate as the reason
    // for the disabled segments.
    show({files.item("a.txt"), files.item("b.txt")});
    stepper->setDelegate(nullptr);
    EXPECT_EQ(enabled(), std::make_pair(false, false));
    // Called directly, without a sender or a delegate. No expectation follows, as the call just
    // has to return.
    stepper->fileNavigationSegmentedControlAction(nullptr);
}

TEST_F(TSChangesetFileStepperViewControllerTest, TheSegmentsAreNamedAndTheItemNeverOverflows)
{
    TSToolbarSegmentedControl *control = stepper->segmentedControl();
    ASSERT_EQ(control->numberOfSegments(), 2);
    EXPECT_EQ(control->controlType(), TSToolbarSegmentedControl::Momentary);
    EXPECT_EQ(control->segmentAtIndex(0)->label(), QStringLiteral("Previous File"));
    EXPECT_EQ(control->segmentAtIndex(1)->label(), QStringLiteral("Next File"));
    TSChangesetFileStepperToolbarItem item;
    // Set before the controller and the view are handed over, to check that neither makes the item
    // able to overflow.
    item.setCanOverflow(false);
    item.setFileStepperViewController(stepper);
    item.setView(stepper->view());
    EXPECT_TRUE(item.menuItemsForOverflowMenu().isEmpty());
    EXPECT_FALSE(item.canOverflow());
    // A Qt parent deletes its children. Taking the view out of any parent keeps it from being
    // deleted with one, since the stepper still needs it until TearDown().
    stepper->view()->setParent(nullptr);
}

} // namespace
