// The marker moving that typing and merge choices share: every edit keeps
// the layout markers' current ranges true, resolves the regions it touches
// with custom text and records what it replaced, so that undo and redo replay
// records through the same edit. A region rewrite gives a region the compared
// text of another region (or its own back, or both pieces), in its rep, in the
// unified text of a two-way comparison and in the pane on screen; the compared
// texts never change, so a region can always be given its own text back.

#include "TSTextScopeEditing.h"

#include "TSDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSPlainTextRep.h"
#include "TSText3UpDifferenceRep.h"
#include "TSTextDifferenceRep.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "TSTextRangeTests.h"
#include "TSTextRewriteBatch.h"
#include "TSTextRewriteRoom.h"
#include "TSTextScopeViewController.h"
#include "TSTextViewController.h"
#include "TSUndoManager.h"
#include "TSUnifiedTextRep.h"
#include "VLComparisonIndex.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <algorithm>

namespace {

// Line terminators, with CR LF counted once as the line tables count it, so
// that a typed or pasted CR LF moves the following line ranges by one line.
qint64 lineTerminatorCount(QStringView text)
{
    // Counts within one text only: "a\r\nb\n" gives 2, and a CR that is the last character counts
    // by itself. Callers take the count of the new text minus that of the old one as the change in
    // lines.
    qint64 count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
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

// Moves a bare position by treating it as an empty range, so that positions and marker ranges
// follow the same rule in TSTextRewriteBatch.
VLInteger movedLocation(VLInteger location, qint64 offset)
{
    return TSTextRewriteBatch::movedRange({location, 0}, offset, 0).location;
}

VLRange movedRange(VLRange range, qint64 startOffset, qint64 lengthChange)
{
    return TSTextRewriteBatch::movedRange(range, startOffset, lengthChange);
}

// The cast is unchecked, so the marker's pair must be a TSTextLayoutMarkerPair. A marker without a
// pair gives null, which callers have to test.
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
        // In a text of 20 characters, {19, 1} ends at 20 and counts as touching the trailing line
        // break, while {18, 1} does not.
        return range.location == 0 || (textLength > 0 && VLMaxRange(range) >= textLength);
    });
}

// Applies one typed edit to a marker's four current ranges. The merged and merged unified ranges
// change by the same amounts here; rewriteRegion sets them itself because there the two amounts
// can differ. The compared ranges are left alone, as they are what a region is restored from.
void offsetDestinationLayoutMarker(TSTextLayoutMarker &marker, qint64 rangeOffset, qint64 changeInLength,
                                   qint64 lineOffset, qint64 changeInLineLength)
{
    marker.setMergedRange(movedRange(marker.mergedRange(), rangeOffset, changeInLength));
    marker.setMergedUnifiedRange(movedRange(marker.mergedUnifiedRange(), rangeOffset, changeInLength));
    marker.setMergedLineNumberRange(movedRange(marker.mergedLineNumberRange(), lineOffset, changeInLineLength));
    marker.setMergedUnifiedLineNumberRange(
        movedRange(marker.mergedUnifiedLineNumberRange(), lineOffset, changeInLineLength));
}

bool isOnSideB(const TSTextLayoutMarker &marker)
{
    return !marker.isMergedMarker() && VLComparisonIndexIsB(marker.comparisonIndex());
}

// A missing rep or a range that is not found reads as empty text, so that rewriteRegion can join
// pieces without testing each one.
QString textAt(const std::shared_ptr<TSTextRep> &rep, VLRange range)
{
    if (!rep || range.isNotFound())
        return QString(QStringLiteral(""));
    return rep->text().mid(qsizetype(range.location), qsizetype(range.length));
}

// A range that is not found stays so: giving it a length would make an absent region look like a
// real one.
VLRange withLength(VLRange range, VLInteger length)
{
    return range.isNotFound() ? VLNotFoundRange : VLRange{range.location, length};
}

