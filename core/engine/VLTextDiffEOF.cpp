/*
 * Formats an end-of-file marker as text that includes the object's address, so two equal markers
 * still give different descriptions.
 */
#include "VLTextDiffEOF.h"

QString VLTextDiffEOF::description() const
{
    // The trailing space keeps both words three characters wide.
    const auto flag = [](bool value) { return value ? QStringLiteral("YES") : QStringLiteral("NO "); };
    return QStringLiteral(
               "<VLTextDiffEOF: %1 comparisonIndex:%2 location:%3 noNewLineAtEndOfFile:%4 hasLeadingEquality:%5>")
        .arg(QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(this), 0, 16))
        .arg(comparisonIndex)
        .arg(location)
        .arg(flag(noNewLineAtEndOfFile), flag(hasLeadingEquality));
}
