/*
 * Connects a pair of selected files to the view that compares their images. loadView builds the
 * toolbar, placeholder and comparison view and applies the stored settings; from then on
 * updateWithStateDescriptor takes each state of the data controller, extracts the two images and
 * hands them to the view. The representations and image objects last shown are kept, so that the
 * next state can be recognised as unchanged, swapped or new. Changes of user defaults and of a
 * merge document's side choice arrive through signals. Several handlers can run before the view
 * exists and then return early, which is why loadView calls them again at its end.
 */
#include "TSLImageScopeViewController.h"

#include "TSLAnalytics.h"

#include "PLUserDefaults.h"
#include "PYKeyValueBinding.h"
#include "TSDataType.h"
#include "TSDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSImageScopeConflictResolutionViewController.h"
#include "TSImageScopeContainerView.h"
#include "TSImageScopeDataController.h"
#include "TSLImageComparisonAlignment.h"
#include "TSLImageComparisonDisplay.h"
#include "TSLImageComparisonInspectorSource.h"
#include "TSLImageComparisonModeControls.h"
#include "TSLImageComparisonModeSetting.h"
#include "TSLImageComparisonView.h"
#include "TSLImageFlicker.h"
#include "TSLImageLoadingView.h"
#include "TSLMergeModel.h"
#include "TSLPreferences.h"
#include "TSMergeDocument.h"
#include "TSPlaceholderViewController.h"
#include "TSRegisterNamedValueTransformers.h"
#include "TSResource.h"
#include "TSScopeLoadingViewController.h"
#include "TSScopeStateDescriptor.h"
#include "TSToolbarSliderItem.h"
#include "TSToolbarView.h"
#include "UTType.h"

#include <QEvent>
#include <QFileInfo>
#include <QWindow>

namespace {

// Lossy or unknown formats are photographs, which a homography may align.
bool isPhotographicFormat(const TSFile *file)
{
    // The type comes from the resource's identifier, and from the file name's extension only if
    // that gives no valid type. A missing file or resource leaves the type invalid and so counts
    // as photographic.
    const std::shared_ptr<TSResource> resource = file ? file->resource() : nullptr;
    UTType type = resource ? UTType::typeWithIdentifier(resource->UTI()) : UTType();
    if (!type.isValid() && resource)
        type = UTType::typeWithFilenameExtension(QFileInfo(resource->dataURL().path()).suffix());
    if (!type.isValid())
        return true;
    // A PNG conforms to the first entry and answers false, while a JPEG conforms to none of them
    // and reaches the final true.
    for (const char *mimeType : {"image/png", "image/tiff", "image/bmp", "image/gif", "image/svg+xml"}) {
        const UTType lossless = UTType::typeWithMIMEType(QString::fromLatin1(mimeType));
        if (lossless.isValid() && type.conformsToType(lossless))
            return false;
    }
    return true;
}

// The images of the descriptor's sides; a side with a selection but no
// image counts as loading unless its load failed.
struct ExtractedImages
{
    // Null when the side has no selection, is still loading or has failed, and also when its data
    // is of another kind than a Core Image representation.
    std::shared_ptr<TSCoreImageRep> repA;
    std::shared_ptr<TSCoreImageRep> repB;
    quint64 loadingCount = 0;
};

// With A loaded and B still on its way the result is repA and a loadingCount of 1. Once B has
// failed, the count is 0 although repB stays null, so a count of 0 does not prove that both images
// are there.
ExtractedImages extractImages(const TSScopeStateDescriptor &descriptor,
                              const TSImageScopeDataController &dataController)
{
    ExtractedImages extracted;
    const std::pair<const std::shared_ptr<TSFile> *, const std::shared_ptr<TSDataRep> *> sides[]
        = {{&descriptor.selectionA, &descriptor.dataA}, {&descriptor.selectionB, &descriptor.dataB}};
    for (int side = 0; side < 2; ++side) {
        const auto &[selection, data] = sides[side];
        // An empty side is neither an image nor something to wait for.
        if (!*selection)
            continue;
        auto image = std::dynamic_pointer_cast<TSCoreImageRep>(*data);
        if (image)
            (side == 0 ? extracted.repA : extracted.repB) = image;
        else if (!dataController.didFailToLoad(*selection))
            ++extracted.loadingCount;
    }
    return extracted;
}

} // namespace

