/*
 * Exercises the pixel inspector's controller through its public calls and reads the outcome back
 * from its state object, presenter, widgets and stored settings. Most tests build a fresh
 * controller, and those that look at widgets call view() first. Settings live in one shared store,
 * so a test that writes a key removes it again before it ends. Channel ranges are delivered
 * asynchronously: updateWithImages starts a numbered request, and the tests run the event loop
 * until the callback or a state flag shows that the result has landed. Freezing decides whether
 * that result goes live or is held as pending.
 */
#include "TSLImagePixelInspectorViewController.h"

#include "PLUserDefaults.h"
#include "TSLColorBarsView.h"
#include "TSLImagePixelInspectorCoordinator.h"
#include "TSLPixelAndImageInfoView.h"
#include "TSLPixelInspectorPresenter.h"
#include "TSLPixelInspectorState.h"
#include "TSLReduceMotion.h"
#include "TSToolbarSegmentedControlSegment.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Registration comes before the store is handed out, so a key that a test has removed still reads
// as its registered default. The reference is to the shared store, so a value left behind would be
// seen by the tests that run later.
PLUserDefaults &inspectorDefaults()
{
    TSLImagePixelInspectorCoordinator::registerDefaults();
    return PLUserDefaults::standardUserDefaults();
}

// A w x 1 RGBA image whose pixels are the given colours.
TSLCIImage rangeTestImage(std::initializer_list<QColor> pixels)
{
    // The width is the number of colours given, so {blue, black} makes a 2 x 1 image with blue at
    // x = 0.
    QImage image(int(pixels.size()), 1, QImage::Format_RGBA8888);
    int x = 0;
    for (const QColor &pixel : pixels)
        image.setPixelColor(x++, 0, pixel);
    // Tagged as sRGB, the same space most callers pass along with the image, so pure colours are
    // expected back as exact 0 and 1 components.
    image.setColorSpace(QColorSpace::SRgb);
    return TSLCIImage(image);
}

// Processes events while it polls the condition, which lets queued results reach the controller.
// It returns false after five seconds, so callers wrap it in ASSERT_TRUE and do not go on to read
// a state that was never filled.
bool waitForRanges(const TSLImagePixelInspectorViewController &controller, const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 5000);
}

// A stored number is checked when it is read: 0 and 3 come back unchanged, while 4, -1 and 99 fall
// back to 0. A stale or damaged setting therefore cannot select a format that does not exist.
TEST(TSLImagePixelInspectorViewController, StoredValueFormat)
{
    const struct
    {
        qint64 stored;
        qint64 read;
    } rows[] = {{0, 0}, {3, 3}, {4, 0}, {-1, 0}, {99, 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stored);
        inspectorDefaults().setObject(row.stored, TSLImagePixelInspectorViewController::DisplayFormatKey);
        EXPECT_EQ(TSLImagePixelInspectorViewController::storedValueFormat(), row.read);
    }
    inspectorDefaults().removeObjectForKey(TSLImagePixelInspectorViewController::DisplayFormatKey);
}

TEST(TSLImagePixelInspectorViewController, ChoosingAFormatStoresAndRenders)
{
    inspectorDefaults().removeObjectForKey(TSLImagePixelInspectorViewController::DisplayFormatKey);
    TSLImagePixelInspectorViewController controller;
    controller.view();
    // Building the view applies no format yet, and -1 marks that. Because 0 is a real format, it
    // could not serve as the "none so far" value.
    EXPECT_EQ(controller.state()->lastAppliedValueFormat, -1);
    // QComboBox sends activated only for a user's choice, not when code sets the index, so the
    // signal is emitted by hand. That one signal must reach the stored setting, the controller,
    // the presenter and the state.
    emit controller.colorBarsView()->formatPopUp()->activated(3);
    EXPECT_EQ(inspectorDefaults().integerForKey(TSLImagePixelInspectorViewController::DisplayFormatKey), 3);
    EXPECT_EQ(controller.valueFormat(), 3);
    EXPECT_EQ(controller.presenter()->valueFormat(), 3);
    EXPECT_EQ(controller.state()->lastAppliedValueFormat, 3);
    inspectorDefaults().removeObjectForKey(TSLImagePixelInspectorViewController::DisplayFormatKey);
}

