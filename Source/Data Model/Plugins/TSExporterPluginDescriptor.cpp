/*
 * Reads an exporter's type table from its plug-in's info dictionary and answers which file types a
 * data type can be written as. The table is filled once through parseInformationForPlugin(), and
 * the queries turn its identifiers into types on each call.
 */
#include "TSExporterPluginDescriptor.h"

#include "TSPlugin.h"
#include "UTType.h"

std::shared_ptr<TSExporterPluginDescriptor> TSExporterPluginDescriptor::descriptorForPlugin(const TSPlugin &plugin)
{
    std::shared_ptr<TSExporterPluginDescriptor> descriptor(new TSExporterPluginDescriptor);
    descriptor->initWithPlugin(plugin);
    return descriptor;
}

void TSExporterPluginDescriptor::parseInformationForPlugin(const TSPlugin &plugin)
{
    m_supportedTypes = TSPlugin::typeSetsOf(plugin.infoDictionary().value(TSPlugin::SupportedTypesKey).toMap());
}

// Conformance runs from the listed type to the requested one: a listed "public.png" serves a
// request for "public.image", but a listed "public.image" does not serve one for "public.png".
bool TSExporterPluginDescriptor::supportsInputType(const QString &dataType, const QString &outputUTI) const
{
    const UTType requested = UTType::typeWithIdentifier(outputUTI);
    if (!requested.isValid())
        return false;
    // A data type that is not in the table yields an empty set, so the loop is skipped and the
    // answer is false.
    for (const QString &uti : m_supportedTypes.value(dataType)) {
        const UTType listed = UTType::typeWithIdentifier(uti);
        if (listed.isValid() && listed.conformsToType(requested))
            return true;
    }
    return false;
}

QList<UTType> TSExporterPluginDescriptor::supportedUTIsForInputType(const QString &dataType) const
{
    QList<UTType> types;
    for (const QString &uti : m_supportedTypes.value(dataType)) {
        const UTType type = UTType::typeWithIdentifier(uti);
        if (type.isValid())
            types.append(type);
    }
    return types;
}
