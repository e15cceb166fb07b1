#pragma once

#include "TSTextLayoutMarker.h"
#include "TSTextView.h"

class TSBlocksTextViewDatasource;
class TSBlocksTextViewDelegate;

// The text view of a Blocks pane. Where a change is taller on the other
// side, the layout leaves room below this side's lines (or, for a change
// with no lines here, above the next line); this view paints that room as a
// separator band in the theme's separator colour, so padding never reads as
// text. It keeps nothing of the comparison: its data source and delegate
// (the pane's controller) give the other side's visible changes, geometry
// and colour. Changes whose merge choice is made get no band. Main thread only.
class TSBlocksTextView : public TSTextView
{
    Q_OBJECT

public:
    using TSTextView::TSTextView;

    TSBlocksTextViewDatasource *datasource() const { return m_datasource; }
    void setDatasource(TSBlocksTextViewDatasource *datasource) { m_datasource = datasource; }
    TSBlocksTextViewDelegate *blocksDelegate() const;

    // The visible characters widened to whole lines: from the start of the
    // line before the first visible character to the end of the line that
    // holds the character after the last, terminator included.
    VLRange visibleWholeLinesRange() const;

    // The other side's marker m pads this side's marker s (m's sibling) when
    // m's pair has no merge choice and s lies inside this side's text of the
    // given length; s, or null.
    static TSTextLayoutMarker::Pointer paddedSiblingOfMarker(const TSTextLayoutMarker &marker, VLInteger textLength);
    // A change with no lines on this side and some on the other: the band
    // takes the other side's whole block.
    static bool _isSimpleBlockSeparator(const TSTextLayoutMarker &marker);
    // How far the view's document starts below the top of its scroll view (0 once scrolled).
    static double documentTopInScrollView(const VLTextView *view);

protected:
    void drawOverText(QPainter *painter, const QRectF &rect) override;
    virtual void _drawBlockSeparatorBackgroundInRect(QPainter *painter, const QRectF &rect, bool isSimple);

private:
    // A rectangle of another text view's document, in this view's document.
    QRectF convertRectFromTextView(const QRectF &rect, const VLTextView *textView) const;

    TSBlocksTextViewDatasource *m_datasource = nullptr;
};
