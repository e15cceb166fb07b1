// Typing in the merged text of a merge, and the marker moving that typing and
// merge choices share: every edit keeps the layout markers' current ranges
// true, resolves the regions it touches with custom text and records what it
// replaced, so that undo and redo replay records through the same edit.

#include "TSTextScopeViewController.h"

#include "TSDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSPlainTextRep.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextDifferenceRep.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextRangeTests.h"
#include "TSTextRewriteBatch.h"
#include "TSUndoManager.h"
#include "TSUnifiedTextRep.h"
#include "VLComparisonIndex.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QLoggingCategory>

#include <algorithm>

namespace {

// Line terminators, with CR LF counted once as the line tables count it, so
// that a typed or pasted CR LF moves the following line ranges by one line.
qint64 lineTerminatorCount(QStringView text)
{
    qint64 count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A CR takes the LF after it along, so "a\r\nb\n" counts 2 and not 3, while a lone CR
        // still counts as one line.
        if (unit == u'\r') {
            ++count;
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (unit == u'\n' || unit == 0x85 || unit == 0x2028 || unit == 0x2029) {
            ++count;
        }
    }
    return count;
}

// Moves a bare position as a range of length zero, so that edit positions and marker ranges go
// through the same arithmetic.
VLInteger movedLocation(VLInteger location, qint64 offset)
{
    return TSTextRewriteBatch::movedRange({location, 0}, offset, 0).location;
}

VLRange movedRange(VLRange range, qint64 startOffset, qint64 lengthChange)
{
    return TSTextRewriteBatch::movedRange(range, startOffset, lengthChange);
}

TSTextLayoutMarkerPair::Pointer pairOfMarker(const TSTextLayoutMarker &marker)
{
    return std::static_pointer_cast<TSTextLayoutMarkerPair>(marker.pair());
}

// Whether any range touches the first character (the padding line feed) or
// the last (the trailing line break); insertion points touch nothing.
bool touchesPadding(const std::vector<VLRange> &ranges, VLInteger textLength)
{
    return std::any_of(ranges.cbegin(), ranges.cend(), [textLength](VLRange range) {
        if (range.length == 0)
            return false;
        // The end test uses the range's exclusive end: in a text of length 10, {9, 1} ends at 10
        // and touches the last character, {8, 1} ends at 9 and does not.
        return range.location == 0 || (textLength > 0 && VLMaxRange(range) >= textLength);
    });
}

} // namespace

// False as well while there is no detail view controller, which makes the merged text uneditable.
bool TSTextScopeViewController::isThreeWayMerge() const
{
    return m_detailViewController && m_detailViewController->isMergeLayout();
}

// For the merged side this is the combined text inside the three-way difference, not the content
// of the controller itself; for A and B it is the controller's content. The unified key and
// unknown keys give null, as does content of another type, so callers have to test the result.
std::shared_ptr<TSTextRep>
TSTextScopeViewController::plainTextRepForComparisonIndex(const QString &comparisonIndex) const
{
    TSTextScopeDataController &data = *m_dataController;
    if (VLComparisonIndexIsMerged(comparisonIndex)) {
        const auto merge = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(
            data.plainTextRepControllerMerged().contentAs<std::shared_ptr<TSDataRep>>());
        return merge ? merge->combinedTextRep() : nullptr;
    }
    if (!VLComparisonIndexIsA(comparisonIndex) && !VLComparisonIndexIsB(comparisonIndex))
        return nullptr;
    return std::dynamic_pointer_cast<TSTextRep>(
        data.plainTextRepControllerWithComparisonIndex(comparisonIndex).contentAs<std::shared_ptr<TSDataRep>>());
}

std::shared_ptr<TSTextRep> TSTextScopeViewController::unifiedTextRep() const
{
    const auto difference = std::dynamic_pointer_cast<TSTextDifferenceRep>(
        m_dataController->textDifferenceRepController().contentAs<std::shared_ptr<TSDataRep>>());
    return difference ? difference->unifiedTextRep() : nullptr;
}

