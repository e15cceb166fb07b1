/*
 * Collects the text replacements and marker moves of a run of rewrites, so that each text is
 * written once and a long marker list is not walked for each rewrite. Moves are kept per track,
 * one for pairs and one for merged markers: markers before the track's cursor are up to date,
 * those from it on still owe its carry. Text changes gather in splices per rep and per pane. A
 * marker must be brought up to date before its moved ranges are read, and commit settles all
 * markers, then writes reps and panes.
 */
#include "TSTextRewriteBatch.h"

#include "TSTextLayoutMarkerController.h"
#include "TSTextRep.h"
#include "TSTextRewriteRoom.h"
#include "VLComparisonIndex.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace {

// The sum is taken in signed 64 bits and held between 0 and one below VLNotFound, so a real
// location can't turn into the not-found value: 3 moved by -5 gives 0.
VLInteger movedLocation(VLInteger location, qint64 offset)
{
    const qint64 moved = qint64(location) + offset;
    return VLInteger(std::clamp<qint64>(moved, 0, qint64(VLNotFound) - 1));
}

// The place of the marker in a list ordered by the markers' computed
// starts, which edits never change: a binary search, then the markers that
// start at the same place.
template <typename List, typename MarkerOf>
qsizetype indexByComputedStart(const List &list, const TSTextLayoutMarker &marker, MarkerOf markerOf)
{
    // Searches by range(), not mergedRange(), because merged ranges may still owe a carry and
    // would not be in order in the middle of a batch.
    const VLInteger start = marker.range().location;
    const auto first = std::lower_bound(list.cbegin(), list.cend(), start, [&](const auto &item, VLInteger location) {
        return markerOf(item).range().location < location;
    });
    for (auto item = first; item != list.cend() && markerOf(*item).range().location == start; ++item) {
        // Compares addresses, since several markers can start at the same place. markerOf
        // therefore has to return a reference to the marker itself.
        if (&markerOf(*item) == &marker)
            return qsizetype(item - list.cbegin());
    }
    // Catches a marker the search missed because the starts around it are not in order; this costs
    // a walk over the list, and -1 means the marker is not in it.
    for (qsizetype index = 0; index < list.size(); ++index) {
        if (&markerOf(list[index]) == &marker)
            return index;
    }
    return -1;
}

} // namespace

TSTextRewriteBatch::Shift &TSTextRewriteBatch::Shift::operator+=(const Shift &other)
{
    for (std::size_t side = 0; side < offset.size(); ++side) {
        offset[side] += other.offset[side];
        lineOffset[side] += other.lineOffset[side];
    }
    unifiedOffset += other.unifiedOffset;
    unifiedLineOffset += other.unifiedLineOffset;
    return *this;
}

bool TSTextRewriteBatch::Shift::isZero() const
{
    return offset == std::array<qint64, 2>{} && lineOffset == std::array<qint64, 2>{} && unifiedOffset == 0
        && unifiedLineOffset == 0;
}

TSTextRewriteBatch::TSTextRewriteBatch(const TSTextLayoutMarkerController &markers, TSTextRewriteRoom *room)
    : m_markers(markers)
    , m_room(room)
{
    // This flag is what makes markerCount, indexOfMarker and applyShift use the merged markers
    // instead of the pairs.
    m_merged.merged = true;
}

// A not-found range stays not found whatever the offset, and a length stops at 0: {10, 4} with
// offset 3 and length change -6 becomes {13, 0}.
VLRange TSTextRewriteBatch::movedRange(VLRange range, qint64 startOffset, qint64 lengthChange)
{
    if (range.isNotFound())
        return VLNotFoundRange;
    return {movedLocation(range.location, startOffset),
            VLInteger(std::max<qint64>(qint64(range.length) + lengthChange, 0))};
}

qsizetype TSTextRewriteBatch::markerCount(const Track &track) const
{
    return track.merged ? m_markers.layoutMarkersMerged().size() : m_markers.layoutMarkerPairs().size();
}

