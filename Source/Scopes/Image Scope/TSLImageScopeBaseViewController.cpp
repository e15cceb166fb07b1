/*
 * Turns toolbar, menu and settings input into calls on whatever view zoomableImageView() answers
 * at that moment; without a view there is nothing to zoom or colour. The constructor builds the
 * zoom controls and the pixel inspector, whose changes come back through
 * updatePixelInspectorIndicators(). Changes of the settings are followed from
 * installUserDefaultsKVO() until removeUserDefaultsKVO(), changes of screen once
 * followWindowScreen() has found a window. The loading badge is looked up in the host's widget
 * tree, so that several controllers can share one, and a dynamic property on it names the
 * controller that may hide it.
 */
#include "TSLImageScopeBaseViewController.h"

#include "TSLAnalytics.h"

#include "TSScopeLoadingViewController.h"

#include "TSLImagePixelInspectorController.h"
#include "TSLImagePixelInspectorViewController.h"

#include "PLUserDefaults.h"
#include "PLValueTransformer.h"
#include "PYKeyValueBinding.h"
#include "QKAppearance.h"
#include "TSLImageLoadingView.h"
#include "TSLImageTransparencyBackgroundController.h"
#include "TSLImageViewProtocol.h"
#include "TSLLoadingViewHostProvider.h"
#include "TSLPreferences.h"
#include "TSLSymbolImage.h"
#include "TSRegisterNamedValueTransformers.h"
#include "TSThemeColors.h"
#include "TSToolbarSegmentedControl.h"
#include "TSToolbarSegmentedControlSegment.h"
#include "TSToolbarSliderItem.h"
#include "TSToolbarView.h"

#include <QEvent>
#include <QScreen>
#include <QWindow>

TSLImageScopeBaseViewController::TSLImageScopeBaseViewController(const QString &scopeIdentifier, QObject *parent)
    : TSScopeViewController(scopeIdentifier, parent)
{
    setupToolbarControls();
    m_pixelInspectorCoordinator
        = std::make_unique<TSLImagePixelInspectorCoordinator>(std::make_unique<TSLImagePixelInspectorController>(
            &TSLImageTransparencyBackgroundController::regularCheckerSizeForEnumValue));
    TSLImagePixelInspectorViewController *inspector = m_pixelInspectorCoordinator->viewController();
    inspector->setFreezeControlTarget(this);
    // The action is a method name in a string, which the compiler doesn't check: renaming
    // togglePixelInspectorFreeze() means changing it here too.
    inspector->setFreezeControlAction("togglePixelInspectorFreeze");
    // The handlers hold a guarded pointer, so a call that arrives after this controller is gone
    // does nothing.
    QPointer<TSLImageScopeBaseViewController> self(this);
    m_pixelInspectorCoordinator->setVisibilityDidChange([self](bool) {
        if (self)
            self->updatePixelInspectorIndicators();
    });
    m_pixelInspectorCoordinator->setFreezeDidChange([self](bool) {
        if (self)
            self->updatePixelInspectorIndicators();
    });
}

bool TSLImageScopeBaseViewController::pixelInspectorHoverAtDocumentPoint(QPointF point)
{
    TSLImagePixelInspectorCoordinator *coordinator = m_pixelInspectorCoordinator.get();
    // Read before the coordinator is updated, so the answer tells of the state in which the point
    // arrived.
    const bool records = coordinator->isVisible() && !coordinator->isFrozen();
    if (records) {
        m_lastPixelInspectorDocumentPoint = point;
        pixelInspectorDidRecordPoint();
    }
    // Unlike the recorded point, the hover flag is set and the coordinator told in every case,
    // also while the inspector is hidden or locked.
    m_pixelInspectorHoverActive = true;
    coordinator->updateForDocumentPoint(point);
    updatePixelInspectorIndicators();
    return records;
}