// Null when there is no file array controller; textDidChange tests for that before it reads or
// stores undo contexts.
TSUndoManager *TSTextScopeViewController::currentUndoManager() const
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    return files ? files->currentUndoManager() : nullptr;
}

void TSTextScopeViewController::updateMergedFileChangeCount(int changeType)
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    if (const std::shared_ptr<TSFile> merged = files ? files->mergedFile() : nullptr)
        merged->updateChangeCount(changeType);
}

// Adds delta to the number of conflicts still open. While a batch is open the sum is kept aside,
// so the count in the data controller lags behind until endRewriteBatch stores it.
void TSTextScopeViewController::updateUnresolvedConflictCount(qint64 delta)
{
    if (delta == 0)
        return;
    // A batch stores its count once, when it ends.
    if (m_rewriteBatch) {
        m_batchUnresolvedConflictChange += delta;
        return;
    }
    // A count that was never set is taken as 0.
    m_dataController->setUnresolvedConflictCount(m_dataController->unresolvedConflictCount().value_or(0) + delta);
}

// Opens a batch unless one is already open and tells the caller whether it did. The result must be
// handed to endRewriteBatch: nested calls get false, so that the outermost caller alone commits,
// and a whole multi-range edit or undo replay is written back once.
bool TSTextScopeViewController::beginRewriteBatch()
{
    if (m_rewriteBatch)
        return false;
    m_rewriteBatch
        = std::make_unique<TSTextRewriteBatch>(m_dataController->layoutMarkerController(), m_rewriteRoom.get());
    m_batchUnresolvedConflictChange = 0;
    m_batchChangedConflicts = false;
    return true;
}

// Counterpart of beginRewriteBatch; with false it does nothing and leaves the batch to the outer
// caller that opened it.
void TSTextScopeViewController::endRewriteBatch(bool opened)
{
    if (!opened)
        return;
    // Moving the batch out first empties m_rewriteBatch. Otherwise updateUnresolvedConflictCount
    // below would still see an open batch and put the delta aside again instead of storing it.
    const std::unique_ptr<TSTextRewriteBatch> batch = std::move(m_rewriteBatch);
    batch->commit();
    updateUnresolvedConflictCount(std::exchange(m_batchUnresolvedConflictChange, 0));
    if (std::exchange(m_batchChangedConflicts, false) && m_detailViewController)
        m_detailViewController->updateToolbarDisplayAsResultOfMergeChoiceChange();
    // Comes after the commit, so that search is handed the texts as they are once the edit is
    // complete.
    if (m_detailViewController)
        m_find->passPaneTextsToSearch();
}

// Decides whether an edit may happen and remembers its ranges and strings for textDidChange, which
// does the actual bookkeeping. The merged pane of a three-way merge is the one place where edits
// are let through, and there the padding at both ends must stay, because marker ranges count it
// in.
bool TSTextScopeViewController::textViewShouldChangeTextInRanges(VLTextView *textView,
                                                                 const std::vector<VLRange> &ranges,
                                                                 const QStringList &replacementStrings)
{
    if (!isThreeWayMerge() || !VLComparisonIndexIsMerged(comparisonIndexForTextView(textView)))
        return false;
    if (touchesPadding(ranges, textView->textStorage()->length()))
        return false;
    TextEditingContext context{textView, ranges, replacementStrings};
    // A request that no change notification consumed keeps its ranges.
    if (m_textEditingContext)
        context.affectedRanges = m_textEditingContext->affectedRanges;
    m_textEditingContext = std::move(context);
    // Told before the text changes, while the ranges still describe the old text.
    if (textView->allowsUndo())
        m_typingUndo.textWillChange(textView, ranges, replacementStrings, currentUndoManager());
    return true;
}

