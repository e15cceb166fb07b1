/*
 * Compares and hashes a folder level's differences by value, so separately built lists can match.
 */
#include "TSFolderDifferenceRep.h"

#include "TSDataType.h"

#include <QHashFunctions>

QString TSFolderDifferenceRep::representedDataType() const
{
    return TSDataTypeTSFileSystemItemRep;
}

bool TSFolderDifferenceRep::isEqual(const TSDataRep *object) const
{
    if (object == this)
        return true;
    const auto *other = dynamic_cast<const TSFolderDifferenceRep *>(object);
    return other && other->m_folderDiffs == m_folderDiffs;
}

size_t TSFolderDifferenceRep::hash() const
{
    // Secondary ranges are left out, so lists differing only there share a hash while isEqual()
    // tells them apart.
    size_t seed = 0;
    for (const TSFolderDiff &diff : m_folderDiffs)
        seed = qHashMulti(seed, diff.type(), diff.range().location, diff.range().length);
    return seed;
}
