/*
 * Checks the shared plug-in table: its rows and their order, and the lookups that go from file
 * types and data types to importers, exporters, difference generators and scopes. Order matters,
 * because a lookup is expected to answer with the first row that fits. The helpers reduce
 * descriptors and types to strings and sets, so the tables can state plain names. The last test
 * leaves the shared controller alone and builds its own plug-in records to try the dependency
 * rules.
 */
#include "TSPluginController.h"
#include "TSDataType.h"
#include "TSDifferenceGeneratorPluginDescriptor.h"
#include "TSExporterPluginDescriptor.h"
#include "TSImporterPluginDescriptor.h"
#include "TSPlugin.h"
#include "TSScopePluginDescriptor.h"
#include "UTType.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const TSPluginController &table()
{
    return TSPluginController::sharedController();
}

// Goes back from a descriptor to its record and reads the class name there. When no record is
// found, the null string returned compares equal to the "" in the tables, since Qt's == does not
// tell null from empty.
QString principalClassOf(const std::shared_ptr<TSPluginDescriptor> &descriptor)
{
    const auto plugin = table().pluginForDescriptor(descriptor.get());
    return plugin ? plugin->principalClassName() : QString();
}

// A set drops order and duplicates, so the comparisons fix only which types are offered.
QSet<QString> identifiersOf(const QList<UTType> &types)
{
    QSet<QString> identifiers;
    for (const UTType &type : types)
        identifiers.insert(type.identifier());
    return identifiers;
}

// Only the first scope counts here. Files without a common scope give a null string, which equals
// "" in a comparison.
QString scopeFor(const QStringList &UTIs)
{
    const auto scopes = table().scopeDescriptorsForUTIs(UTIs, QString());
    return scopes.isEmpty() ? QString() : scopes.first()->scopeIdentifier();
}

} // namespace

TEST(TSPluginControllerTest, TheTableHasItsTenRowsInOrder)
{
    QStringList classes;
    QStringList kinds;
    qint64 previousOrder = 0;
    for (const auto &plugin : table().plugins()) {
        classes.append(plugin->principalClassName());
        kinds.append(plugin->type());
        // The first row sets the base, whatever its number, by being compared with itself. After
        // that the numbers must rise by exactly one: a row with 5 must be followed by 6.
        EXPECT_EQ(plugin->discoveryOrder(), previousOrder == 0 ? plugin->discoveryOrder() : previousOrder + 1);
        previousOrder = plugin->discoveryOrder();
        ASSERT_TRUE(plugin->descriptor());
        EXPECT_EQ(plugin->descriptor()->pluginGUID(), plugin->GUID());
        EXPECT_TRUE(plugin->description().contains(QStringLiteral("\n Build-in\n")));
    }
    EXPECT_EQ(classes,
              (QStringList{"TSTextUniDiffExporter", "TSTextHTMLExporter", "TSImageExporter", "TSPDFImageImporter",
                           "TSTextImporter", "TSImageImporter", "TSFolderImporter", "TSTextDifferenceTask",
                           "TSCoreImageDifferenceMaskGenerator", "TSFolderDifferenceGenerator"}));
    // 3 exporters, 4 importers and 3 generators make up the ten rows above.
    EXPECT_EQ(kinds.count(QStringLiteral("Exporter")), 3);
    EXPECT_EQ(table().importerPlugins().size(), 4);
    EXPECT_EQ(table().differenceGeneratorPlugins().size(), 3);
    EXPECT_EQ(table().importerPlugins().first()->principalClassName(), QStringLiteral("TSPDFImageImporter"));

    QStringList scopes;
    for (const auto &scope : table().orderedScopeDescriptors())
        scopes.append(scope->scopeIdentifier());
    EXPECT_EQ(scopes,
              (QStringList{"app.tessellarium.TSTextScope", "app.tessellarium.TSImageScope",
                           "app.tessellarium.TSFileSystemItemScope"}));
}

