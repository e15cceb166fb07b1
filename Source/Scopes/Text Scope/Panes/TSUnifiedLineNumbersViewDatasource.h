#pragma once

#include "TSTextLayoutMarker.h"
#include "VLRange.h"

#include <QString>

class TSTextLineNumbersView;

// The unified gutter's extra questions, asked of its data source besides the
// gutter's own: the marker that holds a line of the unified text, and how
// many lines a side has. Main thread only.
class TSUnifiedLineNumbersViewDatasource
{
public:
    virtual ~TSUnifiedLineNumbersViewDatasource() = default;

    // Line numbers of the unified text count from 1; null where no marker holds the line.
    virtual TSTextLayoutMarker::Pointer lineNumbersViewLayoutMarkerForUnifiedLineNumber(TSTextLineNumbersView *view,
                                                                                        VLInteger lineNumber)
        = 0;
    // Of "A" or "B": the last line number of the side's last marker with lines; 1 without one.
    virtual VLInteger lineNumbersViewNumberOfLinesForComparisonIndex(TSTextLineNumbersView *view,
                                                                     const QString &comparisonIndex)
        = 0;
};
