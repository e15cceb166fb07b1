/*
 * Renders a split range pair as text: the equality mark, then range A, then range B.
 */
#include "VLSplitRangePair.h"

#include "VLTextDiff.h"

QString VLSplitRangePair::shortDescription() const
{
    return QStringLiteral("%1 %2 %3")
        .arg(m_isEquality ? QStringLiteral("==") : QStringLiteral("!!"), VLTextDiffRangeDescription(m_rangeA),
             VLTextDiffRangeDescription(m_rangeB));
}
