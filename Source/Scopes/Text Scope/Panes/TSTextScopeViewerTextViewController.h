#pragma once

#include "TSTextViewController.h"

class QAction;

// The single-file viewer's text pane: the file's text read-only in the
// text-scope theme and font, numbered from the file's first line, with
// invisible characters as capsules only when all are shown, no editing
// items in its context menu, and the viewer's search results laid over it.
// The padding line feed before the file's first line is never selected, and
// neither is the trailing line break that the viewer adds. Main thread only.
class TSTextScopeViewerTextViewController : public TSTextViewController
{
    Q_OBJECT

public:
    explicit TSTextScopeViewerTextViewController(QObject *parent = nullptr);

    // The selection that stands for a proposed one in a text of length
    // textLength whose last trailingLength characters are the added line
    // break: never before the first character of the file, never past its
    // last; an empty text takes (0, 0).
    static VLRange viewerSelectionRangeForProposedRange(VLRange proposed, VLInteger textLength,
                                                        VLInteger trailingLength);

    VLInteger trailingLineBreakLength() const { return m_trailingLineBreakLength; }
    void setTrailingLineBreakLength(VLInteger length) { m_trailingLineBreakLength = length; }

    // The pane's own layout markers and edits: none.
    TSTextLayoutMarkerRangeSelector layoutMarkerRangeSelector() const override;
    QList<VLTextEdit::Pointer> layoutManagerTextEditItemsForCharacterRange(TSTextLayoutManager *, VLRange) override
    {
        return {};
    }
    QList<TSTextLayoutMarker::Pointer> textLayoutMarkersOfType(TSTextLayoutMarkerType, VLRange) override { return {}; }
    void scrollTextViewToPoint(QPointF point) override;
    TSTextLayoutMarkerRangeSelector layoutMarkerLineNumberRangeSelector() const override;

    bool textViewIsEditable(TSTextView *) override { return false; }
    bool textViewMouseDown(TSTextView *textView, QMouseEvent *event) override;
    bool textViewKeyDown(TSTextView *textView, QKeyEvent *event) override;
    QMenu *textViewMenuForProposedMenu(TSTextView *textView, QMenu *menu, QContextMenuEvent *event) override;
    VLRange textViewSelectionRangeForProposedRange(TSTextView *textView, VLRange range) override;

protected:
    VLLineNumbersView *makeLineNumbersView() override;
    void viewDidLoad() override;

private:
    VLInteger m_trailingLineBreakLength = 1;
};
