/*
 * Turns a document into the strings and property map that analytics events carry, and passes a new
 * document's event to the shared analytics object. The kind feeds the basic properties, which in
 * turn feed the event; creationValue stands apart and works from a type and a parent alone.
 */
#include "TSLAnalyticsDocument.h"

#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSScopeViewControlling.h"

#include <TSLAnalytics.h>

QString TSLAnalyticsDocument::kindStringOfDocument(const TSDocument &document)
{
    // Tested first, so a document that answered yes to both questions would count as a changeset.
    if (document.isChangeset())
        return QStringLiteral("Changeset");
    if (document.isMerge())
        return QStringLiteral("Merge");
    return QStringLiteral("Comparison");
}

QVariantMap TSLAnalyticsDocument::basicPropertiesOfDocument(const TSDocument &document)
{
    const TSScopeViewControlling *scope = document.windows().activeScopeViewController();
    const qsizetype resourceCount = document.resources().size();
    // A positive count is stored as quint64, zero as a plain int.
    return {{QStringLiteral("Kind"), kindStringOfDocument(document)},
            {QStringLiteral("Scope"), scope ? scope->scopeName() : QStringLiteral("none")},
            {QStringLiteral("Resource Count"), resourceCount > 0 ? QVariant(quint64(resourceCount)) : QVariant(0)}};
}

void TSLAnalyticsDocument::trackNewDocument(const TSDocument &document, const std::optional<QVariantMap> &properties)
{
    TSLAnalytics::sharedAnalytics().trackNewDocument(basicPropertiesOfDocument(document), properties);
}

QString TSLAnalyticsDocument::creationValue(const QString &documentType, const TSDocument *parent)
{
    // A parent of any type but folder gives "Changeset Child". A comparison without a parent
    // matches no branch here and ends as "Open".
    if (documentType == TSDocumentController::ComparisonDocumentType && parent)
        return parent->documentType() == TSDocument::FolderType ? QStringLiteral("Folder Child")
                                                                : QStringLiteral("Changeset Child");
    if (documentType == TSDocumentController::MergeDocumentType)
        return parent ? QStringLiteral("Merge from Comparison") : QStringLiteral("Merge");
    if (documentType == TSDocumentController::ChangesetDocumentType)
        return QStringLiteral("Changeset");
    return QStringLiteral("Open");
}
