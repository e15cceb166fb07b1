#include "VLOrdinalNumberFormatter.h"

#include "VLObjectAdditions.h"

#include <QCoreApplication>
#include <QLocale>

#include <unicode/unum.h>

#include <cmath>
#include <memory>
#include <optional>

// The integer value of a number (fractions cut toward zero); nothing for other values.
static std::optional<qint64> integerValue(const QVariant &object)
{
    if (!VLVariantIsNumber(object))
        return std::nullopt;
    if (object.typeId() != QMetaType::Double && object.typeId() != QMetaType::Float)
        return object.toLongLong();
    const double value = object.toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    return qint64(std::trunc(value));
}

QString VLOrdinalNumberFormatter::stringForObjectValue(const QVariant &object) const
{
    const std::optional<qint64> number = integerValue(object);
    if (!number)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // A session without a locale ("C") reads English everywhere else; ICU's
    // root locale has no ordinal suffixes and would print "2th".
    const QLocale current;
    const QByteArray locale = current.language() == QLocale::C ? QByteArray("en") : current.name().toUtf8();
    const std::unique_ptr<UNumberFormat, decltype(&unum_close)> format(
        unum_open(UNUM_ORDINAL, nullptr, 0, locale.constData(), nullptr, &status), &unum_close);
    if (U_FAILURE(status))
        return {};
    UChar buffer[64];
    const int32_t length = unum_formatInt64(format.get(), *number, buffer, 64, nullptr, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    return QString(reinterpret_cast<const QChar *>(buffer), length);
}

bool VLOrdinalNumberFormatter::getObjectValue(QVariant *object, const QString &, QString *errorDescription) const
{
    if (object)
        *object = QVariant();
    if (errorDescription)
        *errorDescription = QCoreApplication::translate("VLOrdinalNumberFormatter", NotImplementedMessage);
    return false;
}