// The inspector source is given a reference to the data controller, which therefore has to be
// constructed first. Settings are observed from here on, before any view exists, so their handlers
// must cope with a missing view.
TSLImageScopeViewController::TSLImageScopeViewController(const QString &scopeIdentifier, QObject *parent)
    : TSLImageScopeBaseViewController(scopeIdentifier, parent)
    , m_dataController(std::make_unique<TSImageScopeDataController>(this))
    , m_inspectorSource(std::make_unique<TSLImageComparisonInspectorSource>(*m_dataController))
    , m_flicker(new TSLImageFlicker([this] { flickerTimerDidFire(); }, this))
    , m_modeControls(new TSLImageComparisonModeControls(this, *m_flicker))
{
    // Registered here so that a default is in place by the time loadView reads the stored mode.
    TSLImageComparisonModeSetting::registerDefault();
    installKVO();
    imagePixelInspectorCoordinator()->setDataSource(m_inspectorSource.get());
}

TSLImageScopeViewController::~TSLImageScopeViewController()
{
    // The coordinator lives in the base and outlasts this part of the scope.
    imagePixelInspectorCoordinator()->setDataSource(nullptr);
    // The flicker is a child object and is deleted only by the QObject base. Its timer calls back
    // into this class, so it has to be stopped while this part still exists.
    m_flicker->stop();
    removeUserDefaultsKVO();
    m_dataController->removeObservations();
}

QObject *TSLImageScopeViewController::dataControllerObject() const
{
    return m_dataController.get();
}

// Null until loadView has created the comparison view, so callers have to check.
TSLImageViewProtocol *TSLImageScopeViewController::zoomableImageView() const
{
    return m_imageComparisonView ? m_imageComparisonView->display() : nullptr;
}

QString TSLImageScopeViewController::exportDataType() const
{
    return TSDataTypeCoreImage;
}

// The casts and checks let a missing file controller, or an owner that isn't a TSDocument, answer
// false. loadView asks once, so the conflict view depends on the document present at that moment.
bool TSLImageScopeViewController::is3UpScope() const
{
    const TSFileArrayController *files = m_dataController->fileArrayController();
    const auto *owner = files ? dynamic_cast<const TSDocument *>(files->document()) : nullptr;
    return owner && owner->isMerge();
}

bool TSLImageScopeViewController::hasTwoImages() const
{
    return m_imageComparisonView && m_imageComparisonView->alignment()->isAvailable();
}

// --- Building the view ---

