/*
 * Turns a changeset into a CBOR map, back from one, and into text for people to read. The file
 * lists go through the record helpers and the label through the plain value helper.
 * keysForCoding() lists the same two keys, so a new field has to be added there as well as in
 * toCbor() and fromCbor().
 */
#include "TSCLISerializedChangeset.h"

#include "TSCLISerializedObject.h"

using namespace TSCLISerializedObject;

QStringList TSCLISerializedChangeset::keysForCoding()
{
    return {TSCLISerializedObject::FileListsKey, TSCLISerializedObject::LabelKey};
}

QCborValue TSCLISerializedChangeset::toCbor() const
{
    QCborMap map = archive(ClassName);
    map.insert(TSCLISerializedObject::FileListsKey, encodeRecords(m_fileLists));
    encode(map, TSCLISerializedObject::LabelKey, m_label);
    return map;
}

std::optional<TSCLISerializedChangeset> TSCLISerializedChangeset::fromCbor(const QCborValue &value)
{
    const auto map = unarchive(value, ClassName);
    TSCLISerializedChangeset changeset;
    // The map is tested first because the later operands dereference it. A single field that fails
    // to decode drops the whole changeset.
    if (!map || !decodeRecords(*map, TSCLISerializedObject::FileListsKey, changeset.m_fileLists)
        || !decode(*map, TSCLISerializedObject::LabelKey, changeset.m_label))
        return std::nullopt;
    return changeset;
}

QString TSCLISerializedChangeset::description() const
{
    QStringList lists;
    for (const TSCLISerializedFileList &list : m_fileLists)
        lists.append(list.description());
    return QStringLiteral("<%1 0x%2 label:%3 count:%4 fileLists:[%5] >")
        .arg(ClassName)
        .arg(quintptr(this), 0, 16)
        .arg(m_label.value_or(QStringLiteral("(null)")))
        .arg(m_fileLists.size())
        .arg(lists.join(QStringLiteral(", ")));
}
