/*
 * Drives the image comparison scope the way its host does and reads the result back from its view,
 * menus, flicker timer and loading badge. State descriptors name two selected files and carry
 * their data; missing data means that a side is still loading, and view settings wait as a pending
 * state until both sides are there. Menu actions and toolbar items are passed to the scope's
 * action methods, which read the tag or title of the sender. User defaults are shared by the whole
 * process, so tests that store a setting remove it at their end, and the fixture clears the
 * comparison mode before it creates a scope.
 */
#include "TSLImageScopeViewController.h"
#include "TSCoreImageRep.h"
#include "TSFile.h"
#include "TSImageScopeDataController.h"
#include "TSLImageComparisonAlignment.h"
#include "TSLImageComparisonDisplay.h"
#include "TSLImageComparisonModeControls.h"
#include "TSLImageComparisonModeSetting.h"
#include "TSLImageComparisonView.h"
#include "TSLImageComparisonViewConfiguration.h"
#include "TSLImageFlicker.h"
#include "TSLImageScopeMenuItem.h"
#include "TSLLoadingViewHostProvider.h"
#include "TSLPreferences.h"
#include "TSScopeLoadingViewController.h"
#include "TSScopeStateDescriptor.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarSliderItem.h"

#include "PLUserDefaults.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<TSCoreImageRep> imageRep(int width, int height, QColor color = Qt::gray)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A QImage made from a size has uninitialised pixels, so it must be filled before it is handed
    // on.
    image.fill(color);
    return std::make_shared<TSCoreImageRep>(image);
}

// A comparison scope with its view loaded, outside any document.
struct ScopeFixture
{
    std::unique_ptr<TSLImageScopeViewController> scope;
    // Both files live as long as the fixture, so repeated descriptors name the same selection. A
    // test replaces one of them to act as if another file had been chosen.
    std::shared_ptr<TSFile> fileA = TSFile::makeWithResource(nullptr);
    std::shared_ptr<TSFile> fileB = TSFile::makeWithResource(nullptr);

    ScopeFixture()
    {
        // Scopes write their comparison mode back to the defaults, so an earlier test may have
        // left one. It must be gone before the constructor below runs.
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSLImageComparisonModeSetting::DefaultsKey);
        scope = std::make_unique<TSLImageScopeViewController>(TSScopeViewControlling::TSImageScopeIdentifier);
        scope->view()->resize(640, 480);
    }
    TSLImageComparisonView &view() const { return *scope->imageComparisonView(); }
    // Null data for a side stands for an image that has not arrived: the selection is named all
    // the same.
    TSScopeStateDescriptor descriptor(const std::shared_ptr<TSDataRep> &dataA,
                                      const std::shared_ptr<TSDataRep> &dataB) const
    {
        TSScopeStateDescriptor state;
        state.selectionA = fileA;
        state.selectionB = fileB;
        state.dataA = dataA;
        state.dataB = dataB;
        return state;
    }
};

// The caller owns the returned action. Its tag and action name are what the scope goes by; the
// title matters for the flicker intervals, which share tag 0 and are told apart by their text.
QAction *menuItem(qint64 tag, const QByteArray &action, const QString &title = {})
{
    return TSLNewImageScopeMenuItem(title, tag, action);
}

} // namespace

TEST(ImageScopeSettingsTest, ZoomModeIsReadAsStored)
{
    // A number outside the known modes, such as 7, reads as manual zoom, the same as a stored 0.
    const struct
    {
        qint64 stored;
        TSLImageZoomMode mode;
    } rows[] = {{2, TSLImageZoomModeFit},
                {1, TSLImageZoomModeAdaptive},
                {0, TSLImageZoomModeManual},
                {7, TSLImageZoomModeManual}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stored);
        PLUserDefaults::standardUserDefaults().setObject(row.stored, TSLPreferences::ImageScopeZoomBehavior().name());
        EXPECT_EQ(TSLImageScopeBaseViewController::zoomModeFromUserDefaults(), row.mode);
    }
    PLUserDefaults::standardUserDefaults().removeObjectForKey(TSLPreferences::ImageScopeZoomBehavior().name());
}

