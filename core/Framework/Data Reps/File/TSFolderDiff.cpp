/*
 * Builds the text form of a folder diff, with description() joining the type name and the ranges
 * from the two helpers into one line.
 */
#include "TSFolderDiff.h"

#include "TSAbstractOperation.h"

QString NSStringFromTSFolderDiffType(TSFolderDiffType type)
{
    switch (type) {
    case TSFolderDiffTypeEqual:
        return QStringLiteral("Equal");
    case TSFolderDiffTypeInsert:
        return QStringLiteral("Insert");
    case TSFolderDiffTypeDelete:
        return QStringLiteral("Delete");
    case TSFolderDiffType(VLNotFound):
        return QStringLiteral("Unknown");
    default:
        return QStringLiteral("Uninitialized");
    }
}

static QString rangeDescription(VLRange range)
{
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}

QString TSFolderDiff::description() const
{
    // The last arg() takes both strings together and fills %3 and %4 in one pass.
    const QString head = QStringLiteral("<%1 : 0x%2> { Type: %3, Range: %4")
                             .arg(TSClassName(typeid(*this)))
                             .arg(quintptr(this), 0, 16)
                             .arg(NSStringFromTSFolderDiffType(m_type), rangeDescription(m_range));
    // An insert at location 3 with length 2 ends in "Range: {3, 2} }", while an equal diff adds
    // its second range before the brace.
    if (m_type == TSFolderDiffTypeEqual)
        return head + QStringLiteral(", SecondaryRange: %1 }").arg(rangeDescription(m_secondaryRange));
    return head + QStringLiteral(" }");
}
