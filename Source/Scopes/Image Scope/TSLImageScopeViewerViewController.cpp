/*
 * Shows a single image in its own scope, with toolbar, context menu and pixel inspector. The data
 * controller delivers state descriptors to updateWithStateDescriptor, which swaps the image,
 * applies a waiting saved state or the default zoom, and tracks whether loading has finished.
 * Saved state is kept for each changeset item; if it arrives before the image it waits in
 * m_pendingStateToRestore. The controller is also the inspector's data source, with the image as
 * side A. A descriptor may come before the view is built, so loadView asks for the current one at
 * its end.
 */
#include "TSLImageScopeViewerViewController.h"

#include "PLUserDefaults.h"
#include "TSChangesetFileStepperToolbarItem.h"
#include "TSChangesetFileStepperViewController.h"
#include "TSCoreImageRep.h"
#include "TSDataType.h"
#include "TSDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSImageScopeDataController.h"
#include "TSLContainerWithToolbarView.h"
#include "TSLImageLoadingView.h"
#include "TSLImageScopePixelInspectorAnswers.h"
#include "TSLImageView.h"
#include "TSLImageViewState.h"
#include "TSScopeStateDescriptor.h"
#include "TSToolbarView.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

#include <cmath>

// The observers are installed here, before any view exists, so what they call must cope with a
// missing toolbar and image view.
TSLImageScopeViewerViewController::TSLImageScopeViewerViewController(const QString &scopeIdentifier, QObject *parent)
    : TSLImageScopeBaseViewController(scopeIdentifier, parent)
    , m_dataController(std::make_unique<TSImageScopeDataController>(this))
    , m_fileNavigation(this, this)
{
    installKVO();
    imagePixelInspectorCoordinator()->setDataSource(this);
}

TSLImageScopeViewerViewController::~TSLImageScopeViewerViewController()
{
    // The coordinator lives in the base and outlasts this part of the scope.
    imagePixelInspectorCoordinator()->setDataSource(nullptr);
    removeUserDefaultsKVO();
    // Stops the data controller's observations before the members are destroyed, so that no update
    // reaches a half-destroyed scope.
    m_dataController->removeObservations();
}

TSLImageView *TSLImageScopeViewerViewController::imageView() const
{
    return m_imageView;
}

TSLContainerWithToolbarView *TSLImageScopeViewerViewController::containerView() const
{
    return m_containerView;
}

TSLImageViewProtocol *TSLImageScopeViewerViewController::zoomableImageView() const
{
    return m_imageView;
}

QString TSLImageScopeViewerViewController::exportDataType() const
{
    return TSDataTypeCoreImage;
}

bool TSLImageScopeViewerViewController::is3UpScope() const
{
    const TSFileArrayController *files = m_dataController->fileArrayController();
    // dynamic_cast gives null both for no document and for one of another type, so either case
    // counts as not 3-up.
    const auto *owner = files ? dynamic_cast<const TSDocument *>(files->document()) : nullptr;
    return owner && owner->isMerge();
}

// --- Building the view ---

void TSLImageScopeViewerViewController::loadView()
{
    TSLContainerWithToolbarView *container = TSLContainerWithToolbarView::containerView();
    m_containerView = container;
    setView(container);

    auto *imageView = new TSLImageView;
    imageView->setDelegate(this);
    imageView->setZoomFactor(1.0, false);
    imageView->setCurrentZoomMode(zoomModeFromUserDefaults());
    imageView->setCurrentToolMode(TSLImageToolModePan);
    imageView->setMiniMapBehavior(miniMapBehaviorFromUserDefaults());
    m_imageView = imageView;
    container->setContentView(imageView);

    auto *toolbar = new TSToolbarView;
    // The delegate is set before reloadToolbar below, because the strip's items come from this
    // controller.
    toolbar->setDelegate(this);
    setToolbar(toolbar);
    container->setToolbarView(toolbar);
    setLoadingView(new TSLImageLoadingView);

    toolbar->reloadToolbar();
    updateForBackgroundDefaultsChange();
    updateForTransparencyDefaultsChange();
    // A state that arrived before the view existed is shown now.
    if (const TSScopeStateDescriptor *state = m_dataController->currentStateDescriptor())
        updateWithStateDescriptor(*state);
}

void TSLImageScopeViewerViewController::viewDidLoad()
{
    TSLImageScopeBaseViewController::viewDidLoad();
    connect(this, &TSScopeViewController::readerModeDidChange, this,
            &TSLImageScopeViewerViewController::readerModeDidChange);
    readerModeDidChange();
    // The window's screen is followed once the view is in a window.
    view()->installEventFilter(this);
}

