/*
 * Holds the data types a difference generator accepts, read from its plugin, and answers whether a
 * given type is among them.
 */
#pragma once

#include "TSPluginDescriptor.h"

#include <QStringList>

// A difference generator's row: the data types whose differences it computes.
class TSDifferenceGeneratorPluginDescriptor : public TSPluginDescriptor
{
public:
    static std::shared_ptr<TSDifferenceGeneratorPluginDescriptor> descriptorForPlugin(const TSPlugin &plugin);

    const QStringList &supportedDataTypes() const { return m_supportedDataTypes; }
    // An exact, case-sensitive match: a related or more general type is refused unless it is
    // listed itself.
    bool supportsInputDataType(const QString &dataType) const { return m_supportedDataTypes.contains(dataType); }

    bool isEqual(const TSPluginDescriptor *other) const override
    {
        return isEqualAs<TSDifferenceGeneratorPluginDescriptor>(other);
    }
    QString description() const override;

protected:
    void parseInformationForPlugin(const TSPlugin &plugin) override;

private:
    // Empty until parseInformationForPlugin() has run.
    QStringList m_supportedDataTypes;
};