// Brings markers, merge choices, conflict count and undo records in line with a change the text
// view has already made. Without a context left by textViewShouldChangeTextInRanges it does
// nothing. Undo and redo replay stored records; typing builds new ones, which either start an undo
// step or join the latest one.
void TSTextScopeViewController::textDidChange(VLTextView *textView)
{
    if (!m_textEditingContext)
        return;
    const TextEditingContext context = std::move(*m_textEditingContext);
    // Moving the value out leaves the optional engaged. Without the reset, the next request would
    // take over these old ranges as if they had never been consumed.
    m_textEditingContext.reset();
    const QString side = comparisonIndexForTextView(context.textView ? context.textView.data() : textView);
    TSUndoManager *undo = currentUndoManager();
    const bool registeredNewUndo = undo && undo->lastOperationRegisteredNewUndo();
    const qint64 contextIndex = undo ? undo->mostRecentContextIndex() : 0;
    // A valid context means that this change is an undo or redo, whose records say what to put
    // back and which marker it belongs to.
    const QVariant replayed = undo ? undo->undoContextForMostRecentUndoOperation() : QVariant();

    TSTextEditRecordList records;
    const bool openedBatch = beginRewriteBatch();
    if (replayed.isValid()) {
        const bool undoing = undo->isUndoing();
        qint64 offset = 0;
        for (const TSTextEditRecord &record : replayed.value<TSTextEditRecordList>()) {
            // Each replayed record yields its own inverse: editTextRange puts the recorded string
            // in place of the recorded range and returns what it displaced.
            records
                += editTextRange(record.range, side, record.string, record.layoutMarker, record.mergeChoice, offset);
            // Record ranges are positions in the text as it stood after the edit, in text order,
            // so each replay shifts the later ones. Putting back a string of 1 character over {10,
            // 3} moves the next record by -2.
            offset += record.string.size() - qint64(record.range.length);
            if (isThreeWayMerge())
                updateMergedFileChangeCount(undoing ? TSFile::ChangeUndone : TSFile::ChangeRedone);
        }
        // The inverse records go to the opposite operation, so that redo can replay what undo has
        // just replaced, and the other way round.
        undo->setUndoContextForUpcomingUndoOperation(QVariant::fromValue(records));
    } else {
        // Each range applies after the ones before it have moved the text.
        qint64 offset = 0;
        for (size_t i = 0; i < context.affectedRanges.size(); ++i) {
            // A range without a matching string counts as a plain deletion.
            const QString replacement = qsizetype(i) < context.replacementStrings.size()
                ? context.replacementStrings[qsizetype(i)]
                : QString();
            records += editTextRange(context.affectedRanges[i], side, replacement, nullptr,
                                     TSTextLayoutMarkerPairMergeChoiceNone, offset);
            // The ranges are positions in the text before the change. With {2, 1} replaced by
            // "abc" and {10, 4} deleted, the first leaves an offset of 2, so the second edit
            // starts at 12.
            offset += replacement.size() - qint64(context.affectedRanges[i].length);
        }
        // Change counts go up with a new undo step, not with every keystroke: typing that joins an
        // existing step folds its records into that step's list instead, and one undo then takes
        // back both the text and the count.
        if (registeredNewUndo) {
            if (TSDocument *owner = document())
                owner->updateChangeCount(TSDocument::ChangeDone);
            if (isThreeWayMerge())
                updateMergedFileChangeCount(TSFile::ChangeDone);
            undo->setUndoContextForMostRecentUndoOperation(QVariant::fromValue(records));
        } else if (undo) {
            mergeTypingRecords(records, side, quint64(contextIndex));
        }
    }
    endRewriteBatch(openedBatch);
    triggerRelayout();
}

