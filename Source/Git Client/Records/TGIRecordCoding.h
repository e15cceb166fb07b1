#pragma once

#include <QCborMap>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QString>
#include <QUrl>

// The few value shapes the Git service's records share on the wire: a key is
// present or absent, and an absent string or URL stays null. Any thread.
namespace TGIRecordCoding {

inline void insertString(QCborMap &map, QLatin1String key, const QString &value)
{
    if (!value.isNull())
        map.insert(key, value);
}

inline void writeString(QCborStreamWriter &writer, QLatin1String key, const QString &value)
{
    if (!value.isNull()) {
        writer.append(key);
        writer.append(value);
    }
}

// The map a record's writer writes, as a value.
template <typename Write> QCborMap mapWrittenBy(const Write &write)
{
    QByteArray bytes;
    {
        QCborStreamWriter writer(&bytes);
        write(writer);
    }
    return QCborValue::fromCbor(bytes).toMap();
}

inline void insertURL(QCborMap &map, QLatin1String key, const QUrl &value)
{
    if (!value.isEmpty())
        map.insert(key, QCborValue(value));
}

// A null string when the key is absent or holds no text.
inline QString string(const QCborMap &map, QLatin1String key)
{
    const QCborValue value = map.value(key);
    return value.isString() ? value.toString() : QString();
}

inline QUrl url(const QCborMap &map, QLatin1String key)
{
    const QCborValue value = map.value(key);
    return value.isUrl() ? value.toUrl() : QUrl();
}

inline bool has(const QCborMap &map, QLatin1String key)
{
    return map.contains(key) && !map.value(key).isNull() && !map.value(key).isUndefined();
}

} // namespace TGIRecordCoding
