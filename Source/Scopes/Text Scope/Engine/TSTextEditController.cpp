/*
 * Keeps the edit pairs of a comparison and finds the edits of given types whose range meets a
 * given one. setEditPairs passes the same pairs to the base class, so both levels describe one
 * content, and the per-side edit lists are built on first read and kept until the next set. The
 * other query forms all end in the first itemsWithTypes, which narrows one side by binary search
 * or, for a null index, scans the pairs. Items are cast to VLTextEdit without a check, so the
 * pairs must hold nothing else.
 */
#include "TSTextEditController.h"

#include "TSTextRangeTests.h"
#include "VLComparisonIndex.h"

#include <algorithm>
#include <vector>

TSTextEditController::TSTextEditController(QObject *parent)
    : TSTextComparisonPairController(parent)
    , m_allTypes{0, 1, 2, 3, 4, 5, 6}
{
}

void TSTextEditController::setEditPairs(const EditPairList &pairs)
{
    m_editsA.reset();
    m_editsB.reset();
    m_editPairs = pairs;
    // The base class gets its own list of the same shared pairs, upcast one by one. The edit pairs
    // are already replaced here, so anything that runs during this call reads the new edits.
    setComparisonPairs(PairList(pairs.cbegin(), pairs.cend()));
}

static TSTextEditController::EditList editsOf(const TSTextEditController::EditPairList &pairs, bool sideA)
{
    TSTextEditController::EditList edits;
    edits.reserve(pairs.size());
    for (const auto &pair : pairs)
        edits.append(std::static_pointer_cast<VLTextEdit>(sideA ? pair->itemA() : pair->itemB()));
    return edits;
}

const TSTextEditController::EditList &TSTextEditController::editsA() const
{
    if (!m_editsA)
        m_editsA = editsOf(m_editPairs, true);
    return *m_editsA;
}

const TSTextEditController::EditList &TSTextEditController::editsB() const
{
    if (!m_editsB)
        m_editsB = editsOf(m_editPairs, false);
    return *m_editsB;
}

static bool hasType(const std::vector<VLTextEditType> &types, VLTextEditType type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

TSTextEditController::EditList TSTextEditController::itemsWithTypes(const QSet<VLTextEditType> &types, VLRange range,
                                                                    const QString &comparisonIndex,
                                                                    VLTextEditRangeSelector rangeSelector) const
{
    const std::vector<VLTextEditType> typeList(types.cbegin(), types.cend());
    EditList found;
    if (!comparisonIndex.isNull()) {
        if (range.isNotFound())
            return found;
        // A side's edits follow its text in order. The pairs are searched in
        // place, so that no list of a side's edits is made for it.
        const bool sideA = VLComparisonIndexIsA(comparisonIndex);
        // The explicit return type keeps this a reference; a deduced one would copy the shared
        // pointer for each candidate looked at.
        const auto sideItem = [sideA](const EditPairPointer &pair) -> const VLTextComparisonItem::Pointer & {
            return sideA ? pair->itemA() : pair->itemB();
        };
        // Relies on the selected ranges following the order of the pairs on this side. The result
        // is only a run of candidates, so the loop below still tests each one.
        const auto [first, last] = TSItemsThatMayMeetRange(
            m_editPairs.cbegin(), m_editPairs.cend(), range, [&](const EditPairPointer &pair) {
                return (static_cast<const VLTextEdit &>(*sideItem(pair)).*rangeSelector)();
            });
        for (auto pair = first; pair != last; ++pair) {
            const VLTextComparisonItem::Pointer &item = sideItem(*pair);
            const auto &edit = static_cast<const VLTextEdit &>(*item);
            if (hasType(typeList, edit.type()) && TSRangeMeets((edit.*rangeSelector)(), range))
                found.append(std::static_pointer_cast<VLTextEdit>(item));
        }
        return found;
    }
    // The type is tested once for the pair, the range for each item, so one side's edit can be
    // found without the other's.
    for (const auto &pair : m_editPairs) {
        if (!hasType(typeList, pair->type()))
            continue;
        for (const VLTextComparisonItem::Pointer &item : *pair) {
            const auto &edit = static_cast<const VLTextEdit &>(*item);
            if (TSRangeMeets((edit.*rangeSelector)(), range))
                found.append(std::static_pointer_cast<VLTextEdit>(item));
        }
    }
    return found;
}

TSTextEditController::EditList TSTextEditController::itemsWithTypes(const QSet<VLTextEditType> &types, VLRange range,
                                                                    VLTextEditRangeSelector rangeSelector) const
{
    return itemsWithTypes(types, range, QString(), rangeSelector);
}

TSTextEditController::EditList TSTextEditController::itemsExcludingType(VLTextEditType type, VLRange range,
                                                                        const QString &comparisonIndex,
                                                                        VLTextEditRangeSelector rangeSelector) const
{
    // Works on a copy, so m_allTypes itself keeps the type. With the initial set 0 to 6, excluding
    // 0 asks for 1 to 6.
    QSet<VLTextEditType> types = m_allTypes;
    types.remove(type);
    return itemsWithTypes(types, range, comparisonIndex, rangeSelector);
}

TSTextEditController::EditList TSTextEditController::itemsExcludingType(VLTextEditType type, VLRange range,
                                                                        VLTextEditRangeSelector rangeSelector) const
{
    return itemsExcludingType(type, range, QString(), rangeSelector);
}
