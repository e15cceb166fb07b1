#pragma once

#include "VLRange.h"

#include <QList>
#include <QString>

// One stretch of A and one of B, in token indexes, that still need an
// edit-script search after the unique-token splitter has cut a comparison
// into pieces. Plain value.
class VLSplitRangePair
{
public:
    VLSplitRangePair() = default;
    VLSplitRangePair(VLRange rangeA, VLRange rangeB, bool isEquality)
        : m_rangeA(rangeA)
        , m_rangeB(rangeB)
        , m_isEquality(isEquality)
    {
    }

    static VLSplitRangePair splitRangePairWithRangeA(VLRange rangeA, VLRange rangeB, bool isEquality)
    {
        return VLSplitRangePair(rangeA, rangeB, isEquality);
    }

    VLRange rangeA() const { return m_rangeA; }
    void setRangeA(VLRange range) { m_rangeA = range; }
    VLRange rangeB() const { return m_rangeB; }
    void setRangeB(VLRange range) { m_rangeB = range; }
    // The two stretches are known to be equal; the splitter never says so.
    bool isEquality() const { return m_isEquality; }
    void setIsEquality(bool isEquality) { m_isEquality = isEquality; }

    bool operator==(const VLSplitRangePair &) const = default;

    // "!!    {0,  1}    {0,  1}": "==" or "!!", then both ranges as a
    // difference's description writes them.
    QString shortDescription() const;

private:
    VLRange m_rangeA = VLNotFoundRange;
    VLRange m_rangeB = VLNotFoundRange;
    bool m_isEquality = false;
};

using VLSplitRangePairList = QList<VLSplitRangePair>;
