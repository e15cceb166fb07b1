/*
 * Makes a difference generator's descriptor from its plugin and prints it for logs and debugging.
 */
#include "TSDifferenceGeneratorPluginDescriptor.h"

#include "TSPlugin.h"

std::shared_ptr<TSDifferenceGeneratorPluginDescriptor>
TSDifferenceGeneratorPluginDescriptor::descriptorForPlugin(const TSPlugin &plugin)
{
    std::shared_ptr<TSDifferenceGeneratorPluginDescriptor> descriptor(new TSDifferenceGeneratorPluginDescriptor);
    descriptor->initWithPlugin(plugin);
    return descriptor;
}

void TSDifferenceGeneratorPluginDescriptor::parseInformationForPlugin(const TSPlugin &plugin)
{
    // A plugin without this key yields an empty list, so its descriptor supports no data type.
    m_supportedDataTypes = plugin.infoDictionary().value(TSPlugin::SupportedDataTypesKey).toStringList();
}

QString TSDifferenceGeneratorPluginDescriptor::description() const
{
    // Both values go into one arg() call, so a percent sequence inside the first is not taken for
    // a placeholder.
    return QStringLiteral("{%1\n %2\n}")
        .arg(TSPluginDescriptor::description(), m_supportedDataTypes.join(QStringLiteral(", ")));
}
