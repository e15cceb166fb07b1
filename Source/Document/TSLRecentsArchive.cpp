/*
 * Turns settings values into CBOR bytes and back, treating whatever it reads as suspect. Reading
 * has two stages: the bytes must first parse as exactly one value within a size limit, and that
 * value is then converted recursively, where a single refused item anywhere makes the whole result
 * nothing. The array and map helpers call back into the variant helper with a depth one greater,
 * which is what bounds the recursion. No state is kept between calls.
 */
#include "TSLRecentsArchive.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

namespace {

std::optional<QVariant> recentsArchiveVariant(const QCborValue &value, int depth);

// An unreadable item fails the whole array rather than being skipped, so a caller never gets a
// shortened list.
std::optional<QVariant> recentsArchiveArray(const QCborArray &array, int depth)
{
    QVariantList list;
    list.reserve(array.size());
    for (const QCborValue &item : array) {
        std::optional<QVariant> converted = recentsArchiveVariant(item, depth + 1);
        if (!converted)
            return std::nullopt;
        list.append(std::move(*converted));
    }
    return list;
}

// A key that is not text fails the map. Should a key occur twice, the later value replaces the
// earlier.
std::optional<QVariant> recentsArchiveMap(const QCborMap &map, int depth)
{
    QVariantMap dictionary;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!it.key().isString())
            return std::nullopt;
        std::optional<QVariant> converted = recentsArchiveVariant(it.value(), depth + 1);
        if (!converted)
            return std::nullopt;
        dictionary.insert(it.key().toString(), std::move(*converted));
    }
    return dictionary;
}

std::optional<QVariant> recentsArchiveVariant(const QCborValue &value, int depth)
{
    // The outermost value has depth 0, so depth 8 is still converted and depth 9 is refused: nine
    // arrays inside one another pass, a tenth does not.
    if (depth > TSLRecentsArchive::MaximumNesting)
        return std::nullopt;
    switch (value.type()) {
    case QCborValue::String:
        return value.toString();
    case QCborValue::ByteArray:
        return value.toByteArray();
    case QCborValue::Integer:
        return QVariant(qint64(value.toInteger()));
    case QCborValue::True:
    case QCborValue::False:
        return value.toBool();
    case QCborValue::DateTime: {
        const QDateTime date = value.toDateTime();
        // A date-time that Qt cannot represent counts as a refused value, not as an empty date.
        return date.isValid() ? std::optional<QVariant>(date) : std::nullopt;
    }
    case QCborValue::Array:
        return recentsArchiveArray(value.toArray(), depth);
    case QCborValue::Map:
        return recentsArchiveMap(value.toMap(), depth);
    // Null, undefined and floating-point values end here, as do tagged kinds such as URLs.
    default:
        return std::nullopt;
    }
}

} // namespace

// Nothing is checked on writing: a value holding a double is written, but variantFromValue will
// refuse it later.
QByteArray TSLRecentsArchive::archive(const QVariant &value)
{
    return QCborValue::fromVariant(value).toCbor();
}

std::optional<QCborValue> TSLRecentsArchive::parse(const QByteArray &bytes, qsizetype maximumBytes)
{
    if (bytes.isEmpty() || bytes.size() > maximumBytes)
        return std::nullopt;
    QCborParserError error;
    QCborValue value = QCborValue::fromCbor(bytes, &error);
    // The offset tells how far the parser got. If a one-byte value is followed by two more bytes,
    // it is 1 against a size of 3, and the input is refused.
    if (error.error != QCborError::NoError || error.offset != bytes.size())
        return std::nullopt;
    return value;
}

std::optional<QVariant> TSLRecentsArchive::variantFromValue(const QCborValue &value)
{
    return recentsArchiveVariant(value, 0);
}

std::optional<QVariant> TSLRecentsArchive::unarchive(const QByteArray &bytes, qsizetype maximumBytes)
{
    const std::optional<QCborValue> value = parse(bytes, maximumBytes);
    return value ? variantFromValue(*value) : std::nullopt;
}