// Folds the records of a keystroke that joined an existing undo step into the list stored for that
// step. A record for a marker already in the list is combined with it; one for a new marker is
// inserted. The caller has made sure that there is an undo manager.
void TSTextScopeViewController::mergeTypingRecords(const TSTextEditRecordList &records, const QString &comparisonIndex,
                                                   quint64 contextIndex)
{
    TSUndoManager *undo = currentUndoManager();
    // This is a copy, empty if the index holds no list yet, and has to be stored back at the end.
    TSTextEditRecordList stored = undo->undoContextForIndex(contextIndex).value<TSTextEditRecordList>();
    const TSTextLayoutMarkerController::MarkerList &merged
        = m_dataController->layoutMarkerController().layoutMarkersMerged();
    for (const TSTextEditRecord &added : records) {
        // The marker that follows the edited one; on other sides there is none.
        TSTextLayoutMarker::Pointer following;
        if (VLComparisonIndexIsMerged(comparisonIndex)) {
            // Found by pointer identity. If the edited marker is the last one there is no
            // following marker, and a new record goes to the end of the list.
            const auto at = std::find(merged.cbegin(), merged.cend(), added.layoutMarker);
            if (at != merged.cend() && at + 1 != merged.cend())
                following = *(at + 1);
        }
        qsizetype followingPosition = -1;
        bool combined = false;
        for (qsizetype i = 0; i < stored.size(); ++i) {
            TSTextEditRecord &record = stored[i];
            if (following && record.layoutMarker == following && followingPosition < 0)
                followingPosition = i;
            if (record.layoutMarker != added.layoutMarker)
                continue;
            // A record fresh from editTextRange has neither field set, so both are derived here:
            // "abc" replaced by "x" gives a range length of 1 and a string of 3, hence a change of
            // -2 and one net insertion.
            const qint64 change = record.changeInLength.value_or(qint64(record.range.length) - record.string.size());
            const qint64 net = record.netInsertions.value_or(record.range.length > 0 ? 1 : 0);
            if (added.range.length > 0) {
                // Typing puts in what the text view inserted, which an input
                // method or a completion can make longer than one character.
                const qint64 inserted = qint64(added.range.length);
                // Typing at 11 after a record of {10, 1} gives {10, 2}: the record covers all the
                // text that undo has to take out.
                record.range = VLUnionRange(record.range, added.range);
                record.changeInLength = change + inserted;
                record.netInsertions = net + inserted;
            } else {
                const qint64 removed = added.string.size();
                // Deleting more than the record holds means that the deletion reached text from
                // before this step, so the range collapses to where the deletion began. Removing 3
                // characters at 8 from a record of {10, 1} leaves {8, 0}.
                record.range = qint64(record.range.length) < removed
                    ? VLRange{added.range.location, 0}
                    : VLRange{record.range.location, record.range.length - VLInteger(removed)};
                record.changeInLength = change - removed;
                // Characters typed in this step and then deleted must not come back on undo; older
                // ones must. With net 1 and "abc" deleted, "c" was typed in this step, so left(2)
                // puts "ab" in front of the stored string and the net count drops to 0.
                if (net - removed < 0) {
                    record.string = added.string.left(removed - net) + record.string;
                    record.netInsertions = 0;
                } else {
                    record.netInsertions = net - removed;
                }
            }
            combined = true;
        }
        // Inserted ahead of the following marker's record, because textDidChange adds up offsets
        // while it replays and so needs the list in text order.
        if (!combined)
            stored.insert(followingPosition >= 0 ? followingPosition : stored.size(), added);
    }
    undo->setUndoContext(QVariant::fromValue(stored), contextIndex);
}

