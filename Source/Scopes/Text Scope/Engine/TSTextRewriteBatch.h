#pragma once

#include "TSTextLayoutMarker.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSTextSplices.h"
#include "VLRange.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class TSTextLayoutMarkerController;
class TSTextRep;
class TSTextRewriteRoom;
class VLTextView;

// The region rewrites of one command (a choice over many changes, its undo
// or redo, a typed edit), gathered so that the command costs one pass over
// the markers and one write of each text however many regions it changes.
//
// Texts: each rep's merged text and each pane's storage collects its
// replacements (TSTextSplices) and is written once by commit(); until then
// reads go through the collected replacements. Markers: moving the markers
// that follow a rewritten one is recorded as a carry that a sweep hands on
// to each marker as the rewrites reach it, so rewrites in content order
// touch each marker once; a rewrite behind the sweep moves only the markers
// the sweep has passed. A marker is current once bringMarkerUpToDate() has
// reached it, and every marker is after settleMarkers() or commit().
//
// A pane whose text the room copied before the command takes that copy and
// changes it where it lies.
//
// Made and owned by the text scope view controller for one command; main thread only.
class TSTextRewriteBatch
{
public:
    explicit TSTextRewriteBatch(const TSTextLayoutMarkerController &markers, TSTextRewriteRoom *room = nullptr);

    // A range moved by start and length changes: starts stay between 0 and
    // the largest location, lengths at 0 or more, and a not-found range stays not found.
    static VLRange movedRange(VLRange range, qint64 startOffset, qint64 lengthChange);

    // The marker and the other markers of its pair (of the merged markers,
    // the marker alone) hold every move recorded before them.
    void bringMarkerUpToDate(const TSTextLayoutMarker &marker);
    // Every marker holds every move recorded so far.
    void settleMarkers();
    // Records the move of the markers after the marker: in a merge's merged
    // text (marker merged or null: all merged markers) their merged ranges
    // by offset and lineOffset; otherwise the markers of the pairs after its
    // pair: merged unified ranges back by the unified offsets, and the merged
    // ranges of the edited side (both sides when the side is neither "A" nor "B").
    void shiftMarkersAfter(const TSTextLayoutMarker *marker, qint64 offset, qint64 lineOffset, qint64 unifiedOffset,
                           qint64 unifiedLineOffset, const QString &side);

    // The replacements of the rep's merged text, begun from its current merged text.
    TSTextSplices &mergedTextOfRep(const std::shared_ptr<TSTextRep> &rep);
    // Replaces a range of the rep's merged text as it stands after the
    // replacements before. A rep whose text is not made yet takes it at once:
    // it only records it, and collecting it here would make the text.
    void replaceInRep(const std::shared_ptr<TSTextRep> &rep, VLRange range, const QString &string);
    // Replaces a range of the pane's text as it stands after the replacements
    // before; false, changing nothing, for a range beyond it. With
    // placesCaret the caret follows as after a merge choice: to the range's
    // start when a selected range met it, else, when the pane has the focus,
    // before the last inserted character; an empty insertion leaves it.
    bool replaceInPane(VLTextView *textView, VLRange range, const QString &string, bool placesCaret);

    // Settles the markers, then writes each rep and each pane once.
    void commit();

private:
    // A move carried to markers: merged offsets by side (A or merged, B),
    // and how far the unified text shrank.
    struct Shift
    {
        std::array<qint64, 2> offset{};
        std::array<qint64, 2> lineOffset{};
        qint64 unifiedOffset = 0;
        qint64 unifiedLineOffset = 0;

        Shift &operator+=(const Shift &other);
        bool isZero() const;
    };
    // The markers of one list (the pairs, or a merge's merged markers) and the sweep over them.
    struct Track
    {
        bool merged = false;
        // Those before the cursor hold every recorded move; the carry is what the others still lack.
        qsizetype cursor = 0;
        Shift carry;
    };
    struct PaneText
    {
        QPointer<VLTextView> textView;
        TSTextSplices splices;
        std::vector<VLRange> selection;
        bool selectionChanged = false;
    };
    struct RepText
    {
        std::shared_ptr<TSTextRep> rep;
        TSTextSplices splices;
    };

    qsizetype markerCount(const Track &track) const;
    // The place of the marker's pair, or of the merged marker, in its list; -1 when it is in none.
    qsizetype indexOfMarker(const Track &track, const TSTextLayoutMarker &marker) const;
    void applyShift(const Track &track, qsizetype index, const Shift &shift) const;
    void bringTrackUpTo(Track &track, qsizetype index);

    const TSTextLayoutMarkerController &m_markers;
    TSTextRewriteRoom *m_room = nullptr;
    Track m_pairs;
    Track m_merged;
    std::vector<RepText> m_reps;
    std::vector<PaneText> m_panes;
};
