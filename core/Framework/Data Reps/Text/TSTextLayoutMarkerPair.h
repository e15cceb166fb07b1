#pragma once

#include "TSTextLayoutMarker.h"
#include "VLRange.h"
#include "VLTextComparisonPair.h"

#include <QList>
#include <QString>

#include <memory>

class TSLineFoldingIgnoreInformation;
class TSTextLayoutMarkerPair;

using TSTextLayoutMarkerPairList = QList<std::shared_ptr<TSTextLayoutMarkerPair>>;

// The user's (or the automatic merge's) decision for one region.
using TSTextLayoutMarkerPairMergeChoice = quint64;
inline constexpr TSTextLayoutMarkerPairMergeChoice TSTextLayoutMarkerPairMergeChoiceNone = 0;
inline constexpr TSTextLayoutMarkerPairMergeChoice TSTextLayoutMarkerPairMergeChoiceA = 1;
inline constexpr TSTextLayoutMarkerPairMergeChoice TSTextLayoutMarkerPairMergeChoiceB = 2;
inline constexpr TSTextLayoutMarkerPairMergeChoice TSTextLayoutMarkerPairMergeChoiceAThenB = 3;
inline constexpr TSTextLayoutMarkerPairMergeChoice TSTextLayoutMarkerPairMergeChoiceBThenA = 4;
inline constexpr TSTextLayoutMarkerPairMergeChoice TSTextLayoutMarkerPairMergeChoiceCustom = 5;

// The same choice with the sides swapped: A and B trade places; custom text
// and anything unknown become undecided.
TSTextLayoutMarkerPairMergeChoice TSTextLayoutMarkerPairMergeChoiceFlipped(TSTextLayoutMarkerPairMergeChoice choice);

inline const QString TSTextLayoutMarkerPairMarkerRootKey = QStringLiteral("item");
inline const QString TSTextLayoutMarkerPairMarkerAKey = QStringLiteral("itemA");
inline const QString TSTextLayoutMarkerPairMarkerBKey = QStringLiteral("itemB");

// One region of a two-way text difference: a marker on side A and one on side
// B, both equalities or both changes, with the merge choice for the region.
// The engine makes the pairs (choice 0); the application changes the choices.
// Owns its markers. Built on one thread and handed on whole; not thread-safe.
class TSTextLayoutMarkerPair : public VLTextComparisonPair
{
public:
    using Pointer = std::shared_ptr<TSTextLayoutMarkerPair>;

    // A new marker of the type for each range.
    // The marker's pair as a marker pair, or null.
    static Pointer ofMarker(const TSTextLayoutMarker &marker)
    {
        return std::dynamic_pointer_cast<TSTextLayoutMarkerPair>(marker.pair());
    }
    static Pointer markerPairWithRangeA(VLRange rangeA, VLRange rangeB, TSTextLayoutMarkerType type);
    static Pointer makeWithItemA(TSTextLayoutMarker::Pointer markerA, TSTextLayoutMarker::Pointer markerB);
    // The same markers with the sides swapped and the merge choice flipped.
    // The new pair becomes the markers' pair.
    Pointer flippedMarkerPair() const;

    TSTextLayoutMarker::Pointer markerA() const;
    TSTextLayoutMarker::Pointer markerB() const;
    // Of marker A.
    TSTextLayoutMarkerType type() const { return rawMarkerA().type(); }
    bool isInWordDiffRegion() const { return rawMarkerA().isInWordDiffRegion(); }

    bool wasConflicted() const { return m_wasConflicted; }
    void setWasConflicted(bool flag) { m_wasConflicted = flag; }
    TSTextLayoutMarkerPairMergeChoice mergeChoice() const { return m_mergeChoice; }
    void setMergeChoice(TSTextLayoutMarkerPairMergeChoice choice) { m_mergeChoice = choice; }
    TSTextLayoutMarkerPairMergeChoice autoMergedChoice() const { return m_autoMergedChoice; }
    void setAutoMergedChoice(TSTextLayoutMarkerPairMergeChoice choice) { m_autoMergedChoice = choice; }

    bool isEquality() const;
    bool isChange() const;
    bool isInsert() const;
    bool isDelete() const;
    // A deletion still counts while nothing or side B (the empty side) is
    // chosen, an insertion while nothing or side A is chosen; a change stops
    // counting as soon as any choice is made.
    bool isDeleteConsideringMergeChoice() const;
    bool isInsertConsideringMergeChoice() const;
    bool isChangeConsideringMergeChoice() const;
    bool isEqualityConsideringMergeChoice() const;

    // "A" or "B": the selector's range of that marker. "Unified": the union of
    // both markers' ranges, marker A's alone when B's is not found, not found
    // when A's is. Any other index: not found.
    VLRange rangeForComparisonIndex(const QString &comparisonIndex, TSTextLayoutMarkerRangeSelector selector) const;

