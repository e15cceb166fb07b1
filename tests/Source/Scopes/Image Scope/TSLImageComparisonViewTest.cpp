/*
 * Drives an image comparison view through its setters, state dictionary, key and mouse events, and
 * checks which pictures, sub-views and alignment questions result. Each test gets a fresh fixture
 * with automatic alignment off, where anchor alignment answers at once. Tests that switch it on
 * usually also hold the requests, so that they can look at the view while it waits and then
 * deliver answers by hand, late or out of order. Requests are counted throughout, because one
 * change, group or restore should ask at most once. The setting, the view and the two images are
 * shared only within one test.
 */
#include "TSImageComparisonTestSupport.h"
#include "TSLImageAlignmentViewController.h"
#include "TSLImageComparisonViewConfiguration.h"
#include "TSLImageComparisonViewDelegate.h"
#include "TSLImageSplitterMaskView.h"
#include "TSLSideBySideImageView.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Members are built from top to bottom and destroyed in reverse, so the alignment setting is in
// force before the view exists and until it is gone. Keep that order when adding members.
struct ComparisonView : ::testing::Test
{
    void SetUp() override
    {
        // The split handle test counts on the width of 400: it turns 100 dragged pixels into a
        // fraction of 0.25.
        view.resize(400, 300);
        // QWidget::isVisible is true only when the parents are shown too, so the visibility checks
        // need the view itself on screen.
        view.show();
    }

    void pressSpace()
    {
        // The event is sent straight to the view and handled before sendEvent returns. Neither
        // keyboard focus nor an event loop is needed, and callers can check the source image on
        // the next line.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(&view, &press);
    }

    AutomaticAlignmentSetting automatic{false}; // anchor alignment answers at once
    HeldAlignmentComparisonView view;
    // Both images have the same size, which is the "Overlay" case of the summary. Tests that need
    // an adjustable anchor pass a smaller second image instead.
    TSLCIImage a = solidImage(2000, 1500, Qt::red);
    TSLCIImage b = solidImage(2000, 1500, Qt::blue);
};

struct RecordingDelegate : TSLImageComparisonViewDelegate
{
    QMenu *imageComparisonViewMenuForEvent(TSLImageComparisonView *, const TSLCIImage &imageA,
                                           const TSLCIImage &imageB) override
    {
        // Only the last pair is kept. A test that must know whether the call came at all has to
        // put a recognisable pair here first.
        menuImages = {imageA, imageB};
        // No menu is supplied, so nothing opens and blocks the test.
        return nullptr;
    }
    std::pair<TSLCIImage, TSLCIImage> menuImages;
};

} // namespace

TEST_F(ComparisonView, AGroupedUpdateStartsOneAlignmentWhenItEnds)
{
    // The first pair asks one question. Setting the same objects again is no change and must leave
    // the count at 1.
    view.setImages(a, b);
    EXPECT_EQ(view.requestCount, 1);
    view.setImages(a, b); // the same objects
    EXPECT_EQ(view.requestCount, 1);

    view.requestCount = 0;
    view.groupedUpdateWithBlock([&] {
        // The block already runs inside a group, so this one makes the depth two. Its end must not
        // start the alignment; only the end of the outer group may.
        view.beginGroupedUpdate(); // nested
        view.alignment()->setImageAlignment(TSLImageAnchorAlignmentTopLeft);
        view.alignment()->setManualTransform(QTransform::fromTranslate(3, 4));
        view.setImages(solidImage(100, 80), b);
        view.endGroupedUpdate();
        // This comes after the inner end and is still grouped, so the count checked next covers
        // both the nested end and a further setter.
        view.setSourceImage(1);
        EXPECT_EQ(view.requestCount, 0);
    });
    // The anchor, the transform and the new image A each call for an alignment, yet together they
    // cost one request.
    EXPECT_EQ(view.requestCount, 1);

    view.requestCount = 0;
    // Outside a group the same setter asks at once. The transform differs from the (3, 4) set
    // above, so it counts as a change.
    view.alignment()->setManualTransform(QTransform::fromTranslate(5, 4));
    EXPECT_EQ(view.requestCount, 1);
}

