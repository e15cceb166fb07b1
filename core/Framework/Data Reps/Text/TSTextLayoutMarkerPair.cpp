/*
 * Works out what a two-sided region of a text comparison is and builds lists of such regions. The
 * predicates read type and range lengths from the two markers at each call, so a changed marker
 * shows at once, while the merge choice held by the pair decides whether a region still counts as
 * a difference. A list of changes becomes a full layout by filling the gaps between them with
 * equalities, with a position on each side carried from pair to pair. Other functions cut changes
 * into adjoining runs, unite their character and line ranges, count them for a summary or pick out
 * equalities by their text. Ranges are read through the markers' getters, so they come in
 * whichever form, plain or mutated, the marker is set to return.
 */
#include "TSTextLayoutMarkerPair.h"

#include "TSLineFoldingIgnoreInformation.h"
#include "VLArrayAdditions.h"
#include "VLComparisonIndex.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>

TSTextLayoutMarkerPairMergeChoice TSTextLayoutMarkerPairMergeChoiceFlipped(TSTextLayoutMarkerPairMergeChoice choice)
{
    static constexpr TSTextLayoutMarkerPairMergeChoice flipped[]
        = {TSTextLayoutMarkerPairMergeChoiceB, TSTextLayoutMarkerPairMergeChoiceA,
           TSTextLayoutMarkerPairMergeChoiceBThenA, TSTextLayoutMarkerPairMergeChoiceAThenB};
    // The type is unsigned, so this test must come before the subtraction below: for choice 0 the
    // index would wrap round to a huge number.
    if (choice < TSTextLayoutMarkerPairMergeChoiceA || choice > TSTextLayoutMarkerPairMergeChoiceBThenA)
        return TSTextLayoutMarkerPairMergeChoiceNone;
    // Entry 0 belongs to choice A. A then B is 3, so it reads entry 2 and gives B then A; flipping
    // any of these four choices twice gives the first one back.
    return flipped[choice - TSTextLayoutMarkerPairMergeChoiceA];
}

TSTextLayoutMarkerPair::Pointer TSTextLayoutMarkerPair::markerPairWithRangeA(VLRange rangeA, VLRange rangeB,
                                                                             TSTextLayoutMarkerType type)
{
    return makeWithItemA(TSTextLayoutMarker::markerWithRange(rangeA, type),
                         TSTextLayoutMarker::markerWithRange(rangeB, type));
}

TSTextLayoutMarkerPair::Pointer TSTextLayoutMarkerPair::makeWithItemA(TSTextLayoutMarker::Pointer markerA,
                                                                      TSTextLayoutMarker::Pointer markerB)
{
    // Both markers must be non-null because rawMarkerA() and rawMarkerB() dereference the items
    // without a test. The assertion is checked only in builds that have Qt assertions on.
    Q_ASSERT_X(markerA && markerB, "TSTextLayoutMarkerPair::makeWithItemA", "a marker pair needs two markers");
    return adopt<TSTextLayoutMarkerPair>(std::move(markerA), std::move(markerB));
}

TSTextLayoutMarkerPair::TSTextLayoutMarkerPair(Adopting, TSTextLayoutMarker::Pointer markerA,
                                               TSTextLayoutMarker::Pointer markerB)
    : VLTextComparisonPair(std::move(markerA), std::move(markerB))
{
}

TSTextLayoutMarkerPair::Pointer TSTextLayoutMarkerPair::flippedMarkerPair() const
{
    // The markers are shared with this pair, not copied, so a range set later through either pair
    // is seen by both.
    Pointer flipped = makeWithItemA(markerB(), markerA());
    flipped->setMergeChoice(TSTextLayoutMarkerPairMergeChoiceFlipped(m_mergeChoice));
    return flipped;
}

TSTextLayoutMarker::Pointer TSTextLayoutMarkerPair::markerA() const
{
    // The constructor takes markers only, so the cast back from the base item type needs no check
    // at run time.
    return std::static_pointer_cast<TSTextLayoutMarker>(itemA());
}