TEST(ImageScopeSettingsTest, ComparisonModeOutsideTheFourReadsAsDifference)
{
    TSLImageComparisonModeSetting::registerDefault();
    // The stored number is signed and the mode is not. A -1 must be caught and read as 3, and not
    // turn into a huge unsigned value.
    const struct
    {
        qint64 stored;
        quint64 mode;
    } rows[] = {{0, 0}, {2, 2}, {3, 3}, {7, 3}, {-1, 3}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stored);
        PLUserDefaults::standardUserDefaults().setObject(row.stored, TSLImageComparisonModeSetting::DefaultsKey);
        EXPECT_EQ(TSLImageComparisonModeSetting::storedMode(), row.mode);
    }
    PLUserDefaults::standardUserDefaults().removeObjectForKey(TSLImageComparisonModeSetting::DefaultsKey);
    // An absent value and an invalid one differ: without a stored number the mode is 0, while a
    // number outside the four gives 3.
    EXPECT_EQ(TSLImageComparisonModeSetting::storedMode(), 0u);
}

TEST(ImageScopeSettingsTest, ANewScopeOpensInTheStoredModeAndWritesEveryChangeBack)
{
    PLUserDefaults::standardUserDefaults().setObject(-1, TSLImageComparisonModeSetting::DefaultsKey);
    // Built without the fixture, whose constructor would delete the value that was just stored.
    TSLImageScopeViewController scope(TSScopeViewControlling::TSImageScopeIdentifier);
    // Loads the view; the comparison view is used right after this.
    scope.view();
    EXPECT_EQ(scope.imageComparisonView()->comparisonMode(), 3u);
    EXPECT_TRUE(scope.imageComparisonView()->isTwoUpVertical());
    EXPECT_EQ(scope.imageComparisonView()->alignment()->alignmentMode(), quint64(TSLImageAlignmentModeAnchor));
    scope.imageComparisonView()->setComparisonMode(1);
    // Setting the mode on the view is enough to store it, with no save step and without closing
    // the scope.
    EXPECT_EQ(PLUserDefaults::standardUserDefaults().integerForKey(TSLImageComparisonModeSetting::DefaultsKey), 1);
    PLUserDefaults::standardUserDefaults().removeObjectForKey(TSLImageComparisonModeSetting::DefaultsKey);
}

TEST(ImageScopeSubtitleTest, EqualSizesGiveOneEntryAndDifferentSizesTwo)
{
    // A single size reads like a pair of equal ones, and an empty list gives an empty subtitle
    // instead of a lone unit or separator.
    const struct
    {
        QList<QSizeF> sizes;
        QString subtitle;
    } rows[] = {
        {{QSizeF(800, 600), QSizeF(800, 600)}, QStringLiteral("800 × 600 pixels")},
        {{QSizeF(800, 600), QSizeF(1024, 768)}, QStringLiteral("800 × 600 pixels | 1024 × 768 pixels")},
        {{QSizeF(1024, 768)}, QStringLiteral("1024 × 768 pixels")},
        {{}, QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.subtitle.toStdString());
        EXPECT_EQ(TSLImageScopeViewController::subtitleForImageSizes(row.sizes), row.subtitle);
    }
}

TEST(ImageScopeStateTest, ASwapKeepsZoomAndViewSettings)
{
    ScopeFixture f;
    const auto repA = imageRep(80, 60, Qt::red);
    const auto repB = imageRep(80, 60, Qt::blue);
    f.scope->updateWithStateDescriptor(f.descriptor(repA, repB));
    // Zoom 2 and the horizontal orientation both differ from what a newly opened scope has, so a
    // reset during the swap would show up in the checks below.
    f.view().display()->setZoomFactor(2.0, false);
    f.view().setTwoUpVertical(false);
    // Taken before the swap, because the same getters return the exchanged images afterwards.
    const TSLCIImage shownA = f.view().alignment()->image(VLSideA);
    const TSLCIImage shownB = f.view().alignment()->image(VLSideB);

    // The selected files stay the same and only their data trade places. Both images are there at
    // once, so nothing has to wait as pending.
    f.scope->updateWithStateDescriptor(f.descriptor(repB, repA));
    EXPECT_TRUE(f.view().alignment()->image(VLSideA) == shownB);
    EXPECT_TRUE(f.view().alignment()->image(VLSideB) == shownA);
    EXPECT_EQ(f.view().display()->zoomFactor(), 2.0);
    EXPECT_FALSE(f.view().isTwoUpVertical());
    EXPECT_FALSE(f.scope->viewState().pendingState());
}