void TSLImageScopeViewController::loadView()
{
    m_containerView = TSImageScopeContainerView::containerView();
    setView(m_containerView);

    // The delegate is set at once, but the items are loaded by reloadToolbar near the end, when
    // the comparison view and its settings are ready.
    auto *toolbar = new TSToolbarView;
    toolbar->setDelegate(this);
    setToolbar(toolbar);
    m_containerView->setToolbarView(toolbar);

    // Parented to this controller as well as added as a child, and present only for a merge
    // document. Elsewhere the member keeps its earlier value.
    if (is3UpScope()) {
        m_conflictResolutionViewController = TSImageScopeConflictResolutionViewController::newViewController();
        m_conflictResolutionViewController->setParent(this);
        addChildViewController(m_conflictResolutionViewController);
        m_containerView->setMergeConflictView(m_conflictResolutionViewController->view());
    }

    m_placeholderViewController = TSPlaceholderViewController::newViewController();
    m_placeholderViewController->setParent(this);
    m_placeholderViewController->setBackgroundType(1);
    m_placeholderViewController->setPlaceholderViewControllerMode(3);
    m_placeholderViewController->setContentMode(0);

    auto *comparison = new TSLImageComparisonView;
    comparison->setDelegate(this);
    comparison->setPlaceholderView(m_placeholderViewController->view());
    // Both stored values are read into locals before the view is configured, and they are used
    // again below for the analytics.
    const quint64 comparisonMode = TSLImageComparisonModeSetting::storedMode();
    const TSLImageZoomMode zoomMode = zoomModeFromUserDefaults();
    // The initial settings are applied as one group. The signals are connected only further down,
    // so this setup does not run updateForComparisonModeChange, which would write the mode back to
    // the defaults.
    comparison->groupedUpdateWithBlock([&] {
        comparison->display()->setZoomFactor(1.0, false);
        comparison->display()->setCurrentZoomMode(zoomMode);
        comparison->display()->setCurrentToolMode(TSLImageToolModePan);
        comparison->display()->setMiniMapBehavior(miniMapBehaviorFromUserDefaults());
        comparison->setTwoUpVertical(true);
        comparison->setSourceImage(TSLImageComparisonSourceImageA);
        comparison->alignment()->setAlignmentMode(TSLImageAlignmentModeAnchor);
        comparison->setComparisonMode(comparisonMode);
    });
    m_containerView->setContentView(comparison);
    m_imageComparisonView = comparison;
    m_viewState.setComparisonView(comparison);
    // The inspector source was created in the constructor, before there was an alignment, and
    // receives it here.
    m_inspectorSource->setAlignment(comparison->alignment());

    connect(comparison, &TSLImageComparisonView::comparisonModeChanged, this,
            &TSLImageScopeViewController::updateForComparisonModeChange);
    // Toolbar items may depend on the zoom, so they are validated again at each change. The
    // toolbar is fetched anew on each call and may be null.
    connect(comparison->display(), &TSLImageComparisonDisplay::zoomFactorChanged, this, [this] {
        if (TSToolbarView *strip = TSLImageScopeBaseViewController::toolbar())
            strip->validateItems();
    });
    // This connection and the three after it carry values from the view to the controls, so the
    // controls also follow a change that was not made through them.
    connect(comparison, &TSLImageComparisonView::twoUpVerticalChanged, this,
            [this, comparison] { m_modeControls->showTwoUpVertical(comparison->isTwoUpVertical()); });
    connect(comparison, &TSLImageComparisonView::sourceImageChanged, this,
            [this, comparison] { m_modeControls->showSourceImage(comparison->sourceImage()); });
    connect(comparison, &TSLImageComparisonView::differenceModeChanged, this,
            [this, comparison] { m_modeControls->showDifferenceMode(comparison->differenceMode()); });
    connect(comparison, &TSLImageComparisonView::differenceMaskOpacityChanged, this,
            [this, comparison] { m_modeControls->showDifferenceMaskOpacity(comparison->differenceMaskOpacity()); });
    // A picture made in the background shows the loading badge, as images that load do.
    connect(comparison, &TSLImageComparisonView::primaryPicturePendingChanged, this,
            [this] { updateLoadingViewWithCount(loadingCountWithPrimaryPicture(m_previousLoadingCount)); });

    setLoadingView(new TSLImageLoadingView);

    // Changes announced before this point found no view and were dropped by the handlers. Calling
    // them now applies the current values.
    updateForBackgroundDefaultsChange();
    updateForTransparencyDefaultsChange();
    updateForDifferenceMaskHighlightDefaultsChange();
    updateForAutomaticAlignmentDefaultsChange();
    updateForZoomBehaviorDefaultsChange();
    // The slider works through a value transformer, so its own scale need not be the zoom factor
    // itself.
    if (zoomSliderItem())
        zoomSliderItem()->bind(TSToolbarSliderItem::ValueBinding, comparison->display(), QStringLiteral("zoomFactor"),
                               {{PYValueTransformerNameBindingOption, TSAbsoluteZoomValueTransformerName}});
    // Comes after the view, its settings and the slider binding, so that the toolbar is filled
    // from a complete state.
    toolbar->reloadToolbar();
    TSLAnalytics::sharedAnalytics().trackImageComparisonMode(
        TSLImageComparisonModeSetting::nameForMode(comparisonMode));
    TSLAnalytics::sharedAnalytics().trackImageZoomMode(stringForZoomMode(zoomMode));
    // A state that arrived before the view existed is shown now.
    if (const TSScopeStateDescriptor *state = m_dataController->currentStateDescriptor())
        updateWithStateDescriptor(*state);
}