TEST_F(ComparisonView, TheOpacityIsClamped)
{
    // Values outside 0 to 1 go to the nearer end, and NaN, which compares false with every number,
    // must still give a definite 0. The values in range are compared exactly: 0.3 has to come back
    // unrounded.
    const std::pair<double, double> rows[] = {{1.5, 1}, {-0.2, 0}, {NAN, 0}, {0.3, 0.3}, {1, 1}};
    for (const auto &[given, stored] : rows) {
        view.setDifferenceMaskOpacity(given);
        EXPECT_EQ(view.differenceMaskOpacity(), stored) << given;
    }
}

TEST_F(ComparisonView, ColourGettersFallBackToBlackAndWhite)
{
    EXPECT_EQ(view.differenceMaskSimilarityHighlightColor(), QColor(Qt::black));
    EXPECT_EQ(view.differenceMaskDifferenceHighlightColor(), QColor(Qt::white));
    TSLImageComparisonViewConfiguration saved;
    // The fallback must also hold after the state has gone through a dictionary into a separate
    // configuration object, not just in the view that wrote it.
    saved.restoreFromStateDictionary(view.stateDictionary());
    EXPECT_EQ(saved.differenceMaskSimilarityHighlightColor(), QColor(Qt::black));
    EXPECT_EQ(saved.differenceMaskDifferenceHighlightColor(), QColor(Qt::white));
}

TEST_F(ComparisonView, SpaceTogglesTheSourceOnlyInOneUpAndDifference)
{
    // Each row pairs a mode with the source expected after one key press from source 0, so 1 means
    // toggled and 0 means the key was ignored. Mode 7 is none of the named modes and must ignore
    // the key as well.
    const std::pair<quint64, quint64> rows[] = {{TSLImageComparisonModeTwoUp, 0},
                                                {TSLImageComparisonModeOneUp, 1},
                                                {TSLImageComparisonModeSplit, 0},
                                                {TSLImageComparisonModeDifference, 1},
                                                {7, 0}};
    view.setImages(a, b);
    for (const auto &[mode, source] : rows) {
        // The source is reset for every row. Otherwise the toggle of the One-Up row would leak
        // into the Split row, which expects 0.
        view.setSourceImage(0);
        view.setComparisonMode(mode);
        pressSpace();
        EXPECT_EQ(view.sourceImage(), source) << "mode " << mode;
    }
    view.setComparisonMode(TSLImageComparisonModeOneUp);
    // The loop only goes from 0 to 1. Starting at 1 shows that the key toggles back and does not
    // merely select the second image.
    view.setSourceImage(1);
    pressSpace();
    EXPECT_EQ(view.sourceImage(), 0u);
}

TEST_F(ComparisonView, EachModeShowsItsView)
{
    view.setImages(a, b);
    struct Row
    {
        quint64 mode;
        bool primary, splitter, sideBySide;
    };
    // The modes are 0 Two-Up, 1 One-Up, 2 Split and 3 Difference. Split is the one mode that shows
    // two of the three views, because the splitter mask is used together with the primary view.
    const Row rows[]
        = {{0, false, false, true}, {1, true, false, false}, {2, true, true, false}, {3, true, false, false}};
    for (const Row &row : rows) {
        view.setComparisonMode(row.mode);
        EXPECT_EQ(view.primaryImageView()->isVisible(), row.primary) << row.mode;
        EXPECT_EQ(view.splitterMaskView()->isVisible(), row.splitter) << row.mode;
        EXPECT_EQ(view.sideBySideImageView()->isVisible(), row.sideBySide) << row.mode;
    }
    // The last row left mode 3 with the primary view visible, so an unknown mode that hid
    // everything would be noticed here.
    view.setComparisonMode(9); // leaves them as they are
    EXPECT_TRUE(view.primaryImageView()->isVisible());
}

