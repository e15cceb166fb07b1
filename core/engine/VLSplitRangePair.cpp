#include "VLSplitRangePair.h"

// The range text of a difference's description, so that split pairs and
// differences line up in one log.
static QString rangeText(VLRange range)
{
    if (range.isNotFound())
        return QStringLiteral("{NSNotFound,%1}").arg(range.length);
    return QStringLiteral("{%1,%2}").arg(range.location).arg(range.length, 3).rightJustified(10);
}

QString VLSplitRangePair::shortDescription() const
{
    return QStringLiteral("%1 %2 %3")
        .arg(m_isEquality ? QStringLiteral("==") : QStringLiteral("!!"), rangeText(m_rangeA), rangeText(m_rangeB));
}
