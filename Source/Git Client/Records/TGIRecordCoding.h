#pragma once

#include "TGICborWriter.h"

#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <QString>
#include <QUrl>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>

// The few value shapes the Git service's records share on the wire: a key is
// present or absent, and an absent string or URL stays null. Any thread.
namespace TGIRecordCoding {

inline void insertString(QCborMap &map, QLatin1String key, const QString &value)
{
    if (!value.isNull())
        map.insert(key, value);
}

inline void writeString(TGICborWriter &writer, QLatin1String key, const QString &value)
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
    TGICborWriter writer(bytes);
    write(writer);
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

// Readers of the value a stream reader stands on: each moves past it, whatever it held, so
// that a map's unknown keys and values of an unexpected type are passed over. A stream
// with an error is read no further. Texts are read as their UTF-8 bytes and converted once:
// the reader's own text reading costs several times more for a history's short strings.

// Appends the bytes of the text string the reader stands on; false (the value passed over)
// for any other value.
template <qsizetype Reserved> bool readTextBytes(QCborStreamReader &reader, QVarLengthArray<char, Reserved> &bytes)
{
    if (!reader.isString()) {
        reader.next();
        return false;
    }
    for (;;) {
        const qsizetype used = bytes.size();
        const qsizetype size = std::max<qsizetype>(reader.currentStringChunkSize(), 0);
        bytes.resize(used + size);
        const QCborStreamReader::StringResult<qsizetype> chunk = reader.readStringChunk(bytes.data() + used, size);
        const bool read = chunk.status == QCborStreamReader::Ok;
        bytes.resize(used + (read ? chunk.data : 0));
        if (!read)
            return true;
    }
}

// The whole text of a text string; null for any other value, and for an empty text too, as a
// decoded value gives it.
inline QString readText(QCborStreamReader &reader)
{
    QVarLengthArray<char, 256> bytes;
    if (!readTextBytes(reader, bytes) || bytes.isEmpty())
        return QString();
    return QString::fromUtf8(bytes.data(), bytes.size());
}

inline std::optional<qint64> readInteger(QCborStreamReader &reader)
{
    if (!reader.isInteger()) {
        reader.next();
        return std::nullopt;
    }
    const qint64 value = reader.toInteger();
    reader.next();
    return value;
}

// Each element in turn; `readElement` reads exactly one value.
template <typename ReadElement> void readArray(QCborStreamReader &reader, const ReadElement &readElement)
{
    if (!reader.isArray()) {
        reader.next();
        return;
    }
    reader.enterContainer();
    while (reader.lastError() == QCborError::NoError && reader.hasNext())
        readElement(reader);
    if (reader.lastError() == QCborError::NoError)
        reader.leaveContainer();
}

// Each entry in turn, its key as Latin-1 (the keys are ASCII names; a key that is no text reads
// as an empty one); `readValue` reads exactly one value.
template <typename ReadValue> void readMap(QCborStreamReader &reader, const ReadValue &readValue)
{
    if (!reader.isMap()) {
        reader.next();
        return;
    }
    reader.enterContainer();
    QVarLengthArray<char, 32> key;
    while (reader.lastError() == QCborError::NoError && reader.hasNext()) {
        key.clear();
        readTextBytes(reader, key);
        readValue(QLatin1String(key.data(), key.size()), reader);
    }
    if (reader.lastError() == QCborError::NoError)
        reader.leaveContainer();
}

} // namespace TGIRecordCoding
