#pragma once

#include <QString>

#include <memory>

class TSPlugin;

// What one row of the plug-in table handles: the base of the importer,
// exporter, difference-generator and scope descriptors. Made from its record
// (descriptorForPlugin() of the subclass) and owned by it; refers back to it
// only by the record's GUID. Immutable once made; any thread.
class TSPluginDescriptor
{
public:
    static inline const QString ImporterType = QStringLiteral("Importer");
    static inline const QString ExporterType = QStringLiteral("Exporter");
    static inline const QString DifferenceGeneratorType = QStringLiteral("Difference Generator");
    static inline const QString ScopeType = QStringLiteral("Scope");

    virtual ~TSPluginDescriptor() = default;

    // One of the four kinds above.
    const QString &type() const { return m_type; }
    // The record's GUID; empty for scope descriptors.
    const QString &pluginGUID() const { return m_pluginGUID; }

    // The same object, or one of the receiver's class (or a subclass) with the
    // same plug-in GUID; scope descriptors, without GUID, equal only themselves.
    virtual bool isEqual(const TSPluginDescriptor *other) const = 0;
    size_t hash() const;

    virtual QString description() const;

protected:
    TSPluginDescriptor() = default;
    // Takes the record's GUID and kind, then reads its info dictionary.
    void initWithPlugin(const TSPlugin &plugin);
    virtual void parseInformationForPlugin(const TSPlugin &plugin) = 0;
    void setType(const QString &type) { m_type = type; }

    // The equality of a concrete class: other is a Descriptor with this GUID.
    template <class Descriptor> bool isEqualAs(const TSPluginDescriptor *other) const
    {
        if (other == this)
            return true;
        return dynamic_cast<const Descriptor *>(other) && !m_pluginGUID.isEmpty()
            && other->m_pluginGUID == m_pluginGUID;
    }

private:
    QString m_type;
    QString m_pluginGUID;
};
