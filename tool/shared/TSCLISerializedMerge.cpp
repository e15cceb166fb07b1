#include "TSCLISerializedMerge.h"

#include "TSCLISerializedObject.h"

using namespace TSCLISerializedObject;

static const QString kFileListKey = QStringLiteral("fileList");
static const QString kOutputFileKey = QStringLiteral("outputFile");
static const QString kBaseFileKey = QStringLiteral("baseFile");
static const QString kLabelKey = QStringLiteral("label");

QStringList TSCLISerializedMerge::keysForCoding()
{
    return {kFileListKey, kOutputFileKey, kBaseFileKey, kLabelKey};
}

QCborValue TSCLISerializedMerge::toCbor() const
{
    QCborMap map = archive(ClassName);
    encodeRecord(map, kFileListKey, m_fileList);
    encodeRecord(map, kOutputFileKey, m_outputFile);
    encodeRecord(map, kBaseFileKey, m_baseFile);
    encode(map, kLabelKey, m_label);
    return map;
}

std::optional<TSCLISerializedMerge> TSCLISerializedMerge::fromCbor(const QCborValue &value)
{
    const auto map = unarchive(value, ClassName);
    TSCLISerializedMerge merge;
    if (!map || !decodeRecord(*map, kFileListKey, merge.m_fileList) || !decodeRecord(*map, kOutputFileKey, merge.m_outputFile)
        || !decodeRecord(*map, kBaseFileKey, merge.m_baseFile) || !decode(*map, kLabelKey, merge.m_label))
        return std::nullopt;
    return merge;
}
