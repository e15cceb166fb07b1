#pragma once

#include "TSTextLayoutMarker.h"
#include "VLCharacterIndexSet.h"
#include "VLRange.h"
#include "VLTextEdit.h"

#include <QColor>
#include <QRectF>

class TSTextLayoutManager;
class VLTextView;

// Edges of a marker asked about by the border questions.
inline constexpr unsigned TSTextLayoutMarkerEdgeTop = 1;
inline constexpr unsigned TSTextLayoutMarkerEdgeRight = 2;
inline constexpr unsigned TSTextLayoutMarkerEdgeBottom = 3;

// What a text pane's layout manager asks about geometry, colours and
// decisions while it lays out and draws. An invalid colour means none. The
// pane's text view controller answers. Main thread only.
class TSTextLayoutManagerDelegate
{
public:
    virtual ~TSTextLayoutManagerDelegate() = default;

    virtual VLTextView *textViewForLayoutManager(TSTextLayoutManager *layoutManager) = 0;
    virtual VLCharacterIndexSet foldedCharactersForLayoutManager(TSTextLayoutManager *layoutManager) = 0;
    virtual QRectF layoutManagerLineFragmentUnionRectForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                                     const TSTextLayoutMarker::Pointer &marker)
        = 0;
    virtual QRectF layoutManagerLineFragmentUnionRectForRange(TSTextLayoutManager *layoutManager, VLRange range,
                                                              const TSTextLayoutMarker::Pointer &marker)
        = 0;
    virtual QColor layoutManagerLineRangeBackgroundColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                                        const TSTextLayoutMarker &marker)
        = 0;
    virtual QColor layoutManagerBorderColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                           const TSTextLayoutMarker &marker)
        = 0;
    virtual bool layoutManagerShouldDrawBorder(TSTextLayoutManager *layoutManager, unsigned edge,
                                               const TSTextLayoutMarker::Pointer &marker)
        = 0;
    virtual QColor layoutManagerCharacterBackgroundColorForEdit(TSTextLayoutManager *layoutManager,
                                                                const VLTextEdit &edit)
        = 0;
    virtual QColor layoutManagerInsertionPointColor(TSTextLayoutManager *layoutManager,
                                                    const TSTextLayoutMarker &marker)
        = 0;
    // The colour of the marker's characters that are in the plain text
    // colour (a merge's decided regions); invalid, the default, keeps the stored one.
    virtual QColor layoutManagerTextColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                         const TSTextLayoutMarker &marker)
    {
        return {};
    }

    // A zero-advance control character met during layout: the width of the
    // blank it is laid out as, or a negative width for no room.
    virtual double layoutManagerWidthForControlCharacterAtIndex(TSTextLayoutManager *layoutManager, VLInteger index)
        = 0;
    // Layout reached the end of the text; layout was thrown away.
    virtual void layoutManagerDidCompleteLayout(TSTextLayoutManager *layoutManager) = 0;
    virtual void layoutManagerDidInvalidateLayout(TSTextLayoutManager *layoutManager) { }
};
