#pragma once

#include "TSTextLayoutMarkerPair.h"

#include <QRectF>

class TSTextViewController;

// Where one text pane puts what it scrolls to (a change, a character or a
// line lands in the reading band), and how the change selection follows
// the user's own scrolling. Owned by its pane, which does the scrolling
// itself; main thread only.
class TSTextPaneScrolling
{
public:
    explicit TSTextPaneScrolling(TSTextViewController &pane);

    // Reading position: a marker's (or a character's) first line lands a
    // quarter of the pane's height below its top, the centre of a band 30 %
    // of the pane high; what it lands on is laid out first.
    void scrollToLayoutMarker(const TSTextLayoutMarker::Pointer &marker);
    void scrollToCharacterIndex(VLInteger index);
    // The same for a line as the gutter numbers it (1 is the text's first;
    // past the end, its last line).
    void scrollToLineNumber(qulonglong lineNumber);
    static QRectF readingBandForBounds(const QRectF &bounds);
    // Selecting while scrolling: the change under the reading line (at 1/3.5
    // of the visible height, 14 points high) becomes the selection, as one
    // change marked as made by the mouse, so that it does not scroll again.
    // In a merge only conflicts are selected, unless Alt is held.
    void updateSelectionInResponseToScroll();
    static QRectF readingLineForVisibleRect(const QRectF &visible);

private:
    void scrollToLayoutRect(const QRectF &rect);
    // The marker that stands for the pair in this pane; the unified pane
    // takes side A's when scrolling down and B's otherwise.
    TSTextLayoutMarker::Pointer bestLayoutMarkerForMarkerPair(const TSTextLayoutMarkerPair &pair,
                                                              unsigned scrollDirection) const;
    // The selected change's neighbour in the direction (in a merge, without
    // Alt, the next conflict); null at the end or without a selection.
    TSTextLayoutMarkerPair::Pointer nextLayoutMarkerPairForScrollDirection(unsigned scrollDirection) const;
    bool layoutMarkerIsVisible(const TSTextLayoutMarker::Pointer &marker, QRectF *layoutRectInTextView = nullptr);

    TSTextViewController &m_pane;
};