bool TSLImageScopeBaseViewController::pixelInspectorSingleClickAtDocumentPoint(QPointF point)
{
    // False leaves the recorded point and the lock as they were; an inspector that isn't locked
    // gets its points from hovering.
    if (!m_pixelInspectorCoordinator->isVisible() || !m_pixelInspectorCoordinator->isFrozen())
        return false;
    pixelInspectorSampleAtPoint(point, false);
    return true;
}

bool TSLImageScopeBaseViewController::pixelInspectorDoubleClickAtDocumentPoint(QPointF point)
{
    if (!m_pixelInspectorCoordinator->isVisible())
        return false;
    // On an inspector that is already locked this moves the lock to the new point.
    pixelInspectorSampleAtPoint(point, true);
    return true;
}

void TSLImageScopeBaseViewController::pixelInspectorSampleAtPoint(QPointF point, bool lock)
{
    // Stored before the hook runs, so an override of pixelInspectorDidRecordPoint() already finds
    // the new point in lastPixelInspectorDocumentPoint().
    m_lastPixelInspectorDocumentPoint = point;
    pixelInspectorDidRecordPoint();
    m_pixelInspectorCoordinator->updateForDocumentPoint(point);
    // Unlocked first, so that a lock is taken at the new point.
    TSLImagePixelInspectorViewController *inspector = m_pixelInspectorCoordinator->viewController();
    inspector->setFrozen(false);
    if (lock)
        inspector->setFrozen(true);
    if (inspector->freezeControl())
        inspector->freezeControl()->validateImmediately();
    // Refreshed here as well as from the freeze handler, because the point has moved even when the
    // lock ends as it began, as after a double click on a locked inspector.
    updatePixelInspectorIndicators();
}

void TSLImageScopeBaseViewController::pixelInspectorExitHover()
{
    // Only the flag is dropped: the last recorded point stays and can still be asked for after the
    // pointer has left.
    m_pixelInspectorHoverActive = false;
    updatePixelInspectorIndicators();
}

void TSLImageScopeBaseViewController::togglePixelInspectorFreeze(QObject *)
{
    TSLImagePixelInspectorViewController *inspector = m_pixelInspectorCoordinator->viewController();
    inspector->setFrozen(!inspector->isFrozen());
    if (TSToolbarSegmentedControl *control = inspector->freezeControl())
        control->validateImmediately();
}

TSLImageScopeBaseViewController::~TSLImageScopeBaseViewController()
{
    // Both calls need this object whole: the badge's host is found by walking up from this
    // controller, and the badge is hidden only if its owner property still equals this.
    removeLoadingHostWindowObserverIfNeeded();
    hideLoadingViewIfNeeded();
    // Items the strip let go of, or never took, have no parent to delete them.
    for (QWidget *item :
         {static_cast<QWidget *>(m_zoomSliderItem.data()), static_cast<QWidget *>(m_zoomActionSegmentedControl.data())})
        if (item && !item->parentWidget())
            delete item;
    // A badge that has a parent is left to it, since another controller in the same host may be
    // showing that badge.
    if (m_loadingView && !m_loadingView->parentWidget())
        delete m_loadingView;
}

TSLImageZoomMode TSLImageScopeBaseViewController::zoomModeFromUserDefaults()
{
    // Read as stored: a value no case of the setting names still means Manual.
    switch (PLUserDefaults::standardUserDefaults().integerForKey(TSLPreferences::ImageScopeZoomBehavior().name())) {
    case 2:
        return TSLImageZoomModeFit;
    case 1:
        return TSLImageZoomModeAdaptive;
    default:
        return TSLImageZoomModeManual;
    }
}

QString TSLImageScopeBaseViewController::stringForZoomMode(qint64 mode)
{
    if (mode == TSLImageZoomModeAdaptive)
        return QStringLiteral("Adaptive");
    if (mode == TSLImageZoomModeFit)
        return QStringLiteral("Fit");
    return QStringLiteral("Manual");
}