TSTextLayoutMarker::Pointer TSTextLayoutMarkerPair::markerB() const
{
    return std::static_pointer_cast<TSTextLayoutMarker>(itemB());
}

bool TSTextLayoutMarkerPair::isEquality() const
{
    return TSTextLayoutMarkerPairIsEquality(*this);
}
bool TSTextLayoutMarkerPair::isChange() const
{
    return TSTextLayoutMarkerPairIsChange(*this);
}
bool TSTextLayoutMarkerPair::isInsert() const
{
    return TSTextLayoutMarkerPairIsInsert(*this);
}
bool TSTextLayoutMarkerPair::isDelete() const
{
    return TSTextLayoutMarkerPairIsDelete(*this);
}

// Choosing A keeps the deleted text, and so do both combined choices, so the region no longer
// counts as a deletion. Custom text settles the region as well.
bool TSTextLayoutMarkerPair::isDeleteConsideringMergeChoice() const
{
    return isDelete()
        && (m_mergeChoice == TSTextLayoutMarkerPairMergeChoiceNone
            || m_mergeChoice == TSTextLayoutMarkerPairMergeChoiceB);
}

bool TSTextLayoutMarkerPair::isInsertConsideringMergeChoice() const
{
    return isInsert()
        && (m_mergeChoice == TSTextLayoutMarkerPairMergeChoiceNone
            || m_mergeChoice == TSTextLayoutMarkerPairMergeChoiceA);
}

bool TSTextLayoutMarkerPair::isChangeConsideringMergeChoice() const
{
    return isChange() && m_mergeChoice == TSTextLayoutMarkerPairMergeChoiceNone;
}

// Whatever is left over counts as equal: a region settled by a merge choice, and also a change
// whose ranges are empty on both sides, since that is neither a deletion, an insertion nor a
// two-sided change.
bool TSTextLayoutMarkerPair::isEqualityConsideringMergeChoice() const
{
    return isEquality()
        || !(isDeleteConsideringMergeChoice() || isInsertConsideringMergeChoice() || isChangeConsideringMergeChoice());
}

VLRange TSTextLayoutMarkerPair::rangeForComparisonIndex(const QString &comparisonIndex,
                                                        TSTextLayoutMarkerRangeSelector selector) const
{
    // The unified index is tested first and treats the sides unequally: marker A decides whether
    // there is a range at all, marker B can only extend it. With A at {4, 2} and B at {6, 3} the
    // union is {4, 5}.
    if (VLComparisonIndexIsUnified(comparisonIndex)) {
        const VLRange rangeA = (rawMarkerA().*selector)();
        if (rangeA.isNotFound())
            return VLNotFoundRange;
        const VLRange rangeB = (rawMarkerB().*selector)();
        return rangeB.isNotFound() ? rangeA : VLUnionRange(rangeA, rangeB);
    }
    if (VLComparisonIndexIsA(comparisonIndex))
        return (rawMarkerA().*selector)();
    if (VLComparisonIndexIsB(comparisonIndex))
        return (rawMarkerB().*selector)();
    return VLNotFoundRange;
}

bool TSTextLayoutMarkerPair::isEqual(const VLTextComparisonPair *other) const
{
    if (other == this)
        return true;
    // The cast gives null both for a null argument and for a pair of another class, so either
    // compares as unequal.
    const auto *pair = dynamic_cast<const TSTextLayoutMarkerPair *>(other);
    return pair && isEqualToMarkerPair(*pair);
}

bool TSTextLayoutMarkerPair::isEqualToMarkerPair(const TSTextLayoutMarkerPair &other) const
{
    // Sides are compared in order, and ranges, types and merge choices play no part. Two pairs
    // made separately from the same ranges are therefore unequal, as each new marker has its own
    // GUID.
    return rawMarkerA().isEqualToMarker(&other.rawMarkerA()) && rawMarkerB().isEqualToMarker(&other.rawMarkerB());
}

