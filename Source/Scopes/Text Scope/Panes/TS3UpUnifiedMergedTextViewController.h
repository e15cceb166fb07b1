#pragma once

#include "TSText2UpTextViewController.h"

// The right pane of a merge's unified layout: the merged result, which the
// user types in (keys go to the text, never to the merge commands), with
// each region coloured by its conflict state and merge choice, a numbered
// gutter without marks, and one border line where consecutive regions are
// empty in the result. Scrolls with the unified pane through the layout's
// sync-scroll controller. The container gives it its controllers before
// its view loads. Main thread only.
class TS3UpUnifiedMergedTextViewController : public TSText2UpTextViewController
{
    Q_OBJECT

public:
    using TSText2UpTextViewController::TSText2UpTextViewController;

    // The merged text shows no word-level edits.
    QList<VLTextEdit::Pointer> layoutManagerTextEditItemsForCharacterRange(TSTextLayoutManager *layoutManager,
                                                                           VLRange range) override;
    // Top and bottom only for a region empty in the result, and only one line between two such neighbours.
    bool layoutManagerShouldDrawBorder(TSTextLayoutManager *layoutManager, unsigned edge,
                                       const TSTextLayoutMarker::Pointer &marker) override;
    bool lineNumbersViewShouldDrawBorder(TSTextLineNumbersView *view, unsigned edge,
                                         const TSTextLayoutMarker &marker) override;
    bool textViewKeyDown(TSTextView *textView, QKeyEvent *event) override;

    QColor layoutManagerLineRangeBackgroundColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                                const TSTextLayoutMarker &marker) override;
    QColor layoutManagerBorderColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                   const TSTextLayoutMarker &marker) override;
    QColor layoutManagerInsertionPointColor(TSTextLayoutManager *layoutManager,
                                            const TSTextLayoutMarker &marker) override;
    QColor layoutManagerTextColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                 const TSTextLayoutMarker &marker) override;
    QColor lineNumbersViewBackgroundColorForLayoutMarker(TSTextLineNumbersView *view,
                                                         const TSTextLayoutMarker &marker) override;
    QColor lineNumbersViewBorderColorForLayoutMarker(TSTextLineNumbersView *view,
                                                     const TSTextLayoutMarker &marker) override;

protected:
    VLLineNumbersView *makeLineNumbersView() override;
};
