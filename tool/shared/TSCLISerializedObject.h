#pragma once

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QList>
#include <QString>

#include <optional>

// The coding shared by the invocation records: each record is a CBOR map that
// names its class under "$class" and holds its fields under their coding
// keys. An absent optional field has no key at all, so "not set" survives the
// trip apart from NO or the empty text.
namespace TSCLISerializedObject {

inline const QString ClassKey = QStringLiteral("$class");
// Coding keys and values that several records share.
inline const QString FileListKey = QStringLiteral("fileList");
inline const QString FileListsKey = QStringLiteral("fileLists");
inline const QString LabelKey = QStringLiteral("label");
inline const QString UUIDForProcessKey = QStringLiteral("UUIDForProcess");
inline const QString DevNullPath = QStringLiteral("/dev/null");

QCborMap archive(const QString &className);
// The map of an archive of that class, or nullopt.
std::optional<QCborMap> unarchive(const QCborValue &value, const QString &className);

void encode(QCborMap &map, const QString &key, const std::optional<QString> &value);
void encode(QCborMap &map, const QString &key, const std::optional<bool> &value);
void encode(QCborMap &map, const QString &key, const std::optional<QByteArray> &value);

// Each decode answers false when the key holds a value of another type; an
// absent key leaves the field unset and answers true.
bool decode(const QCborMap &map, const QString &key, std::optional<QString> &value);
bool decode(const QCborMap &map, const QString &key, std::optional<bool> &value);
bool decode(const QCborMap &map, const QString &key, std::optional<QByteArray> &value);
bool decode(const QCborMap &map, const QString &key, std::optional<qint64> &value);

// For a nested record type T with T::fromCbor.
template <typename T> bool decodeRecord(const QCborMap &map, const QString &key, std::optional<T> &value)
{
    const QCborValue encoded = map.value(key);
    if (encoded.isUndefined())
        return true;
    value = T::fromCbor(encoded);
    return value.has_value();
}

template <typename T> void encodeRecord(QCborMap &map, const QString &key, const std::optional<T> &value)
{
    if (value)
        map.insert(key, value->toCbor());
}

template <typename T> QCborArray encodeRecords(const QList<T> &records)
{
    QCborArray array;
    for (const T &record : records)
        array.append(record.toCbor());
    return array;
}

// The records under the key, in order; false when the key is missing, is no
// array, or holds something that is not a record of T.
template <typename T> bool decodeRecords(const QCborMap &map, const QString &key, QList<T> &records)
{
    const QCborValue encoded = map.value(key);
    if (!encoded.isArray())
        return false;
    for (const QCborValue &element : encoded.toArray()) {
        auto record = T::fromCbor(element);
        if (!record)
            return false;
        records.append(*record);
    }
    return true;
}

} // namespace TSCLISerializedObject