QString TSTextLayoutMarkerPair::description() const
{
    // Each single arg() call fills the lowest numbered place still open, so the calls must keep
    // this order. The last four strings go in through one call, which keeps a percent sign and
    // digit inside a marker's description from being taken for a place to fill.
    return QStringLiteral("<%1:0x%2> mergeChoice:%3 autoMergeChoice:%4 conflicted:%5 mutatedRanges:%6\n{\n\t%7 : "
                          "%8\n\t%9 : %10\n}")
        .arg(QLatin1String(className()))
        .arg(reinterpret_cast<quintptr>(this), 0, 16)
        .arg(m_mergeChoice)
        .arg(m_autoMergedChoice)
        .arg(int(m_wasConflicted))
        .arg(int(returnsMutatedRanges()))
        .arg(TSTextLayoutMarkerPairMarkerAKey, rawMarkerA().description(), TSTextLayoutMarkerPairMarkerBKey,
             rawMarkerB().description());
}

QString TSTextLayoutMarkerPair::niceChangeSummaryStringForLayoutMarkerPairs(const TSTextLayoutMarkerPairList &pairs,
                                                                            bool consideringMergeChoices)
{
    qsizetype additions = 0, deletions = 0, changes = 0;
    for (const Pointer &pair : pairs) {
        // Both branches test deletion and insertion before change, and a pair is counted once at
        // most. They differ for a change that is empty on both sides: it is counted as a change
        // here only when merge choices are ignored.
        if (consideringMergeChoices) {
            if (pair->isDeleteConsideringMergeChoice())
                ++deletions;
            else if (pair->isInsertConsideringMergeChoice())
                ++additions;
            else if (pair->isChangeConsideringMergeChoice())
                ++changes;
        } else if (pair->isDelete()) {
            ++deletions;
        } else if (pair->isInsert()) {
            ++additions;
        } else if (!pair->isEquality()) {
            ++changes;
        }
    }
    QStringList parts;
    const auto addPart = [&parts](qsizetype count, const char *singular, const char *plural) {
        if (count > 0)
            parts.append(QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count < 2 ? singular : plural)));
    };
    // The order of these calls is the order of the words in the summary; a count of zero adds
    // nothing.
    addPart(additions, "Addition", "Additions");
    addPart(deletions, "Deletion", "Deletions");
    addPart(changes, "Change", "Changes");
    return parts.isEmpty() ? QStringLiteral("No Changes") : parts.join(QLatin1String(", "));
}

TSTextLayoutMarkerPairList TSTextLayoutMarkerPair::updatedLayoutMarkerPairs(const TSTextLayoutMarkerPairList &pairs,
                                                                            const QString &stringA,
                                                                            const QString &stringB)
{
    TSTextLayoutMarkerPairList filled;
    // Room for the largest result: one equality before each pair, the pair itself, and one
    // equality after the last.
    filled.reserve(2 * pairs.size() + 1);
    VLInteger positionA = 0, positionB = 0;
    // Fills up to the end of the last pair and leaves both positions there for the closing
    // equality. For one change at A {5, 2} and B {5, 3} in strings of 10 and 11 characters, the
    // result is an equality {0, 5} on both sides, the change, then an equality at A {7, 3} and B
    // {8, 3}.
    appendFillingGaps(filled, pairs, positionA, positionB);
    appendEqualityToEnds(filled, positionA, positionB, stringA, stringB);
    return filled;
}

void TSTextLayoutMarkerPair::appendEqualityToEnds(TSTextLayoutMarkerPairList &filled, VLInteger positionA,
                                                  VLInteger positionB, const QString &stringA, const QString &stringB)
{
    const VLInteger lengthA = stringA.size(), lengthB = stringB.size();
    // Text left on one side is enough; the other side then gets an empty range at its end. Two
    // empty strings without pairs add nothing.
    if (positionA < lengthA || positionB < lengthB) {
        filled.append(markerPairWithRangeA({positionA, lengthA - positionA}, {positionB, lengthB - positionB},
                                           TSTextLayoutMarkerTypeEquality));
    }
}