TEST(ImageScopeStateTest, NewImagesStillLoadingGetThePreviousStateWhenTheLastArrives)
{
    ScopeFixture f;
    // Automatic alignment is switched off so that the saved state holds the anchor mode, which the
    // check on the pending state expects.
    PLUserDefaults::standardUserDefaults().setObject(false,
                                                     TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().name());
    f.scope->updateWithStateDescriptor(f.descriptor(imageRep(80, 60), imageRep(80, 60)));
    f.view().display()->setZoomFactor(2.0, false);
    // Source image 1 and zoom 2 serve as marks: a scope that started afresh would show source
    // image 0.
    f.view().setSourceImage(1);

    // Another file on side A together with missing data means that new images are on their way.
    // The scope then sets its present view settings aside as the pending state.
    f.fileA = TSFile::makeWithResource(nullptr);
    f.scope->updateWithStateDescriptor(f.descriptor(nullptr, nullptr));
    // The pending state is dereferenced next, so the test must stop here if there is none.
    ASSERT_TRUE(f.scope->viewState().pendingState());
    EXPECT_EQ(
        f.scope->viewState().pendingState()->value(TSLImageComparisonViewConfiguration::AlignmentModeKey).toULongLong(),
        quint64(TSLImageAlignmentModeAnchor));

    // The new pair differs in size from the old one, 90 x 70 against 80 x 60, and still takes over
    // zoom and source image. Applying the pending state also clears it.
    f.scope->updateWithStateDescriptor(f.descriptor(imageRep(90, 70), imageRep(90, 70)));
    EXPECT_FALSE(f.scope->viewState().pendingState());
    EXPECT_EQ(f.view().display()->zoomFactor(), 2.0);
    EXPECT_EQ(f.view().sourceImage(), 1u);
    PLUserDefaults::standardUserDefaults().removeObjectForKey(
        TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().name());
}

namespace {

// The host of a changeset item: the represented object through which the scope finds the item.
class ChangesetItemHost : public TSScopeLoadingViewController
{
public:
    ChangesetItemHost()
        : TSScopeLoadingViewController(nullptr)
    {
    }

protected:
    // The base class wants a scope from its host, but here the host merely carries the changeset
    // item, so there is none to give.
    TSScopeViewControlling *scopeViewControllerForPluginDescriptor(const TSScopePluginDescriptor &) override
    {
        return nullptr;
    }
};

} // namespace

TEST(ImageScopeStateTest, ARevisitedChangesetItemGetsItsZoomAndModeBackAfterItsImagesLoad)
{
    ScopeFixture first;
    ChangesetItemHost host;
    host.setChangesetItem(
        TSChangesetItem::changesetItemWithLabel(QStringLiteral("a.png"), {}, TSChangesetItem::Changed));
    // The represented object comes first: the scope reaches the changeset item through it, and the
    // state saved below belongs to that item.
    first.scope->setRepresentedObject(&host);
    first.scope->updateWithStateDescriptor(first.descriptor(imageRep(80, 60), imageRep(80, 60)));
    first.view().setComparisonMode(2);
    first.view().display()->setZoomFactor(3.0, false);
    QVariantMap states;
    first.scope->saveStateInDictionary(states);
    ASSERT_EQ(states.size(), 1);
    // Locals are destroyed in reverse order, so the host goes before the first fixture. Detaching
    // it now keeps this scope from referring to a host that is gone.
    first.scope->setRepresentedObject(nullptr);

    // The new fixture clears the stored comparison mode, so mode 2 at the end comes from the saved
    // dictionary and not from the user defaults.
    ScopeFixture revisit;
    revisit.scope->setRepresentedObject(&host);
    // No image is there yet, so the restored state can only be kept for later.
    revisit.scope->restoreStateFromDictionary(states);
    ASSERT_TRUE(revisit.scope->viewState().pendingState());
    // One image is not enough: the state stays pending until the second has arrived as well.
    revisit.scope->updateWithStateDescriptor(revisit.descriptor(imageRep(80, 60), nullptr));
    EXPECT_TRUE(revisit.scope->viewState().pendingState());
    revisit.scope->updateWithStateDescriptor(revisit.descriptor(imageRep(80, 60), imageRep(80, 60)));
    EXPECT_FALSE(revisit.scope->viewState().pendingState());
    EXPECT_EQ(revisit.view().comparisonMode(), 2u);
    EXPECT_EQ(revisit.view().display()->zoomFactor(), 3.0);
    revisit.scope->setRepresentedObject(nullptr);
}

