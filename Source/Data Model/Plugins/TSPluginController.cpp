/*
 * Builds the plug-in table and answers which plug-in or scope handles a file type or data type.
 * The constructor makes the scope descriptors from their own dictionaries and the plug-in records
 * from the table, then sorts the records by kind and indexes them by GUID. Choosing a scope runs
 * in stages: resources give UTIs, importers turn UTIs into data types, and data types select
 * scopes, of which one is kept. Searches take the first match, so table order is part of the
 * behavior. The query methods are const and take no lock, relying on the lists staying as the
 * constructor left them.
 */
#include "TSPluginController.h"

#include "TSCoreImageRep.h"
#include "TSDataType.h"
#include "TSDifferenceGeneratorPluginDescriptor.h"
#include "TSExporterPluginDescriptor.h"
#include "TSImporterPluginDescriptor.h"
#include "TSPlugin.h"
#include "TSResource.h"
#include "TSScopePluginDescriptor.h"
#include "UTType.h"

namespace {

// The types value is a QVariant because its shape depends on the kind: importers and exporters
// store a map from input type to output types, difference generators a plain list of data types.
QVariantMap row(const QString &type, const QString &principalClass, const QString &typesKey, const QVariant &types)
{
    return {{TSPlugin::TypeIdentifierKey, type}, {TSPlugin::PrincipalClassKey, principalClass}, {typesKey, types}};
}

QVariantMap converterRow(const QString &type, const QString &principalClass, const QVariantMap &supportedTypes)
{
    return row(type, principalClass, TSPlugin::SupportedTypesKey, supportedTypes);
}

QVariantMap generatorRow(const QString &principalClass, const QStringList &dataTypes)
{
    return row(TSPluginDescriptor::DifferenceGeneratorType, principalClass, TSPlugin::SupportedDataTypesKey, dataTypes);
}

// The file types the text importer reads; each gives plain text, JSON also normalized text.
const QStringList kTextImporterUTIs = {
    QStringLiteral("com.adobe.pdf"),
    QStringLiteral("com.apple.finder.textclipping"),
    QStringLiteral("com.apple.property-list"),
    QStringLiteral("com.apple.rtfd"),
    QStringLiteral("com.apple.web-internet-location"),
    QStringLiteral("com.microsoft.word.doc"),
    QStringLiteral("com.microsoft.word.wordml"),
    QStringLiteral("org.oasis-open.opendocument.text"),
    QStringLiteral("org.openxmlformats.wordprocessingml.document"),
    QStringLiteral("public.svg-image"),
    QStringLiteral("public.xml"),
    QStringLiteral("public.json"),
    QStringLiteral("public.text"),
};

// Row order decides which plug-in wins when several fit, so a new row should go below those that
// must take precedence over it. The direction of the maps differs: an exporter row leads from data
// type to UTIs, an importer row from UTI to data types.
QList<QVariantMap> builtInPluginTable()
{
    QVariantMap textImporterTypes;
    for (const QString &uti : kTextImporterUTIs)
        textImporterTypes.insert(uti, QStringList{TSDataTypeTextPlain});
    // Has to follow the loop, since insert() replaces the value of an existing key: in the other
    // order the loop would put JSON back to plain text alone.
    textImporterTypes.insert(UTType::JSONIdentifier, QStringList{TSDataTypeTextPlain, TSDataTypeTextNormalized});

    const QString importer = TSPluginDescriptor::ImporterType;
    const QString exporter = TSPluginDescriptor::ExporterType;
    return {
        converterRow(exporter, QStringLiteral("TSTextUniDiffExporter"),
                     {{TSDataTypeTextPlain, QStringList{UTType::PatchFileIdentifier}}}),
        converterRow(exporter, QStringLiteral("TSTextHTMLExporter"),
                     {{TSDataTypeTextPlain, QStringList{UTType::HTMLIdentifier}},
                      {TSDataTypeTextNormalized, QStringList{UTType::HTMLIdentifier}}}),
        converterRow(exporter, QStringLiteral("TSImageExporter"),
                     {{TSDataTypeCoreImage,
                       QStringList{UTType::PNGIdentifier, UTType::JPEGIdentifier, UTType::TIFFIdentifier}}}),
        converterRow(importer, QStringLiteral("TSPDFImageImporter"),
                     {{UTType::PDFIdentifier, QStringList{TSDataTypeCoreImage}}}),
        converterRow(importer, QStringLiteral("TSTextImporter"), textImporterTypes),
        converterRow(importer, QStringLiteral("TSImageImporter"),
                     {{UTType::ImageIdentifier, QStringList{TSDataTypeCoreImage}}}),
        converterRow(importer, QStringLiteral("TSFolderImporter"),
                     {{UTType::DirectoryIdentifier, QStringList{TSDataTypeTSFileSystemItemRep}}}),
        generatorRow(QStringLiteral("TSTextDifferenceTask"), {TSDataTypeTextPlain, TSDataTypeTextNormalized}),
        generatorRow(QStringLiteral("TSCoreImageDifferenceMaskGenerator"), {TSDataTypeCoreImage}),
        generatorRow(QStringLiteral("TSFolderDifferenceGenerator"), {TSDataTypeTSFileSystemItemRep}),
    };
}

QVariantMap scope(const QString &identifier, const QString &dataType, const QString &comparisonClass,
                  const QString &viewerClass)
{
    QVariantMap scope{{TSScopePluginDescriptor::ScopeIdentifierKey, identifier},
                      {TSScopePluginDescriptor::AcceptedDataTypeKey, QStringList{dataType}},
                      {TSScopePluginDescriptor::ComparisonViewControllerClassKey, comparisonClass}};
    // Without a viewer class the key is left out rather than stored empty; the folder scope is
    // built this way.
    if (!viewerClass.isEmpty())
        scope.insert(TSScopePluginDescriptor::ViewerViewControllerClassKey, viewerClass);
    return scope;
}

// Gives null when the record has no descriptor or one of another class, so callers test the result
// before use. The returned pointer shares ownership with the record.
template <class Descriptor> std::shared_ptr<Descriptor> descriptorOf(const std::shared_ptr<TSPlugin> &plugin)
{
    return std::dynamic_pointer_cast<Descriptor>(plugin->descriptor());
}

} // namespace