void TSTextLayoutMarkerPair::appendFillingGaps(TSTextLayoutMarkerPairList &filled, TSTextLayoutMarkerPairList pairs,
                                               VLInteger &positionA, VLInteger &positionB)
{
    // The list is a by-value parameter, so its pointers can be moved out below: a list still
    // shared with the caller detaches in this loop and the caller's pairs stay in place.
    for (Pointer &pair : pairs) {
        // Both ranges are copied out before the pair is moved into the result, because the pointer
        // is null after that and the positions still need the ends.
        const VLRange rangeA = pair->rawMarkerA().range();
        const VLRange rangeB = pair->rawMarkerB().range();
        // A gap on either side is enough. The pairs must be in order and must not overlap,
        // otherwise a location lies before its position and the gap's length comes out negative.
        if (positionA < rangeA.location || positionB < rangeB.location) {
            filled.append(markerPairWithRangeA({positionA, rangeA.location - positionA},
                                               {positionB, rangeB.location - positionB},
                                               TSTextLayoutMarkerTypeEquality));
        }
        filled.append(std::move(pair));
        positionA = rangeA.end();
        positionB = rangeB.end();
    }
}

TSTextLayoutMarkerPair::Pointer
TSTextLayoutMarkerPair::unionMarkerPairForMarkerPairs(const TSTextLayoutMarkerPairList &pairs)
{
    if (pairs.isEmpty())
        return nullptr;
    // Not found is the starting value for each union, so a side on which no pair has a range ends
    // up not found instead of being stretched to location 0.
    VLRange rangeA = VLNotFoundRange, rangeB = VLNotFoundRange, unified = VLNotFoundRange;
    VLRange lineRangeA = VLNotFoundRange, lineRangeB = VLNotFoundRange, unifiedLineRange = VLNotFoundRange;
    for (const Pointer &pair : pairs) {
        const TSTextLayoutMarker &markerA = pair->rawMarkerA();
        const TSTextLayoutMarker &markerB = pair->rawMarkerB();
        rangeA = VLUnionRangeSkippingNotFound(rangeA, markerA.range());
        rangeB = VLUnionRangeSkippingNotFound(rangeB, markerB.range());
        // The unified range gathers both sides of each pair, since it lies in the one text that
        // shows A and B together.
        unified = VLUnionRangeSkippingNotFound(VLUnionRangeSkippingNotFound(unified, markerA.unifiedRange()),
                                               markerB.unifiedRange());
        lineRangeA = VLUnionRangeSkippingNotFound(lineRangeA, markerA.lineNumberRange());
        lineRangeB = VLUnionRangeSkippingNotFound(lineRangeB, markerB.lineNumberRange());
        unifiedLineRange = VLUnionRangeSkippingNotFound(
            VLUnionRangeSkippingNotFound(unifiedLineRange, markerA.unifiedLineNumberRange()),
            markerB.unifiedLineNumberRange());
    }
    // The result is a change whatever the types of the given pairs, and it has new markers, so the
    // given pairs and their markers stay as they were.
    Pointer united = markerPairWithRangeA(rangeA, rangeB, TSTextLayoutMarkerTypeChange);
    united->markerA()->setLineNumberRange(lineRangeA);
    united->markerB()->setLineNumberRange(lineRangeB);
    // Both markers receive the same unified ranges, covering the whole united region and not just
    // their own side's part of it.
    for (const TSTextLayoutMarker::Pointer &marker : {united->markerA(), united->markerB()}) {
        marker->setUnifiedRange(unified);
        marker->setUnifiedLineNumberRange(unifiedLineRange);
    }
    return united;
}

