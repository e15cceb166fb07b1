#include "TSLGettingStartedPageDescription.h"

#include <QMetaType>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace {

// The codes of the standard decoding errors: a required value that is
// absent, and data that does not fit the record.
constexpr qint64 GettingStartedValueNotFoundCode = 4865;
constexpr qint64 GettingStartedReadCorruptCode = 4864;

// Walks a decoded property list, remembering the first failure with the
// path of the key at fault, so one bad value fails the whole page.
class GettingStartedPlistDecoder
{
public:
    bool failed() const { return !m_error.isNull(); }
    const PLError &error() const { return m_error; }

    // Returns a pointer into the map, valid only while the caller's map lives unchanged. Null
    // means either a missing optional key, which is no error, or a missing required one, which is
    // recorded; failed() tells them apart.
    const QVariant *value(const QVariantMap &map, const QString &key, const QString &path, bool required)
    {
        const auto found = map.constFind(key);
        if (found != map.constEnd())
            return &found.value();
        if (required)
            fail(GettingStartedValueNotFoundCode, QStringLiteral("No value for the key \"%1\" in %2.").arg(key, path));
        return nullptr;
    }

    std::optional<QVariantMap> dictionary(const QVariant &value, const QString &path)
    {
        // The stored type must match exactly. toMap() alone would turn another type into an empty
        // map and hide the mistake.
        if (value.typeId() == QMetaType::QVariantMap)
            return value.toMap();
        fail(GettingStartedReadCorruptCode, QStringLiteral("%1 is not a dictionary.").arg(path));
        return std::nullopt;
    }

    // The array itself is required, but it may be empty. The types of its elements are left to the
    // caller.
    std::optional<QVariantList> array(const QVariantMap &map, const QString &key, const QString &path)
    {
        const QVariant *found = value(map, key, path, true);
        if (!found)
            return std::nullopt;
        if (found->typeId() == QMetaType::QVariantList)
            return found->toList();
        fail(GettingStartedReadCorruptCode,
             QStringLiteral("The value of \"%1\" in %2 is not an array.").arg(key, path));
        return std::nullopt;
    }

    std::optional<QString> string(const QVariantMap &map, const QString &key, const QString &path)
    {
        const QVariant *found = value(map, key, path, true);
        if (!found)
            return std::nullopt;
        // Numbers are not converted to strings, though QVariant could do it. An empty string is
        // accepted.
        if (found->typeId() == QMetaType::QString)
            return found->toString();
        fail(GettingStartedReadCorruptCode,
             QStringLiteral("The value of \"%1\" in %2 is not a string.").arg(key, path));
        return std::nullopt;
    }

    // Accepts the listed integer and floating-point types and returns them as a double. A boolean
    // or a numeric string is an error, also for an optional key: optional means that the key may
    // be absent, not that its value may be wrong.
    std::optional<double> number(const QVariantMap &map, const QString &key, const QString &path, bool required)
    {
        const QVariant *found = value(map, key, path, required);
        if (!found)
            return std::nullopt;
        switch (found->typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return found->toDouble();
        default:
            fail(GettingStartedReadCorruptCode,
                 QStringLiteral("The value of \"%1\" in %2 is not a number.").arg(key, path));
            return std::nullopt;
        }
    }

    // Durations become whole nanoseconds on the page's clock: a negative or
    // endless one has no meaning there.
    std::optional<double> duration(const QVariantMap &map, const QString &key, const QString &path, bool required)
    {
        const std::optional<double> seconds = number(map, key, path, required);
        // Zero passes, -0.5 fails. An absent optional duration skips the test and stays empty.
        if (seconds && (!std::isfinite(*seconds) || *seconds < 0)) {
            fail(GettingStartedReadCorruptCode,
                 QStringLiteral("The duration \"%1\" in %2 is negative or not finite.").arg(key, path));
            return std::nullopt;
        }
        return seconds;
    }

