#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

#include "TSPluginClassRegistry.h"

class TSDifferenceGeneratorPluginDescriptor;
class TSExporterPluginDescriptor;
class TSImporterPluginDescriptor;
class TSPlugin;
class TSPluginDescriptor;
class TSResource;
class TSScopePluginDescriptor;
class UTType;

// The built-in table of importers, exporters, difference generators and
// scopes, built in code on first use and never changed: every question of the
// form "which plug-in handles this file type or data type" goes through it.
// Immutable once made, so any thread may ask.
class TSPluginController
{
public:
    static inline const QString TextScopeIdentifier = QStringLiteral("app.tessellarium.TSTextScope");
    static inline const QString ImageScopeIdentifier = QStringLiteral("app.tessellarium.TSImageScope");
    static inline const QString FolderScopeIdentifier = QStringLiteral("app.tessellarium.TSFileSystemItemScope");

    // Made once, thread-safely.
    static const TSPluginController &sharedController();

    // The three scopes: text, image, folder.
    const QList<std::shared_ptr<TSScopePluginDescriptor>> &orderedScopeDescriptors() const
    {
        return m_orderedScopeDescriptors;
    }
    // The ten rows, in table order, and the rows of each kind in table order.
    const QList<std::shared_ptr<TSPlugin>> &plugins() const { return m_plugins; }
    const QList<std::shared_ptr<TSPlugin>> &importerPlugins() const { return m_importerPlugins; }
    const QList<std::shared_ptr<TSPlugin>> &exporterPlugins() const { return m_exporterPlugins; }
    const QList<std::shared_ptr<TSPlugin>> &differenceGeneratorPlugins() const { return m_differenceGeneratorPlugins; }

    // The one scope to show the resources in, or an empty list.
    QList<std::shared_ptr<TSScopePluginDescriptor>>
    scopeDescriptorsForTSResources(const QList<std::shared_ptr<TSResource>> &resources) const;
    // The same choice for resources given by their UTIs; the path of the first
    // resource when it is a PDF (else empty) decides whether a PDF is an image.
    QList<std::shared_ptr<TSScopePluginDescriptor>> scopeDescriptorsForUTIs(const QStringList &UTIs,
                                                                            const QString &firstResourcePDFPath) const;
    // The scopes that accept one of the data types.
    QList<std::shared_ptr<TSScopePluginDescriptor>> scopeDescriptorsForDataTypes(const QStringList &dataTypes) const;
    // Every UTI some importer lists, without duplicates.
    QStringList supportedUTIs() const;

    // The first importer, in table order, that makes the data type and reads the UTI.
    std::shared_ptr<TSImporterPluginDescriptor> importPluginDescriptorForInputUTI(const QString &UTI,
                                                                                  const QString &outputDataType) const;
    // The first exporter, in table order, that writes the data type as the UTI.
    std::shared_ptr<TSExporterPluginDescriptor> exportPluginDescriptorForInputDataType(const QString &dataType,
                                                                                       const QString &outputUTI) const;
    // The types the data type can be exported as, without duplicates, in no set order.
    QList<UTType> supportedOutputContentTypesForInputDataType(const QString &dataType) const;
    std::shared_ptr<TSDifferenceGeneratorPluginDescriptor>
    differenceGeneratorPluginDescriptorForDataType(const QString &dataType) const;

    QList<std::shared_ptr<TSImporterPluginDescriptor>> importerDescriptors() const;
    QList<std::shared_ptr<TSPlugin>> pluginsOfType(const QString &type) const;
    // The data types that an importer reading every one of the UTIs makes of them.
    QSet<QString> dataTypesForUTIs(const QSet<QString> &UTIs) const;

    // The record of a descriptor; null for a scope descriptor.
    std::shared_ptr<TSPlugin> pluginForDescriptor(const TSPluginDescriptor *descriptor) const;
    // The record's principal class; empty when none or when the program lacks the class.
    TSProcessingTaskFactory principalClassForPluginWithDescriptor(const TSPluginDescriptor *descriptor) const;

    TSPluginController();

private:
    void configureScopeDescriptors();
    void configurePlugins();

    QList<std::shared_ptr<TSScopePluginDescriptor>> m_orderedScopeDescriptors;
    QList<std::shared_ptr<TSPlugin>> m_plugins;
    QList<std::shared_ptr<TSPlugin>> m_importerPlugins;
    QList<std::shared_ptr<TSPlugin>> m_exporterPlugins;
    QList<std::shared_ptr<TSPlugin>> m_differenceGeneratorPlugins;
    QHash<QString, std::shared_ptr<TSPlugin>> m_pluginsByGUID;
};
