#pragma once

#include "PLArchivedColor.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

// How a value type of a typed settings key is written to the settings and
// read back. toStored() gives the stored form (also the registered form of a
// default); fromStored() gives none for a value that does not convert, so
// the key falls back to its default. INI gives every scalar back as text,
// hence the conversions from text.
template <typename T> struct PLUserDefaultsCoding;

template <> struct PLUserDefaultsCoding<bool>
{
    static QVariant toStored(bool value) { return value; }
    static std::optional<bool> fromStored(const QVariant &stored)
    {
        if (stored.metaType().id() == QMetaType::Bool)
            return stored.toBool();
        const QString text = stored.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
        return std::nullopt;
    }
};

template <> struct PLUserDefaultsCoding<qint64>
{
    static QVariant toStored(qint64 value) { return value; }
    static std::optional<qint64> fromStored(const QVariant &stored)
    {
        bool ok = false;
        const int type = stored.metaType().id();
        if (type != QMetaType::Double && type != QMetaType::Float) {
            const qint64 value = stored.toLongLong(&ok);
            if (ok)
                return value;
        }
        // A whole number written as a floating-point one (13.0) still counts.
        const double real = stored.toDouble(&ok);
        if (ok && real == double(qint64(real)))
            return qint64(real);
        return std::nullopt;
    }
};

template <> struct PLUserDefaultsCoding<double>
{
    static QVariant toStored(double value) { return value; }
    static std::optional<double> fromStored(const QVariant &stored)
    {
        bool ok = false;
        const double value = stored.toDouble(&ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }
};

template <> struct PLUserDefaultsCoding<QString>
{
    static QVariant toStored(const QString &value) { return value; }
    static std::optional<QString> fromStored(const QVariant &stored)
    {
        if (!stored.canConvert<QString>() || stored.metaType().id() == QMetaType::QStringList)
            return std::nullopt;
        return stored.toString();
    }
};

template <> struct PLUserDefaultsCoding<QStringList>
{
    static QVariant toStored(const QStringList &value) { return value; }
    static std::optional<QStringList> fromStored(const QVariant &stored)
    {
        if (!stored.canConvert<QStringList>())
            return std::nullopt;
        return stored.toStringList();
    }
};

// Records and lists of records (QVariantMap inside), kept as they are.
template <> struct PLUserDefaultsCoding<QVariantList>
{
    static QVariant toStored(const QVariantList &value) { return value; }
    static std::optional<QVariantList> fromStored(const QVariant &stored)
    {
        if (!stored.canConvert<QVariantList>())
            return std::nullopt;
        return stored.toList();
    }
};

template <> struct PLUserDefaultsCoding<QColor>
{
    static QVariant toStored(const QColor &value) { return PLArchivedColorText(value); }
    static std::optional<QColor> fromStored(const QVariant &stored) { return PLColorFromArchivedText(stored); }
};

// An enumeration of the settings converts through its raw value: the type
// offers rawValue(E) and std::optional<E> fromRawValue(raw) next to it, found
// by argument-dependent lookup of the tag.
template <typename E> struct PLRawValueTag
{
};

template <typename E>
requires std::is_enum_v<E>
struct PLUserDefaultsCoding<E>
{
    static QVariant toStored(E value) { return QVariant::fromValue(rawValue(value)); }
    static std::optional<E> fromStored(const QVariant &stored)
    {
        using Raw = decltype(rawValue(E{}));
        const auto raw = PLUserDefaultsCoding<Raw>::fromStored(stored);
        if (!raw)
            return std::nullopt;
        return fromRawValue(PLRawValueTag<E>{}, *raw);
    }
};