TEST(ImageScopeStateTest, AFailedSideEndsTheLoadingAndFiresTheCallbackOnce)
{
    ScopeFixture f;
    f.scope->updateWithStateDescriptor(f.descriptor(imageRep(80, 60), nullptr));
    EXPECT_FALSE(f.scope->areImagesCurrentlyLoaded());
    int calls = 0;
    // Set while side B is still missing. The counter is checked for exactly 1, so a callback that
    // never runs fails the test just as one that runs twice does.
    f.scope->setImagesLoadedCallback([&calls] { ++calls; });

    TSImageScopeDataController &data = f.scope->dataController();
    // Reports the failure of side B as the data observer would. The update that follows carries
    // the same missing data as before; what has changed is that the scope no longer waits for it.
    data.dataObserverStatusDidUpdateForFile(data.dataObserver(), TSScopeDataUpdateStatusFailed, nullptr, f.fileB,
                                            QStringLiteral("B"));
    f.scope->updateWithStateDescriptor(f.descriptor(imageRep(80, 60), nullptr));
    EXPECT_EQ(calls, 1);
    // Loaded here means that no side is still being waited for: B has failed and has no image, yet
    // the loading counts as finished.
    EXPECT_TRUE(f.scope->areImagesCurrentlyLoaded());
    // The callback is dropped once it has run, so later updates cannot call it again.
    EXPECT_FALSE(f.scope->imagesLoadedCallback());
}

TEST(ImageScopeZoomTest, AManualZoomKeepsItsSizeOnScreenWhenThePixelRatioDrops)
{
    ScopeFixture f;
    f.scope->updateWithStateDescriptor(f.descriptor(imageRep(400, 300), imageRep(400, 300)));
    f.view().display()->setZoomFactor(2.0, false);
    f.view().display()->setCurrentZoomMode(TSLImageZoomModeManual);
    // The expected zoom of 4 is worked out for a current ratio of 1, so the test stops on a
    // display with another one.
    ASSERT_EQ(f.scope->backingScaleFactor(), 1.0);
    f.scope->windowDidChangeBackingProperties(2.0);
    EXPECT_DOUBLE_EQ(f.view().display()->zoomFactor(), 4.0);
}