void TSLImageScopeViewController::viewDidLoad()
{
    TSLImageScopeBaseViewController::viewDidLoad();
    // The signal reports later changes only, so the call after it applies the setting as it stands
    // now.
    connect(this, &TSScopeViewController::readerModeDidChange, this, &TSLImageScopeViewController::readerModeDidChange);
    readerModeDidChange();
    // The window's screen is followed once the view is in a window.
    view()->installEventFilter(this);
}

// Only looks at the Show event and leaves the answer to the base class, so the event is not
// swallowed here. It runs at every showing, which also covers a view that has been moved to
// another window while hidden.
bool TSLImageScopeViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Show)
        followWindowScreen();
    return TSLImageScopeBaseViewController::eventFilter(watched, event);
}

void TSLImageScopeViewController::installKVO()
{
    installUserDefaultsKVO();
    const QStringList colourKeys = {TSLPreferences::TSImageScopeDifferenceMaskSameHighlightColor().name(),
                                    TSLPreferences::TSImageScopeDifferenceMaskDifferenceHighlightColor().name()};
    const QString alignmentKey = TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().name();
    // A single connection receives the changes of all defaults and picks out its own by key. Both
    // highlight colours lead to the same handler, which reads the two together.
    connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, this,
            [this, colourKeys, alignmentKey](const QString &key) {
                if (colourKeys.contains(key))
                    updateForDifferenceMaskHighlightDefaultsChange();
                else if (key == alignmentKey)
                    updateForAutomaticAlignmentDefaultsChange();
            });
}

// The file controller is passed on only if it is another one, so the same controller is not set
// twice. The merge connection is renewed in any case, because the document behind the same
// controller may differ.
void TSLImageScopeViewController::representedObjectDidChange()
{
    TSScopeViewControllerRepresentedObject *represented = representedObject();
    TSFileArrayController *files = represented ? represented->fileArrayController() : nullptr;
    if (files != m_dataController->fileArrayController())
        m_dataController->setFileArrayController(files);
    // The merge document's side choice counts the conflict left.
    disconnect(m_mergeDocumentConnection);
    // Null for a document that isn't a merge. Then no connection is made, and the call at the end
    // returns without touching the conflict count.
    auto *merge = files ? dynamic_cast<TSMergeDocument *>(files->document()) : nullptr;
    m_observedMergeDocument = merge;
    if (merge)
        m_mergeDocumentConnection = connect(merge, &TSMergeDocument::conflictResolutionSelectionChanged, this,
                                            &TSLImageScopeViewController::updateForConflictResolutionChange);
    // The signal tells of later choices only, so the side already chosen is read here.
    updateForConflictResolutionChange();
}

// The data controller's observations end before those of the base class. The destructor also asks
// the data controller for this, so that call may come twice.
void TSLImageScopeViewController::removeObservations()
{
    m_dataController->removeObservations();
    TSLImageScopeBaseViewController::removeObservations();
}

// --- Settings and the view's changes ---

