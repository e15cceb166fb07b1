/*
 * Turns one part of a changeset into a tagged CBOR map and back, and describes it as text for
 * people. toCbor and fromCbor must agree on keys and types; unset fields get no key and come back
 * unset.
 */
#include "TSCLISerializedPartialChangeset.h"

#include "TSCLISerializedObject.h"

using namespace TSCLISerializedObject;

static const QString kUUIDKey = QStringLiteral("UUID");
static const QString kGitPairNumberKey = QStringLiteral("gitPairNumber");

QStringList TSCLISerializedPartialChangeset::keysForCoding()
{
    return {TSCLISerializedObject::FileListKey, kUUIDKey, TSCLISerializedObject::UUIDForProcessKey,
            TSCLISerializedObject::LabelKey, kGitPairNumberKey};
}

QCborValue TSCLISerializedPartialChangeset::toCbor() const
{
    QCborMap map = archive(ClassName);
    encodeRecord(map, TSCLISerializedObject::FileListKey, m_fileList);
    encode(map, kUUIDKey, m_UUID);
    encode(map, TSCLISerializedObject::UUIDForProcessKey, m_UUIDForProcess);
    encode(map, TSCLISerializedObject::LabelKey, m_label);
    // encode has no overload for a qint64, so the number is inserted by hand under the same rule:
    // no value, no key. decode does have one, which fromCbor uses.
    if (m_gitPairNumber)
        map.insert(kGitPairNumberKey, *m_gitPairNumber);
    return map;
}

std::optional<TSCLISerializedPartialChangeset> TSCLISerializedPartialChangeset::fromCbor(const QCborValue &value)
{
    const auto map = unarchive(value, ClassName);
    TSCLISerializedPartialChangeset partial;
    if (!map || !decodeRecord(*map, TSCLISerializedObject::FileListKey, partial.m_fileList)
        || !decode(*map, kUUIDKey, partial.m_UUID)
        || !decode(*map, TSCLISerializedObject::UUIDForProcessKey, partial.m_UUIDForProcess)
        || !decode(*map, TSCLISerializedObject::LabelKey, partial.m_label)
        || !decode(*map, kGitPairNumberKey, partial.m_gitPairNumber))
        return std::nullopt;
    return partial;
}

QString TSCLISerializedPartialChangeset::description() const
{
    // The texts for %3 to %6 go into a single arg call, which fills them in one pass. A label that
    // itself reads "%4" is therefore printed as it stands and not taken for a placeholder.
    const QString null = QStringLiteral("(null)");
    return QStringLiteral("<%1 0x%2 label:%3 UUID:%4 UUIDForProcess:%5 fileList:%6 >")
        .arg(ClassName)
        .arg(quintptr(this), 0, 16)
        .arg(m_label.value_or(null), m_UUID.value_or(null), m_UUIDForProcess.value_or(null),
             m_fileList ? m_fileList->description() : null);
}