TEST(ImageScopeActionsTest, SendersAreDecodedByKindAndTag)
{
    ScopeFixture f;
    f.scope->updateWithStateDescriptor(f.descriptor(imageRep(80, 60), imageRep(80, 60)));
    // Comparison mode tags are 200 plus the mode, so 202 selects mode 2.
    std::unique_ptr<QAction> split(menuItem(202, "selectComparisonMode"));
    f.scope->selectComparisonMode(split.get());
    EXPECT_EQ(f.view().comparisonMode(), 2u);

    // Starts from horizontal, so that choosing vertical is a real change.
    f.view().setTwoUpVertical(false);
    std::unique_ptr<QAction> vertical(menuItem(801, "selectTwoUpOrientation"));
    f.scope->selectTwoUpOrientation(vertical.get());
    EXPECT_TRUE(f.view().isTwoUpVertical());
    TSToolbarSegmentedControlSegment horizontalSegment;
    // Toolbar segments count from 0 while the menu items count from 800, and both reach the same
    // method. Segment 0 and menu tag 800 therefore both mean horizontal.
    horizontalSegment.setTag(0);
    f.scope->selectTwoUpOrientation(&horizontalSegment);
    EXPECT_FALSE(f.view().isTwoUpVertical());

    f.view().setSourceImage(1);
    std::unique_ptr<QAction> showA(menuItem(800, "selectSourceImage"));
    f.scope->selectSourceImage(showA.get());
    EXPECT_EQ(f.view().sourceImage(), 0u);

    // The tag is the opacity in percent: 50 becomes 0.5.
    std::unique_ptr<QAction> half(menuItem(50, "selectDifferenceMaskAlpha"));
    f.scope->selectDifferenceMaskAlpha(half.get());
    EXPECT_DOUBLE_EQ(f.view().differenceMaskOpacity(), 0.5);

    std::unique_ptr<QAction> diagonal(menuItem(802, "maskLinePositionAction"));
    f.scope->maskLinePositionAction(diagonal.get());
    // The diagonal runs between points just inside two opposite corners, 0.0001 and 0.9999 instead
    // of 0 and 1.
    EXPECT_EQ(f.view().maskPoint1(), QPointF(0.0001, 0.0001));
    // Tag 803 belongs to no preset. Both end points are compared afterwards, because a line that
    // moved by half would be as wrong as one that moved as a whole.
    std::unique_ptr<QAction> unknown(menuItem(803, "maskLinePositionAction"));
    f.scope->maskLinePositionAction(unknown.get());
    EXPECT_EQ(f.view().maskPoint1(), QPointF(0.0001, 0.0001));
    EXPECT_EQ(f.view().maskPoint2(), QPointF(0.9999, 0.9999));

    // A sender of another kind changes nothing.
    QObject stranger;
    f.scope->selectComparisonMode(&stranger);
    EXPECT_EQ(f.view().comparisonMode(), 2u);
}

TEST(ImageScopeActionsTest, TheOpacitySliderEndButtonsHideAndShowTheMaskFully)
{
    ScopeFixture f;
    f.scope->updateWithStateDescriptor(f.descriptor(imageRep(80, 60), imageRep(80, 60)));
    f.view().setComparisonMode(TSLImageComparisonModeDifference);
    // The middle value makes sure that each of the two end buttons has something to change.
    f.view().setDifferenceMaskOpacity(0.5);
    // These widgets have no owner but the caller, who deletes them at the end. The slider fetched
    // below is one of them and must not be used after that.
    const QList<QWidget *> controls = f.scope->modeControls().makeControlsForMode(TSLImageComparisonModeDifference);
    TSToolbarSliderItem *slider = f.scope->modeControls().alphaSliderToolbarItem();
    ASSERT_TRUE(slider && controls.contains(slider));
    slider->minButton()->click();
    EXPECT_DOUBLE_EQ(f.view().differenceMaskOpacity(), 0.0);
    // Both sides are checked after a click, the mask in the view and the slider's own value,
    // because one could move without the other.
    EXPECT_EQ(slider->floatValue(), 0.0f);
    slider->maxButton()->click();
    EXPECT_DOUBLE_EQ(f.view().differenceMaskOpacity(), 1.0);
    EXPECT_EQ(slider->floatValue(), 1.0f);
    qDeleteAll(controls);
}

