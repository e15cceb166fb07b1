#pragma once

#include "TSPluginDescriptor.h"

#include <QHash>
#include <QList>
#include <QSet>

class UTType;

// An exporter's row: the data types it writes and, for each, the file types (UTIs) it writes them as.
class TSExporterPluginDescriptor : public TSPluginDescriptor
{
public:
    static std::shared_ptr<TSExporterPluginDescriptor> descriptorForPlugin(const TSPlugin &plugin);

    // Input data type to output UTIs.
    const QHash<QString, QSet<QString>> &supportedTypes() const { return m_supportedTypes; }
    bool supportsInputType(const QString &dataType) const { return m_supportedTypes.contains(dataType); }
    // Some UTI listed for the data type conforms to the requested one: asking
    // for "public.image" finds the PNG writer.
    bool supportsInputType(const QString &dataType, const QString &outputUTI) const;
    // The types of the UTIs listed for the data type, skipping identifiers no type stands for; no set order.
    QList<UTType> supportedUTIsForInputType(const QString &dataType) const;

    bool isEqual(const TSPluginDescriptor *other) const override
    {
        return isEqualAs<TSExporterPluginDescriptor>(other);
    }

protected:
    void parseInformationForPlugin(const TSPlugin &plugin) override;

private:
    QHash<QString, QSet<QString>> m_supportedTypes;
};