    // An optional rectangle may be absent as a whole, but once present it needs all four numbers.
    // Their signs are not checked.
    std::optional<QRectF> rect(const QVariantMap &map, const QString &key, const QString &path, bool required)
    {
        const QVariant *found = value(map, key, path, required);
        if (!found)
            return std::nullopt;
        const QString rectPath = path + QLatin1Char('.') + key;
        const std::optional<QVariantMap> fields = dictionary(*found, rectPath);
        if (!fields)
            return std::nullopt;
        const std::optional<double> x = number(*fields, QStringLiteral("x"), rectPath, true);
        const std::optional<double> y = number(*fields, QStringLiteral("y"), rectPath, true);
        const std::optional<double> width = number(*fields, QStringLiteral("width"), rectPath, true);
        const std::optional<double> height = number(*fields, QStringLiteral("height"), rectPath, true);
        // Each required number that comes back empty has recorded an error, so past this check all
        // four hold values. An error from an earlier key also ends the decoding here.
        if (failed())
            return std::nullopt;
        return QRectF(*x, *y, *width, *height);
    }

    // Works like rect(), with the size always required and two numbers in it.
    std::optional<QSizeF> size(const QVariantMap &map, const QString &key, const QString &path)
    {
        const QVariant *found = value(map, key, path, true);
        if (!found)
            return std::nullopt;
        const QString sizePath = path + QLatin1Char('.') + key;
        const std::optional<QVariantMap> fields = dictionary(*found, sizePath);
        if (!fields)
            return std::nullopt;
        const std::optional<double> width = number(*fields, QStringLiteral("width"), sizePath, true);
        const std::optional<double> height = number(*fields, QStringLiteral("height"), sizePath, true);
        if (failed())
            return std::nullopt;
        return QSizeF(*width, *height);
    }

    // The raw strings are the only accepted spellings, in the cases' order.
    std::optional<int> enumeration(const QVariantMap &map, const QString &key, const QString &path,
                                   const QStringList &rawValues)
    {
        const std::optional<QString> raw = string(map, key, path);
        if (!raw)
            return std::nullopt;
        // The index is the result, and callers cast it to an enum, so each list must keep the
        // order of that enum's cases. With the sides given below, "below" yields 1. The comparison
        // is case-sensitive.
        const int index = rawValues.indexOf(*raw);
        if (index >= 0)
            return index;
        fail(GettingStartedReadCorruptCode,
             QStringLiteral("\"%1\" is not a valid value of \"%2\" in %3.").arg(*raw, key, path));
        return std::nullopt;
    }

private:
    void fail(qint64 code, const QString &description)
    {
        // Later errors are dropped, since decoding goes on after the first one. If "title" is
        // missing and "side" is misspelled, the missing title is reported.
        if (failed())
            return;
        m_error = PLError(PLError::CocoaDomain, code, {{PLError::LocalizedDescriptionKey, description}});
    }

    PLError m_error;
};

// Fills the tooltip field by field without stopping at a bad one. The order of the reads decides
// which error is reported when several fields are wrong.
std::optional<GettingStartedTooltip> decodeGettingStartedTooltip(GettingStartedPlistDecoder &decoder,
                                                                 const QVariantMap &callout, const QString &calloutPath)
{
    const QVariant *value = decoder.value(callout, QStringLiteral("tooltip"), calloutPath, true);
    if (!value)
        return std::nullopt;
    const QString path = calloutPath + QStringLiteral(".tooltip");
    const std::optional<QVariantMap> fields = decoder.dictionary(*value, path);
    if (!fields)
        return std::nullopt;
    GettingStartedTooltip tooltip;
    // The empty string only fills the gap after a failure; the check below then discards the whole
    // tooltip.
    tooltip.title = decoder.string(*fields, QStringLiteral("title"), path).value_or(QString());
    tooltip.body = decoder.string(*fields, QStringLiteral("body"), path).value_or(QString());
    const std::optional<int> side = decoder.enumeration(
        *fields, QStringLiteral("side"), path,
        {QStringLiteral("above"), QStringLiteral("below"), QStringLiteral("leading"), QStringLiteral("trailing")});
    const std::optional<int> alignment
        = decoder.enumeration(*fields, QStringLiteral("alignment"), path,
                              {QStringLiteral("start"), QStringLiteral("center"), QStringLiteral("end")});
    // The frame and the maximum width may be absent and then stay empty in the result.
    tooltip.frame = decoder.rect(*fields, QStringLiteral("frame"), path, false);
    tooltip.maxWidth = decoder.number(*fields, QStringLiteral("maxWidth"), path, false);
    if (decoder.failed())
        return std::nullopt;
    // Both are required, so they hold values once failed() has been ruled out. Dereferencing them
    // before that check would be undefined for a missing key.
    tooltip.side = static_cast<TSLGettingStartedTooltipSide>(*side);
    tooltip.alignment = static_cast<TSLGettingStartedTooltipAlignment>(*alignment);
    return tooltip;
}