TSLImageMiniMapBehavior TSLImageScopeBaseViewController::miniMapBehaviorFromUserDefaults()
{
    return TSLPreferences::TSImageScopeAutoShowNavigator().value() ? TSLImageMiniMapBehaviorAutomatic
                                                                   : TSLImageMiniMapBehaviorOff;
}

void TSLImageScopeBaseViewController::setLoadingView(TSLImageLoadingView *loadingView)
{
    m_loadingView = loadingView;
}

// --- Toolbar controls ---

void TSLImageScopeBaseViewController::setupToolbarControls()
{
    // Made once, without a parent, and handed out again at each toolbar reload. The members are
    // guarded pointers, so they turn null if a parent deletes the controls.
    auto *slider = new TSToolbarSliderItem(TSLSymbolImage::iconForSymbol(QStringLiteral("minus.circle.fill")),
                                           TSLSymbolImage::iconForSymbol(QStringLiteral("plus.circle.fill")), true);
    // The slider's range is not in zoom factors; zoomSliderChanged() converts a position into a
    // factor.
    slider->setMaxSliderValue(ZoomSliderMaximum);
    slider->setMinButtonTarget(this);
    slider->setMinButtonAction("zoomImageOut");
    slider->setMaxButtonTarget(this);
    slider->setMaxButtonAction("zoomImageIn");
    slider->setSliderTarget(this);
    slider->setSliderAction("zoomSliderChanged");
    slider->setSliderWidth(ZoomSliderWidth);
    slider->setLeftButtonToolTip(tr("Zoom Out"));
    slider->setRightButtonToolTip(tr("Zoom In"));
    slider->setSliderToolTip(tr("Zoom"));
    slider->setAccessibilityTitle(tr("Zoom Level"));
    m_zoomSliderItem = slider;

    auto *control = new TSToolbarSegmentedControl;
    control->setControlType(TSToolbarSegmentedControl::IndependentButtons);
    control->setAction("zoomActionFromSegmentedControl");
    control->setTarget(this);
    control->setCanOverflow(true);
    struct Segment
    {
        int tag;
        const char *symbol;
        const char *label;
        const char *toolTip;
    };
    const Segment segments[] = {
        {AdaptiveSegment, "Menu/zoom.adaptive", "Adaptive Zoom.", "Adaptive Zoom: Zoom To Fit, up to Actual Pixels"},
        {FitSegment, "Menu/zoom.to.fit", "Zoom Image to Fit", nullptr},
        {ActualPixelsSegment, "Menu/zoom.actual.pixels", "Zoom Image to Actual Pixels", nullptr},
    };
    // The rows follow the tags 0, 1 and 2, the same numbers validateSegmentedControl() passes to
    // setState(). A new row needs a tag of its own and a case in zoomActionFromSegmentedControl().
    for (const Segment &row : segments) {
        auto *segment = new TSToolbarSegmentedControlSegment;
        segment->setTag(row.tag);
        segment->setButtonImage(TSLSymbolImage::iconForSymbol(QString::fromLatin1(row.symbol)));
        segment->setLabel(tr(row.label));
        if (row.toolTip)
            segment->setToolTip(tr(row.toolTip));
        segment->setTarget(this);
        // The segment itself has to be the sender, as its tag picks the zoom; a call sent by the
        // whole control ends in no action.
        segment->setAction("zoomActionFromSegmentedControl");
        control->addSegment(segment);
    }
    m_zoomActionSegmentedControl = control;
}

std::optional<QList<QWidget *>> TSLImageScopeBaseViewController::trailingItemsForToolbar(TSToolbarView *)
{
    // Once either control has been deleted, the toolbar gets an empty list rather than a list with
    // a null item.
    if (!m_zoomSliderItem || !m_zoomActionSegmentedControl)
        return QList<QWidget *>();
    m_zoomActionSegmentedControl->setOverFlowMenuItems(zoomActionMenuItems());
    return QList<QWidget *>{m_zoomSliderItem, m_zoomActionSegmentedControl};
}

