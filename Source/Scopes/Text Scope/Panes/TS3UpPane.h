#pragma once

#include "TS3UpMarkerAppearance.h"
#include "TS3UpPaneColours.h"
#include "TSTextLayoutMarkerTheme.h"
#include "VLComparisonIndex.h"
#include "VLLineNumbersView.h"
#include "VLScrollView.h"

#include <QKeyEvent>

class TSTextLayoutManager;
class TSTextLineNumbersView;
class TSTextView;

// What every pane of a three-pane merge layout (A, the merged text or B)
// adds to its side-by-side pane Pane, whatever the layout: the colours of a
// merge's regions by conflict state, merge choice and selection, the gutter
// marks of panes A and B (the merged pane's gutter keeps their column,
// empty, so that the three texts are equally wide), no word edits and
// plain space and Tab as text in the typed-in merged text, and a vertical scroller on the
// right-most pane only. Main thread only.
template <class Pane> class TS3UpPane : public Pane
{
public:
    using Pane::Pane;

    bool textViewKeyDown(TSTextView *textView, QKeyEvent *event) override
    {
        // The merged text is typed in: space and Tab are its own, the merge keys stay the merge's.
        if (isMergedPane() && !(event->modifiers() & Qt::MetaModifier))
            return false;
        return Pane::textViewKeyDown(textView, event);
    }

    void textViewDidWrapText(VLTextView *textView, bool wrapsText) override
    {
        Pane::textViewDidWrapText(textView, wrapsText);
        if (isMergedPane() && this->scrollView())
            this->scrollView()->setHasVerticalScroller(false);
    }

    QList<VLTextEdit::Pointer> layoutManagerTextEditItemsForCharacterRange(TSTextLayoutManager *layoutManager,
                                                                           VLRange range) override
    {
        return isMergedPane() ? QList<VLTextEdit::Pointer>()
                              : Pane::layoutManagerTextEditItemsForCharacterRange(layoutManager, range);
    }

    QColor layoutManagerLineRangeBackgroundColorForLayoutMarker(TSTextLayoutManager *,
                                                                const TSTextLayoutMarker &marker) override
    {
        const TSTextLayoutMarkerTheme *regionTheme = TS3UpPaneColours::regionTheme(*this, marker, false);
        return regionTheme ? regionTheme->backgroundColor : QColor();
    }
    QColor layoutManagerBorderColorForLayoutMarker(TSTextLayoutManager *, const TSTextLayoutMarker &marker) override
    {
        return TS3UpPaneColours::borderColor(*this, marker);
    }
    QColor layoutManagerInsertionPointColor(TSTextLayoutManager *, const TSTextLayoutMarker &marker) override
    {
        return TS3UpPaneColours::insertionPointColor(*this, marker);
    }
    QColor layoutManagerTextColorForLayoutMarker(TSTextLayoutManager *, const TSTextLayoutMarker &marker) override
    {
        return TS3UpPaneColours::textColor(*this, marker);
    }
    QColor layoutManagerCharacterBackgroundColorForEdit(TSTextLayoutManager *, const VLTextEdit &edit) override
    {
        return TS3UpPaneColours::characterBackgroundColor(*this, edit);
    }
    QColor lineNumbersViewBackgroundColorForLayoutMarker(TSTextLineNumbersView *,
                                                         const TSTextLayoutMarker &marker) override
    {
        return TS3UpPaneColours::gutterBackgroundColor(*this, marker);
    }
    QColor lineNumbersViewBorderColorForLayoutMarker(TSTextLineNumbersView *, const TSTextLayoutMarker &marker) override
    {
        return TS3UpPaneColours::borderColor(*this, marker);
    }
    QColor lineNumbersViewMarkerColorForLayoutMarker(TSTextLineNumbersView *, const TSTextLayoutMarker &marker) override
    {
        return TS3UpPaneColours::markerColor(*this, marker);
    }
    QString lineNumbersViewMarkerCharacterForLayoutMarker(TSTextLineNumbersView *,
                                                          const TSTextLayoutMarker &marker) override
    {
        return isMergedPane() ? QString() : TS3UpMarkerCharacterForLayoutMarker(marker);
    }

protected:
    bool isMergedPane() const { return VLComparisonIndexIsMerged(this->comparisonIndex()); }

    void viewDidLoad() override
    {
        Pane::viewDidLoad();
        if (VLLineNumbersView *gutter = this->lineNumbersView())
            gutter->setShowMarkers(true);
    }
};