// Decodes one element of the callouts array. The rectangle and the tooltip are required, the
// duration and the corner radius are not.
std::optional<GettingStartedCallout> decodeGettingStartedCallout(GettingStartedPlistDecoder &decoder,
                                                                 const QVariant &value, const QString &path)
{
    const std::optional<QVariantMap> fields = decoder.dictionary(value, path);
    if (!fields)
        return std::nullopt;
    GettingStartedCallout callout;
    const std::optional<QRectF> rect = decoder.rect(*fields, QStringLiteral("rect"), path, true);
    // Runs even if the rectangle failed, which does no harm because the first error is kept.
    const std::optional<GettingStartedTooltip> tooltip = decodeGettingStartedTooltip(decoder, *fields, path);
    callout.durationSeconds = decoder.duration(*fields, QStringLiteral("durationSeconds"), path, false);
    callout.cornerRadius = decoder.number(*fields, QStringLiteral("cornerRadius"), path, false);
    if (decoder.failed())
        return std::nullopt;
    callout.rect = *rect;
    callout.tooltip = *tooltip;
    return callout;
}

} // namespace

// Returns the page, or nothing with the first error in *error. The error pointer may be null, and
// its target is left alone on success.
std::optional<GettingStartedPage> GettingStartedPage::fromPropertyList(const QVariant &root, PLError *error)
{
    GettingStartedPlistDecoder decoder;
    const QString path = QStringLiteral("the page");
    std::optional<GettingStartedPage> page;
    if (const std::optional<QVariantMap> fields = decoder.dictionary(root, path)) {
        GettingStartedPage decoded;
        decoded.imageName = decoder.string(*fields, QStringLiteral("imageName"), path).value_or(QString());
        decoded.imageSize = decoder.size(*fields, QStringLiteral("imageSize"), path).value_or(QSizeF());
        decoded.idleDelaySeconds
            = decoder.duration(*fields, QStringLiteral("idleDelaySeconds"), path, true).value_or(0);
        decoded.defaultDurationSeconds
            = decoder.duration(*fields, QStringLiteral("defaultDurationSeconds"), path, true).value_or(0);
        // A missing array and an empty one both give an empty list here, but only the missing one
        // has recorded an error. An empty array makes a page without callouts.
        const QVariantList callouts = decoder.array(*fields, QStringLiteral("callouts"), path).value_or(QVariantList());
        // Stops at the first failed callout. An error in the page's own fields keeps the loop from
        // starting.
        for (qsizetype index = 0; index < callouts.size() && !decoder.failed(); ++index) {
            const QString calloutPath = QStringLiteral("callouts[%1]").arg(index);
            if (std::optional<GettingStartedCallout> callout
                = decodeGettingStartedCallout(decoder, callouts[index], calloutPath))
                decoded.callouts.append(*callout);
        }
        // The page is set only here, so every failure above leaves it empty.
        if (!decoder.failed())
            page = decoded;
    }
    if (!page && error)
        *error = decoder.error();
    return page;
}

// Falls back to whichever image exists; with neither, the result is a null image. Any ratio above
// 1, such as 1.25, takes the double-resolution image. The reference points into this picture and
// must not outlive it.
const QImage &GettingStartedPicture::imageForDevicePixelRatio(qreal devicePixelRatio) const
{
    if (standard.isNull())
        return doubleResolution;
    if (doubleResolution.isNull())
        return standard;
    return devicePixelRatio > 1 ? doubleResolution : standard;
}