TEST_F(ComparisonView, ModeSwitchCarriesTheZoomOverWithoutAnimation)
{
    view.setImages(a, b);
    view.setComparisonMode(TSLImageComparisonModeOneUp);
    TSLImageView *primary = view.primaryImageView();
    // The zoom and then the place are set without animation, so both are final before the mode
    // switch reads them.
    primary->setImageZoomFactor(2, QPointF(), false);
    primary->scrollToRelativeCenter(QPointF(0.25, 0.75));

    view.setComparisonMode(TSLImageComparisonModeTwoUp);
    // The side-by-side view's image view A receives the state. It must be there at once, in manual
    // zoom mode, so that no fit-to-window rule replaces the factor of 2.
    TSLImageView *twoUpA = view.sideBySideImageView()->imageViewA();
    EXPECT_FALSE(twoUpA->scrollView()->isAnimating());
    EXPECT_DOUBLE_EQ(twoUpA->zoomFactor(), 2);
    EXPECT_EQ(twoUpA->currentZoomMode(), TSLImageZoomModeManual);
    EXPECT_NEAR(twoUpA->relativeCenterInDocument().x(), 0.25, 1e-6);
    EXPECT_NEAR(twoUpA->relativeCenterInDocument().y(), 0.75, 1e-6);
    // Image view B follows A.
    EXPECT_DOUBLE_EQ(view.sideBySideImageView()->imageViewB()->zoomFactor(), 2);

    // A state recorded at the exact centre scrolls nothing: A keeps its place.
    twoUpA->scrollToRelativeCenter(QPointF(0.3, 0.3));
    // A is left at (0.3, 0.3) and the primary view is centred only after this switch, so that the
    // switch cannot overwrite the centre. On the way back A must still be at 0.3, not at 0.5.
    view.setComparisonMode(TSLImageComparisonModeOneUp);
    primary->scrollToRelativeCenter(QPointF(0.5, 0.5));
    view.setComparisonMode(TSLImageComparisonModeTwoUp);
    EXPECT_NEAR(twoUpA->relativeCenterInDocument().x(), 0.3, 1e-6);
    EXPECT_NEAR(twoUpA->relativeCenterInDocument().y(), 0.3, 1e-6);
}