TEST(ImageScopeMenusTest, TheContextMenuOffersThePointerLockThenTheBackgroundOnlyWhereNoImageIs)
{
    ScopeFixture f;
    f.scope->updateWithStateDescriptor(f.descriptor(imageRep(80, 60), imageRep(80, 60)));
    // Separators become a dash, so that the lists show the structure of a menu and not just its
    // titles.
    const auto texts = [](const QMenu &menu) {
        QStringList titles;
        for (const QAction *item : menu.actions())
            titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return titles;
    };
    std::unique_ptr<QAction> lock(f.scope->pixelInspectorLockMenuItem());
    // The expected list is put together from the scope's own items. The test thus fixes their
    // order and leaves the wording free.
    QStringList background = {lock->text(), QStringLiteral("-")};
    for (QAction *item : f.scope->backgroundContextMenuItems()) {
        background << (item->isSeparator() ? QStringLiteral("-") : item->text());
        // The items come without a menu that owns them, so each is deleted once its text has been
        // noted.
        delete item;
    }
    // Without at least one background item the two menus would look alike, and the comparison
    // below would prove nothing.
    ASSERT_GT(background.size(), 2);
    // The two flags tell whether image A and image B lie under the pointer; with neither, the
    // background items are added.
    std::unique_ptr<QMenu> onBackground(f.scope->contextMenuForImages(false, false));
    EXPECT_EQ(texts(*onBackground), background);
    // Outside a document the images have no files to offer commands for.
    std::unique_ptr<QMenu> onImage(f.scope->contextMenuForImages(true, false));
    EXPECT_EQ(texts(*onImage), QStringList({lock->text(), QStringLiteral("-")}));
}

TEST(ImageScopeActionsTest, FlickerStartsOneIntervalLaterRestartsOnANewIntervalAndStopsOutsideOneUp)
{
    ScopeFixture f;
    f.scope->updateWithStateDescriptor(f.descriptor(imageRep(80, 60), imageRep(80, 60)));
    // Flicker needs One-Up, mode 1, and two images; the validation rows further down rely on the
    // same rule.
    f.view().setComparisonMode(1);
    f.scope->togglePlayPause();
    QTimer *timer = f.scope->flicker().timer();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 250);
    // Starting does not flip the image at once: A stays until the first interval has passed.
    EXPECT_EQ(f.view().sourceImage(), 0u);
    // Called directly instead of waiting. No event loop runs in this test, so the real timer
    // cannot fire in between and flip the image a second time.
    f.scope->flickerTimerDidFire();
    EXPECT_EQ(f.view().sourceImage(), 1u);

    std::unique_ptr<QAction> second(menuItem(0, "selectTimerInterval", QStringLiteral("1 s")));
    f.scope->selectTimerInterval(second.get());
    // The timer is asked for again, because a restart may have replaced it; the pointer taken
    // above is not used any more.
    ASSERT_TRUE(f.scope->flicker().timer());
    EXPECT_EQ(f.scope->flicker().timer()->interval(), 1000);
    EXPECT_EQ(f.scope->flicker().intervalKey(), QStringLiteral("1 s"));

    // Leaving One-Up removes the timer, so the getter returns null afterwards instead of a stopped
    // timer.
    f.view().setComparisonMode(2);
    EXPECT_FALSE(f.scope->flicker().timer());

    // Chosen while stopped, an interval is only stored.
    std::unique_ptr<QAction> eighth(menuItem(0, "selectTimerInterval", QStringLiteral("⅛ s")));
    f.scope->selectTimerInterval(eighth.get());
    EXPECT_FALSE(f.scope->flicker().timer());
    EXPECT_EQ(f.scope->flicker().intervalKey(), QStringLiteral("⅛ s"));
}