const TSPluginController &TSPluginController::sharedController()
{
    // The constructor is public, so another controller can be made, but its records get new GUIDs:
    // a descriptor from one controller is not found by pluginForDescriptor() of the other.
    static const TSPluginController controller;
    return controller;
}

TSPluginController::TSPluginController()
{
    configureScopeDescriptors();
    configurePlugins();
}

void TSPluginController::configureScopeDescriptors()
{
    const QList<QVariantMap> scopes = {
        scope(TextScopeIdentifier, TSDataTypeTextPlain, QStringLiteral("TSTextScopeViewController"),
              QStringLiteral("TSTextScopeViewerViewController")),
        scope(ImageScopeIdentifier, TSDataTypeCoreImage, QStringLiteral("TSLImageScopeViewController"),
              QStringLiteral("TSLImageScopeViewerViewController")),
        scope(FolderScopeIdentifier, TSDataTypeTSFileSystemItemRep, QStringLiteral("TSFolderScopeViewController"), {}),
    };
    // The order of the dictionaries carries over to the results of scopeDescriptorsForDataTypes(),
    // and with it to the choice made in scopeDescriptorsForUTIs().
    for (const QVariantMap &dictionary : scopes)
        m_orderedScopeDescriptors.append(TSScopePluginDescriptor::descriptorForDictionary(dictionary));
}

void TSPluginController::configurePlugins()
{
    // A row with an unknown kind throws here, and the exception leaves the constructor, so no
    // controller with a partly filled table comes into use.
    for (const QVariantMap &info : builtInPluginTable())
        m_plugins.append(TSPlugin::pluginWithInfoDictionary(info));
    for (const auto &plugin : m_plugins) {
        // The per-kind lists share the records with m_plugins and keep table order. A new kind
        // needs a branch here, or its rows appear only in m_plugins and the GUID index.
        if (plugin->type() == TSPluginDescriptor::ImporterType)
            m_importerPlugins.append(plugin);
        else if (plugin->type() == TSPluginDescriptor::ExporterType)
            m_exporterPlugins.append(plugin);
        else if (plugin->type() == TSPluginDescriptor::DifferenceGeneratorType)
            m_differenceGeneratorPlugins.append(plugin);
        m_pluginsByGUID.insert(plugin->GUID(), plugin);
    }
}

// Both tests must hold for the same row. For a PDF wanted as TSDataTypeTextPlain,
// TSPDFImageImporter is passed over because its row lists only TSDataTypeCoreImage, and the search
// goes on to TSTextImporter. Null means that no importer fits.
std::shared_ptr<TSImporterPluginDescriptor>
TSPluginController::importPluginDescriptorForInputUTI(const QString &UTI, const QString &outputDataType) const
{
    for (const auto &plugin : m_importerPlugins) {
        const auto descriptor = descriptorOf<TSImporterPluginDescriptor>(plugin);
        if (descriptor && descriptor->supportsOutputDataType(outputDataType) && descriptor->supportsUTI(UTI))
            return descriptor;
    }
    return nullptr;
}

