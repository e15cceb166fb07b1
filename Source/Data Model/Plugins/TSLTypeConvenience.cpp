/*
 * Maps a file type to a symbol and a name for display, in two ways. TSL_typeIcon() looks only at
 * what the type conforms to, while the scope functions ask the shared plug-in controller whether
 * an importer can turn the type into one of the table's data types. TSL_matchingType() instead
 * finds a supported UTI that the type conforms to.
 */
#include "TSLTypeConvenience.h"

#include "TSDataType.h"
#include "TSPluginController.h"

namespace {

struct ScopeRow
{
    QString dataType;
    TSLTypeSymbol symbol;
};

// The order of the rows is their priority, as matchingScopeRow() returns the first match.
const QList<ScopeRow> &scopeTable()
{
    static const QList<ScopeRow> rows = {
        {TSDataTypeTextPlain, {QStringLiteral("text.page.fill"), QStringLiteral("Text")}},
        {TSDataTypeCoreImage, {QStringLiteral("photo.fill"), QStringLiteral("Image")}},
        {TSDataTypeTSFileSystemItemRep, {QStringLiteral("folder.fill"), QStringLiteral("Folder")}},
    };
    return rows;
}

const TSLTypeSymbol documentSymbol{QStringLiteral("doc.fill"), QStringLiteral("Document")};

// A row matches when some importer makes its data type from this type. A type that can be imported
// both as text and as an image therefore gets the "Text" row.
std::optional<ScopeRow> matchingScopeRow(const UTType &type)
{
    const TSPluginController &plugins = TSPluginController::sharedController();
    for (const ScopeRow &row : scopeTable()) {
        if (plugins.importPluginDescriptorForInputUTI(type.identifier(), row.dataType))
            return row;
    }
    return std::nullopt;
}

} // namespace

// Also tested in order, so a type that conforms to both text and image is shown as text. No
// importer is needed: an image type that no plug-in reads still gets the photo symbol here, but
// the document symbol from TSL_matchingScopeIcon().
TSLTypeSymbol TSL_typeIcon(const UTType &type)
{
    if (type.conformsToIdentifier(UTType::TextIdentifier))
        return {QStringLiteral("text.page.fill"), QStringLiteral("Text")};
    if (type.conformsToIdentifier(UTType::ImageIdentifier))
        return {QStringLiteral("photo.fill"), QStringLiteral("Photo")};
    if (type.conformsToIdentifier(UTType::DirectoryIdentifier))
        return {QStringLiteral("folder.fill"), QStringLiteral("Folder")};
    return documentSymbol;
}

// Gives the supported type, not the one passed in: if "public.image" is the first match for a PNG
// type, the answer is "public.image". With several matches, the order of supportedUTIs() decides.
std::optional<UTType> TSL_matchingType(const UTType &type)
{
    for (const QString &identifier : TSPluginController::sharedController().supportedUTIs()) {
        if (type.conformsToIdentifier(identifier))
            return UTType::typeWithIdentifier(identifier);
    }
    return std::nullopt;
}

TSLTypeSymbol TSL_matchingScopeIcon(const UTType &type)
{
    const std::optional<ScopeRow> row = matchingScopeRow(type);
    return row ? row->symbol : documentSymbol;
}

QString TSL_matchingScopeName(const UTType &type)
{
    const std::optional<ScopeRow> row = matchingScopeRow(type);
    // Without a match the name is "N/A", although the icon function falls back to the document
    // symbol, whose own description is "Document".
    return row ? row->symbol.accessibilityDescription : QStringLiteral("N/A");
}
