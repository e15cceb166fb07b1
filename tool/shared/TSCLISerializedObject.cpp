/*
 * Builds and reads the tagged CBOR maps that the records are stored in. archive starts a map with
 * its class tag, encode adds the optional fields, and on the way back unarchive checks the tag
 * before decode fetches each field. A decode that fails leaves its target untouched, so the caller
 * must look at the answer rather than at the value.
 */
#include "TSCLISerializedObject.h"

namespace TSCLISerializedObject {

QCborMap archive(const QString &className)
{
    QCborMap map;
    map.insert(ClassKey, className);
    return map;
}

std::optional<QCborMap> unarchive(const QCborValue &value, const QString &className)
{
    if (!value.isMap())
        return std::nullopt;
    QCborMap map = value.toMap();
    // toString gives an empty text for a missing or non-text tag, so a map without a tag fails
    // this comparison just as one of another class does.
    if (map.value(ClassKey).toString() != className)
        return std::nullopt;
    return map;
}

void encode(QCborMap &map, const QString &key, const std::optional<QString> &value)
{
    if (value)
        map.insert(key, *value);
}

void encode(QCborMap &map, const QString &key, const std::optional<bool> &value)
{
    if (value)
        map.insert(key, *value);
}

void encode(QCborMap &map, const QString &key, const std::optional<QByteArray> &value)
{
    if (value)
        map.insert(key, *value);
}

bool decode(const QCborMap &map, const QString &key, std::optional<QString> &value)
{
    const QCborValue encoded = map.value(key);
    // QCborMap::value answers an undefined value for an absent key, which is how "not set" is told
    // from a wrong type.
    if (encoded.isUndefined())
        return true;
    if (!encoded.isString())
        return false;
    value = encoded.toString();
    return true;
}

bool decode(const QCborMap &map, const QString &key, std::optional<bool> &value)
{
    const QCborValue encoded = map.value(key);
    if (encoded.isUndefined())
        return true;
    if (!encoded.isBool())
        return false;
    value = encoded.toBool();
    return true;
}

bool decode(const QCborMap &map, const QString &key, std::optional<QByteArray> &value)
{
    const QCborValue encoded = map.value(key);
    if (encoded.isUndefined())
        return true;
    if (!encoded.isByteArray())
        return false;
    value = encoded.toByteArray();
    return true;
}

bool decode(const QCborMap &map, const QString &key, std::optional<qint64> &value)
{
    const QCborValue encoded = map.value(key);
    if (encoded.isUndefined())
        return true;
    // A floating-point number is refused here, even one without a fraction.
    if (!encoded.isInteger())
        return false;
    value = encoded.toInteger();
    return true;
}

} // namespace TSCLISerializedObject
