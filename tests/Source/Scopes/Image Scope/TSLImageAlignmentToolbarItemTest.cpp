/*
 * Checks a toolbar item that mirrors the alignment of the comparison view its source names.
 * validate() binds the item to the source's present view or releases it; from then on changes in
 * the view arrive through the event loop, so the tests settle before they look.
 */
#include "TSLImageAlignmentToolbarItem.h"
#include "TSImageComparisonTestSupport.h"
#include "TSLActiveImageComparisonViewSource.h"
#include "TSLSpinnerView.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The tests change the pointer between calls, and null means that no comparison is active.
struct FixedSource : TSLActiveImageComparisonViewSource
{
    TSLImageComparisonView *activeImageComparisonView() const override { return view; }
    TSLImageComparisonView *view = nullptr;
};

struct ToolbarItem : ::testing::Test
{
    void SetUp() override
    {
        item.setSource(&source);
        item.setAction([this](QWidget *sender) { senders.append(sender); });
        // Requests wait in the view's held list, so the calculating state lasts until a test
        // answers one.
        view.holdRequests = true;
    }

    // Observed changes reach the item one turn of the event loop later.
    void settle() { QCoreApplication::processEvents(); }

    AutomaticAlignmentSetting automatic{true};
    HeldAlignmentComparisonView view;
    FixedSource source;
    // Declared after the view and the source, so it is destroyed before the objects it points to.
    TSLImageAlignmentToolbarItem item;
    QList<QWidget *> senders;
};

} // namespace

TEST_F(ToolbarItem, WithoutAComparisonViewItShowsItsLabelDisabled)
{
    item.validate();
    EXPECT_EQ(item.toolTip(), QStringLiteral("Align Images"));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_EQ(item.size(), QSize(34, 34));
    EXPECT_EQ(item.objectName(), QStringLiteral("TSLImageAlignmentToolbarItemIdentifier"));
}

TEST_F(ToolbarItem, FollowsTheAlignmentOfTheBoundView)
{
    source.view = &view;
    item.validate();
    EXPECT_EQ(item.imageComparisonView(), &view);

    view.setImages(solidImage(40, 30), TSLCIImage());
    settle();
    EXPECT_FALSE(item.isEnabled()); // one image only
    EXPECT_TRUE(item.isShowingSpinner());
    EXPECT_TRUE(item.spinner()->isAnimating());
    EXPECT_EQ(item.toolTip(), QStringLiteral("Calculating alignment…"));

    // Side A gets the image it already has, so only side B is new.
    view.setImages(view.alignment()->image(VLSideA), solidImage(40, 30, Qt::blue));
    settle();
    EXPECT_TRUE(item.isEnabled());
    // The last request held is taken, as it belongs to the pair now shown.
    const auto request = view.held.last();
    request.completion({anchorResultFor(request.request)}, TSLImageAlignmentModeAnchor);
    settle();
    EXPECT_FALSE(item.isShowingSpinner());
    EXPECT_FALSE(item.spinner()->isAnimating());
    EXPECT_EQ(item.toolTip(), QStringLiteral("Overlay")); // anchor alignment asked for and shown

    item.button()->click();
    // The action receives the item as its sender, not the inner tool button that was clicked.
    EXPECT_EQ(senders, QList<QWidget *>{&item});

    automatic.set(false);
    // Refreshes the item directly, so the new setting shows without a turn of the event loop.
    item.updateAppearance();
    EXPECT_EQ(item.toolTip(),
              QStringLiteral("Overlay (Automatic Disabled) - Enable Automatic Alignment in Settings > Images"));

    source.view = nullptr;
    item.validate();
    EXPECT_EQ(item.imageComparisonView(), nullptr);
    EXPECT_EQ(item.toolTip(), QStringLiteral("Align Images"));
}