TEST(TSLImagePixelInspectorViewController, DebugCoordinatesLine)
{
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        // Stored before the controller exists, since each pass checks what a newly built view
        // contains: with false there is no coordinates field at all, not merely a hidden one.
        inspectorDefaults().setObject(debug, TSLImagePixelInspectorViewController::DebugCoordinatesKey);
        TSLImagePixelInspectorViewController controller;
        controller.view();
        // An ASSERT, because the next check dereferences the field when debug is true.
        ASSERT_EQ(controller.coordinatesField() != nullptr, debug);
        if (debug) {
            EXPECT_EQ(controller.coordinatesField()->text(), QStringLiteral("Coordinates: \u2014"));
        }
    }
    inspectorDefaults().removeObjectForKey(TSLImagePixelInspectorViewController::DebugCoordinatesKey);
}

// Outside a sidebar the view is pinned to 270 by an equal minimum and maximum. Embedding has to
// lift that in either order: after the view was built, as with the first controller, and before
// it, as with the second. QWIDGETSIZE_MAX is Qt's value for no upper limit.
TEST(TSLImagePixelInspectorViewController, OwnWidthOnlyOutsideASidebar)
{
    TSLImagePixelInspectorViewController alone;
    EXPECT_EQ(alone.view()->minimumWidth(), 270);
    EXPECT_EQ(alone.view()->maximumWidth(), 270);
    alone.prepareForSidebarEmbedding();
    EXPECT_FALSE(alone.hasOwnWidth());
    EXPECT_EQ(alone.view()->minimumWidth(), 0);

    TSLImagePixelInspectorViewController embeddedFirst;
    embeddedFirst.prepareForSidebarEmbedding();
    EXPECT_FALSE(embeddedFirst.hasOwnWidth());
    EXPECT_EQ(embeddedFirst.view()->maximumWidth(), QWIDGETSIZE_MAX);
}

// Visibility here depends on earlier calls, so the three steps must run in this order on one
// controller. The control stays hidden until the inputs first differ and remains from then on,
// while its tooltip and the use of display space follow the current call.
TEST(TSLImagePixelInspectorViewController, CommonDisplayControlStaysOnceShown)
{
    TSLImagePixelInspectorViewController controller;
    controller.view();
    TSLPixelInspectorState &state = *controller.state();
    QWidget *control = controller.colorBarsView()->modeControl();
    // Same inputs: no control, whatever the display shows.
    state.lastFormatA = state.lastFormatB = QStringLiteral("RGB 8-bit");
    state.lastColorSpaceA = state.lastColorSpaceB = PLColorSpace::sRGB();
    // The native and display colours are set apart on purpose. With equal formats and spaces this
    // difference alone must not bring up the control.
    state.lastSampleAColor = PLColor::rgb(PLColorSpace::sRGB(), 1, 0, 0);
    state.lastDisplaySampleAColor = PLColor::rgb(PLColorSpace::sRGB(), 0.8, 0.1, 0.1);
    state.lastDisplayColorSpace = PLColorSpace::sRGB();
    controller.updateBarModeToggleVisible(true, false);
    EXPECT_TRUE(control->isHidden());
    // Inputs that differ, with a display sample unlike its native colour: shown, with its note.
    state.lastFormatB = QStringLiteral("RGB 16-bit");
    controller.updateBarModeToggleVisible(true, true);
    EXPECT_FALSE(control->isHidden());
    EXPECT_FALSE(control->toolTip().isEmpty());
    EXPECT_TRUE(controller.barsUseDisplaySpace());
    // Later the inputs agree and B goes: the control stays, its note does not.
    state.lastFormatB = state.lastFormatA;
    controller.updateBarModeToggleVisible(false, false);
    EXPECT_FALSE(control->isHidden());
    EXPECT_TRUE(control->toolTip().isEmpty());
    // A control that is still visible does not mean display space is in use; callers have to ask
    // barsUseDisplaySpace() for that.
    EXPECT_FALSE(controller.barsUseDisplaySpace());
}