// Applies one replacement to the merged text and the markers, and returns a record per touched
// marker for undoing it. With a layoutMarker, as in a replay, that marker alone is edited and gets
// mergeChoice back; without one, the markers under the range are looked up and become custom. The
// offset is how far earlier edits of the same change have moved the range.
TSTextEditRecordList TSTextScopeViewController::editTextRange(VLRange range, const QString &comparisonIndex,
                                                              const QString &string,
                                                              const TSTextLayoutMarker::Pointer &layoutMarker,
                                                              TSTextLayoutMarkerPairMergeChoice mergeChoice,
                                                              qint64 offset)
{
    // Guarantees that m_rewriteBatch exists before it is dereferenced, also for a caller that
    // opened no batch.
    const bool openedBatch = beginRewriteBatch();
    TSTextRewriteBatch &batch = *m_rewriteBatch;
    const VLInteger editStart = movedLocation(range.location, offset);
    // Read before the edit is recorded: the records keep what it replaced.
    TSTextSplices *mergedText = nullptr;
    if (VLComparisonIndexIsMerged(comparisonIndex)) {
        if (const auto merged = plainTextRepForComparisonIndex(comparisonIndex))
            mergedText = &batch.mergedTextOfRep(merged);
    }

    TSTextLayoutMarkerController &markers = m_dataController->layoutMarkerController();
    TSTextLayoutMarkerController::MarkerList touched;
    // Where the edit lands now, after the ranges before it moved the text.
    const VLRange edit{editStart, range.length};
    if (layoutMarker) {
        // A known marker needs just its own range to be current. The search in the other branch
        // compares the ranges of many markers, so there all of them have to be settled first.
        batch.bringMarkerUpToDate(*layoutMarker);
        touched.append(layoutMarker);
    } else {
        batch.settleMarkers();
        touched = markers.layoutMarkersWithType(TSTextLayoutMarkerController::AnyType, edit, comparisonIndex,
                                                &TSTextLayoutMarker::mergedRange);
        // Text beyond every marker still needs an owner, or the edit would leave no record to
        // undo; the last marker takes it.
        if (touched.isEmpty() && !markers.layoutMarkerTriplets().isEmpty()) {
            if (const auto last
                = markers.layoutMarkerTriplets().last()->layoutMarkerForComparisonIndex(comparisonIndex))
                touched.append(last);
        }
    }
    const TSTextLayoutMarkerPairMergeChoice newChoice
        = layoutMarker ? mergeChoice : TSTextLayoutMarkerPairMergeChoiceCustom;

    TSTextEditRecordList records;
    qint64 lengthOffset = 0;
    qint64 lineOffset = 0;
    // Splits the edit among the markers. Take markers {10, 5} and {15, 6} and the edit {13, 4}
    // replaced by "x": the first loses {13, 2}, gains "x" and becomes {10, 4}; the second loses
    // {15, 2}, starts one earlier and becomes {14, 4}. The offsets end at -3, which is what the
    // markers after them move by.
    for (qsizetype i = 0; i < touched.size(); ++i) {
        TSTextLayoutMarker &marker = *touched[i];
        const VLRange current = marker.mergedRange();
        VLRange removed = VLIntersectionRange(current, edit, false);
        // An edit that starts right at a marker's end takes nothing out of it. The same goes for
        // an insertion at an empty marker, so both are recorded as an empty removal at the edit's
        // start.
        const bool atMarkerEnd = editStart == VLMaxRange(current);
        const bool bothEmptyHere = current.length == 0 && edit.length == 0 && current.location == editStart;
        if (removed.isNotFound() || atMarkerEnd || bothEmptyHere)
            removed = {atMarkerEnd || bothEmptyHere || removed.isNotFound() ? editStart : removed.location, 0};
        const QString oldText
            = removed.length > 0 && mergedText ? mergedText->currentText(removed) : QString(QStringLiteral(""));
        // The first touched marker receives the whole new text; the others merely lose their part,
        // so that nothing is inserted twice.
        const QString newText = i == 0 ? string : QString();
        const auto pair = pairOfMarker(marker);
        const TSTextLayoutMarkerPairMergeChoice oldChoice
            = pair ? pair->mergeChoice() : TSTextLayoutMarkerPairMergeChoiceNone;
        // The range tells where the new text lies after the edit, the string what lay there
        // before. Replaying the record therefore swaps the two and restores the old merge choice.
        records.append({touched[i],
                        oldText,
                        {movedLocation(removed.location, lengthOffset), VLInteger(newText.size())},
                        oldChoice,
                        std::nullopt,
                        std::nullopt});

        const qint64 lengthChange = newText.size() - oldText.size();
        const qint64 lineChange = lineTerminatorCount(newText) - lineTerminatorCount(oldText);
        offsetDestinationLayoutMarker(marker, lengthOffset, lengthChange, lineOffset, lineChange);
        if (pair) {
            pair->setMergeChoice(newChoice);
            if (pair->wasConflicted()) {
                // The count changes just between no choice and custom. A second keystroke in the
                // same region goes from custom to custom and leaves it alone, and undoing the
                // first one goes back to no choice and adds the conflict again.
                if (oldChoice == TSTextLayoutMarkerPairMergeChoiceNone
                    && newChoice == TSTextLayoutMarkerPairMergeChoiceCustom)
                    updateUnresolvedConflictCount(-1);
                else if (oldChoice == TSTextLayoutMarkerPairMergeChoiceCustom
                         && newChoice == TSTextLayoutMarkerPairMergeChoiceNone)
                    updateUnresolvedConflictCount(+1);
                // Set even if the count stays the same, since the choice itself may have changed
                // and the toolbar is refreshed when the batch ends.
                m_batchChangedConflicts = true;
            }
        }
        lengthOffset += lengthChange;
        lineOffset += lineChange;
    }
    // Has to wait until the loop is done: the loop reads the replaced text at positions that hold
    // before this edit.
    if (mergedText)
        mergedText->replace(edit, string);
    if (!touched.isEmpty())
        editLayoutMarkersAfterLayoutMarker(touched.last(), lengthOffset, lineOffset, lengthOffset, lineOffset,
                                           comparisonIndex);
    endRewriteBatch(openedBatch);
    return records;
}

