#pragma once

#include "TSTextEditingGuard.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSTextMergeSession.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TSTextMergeRep;
class TSTextScopeEditing;
class TSTextScopeViewController;

// The merge choices of one text scope: which choices can act now, which changes a command acts on, the
// editing guard asked before text that is shown filtered or normalised is
// changed, the refusal to write into a version-control tool's snapshot, the
// wait while large texts are copied off the main thread, the merge session's
// outcome applied through the scope's editing, the change counts, and the
// session's undo records registered on the undo manager of the current file
// pair. It performs the Merge menu's choice commands that its scope
// answers. Owned by its text scope controller; main thread only.
class TSTextMergeChoices : public QObject
{
    Q_OBJECT

public:
    TSTextMergeChoices(TSTextScopeViewController &scope, TSTextScopeEditing &editing);

    // The Merge menu's choices for the selected change, and for all changes or all conflicts.
    Q_INVOKABLE void chooseNoneMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceNone);
    }
    Q_INVOKABLE void chooseAMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceA);
    }
    Q_INVOKABLE void chooseBMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceB);
    }
    Q_INVOKABLE void chooseBothAFirstMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceAThenB);
    }
    Q_INVOKABLE void chooseBothBFirstMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoiceBThenA);
    }
    Q_INVOKABLE void resetAllMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForAllMarkerPairs(TSTextLayoutMarkerPairMergeChoiceNone);
    }
    Q_INVOKABLE void resolveAllUsingAMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForAllMarkerPairs(TSTextLayoutMarkerPairMergeChoiceA);
    }
    Q_INVOKABLE void resolveAllUsingBMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForAllMarkerPairs(TSTextLayoutMarkerPairMergeChoiceB);
    }
    Q_INVOKABLE void clearAllConflictsMenuItemAction(QObject * = nullptr)
    {
        selectNewMergeChoiceForConflictedMarkerPairs(TSTextLayoutMarkerPairMergeChoiceCustom);
    }

    // The bottom toolbar's merge-choice segments by tag (Alt held means the alternate choice).
    void changeMergeChoiceSegmentedControlAction(int tag, bool alternate);
    void selectNewMergeChoiceForCurrentSelectedMarkerPair(TSTextLayoutMarkerPairMergeChoice mergeChoice);
    void selectNewMergeChoiceForAllMarkerPairs(TSTextLayoutMarkerPairMergeChoice mergeChoice);
    void selectNewMergeChoiceForConflictedMarkerPairs(TSTextLayoutMarkerPairMergeChoice mergeChoice);
    // Whether a side's text was involved. The pairs' rewrites are one pass
    // over the markers and one write of each text; one undo action carries a
    // record per changed pair.
    bool selectNewMergeChoice(TSTextLayoutMarkerPairMergeChoice mergeChoice, const TSTextLayoutMarkerPairList &pairs,
                              const QString &textEditString);
    // Puts back the choices of one command's records in one pass.
    void mergeUndo(const QList<std::shared_ptr<TSTextMergeRep>> &records);
    // At least one of A and B can be written.
    bool canModifyAtLeastOneFile() const;
    // A two-file item of a changeset whose sides can neither be written: its strip offers no merge choices.
    bool isReadOnlyChangesetItem() const;
    // Whether the selected change can take the choice.
    bool canChooseForSelectedChange(TSTextLayoutMarkerPairMergeChoice choice) const;
    // Whether an undo waits while the texts the choices made now are copied
    // off the main thread, as the choice itself did; retry undoes then.
    bool waitsForRoomToUndoChoices(std::function<void()> retry);
    // Whether side A's or B's text was filtered, or normalised from JSON, on the fly, and whether its alert showed.
    TSTextEditingGuard &editingGuard() { return m_editingGuard; }

private:
    using EntryMethod = void (TSTextMergeChoices::*)(TSTextLayoutMarkerPairMergeChoice);

    // Whether a choice entry method may change the text now; when not, the
    // guard's alert shows and its "Edit" calls the entry method again.
    bool guardAllowsEditing(TSTextEditingGuard::Kind kind, TSTextLayoutMarkerPairMergeChoice choice,
                            EntryMethod continueSelector);
    // A guard's "Switch to Original": the layout stops normalising, or drops its text filter.
    void switchToOriginalText(bool normalized);
    // A choice of a two-file comparison that would write into a side a
    // version-control tool made is refused, and the refusal said beside the change.
    bool refusesChoiceIntoSnapshot(TSTextLayoutMarkerPairMergeChoice choice,
                                   const TSTextLayoutMarkerPair::Pointer &change);
    void showNoticeBesideChange(const QString &side, const TSTextLayoutMarkerPair::Pointer &change,
                                const QString &text);
    void applyChoiceToPairs(TSTextLayoutMarkerPairMergeChoice choice, const TSTextLayoutMarkerPairList &pairs,
                            bool selectAllPairsIfHidden, const QString &textEditString);
    // Whether the choice waits while the large texts it rewrites are copied
    // off the main thread, after which retry runs the command again.
    bool waitsForRoomToRewrite(TSTextLayoutMarkerPairMergeChoice choice, const TSTextLayoutMarkerPairList &pairs,
                               std::function<void()> retry);
    bool applyMergeChoices(const QList<TSTextMergeSession::Change> &changes);
    void updateChangeCountsAfterChoice(bool sideAInvolved, bool sideBInvolved);
    void registerDocumentChangeCountUndo();

    TSTextScopeViewController &m_scope;
    TSTextScopeEditing &m_editing;
    TSTextEditingGuard m_editingGuard;
};
