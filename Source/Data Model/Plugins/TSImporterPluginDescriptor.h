#pragma once

#include "TSPluginDescriptor.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// An importer's row: the file types (UTIs) it reads and, for each, the data
// types it makes. A type that conforms to a listed type is read too.
class TSImporterPluginDescriptor : public TSPluginDescriptor
{
public:
    static std::shared_ptr<TSImporterPluginDescriptor> descriptorForPlugin(const TSPlugin &plugin);

    // Input UTI to the data types made from it.
    const QHash<QString, QSet<QString>> &supportedTypes() const { return m_supportedTypes; }
    QSet<QString> supportedUTIs() const;
    // A listed UTI, or one whose type conforms to a listed one's.
    bool supportsUTI(const QString &uti) const;
    // The data types of every listed UTI that the UTI's type conforms to
    // (itself included); empty for an identifier no type stands for.
    QSet<QString> dataTypesForUTI(const QString &uti) const;
    // Some listed UTI makes the data type.
    bool supportsDataType(const QString &dataType) const;
    bool supportsOutputDataType(const QString &dataType) const { return supportsDataType(dataType); }

    bool isEqual(const TSPluginDescriptor *other) const override
    {
        return isEqualAs<TSImporterPluginDescriptor>(other);
    }
    QString description() const override;

protected:
    void parseInformationForPlugin(const TSPlugin &plugin) override;

private:
    QHash<QString, QSet<QString>> m_supportedTypes;
};
