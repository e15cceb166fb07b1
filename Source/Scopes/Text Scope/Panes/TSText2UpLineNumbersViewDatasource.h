#pragma once

#include "TSTextLayoutMarker.h"
#include "VLRange.h"

class TSTextLineNumbersView;

// A side-by-side gutter's extra question, asked of its data source besides
// the gutter's own: the marker of this side that holds a line number. Main
// thread only.
class TSText2UpLineNumbersViewDatasource
{
public:
    virtual ~TSText2UpLineNumbersViewDatasource() = default;

    virtual TSTextLayoutMarker::Pointer lineNumbersViewLayoutMarkerForLineNumber(TSTextLineNumbersView *view,
                                                                                 VLInteger lineNumber)
        = 0;
};
