/*
 * Builds the menu items of the image scopes, carries out the background commands and works out
 * which items are checked or enabled. An item carries its action as a method name in a property,
 * and validateMenuItem recognises it by that same string, so renaming a method means changing both
 * places. The View menu items get no target here, while the items of the zoom control and the
 * background menu are connected straight to this controller. The background commands write user
 * defaults or open the settings, and validateMenuItem reads the same two keys back to place the
 * check marks.
 */
#include "TSLImageScopeBaseViewController.h"

#include "PLUserDefaults.h"
#include "TSLImageScopeMenuItem.h"
#include "TSLImageViewProtocol.h"
#include "TSLPreferences.h"
#include "TSLSettingsController.h"

#include <QApplication>
#include <QColor>
#include <cmath>

QAction *TSLImageScopeBaseViewController::pixelInspectorMenuItem()
{
    using enum TSKeyModifier;
    return TSLNewImageScopeMenuItem(tr("Show Pixel Comparison"), ShowPixelComparisonTag, "togglePixelInspector",
                                    TSKeyEquivalent(Qt::Key_P, {Shift, Command}), QStringLiteral("eyedropper"));
}

// Carries no state of its own: validateMenuItem adds the check mark and a tooltip that depends on
// whether sampling is frozen.
QAction *TSLImageScopeBaseViewController::pixelInspectorLockMenuItem()
{
    using enum TSKeyModifier;
    return TSLNewImageScopeMenuItem(tr("Lock Coordinate"), LockCoordinateTag, "togglePixelInspectorFreeze",
                                    TSKeyEquivalent(Qt::Key_L, {Shift, Command}), QStringLiteral("lock"));
}

QList<QAction *> TSLImageScopeBaseViewController::viewMainMenuItems()
{
    using enum TSKeyModifier;
    // Built ahead of the list because it needs a tooltip, which the helper does not take.
    QAction *adaptive = TSLNewImageScopeMenuItem(tr("Adaptive Zoom"), AdaptiveZoomTag, "zoomAdaptive",
                                                 TSKeyEquivalent(Qt::Key_Equal, {Option, Command}),
                                                 QStringLiteral("Menu/zoom.adaptive"));
    adaptive->setToolTip(tr("Zoom To Fit, up to Actual Pixels"));
    return {
        pixelInspectorMenuItem(),
        pixelInspectorLockMenuItem(),
        TSLNewImageScopeMenuItem(tr("Zoom In"), ZoomInTag, "zoomImageIn", TSKeyEquivalent(Qt::Key_Plus, {Command}),
                                 QStringLiteral("plus.circle")),
        TSLNewImageScopeMenuItem(tr("Zoom Out"), ZoomOutTag, "zoomImageOut", TSKeyEquivalent(Qt::Key_Minus, {Command}),
                                 QStringLiteral("minus.circle")),
        adaptive,
        TSLNewImageScopeMenuItem(tr("Zoom To Fit"), ZoomToFitTag, "zoomToFitView",
                                 TSKeyEquivalent(Qt::Key_9, {Command}), QStringLiteral("Menu/zoom.to.fit")),
        TSLNewImageScopeMenuItem(tr("Zoom To Actual Pixels"), ZoomToActualPixelsTag, "zoomToActualPixels",
                                 TSKeyEquivalent(Qt::Key_0, {Command}), QStringLiteral("Menu/zoom.actual.pixels")),
    };
}

// Offers three of the View menu's zoom actions again for the segmented control. Tag 0 is enough,
// since validateMenuItem tells zoom items apart by action name and so checks both sets alike.
QList<QAction *> TSLImageScopeBaseViewController::zoomActionMenuItems()
{
    using enum TSKeyModifier;
    const QList<QAction *> items = {
        TSLNewImageScopeMenuItem(tr("Adaptive Zoom"), 0, "zoomAdaptive",
                                 TSKeyEquivalent(Qt::Key_Equal, {Option, Command})),
        TSLNewImageScopeMenuItem(tr("Zoom To Fit"), 0, "zoomToFitView", TSKeyEquivalent(Qt::Key_0, {Command})),
        TSLNewImageScopeMenuItem(tr("Zoom To Actual Pixels"), 0, "zoomToActualPixels",
                                 TSKeyEquivalent(Qt::Key_0, {Option, Command})),
    };
    for (QAction *item : items) {
        // Shown only: the View menu owns these keys.
        item->setShortcutContext(Qt::WidgetShortcut);
        // The helper returns items without a parent; from here on the segmented control owns them
        // and deletes them with itself.
        item->setParent(m_zoomActionSegmentedControl);
        // Connects on every call, so an item must pass through here once only, or one click would
        // run its action twice.
        TSLSetMenuItemTarget(item, this);
    }
    return items;
}

// Each call builds new actions for the View menu, and any other identifier gets an empty list.
QList<QAction *> TSLImageScopeBaseViewController::itemsForMenuWithIdentifier(const QString &identifier)
{
    if (identifier == TSMainMenuViewMenuIdentifier)
        return viewMainMenuItems();
    return {};
}

// Medium is fixed at 0.5, while the light and dark greys come from preference colours. Any tag
// other than medium or light is answered with the dark value.
double TSLImageScopeBaseViewController::grayValueForMenuItemTag(qint64 tag)
{
    if (tag == MediumTag)
        return 0.5;
    const QColor color = tag == LightTag ? TSLPreferences::ImageScopeBackgroundLightValue().value()
                                         : TSLPreferences::ImageScopeBackgroundDarkValue().value();
    // The HSV value is the largest of the red, green and blue components, so for a pure grey it is
    // the grey level itself.
    return color.valueF();
}

