#pragma once

#include "TSTextEditRecord.h"
#include "TSTextMergeSession.h"
#include "TSTextTypingUndo.h"
#include "VLTextViewControllerEditingDelegate.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class TSTextRep;
class TSTextRewriteBatch;
class TSTextRewriteRoom;
class TSTextScopeViewController;
class TSUndoManager;
class VLTextView;

// Every change of the compared texts of one text scope: typing in the merged
// pane of a merge (it is that pane's editing delegate) and the region
// rewrites of merge choices. Each edit keeps the layout markers' current
// ranges true, resolves the regions it touches with custom text, counts the
// unresolved conflicts it changes and records what it replaced, so that undo
// and redo replay records through the same edit. Edits gather in one rewrite
// batch for the outermost call. Owned by its text scope controller; main
// thread only.
class TSTextScopeEditing final : public VLTextViewControllerEditingDelegate, public TSTextMergeRewriter
{
public:
    explicit TSTextScopeEditing(TSTextScopeViewController &scope);
    ~TSTextScopeEditing() override;

    // Only the merged pane of a merge is typed in, and never over its padding line feed or trailing break.
    bool textViewShouldChangeTextInRanges(VLTextView *textView, const std::vector<VLRange> &ranges,
                                          const QStringList &replacementStrings) override;
    void textDidChange(VLTextView *textView) override;
    // The stored request between a change request and its change notification.
    struct TextEditingContext
    {
        QPointer<VLTextView> textView;
        std::vector<VLRange> affectedRanges;
        QStringList replacementStrings;
    };
    const std::optional<TextEditingContext> &textEditingContext() const { return m_textEditingContext; }
    // "A", "B", "Merged", "Unified", or a null string for a view of no pane of the scope.
    QString comparisonIndexForTextView(const VLTextView *textView) const;

    // Replaces the range of side x's text (only the merged text is stored
    // here) and moves the markers it touches and every marker after them;
    // the touched pairs get the choice (custom text when no marker is given).
    TSTextEditRecordList editTextRange(VLRange range, const QString &comparisonIndex, const QString &string,
                                       const TSTextLayoutMarker::Pointer &layoutMarker,
                                       TSTextLayoutMarkerPairMergeChoice mergeChoice, qint64 offset);
    // TSTextMergeRewriter: the merge session's rewrites, done on the
    // scope's texts, markers and panes in the open batch. A region's new text
    // goes into its rep, the unified text and the pane on screen.
    void rewriteRegion(const TSTextLayoutMarker::Pointer &destination, const TSTextLayoutMarker::Pointer &source,
                       const TSTextLayoutMarker::Pointer &secondSource, bool keepBoth, bool sourceFirst) override;
    QString currentMergedText(const TSTextLayoutMarker::Pointer &merged) override;
    void replaceMergedRegion(const TSTextLayoutMarker::Pointer &merged, const QString &text) override;

    // Rewrites gather in one batch for the outermost call: whether this call opened it, and the commit of the one that
    // did.
    bool beginRewriteBatch();
    void endRewriteBatch(bool opened);
    // The open batch; null outside one.
    TSTextRewriteBatch *rewriteBatch() const { return m_rewriteBatch.get(); }
    // Where large texts are copied off the main thread before a rewrite; made on first use.
    TSTextRewriteRoom &rewriteRoom();
    // Counted once, when the open batch ends.
    void updateUnresolvedConflictCount(qint64 delta);
    // The pane whose text a rewrite of the side's region changes.
    VLTextView *paneShowingRewriteOf(const QString &side) const;
    // The texts the editing changes; null when the data controller holds none.
    std::shared_ptr<TSTextRep> plainTextRepForComparisonIndex(const QString &comparisonIndex) const;
    TSUndoManager *currentUndoManager() const;
    // TSFile's change types.
    void updateMergedFileChangeCount(int changeType);
    // Each pane of the layout lays out again what it shows.
    void triggerRelayout();

private:
    std::shared_ptr<TSTextRep> unifiedTextRep() const;
    // Typing added to the step stored at the index: its records merged with the new ones.
    void mergeTypingRecords(const TSTextEditRecordList &records, const QString &comparisonIndex, quint64 contextIndex);
    void editLayoutMarkersAfterLayoutMarker(const TSTextLayoutMarker::Pointer &marker, qint64 offset, qint64 lineOffset,
                                            qint64 unifiedOffset, qint64 unifiedLineOffset,
                                            const QString &searchComparisonIndexKey);

    TSTextScopeViewController &m_scope;
    std::optional<TextEditingContext> m_textEditingContext;
    // The merged pane's typing as undo steps of the pair's undo manager.
    TSTextTypingUndo m_typingUndo;
    std::unique_ptr<TSTextRewriteBatch> m_rewriteBatch;
    std::unique_ptr<TSTextRewriteRoom> m_rewriteRoom;
    // What the open batch changed of the unresolved conflicts, and whether the toolbar is to show it.
    qint64 m_batchUnresolvedConflictChange = 0;
    bool m_batchChangedConflicts = false;
};