bool TSLImageScopeViewerViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only the Show event of the scope's own view matters. The event is passed on to the base
    // class in any case, so nothing is swallowed.
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Show)
        followWindowScreen();
    return TSLImageScopeBaseViewController::eventFilter(watched, event);
}

void TSLImageScopeViewerViewController::readerModeDidChange()
{
    // Runs from viewDidLoad and again on each change of reader mode; the toolbar is hidden while
    // the stored reader setting is on.
    if (TSLContainerWithToolbarView *container = containerView(); container && container->toolbarView())
        container->toolbarView()->setHidden(
            PLUserDefaults::standardUserDefaults().boolForKey(TSReaderViewUserDefaultsKey));
}

void TSLImageScopeViewerViewController::installKVO()
{
    installUserDefaultsKVO();
    // Stepping across files switched on or off: the strip offers the stepper or not.
    connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, this, [this](const QString &key) {
        // toolbar() is null until loadView has run, and a setting may change before that.
        if ((key == TSCrossFileNavigateUserDefaultsKey || key == TSWrapAroundUserDefaultsKey) && toolbar()) {
            toolbar()->reloadToolbar();
            // The reload can bring in a new stepper, whose enabled state has to be worked out
            // afterwards.
            toolbar()->validateItems();
        }
    });
}

void TSLImageScopeViewerViewController::representedObjectDidChange()
{
    TSScopeViewControllerRepresentedObject *represented = representedObject();
    TSFileArrayController *files = represented ? represented->fileArrayController() : nullptr;
    // The same controller is not set a second time. Without a represented object the data
    // controller is given null and so lets go of the old one.
    if (files != m_dataController->fileArrayController())
        m_dataController->setFileArrayController(files);
}

void TSLImageScopeViewerViewController::removeObservations()
{
    m_dataController->removeObservations();
    TSLImageScopeBaseViewController::removeObservations();
}

// --- State of the image ---

void TSLImageScopeViewerViewController::updateWithStateDescriptor(const TSScopeStateDescriptor &descriptor)
{
    // Nothing is lost by leaving here: loadView fetches the current descriptor once the image view
    // exists.
    if (!m_imageView)
        return;
    // A side that will never load does not keep the viewer waiting.
    quint64 loading = 0;
    m_shownSelection = descriptor.selectionA;
    // No selection, no data yet and data of another type all end as a null rep, and so as an empty
    // image.
    const auto rep = descriptor.selectionA ? std::dynamic_pointer_cast<TSCoreImageRep>(descriptor.dataA) : nullptr;
    // The same rep keeps its image object, so that the view sees no change.
    if (rep != m_shownRep) {
        m_shownRep = rep;
        m_shownImage = rep ? TSLCIImage(rep->ciImage()) : TSLCIImage();
    }
    // The viewer waits only for a selected file that has no rep and has not failed. The count is
    // therefore 0 or 1.
    if (descriptor.selectionA && !rep && !m_dataController->didFailToLoad(descriptor.selectionA))
        loading = 1;
    // Must be compared before setImage, after which the two would be equal.
    const bool changed = !(m_shownImage == m_imageView->image());
    m_imageView->setImage(m_shownImage);
    if (changed) {
        if (imagePixelInspectorCoordinator()->isVisible())
            imagePixelInspectorCoordinator()->updateMaximaCache();
        if (toolbar())
            toolbar()->validateItems();
        // Without a saved state a new image gets the zoom from the settings. With one, nothing
        // happens while loading is 1, as when the old image has just been cleared; the state is
        // kept for the image that follows.
        if (!m_pendingStateToRestore) {
            updateForZoomBehaviorDefaultsChange();
        } else if (loading == 0) {
            m_imageView->restoreFromStateDictionary(*m_pendingStateToRestore);
            TSLImageViewState state;
            state.restoreFromStateDictionary(*m_pendingStateToRestore);
            // Zoom is set again only if restoring left another mode or factor than the saved one.
            if (m_imageView->currentZoomMode() != state.zoomMode() || m_imageView->zoomFactor() != state.zoomFactor())
                applyZoom(state.zoomMode(), state.zoomFactor());
            // Used once: the next image gets the zoom from the settings again.
            m_pendingStateToRestore.reset();
        }
        updateDocumentSubtitle();
    }
    updateLoadingViewWithCount(loading);
    // Runs only on the step from loading to done: counts of 1 and then 0 call it, 0 and again 0 do
    // not. A failed load also brings the count to 0, so the callback cannot take an image for
    // granted.
    if (loading == 0 && m_previousLoadingCount != 0 && m_imagesLoadedCallback) {
        // The callback is moved out and the member cleared before the call, so it runs once and
        // may set a new callback itself.
        const std::function<void()> callback = std::move(m_imagesLoadedCallback);
        m_imagesLoadedCallback = nullptr;
        callback();
    }
    m_previousLoadingCount = loading;
}