std::shared_ptr<TSExporterPluginDescriptor>
TSPluginController::exportPluginDescriptorForInputDataType(const QString &dataType, const QString &outputUTI) const
{
    // For plain text to HTML, the first row, TSTextUniDiffExporter, offers only the patch type, so
    // the search moves on to TSTextHTMLExporter.
    for (const auto &plugin : m_exporterPlugins) {
        const auto descriptor = descriptorOf<TSExporterPluginDescriptor>(plugin);
        if (descriptor && descriptor->supportsInputType(dataType, outputUTI))
            return descriptor;
    }
    return nullptr;
}

QList<UTType> TSPluginController::supportedOutputContentTypesForInputDataType(const QString &dataType) const
{
    // Collects from every exporter that takes the data type instead of stopping at the first:
    // plain text gets the patch type from one row and HTML from another.
    QList<UTType> types;
    for (const auto &plugin : m_exporterPlugins) {
        const auto descriptor = descriptorOf<TSExporterPluginDescriptor>(plugin);
        if (!descriptor || !descriptor->supportsInputType(dataType))
            continue;
        for (const UTType &type : descriptor->supportedUTIsForInputType(dataType)) {
            if (!types.contains(type))
                types.append(type);
        }
    }
    return types;
}

std::shared_ptr<TSDifferenceGeneratorPluginDescriptor>
TSPluginController::differenceGeneratorPluginDescriptorForDataType(const QString &dataType) const
{
    // In the built-in table no data type is listed by two generators, so order does not matter
    // here until a row is added that overlaps.
    for (const auto &plugin : m_differenceGeneratorPlugins) {
        const auto descriptor = descriptorOf<TSDifferenceGeneratorPluginDescriptor>(plugin);
        if (descriptor && descriptor->supportsInputDataType(dataType))
            return descriptor;
    }
    return nullptr;
}

QList<std::shared_ptr<TSPlugin>> TSPluginController::pluginsOfType(const QString &type) const
{
    QList<std::shared_ptr<TSPlugin>> plugins;
    for (const auto &plugin : m_plugins) {
        // Goes by the descriptor's kind, so records without a descriptor are left out. Asking for
        // ScopeType gives an empty list, since scopes are kept in m_orderedScopeDescriptors and
        // have no table rows.
        if (plugin->descriptor() && plugin->descriptor()->type() == type)
            plugins.append(plugin);
    }
    return plugins;
}

QList<std::shared_ptr<TSImporterPluginDescriptor>> TSPluginController::importerDescriptors() const
{
    QList<std::shared_ptr<TSImporterPluginDescriptor>> descriptors;
    // The cast is not checked and users of this list dereference its entries. That holds because
    // pluginsOfType() keeps just records whose descriptor is of the importer kind, and TSPlugin
    // pairs that kind with TSImporterPluginDescriptor.
    for (const auto &plugin : pluginsOfType(TSPluginDescriptor::ImporterType))
        descriptors.append(descriptorOf<TSImporterPluginDescriptor>(plugin));
    return descriptors;
}

QSet<QString> TSPluginController::dataTypesForUTIs(const QSet<QString> &UTIs) const
{
    QSet<QString> dataTypes;
    if (UTIs.isEmpty())
        return dataTypes;
    for (const auto &descriptor : importerDescriptors()) {
        // One importer has to read the whole set; two importers covering half each do not count.
        // For com.adobe.pdf with public.xml, the PDF row drops out while the text row lists both,
        // which leaves plain text and no image type.
        const bool readsAll
            = std::all_of(UTIs.cbegin(), UTIs.cend(), [&](const QString &uti) { return descriptor->supportsUTI(uti); });
        if (!readsAll)
            continue;
        // This is a union, not an intersection: for public.json with public.xml, the text importer
        // contributes normalized text because JSON lists it, although the XML entry has plain text
        // alone.
        for (const QString &uti : UTIs)
            dataTypes.unite(descriptor->dataTypesForUTI(uti));
    }
    return dataTypes;
}