TEST_F(ComparisonView, TheContextMenuGetsTheImagesOfItsMode)
{
    RecordingDelegate delegate;
    view.setDelegate(&delegate);
    view.setImages(a, b);
    // This image is neither a nor b. If the view handed the clicked image on to the delegate
    // instead of its own pair, the comparisons below would fail.
    const TSLCIImage shown = solidImage(10, 10);
    struct Row
    {
        const char *name;
        quint64 mode;
        TSLImageView *imageView;
        const TSLCIImage *image;
        TSLCIImage expectedA, expectedB;
    };
    TSLSideBySideImageView *twoUp = view.sideBySideImageView();
    // In Two-Up only the side that was clicked is filled in and the other stays empty. The modes
    // with a single picture pass both images. Without an image under the pointer both are empty,
    // whatever the mode.
    const Row rows[] = {
        {"Two-Up, view A", 0, twoUp->imageViewA(), &shown, a, {}},
        {"Two-Up, view B", 0, twoUp->imageViewB(), &shown, {}, b},
        {"Two-Up, no image", 0, twoUp->imageViewA(), nullptr, {}, {}},
        {"One-Up", 1, view.primaryImageView(), &shown, a, b},
        {"Difference", 3, view.primaryImageView(), &shown, a, b},
        {"Split, no image", 2, view.primaryImageView(), nullptr, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        view.setComparisonMode(row.mode);
        // The two small placeholders are not null, so a row that expects empty images passes only
        // if the delegate was really called with them.
        delegate.menuImages = {solidImage(1, 1), solidImage(1, 1)};
        view.imageViewMenuForImage(row.imageView, row.image, QPointF());
        EXPECT_TRUE(delegate.menuImages.first == row.expectedA);
        EXPECT_TRUE(delegate.menuImages.second == row.expectedB);
    }
    // The delegate is a local and is destroyed before the fixture's view, so the view has to let
    // go of it first.
    view.setDelegate(nullptr);
}

TEST_F(ComparisonView, TheMiniMapShowsComparableBOnlyInSplit)
{
    view.setImages(a, b);
    for (quint64 mode : {0, 1, 2, 3}) {
        view.setComparisonMode(mode);
        // The mini map is asked for directly after the mode change. Anchor alignment answers at
        // once here, so the comparable image of side B is already in place.
        const TSLCIImage miniMap = view.miniMapImageForImageView(view.primaryImageView());
        EXPECT_EQ(miniMap == view.alignment()->comparableImage(VLSideB), mode == TSLImageComparisonModeSplit) << mode;
        // This check complements the one before it: two null images could compare equal, so Split
        // must also give a picture and the other modes none.
        EXPECT_EQ(miniMap.isNull(), mode != TSLImageComparisonModeSplit) << mode;
    }
}

TEST_F(ComparisonView, RestoringAnEmptyDictionaryGivesTheDefaults)
{
    // Automatic alignment has to be on, or the homographic mode set below would be stored as
    // anchor alignment and the restore would have nothing to reset.
    automatic.set(true);
    view.holdRequests = true;
    view.setImages(a, b);
    // From here on each setting is moved away from its default, so that every value checked after
    // the restore proves a reset. A setting left at its default would prove nothing.
    view.setComparisonMode(TSLImageComparisonModeDifference);
    view.setSourceImage(1);
    view.setDifferenceMode(1);
    view.setDifferenceMaskOpacity(0.2);
    view.setTwoUpVertical(false);
    view.alignment()->setAlignmentMode(TSLImageAlignmentModeHomographic);
    view.setMaskPoint1(QPointF(0, 0.5));
    // The setters above have asked their own questions. The count starts again so that it covers
    // the restore alone.
    view.requestCount = 0;

    view.restoreFromStateDictionary({});
    EXPECT_EQ(view.requestCount, 1); // one alignment for the whole restore
    EXPECT_EQ(view.comparisonMode(), TSLImageComparisonModeTwoUp);
    EXPECT_EQ(view.sourceImage(), 0u);
    EXPECT_EQ(view.differenceMode(), 0u); // not the preference's value
    EXPECT_EQ(view.differenceMaskOpacity(), 0.85);
    EXPECT_TRUE(view.isTwoUpVertical());
    EXPECT_EQ(view.alignment()->alignmentMode(), TSLImageAlignmentModeAnchor);
    EXPECT_EQ(view.maskPoint1(), QPointF(0.5, 0));
    // The flag must be down again when the restore returns, not only once the held alignment is
    // answered.
    EXPECT_FALSE(view.isRestoring());
}

TEST_F(ComparisonView, WithoutAutomaticAlignmentOnlyAnchorAlignmentIsStored)
{
    // With automatic alignment on the mode is stored as given. This is the control for the second
    // half, where the same setter falls back to anchor alignment.
    automatic.set(true);
    view.alignment()->setAlignmentMode(TSLImageAlignmentModeTranslational);
    EXPECT_EQ(view.alignment()->alignmentMode(), TSLImageAlignmentModeTranslational);
    automatic.set(false);
    // The stored mode was Translational. The refused request does not keep it but replaces it with
    // Anchor.
    view.alignment()->setAlignmentMode(TSLImageAlignmentModeHomographic);
    EXPECT_EQ(view.alignment()->alignmentMode(), TSLImageAlignmentModeAnchor);

    // Same size: "Overlay", suffixed while automatic alignment is off.
    view.setImages(a, b);
    EXPECT_EQ(view.alignment()->summary(), QStringLiteral("Overlay (Automatic Disabled)"));
    // Different sizes with anchor 2: the anchor's name.
    view.setImages(a, solidImage(1000, 700));
    view.alignment()->setImageAlignment(TSLImageAnchorAlignmentTopLeft);
    EXPECT_EQ(view.alignment()->summary(), QStringLiteral("Top Left (Automatic Disabled)"));
    // Back to the same size: the answer resets the anchor to 0.
    view.setImages(a, b);
    EXPECT_EQ(view.alignment()->imageAlignment(), 0u);
}

TEST_F(ComparisonView, AStaleAlignmentAnswerIsIgnored)
{
    // The setting is on for the first question and off for the second. The two questions therefore
    // differ in what they ask for, and not only in their order.
    automatic.set(true);
    view.holdRequests = true;
    view.alignment()->setAlignmentMode(TSLImageAlignmentModeAuto);
    view.setImages(a, b);
    // Choosing the mode before there were images asked nothing: the only held question is the one
    // from setImages. The assertion also guards the indexing below.
    ASSERT_EQ(view.held.size(), 1);
    // Automatic alignment is switched off while the first answer is being worked out.
    automatic.set(false);
    view.alignment()->setManualTransform(QTransform::fromTranslate(1, 0));
    ASSERT_EQ(view.held.size(), 2);
    const auto newer = view.held[1];
    // With automatic alignment off only the anchor result is needed, so the newer question must
    // not ask for the other modes.
    EXPECT_FALSE(newer.request->computeAllModes);
    // The newer question is answered first. An answer consists of the list of results and the mode
    // chosen among them.
    newer.completion({anchorResultFor(newer.request)}, TSLImageAlignmentModeAnchor);
    const TSLCIImage shownB = view.alignment()->comparableImage(VLSideB);

    const auto older = view.held[0];
    // The late answer carries two results and picks the translational one. Were it accepted, the
    // effective mode would change, image B would be shifted by (12, 5) and there would be two
    // results instead of one.
    older.completion({anchorResultFor(older.request), translationalResultFor(older.request, {12, 5}, 0.9)},
                     TSLImageAlignmentModeTranslational);
    EXPECT_EQ(view.alignment()->effectiveAlignmentMode(), TSLImageAlignmentModeAnchor);
    EXPECT_TRUE(view.alignment()->comparableImage(VLSideB) == shownB);
    EXPECT_EQ(view.alignment()->results().size(), 1);
}

TEST_F(ComparisonView, AQuickUpdateReplacesOneResultInPlace)
{
    automatic.set(true);
    view.holdRequests = true;
    view.alignment()->setAlignmentMode(TSLImageAlignmentModeTranslational);
    view.setImages(a, b);
    ASSERT_EQ(view.held.size(), 1);
    const auto request = view.held[0].request;
    const auto anchor = anchorResultFor(request);
    const auto translational = translationalResultFor(request, {12, 5}, 0.9);
    // Both results are in hand and the translational one is in effect. It is thus the one that the
    // quick update has to replace, at index 1.
    view.held[0].completion({anchor, translational}, TSLImageAlignmentModeTranslational);
    ASSERT_EQ(view.alignment()->effectiveAlignmentMode(), TSLImageAlignmentModeTranslational);

    // This call makes a new result for the mode in effect without waiting for a held answer: the
    // changed result is there on the next line.
    view.alignment()->imageAlignmentManualTransformDidChange(QTransform::fromTranslate(2, 0));
    ASSERT_EQ(view.alignment()->results().size(), 2);
    // The results are compared as objects. The anchor entry must be the very one delivered, while
    // the translational entry must be a new one with the same mode and the new transform in its
    // request.
    EXPECT_EQ(view.alignment()->results()[0], anchor);
    const auto replaced = view.alignment()->results()[1];
    EXPECT_NE(replaced, translational);
    EXPECT_EQ(replaced->alignmentMode, TSLImageAlignmentModeTranslational);
    EXPECT_EQ(replaced->request->manualTransform, QTransform::fromTranslate(2, 0));
    EXPECT_EQ(view.alignment()->effectiveAlignmentMode(), TSLImageAlignmentModeTranslational);
    // The picture has to follow the replacement. Swapping the list entry alone would leave the old
    // image B on screen.
    EXPECT_TRUE(view.alignment()->comparableImage(VLSideB) == replaced->imageB);
}

// A known quirk kept on purpose: a mode change clears the results after its
// own realignment, so an answer that came at once is dropped until the next.
TEST_F(ComparisonView, AModeChangeClearsTheResultsOfAnImmediateAnswer)
{
    automatic.set(true);
    view.holdRequests = true;
    view.setImages(a, b);
    // The results are filled first, so that the empty list at the end is the work of the mode
    // change and not the starting state.
    view.held[0].completion({anchorResultFor(view.held[0].request)}, TSLImageAlignmentModeAnchor);
    ASSERT_EQ(view.alignment()->results().size(), 1);
    // From now on requests are answered from within the call that makes them, so the answer
    // arrives before setAlignmentMode has finished.
    view.answer = [](const HeldAlignmentComparisonView::Held &request) {
        request.completion({anchorResultFor(request.request)}, TSLImageAlignmentModeAnchor);
    };
    view.alignment()->setAlignmentMode(TSLImageAlignmentModeHomographic);
    // The immediate answer had one result. It is gone because the clearing comes after it, and the
    // quality score, which needs a result, has no value either.
    EXPECT_TRUE(view.alignment()->results().isEmpty());
    EXPECT_FALSE(view.alignment()->qualityScore().has_value());
}

TEST_F(ComparisonView, TheSummaryFollowsTheAutomaticChoice)
{
    automatic.set(true);
    view.holdRequests = true;
    view.alignment()->setAlignmentMode(TSLImageAlignmentModeAuto);
    view.setImages(a, b);
    // While the question is open no mode has been chosen yet, so there is nothing to name.
    EXPECT_EQ(view.alignment()->summary(), QStringLiteral("N/A"));
    const auto request = view.held.last().request;
    // The summary and the symbol follow the mode picked by the answer, here the translational one,
    // and not the stored Auto setting.
    view.held.last().completion({anchorResultFor(request), translationalResultFor(request, {3, 1}, 0.95)},
                                TSLImageAlignmentModeTranslational);
    EXPECT_EQ(view.alignment()->summary(), QStringLiteral("Offset (Automatic)"));
    EXPECT_EQ(view.alignment()->symbolName(), QStringLiteral("square.resize"));
}

TEST_F(ComparisonView, ThePopoverOpensBelowAButtonAndClosesOnTheNextCall)
{
    // The images differ in size, so the panel is expected to offer the anchor choice further down.
    view.setImages(a, solidImage(1000, 700));
    // The button is a child of the view but lives on the stack. It is destroyed before the
    // fixture's view and takes itself off the list of children, so it is not deleted twice.
    QPushButton button(QStringLiteral("Align"), &view);
    button.setGeometry(10, 10, 60, 24);
    button.show();
    view.showImageAlignmentPopover(&button);
    ASSERT_TRUE(view.alignmentPopover());
    EXPECT_TRUE(view.alignmentPopover()->isVisible());
    // The limit is the button's lower edge in screen coordinates: y 10 plus height 24 gives 34
    // inside the view, which is then mapped to the screen.
    EXPECT_GE(view.alignmentPopover()->y(), button.mapToGlobal(QPoint(0, button.height())).y());
    // The panel shows the view's alignment.
    TSLImageAlignmentViewController *panel = view.alignmentViewController();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->currentAlignmentMode(), TSLImageAlignmentModeAnchor);
    EXPECT_TRUE(panel->imageAlignmentAdjustable());
    EXPECT_TRUE(panel->manualConfidenceAvailable());

    // The same call closes an open popover and drops it, so the pointer is empty afterwards. The
    // view controller survives as the same object.
    view.showImageAlignmentPopover(&button);
    EXPECT_FALSE(view.alignmentPopover());
    EXPECT_EQ(view.alignmentViewController(), panel); // kept for the next opening

    // Without a button or a toolbar item there is nothing to point at: a beep, nothing shown.
    view.showImageAlignmentPopover(nullptr);
    // The popover object is made even though it is not shown, so a set pointer alone does not mean
    // that a popover is open.
    ASSERT_TRUE(view.alignmentPopover());
    EXPECT_FALSE(view.alignmentPopover()->isVisible());
}