qsizetype TSTextRewriteBatch::indexOfMarker(const Track &track, const TSTextLayoutMarker &marker) const
{
    if (track.merged) {
        return indexByComputedStart(
            m_markers.layoutMarkersMerged(), marker,
            [](const TSTextLayoutMarker::Pointer &item) -> const TSTextLayoutMarker & { return *item; });
    }
    // Either side's marker is found through its pair's A marker, as both sides share the pair's
    // place in the list. A marker without a pair has no place.
    const auto pair = std::static_pointer_cast<TSTextLayoutMarkerPair>(marker.pair());
    if (!pair)
        return -1;
    return indexByComputedStart(
        m_markers.layoutMarkerPairs(), pair->rawMarkerA(),
        [](const TSTextLayoutMarkerPair::Pointer &item) -> const TSTextLayoutMarker & { return item->rawMarkerA(); });
}

static void shiftMergedRanges(TSTextLayoutMarker &marker, qint64 offset, qint64 lineOffset)
{
    if (offset != 0)
        marker.setMergedRange(TSTextRewriteBatch::movedRange(marker.mergedRange(), offset, 0));
    if (lineOffset != 0)
        marker.setMergedLineNumberRange(TSTextRewriteBatch::movedRange(marker.mergedLineNumberRange(), lineOffset, 0));
}

void TSTextRewriteBatch::applyShift(const Track &track, qsizetype index, const Shift &shift) const
{
    // Merged markers have a single text, so only slot 0 of the shift is used for them, matching
    // what shiftMarkersAfter fills in.
    if (track.merged) {
        shiftMergedRanges(*m_markers.layoutMarkersMerged()[index], shift.offset[0], shift.lineOffset[0]);
        return;
    }
    const TSTextLayoutMarkerPair &pair = *m_markers.layoutMarkerPairs()[index];
    const std::array<TSTextLayoutMarker::Pointer, 2> markers{pair.markerA(), pair.markerB()};
    for (std::size_t side = 0; side < markers.size(); ++side) {
        TSTextLayoutMarker &marker = *markers[side];
        // Unified offsets count the other way round from side offsets: a unifiedOffset of 4 moves
        // the ranges 4 back. Both markers of the pair take it, even when only one side's text
        // changed.
        if (shift.unifiedOffset != 0)
            marker.setMergedUnifiedRange(movedRange(marker.mergedUnifiedRange(), -shift.unifiedOffset, 0));
        if (shift.unifiedLineOffset != 0)
            marker.setMergedUnifiedLineNumberRange(
                movedRange(marker.mergedUnifiedLineNumberRange(), -shift.unifiedLineOffset, 0));
        shiftMergedRanges(marker, shift.offset[side], shift.lineOffset[side]);
    }
}

// Pays the carry to the markers from the cursor up to and including index, then moves the cursor
// past them. The cursor never goes back, so no marker takes the same carry twice; for an index
// already passed, nothing happens.
void TSTextRewriteBatch::bringTrackUpTo(Track &track, qsizetype index)
{
    const qsizetype end = std::min(index + 1, markerCount(track));
    if (!track.carry.isZero()) {
        for (qsizetype place = track.cursor; place < end; ++place)
            applyShift(track, place, track.carry);
    }
    track.cursor = std::max(track.cursor, end);
}

// To be called before reading a marker's merged ranges while a batch is running. A marker found in
// no list is left as it is.
void TSTextRewriteBatch::bringMarkerUpToDate(const TSTextLayoutMarker &marker)
{
    Track &track = marker.isMergedMarker() ? m_merged : m_pairs;
    const qsizetype index = indexOfMarker(track, marker);
    if (index >= 0)
        bringTrackUpTo(track, index);
}

void TSTextRewriteBatch::settleMarkers()
{
    for (Track *track : {&m_pairs, &m_merged}) {
        bringTrackUpTo(*track, markerCount(*track) - 1);
        // Once every marker is paid, cursor and carry start over, so the next run of rewrites
        // doesn't apply these moves again. An empty list gives index -1, which settles nothing.
        track->cursor = 0;
        track->carry = {};
    }
}

