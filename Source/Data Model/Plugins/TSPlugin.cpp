/*
 * Turns a row of the plug-in table into a record that the lookups can use. The constructor first
 * gives the record its GUID and discovery order; the factory then stores the info dictionary and
 * kind, and lets the descriptor class of that kind read the half-built record. The task class
 * stays a name in the dictionary until principalClass() looks it up in TSPluginClassRegistry.
 * Apart from the counter, which has its own mutex, the members take no lock, so a record must be
 * complete before threads share it.
 */
#include "TSPlugin.h"

#include "TSDifferenceGeneratorPluginDescriptor.h"
#include "TSExporterPluginDescriptor.h"
#include "TSImporterPluginDescriptor.h"
#include "TSScopePluginDescriptor.h"

#include <QUuid>

#include <mutex>
#include <stdexcept>

static QString addressOf(const void *object)
{
    return QString::asprintf("%p", object);
}

TSPlugin::TSPlugin()
    : m_GUID(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , m_discoveryOrder(discoveryOrderCounter())
{
}

qint64 TSPlugin::discoveryOrderCounter()
{
    // One counter serves the whole class, and the lock makes the increment and the read one step,
    // so two threads cannot get the same number. A direct call also uses up a number and leaves a
    // gap between records.
    static std::mutex mutex;
    static qint64 counter = 0;
    std::lock_guard lock(mutex);
    return ++counter;
}

std::shared_ptr<TSPlugin> TSPlugin::pluginWithInfoDictionary(const QVariantMap &infoDictionary)
{
    auto plugin = std::make_shared<TSPlugin>();
    // Dictionary and kind must be set before a descriptor is made:
    // TSPluginDescriptor::initWithPlugin() copies GUID and kind from this record and then has the
    // subclass read it.
    plugin->m_infoDictionary = infoDictionary;
    const QString type = infoDictionary.value(TypeIdentifierKey).toString();
    plugin->m_type = type;
    if (type == TSPluginDescriptor::ImporterType)
        plugin->m_descriptor = TSImporterPluginDescriptor::descriptorForPlugin(*plugin);
    else if (type == TSPluginDescriptor::DifferenceGeneratorType)
        plugin->m_descriptor = TSDifferenceGeneratorPluginDescriptor::descriptorForPlugin(*plugin);
    else if (type == TSPluginDescriptor::ScopeType)
        plugin->m_descriptor = TSScopePluginDescriptor::descriptorForPlugin(*plugin);
    else if (type == TSPluginDescriptor::ExporterType)
        plugin->m_descriptor = TSExporterPluginDescriptor::descriptorForPlugin(*plugin);
    else
        throw std::invalid_argument(QStringLiteral("%1 %2 %3")
                                        .arg(addressOf(plugin.get()), QStringLiteral("initWithInfoDictionary:"))
                                        .arg(102)
                                        .toStdString());
    return plugin;
}

TSProcessingTaskFactory TSPlugin::principalClass() const
{
    // Looked up anew on each call, so a class registered or removed later takes effect without
    // rebuilding the record.
    return TSPluginClassRegistry::classNamed(principalClassName());
}

void TSPlugin::addDependency(const std::shared_ptr<TSPlugin> &plugin)
{
    // Compares pointers, not GUIDs as isEqual() does. Refusing duplicates here is what lets
    // removeDependency() get by with removing a single entry.
    if (m_dependencies.contains(plugin))
        throw std::invalid_argument(
            QStringLiteral(
                "An attempt was made to add a dependecy to a TSPlugin %1, when alreay dependent on the given plugin.")
                .arg(addressOf(this))
                .toStdString());
    m_dependencies.append(plugin);
}

void TSPlugin::removeDependency(const std::shared_ptr<TSPlugin> &plugin)
{
    if (!m_dependencies.contains(plugin))
        throw std::invalid_argument(QStringLiteral("An attempt was made to remove a dependency from a TSPlugin %1, "
                                                   "when not dependent on the given plugin.")
                                        .arg(addressOf(this))
                                        .toStdString());
    m_dependencies.removeOne(plugin);
}

QString TSPlugin::description() const
{
    // The five values go in with one arg() call, so a percent sign and digit inside a value is not
    // taken for a placeholder.
    return QStringLiteral("{%1\n %2\n %3\n %4\n %5\n}")
        .arg(QStringLiteral("<TSPlugin: %1>").arg(addressOf(this)), QStringLiteral("Build-in"), m_GUID, m_type,
             m_descriptor ? m_descriptor->description() : QStringLiteral("(null)"));
}

QHash<QString, QSet<QString>> TSPlugin::typeSetsOf(const QVariantMap &typeLists)
{
    QHash<QString, QSet<QString>> sets;
    for (auto it = typeLists.cbegin(); it != typeLists.cend(); ++it) {
        const QStringList types = it.value().toStringList();
        // The set drops order and duplicates: a list of A, B, A becomes the set of A and B. A key
        // with an empty list stays, with an empty set.
        sets.insert(it.key(), QSet<QString>(types.cbegin(), types.cend()));
    }
    return sets;
}