// Deletion goes through the event loop, so the toolbar can still touch the item after this call
// returns.
void TSLImageScopeBaseViewController::toolbarWillRemoveItem(TSToolbarView *, QWidget *item)
{
    // The zoom controls live as long as this controller; a mode's controls are made again at each reload.
    if (item != m_zoomSliderItem && item != m_zoomActionSegmentedControl)
        item->deleteLater();
}

bool TSLImageScopeBaseViewController::validateSegmentedControl(TSToolbarSegmentedControl *control)
{
    TSLImagePixelInspectorViewController *inspector = m_pixelInspectorCoordinator->viewController();
    // The null test keeps a null control from matching an inspector without a lock button, which
    // would end in a call on null.
    if (control && control == inspector->freezeControl()) {
        const bool frozen = inspector->isFrozen();
        if (TSToolbarSegmentedControlSegment *segment = control->segmentAtIndex(0)) {
            segment->setLabel(frozen ? tr("Unlock Coordinate (Shift+Ctrl+L)") : tr("Lock Coordinate (Shift+Ctrl+L)"));
            segment->setButtonImage(
                TSLSymbolImage::iconForSymbol(frozen ? QStringLiteral("lock.fill") : QStringLiteral("lock.open.fill")));
        }
        control->setState(frozen ? 1 : 0, 0);
        return true;
    }
    // Other controls are answered with true and keep their states.
    if (control != m_zoomActionSegmentedControl)
        return true;
    const TSLImageViewProtocol *view = zoomableImageView();
    if (!view)
        return false;
    const qint64 mode = view->currentZoomMode();
    control->setState(mode == TSLImageZoomModeAdaptive, AdaptiveSegment);
    control->setState(mode == TSLImageZoomModeFit, FitSegment);
    // Lit only by a manual zoom of exactly 1.0. A Fit zoom that happens to reach 1.0 lights the
    // Fit segment alone, and a manual zoom of 1.5 lights none of the three.
    control->setState(mode == TSLImageZoomModeManual && view->zoomFactor() == 1.0, ActualPixelsSegment);
    return true;
}

// --- Settings ---

void TSLImageScopeBaseViewController::installUserDefaultsKVO()
{
    // A second install without a removal in between does nothing; otherwise each change would be
    // handled twice.
    if (!m_defaultsConnections.isEmpty())
        return;
    m_defaultsConnections << connect(&QKAppearance::shared(), &QKAppearance::appearanceDidChange, this,
                                     &TSLImageScopeBaseViewController::updateForAppearanceChange);
    // The names are taken first: a key registers its default, and so notifies, when first made.
    const QStringList backgroundKeys = {TSLPreferences::ImageScopeBackgroundRendering().name(),
                                        TSLPreferences::ImageScopeBackgroundGrayValueKey().name(),
                                        TSLPreferences::ImageScopeBackgroundLightValue().name(),
                                        TSLPreferences::ImageScopeBackgroundDarkValue().name()};
    const QString zoomKey = TSLPreferences::ImageScopeZoomBehavior().name();
    const QString navigatorKey = TSLPreferences::TSImageScopeAutoShowNavigator().name();
    m_defaultsConnections << connect(&PLUserDefaults::standardUserDefaults(), &PLUserDefaults::valueChanged, this,
                                     [this, backgroundKeys, zoomKey, navigatorKey](const QString &key) {
                                         if (backgroundKeys.contains(key))
                                             updateForBackgroundDefaultsChange();
                                         else if (key == zoomKey)
                                             updateForZoomBehaviorDefaultsChange();
                                         else if (key == navigatorKey)
                                             updateForNavigatorDefaultsChange();
                                     });
    // Absent at the first install and again after each removal, which destroys it.
    if (!m_transparencyBackgroundController) {
        m_transparencyBackgroundController = std::make_unique<TSLImageTransparencyBackgroundController>(
            &TSLImageTransparencyBackgroundController::regularCheckerSizeForEnumValue);
        QPointer<TSLImageScopeBaseViewController> self = this;
        // The view is asked for at each new brush rather than kept, so the pattern goes to
        // whichever view is current then.
        m_transparencyBackgroundController->setUpdateHandler([self](const QBrush &brush) {
            if (TSLImageViewProtocol *view = self ? self->zoomableImageView() : nullptr)
                view->setTransparencyColor(brush);
        });
    }
    // Started last, with the handler in place, so that a brush reported during the start already
    // reaches the view.
    m_transparencyBackgroundController->start();
}