// A difference is kept only if the value is finite and the maximum is both finite and above zero.
// Otherwise the pair is replaced as a whole: infinity of 1, or 0.25 of 0, is stored as 0 of 1 with
// the flag off. A value of 0 is valid, as 0 of 2 shows, so the flag and not the value tells
// whether there is a difference.
TEST(TSLImagePixelInspectorViewController, DifferenceKeptOnlyWhenFinite)
{
    const double nan = std::nan("");
    const double infinity = INFINITY;
    const struct
    {
        double value;
        double maximum;
        bool kept;
    } rows[] = {{0.25, 1, true},   {nan, 1, false},         {infinity, 1, false}, {0.25, 0, false},
                {0.25, -1, false}, {0.25, infinity, false}, {0, 2, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << " of " << row.maximum);
        TSLImagePixelInspectorViewController controller;
        controller.updateDifferenceValue(row.value, row.maximum);
        const TSLPixelInspectorState &state = *controller.state();
        EXPECT_EQ(state.lastHasDeltaValue, row.kept);
        EXPECT_EQ(state.lastDeltaValue, row.kept ? row.value : 0);
        EXPECT_EQ(state.lastDeltaMaxValue, row.kept ? row.maximum : 1);
    }
}

// The callback reports changes, not calls: setting the state the controller already has is silent.
// Toggling and setting share this rule, and the presenter and the button must agree with the
// controller after each change.
TEST(TSLImagePixelInspectorViewController, FreezeTellsEachChangeOnce)
{
    TSLImagePixelInspectorViewController controller;
    controller.view();
    int told = 0;
    controller.setFreezeDidChange([&told](bool) { ++told; });
    // A new controller is not frozen, so this is no change and the count stays at 0.
    controller.setFrozen(false);
    EXPECT_EQ(told, 0);
    controller.toggleFreeze();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(controller.isFrozen());
    EXPECT_TRUE(controller.presenter()->isFrozen());
    EXPECT_EQ(controller.freezeButton()->state(), 1);
    controller.setFrozen(true);
    EXPECT_EQ(told, 1);
    controller.setFrozen(false);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(controller.freezeButton()->state(), 0);
}

TEST(TSLImagePixelInspectorViewController, OptionsMenuTogglesItsTwoSettings)
{
    PLUserDefaults &defaults = inspectorDefaults();
    // Stored explicitly so that the first item starts unchecked whatever the registered default
    // is. The second item is left to its default.
    defaults.setObject(false, QStringLiteral("TSLPixelComparePreferChannelValuesAsFloat"));
    TSLImagePixelInspectorViewController controller;
    controller.view();
    QMenu *menu = controller.makeOptionsMenu();
    const QList<QAction *> items = menu->actions();
    // An ASSERT, because the checks below index both items.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Prefer Float Color Values"));
    EXPECT_FALSE(items[0]->isChecked());
    // Off at first: a short column scrolls.
    EXPECT_FALSE(items[1]->isChecked());
    EXPECT_FALSE(items[1]->toolTip().isEmpty());
    items[0]->trigger();
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("TSLPixelComparePreferChannelValuesAsFloat")));
    items[1]->trigger();
    EXPECT_TRUE(defaults.boolForKey(TSLImagePixelInspectorViewController::AutoCollapseInfoViewsKey));
    // The test disposes of the menu itself, after the last use of its actions.
    delete menu;
    defaults.removeObjectForKey(QStringLiteral("TSLPixelComparePreferChannelValuesAsFloat"));
    defaults.removeObjectForKey(TSLImagePixelInspectorViewController::AutoCollapseInfoViewsKey);
}

