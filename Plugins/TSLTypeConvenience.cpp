/*
 * Describes a uniform type for the user, as a symbol with a name and as a list of menu entries.
 * Two separate questions are answered here: what the type is in general, judged by its
 * conformance, and what the application can import it as, judged by asking the plugin controller
 * for an importer. The menu builder combines both.
 */
#include "TSLTypeConvenience.h"

#include "TSDataType.h"
#include "TSLSymbolImage.h"
#include "TSPluginController.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeDatabase>

namespace {

struct ScopeRow
{
    QString dataType;
    TSLTypeSymbol symbol;
};

// The order is the order of preference, since matchingScopeRow() stops at the first row with an
// importer.
const QList<ScopeRow> &scopeTable()
{
    static const QList<ScopeRow> rows = {
        {TSDataTypeTextPlain, {QStringLiteral("text.page.fill"), QStringLiteral("Text")}},
        {TSDataTypeCoreImage, {QStringLiteral("photo.fill"), QStringLiteral("Image")}},
        {TSDataTypeTSFileSystemItemRep, {QStringLiteral("folder.fill"), QStringLiteral("Folder")}},
    };
    return rows;
}

const TSLTypeSymbol documentSymbol {QStringLiteral("doc.fill"), QStringLiteral("Document")};

std::optional<ScopeRow> matchingScopeRow(const UTType &type)
{
    const TSPluginController &plugins = TSPluginController::sharedController();
    for (const ScopeRow &row : scopeTable()) {
        if (plugins.importPluginDescriptorForInputUTI(type.identifier(), row.dataType))
            return row;
    }
    return std::nullopt;
}

// The value is captured by copy, so the entry does not depend on the caller's strings. With the
// action itself as context, the connection ends when the action is deleted.
QAction *copyingEntry(const QString &title, const QString &value, QObject *parent)
{
    auto *action = new QAction(title, parent);
    action->setToolTip(QStringLiteral("Copy to Clipboard"));
    QObject::connect(action, &QAction::triggered, action, [value] { QGuiApplication::clipboard()->setText(value); });
    return action;
}

QAction *disabledEntry(const QString &title, QObject *parent)
{
    auto *action = new QAction(title, parent);
    action->setEnabled(false);
    return action;
}

} // namespace

// The tests run from top to bottom and the first match wins; a type that conforms to none of them
// gets the document symbol.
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

// Returns the supported type, not the one passed in: if public.image is supported and comes first,
// public.png gives public.image. With several matches the order of supportedUTIs() decides.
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
    return row ? row->symbol.accessibilityDescription : QStringLiteral("N/A");
}

// The actions belong to the parent, or to the caller if it is null. An undeclared type gives a
// single disabled entry and no matching section.
QList<QAction *> TSL_descriptionMenuEntries(const UTType &type, QObject *parent)
{
    if (!type.isDeclared())
        return {disabledEntry(QStringLiteral("No system type found on this device"), parent)};
    QList<QAction *> entries;
    if (const QString description = type.localizedDescription(); !description.isEmpty()) {
        QAction *entry = copyingEntry(description, description, parent);
        const QMimeType mime = QMimeDatabase().mimeTypeForName(type.preferredMIMEType());
        // The generic icon is the fallback for themes that lack the specific one.
        if (mime.isValid())
            entry->setIcon(QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName())));
        entries.append(entry);
    }
    entries.append(copyingEntry(type.identifier(), type.identifier(), parent));
    if (const QString mimeType = type.preferredMIMEType(); !mimeType.isEmpty())
        entries.append(copyingEntry(mimeType, mimeType, parent));
    if (const QStringList extensions = type.filenameExtensions(); !extensions.isEmpty()) {
        // The extensions share one entry, which copies the whole list, for example "jpeg, jpg".
        const QString joined = extensions.join(QStringLiteral(", "));
        entries.append(copyingEntry(joined, joined, parent));
    }
    auto *separator = new QAction(parent);
    separator->setSeparator(true);
    entries.append(separator);
    auto *header = new QAction(QStringLiteral("Matching Tessellarium Type"), parent);
    // A separator with a text serves as a section title in menus whose style shows it.
    header->setSeparator(true);
    entries.append(header);
    // Whether there is a match depends on conformance to a supported type, while the symbol and
    // name come from the importer lookup. If that lookup finds no row, the entry shows the
    // document symbol and "N/A".
    if (TSL_matchingType(type)) {
        const TSLTypeSymbol symbol = TSL_matchingScopeIcon(type);
        // An action that does nothing, so that the entry shows enabled.
        auto *match = new QAction(TSLSymbolImage::iconForSymbol(symbol.symbolName), TSL_matchingScopeName(type), parent);
        entries.append(match);
    } else {
        entries.append(disabledEntry(QStringLiteral("Not supported by Tessellarium"), parent));
    }
    return entries;
}
