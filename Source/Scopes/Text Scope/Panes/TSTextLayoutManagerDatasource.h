#pragma once

#include "TSTextLayoutMarker.h"
#include "VLRange.h"
#include "VLTextEdit.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <span>

class TSTextLayoutManager;
class TSTextLayoutMarkerController;

// What a text pane's layout manager asks of the comparison: the markers and
// edits in the range it draws, and the rectangles of an edit's characters.
// The pane's text view controller answers. Main thread only.
class TSTextLayoutManagerDatasource
{
public:
    virtual ~TSTextLayoutManagerDatasource() = default;

    virtual QList<TSTextLayoutMarker::Pointer>
    layoutManagerTextLayoutMarkersOfType(TSTextLayoutManager *layoutManager, TSTextLayoutMarkerType type, VLRange range)
        = 0;
    virtual QList<VLTextEdit::Pointer> layoutManagerTextEditItemsForCharacterRange(TSTextLayoutManager *layoutManager,
                                                                                   VLRange range)
        = 0;
    // The rectangles of the edit's characters within the range (those of a
    // drawing pass: an edit can span far more lines than are shown). They
    // stay owned by the data source, valid until its next answer.
    virtual std::span<const QRectF> layoutManagerCharacterRectsForEdit(TSTextLayoutManager *layoutManager,
                                                                       const VLTextEdit &edit,
                                                                       bool adjustToFitLineFragment, VLRange within)
        = 0;

    // The scope's answers that drawing reads: a three-way merge draws merge
    // choices differently, and a side's edits are matched to its markers only
    // in a two-pane layout, whose pane names its side here ("A", "B"; a null
    // string everywhere else).
    virtual bool is3UpScope() const = 0;
    virtual QString comparisonIndexInTwoPaneLayout() const { return {}; }
    virtual TSTextLayoutMarkerController *layoutMarkerController() const = 0;
};
