#pragma once

#include "TS3UpBlocksSeparatorSource.h"
#include "TS3UpPane.h"
#include "TSBlocksTextViewController.h"

// A pane of the three-pane Blocks merge (A, the merged text or B): a Blocks
// pane whose two siblings are the other panes of the merge. Its layout
// controller aligns its blocks with both; besides the three-pane colours and
// marks it answers the separator bands of its visible regions (measured
// against the union of the two other panes). Main thread only.
class TS3UpBlocksTextViewController : public TS3UpPane<TSBlocksTextViewController>, public TS3UpBlocksSeparatorSource
{
    Q_OBJECT

public:
    using TS3UpPane<TSBlocksTextViewController>::TS3UpPane;

    // TS3UpBlocksSeparatorSource
    QList<QRectF> blockSeparatorRects(bool inText) override;
    QVariant separatorInnerShadow() override;

    bool shouldDrawMinXBorderInLineNumbersView(TSTextLineNumbersView *view) override;

protected:
    VLTextView *makeTextView(QSizeF frameSize, std::shared_ptr<VLTextStorage> textStorage,
                             std::unique_ptr<VLLayoutManager> layoutManager,
                             std::unique_ptr<VLTextContainer> textContainer) override;
    VLLineNumbersView *makeLineNumbersView() override;
};