// A positive amount moves toward the start and a negative one away from it: {9, 3} moved back by 4
// is {5, 3}, by -4 it is {13, 3}. The sum is done in signed numbers and stops at 0, so that a
// large amount cannot wrap round.
VLRange movedBack(VLRange range, qint64 amount)
{
    if (range.isNotFound())
        return range;
    return {VLInteger(std::max<qint64>(qint64(range.location) - amount, 0)), range.length};
}

// Gives the key under which plainTextRepForComparisonIndex finds the text the marker belongs to.
// The merged test comes first, so a merged marker's own comparison index is not consulted.
QString sideOfMarker(const TSTextLayoutMarker &marker)
{
    return marker.isMergedMarker() ? VLComparisonIndexMergedKey : marker.comparisonIndex();
}

} // namespace

// The typing undo gets a function and not a pane, so that the merged pane is looked up each time
// it is needed and may be replaced meanwhile. The function refers to the scope, which must outlive
// this object.
TSTextScopeEditing::TSTextScopeEditing(TSTextScopeViewController &scope)
    : m_scope(scope)
    , m_typingUndo([&scope] { return scope.panes().textViewForComparisonKey(VLComparisonIndexMergedKey); })
{
}

TSTextScopeEditing::~TSTextScopeEditing() = default;

// The room is made on the first call. A batch receives the room's pointer when it is constructed,
// so a room first asked for while a batch is open is not known to that batch.
TSTextRewriteRoom &TSTextScopeEditing::rewriteRoom()
{
    if (!m_rewriteRoom)
        m_rewriteRoom = std::make_unique<TSTextRewriteRoom>();
    return *m_rewriteRoom;
}

void TSTextScopeEditing::triggerRelayout()
{
    TSTextABViewController *layout = m_scope.detailViewController();
    if (!layout)
        return;
    // Each pane lays out again what it shows; the three-pane merge needs its whole text laid out anew.
    for (TSTextViewController *pane : layout->textViewControllers())
        pane->invalidateTextLayout();
    layout->setNeedsDeepDisplay();
}

