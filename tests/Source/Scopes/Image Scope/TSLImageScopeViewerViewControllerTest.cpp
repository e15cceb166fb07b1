/*
 * Drives an image viewer controller outside any document and checks what it shows and reports.
 * Apart from the registration test, the tests build a ViewerFixture, pass state descriptors to
 * updateWithStateDescriptor and read back the zoom, the loading state, the pixel inspector's
 * answers or the toolbar items. A descriptor with null data plays the part of an image that has
 * not arrived, and a later one with a rep completes the load. Saving and restoring the zoom also
 * needs a represented object with a changeset item, which ViewerChangesetItemHost supplies.
 */
#include "TSLImageScopeViewerViewController.h"
#include "TSCoreImageRep.h"
#include "TSFile.h"
#include "TSImageScopeDataController.h"
#include "TSLImageScopeClassRegistration.h"
#include "TSLImageView.h"
#include "TSLImageViewEnumerations.h"
#include "TSResource.h"
#include "TSScopeLoadingViewController.h"
#include "TSScopeStateDescriptor.h"
#include "TSScopeViewControllerClassRegistry.h"

#include "PLUserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<TSCoreImageRep> viewerImageRep(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    return std::make_shared<TSCoreImageRep>(image);
}

// A viewer with its view loaded, outside any document.
struct ViewerFixture
{
    std::unique_ptr<TSLImageScopeViewerViewController> viewer;
    // All descriptors of a fixture share this file, so successive updates differ only in their
    // data. A test that needs another file must replace it before calling descriptor().
    std::shared_ptr<TSFile> file = TSFile::makeWithResource(nullptr);

    ViewerFixture()
    {
        viewer = std::make_unique<TSLImageScopeViewerViewController>(TSScopeViewControlling::TSImageScopeIdentifier);
        // No window lays the view out, so it gets its size here.
        viewer->view()->resize(640, 480);
    }
    // Fills side A only. Side B keeps its defaults, which is why the tests expect no image and no
    // alpha there.
    TSScopeStateDescriptor descriptor(const std::shared_ptr<TSDataRep> &data) const
    {
        TSScopeStateDescriptor state;
        state.selectionA = file;
        state.dataA = data;
        return state;
    }
    TSLImageView &imageView() const { return *viewer->imageView(); }
};

// Stands in as the represented object that carries a changeset item. It creates no child
// controllers, so the viewer under test is always one the test made itself.
class ViewerChangesetItemHost : public TSScopeLoadingViewController
{
public:
    ViewerChangesetItemHost()
        : TSScopeLoadingViewController(nullptr)
    {
    }

protected:
    TSScopeViewControlling *scopeViewControllerForPluginDescriptor(const TSScopePluginDescriptor &) override
    {
        return nullptr;
    }
};

} // namespace

TEST(ImageViewerTest, TheViewerIsRegisteredByItsClassName)
{
    // Registration has to come before the lookup by name, or the registry may have no factory to
    // return.
    registerImageScopeViewControllerClass();
    const TSScopeViewControllerFactory factory
        = TSScopeViewControllerClassRegistry::classNamed(QStringLiteral("TSLImageScopeViewerViewController"));
    ASSERT_TRUE(factory);
    // The factory returns a raw pointer, and the unique_ptr takes ownership. The cast then proves
    // the concrete type behind the interface.
    std::unique_ptr<TSScopeViewControlling> made(factory(TSScopeViewControlling::TSImageScopeIdentifier));
    EXPECT_TRUE(dynamic_cast<TSLImageScopeViewerViewController *>(made.get()));
}

TEST(ImageViewerTest, TheSameImageTwiceReappliesNothing)
{
    ViewerFixture f;
    const auto rep = viewerImageRep(80, 60);
    f.viewer->updateWithStateDescriptor(f.descriptor(rep));
    const TSLCIImage shown = f.imageView().image();
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(f.viewer->areImagesCurrentlyLoaded());
    // The manual zoom is a marker: if the second update applied the same rep afresh, the zoom or
    // its mode could change.
    f.imageView().setZoomFactor(3.0, false);
    f.viewer->updateWithStateDescriptor(f.descriptor(rep));
    EXPECT_EQ(f.imageView().image(), shown);
    EXPECT_EQ(f.imageView().zoomFactor(), 3.0);
    EXPECT_EQ(f.imageView().currentZoomMode(), TSLImageZoomModeManual);
}

