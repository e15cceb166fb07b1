/*
 * Moves theme values to and from plain maps, one value or one key at a time. The overloads that
 * take a key ask the target for a converter first and hand plain values and themes on to the
 * overloads without one. Those call the theme's own conversion, which gets the same class table,
 * so nesting follows the objects. A failure comes back as an empty value, with the reason written
 * through the error pointer if the caller gave one.
 */
#include "_TSPropertyListSerializer.h"

#include <QDateTime>

#include <algorithm>

static bool isPlainValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QDateTime:
    case QMetaType::QByteArray:
        return true;
    default:
        return false;
    }
}

// Containers are checked down to their leaves. An empty map or list passes, while an invalid value
// anywhere inside makes the whole tree fail.
static bool isPropertyList(const QVariant &value)
{
    if (isPlainValue(value))
        return true;
    if (value.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        return std::all_of(map.cbegin(), map.cend(), isPropertyList);
    }
    if (value.metaType().id() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        return std::all_of(list.cbegin(), list.cend(), isPropertyList);
    }
    return false;
}

static QString describe(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("(null)");
    if (value.metaType() == QMetaType::fromType<std::shared_ptr<TSTheme>>()) {
        const auto theme = value.value<std::shared_ptr<TSTheme>>();
        return theme ? theme->className() : QStringLiteral("(null)");
    }
    // A map has no text of its own, so the message shows its type name, QVariantMap, instead of a
    // blank.
    return value.toString().isEmpty() ? QString::fromLatin1(value.typeName()) : value.toString();
}

_TSPropertyListSerializer::_TSPropertyListSerializer(TSThemeClassTable classes)
    : m_classes(std::move(classes))
{
}

PLError _TSPropertyListSerializer::error(const QString &description)
{
    return PLError(ErrorDomain, 0, {{PLError::LocalizedDescriptionKey, description}});
}

QVariant _TSPropertyListSerializer::unarchivedRepresentationOfValue(const QVariant &value, PLError *error) const
{
    if (isPlainValue(value))
        return value;
    if (value.metaType().id() != QMetaType::QVariantMap)
        return {};
    const QVariantMap wrapped = value.toMap();
    // A map without a class name, or with one the table lacks, gives nothing and leaves the error
    // untouched. Only a set error means that the conversion failed.
    const auto make = m_classes.constFind(wrapped.value(ClassNameKey).toString());
    if (make == m_classes.cend())
        return {};
    const QVariant properties = wrapped.value(PropertiesKey);
    // Absent properties are allowed: toMap() then gives an empty map, and the theme is initialised
    // from that. Any present value must be a map.
    if (properties.isValid() && properties.metaType().id() != QMetaType::QVariantMap) {
        // The parameter hides the static function of the same name, hence the qualified call.
        if (error)
            *error = _TSPropertyListSerializer::error(
                QStringLiteral("Unable to unarchive a plist representation:%1 of class:%2")
                    .arg(describe(properties), make.key()));
        return {};
    }
    std::shared_ptr<TSTheme> theme = (*make)();
    const PLError failure = theme->initWithPropertyListRepresentation(properties.toMap(), m_classes);
    if (!failure.isNull()) {
        if (error)
            *error = failure;
        return {};
    }
    // Stored as a pointer to the base class, because the type tests in this class compare with
    // exactly that type; a QVariant holding a derived pointer would not match.
    return QVariant::fromValue(theme);
}

QVariant _TSPropertyListSerializer::unarchivedRepresentationOfValue(const QVariant &value, const QString &key,
                                                                    PLError *error) const
{
    // A converter has precedence over the rules for plain values and maps. It reports failure by
    // returning a PLError as its value, which must be unpacked here or it would pass for a result.
    // The target must be set before this call.
    if (const auto transformer = m_target->archivingValueTransformerForKey(key)) {
        QVariant converted = transformer->reverseTransformedValue(value);
        if (converted.metaType() == QMetaType::fromType<PLError>()) {
            if (error)
                *error = converted.value<PLError>();
            return {};
        }
        return converted;
    }
    if (isPlainValue(value) || value.metaType().id() == QMetaType::QVariantMap)
        return unarchivedRepresentationOfValue(value, error);
    if (error)
        *error = _TSPropertyListSerializer::error(
            QStringLiteral("Unable to unarchive a plist representation:%1 forKey:%2 of class:%3")
                .arg(describe(value), key, m_target->className()));
    return {};
}

QVariant _TSPropertyListSerializer::archivableRepresentationOfPropertyWithKey(const QString &key, PLError *error) const
{
    const QVariant value = m_target->valueForKey(key);
    // The converter is asked before the value is judged, so it also sees an absent value and may
    // return nothing for it without an error.
    if (const auto transformer = m_target->archivingValueTransformerForKey(key)) {
        QVariant converted = transformer->transformedValue(value);
        if (converted.metaType() == QMetaType::fromType<PLError>()) {
            if (error)
                *error = converted.value<PLError>();
            return {};
        }
        return converted;
    }
    // A null theme pointer has the right type but nothing to write, so it ends in the error below.
    const bool isTheme = value.metaType() == QMetaType::fromType<std::shared_ptr<TSTheme>>()
        && value.value<std::shared_ptr<TSTheme>>();
    if (isPlainValue(value) || isTheme)
        return archivableRepresentationOfValue(value, error);
    if (error)
        *error = _TSPropertyListSerializer::error(
            QStringLiteral("Unable to create a property representation of %1 of class %2")
                .arg(describe(value), m_target->className()));
    return {};
}

QVariant _TSPropertyListSerializer::archivableRepresentationOfValue(const QVariant &value, PLError *error) const
{
    if (isPlainValue(value))
        return value;
    const auto theme = value.metaType() == QMetaType::fromType<std::shared_ptr<TSTheme>>()
        ? value.value<std::shared_ptr<TSTheme>>()
        : nullptr;
    if (!theme) {
        if (error)
            *error = _TSPropertyListSerializer::error(
                QStringLiteral("%1 Invalid property list: %2").arg(describe(value), describe(value)));
        return {};
    }
    // A local error receives the reason even when the caller passed no pointer for one.
    PLError failure;
    const std::optional<QVariantMap> properties = theme->propertyListRepresentation(&failure);
    if (!properties) {
        if (error)
            *error = failure;
        return {};
    }
    // The theme's map may hold any QVariant, so it is checked before it is wrapped; otherwise a
    // value with no property-list form would travel on inside the result.
    if (!isPropertyList(*properties)) {
        if (error)
            *error = _TSPropertyListSerializer::error(
                QStringLiteral("%1 Invalid property list entry: %2").arg(theme->className(), describe(*properties)));
        return {};
    }
    return QVariantMap{{ClassNameKey, theme->className()}, {PropertiesKey, *properties}};
}
