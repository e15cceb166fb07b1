/*
 * Checks how the toolbar strip is hidden and shown, by setHidden or by the reader mode setting,
 * and what the static helpers return. Reader mode lives in the shared user defaults, where the
 * controller follows it, so the tests that depend on it begin by switching it off. Animations go
 * on after the call has returned: their end is awaited with the QTRY macros, which keep events
 * running, while plain checks cover what must hold at once.
 */
#include "TSToolbarViewController.h"

#include "PLUserDefaults.h"
#include "TSScopeViewController.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarView.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

void setReaderMode(bool on)
{
    PLUserDefaults::standardUserDefaults().setObject(on, TSScopeViewController::TSReaderViewUserDefaultsKey);
}

// Switches reader mode off at both ends of a test, so one that stops early at a failed assertion
// does not leave it on for the next. Declared before the controller, it is destroyed after it.
struct ReaderModeOff
{
    ReaderModeOff() { setReaderMode(false); }
    ~ReaderModeOff() { setReaderMode(false); }
};

} // namespace

TEST(TSToolbarViewController, HandlerHearsYesWhenTheViewIsNotLoaded)
{
    TSToolbarViewController controller;
    // The optional tells a handler that was not called from one that was called with false.
    std::optional<bool> result;
    controller.setHidden(true, true, [&](bool finished) { result = finished; });
    EXPECT_EQ(result, true);
    EXPECT_FALSE(controller.isViewLoaded());
}

TEST(TSToolbarViewController, ViewIsAStripThatStartsHiddenInReaderMode)
{
    ReaderModeOff off;
    // Switched on before the controller exists, so the strip has to take up the state it finds and
    // not wait for a change.
    setReaderMode(true);
    TSToolbarViewController controller;
    TSToolbarView *strip = qobject_cast<TSToolbarView *>(controller.view());
    ASSERT_NE(strip, nullptr);
    QTRY_COMPARE(strip->heightConstant(), 0);
    EXPECT_TRUE(strip->isHidden()) << "never shown as a window of its own before it is placed";
    QTRY_COMPARE(strip->alphaValue(), 1.0);
}

TEST(TSToolbarViewController, FollowsReaderModeWithAnimation)
{
    ReaderModeOff off;
    TSToolbarViewController controller;
    TSToolbarView *strip = controller.toolbarView();
    // In its scope's container, as it is used.
    QWidget host;
    strip->setParent(&host);
    host.show();
    QTRY_COMPARE(strip->heightConstant(), 32);
    EXPECT_FALSE(strip->isHidden());

    setReaderMode(true);
    EXPECT_FALSE(strip->isHidden()) << "hidden only once the animation has ended";
    QTRY_VERIFY(strip->isHidden());
    EXPECT_EQ(strip->heightConstant(), 0);

    setReaderMode(false);
    EXPECT_FALSE(strip->isHidden()) << "unhidden before the animation starts";
    // The strip is visible again but still has height 0, so it grows from 0 to 32 instead of
    // appearing at full size.
    EXPECT_EQ(strip->heightConstant(), 0);
    QTRY_COMPARE(strip->heightConstant(), 32);
    QTRY_COMPARE(strip->alphaValue(), 1.0);
}

TEST(TSToolbarViewController, SupersededAnimationHearsNo)
{
    ReaderModeOff off;
    TSToolbarViewController controller;
    TSToolbarView *strip = controller.toolbarView();
    // In its scope's container, as it is used.
    QWidget host;
    strip->setParent(&host);
    host.show();
    QTRY_COMPARE(strip->heightConstant(), 32);

    std::optional<bool> hiding;
    std::optional<bool> showing;
    controller.setHidden(true, true, [&](bool finished) { hiding = finished; });
    // This call comes while the strip is still being hidden. The first handler must hear false
    // before the call returns; the second hears true once its own animation has ended.
    controller.setHidden(false, true, [&](bool finished) { showing = finished; });
    EXPECT_EQ(hiding, false);
    QTRY_VERIFY(showing.has_value());
    EXPECT_EQ(showing, true);
    EXPECT_FALSE(strip->isHidden());
    EXPECT_EQ(strip->heightConstant(), 32);

    std::optional<bool> immediate;
    // Without animation the change is complete when the call returns, and the handler has already
    // run.
    controller.setHidden(true, false, [&](bool finished) { immediate = finished; });
    EXPECT_EQ(immediate, true);
    EXPECT_TRUE(strip->isHidden());
    EXPECT_EQ(strip->heightConstant(), 0);
}

TEST(TSToolbarViewController, ClassHelpers)
{
    EXPECT_FALSE(TSToolbarViewController::toolbarImageWithName(QStringLiteral("Menu/Merge/a.then.b")).isNull());
    // An unknown name gives a null image, which callers can test for.
    EXPECT_TRUE(TSToolbarViewController::toolbarImageWithName(QStringLiteral("Menu/Merge/no.such")).isNull());
    QObject target;
    std::unique_ptr<TSToolbarSegmentedControl> control(
        TSToolbarViewController::standardMergeControlWithTarget(&target, true, true, true, true));
    // The helper sets the type, the target and the action but adds no segments, even with the four
    // flags on.
    EXPECT_EQ(control->numberOfSegments(), 0);
    EXPECT_EQ(control->controlType(), TSToolbarSegmentedControl::IndependentButtons);
    EXPECT_EQ(control->target(), &target);
    EXPECT_EQ(control->action(), QByteArray("changeMergeChoiceSegmentedControlAction"));
}
