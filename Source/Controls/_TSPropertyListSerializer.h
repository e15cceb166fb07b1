#pragma once

#include "TSTheme.h"

// Converts one theme object, or a theme file's root, between its values and
// their property-list form: colours, shadows and edges through the object's
// converters, nested themes as class-wrapped dictionaries ("TSPlistClassName",
// "TSPlistProperties"). Malformed input gives an error value
// (ErrorDomain, the message in the localised description), never an abort.
// Made for one conversion; any thread.
class _TSPropertyListSerializer
{
public:
    static inline const QString ClassNameKey = QStringLiteral("TSPlistClassName");
    static inline const QString PropertiesKey = QStringLiteral("TSPlistProperties");
    static inline const QString ErrorDomain = QStringLiteral("NSInvalidArchiveOperationException");

    explicit _TSPropertyListSerializer(TSThemeClassTable classes = {});

    // The object being converted; not owned.
    TSPropertyListRepresentation *target() const { return m_target; }
    void setTarget(TSPropertyListRepresentation *target) { m_target = target; }

    // The value for one key of the target.
    QVariant unarchivedRepresentationOfValue(const QVariant &value, const QString &key, PLError *error) const;
    // A plain value unchanged; a class-wrapped dictionary as a theme
    // (std::shared_ptr<TSTheme>), nothing when its class is not in the table.
    QVariant unarchivedRepresentationOfValue(const QVariant &value, PLError *error) const;
    // The property-list form of one of the target's values; nothing when an
    // absent colour or shadow is omitted, or on error.
    QVariant archivableRepresentationOfPropertyWithKey(const QString &key, PLError *error) const;
    // A plain value unchanged; a theme as a class-wrapped dictionary.
    QVariant archivableRepresentationOfValue(const QVariant &value, PLError *error) const;

    static PLError error(const QString &description);

private:
    TSThemeClassTable m_classes;
    TSPropertyListRepresentation *m_target = nullptr;
};