void TSLImageScopeBaseViewController::removeUserDefaultsKVO()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_defaultsConnections))
        disconnect(connection);
    // installUserDefaultsKVO() takes a list with entries to mean installed, so it must be empty
    // before the settings can be followed again.
    m_defaultsConnections.clear();
    if (m_transparencyBackgroundController)
        m_transparencyBackgroundController->stop();
    m_transparencyBackgroundController.reset();
}

void TSLImageScopeBaseViewController::updateForBackgroundDefaultsChange()
{
    TSLImageViewProtocol *view = zoomableImageView();
    if (!view)
        return;
    // Stays an invalid colour unless the stored rendering is 0 or 1, and is handed to the view as
    // such.
    QColor color;
    switch (
        PLUserDefaults::standardUserDefaults().integerForKey(TSLPreferences::ImageScopeBackgroundRendering().name())) {
    case 1: {
        // One stored level serves all three channels: 0.5 gives red, green and blue 0.5, fully
        // opaque.
        const double gray = PLUserDefaults::standardUserDefaults().doubleForKey(
            TSLPreferences::ImageScopeBackgroundGrayValueKey().name());
        color = QColor::fromRgbF(float(gray), float(gray), float(gray), 1.0f);
        break;
    }
    // The only case that depends on light or dark appearance, and the reason
    // updateForAppearanceChange() leads here.
    case 0:
        color = useDarkAppearance() ? TSLPreferences::ImageScopeBackgroundDarkValue().value()
                                    : TSLPreferences::ImageScopeBackgroundLightValue().value();
        break;
    default:
        break;
    }
    view->setBackgroundColor(color);
}

void TSLImageScopeBaseViewController::updateForTransparencyDefaultsChange()
{
    // The controller exists just between install and remove; outside that span there is no pattern
    // to refresh.
    if (m_transparencyBackgroundController)
        m_transparencyBackgroundController->refresh();
}

void TSLImageScopeBaseViewController::updateForZoomBehaviorDefaultsChange()
{
    TSLImageViewProtocol *view = zoomableImageView();
    if (!view)
        return;
    // Unlike zoomModeFromUserDefaults(), this doesn't take an unknown stored value for Manual: the
    // default case leaves the view's zoom alone.
    switch (PLUserDefaults::standardUserDefaults().integerForKey(TSLPreferences::ImageScopeZoomBehavior().name())) {
    case 0:
        // A change to Manual sets the factor to 1.0 as well as the mode, whatever the zoom was
        // before; this is the pair validateSegmentedControl() tests for Actual Pixels.
        view->setZoomFactor(1.0, false);
        view->setCurrentZoomMode(TSLImageZoomModeManual);
        break;
    case 2:
        view->zoomImageToFit(false);
        break;
    case 1:
        view->zoomImageAdaptive(false);
        break;
    default:
        break;
    }
}

void TSLImageScopeBaseViewController::updateForNavigatorDefaultsChange()
{
    if (TSLImageViewProtocol *view = zoomableImageView())
        view->setMiniMapBehavior(miniMapBehaviorFromUserDefaults());
}

// --- Zoom actions ---

void TSLImageScopeBaseViewController::zoomImageIn(QObject *)
{
    if (TSLImageViewProtocol *view = zoomableImageView())
        view->zoomIn();
}