void TSLImageScopeViewerViewController::applyZoom(qint64 mode, double factor)
{
    if (!m_imageView)
        return;
    switch (mode) {
    case TSLImageZoomModeAdaptive:
        m_imageView->zoomImageAdaptive(false);
        break;
    case TSLImageZoomModeFit:
        m_imageView->zoomImageToFit(false);
        break;
    case TSLImageZoomModeManual:
        m_imageView->setZoomFactor(factor, false);
        break;
    // An unknown mode leaves the zoom as it is.
    default:
        break;
    }
}

bool TSLImageScopeViewerViewController::currentImageHasAlpha() const
{
    // The rep's knowledge of the source goes first; only when it has none is the answer taken from
    // the selected file.
    if (m_shownRep && m_shownRep->sourceHasAlphaKnown())
        return m_shownRep->sourceHasAlpha();
    return TSLInspectorHasAlpha(m_shownSelection);
}

void TSLImageScopeViewerViewController::saveStateInDictionary(QVariantMap &state) const
{
    TSLImageScopeBaseViewController::saveStateInDictionary(state);
    const void *item = currentChangesetItemIdentity();
    // The state goes under a key made from the changeset item, so the items do not overwrite one
    // another. Without an item or a view nothing is added beyond the base class's state.
    if (item && m_imageView)
        state.insert(keyForChangesetItem(item), m_imageView->stateDictionary());
}

void TSLImageScopeViewerViewController::restoreStateFromDictionary(const QVariantMap &state)
{
    TSLImageScopeBaseViewController::restoreStateFromDictionary(state);
    const void *item = currentChangesetItemIdentity();
    // No current item gives an empty map, which is treated like an item without saved state: the
    // view stays as it is.
    const QVariantMap entry = item ? state.value(keyForChangesetItem(item)).toMap() : QVariantMap();
    if (entry.isEmpty() || !m_imageView)
        return;
    TSLImageViewState saved;
    saved.restoreFromStateDictionary(entry);
    // With an image on show the state can be applied at once, and the zoom is set last so that it
    // has the final word.
    if (!m_imageView->image().isNull()) {
        m_imageView->restoreFromStateDictionary(entry);
        applyZoom(saved.zoomMode(), saved.zoomFactor());
        return;
    }
    // Waits for the image; the first image shows at the saved zoom.
    m_pendingStateToRestore = entry;
    m_imageView->setZoomFactor(saved.zoomFactor(), false);
    m_imageView->setCurrentZoomMode(saved.zoomMode());
}

// --- Strip, stepping, menus ---

std::optional<QList<QWidget *>> TSLImageScopeViewerViewController::trailingItemsForToolbar(TSToolbarView *)
{
    QList<QWidget *> items;
    // The stepper is left out when the file navigation offers none.
    if (TSChangesetFileStepperToolbarItem *stepper = currentChangesetFileStepperToolbarItem())
        items << stepper;
    return items;
}

TSChangesetFileStepperToolbarItem *TSLImageScopeViewerViewController::currentChangesetFileStepperToolbarItem()
{
    return m_fileNavigation.stepperToolbarItem();
}

bool TSLImageScopeViewerViewController::canNavigateToAdjacentChangesetFileForward(bool forward) const
{
    return m_fileNavigation.canNavigateForward(forward);
}

void TSLImageScopeViewerViewController::navigateToAdjacentChangesetFileForward(bool forward)
{
    m_fileNavigation.navigateForward(forward);
}

bool TSLImageScopeViewerViewController::validateMenuItem(QAction *item)
{
    if (item->property("action").toByteArray() == "toggleReaderViewAction") {
        item->setCheckable(true);
        item->setChecked(PLUserDefaults::standardUserDefaults().boolForKey(TSReaderViewUserDefaultsKey));
        return true;
    }
    return TSLImageScopeBaseViewController::validateMenuItem(item);
}

// Answers for the two stepping actions alone; any other action is reported as disabled.
bool TSLImageScopeViewerViewController::validateUserInterfaceItem(QAction *item)
{
    const QByteArray action = item->property("action").toByteArray();
    if (action == "navigateSelectNextAction")
        return canNavigateToAdjacentChangesetFileForward(true);
    if (action == "navigateSelectPreviousAction")
        return canNavigateToAdjacentChangesetFileForward(false);
    return false;
}

// The caller owns the menu, and the items become its children. The background commands are added
// only when the click has no image under it, which a null image pointer tells.
QMenu *TSLImageScopeViewerViewController::imageViewMenuForImage(TSLImageView *, const TSLCIImage *image, QPointF)
{
    auto *menu = new QMenu;
    for (QAction *item : {pixelInspectorMenuItem(), pixelInspectorLockMenuItem()}) {
        item->setParent(menu);
        menu->addAction(item);
    }
    menu->addSeparator();
    if (!image)
        for (QAction *item : backgroundContextMenuItems()) {
            item->setParent(menu);
            menu->addAction(item);
        }
    return menu;
}

