#include "VLTextEditGenerator.h"

#include "VLComparisonIndex.h"
#include "VLStringEnumeration.h"
#include "VLStringLineRanges.h"

#include <algorithm>
#include <utility>
#include <stdexcept>

static VLTextEditPair::Pointer editPairForDiff(const VLTextDiff &diff)
{
    const VLTextEditType type = diff.isChange() ? VLTextEditTypeChange : static_cast<VLTextEditType>(diff.type());
    return VLTextEditPair::editPairWithEditA(VLTextEdit::editWithString(diff.string(), diff.rangeA(), type),
                                             VLTextEdit::editWithString(diff.string(), diff.rangeB(), type));
}

// The second pair starts on both sides exactly where the first one ends.
static bool pairsAreAdjacent(const VLTextEditPair &first, const VLTextEditPair &second)
{
    return first.editA()->characterRange().end() == second.editA()->characterRange().location
        && first.editB()->characterRange().end() == second.editB()->characterRange().location;
}

static VLTextEdit::Pointer nonEmptyEditOr(const VLTextEdit::Pointer &edit, const VLTextEdit::Pointer &fallback)
{
    return edit->characterRange().length != 0 ? edit : fallback;
}

VLTextEditPairList VLTextEditGenerator::editPairsForDiffs(const VLTextDiffList &diffs)
{
    VLTextEditPairList result;
    result.reserve(diffs.size());
    VLTextEditPair::Pointer pending;
    for (const VLTextDiff &diff : diffs) {
        if (diff.isEndOfFile())
            continue;
        VLTextEditPair::Pointer pair = editPairForDiff(diff);
        if (pair->type() != VLTextEditTypeChange) {
            if (pending)
                result.append(std::exchange(pending, nullptr));
            result.append(std::move(pair));
        } else if (!pending) {
            pending = std::move(pair);
        } else if (pairsAreAdjacent(*pending, *pair)) {
            result.append(VLTextEditPair::editPairWithEditA(nonEmptyEditOr(pending->editA(), pair->editA()),
                                                            nonEmptyEditOr(pending->editB(), pair->editB())));
            pending = nullptr;
        } else {
            result.append(std::exchange(pending, std::move(pair)));
        }
    }
    if (pending)
        result.append(std::move(pending));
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
        if (index == count - 1)
            break;
        if (type != VLTextEditTypeDelete || editPairs[index + 1]->type() != VLTextEditTypeInsert)
            continue;
        const VLTextEditPair::Pointer before = index > 0 ? editPairs[index - 1] : nullptr;
        const VLTextEditPair::Pointer twoAfter = index + 2 < count ? editPairs[index + 2] : nullptr;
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
    if (holdsNewline(deletedText) && !staysOnOneLineBetweenEqualities(candidate, insertedText))
        return false;
    return !holdsNewline(insertedText) || staysOnOneLineBetweenEqualities(candidate, deletedText);
}

VLTextEditPair::Pointer VLTextEditGenerator::changeRepresentationForCandidate(const VLTextEditChangeCandidate &candidate)
{
    QString stringA(QLatin1String(""));
    QString stringB(QLatin1String(""));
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