void TSLImageScopeBaseViewController::zoomImageOut(QObject *)
{
    if (TSLImageViewProtocol *view = zoomableImageView())
        view->zoomOut();
}

void TSLImageScopeBaseViewController::zoomToFitView(QObject *)
{
    // Tracked before the view is looked up, so the choice is reported even when there is no view
    // to zoom.
    TSLAnalytics::sharedAnalytics().trackImageZoomMode(QStringLiteral("Fit"));
    if (TSLImageViewProtocol *view = zoomableImageView())
        view->zoomImageToFit(true);
}

void TSLImageScopeBaseViewController::zoomToActualPixels(QObject *)
{
    // Reported under the manual mode's name, as stringForZoomMode() has no separate name for a
    // zoom of 1.0.
    TSLAnalytics::sharedAnalytics().trackImageZoomMode(QStringLiteral("Manual"));
    if (TSLImageViewProtocol *view = zoomableImageView())
        view->zoomImageToActualSize(true);
}

void TSLImageScopeBaseViewController::zoomAdaptive(QObject *)
{
    TSLAnalytics::sharedAnalytics().trackImageZoomMode(QStringLiteral("Adaptive"));
    if (TSLImageViewProtocol *view = zoomableImageView())
        view->zoomImageAdaptive(true);
}

void TSLImageScopeBaseViewController::zoomActionFromSegmentedControl(QObject *sender)
{
    const auto *segment = qobject_cast<TSToolbarSegmentedControlSegment *>(sender);
    // A sender that is null or not a segment becomes -1, which is no segment's tag, and so reaches
    // the default case.
    switch (segment ? segment->tag() : -1) {
    case AdaptiveSegment:
        zoomAdaptive(this);
        break;
    case FitSegment:
        zoomToFitView(this);
        break;
    case ActualPixelsSegment:
        zoomToActualPixels(this);
        break;
    default:
        break;
    }
}

void TSLImageScopeBaseViewController::zoomSliderChanged(QObject *sender)
{
    const auto *slider = qobject_cast<TSToolbarSliderItem *>(sender);
    TSLImageViewProtocol *view = zoomableImageView();
    if (!slider || !view)
        return;
    // Needs the transformer to be registered under this name before the slider is first moved.
    const auto transformer = PLValueTransformer::valueTransformerForName(TSRelativeZoomValueTransformerName);
    view->setZoomFactor(transformer->transformedValue(double(slider->floatValue())).toDouble(), false);
}

double TSLImageScopeBaseViewController::backingScaleFactor() const
{
    // isViewLoaded() is asked first, so that reading the ratio doesn't call view() before there is
    // one; until then the ratio counts as 1.0. The casts are there because this method is const.
    const QWidget *widget = const_cast<TSLImageScopeBaseViewController *>(this)->isViewLoaded()
        ? const_cast<TSLImageScopeBaseViewController *>(this)->view()
        : nullptr;
    return widget ? widget->devicePixelRatioF() : 1.0;
}

void TSLImageScopeBaseViewController::windowDidChangeBackingProperties(double oldScaleFactor)
{
    const TSLImageViewProtocol *view = zoomableImageView();
    if (!view)
        return;
    switch (view->currentZoomMode()) {
    case TSLImageZoomModeManual:
        updateManualZoom(oldScaleFactor);
        break;
    case TSLImageZoomModeAdaptive:
        // Goes through the action itself, so a re-zoom after a change of screen is tracked like
        // one the user asked for; the Fit case does the same.
        zoomAdaptive(nullptr);
        break;
    case TSLImageZoomModeFit:
        zoomToFitView(nullptr);
        break;
    default:
        break;
    }
}

