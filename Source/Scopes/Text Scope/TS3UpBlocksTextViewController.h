#pragma once

#include "TS3UpBlocksSeparatorSource.h"
#include "TSBlocksTextViewController.h"

// A pane of the three-pane Blocks merge (A, the merged text or B): a Blocks
// pane whose two siblings are the other panes of the merge. Its layout
// controller aligns its blocks with both; it answers its views' questions:
// the separator bands of its visible regions (measured against the union of
// the two other panes), the colours of a merge's regions by conflict state,
// merge choice and selection, and the gutter marks of panes A and B (the
// merged pane's gutter has none). The merged pane is typed in: its keys go
// to the text, never to the merge commands. Main thread only.
class TS3UpBlocksTextViewController : public TSBlocksTextViewController, public TS3UpBlocksSeparatorSource
{
    Q_OBJECT

public:
    using TSBlocksTextViewController::TSBlocksTextViewController;

    // TS3UpBlocksSeparatorSource
    QList<QRectF> blockSeparatorRects(bool inText) override;
    QVariant separatorInnerShadow() override;

    bool shouldDrawMinXBorderInLineNumbersView(TSTextLineNumbersView *view) override;
    bool textViewKeyDown(TSTextView *textView, QKeyEvent *event) override;
    void textViewDidWrapText(VLTextView *textView, bool wrapsText) override;
    // The merged text shows no word-level edits.
    QList<VLTextEdit::Pointer> layoutManagerTextEditItemsForCharacterRange(TSTextLayoutManager *layoutManager,
                                                                           VLRange range) override;

    QColor layoutManagerLineRangeBackgroundColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                                const TSTextLayoutMarker &marker) override;
    QColor layoutManagerBorderColorForLayoutMarker(TSTextLayoutManager *layoutManager,
                                                   const TSTextLayoutMarker &marker) override;
    QColor layoutManagerInsertionPointColor(TSTextLayoutManager *layoutManager, const TSTextLayoutMarker &marker) override;
    QColor layoutManagerCharacterBackgroundColorForEdit(TSTextLayoutManager *layoutManager, const VLTextEdit &edit) override;
    QColor lineNumbersViewBackgroundColorForLayoutMarker(TSTextLineNumbersView *view, const TSTextLayoutMarker &marker) override;
    QColor lineNumbersViewBorderColorForLayoutMarker(TSTextLineNumbersView *view, const TSTextLayoutMarker &marker) override;
    QColor lineNumbersViewMarkerColorForLayoutMarker(TSTextLineNumbersView *view, const TSTextLayoutMarker &marker) override;
    QString lineNumbersViewMarkerCharacterForLayoutMarker(TSTextLineNumbersView *view,
                                                          const TSTextLayoutMarker &marker) override;

protected:
    void viewDidLoad() override;
    VLTextView *makeTextView(QSizeF frameSize, std::shared_ptr<VLTextStorage> textStorage,
                             std::unique_ptr<VLLayoutManager> layoutManager,
                             std::unique_ptr<VLTextContainer> textContainer) override;
    VLLineNumbersView *makeLineNumbersView() override;

private:
    bool isMergedPane() const;
};