TEST(ImageScopeMenuTest, ValidationFollowsModeImagesAndView)
{
    ScopeFixture f;
    f.scope->updateWithStateDescriptor(f.descriptor(imageRep(80, 60), nullptr));
    f.view().setComparisonMode(1);
    // Mode and image count set the scene, tag and action name the item, and the last two fields
    // are the expected result. The same tag means different things under different actions: 801 is
    // image B for the source image and vertical for the orientation.
    struct Row
    {
        const char *name;
        qint64 tag;
        QByteArray action;
        // 0 is Two-Up, 1 One-Up, 2 the split view and 3 Difference.
        quint64 mode;
        bool twoImages;
        bool enabled;
        bool checked;
    };
    const Row rows[] = {
        {"mode item of the current mode", 201, "selectComparisonMode", 1, false, true, true},
        {"mode item of another mode", 203, "selectComparisonMode", 1, false, true, false},
        {"Show B with one image", 801, "selectSourceImage", 1, false, false, false},
        {"Show A with two images", 800, "selectSourceImage", 1, true, true, true},
        {"Show A outside One-Up and Difference", 800, "selectSourceImage", 2, true, false, false},
        {"vertical in Two-Up", 801, "selectTwoUpOrientation", 0, true, true, true},
        {"horizontal outside Two-Up", 800, "selectTwoUpOrientation", 1, true, false, false},
        {"rendition with two images", 0, "selectDifferenceMode", 3, true, true, true},
        {"split presets with one image", 800, "maskLinePositionAction", 2, false, false, false},
        {"play with two images in One-Up", 840, "togglePlayPause", 1, true, true, false},
        {"play outside One-Up", 840, "togglePlayPause", 3, true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Images, mode and rendition are set anew for each row, so no row depends on the one
        // before it.
        f.scope->updateWithStateDescriptor(f.descriptor(imageRep(80, 60), row.twoImages ? imageRep(80, 60) : nullptr));
        f.view().setComparisonMode(row.mode);
        f.view().setDifferenceMode(0);
        std::unique_ptr<QAction> item(menuItem(row.tag, row.action));
        // Validation returns whether the item is enabled and sets its check mark on the way, so
        // the mark can only be read after this call.
        EXPECT_EQ(f.scope->validateMenuItem(item.get()), row.enabled);
        EXPECT_EQ(item->isChecked(), row.checked);
    }
}

TEST(ImageScopeMenuTest, ActualPixelsIsCheckedOnlyForAManualZoomOfExactlyOne)
{
    ScopeFixture f;
    // Far larger than the 640 x 480 view: fitting such an image would need a zoom of about 0.16,
    // so Fit cannot pass for actual pixels.
    f.scope->updateWithStateDescriptor(f.descriptor(imageRep(4000, 3000), imageRep(4000, 3000)));
    std::unique_ptr<QAction> actual(menuItem(650, "zoomToActualPixels"));
    f.view().display()->setZoomFactor(1.0, false);
    f.view().display()->setCurrentZoomMode(TSLImageZoomModeManual);
    f.scope->validateMenuItem(actual.get());
    EXPECT_TRUE(actual->isChecked());
    // Tests the zoom mode by itself: choosing Fit has to take the check mark away.
    f.view().display()->setCurrentZoomMode(TSLImageZoomModeFit);
    f.scope->validateMenuItem(actual.get());
    EXPECT_FALSE(actual->isChecked());
}

TEST(ImageScopeMenuTest, TheViewMenuHoldsTheModeItemsThenTheModesOwn)
{
    ScopeFixture f;
    // The mode decides the end of the list, so the tags expected below hold for Difference alone.
    f.view().setComparisonMode(3);
    const QList<QAction *> items = f.scope->itemsForMenuWithIdentifier(TSMainMenuViewMenuIdentifier);
    QList<qint64> tags;
    for (QAction *item : items)
        tags << TSMenuItemTag(item);
    EXPECT_EQ(tags, (QList<qint64>{200, 201, 202, 203, 420, 430, 610, 620, 630, 640, 650, 410, 800, 801, 810, 820}));
    // The positions follow the tag list above: 11 is tag 410, 12 is tag 800 and 14 is tag 810,
    // whose submenu holds the opacities. A new item in the middle of the menu shifts these numbers
    // too.
    EXPECT_EQ(items.at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_EQ(items.at(11)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    EXPECT_EQ(items.at(12)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Left));
    const QList<QAction *> opacities = items.at(14)->menu()->actions();
    ASSERT_EQ(opacities.size(), 3);
    EXPECT_EQ(opacities.at(2)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_3));
    // The opacity entries carry their percentage as the tag, the same form that the opacity action
    // reads.
    EXPECT_EQ(TSMenuItemTag(opacities.at(1)), 50);
    // The list hands its items over to the caller, so they are deleted here.
    qDeleteAll(items);
}

namespace {

// A parent that offers a loading host, as a comparison's content does.
class LoadingHostParent : public QKViewController, public TSLLoadingViewHostProvider
{
public:
    QWidget window;
    // The window must be declared before the host: members are initialised in the order of their
    // declaration, and the host takes the window as its parent. The window deletes it in turn.
    QWidget *host = new QWidget(&window);
    QWidget *loadingViewHost() const override { return host; }
};

} // namespace

TEST(ImageScopeLoadingTest, TwoScopesInOneHostShareOneBadge)
{
    LoadingHostParent parent;
    ScopeFixture first;
    ScopeFixture second;
    // Both steps are needed: the parent controller is where a scope can find the loading host, and
    // the window takes in the view of the scope.
    for (ScopeFixture *f : {&first, &second}) {
        parent.addChildViewController(f->scope.get());
        f->scope->view()->setParent(&parent.window);
    }
    first.scope->updateLoadingViewWithCount(1);
    TSLImageLoadingView *badge = first.scope->sharedLoadingViewInHostView(parent.host, false);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), QStringLiteral("Loading Image…"));

    // The second scope takes over the badge that is already there: same widget, new text, and from
    // now on it is the owner.
    second.scope->updateLoadingViewWithCount(3);
    EXPECT_EQ(second.scope->sharedLoadingViewInHostView(parent.host, false), badge);
    EXPECT_EQ(badge->text(), QStringLiteral("Loading 3 Images…"));
    // Counts the widgets in the host themselves, so a second badge hidden behind the first would
    // be noticed.
    EXPECT_EQ(parent.host->findChildren<TSLImageLoadingView *>().size(), 1);

    // The first scope no longer owns the badge: its count of 0 leaves it shown.
    first.scope->updateLoadingViewWithCount(0);
    EXPECT_EQ(badge->property("TSLImageLoadingViewOwner").value<QObject *>(), second.scope.get());
    second.scope->updateLoadingViewWithCount(0);
    // A count of 0 from the owner does release the badge, which shows as an empty owner property.
    EXPECT_FALSE(badge->property("TSLImageLoadingViewOwner").value<QObject *>());
    // Takes the views out of the window again, because a window deletes the child widgets it still
    // holds.
    for (ScopeFixture *f : {&first, &second})
        f->scope->view()->setParent(nullptr);
}