// The returned actions have no parent, so the caller must take ownership of them, the header and
// separator included.
QList<QAction *> TSLImageScopeBaseViewController::backgroundContextMenuItems()
{
    auto *header = new QAction(tr("Background"));
    header->setEnabled(false);
    QAction *follow = TSLNewImageScopeMenuItem(tr("Follow Appearance"), 0, "setBackgroundBasedOnAppearance", {},
                                               QStringLiteral("circle.lefthalf.filled"));
    auto *separator = new QAction;
    separator->setSeparator(true);
    QList<QAction *> items = {header, follow, separator};
    const std::pair<int, const char *> grays[] = {{DarkTag, "Dark"}, {MediumTag, "Medium"}, {LightTag, "Light"}};
    for (const auto &[tag, title] : grays)
        items << TSLNewImageScopeMenuItem(tr(title), tag, "setBackgroundGrayValueForMenuItem");
    items << TSLNewImageScopeMenuItem(tr("Other…"), 0, "selectBackgroundGrayValueFromPreferencesWindow", {},
                                      QStringLiteral("lightbulb.circle.fill"));
    for (QAction *item : items) {
        // The header and the separator have no action property, so there is nothing to connect for
        // them.
        if (item->property(TSLActionPropertyName).isValid())
            TSLSetMenuItemTarget(item, this);
        // The result is dropped: the call is made for the check marks, which show the defaults as
        // they stand when the list is built.
        validateMenuItem(item);
    }
    return items;
}

// Rendering 0 means following the appearance. The stored grey is left alone, and validateMenuItem
// ignores it until rendering is 1 again.
void TSLImageScopeBaseViewController::setBackgroundBasedOnAppearance(QObject *)
{
    PLUserDefaults::standardUserDefaults().setObject(0, TSLPreferences::ImageScopeBackgroundRendering().name());
}

// The sender must be the menu item itself, because its tag selects the grey; with any other sender
// the defaults stay unchanged.
void TSLImageScopeBaseViewController::setBackgroundGrayValueForMenuItem(QObject *sender)
{
    const auto *item = qobject_cast<QAction *>(sender);
    if (!item)
        return;
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // Both keys have to be written: a grey item is checked only if rendering is 1 and the stored
    // value matches its own.
    defaults.setObject(1, TSLPreferences::ImageScopeBackgroundRendering().name());
    defaults.setObject(grayValueForMenuItemTag(TSMenuItemTag(item)),
                       TSLPreferences::ImageScopeBackgroundGrayValueKey().name());
}

void TSLImageScopeBaseViewController::selectBackgroundGrayValueFromPreferencesWindow(QObject *)
{
    TSLSettingsController::sharedController().showImageSettings();
}

// Sets the check mark and tooltip as a side effect and returns whether the item can be used.
// Actions not handled here go on to the base class.
bool TSLImageScopeBaseViewController::validateMenuItem(QAction *item)
{
    const QByteArray action = item->property(TSLActionPropertyName).toByteArray();
    const PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    const qint64 rendering = defaults.integerForKey(TSLPreferences::ImageScopeBackgroundRendering().name());
    if (action == "setBackgroundBasedOnAppearance") {
        item->setCheckable(true);
        item->setChecked(rendering == 0);
        return true;
    }
    if (action == "setBackgroundGrayValueForMenuItem") {
        const double gray = grayValueForMenuItemTag(TSMenuItemTag(item));
        const double stored = float(defaults.doubleForKey(TSLPreferences::ImageScopeBackgroundGrayValueKey().name()));
        item->setCheckable(true);
        // The tolerance absorbs rounding between the colour's components and the stored float: a
        // stored 0.505 still checks Medium at 0.5, while 0.52 checks none of the greys near it.
        item->setChecked(std::abs(gray - stored) < 0.01 && rendering == 1);
        return true;
    }
    if (action == "togglePixelInspectorFreeze") {
        const bool frozen = m_pixelInspectorCoordinator->isFrozen();
        item->setCheckable(true);
        item->setChecked(frozen);
        item->setToolTip(frozen ? tr("Continue sampling Pixels") : tr("Stop sampling Pixels"));
        // The lock can be used only while the sidebar is visible, though its check mark is kept
        // current either way.
        return m_pixelInspectorCoordinator->isSidebarVisible();
    }
    const TSLImageViewProtocol *view = zoomableImageView();
    // Without a view the mode is -1, which must differ from every zoom mode so that no zoom item
    // is checked.
    const qint64 zoomMode = view ? view->currentZoomMode() : -1;
    if (action == "zoomAdaptive" || action == "zoomToFitView" || action == "zoomToActualPixels") {
        item->setCheckable(true);
        // Actual pixels needs manual mode as well as a factor of exactly 1.0, so an image that
        // happens to fit at 1.0 checks Zoom To Fit alone. The mode is compared first, which also
        // keeps a null view from being read.
        item->setChecked(action == "zoomAdaptive" ? zoomMode == TSLImageZoomModeAdaptive
                             : action == "zoomToFitView"
                             ? zoomMode == TSLImageZoomModeFit
                             : zoomMode == TSLImageZoomModeManual && view->zoomFactor() == 1.0);
        return true;
    }
    // Unlike the three mode items above, the zoom steps are disabled when there is no view or its
    // limit is reached.
    if (action == "zoomImageIn")
        return view && view->canZoomIn();
    if (action == "zoomImageOut")
        return view && view->canZoomOut();
    return TSScopeViewController::validateMenuItem(item);
}