// Moves one marker's four current ranges. Character ranges in the merged and unified texts shift
// by the same amount, and the line ranges go by line terminators; leaving one out would let it
// drift from the text.
void TSTextScopeViewController::offsetDestinationLayoutMarker(TSTextLayoutMarker &marker, qint64 rangeOffset,
                                                              qint64 changeInLength, qint64 lineOffset,
                                                              qint64 changeInLineLength)
{
    marker.setMergedRange(movedRange(marker.mergedRange(), rangeOffset, changeInLength));
    marker.setMergedUnifiedRange(movedRange(marker.mergedUnifiedRange(), rangeOffset, changeInLength));
    marker.setMergedLineNumberRange(movedRange(marker.mergedLineNumberRange(), lineOffset, changeInLineLength));
    marker.setMergedUnifiedLineNumberRange(
        movedRange(marker.mergedUnifiedLineNumberRange(), lineOffset, changeInLineLength));
}

// Passes on the shift for the markers behind the given one, which itself stays as it is;
// editTextRange has already moved the markers it touched.
void TSTextScopeViewController::editLayoutMarkersAfterLayoutMarker(const TSTextLayoutMarker::Pointer &marker,
                                                                   qint64 offset, qint64 lineOffset,
                                                                   qint64 unifiedOffset, qint64 unifiedLineOffset,
                                                                   const QString &searchComparisonIndexKey)
{
    // The markers that follow lie after the marker in their list (the merged
    // markers, or the pairs): their computed ranges, which never change, keep
    // the order of the texts.
    const bool openedBatch = beginRewriteBatch();
    m_rewriteBatch->shiftMarkersAfter(marker.get(), offset, lineOffset, unifiedOffset, unifiedLineOffset,
                                      searchComparisonIndexKey);
    endRewriteBatch(openedBatch);
}

// Matches the view against the four panes by pointer; a view that is none of them gives an empty
// key.
QString TSTextScopeViewController::comparisonIndexForTextView(const VLTextView *textView) const
{
    if (!textView || !m_detailViewController)
        return {};
    for (const QString &side :
         {VLComparisonIndexAKey, VLComparisonIndexBKey, VLComparisonIndexMergedKey, VLComparisonIndexUnifiedKey}) {
        if (m_detailViewController->textViewWithComparisonIndex(side) == textView)
            return side;
    }
    return {};
}

