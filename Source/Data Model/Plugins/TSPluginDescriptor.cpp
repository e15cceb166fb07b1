/*
 * Gives descriptors their identity, copied from the plug-in record; the hash rests on the GUID
 * alone, so descriptors without one share a hash.
 */
#include "TSPluginDescriptor.h"

#include "TSPlugin.h"

#include <QHash>

size_t TSPluginDescriptor::hash() const
{
    return qHash(m_pluginGUID);
}

QString TSPluginDescriptor::description() const
{
    return QStringLiteral("<%1: %2>").arg(m_type, QString::asprintf("%p", static_cast<const void *>(this)));
}

void TSPluginDescriptor::initWithPlugin(const TSPlugin &plugin)
{
    m_pluginGUID = plugin.GUID();
    m_type = plugin.type();
    // Comes last so that the subclass can already use pluginGUID() and type().
    parseInformationForPlugin(plugin);
}