// Cuts ordered change pairs into runs: a pair continues the run of the one
// before it when both have one type and, on the given side, the earlier range
// ends where the later one begins.
template <typename RunMap>
static TSTextLayoutMarkerPairList mapChangeRuns(const TSTextLayoutMarkerPairList &pairs, const QString &comparisonIndex,
                                                RunMap mapRun)
{
    const auto continuesRun = [&comparisonIndex](const TSTextLayoutMarkerPair::Pointer &previous,
                                                 const TSTextLayoutMarkerPair::Pointer &current) {
        const auto earlier = previous->itemForComparisonIndex(comparisonIndex);
        const auto later = current->itemForComparisonIndex(comparisonIndex);
        // An index for which a pair has no item ends the run, so each pair then stands alone.
        if (!earlier || !later || previous->type() != current->type())
            return false;
        // Ranges must touch exactly. {4, 2} ends at 6 and is continued by {6, 3} or by an empty
        // {6, 0}, but not by {7, 1}.
        return static_cast<const TSTextLayoutMarker &>(*earlier).range().end()
            == static_cast<const TSTextLayoutMarker &>(*later).range().location;
    };
    return vl_mapGroupsByBlock(pairs, continuesRun, mapRun);
}

TSTextLayoutMarkerPairList
TSTextLayoutMarkerPair::consecutiveChangesForMarkerPair(const Pointer &pair, const QString &comparisonIndex,
                                                        const TSTextLayoutMarkerPairList &changeMarkerPairs)
{
    if (!pair)
        return {};
    return mapChangeRuns(changeMarkerPairs, comparisonIndex, [&pair](const TSTextLayoutMarkerPairList &run) {
        // Membership goes by the markers' GUIDs, so the pair may be another object than the one in
        // the list, provided it holds markers with the same GUIDs.
        const bool holdsPair = std::any_of(run.cbegin(), run.cend(),
                                           [&pair](const Pointer &member) { return member->isEqual(pair.get()); });
        return holdsPair ? run : TSTextLayoutMarkerPairList();
    });
}

VLRange TSTextLayoutMarkerPair::baseLineNumberRangeForChangesAroundFileLineNumberRange(
    VLRange &fileLineNumberRange, const TSTextLayoutMarkerPairList &baseToFileChangeMarkerPairs)
{
    // The request is copied so that each run is tested against the range the caller asked for.
    // Testing against the growing range would let one run pull in the next.
    const VLRange requested = fileLineNumberRange;
    const auto meetsRequest = [&requested](const Pointer &pair) {
        return pair->type() == TSTextLayoutMarkerTypeChange
            && !VLIntersectionRange(pair->rawMarkerB().lineNumberRange(), requested, true).isNotFound();
    };
    // One member that meets the request keeps its whole run. Runs are joined by character ranges
    // on the file side, while the request is tested against line numbers.
    const TSTextLayoutMarkerPairList kept = mapChangeRuns(
        baseToFileChangeMarkerPairs, VLComparisonIndexBKey, [&meetsRequest](const TSTextLayoutMarkerPairList &run) {
            return std::any_of(run.cbegin(), run.cend(), meetsRequest) ? run : TSTextLayoutMarkerPairList();
        });
    // Without a kept run the base range stays not found and the caller's file range is unchanged.
    // If the request is lines {10, 2} and the run has file lines {8, 2} and {10, 1} with base
    // lines {7, 1} and {8, 3}, the file range grows to {8, 4} and the base range is {7, 4}.
    VLRange base = VLNotFoundRange;
    VLRange file = requested;
    for (const Pointer &pair : kept) {
        base = VLUnionRangeSkippingNotFound(base, pair->rawMarkerA().lineNumberRange());
        file = VLUnionRangeSkippingNotFound(file, pair->rawMarkerB().lineNumberRange());
    }
    fileLineNumberRange = file;
    return base;
}