QList<std::shared_ptr<TSScopePluginDescriptor>>
TSPluginController::scopeDescriptorsForDataTypes(const QStringList &dataTypes) const
{
    QList<std::shared_ptr<TSScopePluginDescriptor>> scopes;
    // Walks the scopes, not the data types, so the result is in the order text, image, folder
    // however the data types are arranged. scopeDescriptorsForUTIs() depends on this, as its data
    // types come from an unordered set.
    for (const auto &scope : m_orderedScopeDescriptors) {
        const QStringList &accepted = scope->acceptedDataTypes();
        // Needed because all_of is true for an empty list: a scope that accepts nothing would
        // otherwise qualify for any data type.
        if (accepted.isEmpty())
            continue;
        // A single data type must equal every accepted type. With one accepted type per scope, as
        // configured here, that is plain membership; a scope listing two different types would
        // never qualify.
        const bool qualifies = std::any_of(dataTypes.cbegin(), dataTypes.cend(), [&](const QString &dataType) {
            return std::all_of(accepted.cbegin(), accepted.cend(), [&](const QString &a) { return a == dataType; });
        });
        if (qualifies)
            scopes.append(scope);
    }
    return scopes;
}

QStringList TSPluginController::supportedUTIs() const
{
    QStringList UTIs;
    for (const auto &descriptor : importerDescriptors()) {
        for (const QString &uti : descriptor->supportedUTIs()) {
            // Keeps the first occurrence: PDF is listed by both the PDF and the text importer, and
            // appears once, among the types of the PDF importer, whose row comes first.
            if (!UTIs.contains(uti))
                UTIs.append(uti);
        }
    }
    return UTIs;
}

QList<std::shared_ptr<TSScopePluginDescriptor>>
TSPluginController::scopeDescriptorsForTSResources(const QList<std::shared_ptr<TSResource>> &resources) const
{
    QStringList UTIs;
    for (const auto &resource : resources) {
        // Null resources and those without a UTI are skipped, so they do not keep the rest from
        // finding a common importer.
        const QString uti = resource ? resource->UTI() : QString();
        if (!uti.isEmpty())
            UTIs.append(uti);
    }
    // Taken from the first list entry, not from the first UTI kept above. If that entry is null,
    // or its URL is not a local file, the path is empty and a PDF is then not considered for the
    // image scope.
    const QString firstPath
        = resources.isEmpty() || !resources.first() ? QString() : resources.first()->dataURL().toLocalFile();
    const QString firstUTI = resources.isEmpty() || !resources.first() ? QString() : resources.first()->UTI();
    return scopeDescriptorsForUTIs(UTIs, firstUTI == UTType::PDFIdentifier ? firstPath : QString());
}

// Narrows the qualifying scopes to one. A PDF alone yields image and plain text data types, hence
// the text and image scopes: the image scope wins if the PDF at the given path counts as an image,
// else the text scope. A type that yields one scope skips this contest. The result has one entry,
// or none when no scope qualifies.
QList<std::shared_ptr<TSScopePluginDescriptor>>
TSPluginController::scopeDescriptorsForUTIs(const QStringList &UTIs, const QString &firstResourcePDFPath) const
{
    const QSet<QString> dataTypes = dataTypesForUTIs(QSet<QString>(UTIs.cbegin(), UTIs.cend()));
    const auto scopes = scopeDescriptorsForDataTypes(QStringList(dataTypes.cbegin(), dataTypes.cend()));
    if (scopes.isEmpty())
        return {};
    std::shared_ptr<TSScopePluginDescriptor> chosen;
    if (scopes.size() > 1) {
        std::shared_ptr<TSScopePluginDescriptor> remembered;
        for (const auto &scope : scopes) {
            if (scope->scopeIdentifier() == ImageScopeIdentifier) {
                // The path is tested first, so the PDF is examined only when there is one, and
                // only when several scopes compete.
                if (!firstResourcePDFPath.isEmpty() && TSCoreImageRep::pdfIsImageAtPath(firstResourcePDFPath))
                    chosen = scope;
            } else {
                // Later scopes overwrite earlier ones, so with several non-image scopes the last
                // in scope order is the fallback.
                remembered = scope;
            }
        }
        if (!chosen)
            chosen = remembered;
    }
    // Covers the single-scope case, where the block above did not run; the list is known not to be
    // empty here.
    if (!chosen)
        chosen = scopes.first();
    return {chosen};
}

std::shared_ptr<TSPlugin> TSPluginController::pluginForDescriptor(const TSPluginDescriptor *descriptor) const
{
    if (!descriptor)
        return nullptr;
    // Record GUIDs are not empty, so the empty GUID of a scope descriptor finds nothing and
    // value() returns a null pointer.
    return m_pluginsByGUID.value(descriptor->pluginGUID());
}

TSProcessingTaskFactory
TSPluginController::principalClassForPluginWithDescriptor(const TSPluginDescriptor *descriptor) const
{
    const auto plugin = pluginForDescriptor(descriptor);
    // Callers must test the function before calling it, since calling an empty std::function
    // throws std::bad_function_call.
    return plugin ? plugin->principalClass() : TSProcessingTaskFactory();
}
