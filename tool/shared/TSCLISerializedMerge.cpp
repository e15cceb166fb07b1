/*
 * Turns a merge record into a CBOR map and back. toCbor tags the map with the class name and adds
 * a key only for a field that is set; fromCbor checks the tag first and then reads the same keys,
 * so a key or type changed on one side must change on the other.
 */
#include "TSCLISerializedMerge.h"

#include "TSCLISerializedObject.h"

using namespace TSCLISerializedObject;

static const QString kOutputFileKey = QStringLiteral("outputFile");
static const QString kBaseFileKey = QStringLiteral("baseFile");

QStringList TSCLISerializedMerge::keysForCoding()
{
    return {TSCLISerializedObject::FileListKey, kOutputFileKey, kBaseFileKey, TSCLISerializedObject::LabelKey};
}

QCborValue TSCLISerializedMerge::toCbor() const
{
    QCborMap map = archive(ClassName);
    encodeRecord(map, TSCLISerializedObject::FileListKey, m_fileList);
    encodeRecord(map, kOutputFileKey, m_outputFile);
    encodeRecord(map, kBaseFileKey, m_baseFile);
    encode(map, TSCLISerializedObject::LabelKey, m_label);
    return map;
}

std::optional<TSCLISerializedMerge> TSCLISerializedMerge::fromCbor(const QCborValue &value)
{
    const auto map = unarchive(value, ClassName);
    TSCLISerializedMerge merge;
    // The test of map has to stay first, because the later operands dereference it. The first
    // failure ends the chain and the partly filled merge is dropped.
    if (!map || !decodeRecord(*map, TSCLISerializedObject::FileListKey, merge.m_fileList)
        || !decodeRecord(*map, kOutputFileKey, merge.m_outputFile)
        || !decodeRecord(*map, kBaseFileKey, merge.m_baseFile)
        || !decode(*map, TSCLISerializedObject::LabelKey, merge.m_label))
        return std::nullopt;
    return merge;
}
