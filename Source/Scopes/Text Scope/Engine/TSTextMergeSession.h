#pragma once

#include "TSTextLayoutMarkerPair.h"
#include "TSTextMergeRep.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TSFile;

// What rewrites the texts for a merge choice: the text scope's view
// controller, which changes the reps, the markers and the pane on screen in
// one batch; a test's own, on plain strings. The session says what to
// rewrite, in order; the rewriter moves the markers behind a rewritten region.
class TSTextMergeRewriter
{
public:
    virtual ~TSTextMergeRewriter() = default;

    // The destination's region gets the compared text of source's; with
    // keepBoth, that piece and the compared text of secondSource (or, without
    // one, of the destination itself), source's first when sourceFirst. A
    // region given its own marker as source gets its own text back.
    virtual void rewriteRegion(const TSTextLayoutMarker::Pointer &destination,
                               const TSTextLayoutMarker::Pointer &source,
                               const TSTextLayoutMarker::Pointer &secondSource, bool keepBoth, bool sourceFirst)
        = 0;
    // The merged region's text as it stands now (custom text, kept for its undo).
    virtual QString currentMergedText(const TSTextLayoutMarker::Pointer &merged) = 0;
    // The merged region gets text typed for it.
    virtual void replaceMergedRegion(const TSTextLayoutMarker::Pointer &merged, const QString &text) = 0;
};

// A merge's choices below the views: it gives the change pairs their merge
// choices, tells how the unresolved-conflict count moves, has the rewriter
// change the texts each choice needs (a three-way merge's merged region; in
// a two-way comparison, A's and B's regions), and makes the undo records
// that put the choices back, also after the sides were swapped. It holds no
// widget and opens no dialog: the text scope asks it and shows the outcome.
// Main thread only.
class TSTextMergeSession
{
public:
    using Choice = TSTextLayoutMarkerPairMergeChoice;

    // A pair and the choice (with its custom text) it is to get.
    struct Change
    {
        TSTextLayoutMarkerPair::Pointer pair;
        Choice choice;
        QString textEditString;
    };

    // What applying changes did.
    struct Outcome
    {
        // The pairs whose choice changed, in the order of the changes.
        TSTextLayoutMarkerPairList changed;
        // One per changed pair: the choice it had, for the undo.
        QList<std::shared_ptr<TSTextMergeRep>> undoRecords;
        bool sideAInvolved = false;
        bool sideBInvolved = false;
        // How many more (+) or fewer (-) conflicts are unresolved.
        qint64 unresolvedConflictChange = 0;
    };

    // The path a file had when a record was made, and has now; empty for none.
    using FilePath = std::function<QString(const std::shared_ptr<TSFile> &)>;

    static inline const QString UnrelatedUndoReason
        = QStringLiteral("An undo on two files unrelated to this undo manager was a complete surprise to me at this "
                         "point in your program.");

    explicit TSTextMergeSession(bool threeWay)
        : m_threeWay(threeWay)
    {
    }

    bool isThreeWay() const { return m_threeWay; }

    // Gives each pair its choice, in order, and has the rewriter change the
    // texts. fileA is side A's file now, kept in the undo records.
    Outcome applyMergeChoices(const QList<Change> &changes, TSTextMergeRewriter &rewriter,
                              const std::shared_ptr<TSFile> &fileA) const;

    // The changes that put the recorded choices back. A record made with the
    // sides as they are finds its own pair; one made before the sides were
    // swapped finds the pair that shows its region now (among currentPairs)
    // and gets the mirrored choice (custom text stays); one for other files,
    // or whose region is gone, is dropped with a warning.
    static QList<Change> changesUndoing(const QList<std::shared_ptr<TSTextMergeRep>> &records,
                                        const FilePath &pathOfFile, const std::shared_ptr<TSFile> &currentA,
                                        const std::shared_ptr<TSFile> &currentB,
                                        const TSTextLayoutMarkerPairList &currentPairs);

    // The count of unresolved conflicts moves by this when a pair's choice changes.
    static qint64 unresolvedConflictChange(const TSTextLayoutMarkerPair &pair, Choice previous, Choice next);
    // Whether the choice writes into side A's text (B's, with involvesSideB) in a two-way comparison.
    static bool involvesSideA(Choice choice);
    static bool involvesSideB(Choice choice);

private:
    // The rewrites of one pair's new choice.
    void rewriteThreeWay(const TSTextLayoutMarkerPair &pair, Choice previous, const Change &change,
                         TSTextMergeRewriter &rewriter) const;
    static void rewriteTwoWay(const TSTextLayoutMarkerPair &pair, Choice previous, Choice next,
                              TSTextMergeRewriter &rewriter);

    bool m_threeWay;
};
