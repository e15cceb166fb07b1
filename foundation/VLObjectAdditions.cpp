/*
 * Gives objects and variants readable text for logs and errors, and tells which variants hold
 * numbers. VL_description() picks a form by the stored type and calls itself through
 * listDescription() for the elements of a list, so nested lists come out nested.
 */
#include "VLObjectAdditions.h"

#include "VLDictionaryAdditions.h"

#include <QDateTime>
#include <QDebug>
#include <QLocale>
#include <QStringList>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

static QString demangledName(const std::type_info &type)
{
    int status = 0;
    // The demangler returns a buffer from malloc, hence free as the deleter; if it fails, the raw
    // type name is used.
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

void subclassShouldImplementSelector(const std::type_info &receiverClass, const char *selectorName)
{
    const QString reason = QStringLiteral("%1 is designed such that subclasses are required to implement %2")
                               .arg(demangledName(receiverClass), QString::fromUtf8(selectorName));
    throw std::logic_error(reason.toStdString());
}

QString VL_shortLoggingID(const void *object)
{
    // A 64-bit finaliser spreads neighbouring addresses over the whole range.
    quint64 mixed = quint64(reinterpret_cast<quintptr>(object));
    mixed ^= mixed >> 33;
    mixed *= 0xff51afd7ed558ccdULL;
    mixed ^= mixed >> 33;
    mixed *= 0xc4ceb9fe1a85ec53ULL;
    mixed ^= mixed >> 33;
    // The remainder lies between 0 and 4094, so the text runs from #000 to #ffe and always has
    // three digits. Different objects may share an ID, so it serves for reading logs, not as a
    // key.
    return QString::asprintf("#%03llx", static_cast<unsigned long long>(mixed % 4095));
}

static QString listDescription(const QVariantList &list)
{
    QStringList parts;
    parts.reserve(list.size());
    for (const QVariant &element : list)
        parts.append(VL_description(element));
    // Strings stand without quotes: a list of the text a and the number 1 gives [a, 1].
    return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
}

QString VL_description(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("(null)");
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray:
        return QLatin1Char('<') + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('>');
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return listDescription(value.toList());
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        // A hash becomes a map here, which puts its keys in sorted order.
        return VL_compactDescription(value.toMap());
    default:
        break;
    }
    // Integers, among others, arrive here; types without a conversion to text fall through to
    // their debug output.
    if (value.canConvert<QString>())
        return value.toString();
    QString text;
    // The temporary QDebug ends with this statement, which makes sure that its output has reached
    // text before the return.
    QDebug(&text).nospace() << value;
    return text;
}

bool VLVariantIsNumber(const QVariant &value)
{
    // Goes by the stored type and not by what could be converted: a bool or a string of digits is
    // no number.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}