void TSLImageScopeViewController::updateForComparisonModeChange()
{
    const quint64 mode = m_imageComparisonView->comparisonMode();
    // Flicker belongs to the one-up mode, so leaving that mode ends it.
    if (mode != TSLImageComparisonModeOneUp)
        m_flicker->stop();
    // Saved at each change, so the next scope to load its view starts in this mode.
    PLUserDefaults::standardUserDefaults().setObject(mode, TSLImageComparisonModeSetting::DefaultsKey);
    // The toolbar is reloaded rather than just validated, because its items may differ between
    // modes. It can be missing, for instance before loadView has run.
    if (toolbar()) {
        toolbar()->reloadToolbar();
        toolbar()->setAccessibleName(qobject_cast<TSMergeDocument *>(document()) ? tr("Merge Options")
                                                                                 : tr("Comparison Options"));
    }
    TSScopeLoadingViewController::adjustMainMenuForView(view());
    updatePlaceholder();
}

// An image is resolved as a whole, so the count is 1 while no side is chosen and 0 after either
// choice. Documents other than a merge are left alone and keep the count they have.
void TSLImageScopeViewController::updateForConflictResolutionChange()
{
    const TSFileArrayController *files = m_dataController->fileArrayController();
    const auto *merge = files ? dynamic_cast<const TSMergeDocument *>(files->document()) : nullptr;
    if (!merge)
        return;
    m_dataController->setUnresolvedConflictCount(merge->conflictResolutionSelection() == TSMergeDocument::NoSide ? 1
                                                                                                                 : 0);
}

// The two colours are set as one group, so the view need not update for a pair of one old and one
// new colour.
void TSLImageScopeViewController::updateForDifferenceMaskHighlightDefaultsChange()
{
    if (!m_imageComparisonView)
        return;
    const QColor same = TSLPreferences::TSImageScopeDifferenceMaskSameHighlightColor().value();
    const QColor different = TSLPreferences::TSImageScopeDifferenceMaskDifferenceHighlightColor().value();
    m_imageComparisonView->groupedUpdateWithBlock([&] {
        m_imageComparisonView->setDifferenceMaskSimilarityHighlightColor(same);
        m_imageComparisonView->setDifferenceMaskDifferenceHighlightColor(different);
    });
}

void TSLImageScopeViewController::updateForAutomaticAlignmentDefaultsChange()
{
    if (!m_imageComparisonView)
        return;
    // Switching the setting off returns the view to anchor alignment. Switching it on leaves the
    // mode as it is, and the toolbar is validated in both cases, since its choices depend on the
    // setting.
    if (!TSLPreferences::TSImageScopeAutomaticAlignmentEnabled().value()
        && m_imageComparisonView->alignment()->alignmentMode() != TSLImageAlignmentModeAnchor)
        m_imageComparisonView->alignment()->setAlignmentMode(TSLImageAlignmentModeAnchor);
    validateBottomToolbar();
}

// Also called by viewDidLoad, so the toolbar starts out hidden if the reader view is already on.
void TSLImageScopeViewController::readerModeDidChange()
{
    if (m_containerView)
        m_containerView->setToolbarHidden(
            PLUserDefaults::standardUserDefaults().boolForKey(TSReaderViewUserDefaultsKey));
}

// --- State of the pair ---