void TSLImageScopeBaseViewController::updateManualZoom(double oldScaleFactor)
{
    TSLImageViewProtocol *view = zoomableImageView();
    const double newScaleFactor = backingScaleFactor();
    // Both ratios must be positive: the new one is the divisor, and an old one of 0, the value
    // m_lastScaleFactor starts with, would bring the zoom down to 0.
    if (!view || oldScaleFactor <= 0 || newScaleFactor <= 0)
        return;
    // The product of zoom and pixel ratio stays the same: 1.0 at ratio 1 becomes 0.5 at ratio 2,
    // and moving back gives 0.5 * 2 / 1 = 1.0 again.
    view->setZoomFactor(view->zoomFactor() * oldScaleFactor / newScaleFactor, false);
}

void TSLImageScopeBaseViewController::followWindowScreen()
{
    QWidget *window = isViewLoaded() ? view()->window() : nullptr;
    QWindow *handle = window ? window->windowHandle() : nullptr;
    // Repeated calls for the same window end here, so screenChanged is connected once. A view that
    // has lost its window gives null, which ends the following of the earlier one.
    if (handle == m_followedWindow)
        return;
    disconnect(m_screenConnection);
    m_followedWindow = handle;
    // Taken anew for each window, so that its next screen change is measured against the ratio it
    // has now.
    m_lastScaleFactor = backingScaleFactor();
    if (handle)
        m_screenConnection
            = connect(handle, &QWindow::screenChanged, this, &TSLImageScopeBaseViewController::rezoomForScreenChange);
}

void TSLImageScopeBaseViewController::rezoomForScreenChange()
{
    // The old ratio is saved before it is overwritten, as the manual zoom is scaled from it.
    // Between screens of equal ratio the zoom isn't touched.
    const double oldScaleFactor = m_lastScaleFactor;
    m_lastScaleFactor = backingScaleFactor();
    if (oldScaleFactor != m_lastScaleFactor)
        windowDidChangeBackingProperties(oldScaleFactor);
}

// --- Loading badge ---

QWidget *TSLImageScopeBaseViewController::loadingHostView() const
{
    // Starts at this controller and goes up through the parents; the nearest one with a host wins,
    // and a provider that answers null is passed over.
    for (const QKViewController *controller = this; controller; controller = controller->parentViewController()) {
        const auto *provider = dynamic_cast<const TSLLoadingViewHostProvider *>(controller);
        if (QWidget *host = provider ? provider->loadingViewHost() : nullptr)
            return host;
    }
    return nullptr;
}

// Searches depth first: each child is tested, then everything below it, before the next child. A
// badge deep inside the first child is therefore found before one that is itself the second child.
static TSLImageLoadingView *firstLoadingViewIn(QWidget *view)
{
    for (QObject *child : view->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget)
            continue;
        if (auto *loading = qobject_cast<TSLImageLoadingView *>(widget))
            return loading;
        if (TSLImageLoadingView *found = firstLoadingViewIn(widget))
            return found;
    }
    return nullptr;
}

TSLImageLoadingView *TSLImageScopeBaseViewController::sharedLoadingViewInHostView(QWidget *host, bool createIfNeeded)
{
    if (!host)
        return nullptr;
    // A badge already in the host is taken whoever made it, even if this controller has one of its
    // own; this is how the scopes come to share one.
    if (TSLImageLoadingView *found = firstLoadingViewIn(host))
        return found;
    if (!createIfNeeded)
        return nullptr;
    if (!m_loadingView)
        m_loadingView = new TSLImageLoadingView;
    // May be without a parent or still in another host; the caller moves it into this one.
    return m_loadingView;
}

// Which scope controller shows the badge now; it alone may hide it.
static constexpr const char *LoadingViewOwnerProperty = "TSLImageLoadingViewOwner";

