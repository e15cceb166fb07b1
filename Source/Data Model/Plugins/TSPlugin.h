#pragma once

#include "TSPluginClassRegistry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <memory>

class TSPluginDescriptor;

// One row of the built-in plug-in table: its identity (a GUID and the order
// in which it was discovered), its kind, its info dictionary and the
// descriptor made from it. Built-in records have no bundle. Immutable once
// the table is built; any thread.
class TSPlugin
{
public:
    static inline const QString TypeIdentifierKey = QStringLiteral("TSPluginTypeIdentifier");
    static inline const QString PrincipalClassKey = QStringLiteral("NSPrincipalClass");
    static inline const QString SupportedTypesKey = QStringLiteral("TSPluginSupportedTypes");
    static inline const QString SupportedDataTypesKey = QStringLiteral("TSPluginSupportedDataTypes");

    // A record with a new GUID and the next discovery order.
    TSPlugin();
    // A record made from a table row; throws std::invalid_argument
    // ("<record> initWithInfoDictionary: 102") for a kind other than the four.
    static std::shared_ptr<TSPlugin> pluginWithInfoDictionary(const QVariantMap &infoDictionary);

    // The next value of the class-wide counter: 1 for the first record.
    static qint64 discoveryOrderCounter();

    const QString &GUID() const { return m_GUID; }
    qint64 discoveryOrder() const { return m_discoveryOrder; }
    const QString &type() const { return m_type; }
    const std::shared_ptr<TSPluginDescriptor> &descriptor() const { return m_descriptor; }
    const QVariantMap &infoDictionary() const { return m_infoDictionary; }
    // Built-in records are always loaded.
    bool isLoaded() const { return true; }
    // The class named by NSPrincipalClass, when the program contains it.
    TSProcessingTaskFactory principalClass() const;
    QString principalClassName() const { return m_infoDictionary.value(PrincipalClassKey).toString(); }

    // Dependencies, in order; no built-in record has any. Adding one twice or
    // removing one that is not there throws std::invalid_argument.
    QList<std::shared_ptr<TSPlugin>> dependencies() const { return m_dependencies; }
    qsizetype countOfDependencies() const { return m_dependencies.size(); }
    std::shared_ptr<TSPlugin> objectInDependenciesAtIndex(qsizetype index) const { return m_dependencies.at(index); }
    void addDependency(const std::shared_ptr<TSPlugin> &plugin);
    void removeDependency(const std::shared_ptr<TSPlugin> &plugin);

    // Same object or same GUID.
    bool isEqual(const TSPlugin *other) const { return other && (other == this || other->m_GUID == m_GUID); }
    size_t hash() const { return qHash(m_GUID); }
    // "{<record>\n Build-in\n GUID\n kind\n descriptor\n}".
    QString description() const;

    // A dictionary of type lists read as a dictionary of type sets.
    static QHash<QString, QSet<QString>> typeSetsOf(const QVariantMap &typeLists);

private:
    QString m_GUID;
    qint64 m_discoveryOrder;
    QString m_type;
    std::shared_ptr<TSPluginDescriptor> m_descriptor;
    QVariantMap m_infoDictionary;
    QList<std::shared_ptr<TSPlugin>> m_dependencies;
};