TEST_F(ComparisonView, DraggingAHandleMovesTheSplitLine)
{
    view.setImages(a, b);
    view.setComparisonMode(TSLImageComparisonModeSplit);
    TSLImageSplitterHandleView *handle = view.splitterMaskView()->splitterView()->handle1();
    // Kept for comparison: moving the line must produce a new split picture and not just move the
    // handle over the old one.
    const TSLCIImage before = view.primaryImageView()->image();
    const QPointF start = QRectF(handle->rect()).center();
    // Points are given in the handle's coordinates, and the screen position is worked out when
    // each event is sent, from where the handle stands at that moment.
    const auto send = [handle](QEvent::Type type, QPointF point, Qt::MouseButtons buttons) {
        QMouseEvent event(type, point, handle->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    // The line starts at half of the width of 400, that is at 200. Dragged 100 to the left it
    // stands at 100, and 100 / 400 = 0.25.
    send(QEvent::MouseMove, start - QPointF(100, 0), Qt::LeftButton);
    // Qt reports the buttons still held after the event, hence no button for the release.
    send(QEvent::MouseButtonRelease, start - QPointF(100, 0), Qt::NoButton);
    EXPECT_EQ(view.maskPoint1().y(), 0); // still on the top edge
    EXPECT_NEAR(view.maskPoint1().x(), 0.25, 0.01);
    // Only the dragged end moves. The other one stays at the middle of the bottom edge, so the
    // line becomes slanted.
    EXPECT_EQ(view.maskPoint2(), QPointF(0.5, 1));
    EXPECT_FALSE(view.primaryImageView()->image() == before); // the split was made again
    EXPECT_NEAR(handle->center().x(), view.maskPoint1().x() * 400, 1.5);
}

// Registering a large pair takes seconds, so it is asked once: a new pair is
// shown at once as its anchor places it, a restored state that changes none
// of the question takes the answer in hand again, and the same mask is not
// made twice.
TEST_F(ComparisonView, ANewPairIsShownBeforeItsRegistrationAndARestoreAsksNothingAgain)
{
    automatic.set(true);
    view.holdRequests = true;
    view.alignment()->setAlignmentMode(TSLImageAlignmentModeAuto);
    // The mode is set before the images, so the first picture made for the pair is already the one
    // for Difference.
    view.setComparisonMode(TSLImageComparisonModeDifference);
    view.setImages(a, b);
    // Answered entries stay in this list, so its size counts all the questions asked so far. The
    // later checks rely on that.
    ASSERT_EQ(view.held.size(), 1);
    EXPECT_FALSE(view.alignment()->comparableImage(VLSideB).isNull());
    EXPECT_FALSE(view.primaryImageView()->image().isNull()) << "no picture while the registrations run";

    // Restoring the view's own state changes nothing in the question. The pending one must be
    // kept, or a long registration would start again.
    view.restoreFromStateDictionary(view.stateDictionary());
    EXPECT_EQ(view.held.size(), 1) << "the pending question was asked again";

    const auto request = view.held[0].request;
    const auto translational = translationalResultFor(request, {12, 5}, 0.9);
    view.held[0].completion({anchorResultFor(request), translational}, TSLImageAlignmentModeTranslational);
    ASSERT_EQ(view.alignment()->effectiveAlignmentMode(), TSLImageAlignmentModeTranslational);
    ASSERT_TRUE(view.alignment()->comparableImage(VLSideB) == translational->imageB);
    // Taken after the answer, so this is the mask for the registered image B and not the one made
    // from the anchor placement.
    const TSLCIImage mask = view.primaryImageView()->image();

    view.restoreFromStateDictionary(view.stateDictionary());
    EXPECT_EQ(view.held.size(), 1) << "the answered question was asked again";
    EXPECT_EQ(view.alignment()->effectiveAlignmentMode(), TSLImageAlignmentModeTranslational);
    EXPECT_TRUE(view.alignment()->comparableImage(VLSideB) == translational->imageB);
    // The pictures are compared as objects: the restore must keep the finished mask rather than
    // make one that merely looks alike.
    EXPECT_TRUE(view.primaryImageView()->image() == mask) << "the same mask was made again";

    // A new transform does change the question. This guards against passing the checks above by
    // never asking again.
    view.alignment()->setManualTransform(QTransform::fromTranslate(1, 0));
    EXPECT_EQ(view.held.size(), 2) << "a changed question is asked";
}

// The difference mask of a large pair takes a while: it is made in the
// background while the source image shows, the view telling that it waits;
// a new mask of the same pair keeps the old one on screen until it is made,
// and of masks asked one after the other only the last is shown.
TEST_F(ComparisonView, TheMaskOfALargePairIsMadeInTheBackgroundWhileTheSourceImageShows)
{
    const TSLCIImage largeA = solidImage(2400, 2000, Qt::red);
    const TSLCIImage largeB = solidImage(2400, 2000, Qt::blue);
    // Counts the changes of the waiting state: one when a mask is begun and one when it is ready.
    // More would mean needless updates for whoever listens.
    int pendingChanges = 0;
    QObject::connect(&view, &TSLImageComparisonView::primaryPicturePendingChanged, [&] { ++pendingChanges; });
    // The finished mask is delivered through the event loop, so the loop has to run while waiting.
    // The limit of 30 seconds turns a mask that never comes into a failure instead of a hang.
    const auto waitForTheMask = [&] {
        QElapsedTimer waited;
        waited.start();
        while (view.isPrimaryPicturePending() && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !view.isPrimaryPicturePending();
    };
    // Makes the expected mask directly, with the view's own mode and colours, so that only the
    // opacity varies between calls.
    const auto maskFor = [&](double opacity) {
        return TSLImageProcessor::displayImageForMode(
            TSLImageComparisonModeDifference, largeA, largeB, 0, view.differenceMode(), opacity,
            view.differenceMaskSimilarityHighlightColor(), view.differenceMaskDifferenceHighlightColor());
    };

    view.setComparisonMode(TSLImageComparisonModeDifference);
    view.setImages(largeA, largeB);
    EXPECT_TRUE(view.isPrimaryPicturePending());
    EXPECT_EQ(pendingChanges, 1);
    EXPECT_TRUE(view.primaryImageView()->image() == view.alignment()->comparableImage(VLSideA))
        << "the source image shows first";
    ASSERT_TRUE(waitForTheMask());
    EXPECT_EQ(pendingChanges, 2);
    const TSLCIImage first = view.primaryImageView()->image();
    // Each image has one colour, so one pixel stands for the whole mask. The colours are compared
    // because the two masks are separate objects. 0.85 is the default opacity.
    EXPECT_EQ(first.pixels().pixelColor(100, 100), maskFor(0.85).pixels().pixelColor(100, 100));

    view.setDifferenceMaskOpacity(0.3);
    EXPECT_TRUE(view.isPrimaryPicturePending());
    EXPECT_TRUE(view.primaryImageView()->image() == first) << "the mask on screen stays until the new one is made";
    // No events are handled between the two changes, so the mask for 0.3 cannot have been
    // delivered yet. It is overtaken and must never appear.
    view.setDifferenceMaskOpacity(0.6);
    ASSERT_TRUE(waitForTheMask());
    for (int i = 0; i < 10; ++i) // an older mask delivered late would show here
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(view.primaryImageView()->image().pixels().pixelColor(100, 100),
              maskFor(0.6).pixels().pixelColor(100, 100));
    // Shows that the check before it means something: if both opacities gave the same colour, a
    // stale mask would go unnoticed.
    EXPECT_NE(maskFor(0.6).pixels().pixelColor(100, 100), maskFor(0.3).pixels().pixelColor(100, 100));

    // One-Up needs no mask. The waiting state ends without running the event loop, and the plain
    // source image replaces the mask at once.
    view.setComparisonMode(TSLImageComparisonModeOneUp);
    EXPECT_FALSE(view.isPrimaryPicturePending());
    EXPECT_TRUE(view.primaryImageView()->image() == view.alignment()->comparableImage(VLSideA));
}