void TSLImageScopeBaseViewController::updateLoadingViewWithCount(quint64 count)
{
    // Kept even if nothing can be shown yet, because eventFilter() repeats this call with the
    // stored number.
    m_pendingLoadingCount = count;
    // Any earlier watch ends first, so one host at most is observed, and a count of 0 also ends
    // the waiting.
    removeLoadingHostWindowObserverIfNeeded();
    QWidget *host = loadingHostView();
    if (!host)
        return;
    if (count == 0) {
        hideLoadingViewIfNeeded();
        return;
    }
    QWidget *ownView = view();
    // mapTo() below needs the host's window to be an ancestor of the view, which holds only once
    // both are in the same window.
    if (host->window() != ownView->window()) {
        // Until both are in the same window; the host's window is watched through its parent changes.
        m_observedLoadingHostView = host;
        host->installEventFilter(this);
        return;
    }
    TSLImageLoadingView *loadingView = sharedLoadingViewInHostView(host, true);
    // The last controller to show the badge becomes its owner; from then on the one before can't
    // hide it.
    loadingView->setProperty(LoadingViewOwnerProperty, QVariant::fromValue<QObject *>(this));
    // Skipped when the badge is already in place, since setParent() hides a widget even if the
    // parent is the same.
    if (loadingView->parentWidget() != host)
        loadingView->setParent(host);
    loadingView->raise();
    loadingView->resize(loadingView->sizeHint());
    // Both top left corners are taken in window coordinates, and only the difference in height is
    // used. With the view's top at 90 and the host's at 40, the badge goes to y = 50 + 12 = 62,
    // while x is always 12 from the host's left edge.
    const QPoint top = ownView->mapTo(host->window(), QPoint(0, 0)) - host->mapTo(host->window(), QPoint(0, 0));
    loadingView->move(LoadingViewInset, top.y() + LoadingViewInset);
    loadingView->show();
    loadingView->showWithText(count == 1 ? tr("Loading Image…") : tr("Loading %1 Images…").arg(count));
}

void TSLImageScopeBaseViewController::hideLoadingViewIfNeeded()
{
    // Asked not to create, so hiding never makes a badge; a missing host also ends in null here.
    TSLImageLoadingView *loadingView = sharedLoadingViewInHostView(loadingHostView(), false);
    if (!loadingView || loadingView->property(LoadingViewOwnerProperty).value<QObject *>() != this)
        return;
    // Cleared before the animation, so a second call returns at the owner test instead of starting
    // the hiding again.
    loadingView->setProperty(LoadingViewOwnerProperty, QVariant());
    loadingView->hideWithAnimation();
}

void TSLImageScopeBaseViewController::removeLoadingHostWindowObserverIfNeeded()
{
    // The pointer is guarded: a host deleted while it was watched reads as null and needs no
    // removal.
    if (m_observedLoadingHostView)
        m_observedLoadingHostView->removeEventFilter(this);
    m_observedLoadingHostView = nullptr;
}

bool TSLImageScopeBaseViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_observedLoadingHostView
        && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
        // Queued so that the update, which takes this filter off and may move the badge, runs
        // after the event has been dealt with. The count is read at that time, so the newest one
        // is shown, and the call is dropped if this controller is deleted first.
        QMetaObject::invokeMethod(
            this, [this] { updateLoadingViewWithCount(m_pendingLoadingCount); }, Qt::QueuedConnection);
    }
    // The event is only observed, never held back, so the host still receives it unless the base
    // class decides otherwise.
    return TSScopeViewController::eventFilter(watched, event);
}

const void *TSLImageScopeBaseViewController::currentChangesetItemIdentity() const
{
    // The answer is a bare address without a share in the item's ownership: good for comparing and
    // as a key, but it doesn't keep the item alive.
    const auto *host = dynamic_cast<const TSScopeLoadingViewController *>(representedObject());
    return host ? host->changesetItem().get() : nullptr;
}

// The item's address as "%p" writes it.
QString TSLImageScopeBaseViewController::keyForChangesetItem(const void *item)
{
    // Lower-case hexadecimal without padding: an address of 255 gives "0xff", and null gives
    // "0x0".
    return QStringLiteral("0x%1").arg(quintptr(item), 0, 16);
}