TEST(TSPluginControllerTest, ImportersAreFoundInTableOrder)
{
    struct Row
    {
        QString uti, dataType, expected;
    };
    // The data type decides together with the file type: com.adobe.pdf goes to TSPDFImageImporter
    // as an image, but to TSTextImporter as plain text.
    const Row rows[] = {
        {"com.adobe.pdf", TSDataTypeCoreImage, "TSPDFImageImporter"},
        {"com.adobe.pdf", TSDataTypeTextPlain, "TSTextImporter"},
        {"public.png", TSDataTypeCoreImage, "TSImageImporter"},
        {"public.plain-text", TSDataTypeTextPlain, "TSTextImporter"},
        {"public.json", TSDataTypeTextNormalized, "TSTextImporter"},
        {"public.directory", TSDataTypeTSFileSystemItemRep, "TSFolderImporter"},
        {"public.png", TSDataTypeTextPlain, ""},
        // The data type and the file type are asked separately: an importer
        // that makes normalized text from some type is asked for it.
        {"public.plain-text", TSDataTypeTextNormalized, "TSTextImporter"},
        {"no.such.type", TSDataTypeTextPlain, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE((row.uti + u' ' + row.dataType).toStdString());
        EXPECT_EQ(principalClassOf(table().importPluginDescriptorForInputUTI(row.uti, row.dataType)), row.expected);
    }
}

TEST(TSPluginControllerTest, DataTypesAndScopesOfFileTypes)
{
    struct Row
    {
        const char *name;
        QStringList UTIs;
        QSet<QString> dataTypes;
        QString scope;
    };
    // Several file types give only the data types they share: a PNG and a JPEG keep
    // TSDataTypeCoreImage, while a PNG and a plain text keep nothing and so have no scope. A PDF
    // or an SVG can be read both as text and as an image, and gets the text scope, which comes
    // first in the scope order.
    const Row rows[] = {
        {"pdf", {"com.adobe.pdf"}, {TSDataTypeCoreImage, TSDataTypeTextPlain}, "app.tessellarium.TSTextScope"},
        {"json", {"public.json"}, {TSDataTypeTextPlain, TSDataTypeTextNormalized}, "app.tessellarium.TSTextScope"},
        {"two images", {"public.png", "public.jpeg"}, {TSDataTypeCoreImage}, "app.tessellarium.TSImageScope"},
        {"svg", {"public.svg-image"}, {TSDataTypeTextPlain, TSDataTypeCoreImage}, "app.tessellarium.TSTextScope"},
        {"folders", {"public.directory"}, {TSDataTypeTSFileSystemItemRep}, "app.tessellarium.TSFileSystemItemScope"},
        {"an image and a text", {"public.png", "public.plain-text"}, {}, ""},
        {"nothing", {}, {}, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(table().dataTypesForUTIs(QSet<QString>(row.UTIs.cbegin(), row.UTIs.cend())), row.dataTypes);
        EXPECT_EQ(scopeFor(row.UTIs), row.scope);
    }
}

TEST(TSPluginControllerTest, ExportTypesAndGenerators)
{
    EXPECT_EQ(identifiersOf(table().supportedOutputContentTypesForInputDataType(TSDataTypeTextPlain)),
              (QSet<QString>{"public.patch-file", "public.html"}));
    EXPECT_EQ(identifiersOf(table().supportedOutputContentTypesForInputDataType(TSDataTypeTextNormalized)),
              (QSet<QString>{"public.html"}));
    EXPECT_EQ(identifiersOf(table().supportedOutputContentTypesForInputDataType(TSDataTypeCoreImage)),
              (QSet<QString>{"public.png", "public.jpeg", "public.tiff"}));
    EXPECT_TRUE(table().supportedOutputContentTypesForInputDataType(TSDataTypeTSFileSystemItemRep).isEmpty());
    // public.image is not among the three types just listed, but it is the general type that PNG,
    // JPEG and TIFF conform to, and the lookup must still find the exporter.
    EXPECT_EQ(principalClassOf(table().exportPluginDescriptorForInputDataType(TSDataTypeCoreImage, "public.image")),
              QStringLiteral("TSImageExporter"));

    EXPECT_EQ(principalClassOf(table().differenceGeneratorPluginDescriptorForDataType(TSDataTypeTextNormalized)),
              QStringLiteral("TSTextDifferenceTask"));
    EXPECT_FALSE(table().differenceGeneratorPluginDescriptorForDataType(QStringLiteral("no.such.data")));
    // A scope has a descriptor but no principal class, so this lookup gives nothing.
    EXPECT_FALSE(table().principalClassForPluginWithDescriptor(table().orderedScopeDescriptors().first().get()));
    EXPECT_TRUE(table().supportedUTIs().contains(QStringLiteral("public.text")));
    // Two importers take PDF, one as an image and one as text, yet the list names the type once.
    EXPECT_EQ(table().supportedUTIs().count(QStringLiteral("com.adobe.pdf")), 1);
}

TEST(TSPluginControllerTest, RecordsAndDescriptorsCompareByGUID)
{
    const auto plugin = table().importerPlugins().first();
    const auto other = table().importerPlugins().last();
    EXPECT_TRUE(plugin->descriptor()->isEqual(plugin->descriptor().get()));
    EXPECT_FALSE(plugin->descriptor()->isEqual(other->descriptor().get()));
    EXPECT_FALSE(table().exporterPlugins().first()->descriptor()->isEqual(plugin->descriptor().get()));
    const auto &scopes = table().orderedScopeDescriptors();
    EXPECT_TRUE(scopes[0]->isEqual(scopes[0].get()));
    EXPECT_FALSE(scopes[0]->isEqual(scopes[1].get()));
}

TEST(TSPluginControllerTest, UnknownKindsAndDependencyMistakesThrow)
{
    EXPECT_THROW(TSPlugin::pluginWithInfoDictionary({{TSPlugin::TypeIdentifierKey, "Viewer"}}), std::invalid_argument);

    auto plugin = std::make_shared<TSPlugin>();
    auto dependency = std::make_shared<TSPlugin>();
    // A record made later has the higher number.
    EXPECT_GT(dependency->discoveryOrder(), plugin->discoveryOrder());
    plugin->addDependency(dependency);
    // The refused second add leaves no extra entry: one removal takes the dependency out, and the
    // next finds nothing to remove and throws too. The count ends at 0.
    EXPECT_THROW(plugin->addDependency(dependency), std::invalid_argument);
    plugin->removeDependency(dependency);
    EXPECT_THROW(plugin->removeDependency(dependency), std::invalid_argument);
    EXPECT_EQ(plugin->countOfDependencies(), 0);
}