void TSLImageScopeViewController::updateWithStateDescriptor(const TSScopeStateDescriptor &descriptor)
{
    // Mid-swap, a state with a side still missing is not shown.
    const TSFileArrayController *files = m_dataController->fileArrayController();
    // Without a view the state is dropped here; loadView fetches the current one from the data
    // controller once the view is there.
    if ((files && files->isSwapping() && (!descriptor.dataA || !descriptor.dataB)) || !m_imageComparisonView)
        return;
    // The old representations and the view state are taken before anything is replaced. After
    // setImages neither could be compared or carried over any more.
    const std::shared_ptr<TSCoreImageRep> oldA = m_shownReps[0];
    const std::shared_ptr<TSCoreImageRep> oldB = m_shownReps[1];
    const std::optional<QVariantMap> previousState = m_viewState.currentState();
    const ExtractedImages extracted = extractImages(descriptor, *m_dataController);

    const bool bothSelected = descriptor.selectionA && descriptor.selectionB;
    // Homography is ruled out only if both sides are selected and both are lossless. PNG with PNG
    // is not eligible, PNG with JPEG is, and so is a single selected side.
    m_imageComparisonView->alignment()->setHomographicEligible(!bothSelected
                                                               || isPhotographicFormat(descriptor.selectionA.get())
                                                               || isPhotographicFormat(descriptor.selectionB.get()));
    // The same rep keeps its image object, so that the view sees no change.
    const auto imageForRep = [this](const std::shared_ptr<TSCoreImageRep> &rep) {
        // An empty side gets a default image, which clears that side of the view.
        if (!rep)
            return TSLCIImage();
        // Both slots are searched, not just the one of the same side, so that images which have
        // changed places keep their objects too.
        for (int shown = 0; shown < 2; ++shown)
            if (m_shownReps[shown] == rep)
                return m_shownImages[shown];
        return TSLCIImage(rep->ciImage());
    };
    // Both images are looked up before m_shownReps and m_shownImages are overwritten. Storing A
    // first would lose the object that B needs after a swap.
    const TSLCIImage imageA = imageForRep(extracted.repA);
    const TSLCIImage imageB = imageForRep(extracted.repB);
    m_shownReps[0] = extracted.repA;
    m_shownReps[1] = extracted.repB;
    m_shownImages[0] = imageA;
    m_shownImages[1] = imageB;
    m_imageComparisonView->setImages(imageA, imageB);

    const bool unchanged = extracted.repA == oldA && extracted.repB == oldB;
    // With X and Y shown before, Y and X now count as swapped, while X and Z count as new. The
    // same representation on both sides is caught earlier as unchanged.
    const bool swapped = !unchanged && extracted.repA == oldB && extracted.repB == oldA;
    if (swapped) {
        // After a swap only the order of the sizes in the subtitle has to follow; the view state
        // need not be carried over.
        updateDocumentSubtitle();
    } else if (!unchanged) {
        // Gets the state saved before setImages, the number of images still loading and whether
        // both are present, so that it can judge when the old state may be applied.
        m_viewState.carryOver(previousState, extracted.loadingCount, extracted.repA && extracted.repB);
        updateDocumentSubtitle();
        updateForConflictResolutionChange();
        validateBottomToolbar();
    }

    updatePlaceholder();
    // Runs for unchanged images as well. A failed load leaves the representation null as before,
    // yet lowers the count, and the loading badge has to follow.
    updateLoadingViewWithCount(loadingCountWithPrimaryPicture(extracted.loadingCount));
    // True only in the step from a count above zero to zero, so it must be evaluated before the
    // previous count is replaced. A failure that ends the waiting counts as well.
    const bool imagesDidLoad = m_previousLoadingCount != 0 && extracted.loadingCount == 0;
    m_previousLoadingCount = extracted.loadingCount;
    if (imagesDidLoad && m_imagesLoadedCallback) {
        // Moved out and cleared before the call, so it runs once and may itself set a new callback
        // for the next load.
        const std::function<void()> callback = std::move(m_imagesLoadedCallback);
        m_imagesLoadedCallback = nullptr;
        callback();
    }
}

// A size equal to the one before it is left out: two images of 800 x 600 yield one entry, 800 x
// 600 and 400 x 300 yield two with the separator between them. As the comparison starts from 0 x
// 0, a leading empty size is skipped too. Numbers are written without decimals.
QString TSLImageScopeViewController::subtitleForImageSizes(const QList<QSizeF> &sizes)
{
    QString subtitle;
    QSizeF last(0, 0);
    for (const QSizeF &size : sizes) {
        if (size == last)
            continue;
        if (!subtitle.isEmpty())
            subtitle += SubtitleSeparator;
        subtitle += SubtitleFormat.arg(size.width(), 0, 'f', 0).arg(size.height(), 0, 'f', 0);
        last = size;
    }
    return subtitle;
}

