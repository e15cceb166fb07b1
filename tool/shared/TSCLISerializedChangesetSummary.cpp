/*
 * Writes the item list and its optional identifier as one CBOR map and reads them back. The two
 * directions must use the same keys, or a summary written here could not be read again.
 * description() includes the object's address, so its text differs between equal summaries.
 */
#include "TSCLISerializedChangesetSummary.h"

#include "TSCLISerializedObject.h"

using namespace TSCLISerializedObject;

QStringList TSCLISerializedChangesetSummary::keysForCoding()
{
    return {TSCLISerializedObject::FileListsKey, TSCLISerializedObject::UUIDForProcessKey};
}

QCborValue TSCLISerializedChangesetSummary::toCbor() const
{
    QCborMap map = archive(ClassName);
    // An empty list is still written under its key; the identifier is an optional and is left to
    // encode().
    map.insert(TSCLISerializedObject::FileListsKey, encodeRecords(m_fileLists));
    encode(map, TSCLISerializedObject::UUIDForProcessKey, m_UUIDForProcess);
    return map;
}

std::optional<TSCLISerializedChangesetSummary> TSCLISerializedChangesetSummary::fromCbor(const QCborValue &value)
{
    const auto map = unarchive(value, ClassName);
    // The decode calls fill this object in place, and it is returned only when both succeed, so a
    // partly filled summary is discarded.
    TSCLISerializedChangesetSummary summary;
    if (!map || !decodeRecords(*map, TSCLISerializedObject::FileListsKey, summary.m_fileLists)
        || !decode(*map, TSCLISerializedObject::UUIDForProcessKey, summary.m_UUIDForProcess))
        return std::nullopt;
    return summary;
}

QString TSCLISerializedChangesetSummary::description() const
{
    QStringList lists;
    for (const TSCLISerializedFileList &list : m_fileLists)
        lists.append(list.description());
    return QStringLiteral("<%1 0x%2 UUIDForProcess:%3 count:%4 fileLists:[%5] >")
        .arg(ClassName)
        .arg(quintptr(this), 0, 16)
        .arg(m_UUIDForProcess.value_or(QStringLiteral("(null)")))
        .arg(m_fileLists.size())
        .arg(lists.join(QStringLiteral(", ")));
}