// Returns a pane just when the current layout shows it: A and B in modes 2 and 3, merged in a
// three-way merge, unified in the unified layout. Other cases give null, even if the detail view
// controller still holds a view for that side.
VLTextView *TSTextScopeViewController::textViewForComparisonKey(const QString &comparisonIndex) const
{
    if (!m_detailViewController)
        return nullptr;
    const int mode = m_detailViewController->mode();
    const bool wanted = VLComparisonIndexIsMerged(comparisonIndex)                       ? isThreeWayMerge()
        : VLComparisonIndexIsA(comparisonIndex) || VLComparisonIndexIsB(comparisonIndex) ? mode == 2 || mode == 3
        : VLComparisonIndexIsUnified(comparisonIndex) ? m_detailViewController->isUnifiedLayout()
                                                      : false;
    return wanted ? m_detailViewController->textViewWithComparisonIndex(comparisonIndex) : nullptr;
}

// In mode 1 the sides A and B share the unified text, so their markers are tested there with their
// unified range; the plain range would count in a different text.
bool TSTextScopeViewController::layoutMarkerIsVisible(const TSTextLayoutMarker::Pointer &marker) const
{
    if (!marker || !m_detailViewController)
        return false;
    const QString side = marker->isMergedMarker() ? VLComparisonIndexMergedKey : marker->comparisonIndex();
    const bool onePane = m_detailViewController->mode() == 1;
    const bool unifiedText = onePane && (VLComparisonIndexIsA(side) || VLComparisonIndexIsB(side));
    const VLRange range = unifiedText ? marker->mergedUnifiedRange() : marker->mergedRange();
    VLTextView *textView
        = m_detailViewController->textViewWithComparisonIndex(unifiedText ? VLComparisonIndexUnifiedKey : side);
    if (!textView)
        return false;
    // A partial overlap with the visible characters is enough.
    return !VLIntersectionRange(range, textView->visibleCharactersRange(), false).isNotFound();
}

// An unset count reads as no conflicts, and during an open batch this still answers with the count
// from before it.
bool TSTextScopeViewController::hasUnresolvedConflicts() const
{
    return m_dataController->unresolvedConflictCount().value_or(0) > 0;
}

std::shared_ptr<TSPlainTextRep> TSTextScopeViewController::combinedTextRep() const
{
    const auto merge = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(
        m_dataController->plainTextRepControllerMerged().contentAs<std::shared_ptr<TSDataRep>>());
    return merge ? merge->combinedTextRep() : nullptr;
}

// Asks for the pane as the layout shows it, so a side A that is not on screen never counts as
// focused.
bool TSTextScopeViewController::focusedPaneShowsSideA() const
{
    const VLTextView *paneA = textViewForComparisonKey(VLComparisonIndexAKey);
    return paneA && paneA->hasFocus();
}

// Null when the side has no content or its content is not plain text.
std::shared_ptr<TSPlainTextRep> TSTextScopeViewController::sidePlainTextRep(bool sideA) const
{
    return std::dynamic_pointer_cast<TSPlainTextRep>(
        plainTextRepForComparisonIndex(sideA ? VLComparisonIndexAKey : VLComparisonIndexBKey));
}

// Compares totals instead of looking at each change: with 5 arranged changes and 2 conflicts, 3
// were merged without a conflict; with 5 and 5, none were. Outside a three-way merge the answer is
// false.
bool TSTextScopeViewController::hasAutomergedChanges() const
{
    const auto merge = std::dynamic_pointer_cast<TSText3UpDifferenceRep>(
        m_dataController->plainTextRepControllerMerged().contentAs<std::shared_ptr<TSDataRep>>());
    if (!merge)
        return false;
    return m_dataController->conflictCount() < m_dataController->changeSelectionController().arrangedObjects().size();
}