TEST(ImageViewerTest, APendingRestoreWaitsForTheImageAndTheCallbackRunsOnce)
{
    ViewerChangesetItemHost host;
    host.setChangesetItem(
        TSChangesetItem::changesetItemWithLabel(QStringLiteral("a.png"), {}, TSChangesetItem::Changed));
    // Declared outside the block because this map is all that passes from the first viewer to the
    // second.
    QVariantMap states;
    {
        ViewerFixture first;
        first.viewer->setRepresentedObject(&host);
        first.viewer->updateWithStateDescriptor(first.descriptor(viewerImageRep(800, 600)));
        first.imageView().setZoomFactor(2.0, false);
        first.viewer->saveStateInDictionary(states);
        // The host outlives the viewer, and the link between them is cut before the viewer is
        // destroyed.
        first.viewer->setRepresentedObject(nullptr);
    }
    ASSERT_EQ(states.size(), 1);

    ViewerFixture revisit;
    // The same host is set before restoring, as it was when saving, so both viewers work with the
    // same changeset item.
    revisit.viewer->setRepresentedObject(&host);
    revisit.viewer->restoreStateFromDictionary(states);
    ASSERT_TRUE(revisit.viewer->pendingStateToRestore());
    // The zoom is set at once, so that the first image shows at it.
    EXPECT_EQ(revisit.imageView().zoomFactor(), 2.0);

    int calls = 0;
    revisit.viewer->setImagesLoadedCallback([&calls] { ++calls; });
    // Null data counts as one load under way. The restore must stay pending through it, since
    // there is no image to apply it to yet.
    revisit.viewer->updateWithStateDescriptor(revisit.descriptor(nullptr));
    EXPECT_EQ(revisit.viewer->previousLoadingCount(), 1u);
    EXPECT_FALSE(revisit.viewer->areImagesCurrentlyLoaded());
    EXPECT_TRUE(revisit.viewer->pendingStateToRestore());
    // This is a new rep of the same size, so the restore cannot depend on meeting the identical
    // object again.
    revisit.viewer->updateWithStateDescriptor(revisit.descriptor(viewerImageRep(800, 600)));
    EXPECT_FALSE(revisit.viewer->pendingStateToRestore());
    EXPECT_EQ(revisit.imageView().zoomFactor(), 2.0);
    EXPECT_EQ(revisit.imageView().currentZoomMode(), TSLImageZoomModeManual);
    // The total covers both updates: the one without an image and the one that completed the load.
    // The viewer then drops the callback, so later updates cannot run it again.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(revisit.viewer->imagesLoadedCallback());
    revisit.viewer->setRepresentedObject(nullptr);
}

TEST(ImageViewerTest, AFailedLoadEndsTheLoadingState)
{
    ViewerFixture f;
    f.viewer->updateWithStateDescriptor(f.descriptor(nullptr));
    EXPECT_EQ(f.viewer->previousLoadingCount(), 1u);
    TSImageScopeDataController &data = f.viewer->dataController();
    // Reports the failure by hand, as the data observer would, for the fixture's own file on side
    // A.
    data.dataObserverStatusDidUpdateForFile(data.dataObserver(), TSScopeDataUpdateStatusFailed, nullptr, f.file,
                                            QStringLiteral("A"));
    // The descriptor is the same as before, so only the reported failure can bring the count from
    // 1 down to 0.
    f.viewer->updateWithStateDescriptor(f.descriptor(nullptr));
    EXPECT_EQ(f.viewer->previousLoadingCount(), 0u);
}

