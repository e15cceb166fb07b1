/*
 * Formats a splitter result for debugging, with one numbered line per split range pair.
 */
#include "VLUniqueTokenSplitterResult.h"

#include <QStringList>

QString VLUniqueTokenSplitterResult::debugDescription() const
{
    QStringList lines;
    lines.reserve(m_splitRanges.size());
    for (qsizetype index = 0; index < m_splitRanges.size(); ++index)
        lines.append(QStringLiteral("%1: %2").arg(index, 2).arg(m_splitRanges[index].shortDescription()));
    // The joined lines are inserted last, so no later arg() can replace a place marker within
    // their text.
    return QStringLiteral("<VLUniqueTokenSplitterResult: 0x%1 %2 splits, pre: %3 / suf: %4\n%5>")
        .arg(reinterpret_cast<quintptr>(this), 0, 16)
        .arg(m_splitRanges.size())
        .arg(m_commonPrefixLength)
        .arg(m_commonSuffixLength)
        .arg(lines.join(QLatin1Char('\n')));
}
