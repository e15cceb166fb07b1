#pragma once

// The pane headers read the text view through weak pointers: it must be complete first.
#include "TSBlocksLineNumbersViewDatasource.h"
#include "TSBlocksLineNumbersViewDelegate.h"
#include "TSBlocksTextViewDatasource.h"
#include "TSBlocksTextViewDelegate.h"
#include "TSText2UpTextViewController.h"
#include "VLTextView.h"

// The pane of the Blocks layout: a side-by-side pane whose blocks its layout
// controller aligns with the other pane's. It builds the Blocks text view,
// gutter and layout manager, and answers their questions: the other side's
// visible changes, the other pane's text view, marker rectangles and the
// theme's separator colour. Main thread only.
class TSBlocksTextViewController : public TSText2UpTextViewController,
                                   public TSBlocksTextViewDatasource,
                                   public TSBlocksTextViewDelegate,
                                   public TSBlocksLineNumbersViewDatasource,
                                   public TSBlocksLineNumbersViewDelegate
{
    Q_OBJECT

public:
    using TSText2UpTextViewController::TSText2UpTextViewController;

    // The marker of the same side in the pair after the marker's pair; null for the last pair or one not found.
    TSTextLayoutMarker::Pointer
    followingLayoutMarkerForLayoutMarker(const TSTextLayoutMarker::Pointer &marker) const override;

    // TSBlocksTextViewDatasource
    QList<TSTextLayoutMarker::Pointer>
    textViewVisibleSiblingTextLayoutMarkersOfType(TSBlocksTextView *view, TSTextLayoutMarkerType type) override;
    // TSBlocksTextViewDelegate
    VLTextView *siblingTextViewForTextView(TSBlocksTextView *view) override;
    QRectF textViewLineFragmentUnionRectForLayoutMarker(TSBlocksTextView *view,
                                                        const TSTextLayoutMarker::Pointer &marker) override;
    QColor separatorFillColorForTextView(TSBlocksTextView *view) override;

    // TSBlocksLineNumbersViewDatasource
    QList<TSTextLayoutMarker::Pointer>
    lineNumbersViewVisibleSiblingTextLayoutMarkersOfType(TSTextLineNumbersView *view,
                                                         TSTextLayoutMarkerType type) override;
    // TSText2UpLineNumbersViewDelegate, answered for the Blocks gutter's change borders
    QMap<QString, VLTextView *> siblingTextViewsForLineNumbersView(TSTextLineNumbersView *view) override;
    // TSBlocksLineNumbersViewDelegate
    bool shouldDrawMinXBorderInLineNumbersView(TSTextLineNumbersView *view) override;
    QColor separatorFillColorForLineNumbersView(TSTextLineNumbersView *view) override;

    // Wrapping changes line heights: the blocks are placed again.
    void textViewDidWrapText(VLTextView *textView, bool wrapsText) override;

protected:
    void viewDidLoad() override;
    VLTextView *makeTextView(QSizeF frameSize, std::shared_ptr<VLTextStorage> textStorage,
                             std::unique_ptr<VLLayoutManager> layoutManager,
                             std::unique_ptr<VLTextContainer> textContainer) override;
    std::unique_ptr<VLLayoutManager> makeLayoutManager() override;
    VLLineNumbersView *makeLineNumbersView() override;

private:
    // The other side's changes that meet the other pane's visible lines.
    QList<TSTextLayoutMarker::Pointer> visibleSiblingChanges(TSTextLayoutMarkerType type) const;
};