void TSLImageScopeViewController::updateDocumentSubtitle()
{
    TSDocument *owner = document();
    // Read from the data controller and not handed in, so the subtitle describes the controller's
    // current state.
    const TSScopeStateDescriptor *descriptor = m_dataController->currentStateDescriptor();
    if (!owner || !descriptor)
        return;
    QList<QSizeF> sizes;
    // The cast drops sides without a Core Image representation. If neither side has one, the list
    // is empty and the subtitle is cleared.
    for (const std::shared_ptr<TSDataRep> &data : {descriptor->dataA, descriptor->dataB})
        if (const auto image = std::dynamic_pointer_cast<TSCoreImageRep>(data))
            sizes << QSizeF(image->ciImage().size());
    owner->names().setSubtitle(subtitleForImageSizes(sizes));
}

// Two-up has a placeholder mode of its own, and the other modes share the one loadView starts
// with. The mode is set first, so the view lays out a placeholder that is already right.
void TSLImageScopeViewController::updatePlaceholder()
{
    if (!m_placeholderViewController || !m_imageComparisonView)
        return;
    m_placeholderViewController->setPlaceholderViewControllerMode(
        m_imageComparisonView->comparisonMode() == TSLImageComparisonModeTwoUp ? 2 : 3);
    m_imageComparisonView->updatePlaceholder();
}

void TSLImageScopeViewController::showDefaultHistoricalFile(QObject *)
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    if (!files)
        return;
    // Side A is preferred if both are selected; with no selection nothing is added.
    const std::shared_ptr<TSFile> file = files->selectionA() ? files->selectionA() : files->selectionB();
    if (file)
        files->addDefaultHistoryObjectForFile(file);
}

// Gives a definite answer in every case, although the type would allow none. An image that is
// selected but still loading does not bring up the placeholder, because only the selection is
// checked.
std::optional<bool> TSLImageScopeViewController::shouldShowPlaceholderImageComparisonView(TSLImageComparisonView *)
{
    const TSFileArrayController *files = m_dataController->fileArrayController();
    return !files || !files->selectionA() || !files->selectionB();
}

// --- Per changeset item ---

void TSLImageScopeViewController::saveStateInDictionary(QVariantMap &state) const
{
    TSLImageScopeBaseViewController::saveStateInDictionary(state);
    const void *item = currentChangesetItemIdentity();
    if (!item || !m_imageComparisonView)
        return;
    const QVariantMap viewState = m_imageComparisonView->stateDictionary();
    if (!viewState.isEmpty())
        state.insert(keyForChangesetItem(item), viewState);
}

void TSLImageScopeViewController::restoreStateFromDictionary(const QVariantMap &state)
{
    TSLImageScopeBaseViewController::restoreStateFromDictionary(state);
    const void *item = currentChangesetItemIdentity();
    // Without an item or a saved entry this is an empty map, and it is still passed on, so
    // m_viewState learns that there is nothing to restore.
    const QVariantMap entry = item ? state.value(keyForChangesetItem(item)).toMap() : QVariantMap();
    m_viewState.restore(entry);
}

// --- Pixel inspector ---

bool TSLImageScopeViewController::hasPixelInspectorImage() const
{
    return m_imageComparisonView && !m_imageComparisonView->alignment()->isEmpty();
}

// Both conditions are needed: the count is also 0 before anything was requested and after every
// load has failed, when there is no image to inspect.
bool TSLImageScopeViewController::areImagesCurrentlyLoaded() const
{
    return m_previousLoadingCount == 0 && hasPixelInspectorImage();
}

// Adds one while the view is still making its primary picture: one image loading plus a pending
// picture gives 2. m_previousLoadingCount holds the count without this extra, so the pending
// signal can pass it in again without counting the picture twice.
quint64 TSLImageScopeViewController::loadingCountWithPrimaryPicture(quint64 imagesLoading) const
{
    return imagesLoading + (m_imageComparisonView && m_imageComparisonView->isPrimaryPicturePending() ? 1 : 0);
}