// --- Pixel inspector ---

TSLPixelInspectorCoordinating *TSLImageScopeViewerViewController::pixelInspectorCoordinator() const
{
    return imagePixelInspectorCoordinator();
}

bool TSLImageScopeViewerViewController::hasPixelInspectorImage() const
{
    return m_imageView && !m_imageView->image().isNull();
}

// An image on show is not enough: the last update must also have had nothing left to load.
bool TSLImageScopeViewerViewController::areImagesCurrentlyLoaded() const
{
    return m_previousLoadingCount == 0 && hasPixelInspectorImage();
}

TSLCIImage TSLImageScopeViewerViewController::pixelInspectorImageA() const
{
    return m_imageView ? m_imageView->image() : TSLCIImage();
}

PLColorSpace TSLImageScopeViewerViewController::pixelInspectorNativeColorSpaceA() const
{
    return TSLInspectorNativeSpace(pixelInspectorImageA());
}

QRectF TSLImageScopeViewerViewController::pixelInspectorContentRectA() const
{
    const TSLCIImage image = pixelInspectorImageA();
    // No image gives an empty rect at the origin, so callers need no test of their own.
    return image.isNull() ? QRectF(0, 0, 0, 0) : image.extent();
}

std::shared_ptr<TSFile> TSLImageScopeViewerViewController::pixelInspectorFileA() const
{
    return m_shownSelection;
}

QString TSLImageScopeViewerViewController::pixelInspectorCoordinatesTextForDocumentPoint(
    QPointF point, const TSLImagePixelSample *sampleA, const TSLImagePixelSample *) const
{
    if (!sampleA)
        return QString::asprintf("Coordinates: (%.2f, %.2f)", point.x(), point.y());
    // The image point is rounded down to a whole pixel. A document point and image point of
    // (12.75, 3.20) read "(12.75, 3.20) -> (12, 3)". floor matters below zero: -0.5 becomes -1,
    // where a plain cast would give 0.
    return QString::asprintf("Coordinates: (%.2f, %.2f) -> (%ld, %ld)", point.x(), point.y(),
                             long(std::floor(sampleA->imagePoint.x())), long(std::floor(sampleA->imagePoint.y())));
}

// The document is the image's own extent, placed at the origin.
bool TSLImageScopeViewerViewController::pixelInspectorMapDocumentPointToImagePointA(QPointF point, QPointF *imagePoint,
                                                                                    bool *isInside) const
{
    *imagePoint = QPointF();
    *isInside = false;
    const TSLCIImage image = pixelInspectorImageA();
    // The outputs were cleared above, so a caller that ignores the result still reads defined
    // values.
    if (image.isNull())
        return false;
    const QRectF content = pixelInspectorContentRectA();
    // Only the size of the extent is used. An image with the extent (10, 20, 100, 50) fills the
    // document rect (0, 0, 100, 50), and the mapping has to account for the offset.
    return TSLInspectorMapLoneImage(image, QRectF(QPointF(0, 0), content.size()), point, imagePoint, isInside);
}

bool TSLImageScopeViewerViewController::pixelInspectorMapDocumentPointToImagePointB(QPointF, QPointF *imagePoint,
                                                                                    bool *isInside) const
{
    *imagePoint = QPointF();
    *isInside = false;
    // There is no image B in this scope, so no point maps to it.
    return false;
}

void TSLImageScopeViewerViewController::updatePixelInspectorIndicators()
{
    if (!m_imageView)
        return;
    const TSLImagePixelInspectorCoordinator *coordinator = imagePixelInspectorCoordinator();
    const bool visible = coordinator->isVisible();
    const bool frozen = coordinator->isFrozen();
    const std::optional<QPointF> &last = lastPixelInspectorDocumentPoint();
    // Cursor and crosshair exclude each other: hovering unlocked gives the cursor alone, while a
    // locked inspector or a pointer that has left gives the crosshair alone, provided a point is
    // stored.
    m_imageView->setPixelInspectorCursorActive(visible && !frozen && pixelInspectorHoverActive());
    // The pointer marks its own spot; the crosshair shows where the inspector
    // stays when locked or once the pointer has left.
    const bool crosshair = visible && last && (frozen || !pixelInspectorHoverActive());
    // The point is set before the crosshair is made visible, so it does not first appear at its
    // old place.
    if (crosshair)
        m_imageView->setPixelInspectorCrosshairDocumentPoint(*last);
    m_imageView->setPixelInspectorCrosshairVisible(crosshair);
}