// The difference mask of a large pair is made in the background: the scope
// shows the loading badge meanwhile, as for images that load, and takes it
// away when the mask is on screen.
TEST(ImageScopeLoadingTest, TheBadgeShowsWhileTheMaskOfALargePairIsMade)
{
    LoadingHostParent parent;
    ScopeFixture f;
    parent.addChildViewController(f.scope.get());
    f.scope->view()->setParent(&parent.window);
    // Difference is set before the images arrive, so the pair needs its mask as soon as it is
    // there.
    f.view().setComparisonMode(TSLImageComparisonModeDifference);

    f.scope->updateWithStateDescriptor(f.descriptor(imageRep(2400, 2000, Qt::red), imageRep(2400, 2000, Qt::blue)));
    TSLImageLoadingView *badge = f.scope->sharedLoadingViewInHostView(parent.host, false);
    ASSERT_TRUE(badge);
    // Checked before the event loop runs again. From here on the mask can be finished, and the
    // badge checks below would then come too late.
    ASSERT_TRUE(f.view().isPrimaryPicturePending());
    EXPECT_EQ(badge->property("TSLImageLoadingViewOwner").value<QObject *>(), f.scope.get());
    // Both images are already loaded; the mask alone is announced, with the wording for a single
    // image.
    EXPECT_EQ(badge->text(), QStringLiteral("Loading Image…"));

    QElapsedTimer waited;
    waited.start();
    // Handles events in turns of at most 20 ms, since the finished mask is delivered while events
    // are processed. The limit of 30 seconds turns a mask that never arrives into a failed check
    // instead of a test that hangs.
    while (f.view().isPrimaryPicturePending() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(f.view().isPrimaryPicturePending());
    // The owner property is the sign that the scope has let go of the badge, the same one a count
    // of 0 leaves.
    EXPECT_FALSE(badge->property("TSLImageLoadingViewOwner").value<QObject *>());
    f.scope->view()->setParent(nullptr);
}