TEST(ImageViewerTest, AlphaComesFromTheRepThenTheFileType)
{
    QTemporaryDir folder;
    // The content is a single byte and no image, so only the name can tell PNG from JPEG.
    const auto fileNamed = [&](const QString &name) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write("x");
        file.close();
        return TSFile::makeWithResource(
            TSResource::makeResource(QUrl::fromLocalFile(folder.filePath(name)), false, TSOrigin::FileOpen));
    };
    struct Case
    {
        const char *name;
        std::optional<bool> repAlpha; // none: not known
        bool expected;
    };
    const Case cases[] = {
        {"a.png", std::nullopt, true},
        {"a.jpg", std::nullopt, false},
        {"a.jpg", true, true},
        {"a.png", false, false},
    };
    for (const Case &c : cases) {
        ViewerFixture f;
        // Set before descriptor() is called, because that copies the pointer into the state.
        f.file = fileNamed(QString::fromLatin1(c.name));
        const auto rep = viewerImageRep(10, 10);
        rep->setSourceHasAlphaKnown(c.repAlpha.has_value());
        // An unknown alpha is stored as false with the known flag off. For the first case, a.png,
        // the answer must still be true, so it has to come from the file type and not from this
        // value.
        rep->setSourceHasAlpha(c.repAlpha.value_or(false));
        f.viewer->updateWithStateDescriptor(f.descriptor(rep));
        EXPECT_EQ(f.viewer->pixelInspectorImageHasAlphaA(), c.expected) << c.name;
        EXPECT_FALSE(f.viewer->pixelInspectorImageHasAlphaB());
    }
}

TEST(ImageViewerTest, CoordinatesTextsWithAndWithoutASample)
{
    ViewerFixture f;
    // The image point is cut down to whole pixels, not rounded: 3.7 gives 3. The document point
    // keeps two decimals, and without a sample the arrow and the pixel are left out.
    TSLImagePixelSample sample;
    sample.imagePoint = QPointF(3.7, 2.2);
    EXPECT_EQ(f.viewer->pixelInspectorCoordinatesTextForDocumentPoint(QPointF(1.5, 2.25), &sample, nullptr),
              QStringLiteral("Coordinates: (1.50, 2.25) -> (3, 2)"));
    EXPECT_EQ(f.viewer->pixelInspectorCoordinatesTextForDocumentPoint(QPointF(1.5, 2.25), nullptr, nullptr),
              QStringLiteral("Coordinates: (1.50, 2.25)"));
}

TEST(ImageViewerTest, SideAMapsTopLeftAndSideBNever)
{
    ViewerFixture f;
    QPointF point;
    // Starts as true to show that a call that fails for want of an image still writes false.
    bool inside = true;
    EXPECT_FALSE(f.viewer->pixelInspectorMapDocumentPointToImagePointA(QPointF(5, 5), &point, &inside));
    EXPECT_FALSE(inside);
    f.viewer->updateWithStateDescriptor(f.descriptor(viewerImageRep(40, 30)));
    struct Case
    {
        QPointF document;
        QPointF image;
        bool inside;
    };
    // The y axis is turned over using the image height of 30: a document y of 5 gives 25, and 31
    // gives -1. x stays as it is.
    const Case cases[] = {
        {{5, 5}, {5, 25}, true},
        {{-1, 10}, {-1, 20}, true}, // one point outside still counts
        {{-1.5, 10}, {-1.5, 20}, false},
        {{41, 31}, {41, -1}, true},
    };
    for (const Case &c : cases) {
        // The return value says that there is an image to map to, not that the point hits it: it
        // is true even for the case at -1.5, which lies outside.
        EXPECT_TRUE(f.viewer->pixelInspectorMapDocumentPointToImagePointA(c.document, &point, &inside));
        EXPECT_EQ(point, c.image) << c.document.x();
        EXPECT_EQ(inside, c.inside) << c.document.x();
    }
    // After the loop the variables still hold (41, -1) and true, so these checks prove that side B
    // resets both.
    EXPECT_FALSE(f.viewer->pixelInspectorMapDocumentPointToImagePointB(QPointF(5, 5), &point, &inside));
    EXPECT_EQ(point, QPointF());
    EXPECT_FALSE(inside);
    EXPECT_TRUE(f.viewer->pixelInspectorImageB().isNull());
    EXPECT_EQ(f.viewer->pixelInspectorContentRectA(), QRectF(0, 0, 40, 30));
}

TEST(ImageViewerTest, OutsideAChangesetThereIsNoStepper)
{
    ViewerFixture f;
    EXPECT_FALSE(f.viewer->changesetFileNavigationAvailable());
    EXPECT_FALSE(f.viewer->currentChangesetFileStepperToolbarItem());
    EXPECT_FALSE(f.viewer->canNavigateToAdjacentChangesetFileForward(true));
    // Without a changeset this must simply return; there is no state to compare afterwards.
    f.viewer->navigateSelectNextAction();
    EXPECT_TRUE(f.viewer->trailingItemsForToolbar(nullptr)->isEmpty());
}