// The merged text is the combined text of the three-way difference, while A and B have rep
// controllers of their own. Another key, such as the unified one, gives null, and so does content
// of a different type, because the casts are checked. Callers must test the result.
std::shared_ptr<TSTextRep> TSTextScopeEditing::plainTextRepForComparisonIndex(const QString &comparisonIndex) const
{
    TSTextScopeDataController &data = m_scope.dataController();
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

// Null unless the current difference is a text difference; rewriteRegion then leaves the unified
// text out.
std::shared_ptr<TSTextRep> TSTextScopeEditing::unifiedTextRep() const
{
    const auto difference = std::dynamic_pointer_cast<TSTextDifferenceRep>(
        m_scope.dataController().textDifferenceRepController().contentAs<std::shared_ptr<TSDataRep>>());
    return difference ? difference->unifiedTextRep() : nullptr;
}

TSUndoManager *TSTextScopeEditing::currentUndoManager() const
{
    TSFileArrayController *files = m_scope.dataController().fileArrayController();
    return files ? files->currentUndoManager() : nullptr;
}

void TSTextScopeEditing::updateMergedFileChangeCount(int changeType)
{
    TSFileArrayController *files = m_scope.dataController().fileArrayController();
    if (const std::shared_ptr<TSFile> merged = files ? files->mergedFile() : nullptr)
        merged->updateChangeCount(changeType);
}

// Takes a change, not a total. While a batch is open the changes add up in
// m_batchUnresolvedConflictChange, so that -1, -1 and +1 are stored as a single -1 at the end.
void TSTextScopeEditing::updateUnresolvedConflictCount(qint64 delta)
{
    if (delta == 0)
        return;
    // A batch stores its count once, when it ends.
    if (m_rewriteBatch) {
        m_batchUnresolvedConflictChange += delta;
        return;
    }
    // A count that was not yet set is taken as 0.
    TSTextScopeDataController &data = m_scope.dataController();
    data.setUnresolvedConflictCount(data.unresolvedConflictCount().value_or(0) + delta);
}

// Answers true only to the caller that opened the batch; a nested call gets false and works in the
// batch already open. Each caller hands its answer to endRewriteBatch, so the outermost one
// commits and an inner edit cannot end the batch early.
bool TSTextScopeEditing::beginRewriteBatch()
{
    if (m_rewriteBatch)
        return false;
    m_rewriteBatch
        = std::make_unique<TSTextRewriteBatch>(m_scope.dataController().layoutMarkerController(), m_rewriteRoom.get());
    m_batchUnresolvedConflictChange = 0;
    m_batchChangedConflicts = false;
    return true;
}

void TSTextScopeEditing::endRewriteBatch(bool opened)
{
    if (!opened)
        return;
    // The member must be emptied before the conflict count is passed on. With a batch still open,
    // updateUnresolvedConflictCount would add the change to the batch's own sum again, and the
    // next beginRewriteBatch would reset it to 0 unsaved.
    const std::unique_ptr<TSTextRewriteBatch> batch = std::move(m_rewriteBatch);
    batch->commit();
    updateUnresolvedConflictCount(std::exchange(m_batchUnresolvedConflictChange, 0));
    TSTextABViewController *layout = m_scope.detailViewController();
    // The toolbar is refreshed after the count has been stored, and the search gets the pane texts
    // after the commit, so that both work from the finished edit.
    if (std::exchange(m_batchChangedConflicts, false) && layout)
        layout->updateToolbarDisplayAsResultOfMergeChoiceChange();
    if (layout)
        m_scope.find().passPaneTextsToSearch();
}

// Accepts edits only in the merged pane of a three-way merge, and none that touch the padding. An
// accepted request is remembered in m_textEditingContext, because textDidChange is told only which
// view changed, not the ranges or the strings. The typing undo hears of the edit here, before the
// text changes.
bool TSTextScopeEditing::textViewShouldChangeTextInRanges(VLTextView *textView, const std::vector<VLRange> &ranges,
                                                          const QStringList &replacementStrings)
{
    if (!m_scope.panes().isThreeWayMerge() || !VLComparisonIndexIsMerged(comparisonIndexForTextView(textView)))
        return false;
    if (touchesPadding(ranges, textView->textStorage()->length()))
        return false;
    TextEditingContext context{textView, ranges, replacementStrings};
    // A request that no change notification consumed keeps its ranges.
    if (m_textEditingContext)
        context.affectedRanges = m_textEditingContext->affectedRanges;
    m_textEditingContext = std::move(context);
    if (textView->allowsUndo())
        m_typingUndo.textWillChange(textView, ranges, replacementStrings, currentUndoManager());
    return true;
}

// Brings the markers and the merged text in line with an edit the text view has already made. An
// undo or redo is recognised by a valid context on the undo manager and replays its records;
// another edit uses the ranges remembered by textViewShouldChangeTextInRanges. Without a
// remembered request nothing happens.
void TSTextScopeEditing::textDidChange(VLTextView *textView)
{
    if (!m_textEditingContext)
        return;
    const TextEditingContext context = std::move(*m_textEditingContext);
    // Emptied before the work starts, as a request left here would lend its ranges to the next
    // one.
    m_textEditingContext.reset();
    const QString side = comparisonIndexForTextView(context.textView ? context.textView.data() : textView);
    TSUndoManager *undo = currentUndoManager();
    const bool registeredNewUndo = undo && undo->lastOperationRegisteredNewUndo();
    const qint64 contextIndex = undo ? undo->mostRecentContextIndex() : 0;
    const QVariant replayed = undo ? undo->undoContextForMostRecentUndoOperation() : QVariant();

    TSTextEditRecordList records;
    // Opened around all ranges, so that the editTextRange calls below share one commit and the
    // conflict count is stored once.
    const bool openedBatch = beginRewriteBatch();
    if (replayed.isValid()) {
        const bool undoing = undo->isUndoing();
        // Record ranges are positions in the text before the replay, so the running offset
        // corrects the later ones. With {10, 1} to become "abc" and {11, 0} to become "def", the
        // first adds 2, and the second is inserted at 13.
        qint64 offset = 0;
        for (const TSTextEditRecord &record : replayed.value<TSTextEditRecordList>()) {
            records
                += editTextRange(record.range, side, record.string, record.layoutMarker, record.mergeChoice, offset);
            offset += record.string.size() - qint64(record.range.length);
            if (m_scope.panes().isThreeWayMerge())
                updateMergedFileChangeCount(undoing ? TSFile::ChangeUndone : TSFile::ChangeRedone);
        }
        // The records made while replaying describe the way back, so an undo leaves behind what
        // its redo needs, and the reverse.
        undo->setUndoContextForUpcomingUndoOperation(QVariant::fromValue(records));
    } else {
        // Each range applies after the ones before it have moved the text.
        qint64 offset = 0;
        for (size_t i = 0; i < context.affectedRanges.size(); ++i) {
            // A range without a matching replacement string is treated as a deletion.
            const QString replacement = qsizetype(i) < context.replacementStrings.size()
                ? context.replacementStrings[qsizetype(i)]
                : QString();
            records += editTextRange(context.affectedRanges[i], side, replacement, nullptr,
                                     TSTextLayoutMarkerPairMergeChoiceNone, offset);
            offset += replacement.size() - qint64(context.affectedRanges[i].length);
        }
        // An edit that registered a new undo operation stores its records as that operation's
        // context. Typing that continues an earlier operation registers none, so its records are
        // folded into the context already stored; otherwise one undo would restore only the first
        // keystroke.
        if (registeredNewUndo) {
            if (TSDocument *owner = m_scope.document())
                owner->updateChangeCount(TSDocument::ChangeDone);
            if (m_scope.panes().isThreeWayMerge())
                updateMergedFileChangeCount(TSFile::ChangeDone);
            undo->setUndoContextForMostRecentUndoOperation(QVariant::fromValue(records));
        } else if (undo) {
            mergeTypingRecords(records, side, quint64(contextIndex));
        }
    }
    endRewriteBatch(openedBatch);
    triggerRelayout();
}

// Folds the records of continued typing into those stored at contextIndex, matching them by
// marker. A stored record keeps its merge choice, so undo goes back to the choice from before the
// typing began. It needs a current undo manager, which textDidChange checks before calling.
void TSTextScopeEditing::mergeTypingRecords(const TSTextEditRecordList &records, const QString &comparisonIndex,
                                            quint64 contextIndex)
{
    TSUndoManager *undo = currentUndoManager();
    TSTextEditRecordList stored = undo->undoContextForIndex(contextIndex).value<TSTextEditRecordList>();
    const TSTextLayoutMarkerController::MarkerList &merged
        = m_scope.dataController().layoutMarkerController().layoutMarkersMerged();
    for (const TSTextEditRecord &added : records) {
        // The marker that follows the edited one; on other sides there is none.
        TSTextLayoutMarker::Pointer following;
        if (VLComparisonIndexIsMerged(comparisonIndex)) {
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
            // Both figures are absent until a record is first merged and are derived here. A
            // record that put one character in place of "old" starts with a change of 1 - 3 = -2
            // and net insertions of 1.
            const qint64 change = record.changeInLength.value_or(qint64(record.range.length) - record.string.size());
            const qint64 net = record.netInsertions.value_or(record.range.length > 0 ? 1 : 0);
            if (added.range.length > 0) {
                // Typing puts in what the text view inserted, which an input
                // method or a completion can make longer than one character.
                const qint64 inserted = qint64(added.range.length);
                // Typing "b" at 11 after "a" at 10 joins {10, 1} and {11, 1} into {10, 2}. Undo
                // then replaces both characters at once.
                record.range = VLUnionRange(record.range, added.range);
                record.changeInLength = change + inserted;
                record.netInsertions = net + inserted;
            } else {
                const qint64 removed = added.string.size();
                // Removing more than the record's range holds leaves an empty range where the
                // removal started; otherwise the range shrinks from its end. Deleting "b" from
                // {10, 2} leaves {10, 1}.
                record.range = qint64(record.range.length) < removed
                    ? VLRange{added.range.location, 0}
                    : VLRange{record.range.location, record.range.length - VLInteger(removed)};
                record.changeInLength = change - removed;
                // Only text that was there before the typing may be restored. With "a" typed at 10
                // and "yza" then deleted from 8, net is 1 and removed is 3, so the first 3 - 1 = 2
                // characters, "yz", go in front of the stored string and the typed "a" is left
                // out.
                if (net - removed < 0) {
                    record.string = added.string.left(removed - net) + record.string;
                    record.netInsertions = 0;
                } else {
                    record.netInsertions = net - removed;
                }
            }
            combined = true;
        }
        // A marker not yet recorded goes in before the record of the marker that follows it, or at
        // the end. Replay adds up its offset from record to record, so the records must stay in
        // text order.
        if (!combined)
            stored.insert(followingPosition >= 0 ? followingPosition : stored.size(), added);
    }
    undo->setUndoContext(QVariant::fromValue(stored), contextIndex);
}

// Applies one replacement to the markers and the merged text, and returns a record for each marker
// touched, with ranges that hold after the edit. Given a marker, as in replay and
// replaceMergedRegion, it edits that one and sets mergeChoice; without one it finds the markers by
// position and makes their choice custom. The offset is how far earlier ranges of the same edit
// have moved the text.
TSTextEditRecordList TSTextScopeEditing::editTextRange(VLRange range, const QString &comparisonIndex,
                                                       const QString &string,
                                                       const TSTextLayoutMarker::Pointer &layoutMarker,
                                                       TSTextLayoutMarkerPairMergeChoice mergeChoice, qint64 offset)
{
    const bool openedBatch = beginRewriteBatch();
    TSTextRewriteBatch &batch = *m_rewriteBatch;
    const VLInteger editStart = movedLocation(range.location, offset);
    // Read before the edit is recorded: the records keep what it replaced.
    TSTextSplices *mergedText = nullptr;
    if (VLComparisonIndexIsMerged(comparisonIndex)) {
        if (const auto merged = plainTextRepForComparisonIndex(comparisonIndex))
            mergedText = &batch.mergedTextOfRep(merged);
    }

    TSTextLayoutMarkerController &markers = m_scope.dataController().layoutMarkerController();
    TSTextLayoutMarkerController::MarkerList touched;
    // Where the edit lands now, after the ranges before it moved the text.
    const VLRange edit{editStart, range.length};
    if (layoutMarker) {
        batch.bringMarkerUpToDate(*layoutMarker);
        touched.append(layoutMarker);
    } else {
        // The search compares current ranges, so shifts still pending in the batch must reach all
        // markers first. A marker passed in needs only its own shifts applied.
        batch.settleMarkers();
        touched = markers.layoutMarkersWithType(TSTextLayoutMarkerController::AnyType, edit, comparisonIndex,
                                                &TSTextLayoutMarker::mergedRange);
        // Text outside the ranges of all markers is credited to the last triplet's marker, so that
        // the edit still has a record for undo.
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
    // Markers not yet reached still have their old positions, as does edit, so the two can be
    // compared. Replacing {10, 6} with "x" over markers {8, 5} and {13, 7} removes 3 characters
    // from each. The first becomes {8, 3} with record range {10, 1}; the second moves by -2 and
    // becomes {11, 4} with record range {11, 0}.
    for (qsizetype i = 0; i < touched.size(); ++i) {
        TSTextLayoutMarker &marker = *touched[i];
        const VLRange current = marker.mergedRange();
        VLRange removed = VLIntersectionRange(current, edit, false);
        // An edit starting just where a marker ends removes nothing from it: for marker {8, 5} and
        // an edit at 13 the record is an insertion at 13. An empty marker at the insertion point
        // is handled alike.
        const bool atMarkerEnd = editStart == VLMaxRange(current);
        const bool bothEmptyHere = current.length == 0 && edit.length == 0 && current.location == editStart;
        if (removed.isNotFound() || atMarkerEnd || bothEmptyHere)
            removed = {atMarkerEnd || bothEmptyHere || removed.isNotFound() ? editStart : removed.location, 0};
        const QString oldText
            = removed.length > 0 && mergedText ? mergedText->currentText(removed) : QString(QStringLiteral(""));
        // The whole new string goes to the first marker touched and the others only lose text;
        // otherwise it would be counted once for each marker.
        const QString newText = i == 0 ? string : QString();
        const auto pair = pairOfMarker(marker);
        const TSTextLayoutMarkerPairMergeChoice oldChoice
            = pair ? pair->mergeChoice() : TSTextLayoutMarkerPairMergeChoiceNone;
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
            // Only a change between no choice and a custom one moves the count. The first
            // keystroke in a conflicted region gives -1, the next goes from custom to custom and
            // gives 0, and an undo back to no choice gives +1. The toolbar flag is set in each of
            // these cases.
            if (pair->wasConflicted()) {
                if (oldChoice == TSTextLayoutMarkerPairMergeChoiceNone
                    && newChoice == TSTextLayoutMarkerPairMergeChoiceCustom)
                    updateUnresolvedConflictCount(-1);
                else if (oldChoice == TSTextLayoutMarkerPairMergeChoiceCustom
                         && newChoice == TSTextLayoutMarkerPairMergeChoiceNone)
                    updateUnresolvedConflictCount(+1);
                m_batchChangedConflicts = true;
            }
        }
        lengthOffset += lengthChange;
        lineOffset += lineChange;
    }
    // Done once for the whole edit and after the loop, because the loop reads the replaced text
    // from mergedText.
    if (mergedText)
        mergedText->replace(edit, string);
    // The loop has moved the touched markers, so only those behind the last one still need the
    // total change.
    if (!touched.isEmpty())
        editLayoutMarkersAfterLayoutMarker(touched.last(), lengthOffset, lineOffset, lengthOffset, lineOffset,
                                           comparisonIndex);
    endRewriteBatch(openedBatch);
    return records;
}

// Leaves the shifting to the batch. Called with no batch open, it opens and commits one of its
// own, so the shift takes effect before it returns.
void TSTextScopeEditing::editLayoutMarkersAfterLayoutMarker(const TSTextLayoutMarker::Pointer &marker, qint64 offset,
                                                            qint64 lineOffset, qint64 unifiedOffset,
                                                            qint64 unifiedLineOffset,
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

// Finds the side by comparing the view with each pane of the layout; the result is empty for a
// null view, without a layout, or for a view that is none of these panes.
QString TSTextScopeEditing::comparisonIndexForTextView(const VLTextView *textView) const
{
    TSTextABViewController *layout = m_scope.detailViewController();
    if (!textView || !layout)
        return {};
    for (const QString &side :
         {VLComparisonIndexAKey, VLComparisonIndexBKey, VLComparisonIndexMergedKey, VLComparisonIndexUnifiedKey}) {
        if (layout->textViewWithComparisonIndex(side) == textView)
            return side;
    }
    return {};
}

// Gives destination the compared text of source, or with keepBoth that text joined to a second
// piece, in the order sourceFirst asks for. The second piece is secondSource, or else the
// destination's own compared text. Passing the destination as its own source without keepBoth
// restores it. Markers are resized first and texts replaced afterwards, within one batch.
void TSTextScopeEditing::rewriteRegion(const TSTextLayoutMarker::Pointer &destination,
                                       const TSTextLayoutMarker::Pointer &source,
                                       const TSTextLayoutMarker::Pointer &secondSource, bool keepBoth, bool sourceFirst)
{
    const bool openedBatch = beginRewriteBatch();
    TSTextRewriteBatch &batch = *m_rewriteBatch;
    TSTextLayoutMarker &d = *destination;
    const TSTextLayoutMarker &s = *source;
    batch.bringMarkerUpToDate(d);
    const bool destinationIsMerged = d.isMergedMarker();
    const QString side = sideOfMarker(d);
    const TSTextLayoutMarker &secondPiece = secondSource ? *secondSource : d;

    VLInteger newLength = s.range().length + (keepBoth ? secondPiece.range().length : 0);
    VLInteger newLineCount = s.lineNumberRange().length + (keepBoth ? secondPiece.lineNumberRange().length : 0);
    // Saved before the marker is resized, since the rep and the pane still hold the old text at
    // this range when they are changed below. The same holds for unifiedReplaced.
    const VLRange replaced = d.mergedRange();
    const qint64 lengthChange = qint64(newLength) - qint64(replaced.length);
    const qint64 lineChange = qint64(newLineCount) - qint64(d.mergedLineNumberRange().length);
    d.setMergedRange(withLength(replaced, newLength));
    d.setMergedLineNumberRange(withLength(d.mergedLineNumberRange(), newLineCount));

    qint64 unifiedChange = 0;
    qint64 unifiedLineChange = 0;
    const VLRange unifiedReplaced = d.mergedUnifiedRange();
    if (!destinationIsMerged) {
        VLInteger unifiedLength = 0;
        VLInteger unifiedLineCount = 0;
        // The destination's region of the unified text keeps a length in two cases: its own text
        // restored, or both pieces kept with the source on side B. Otherwise it becomes empty, and
        // the choice of unifiedPiece below must follow the same cases, or ranges and text would
        // disagree.
        if (&s == &d) {
            unifiedLength = s.range().length;
            unifiedLineCount = s.lineNumberRange().length;
        } else if (keepBoth && isOnSideB(s)) {
            unifiedLength = d.unifiedRange().length + s.unifiedRange().length;
            unifiedLineCount = d.unifiedLineNumberRange().length + s.unifiedLineNumberRange().length;
        }
        // Counted as shrinkage, old minus new, the opposite of lengthChange: going from 12 to 5
        // characters gives 7, and movedBack takes the sibling 7 toward the start.
        unifiedChange = qint64(unifiedReplaced.length) - qint64(unifiedLength);
        unifiedLineChange = qint64(d.mergedUnifiedLineNumberRange().length) - qint64(unifiedLineCount);
        d.setMergedUnifiedRange(withLength(unifiedReplaced, unifiedLength));
        d.setMergedUnifiedLineNumberRange(withLength(d.mergedUnifiedLineNumberRange(), unifiedLineCount));
        // The sibling moves only if it comes later in the unified text. The compared ranges decide
        // this, because edits do not change them.
        if (const auto sibling = std::static_pointer_cast<TSTextLayoutMarker>(d.sibling());
            sibling && d.unifiedRange().location < sibling->unifiedRange().location) {
            sibling->setMergedUnifiedRange(movedBack(sibling->mergedUnifiedRange(), unifiedChange));
            sibling->setMergedUnifiedLineNumberRange(
                movedBack(sibling->mergedUnifiedLineNumberRange(), unifiedLineChange));
        }
    }
    editLayoutMarkersAfterLayoutMarker(destination, lengthChange, lineChange, unifiedChange, unifiedLineChange, side);

    // The new text, from the texts as compared.
    const auto sourceRep = plainTextRepForComparisonIndex(sideOfMarker(s));
    const auto destinationRep = plainTextRepForComparisonIndex(side);
    const QString piece = textAt(sourceRep, s.range());
    QString newText = piece;
    if (keepBoth) {
        // A second source is read from side B whatever its marker says, so callers must pass a
        // marker of that side.
        const QString second = secondSource
            ? textAt(plainTextRepForComparisonIndex(VLComparisonIndexBKey), secondSource->range())
            : textAt(destinationRep, d.range());
        newText = sourceFirst ? piece + second : second + piece;
    }
    if (destinationRep)
        batch.replaceInRep(destinationRep, replaced, newText);
    QString unifiedPiece = newText;
    if (!destinationIsMerged) {
        if (&s != &d && (!keepBoth || !isOnSideB(s)))
            unifiedPiece = QString(QStringLiteral(""));
        // A region with no place in the unified text is skipped, as there is nothing to replace.
        if (const auto unified = unifiedTextRep(); unified && !unifiedReplaced.isNotFound())
            batch.replaceInRep(unified, unifiedReplaced, unifiedPiece);
    }

    // The pane on screen.
    if (VLTextView *textView = paneShowingRewriteOf(side)) {
        // A single pane outside a three-way merge shows the unified text, so it needs the unified
        // range and piece; the ranges of one side would hit the wrong characters there.
        const bool onePane = m_scope.detailViewController()->mode() == 1 && !m_scope.panes().isThreeWayMerge();
        batch.replaceInPane(textView, onePane ? unifiedReplaced : replaced, onePane ? unifiedPiece : newText, true);
    }
    endRewriteBatch(openedBatch);
}

// A three-way merge gives the merged pane whatever the side. In mode 2 each side has its own pane,
// and a side other than B gets A's; in mode 1 the first pane serves both. Null means no pane needs
// changing.
VLTextView *TSTextScopeEditing::paneShowingRewriteOf(const QString &side) const
{
    TSTextABViewController *layout = m_scope.detailViewController();
    if (!layout)
        return nullptr;
    const int mode = layout->mode();
    if (m_scope.panes().isThreeWayMerge())
        return layout->textViewWithComparisonIndex(VLComparisonIndexMergedKey);
    if (mode == 2)
        return layout->textViewWithComparisonIndex(VLComparisonIndexIsB(side) ? VLComparisonIndexBKey
                                                                              : VLComparisonIndexAKey);
    if (mode == 1 && !layout->textViewControllers().isEmpty())
        return layout->textViewControllers().first()->textView();
    return nullptr;
}

// Needs an open batch, which it uses untested. The marker is brought up to date first, since its
// range is applied to the text as it stands with the batch's edits, not as compared.
QString TSTextScopeEditing::currentMergedText(const TSTextLayoutMarker::Pointer &merged)
{
    m_rewriteBatch->bringMarkerUpToDate(*merged);
    const auto combined = plainTextRepForComparisonIndex(VLComparisonIndexMergedKey);
    return combined ? m_rewriteBatch->mergedTextOfRep(combined).currentText(merged->mergedRange()) : QString();
}

void TSTextScopeEditing::replaceMergedRegion(const TSTextLayoutMarker::Pointer &merged, const QString &text)
{
    // Also needs an open batch. The region is copied after the pending shifts and before
    // editTextRange resizes the marker, because the pane still holds the old text at the old
    // range. As that range is already current, the offset passed is 0.
    m_rewriteBatch->bringMarkerUpToDate(*merged);
    const VLRange region = merged->mergedRange();
    editTextRange(region, VLComparisonIndexMergedKey, text, merged, TSTextLayoutMarkerPairMergeChoiceCustom, 0);
    if (VLTextView *pane = m_scope.panes().textViewForComparisonKey(VLComparisonIndexMergedKey))
        m_rewriteBatch->replaceInPane(pane, region, text, false);
}