TSTextLayoutMarkerPairList TSTextLayoutMarkerPair::pairsMatchingIgnoreInformation(
    const TSLineFoldingIgnoreInformation *information, const TSTextLayoutMarkerPairList &pairs,
    const QString &comparisonIndex, TSTextLayoutMarkerRangeSelector rangeSelector, const QString &text)
{
    if (!information || comparisonIndex.isEmpty() || !rangeSelector || text.isEmpty())
        return {};
    TSTextLayoutMarkerPairList matching;
    for (const Pointer &pair : pairs) {
        if (!TSTextLayoutMarkerPairIsEquality(*pair))
            continue;
        // The selector must name ranges that lie in the given text, since the result is used below
        // to cut that text.
        const VLRange range = pair->rangeForComparisonIndex(comparisonIndex, rangeSelector);
        if (range.isNotFound() || range.length == 0)
            continue;
        // A range of another text (one that reaches past this text's end) cannot be the region.
        if (range.location < 0 || range.length > text.size() || range.location > text.size() - range.length)
            continue;
        // sliced() needs a range inside the text, hence the bounds test before it. In a text of 10
        // characters {7, 3} passes, and {8, 3} is skipped because 8 is greater than 10 - 3;
        // subtracting also avoids a sum that could overflow.
        if (information->matchesObject(pair, text.sliced(range.location, range.length)))
            matching.append(pair);
    }
    return matching;
}

bool TSTextLayoutMarkerPairIsEquality(const TSTextLayoutMarkerPair &pair)
{
    // Both markers must agree here, whereas type() asks marker A alone.
    return pair.rawMarkerA().type() == TSTextLayoutMarkerTypeEquality
        && pair.rawMarkerB().type() == TSTextLayoutMarkerTypeEquality;
}

bool TSTextLayoutMarkerPairIsChange(const TSTextLayoutMarkerPair &pair)
{
    // Needs text on both sides, so a pair of change type with one empty side is an insertion or a
    // deletion and not a change in this sense.
    return TSTextLayoutMarkerIsChange(pair.rawMarkerA());
}

bool TSTextLayoutMarkerPairIsInsert(const TSTextLayoutMarkerPair &pair)
{
    return pair.rawMarkerA().range().length == 0 && pair.rawMarkerB().range().length != 0;
}

bool TSTextLayoutMarkerPairIsDelete(const TSTextLayoutMarkerPair &pair)
{
    return pair.rawMarkerA().range().length != 0 && pair.rawMarkerB().range().length == 0;
}

bool TSTextLayoutMarkerPairIsConflict(const TSTextLayoutMarkerPair &pair)
{
    return pair.wasConflicted();
}

static int compareUnsigned(VLInteger a, VLInteger b)
{
    // As unsigned numbers negative values sort after all others: -1 becomes the largest 64-bit
    // value.
    const auto left = static_cast<std::uint64_t>(a), right = static_cast<std::uint64_t>(b);
    return left < right ? -1 : (left > right ? 1 : 0);
}

int TSTextLayoutMarkerPairSortComparator(const TSTextLayoutMarkerPair &p, const TSTextLayoutMarkerPair &q)
{
    const VLRange pA = p.rawMarkerA().range(), pB = p.rawMarkerB().range();
    const VLRange qA = q.rawMarkerA().range(), qB = q.rawMarkerB().range();
    // Lengths matter only when the locations agree on both sides. With both regions at A 4, and at
    // B 4 and B 7, side A ties and side B puts the first region before the second.
    const int locationA = compareUnsigned(pA.location, qA.location);
    const int locationB = compareUnsigned(pB.location, qB.location);
    if (locationA < 0 || locationB < 0)
        return -1;
    if (locationA > 0 || locationB > 0)
        return 1;
    const int lengthA = compareUnsigned(pA.length, qA.length);
    const int lengthB = compareUnsigned(pB.length, qB.length);
    if (lengthA < 0 || lengthB < 0)
        return -1;
    if (lengthA > 0 || lengthB > 0)
        return 1;
    return 0;
}