// Checks the exact height at which the info sections fold and unfold. The panel's height is moved
// around content + chrome, and events are processed after each resize so the layout has settled
// before the folds are read.
TEST(TSLImagePixelInspectorViewController, ShortColumnCollapsesBothInfoSectionsWhenAskedTo)
{
    inspectorDefaults().setObject(true, TSLImagePixelInspectorViewController::AutoCollapseInfoViewsKey);
    // Folds land at once, so each height is measured after its fold.
    TSLSetReduceMotionOverride(true);
    TSLImagePixelInspectorViewController controller;
    QWidget *panel = controller.view();
    panel->resize(270, 2000);
    panel->show();
    QCoreApplication::processEvents();
    QScrollArea *scroll = controller.contentScrollView();
    // The part of the panel's height that the scroll viewport does not get. With 60 of it and a
    // content height of 500, a panel of 560 fits exactly and one of 559 is a point short.
    const int chrome = panel->height() - scroll->viewport()->height();
    // Must be taken while both sections are open, because the threshold is the unfolded height.
    // The tall panel above and the ASSERT below make sure of that.
    const int content = scroll->widget()->sizeHint().height();
    ASSERT_FALSE(controller.infoViewA()->autoCollapsed());

    // Fits exactly: nothing folds.
    panel->resize(270, content + chrome);
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.infoViewA()->autoCollapsed());
    // One point short: both fold together.
    panel->resize(270, content + chrome - 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller.infoViewA()->autoCollapsed());
    EXPECT_TRUE(controller.infoViewB()->autoCollapsed());
    // Growing to one short of where they folded keeps them folded; reaching it unfolds both.
    panel->resize(270, content + chrome - 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller.infoViewA()->autoCollapsed());
    panel->resize(270, content + chrome);
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.infoViewA()->autoCollapsed());
    EXPECT_FALSE(controller.infoViewB()->autoCollapsed());
    // Folded again, then the option goes off: unfolded at once.
    panel->resize(270, content + chrome - 40);
    QCoreApplication::processEvents();
    ASSERT_TRUE(controller.infoViewA()->autoCollapsed());
    // The option was stored as true at the start, so the toggle turns it off. No resize or event
    // processing follows, which shows that the sections unfold within the call itself.
    controller.toggleAutoCollapseInfoViews();
    EXPECT_FALSE(controller.infoViewA()->autoCollapsed());
    inspectorDefaults().removeObjectForKey(TSLImagePixelInspectorViewController::AutoCollapseInfoViewsKey);
    // Removes the override, so later tests do not run with reduced motion.
    TSLSetReduceMotionOverride(std::nullopt);
}

// Two requests are started back to back, and only the second may report. The images are chosen so
// that a result from the first would be visible: it would leave a red maximum of 1.
TEST(TSLImagePixelInspectorViewController, OnlyTheNewestRangeRequestArrives)
{
    TSLImagePixelInspectorViewController controller;
    int told = 0;
    controller.setMaximaDidChange([&told] { ++told; });
    const TSLCIImage first = rangeTestImage({Qt::red});
    const TSLCIImage second = rangeTestImage({Qt::blue, Qt::black});
    controller.updateWithImages(first, PLColorSpace::sRGB(), TSLCIImage(), PLColorSpace());
    controller.updateWithImages(second, PLColorSpace::sRGB(), TSLCIImage(), PLColorSpace());
    EXPECT_EQ(controller.requestID(), 2u);
    ASSERT_TRUE(waitForRanges(controller, [&] { return told > 0; }));
    // Allows time for a late answer to the first request, which would raise the count to 2.
    QTest::qWait(50);
    EXPECT_EQ(told, 1);
    const TSLPixelInspectorState &state = *controller.state();
    EXPECT_TRUE(state.hasMaxComponentsA);
    // Ranges are taken per channel over all pixels. Blue (0, 0, 1) and black (0, 0, 0) give a
    // maximum of (0, 0, 1) and a minimum of (0, 0, 0), with alpha 1 in both.
    EXPECT_EQ(state.maxComponentsA, (TSLPixelComponents{{0, 0, 1, 1}}));
    EXPECT_EQ(state.minComponentsA, (TSLPixelComponents{{0, 0, 0, 1}}));
    // No image B: its ranges are unknown and zero.
    EXPECT_FALSE(state.hasMaxComponentsB);
    EXPECT_EQ(state.maxComponentsB, TSLPixelComponents{});
    EXPECT_TRUE(state.lastHasDisplayMaxComponentsA);
    // The same four inputs again start nothing.
    controller.updateWithImages(second, PLColorSpace::sRGB(), TSLCIImage(), PLColorSpace());
    EXPECT_EQ(controller.requestID(), 2u);
}

