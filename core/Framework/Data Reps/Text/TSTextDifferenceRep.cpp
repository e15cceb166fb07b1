/*
 * Turns the raw result of a text comparison into the rep that holds its differences, edit pairs,
 * marker pairs and optional unified text. Data flows from the result through the edit pair
 * generator and, on request, through the unified text generator, whose output replaces the first
 * marker and edit pairs. The constructor then gives the rep a second unified text for merging,
 * which copy() carries over separately. Equality and hash both rest on the edit pairs, so a change
 * to one must be checked against the other.
 */
#include "TSTextDifferenceRep.h"

#include "TSDataType.h"
#include "TSDeferredText.h"
#include "TSUnifiedTextRep.h"
#include "VLTextComparisonItem.h"
#include "VLTextDiffResult.h"
#include "VLTextDiffUnifiedRepresentationGenerator.h"

#include <QStringList>

#include <algorithm>

TSTextDifferenceRep::Pointer TSTextDifferenceRep::textDiffRepForTextDiffResult(const VLTextDiffResult &result,
                                                                               const QString &stringA,
                                                                               const QString &stringB,
                                                                               bool calculateUnifiedDiff,
                                                                               const TSCancelableTask *owningTask)
{
    // These pairs are final only without a unified text; otherwise they are input to the unified
    // run, and its own lists replace them below.
    VLTextEditPairList editPairs = VLTextEditGenerator::editPairsForDiffs(result.wordDiffs());
    TSTextLayoutMarkerPairList markerPairs = result.layoutMarkerPairs();
    std::shared_ptr<TSUnifiedTextRep> unifiedTextRep;
    if (calculateUnifiedDiff) {
        auto unified = VLTextDiffUnifiedRepresentationGenerator(owningTask)
                           .calculateUnifiedRepresentationWithStringA(stringA, stringB, markerPairs, editPairs);
        if (!unified)
            return nullptr;
        // The closure outlives this function, so it shares ownership of the plan. The length is
        // passed beside it, known before any text is written.
        const auto plan = std::make_shared<const VLUnifiedTextPlan>(unified->takeUnifiedTextPlan());
        unifiedTextRep = std::make_shared<TSUnifiedTextRep>(
            std::make_shared<TSDeferredText>(plan->length(), [plan] { return plan->write(); }));
        markerPairs = unified->takeLayoutMarkerPairs();
        editPairs = unified->takeEditPairs();
    }
    return textDiffRepWithLineDiffs(result.lineDiffs(), result.wordDiffs(), editPairs, markerPairs,
                                    std::move(unifiedTextRep));
}

TSTextDifferenceRep::Pointer TSTextDifferenceRep::textDiffRepWithLineDiffs(
    const VLTextDiffList &lineDiffs, const VLTextDiffList &diffs, const VLTextEditPairList &editPairs,
    const TSTextLayoutMarkerPairList &layoutMarkers, std::shared_ptr<TSUnifiedTextRep> unifiedTextRep)
{
    return std::make_shared<TSTextDifferenceRep>(lineDiffs, diffs, editPairs, layoutMarkers, std::move(unifiedTextRep));
}

// Null stays null, which is how a rep without a unified text ends up without a merged one too.
static std::shared_ptr<TSUnifiedTextRep> copyOf(const std::shared_ptr<TSUnifiedTextRep> &rep)
{
    // A copy has the class of the original.
    return rep ? std::static_pointer_cast<TSUnifiedTextRep>(rep->copy()) : nullptr;
}

// The last initializer must read the member, not the parameter, which has been moved from by then.
// This relies on m_unifiedTextRep being declared before m_mergedUnifiedTextRep.
TSTextDifferenceRep::TSTextDifferenceRep(VLTextDiffList lineDiffs, VLTextDiffList diffs, VLTextEditPairList editPairs,
                                         TSTextLayoutMarkerPairList layoutMarkers,
                                         std::shared_ptr<TSUnifiedTextRep> unifiedTextRep)
    : m_lineDiffs(std::move(lineDiffs))
    , m_diffs(std::move(diffs))
    , m_editPairs(std::move(editPairs))
    , m_layoutMarkerPairs(std::move(layoutMarkers))
    , m_unifiedTextRep(std::move(unifiedTextRep))
    , m_mergedUnifiedTextRep(copyOf(m_unifiedTextRep))
{
}

TSTextDifferenceRep::~TSTextDifferenceRep() = default;

QString TSTextDifferenceRep::representedDataType() const
{
    return TSDataTypeTextPlain;
}

TSTextDifferenceRep::Pointer TSTextDifferenceRep::copy() const
{
    auto rep = std::make_shared<TSTextDifferenceRep>(m_lineDiffs, m_diffs, m_editPairs, m_layoutMarkerPairs,
                                                     copyOf(m_unifiedTextRep));
    // The constructor derived the merged text from the unified one; this replaces it, as the
    // merged text of this rep may have been set to something else since.
    rep->m_mergedUnifiedTextRep = copyOf(m_mergedUnifiedTextRep);
    return rep;
}

bool TSTextDifferenceRep::isEqual(const TSDataRep *other) const
{
    if (other == this)
        return true;
    // The cast gives null for a null argument as well as for another class, so both compare
    // unequal.
    const auto *rep = dynamic_cast<const TSTextDifferenceRep *>(other);
    return rep && isEqualToTextDifferenceRep(*rep);
}

static bool unifiedTextRepsEqual(const std::shared_ptr<TSUnifiedTextRep> &rep,
                                 const std::shared_ptr<TSUnifiedTextRep> &other)
{
    // With at least one side null, the pointers are equal only when both are null.
    if (!rep || !other)
        return rep == other;
    return rep->isEqualToTextRep(*other);
}

// Edit pairs are compared in order by content, not by pointer, and lists of different lengths are
// unequal. The merged unified text is ignored, so reps that differ only in it are equal.
bool TSTextDifferenceRep::isEqualToTextDifferenceRep(const TSTextDifferenceRep &other) const
{
    return m_diffs == other.m_diffs
        && std::ranges::equal(m_editPairs, other.m_editPairs,
                              [](const auto &pair, const auto &otherPair) { return pair->isEqual(otherPair.get()); })
        && unifiedTextRepsEqual(m_unifiedTextRep, other.m_unifiedTextRep);
}

// Uses only the edit pairs, which equality also compares; reps that differ just in their unified
// text therefore share a hash. Order counts: two pairs with hashes 5 and 7 give 2 * 31 + 5 = 67,
// then 67 * 31 + 7 = 2084.
size_t TSTextDifferenceRep::hash() const
{
    size_t hash = m_editPairs.size();
    for (const auto &pair : m_editPairs)
        hash = hash * 31 + pair->hash();
    return hash;
}

QString TSTextDifferenceRep::description() const
{
    QStringList pairs;
    for (const auto &pair : m_editPairs)
        pairs.append(pair->description());
    const QString unified = m_unifiedTextRep ? m_unifiedTextRep->description() : QStringLiteral("(null)");
    // All three values go into a single arg() call, which substitutes in one pass; chained calls
    // would treat a "%2" inside a description as a placeholder.
    return QStringLiteral("{%1\n differencePairs:(%2)\n unifiedString:%3\n}")
        .arg(VLObjectDescription("TSTextDifferenceRep", this), pairs.join(QStringLiteral(",\n")), unified);
}