// Moves the markers behind the given one without visiting them all. Say marker 2 grows by 5: the
// carry is 5 from place 3 on. Then marker 6 grows by 3: places 3 to 6 take 5, and the carry
// becomes 8. If marker 4 then shrinks by 2, places 5 and 6 take -2 at once and the carry drops to
// 6, which is what marker 8 gets in the end.
void TSTextRewriteBatch::shiftMarkersAfter(const TSTextLayoutMarker *marker, qint64 offset, qint64 lineOffset,
                                           qint64 unifiedOffset, qint64 unifiedLineOffset, const QString &side)
{
    // A null marker stands for the start of the merged text: with index -1, every merged marker
    // moves.
    const bool merged = !marker || marker->isMergedMarker();
    Track &track = merged ? m_merged : m_pairs;
    const qsizetype index = marker ? indexOfMarker(track, *marker) : -1;
    if (marker && index < 0) {
        qWarning("A rewritten marker is in none of the comparison's lists; the markers after it are not moved.");
        return;
    }
    Shift shift;
    if (merged) {
        shift.offset[0] = offset;
        shift.lineOffset[0] = lineOffset;
    } else {
        // An index that is neither A nor B, such as the unified one, moves both sides.
        const bool movesA = !VLComparisonIndexIsB(side);
        const bool movesB = !VLComparisonIndexIsA(side);
        shift.offset = {movesA ? offset : 0, movesB ? offset : 0};
        shift.lineOffset = {movesA ? lineOffset : 0, movesB ? lineOffset : 0};
        shift.unifiedOffset = unifiedOffset;
        shift.unifiedLineOffset = unifiedLineOffset;
    }
    if (shift.isZero())
        return;
    // Has to come before the new shift joins the carry; otherwise the rewritten marker and unpaid
    // ones before it would move by their own rewrite.
    if (index >= 0)
        bringTrackUpTo(track, index);
    // Those the sweep has passed already hold the carry: they take this move now.
    for (qsizetype place = index + 1; place < track.cursor; ++place)
        applyShift(track, place, shift);
    track.cursor = std::max(track.cursor, index + 1);
    track.carry += shift;
}

// The rep's merged text is captured at the first request, and later requests get the same splices.
// The reference holds only until another rep is added, as the vector may then move its elements.
TSTextSplices &TSTextRewriteBatch::mergedTextOfRep(const std::shared_ptr<TSTextRep> &rep)
{
    for (RepText &text : m_reps) {
        if (text.rep == rep)
            return text.splices;
    }
    m_reps.push_back({rep, TSTextSplices(rep->mergedText())});
    return m_reps.back().splices;
}

void TSTextRewriteBatch::replaceInRep(const std::shared_ptr<TSTextRep> &rep, VLRange range, const QString &string)
{
    // A deferred text is changed directly instead of being fetched whole for splices. Once a rep
    // has splices, though, later changes must go there too, or commit would work from a text that
    // no longer matches.
    const bool collected
        = std::any_of(m_reps.cbegin(), m_reps.cend(), [&rep](const RepText &text) { return text.rep == rep; });
    if (collected || !rep->isTextDeferred()) {
        mergedTextOfRep(rep).replace(range, string);
        return;
    }
    if (!rep->replaceMergedCharacters(qsizetype(range.location), qsizetype(range.length), string))
        qWarning("A text refused the rewrite of its merged text: %s", qPrintable(rep->description()));
}

bool TSTextRewriteBatch::replaceInPane(VLTextView *textView, VLRange range, const QString &string, bool placesCaret)
{
    auto pane = std::find_if(m_panes.begin(), m_panes.end(),
                             [textView](const PaneText &text) { return text.textView == textView; });
    if (pane == m_panes.end()) {
        m_panes.push_back(
            {textView, TSTextSplices(textView->textStorage()->string()), textView->selectedRanges(), false});
        // push_back may have moved the vector's elements, so the iterator is taken anew.
        pane = m_panes.end() - 1;
    }
    // The bound is the length with this batch's earlier replacements included, so ranges count in
    // the text as changed so far. False means nothing was replaced.
    if (range.isNotFound() || VLMaxRange(range) > pane->splices.currentLength())
        return false;
    pane->splices.replace(range, string);
    if (!placesCaret || string.isEmpty())
        return true;
    std::vector<VLRange> &selection = pane->selection;
    // A selection touched by the replacement shrinks to a caret at its start. Otherwise, only a
    // focused pane with a valid selection gets its caret moved, to the last inserted character: 5
    // characters put in at 10 place it at 14.
    const bool overlapped = std::any_of(selection.cbegin(), selection.cend(), [range](VLRange selected) {
        return !VLIntersectionRange(selected, range, false).isNotFound();
    });
    if (overlapped) {
        selection = {{range.location, 0}};
        pane->selectionChanged = true;
    } else if (!selection.empty() && !selection.front().isNotFound() && textView->hasFocus()) {
        selection = {{range.location + VLInteger(string.size()) - 1, 0}};
        pane->selectionChanged = true;
    }
    return true;
}

