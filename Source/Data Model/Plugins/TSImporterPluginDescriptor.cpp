/*
 * Reads an importer's type table from its plug-in's info dictionary and answers which files it
 * reads and what data it makes of them. The table is keyed by input UTI, so questions about a file
 * type test conformance against the keys, while questions about a data type search the values.
 */
#include "TSImporterPluginDescriptor.h"

#include "TSPlugin.h"
#include "UTType.h"

std::shared_ptr<TSImporterPluginDescriptor> TSImporterPluginDescriptor::descriptorForPlugin(const TSPlugin &plugin)
{
    std::shared_ptr<TSImporterPluginDescriptor> descriptor(new TSImporterPluginDescriptor);
    descriptor->initWithPlugin(plugin);
    return descriptor;
}

void TSImporterPluginDescriptor::parseInformationForPlugin(const TSPlugin &plugin)
{
    m_supportedTypes = TSPlugin::typeSetsOf(plugin.infoDictionary().value(TSPlugin::SupportedTypesKey).toMap());
}

QSet<QString> TSImporterPluginDescriptor::supportedUTIs() const
{
    return QSet<QString>(m_supportedTypes.keyBegin(), m_supportedTypes.keyEnd());
}

bool TSImporterPluginDescriptor::supportsUTI(const QString &uti) const
{
    if (uti.isEmpty())
        return false;
    // The direct lookup saves the scan and also accepts a listed identifier that no type stands
    // for, which the conformance test below could not.
    if (m_supportedTypes.contains(uti))
        return true;
    const UTType type = UTType::typeWithIdentifier(uti);
    if (!type.isValid())
        return false;
    for (auto it = m_supportedTypes.keyBegin(); it != m_supportedTypes.keyEnd(); ++it) {
        // Conformance runs from the file's type to the listed one, the reverse of the exporter's
        // test: a "public.png" file is read by an importer that lists "public.image".
        if (type.conformsToType(UTType::typeWithIdentifier(*it)))
            return true;
    }
    return false;
}

QSet<QString> TSImporterPluginDescriptor::dataTypesForUTI(const QString &uti) const
{
    QSet<QString> dataTypes;
    const UTType type = UTType::typeWithIdentifier(uti);
    if (!type.isValid())
        return dataTypes;
    // Collects from every match instead of stopping at the first. If "public.image" lists A and
    // "public.png" lists B, a "public.png" file gives both A and B, and a "public.jpeg" file gives
    // only A.
    for (auto it = m_supportedTypes.cbegin(); it != m_supportedTypes.cend(); ++it) {
        if (type.conformsToType(UTType::typeWithIdentifier(it.key())))
            dataTypes.unite(it.value());
    }
    return dataTypes;
}

bool TSImporterPluginDescriptor::supportsDataType(const QString &dataType) const
{
    // Data types are the values of the table, so there is no key to look up and the sets are
    // searched in turn.
    for (const QSet<QString> &dataTypes : m_supportedTypes) {
        if (dataTypes.contains(dataType))
            return true;
    }
    return false;
}

QString TSImporterPluginDescriptor::description() const
{
    // Each entry reads like "public.png = (A, B)". The order of entries and of their data types
    // follows the hashes and is not fixed.
    QStringList types;
    for (auto it = m_supportedTypes.cbegin(); it != m_supportedTypes.cend(); ++it)
        types.append(it.key() + QStringLiteral(" = (") + QStringList(it.value().values()).join(QStringLiteral(", "))
                     + u')');
    // Both texts go into one arg() call, so a "%2" inside the base description is not taken for a
    // placeholder.
    return QStringLiteral("{%1\n %2\n}").arg(TSPluginDescriptor::description(), types.join(QStringLiteral("; ")));
}