// Follows a range result through the freeze: it arrives as pending, goes live on unfreezing, and
// bypasses the wait only when the request asks for that. The callback speaks for results that are
// applied on arrival, not for those released by unfreezing.
TEST(TSLImagePixelInspectorViewController, RangesWaitWhileFrozen)
{
    TSLImagePixelInspectorViewController controller;
    int told = 0;
    controller.setMaximaDidChange([&told] { ++told; });
    const TSLPixelInspectorState &state = *controller.state();
    controller.updateWithImages(rangeTestImage({Qt::red}), PLColorSpace::sRGB(), TSLCIImage(), PLColorSpace());
    controller.setFrozen(true);
    // Polls the pending flag, since the callback stays silent while the result is held back.
    ASSERT_TRUE(waitForRanges(controller, [&] { return state.hasPendingMaxComponentsA; }));
    EXPECT_FALSE(state.hasMaxComponentsA);
    EXPECT_EQ(told, 0);
    controller.setFrozen(false);
    // Unfreezing moves the pending range into the live fields within the call, so no wait is
    // needed before these checks.
    EXPECT_TRUE(state.hasMaxComponentsA);
    EXPECT_TRUE(state.lastHasMaxComponentsA);
    EXPECT_FALSE(state.hasPendingMaxComponentsA);
    EXPECT_EQ(state.maxComponentsA, (TSLPixelComponents{{1, 0, 0, 1}}));
    // Unfreezing with nothing pending changes nothing.
    controller.setFrozen(true);
    controller.setFrozen(false);
    EXPECT_EQ(told, 0);

    // A request allowed while frozen applies at once and says so.
    controller.setFrozen(true);
    // The last argument lets this request through the freeze. The live maximum changes from red
    // (1, 0, 0) to green (0, 1, 0) while the controller is still frozen, and nothing is left
    // pending.
    controller.updateWithImages(rangeTestImage({Qt::green}), PLColorSpace::sRGB(), TSLCIImage(), PLColorSpace(), true);
    ASSERT_TRUE(waitForRanges(controller, [&] { return told == 1; }));
    EXPECT_EQ(state.maxComponentsA, (TSLPixelComponents{{0, 1, 0, 1}}));
    EXPECT_FALSE(state.hasPendingMaxComponentsA);
}

// Gray bars need at least one image, and each image present must have a gray space. A space whose
// image is missing does not count: in "only B, gray" the empty space of A is ignored, and in "no
// images" two gray spaces are not enough.
TEST(TSLImagePixelInspectorViewController, GrayBars)
{
    const TSLCIImage image = rangeTestImage({Qt::gray});
    const PLColorSpace gray = PLColorSpace::genericGray();
    const PLColorSpace rgb = PLColorSpace::sRGB();
    const struct
    {
        const char *name;
        TSLCIImage imageA;
        PLColorSpace spaceA;
        TSLCIImage imageB;
        PLColorSpace spaceB;
        bool gray;
    } rows[] = {
        {"A gray, no B", image, gray, TSLCIImage(), PLColorSpace(), true},
        {"A gray, B RGB", image, gray, image, rgb, false},
        {"only B, gray", TSLCIImage(), PLColorSpace(), image, gray, true},
        {"A without a space", image, PLColorSpace(), TSLCIImage(), PLColorSpace(), false},
        {"no images", TSLCIImage(), gray, TSLCIImage(), gray, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSLImagePixelInspectorViewController::shouldShowGrayBarsForColorSpace(row.spaceA, row.spaceB,
                                                                                        row.imageA, row.imageB),
                  row.gray);
    }
}

} // namespace