// Whether the two are one string in memory, not merely equal.
static bool sharesText(const QString &one, const QString &other)
{
    // Cheap even for large texts, as no characters are compared. constData is used because it
    // doesn't detach a shared QString.
    return one.constData() == other.constData() && one.size() == other.size();
}

void TSTextRewriteBatch::commit()
{
    settleMarkers();
    // Each text is let go of before it is written, so that a single
    // replacement changes it where it lies instead of copying it.
    std::vector<RepText> reps = std::exchange(m_reps, {});
    // Emptying both members leaves the batch ready for a new run.
    std::vector<PaneText> panes = std::exchange(m_panes, {});
    // A rep whose merged text is the very string a pane shows, changed
    // alike, takes the pane's new text once the pane has written it: a large
    // text is copied once for both, and they keep sharing it.
    std::vector<std::pair<std::shared_ptr<TSTextRep>, QPointer<VLTextView>>> repsFollowingPanes;
    for (RepText &text : reps) {
        const std::vector<TSTextSplices::Replacement> replacements = text.splices.replacements();
        if (replacements.empty())
            continue;
        // The panes still hold their original strings here, which the comparison needs; the loop
        // that drops them comes later. Equal replacements are required too, since the same
        // original changed differently gives another text.
        const auto shown = std::find_if(panes.cbegin(), panes.cend(), [&](const PaneText &pane) {
            return pane.textView && sharesText(pane.splices.original(), text.splices.original())
                && pane.splices.replacements() == replacements;
        });
        if (shown != panes.cend()) {
            repsFollowingPanes.emplace_back(text.rep, shown->textView);
            continue;
        }
        // Several replacements are built into one new string, so the text is rebuilt once, not per
        // replacement. This has to happen before the splices are cleared on the next statement.
        const QString merged = replacements.size() == 1 ? QString() : text.splices.currentText();
        text.splices = TSTextSplices(QString());
        const bool stored = replacements.size() == 1
            ? text.rep->replaceMergedCharacters(replacements.front().first.location, replacements.front().first.length,
                                                replacements.front().second)
            : text.rep->setMergedText(merged);
        if (!stored)
            qWarning("A text refused the rewrite of its merged text: %s", qPrintable(text.rep->description()));
    }
    // Also frees the originals held for reps that follow a pane, before the panes are written.
    reps.clear();
    for (PaneText &pane : panes) {
        // The view may have been destroyed since its changes were collected; the QPointer is then
        // null and they are dropped.
        if (!pane.textView)
            continue;
        const std::vector<TSTextSplices::Replacement> replacements = pane.splices.replacements();
        // The room is asked while the splices still hold the original text, as the next statement
        // lets go of it.
        QString room = m_room && !replacements.empty() ? m_room->take(pane.splices.original()) : QString();
        pane.splices = TSTextSplices(QString());
        if (!replacements.empty()) {
            VLTextStorage *storage = pane.textView->textStorage();
            storage->beginEditing();
            // All of a pane's replacements go in as one edit of the storage.
            storage->replaceCharactersInRanges(replacements, std::move(room));
            storage->endEditing();
        }
        // Set after the text, because the caret's place counts in the new text and may lie beyond
        // the end of the old one.
        if (pane.selectionChanged)
            pane.textView->setSelectedRange(pane.selection.front());
    }
    // Runs after all panes are written, so string() gives the new text. If the pane has gone
    // meanwhile, the rep keeps its old text and a warning is logged.
    for (const auto &[rep, textView] : repsFollowingPanes) {
        if (!textView || !rep->setMergedText(textView->textStorage()->string()))
            qWarning("A text refused the rewrite of its merged text: %s", qPrintable(rep->description()));
    }
}
