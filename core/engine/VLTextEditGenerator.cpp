/*
 * Makes edit pairs from differences by two routes. The first walks the list once, holding back at
 * most one change until the next difference shows whether the two join. The second computes each
 * pair's ranges from the lengths of the texts before it; its pairs can then go through the
 * candidate search, the line test and the merge into one change pair. No state outlives a call,
 * and the order of the input is kept throughout.
 */
#include "VLTextEditGenerator.h"

#include "VLComparisonIndex.h"
#include "VLStringEnumeration.h"
#include "VLStringLineRanges.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

static VLTextEditPair::Pointer editPairForDiff(const VLTextDiff &diff)
{
    // The change flag overrides the difference's own type, so a flagged deletion or insertion
    // becomes a change on both sides.
    const VLTextEditType type = diff.isChange() ? VLTextEditTypeChange : static_cast<VLTextEditType>(diff.type());
    return VLTextEditPair::editPairWithEditA(VLTextEdit::editWithString(diff.string(), diff.rangeA(), type),
                                             VLTextEdit::editWithString(diff.string(), diff.rangeB(), type));
}

// Whether the diff makes edits at all: one that does not is left alone, so
// that making its own pair refuses it.
static bool makesEdits(const VLTextDiff &diff)
{
    return !diff.string().isNull() && !diff.rangeA().isNotFound() && !diff.rangeB().isNotFound();
}

// The second change starts on both sides exactly where the first one ends.
static bool diffsAreAdjacent(const VLTextDiff &first, const VLTextDiff &second)
{
    // For example, a deletion with A at 5, length 3, and B at 5, length 0, ends at 8 and 5; an
    // insertion with A at 8, length 0, and B at 5, length 4, starts there, so the two are
    // adjacent.
    return makesEdits(first) && makesEdits(second) && first.rangeA().end() == second.rangeA().location
        && first.rangeB().end() == second.rangeB().location;
}

// Of two adjacent changes (a deletion and an insertion), the edit of each
// side from the one that is not empty there, made once: a minified file's
// hundreds of thousands of word changes would otherwise make each pair three
// times over.
static VLTextEditPair::Pointer joinedEditPair(const VLTextDiff &first, const VLTextDiff &second)
{
    // With a deletion of length 3 in A and an insertion of length 4 in B, side A comes from the
    // first and side B from the second. The order of the two does not matter, since each side is
    // tested on its own.
    const VLTextDiff &sideA = first.rangeA().length != 0 ? first : second;
    const VLTextDiff &sideB = first.rangeB().length != 0 ? first : second;
    return VLTextEditPair::editPairWithEditA(
        VLTextEdit::editWithString(sideA.string(), sideA.rangeA(), VLTextEditTypeChange),
        VLTextEdit::editWithString(sideB.string(), sideB.rangeB(), VLTextEditTypeChange));
}

VLTextEditPairList VLTextEditGenerator::editPairsForDiffs(const VLTextDiffList &diffs)
{
    VLTextEditPairList result;
    result.reserve(diffs.size());
    // The change seen last whose pair is not yet in the result. It points into diffs, which must
    // stay unmodified during the loop.
    const VLTextDiff *pending = nullptr;
    for (const VLTextDiff &diff : diffs) {
        // Skipped before pending is looked at, so a marker between two changes does not keep them
        // from joining.
        if (diff.isEndOfFile())
            continue;
        if (!diff.isChange()) {
            // The held change precedes this difference, so its pair must go in first; the exchange
            // clears pending in the same step, or it would be added again later.
            if (pending)
                result.append(editPairForDiff(*std::exchange(pending, nullptr)));
            result.append(editPairForDiff(diff));
        } else if (!pending) {
            pending = &diff;
        } else if (diffsAreAdjacent(*pending, diff)) {
            // Clearing pending here is what limits a join to two: the next change starts a new
            // wait.
            result.append(joinedEditPair(*pending, diff));
            pending = nullptr;
        } else {
            // The two do not touch, so the older one goes out alone and the newer one waits for
            // its own successor.
            result.append(editPairForDiff(*std::exchange(pending, &diff)));
        }
    }
    // A change at the end of the list has no successor to release it and would be lost without
    // this.
    if (pending)
        result.append(editPairForDiff(*pending));
    return result;
}

QString VLTextEditGenerator::sourceStringAForEdits(const VLTextEditPairList &editPairs)
{
    return sourceStringWithComparisonIndex(VLComparisonIndexAKey, editPairs);
}

QString VLTextEditGenerator::sourceStringBForEdits(const VLTextEditPairList &editPairs)
{
    return sourceStringWithComparisonIndex(VLComparisonIndexBKey, editPairs);
}

QString VLTextEditGenerator::sourceStringWithComparisonIndex(const QString &comparisonIndex,
                                                             const VLTextEditPairList &editPairs)
{
    if (!VLComparisonIndexIsAB(comparisonIndex))
        throw std::invalid_argument("VLTextEditGenerator sourceStringWithComparisonIndex");
    const bool sideA = VLComparisonIndexIsA(comparisonIndex);
    QString source;
    // A deletion pair from editPairsForDiffs carries the deleted text on both sides, so its text
    // would turn up in side B's string too.
    for (const auto &pair : editPairs)
        source += (sideA ? pair->editA() : pair->editB())->string();
    return source;
}