    // Markers A and B pairwise equal by GUID.
    bool isEqual(const VLTextComparisonPair *other) const override;
    bool isEqualToMarkerPair(const TSTextLayoutMarkerPair &other) const;
    QString description() const override;

    // "3 Additions, 1 Deletion, 2 Changes", or "No Changes".
    static QString niceChangeSummaryStringForLayoutMarkerPairs(const TSTextLayoutMarkerPairList &pairs,
                                                               bool consideringMergeChoices = false);
    // The ordered, non-overlapping change pairs with equality pairs in every
    // gap and up to both ends of the two strings.
    static TSTextLayoutMarkerPairList updatedLayoutMarkerPairs(const TSTextLayoutMarkerPairList &pairs,
                                                               const QString &stringA, const QString &stringB);
    // Appends the ordered pairs to filled, each after an equality pair over
    // the gap since (positionA, positionB), where the pair before ended; the
    // positions move to the end of the last pair. Pieces filled this way one
    // after the other, and then again in a row, give what one pass over all
    // their pairs gives: within a filled piece no gap is left.
    static void appendFillingGaps(TSTextLayoutMarkerPairList &filled, TSTextLayoutMarkerPairList pairs,
                                  VLInteger &positionA, VLInteger &positionB);
    // Appends the equality pair from (positionA, positionB) to the ends of
    // the two strings, if either is left.
    static void appendEqualityToEnds(TSTextLayoutMarkerPairList &filled, VLInteger positionA, VLInteger positionB,
                                     const QString &stringA, const QString &stringB);
    // One change pair covering all pairs (ranges, unified ranges and line
    // numbers); null for no pairs.
    static Pointer unionMarkerPairForMarkerPairs(const TSTextLayoutMarkerPairList &pairs);
    // The run of adjoining changes of one type on the given side that holds the
    // pair; empty when no run holds it.
    static TSTextLayoutMarkerPairList
    consecutiveChangesForMarkerPair(const Pointer &pair, const QString &comparisonIndex,
                                    const TSTextLayoutMarkerPairList &changeMarkerPairs);
    // From the pairs of a base ("A") to file ("B") difference: the base line
    // range of the runs of changes that meet the file line range, which grows
    // to cover those runs on the file side.
    static VLRange baseLineNumberRangeForChangesAroundFileLineNumberRange(
        VLRange &fileLineNumberRange, const TSTextLayoutMarkerPairList &baseToFileChangeMarkerPairs);
    // The equality pairs whose text on the given side the ignore information
    // recognises, in order; empty when none does.
    static TSTextLayoutMarkerPairList pairsMatchingIgnoreInformation(const TSLineFoldingIgnoreInformation *information,
                                                                     const TSTextLayoutMarkerPairList &pairs,
                                                                     const QString &comparisonIndex,
                                                                     TSTextLayoutMarkerRangeSelector rangeSelector,
                                                                     const QString &text);

    // Marker access without reference counting, for the plain predicates. A
    // marker pair is only ever made from two markers.
    const TSTextLayoutMarker &rawMarkerA() const { return static_cast<const TSTextLayoutMarker &>(*itemA()); }
    const TSTextLayoutMarker &rawMarkerB() const { return static_cast<const TSTextLayoutMarker &>(*itemB()); }

protected:
    const char *className() const override { return "TSTextLayoutMarkerPair"; }

public:
    TSTextLayoutMarkerPair(Adopting, TSTextLayoutMarker::Pointer markerA, TSTextLayoutMarker::Pointer markerB);

private:
    bool m_wasConflicted = false;
    TSTextLayoutMarkerPairMergeChoice m_mergeChoice = TSTextLayoutMarkerPairMergeChoiceNone;
    TSTextLayoutMarkerPairMergeChoice m_autoMergedChoice = TSTextLayoutMarkerPairMergeChoiceNone;
};

// The plain predicates of the layout and drawing loops.
bool TSTextLayoutMarkerPairIsEquality(const TSTextLayoutMarkerPair &pair);
bool TSTextLayoutMarkerPairIsChange(const TSTextLayoutMarkerPair &pair);
// Insert and delete look at the range lengths only, not at the type.
bool TSTextLayoutMarkerPairIsInsert(const TSTextLayoutMarkerPair &pair);
bool TSTextLayoutMarkerPairIsDelete(const TSTextLayoutMarkerPair &pair);
bool TSTextLayoutMarkerPairIsConflict(const TSTextLayoutMarkerPair &pair);

// Ascending (-1), same (0) or descending (1) by the markers' locations, then
// lengths, as unsigned numbers: shorter regions first at one place, not-found
// ranges last.
int TSTextLayoutMarkerPairSortComparator(const TSTextLayoutMarkerPair &p, const TSTextLayoutMarkerPair &q);
