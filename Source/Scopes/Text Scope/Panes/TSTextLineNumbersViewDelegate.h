/*
 * Declares what a line-number gutter asks its owner while drawing, and the events it passes on.
 * Geometry, colours, marks and borders are pure virtual, so an implementer has to answer them,
 * while the mouse press and menu calls have defaults. The calls carry the asking view, so one
 * delegate can serve several gutters.
 */
#pragma once

#include "TSTextLayoutMarker.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QMenu;
class QMouseEvent;
class TSTextLineNumbersView;

// What a pane's gutter asks about geometry and colours, and tells about
// clicks. The pane's text view controller answers. Main thread only.
class TSTextLineNumbersViewDelegate
{
public:
    // The gutter holds a plain pointer to its delegate, so the delegate must outlive it or be
    // detached first with setTsDelegate(nullptr).
    virtual ~TSTextLineNumbersViewDelegate() = default;

    // In the text view's text-container coordinates.
    virtual QRectF lineNumbersViewLineFragmentUnionRectForLayoutMarker(TSTextLineNumbersView *view,
                                                                       const TSTextLayoutMarker::Pointer &marker)
        = 0;
    virtual QColor lineNumbersViewBackgroundColorForLayoutMarker(TSTextLineNumbersView *view,
                                                                 const TSTextLayoutMarker &marker)
        = 0;
    virtual QColor lineNumbersViewBorderColorForLayoutMarker(TSTextLineNumbersView *view,
                                                             const TSTextLayoutMarker &marker)
        = 0;
    virtual QColor lineNumbersViewMarkerColorForLayoutMarker(TSTextLineNumbersView *view,
                                                             const TSTextLayoutMarker &marker)
        = 0;
    // An empty string means no mark is drawn, and the marker colour is then not asked for.
    virtual QString lineNumbersViewMarkerCharacterForLayoutMarker(TSTextLineNumbersView *view,
                                                                  const TSTextLayoutMarker &marker)
        = 0;
    virtual bool lineNumbersViewShouldDrawBorder(TSTextLineNumbersView *view, unsigned edge,
                                                 const TSTextLayoutMarker &marker)
        = 0;
    virtual QColor lineNumbersViewHighlightStrokeColorForSelectedLayoutMarker(TSTextLineNumbersView *view) = 0;
    virtual unsigned lineNumbersViewHighlightStokeEdgeForSelectedLayoutMarker(TSTextLineNumbersView *view) = 0;
    // The gutter's base class handles the press afterwards in either case.
    virtual void lineNumbersViewMouseDown(TSTextLineNumbersView *view, QMouseEvent *event);
    // The menu to show; the default keeps the proposed one.
    virtual QMenu *lineNumbersViewMenuForProposedMenu(TSTextLineNumbersView *view, QMenu *menu, QMouseEvent *event);
};