VLTextEditPairList VLTextEditGenerator::editPairsFromDifferences(const VLTextDiffList &diffs)
{
    if (diffs.isEmpty())
        throw std::invalid_argument("VLTextEditGenerator editPairsFromDifferences");
    VLTextEditPairList result;
    result.reserve(diffs.size());
    VLRange rangeA = VLZeroRange;
    VLRange rangeB = VLZeroRange;
    for (const VLTextDiff &diff : diffs) {
        // The lengths are still those the previous call wrote, so this must run before the next
        // call. Equal "abc", deleted "de", inserted "x" give A the ranges (0,3), (3,2), (5,0) and
        // B (0,3), (3,0), (3,1), as location and length.
        rangeA.location += rangeA.length;
        rangeB.location += rangeB.length;
        result.append(VLTextEditPair::makeWithTextDifference(diff, rangeA, rangeB));
    }
    return result;
}

static bool isEquality(const VLTextEditPair::Pointer &pair)
{
    return pair->type() == VLTextEditTypeEqual;
}

QList<VLTextEditChangeCandidate> VLTextEditGenerator::findChangeCandidates(const VLTextEditPairList &editPairs)
{
    if (editPairs.isEmpty())
        throw std::invalid_argument("VLTextEditGenerator findChangeCandidates");
    QList<VLTextEditChangeCandidate> candidates;
    const qsizetype count = editPairs.size();
    for (qsizetype index = 0; index < count; ++index) {
        const VLTextEditType type = editPairs[index]->type();
        if (type == VLTextEditTypeEqual || type == VLTextEditTypeInsert)
            continue;
        // The last pair has no successor, and the next test reads index + 1.
        if (index == count - 1)
            break;
        if (type != VLTextEditTypeDelete || editPairs[index + 1]->type() != VLTextEditTypeInsert)
            continue;
        const VLTextEditPair::Pointer before = index > 0 ? editPairs[index - 1] : nullptr;
        const VLTextEditPair::Pointer twoAfter = index + 2 < count ? editPairs[index + 2] : nullptr;
        // Types equal, delete, insert, equal give one candidate, and so does delete, insert alone.
        // Delete, insert, delete gives none, because the pair two after is not an equality.
        if ((!before || isEquality(before)) && (!twoAfter || isEquality(twoAfter)))
            candidates.append(VLTextEditChangeCandidate(before, editPairs[index], editPairs[index + 1], twoAfter));
    }
    return candidates;
}

static bool holdsNewline(const QString &text)
{
    return std::ranges::any_of(text, [](QChar c) { return VLCharacterIsNewline(c.unicode()); });
}

// Whether the text put between the two equalities' A texts stays on one line.
static bool staysOnOneLineBetweenEqualities(const VLTextEditChangeCandidate &candidate, const QString &text)
{
    // Side A's equality texts serve for both sides' texts, as an equality reads the same in A and
    // B.
    QString joined;
    if (candidate.precedingEquality())
        joined += candidate.precedingEquality()->editA()->string();
    joined += text;
    if (candidate.followingEquality())
        joined += candidate.followingEquality()->editA()->string();
    return numberOfLines(joined) <= 1;
}

bool VLTextEditGenerator::candidateIsChange(const VLTextEditChangeCandidate &candidate)
{
    const auto &deleted = candidate.deletedPair();
    const auto &inserted = candidate.insertedPair();
    if (!deleted || !inserted || deleted->type() != VLTextEditTypeDelete || inserted->type() != VLTextEditTypeInsert)
        throw std::invalid_argument("VLTextEditGenerator candidateIsChange");
    const QString &deletedText = deleted->editA()->string();
    const QString &insertedText = inserted->editB()->string();
    // Each text with a line break is tested by putting the other text in its place. If neither has
    // one, the answer is true whatever the equalities hold. Deleted "a\nb" and inserted "c"
    // between "x " and " y" give "x c y", one line, so they are a change; with " y\nz" after them
    // they are not.
    if (holdsNewline(deletedText) && !staysOnOneLineBetweenEqualities(candidate, insertedText))
        return false;
    return !holdsNewline(insertedText) || staysOnOneLineBetweenEqualities(candidate, deletedText);
}

VLTextEditPair::Pointer
VLTextEditGenerator::changeRepresentationForCandidate(const VLTextEditChangeCandidate &candidate)
{
    // Empty rather than null, because editWithString throws for a null text.
    QString stringA(QLatin1String(""));
    QString stringB(QLatin1String(""));
    // If the candidate lacks a deletion or an insertion, that side's range stays not found and
    // editWithString throws, so both must be present.
    VLRange rangeA = VLNotFoundRange;
    VLRange rangeB = VLNotFoundRange;
    for (const auto &pair : candidate) {
        if (pair->type() == VLTextEditTypeDelete) {
            stringA = pair->editA()->string();
            rangeA = pair->editA()->characterRange();
        } else if (pair->type() == VLTextEditTypeInsert) {
            stringB = pair->editB()->string();
            rangeB = pair->editB()->characterRange();
        }
    }
    return VLTextEditPair::makeWithStringA(stringA, stringB, rangeA, rangeB, VLTextEditTypeChange);
}
