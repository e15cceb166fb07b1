/*
 * Ties the pane's scroll view to the layout's sync-scroll controller and supplies the colours and
 * mark characters for its regions. The scroll view is registered when the view loads, moved
 * through the controller on programmatic scrolls, and withdrawn when observations are removed.
 * Colour answers come from TS3UpPaneColours, with the line background worked out further from the
 * marker. The sync controller is held by a QPointer, which turns null if it is destroyed, so each
 * use tests it first.
 */
#include "TS3UpUnifiedTextViewController.h"

#include "TS3UpMarkerAppearance.h"
#include "TS3UpPaneColours.h"
#include "TS3UpUnifiedSyncScrollController.h"

// Registering, scrolling and withdrawing must use the same key, or a scroll or withdrawal would
// miss the view registered at load.
static const QString kUnified = QStringLiteral("Unified");

// The sync controller must be set before this runs: its setter only stores the pointer and does
// not register the scroll view.
void TS3UpUnifiedTextViewController::viewDidLoad()
{
    TSUnifiedTextViewController::viewDidLoad();
    // The sync-scroll controller decides when this pane selects while scrolling, not its clip view.
    setSelectsWhileScrolling(false);
    if (m_syncScrollController)
        m_syncScrollController->setScrollView(scrollView(), kUnified);
}

void TS3UpUnifiedTextViewController::removeObservations()
{
    // Comes before the base's teardown, so this pane is already out of the sync while that runs.
    if (m_syncScrollController)
        m_syncScrollController->setScrollView(nullptr, kUnified);
    TSUnifiedTextViewController::removeObservations();
}

void TS3UpUnifiedTextViewController::scrollTextViewToPoint(QPointF point)
{
    if (!m_syncScrollController) {
        // The 1-up version is called by name, passing over any override in the classes between.
        TSText1UpTextViewController::scrollTextViewToPoint(point);
        return;
    }
    // Selection is off only during the programmatic scroll; otherwise a jump could select changes
    // it passes. Afterwards it is switched on, whatever it was before.
    m_syncScrollController->setSelectsWhileScrolling(false);
    m_syncScrollController->scroll(kUnified, point);
    m_syncScrollController->setSelectsWhileScrolling(true);
}

QColor
TS3UpUnifiedTextViewController::layoutManagerLineRangeBackgroundColorForLayoutMarker(TSTextLayoutManager *,
                                                                                     const TSTextLayoutMarker &marker)
{
    // The marker goes along with the theme because A and B lines of one region share this pane and
    // need different backgrounds. regionTheme can return null, which is handed on as it is.
    return TS3UpUnifiedLineBackgroundColor(marker, TS3UpPaneColours::regionTheme(*this, marker, false));
}

QColor TS3UpUnifiedTextViewController::layoutManagerBorderColorForLayoutMarker(TSTextLayoutManager *,
                                                                               const TSTextLayoutMarker &marker)
{
    return TS3UpPaneColours::borderColor(*this, marker);
}

QColor TS3UpUnifiedTextViewController::layoutManagerInsertionPointColor(TSTextLayoutManager *,
                                                                        const TSTextLayoutMarker &marker)
{
    return TS3UpPaneColours::insertionPointColor(*this, marker);
}

QColor TS3UpUnifiedTextViewController::layoutManagerTextColorForLayoutMarker(TSTextLayoutManager *,
                                                                             const TSTextLayoutMarker &marker)
{
    return TS3UpPaneColours::textColor(*this, marker);
}

QColor TS3UpUnifiedTextViewController::layoutManagerCharacterBackgroundColorForEdit(TSTextLayoutManager *,
                                                                                    const VLTextEdit &edit)
{
    return TS3UpPaneColours::characterBackgroundColor(*this, edit);
}

QColor TS3UpUnifiedTextViewController::lineNumbersViewBackgroundColorForLayoutMarker(TSTextLineNumbersView *,
                                                                                     const TSTextLayoutMarker &marker)
{
    return TS3UpPaneColours::gutterBackgroundColor(*this, marker);
}

QColor TS3UpUnifiedTextViewController::lineNumbersViewBorderColorForLayoutMarker(TSTextLineNumbersView *,
                                                                                 const TSTextLayoutMarker &marker)
{
    return TS3UpPaneColours::borderColor(*this, marker);
}

// A region's gap lines, gutter border and text border all take the same colour answer.
QColor TS3UpUnifiedTextViewController::lineNumbersViewGapBorderColorForLayoutMarker(TSTextLineNumbersView *,
                                                                                    const TSTextLayoutMarker &marker)
{
    return TS3UpPaneColours::borderColor(*this, marker);
}

QColor TS3UpUnifiedTextViewController::lineNumbersViewMarkerColorForLayoutMarker(TSTextLineNumbersView *,
                                                                                 const TSTextLayoutMarker &marker)
{
    return TS3UpPaneColours::markerColor(*this, marker);
}

QString TS3UpUnifiedTextViewController::lineNumbersViewMarkerCharacterForLayoutMarker(TSTextLineNumbersView *,
                                                                                      const TSTextLayoutMarker &marker)
{
    return TS3UpMarkerCharacterForLayoutMarker(marker);
}
