// The comparison settings of a document: the difference options its file
// list gives every new difference, the content type its texts are coloured
// by, and the one-time switch to ignoring whitespace.
#include "TSDocument.h"

#include "TSDifference.h"
#include "TSDifferenceOptions.h"
#include "TSDocumentController.h"
#include "TSFileArrayController.h"
#include "TSLPreferenceKeys.h"
#include "TSLPreferences.h"
#include "TSResource.h"
#include "TSScopeViewControlling.h"

#include "PLUserDefaults.h"
#include "UTType.h"

QVariantMap TSDocument::currentDifferenceOptions() const
{
    // Making the typed keys registers their defaults, so all four entries are always there.
    TSLPreferences::TSTextScopeDiffingTimeout();
    TSLPreferences::TSTextScopeDiffingSelectedAlgorithm();
    TSLPreferences::TSTextScopeDiffingReportsInterim();
    const PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    return QVariantMap{
        {TSDifferenceOptionKeyIgnoreWhitespace, m_ignoringWhitespace},
        {TSDifferenceOptionKeyTimeLimit, defaults.objectForKey(TSTextScopeDiffingTimeoutKey)},
        {TSDifferenceOptionKeyDiffingAlgorithm, defaults.objectForKey(TSTextScopeDiffingSelectedAlgorithmKey)},
        {TSDifferenceOptionKeyDiffingReportsInterim, defaults.objectForKey(TSTextScopeDiffingReportsInterimKey)},
    };
}

QString TSDocument::commonContentType() const
{
    // Only the first selected resource with a known type decides.
    for (const auto &resource : selectedResources()) {
        const QString identifier = resource->UTI();
        if (!identifier.isEmpty() && UTType::typeWithIdentifier(identifier).isValid())
            return identifier;
    }
    return QString();
}

QString TSDocument::preferredContentType() const
{
    if (!m_preferredContentType.isEmpty())
        return m_preferredContentType;
    const QString common = commonContentType();
    if (!common.isEmpty())
        return common;
    return documentType() == ImageType ? UTType::DataIdentifier : UTType::TextIdentifier;
}

void TSDocument::setPreferredContentType(const QString &contentType)
{
    m_preferredContentType = contentType;
    if (contentType.isEmpty())
        return;
    if (TSScopeViewControlling *scope = activeScopeViewController())
        scope->setPreferredContentType(contentType);
    TSDocumentController::sharedDocumentController().noteNewRecentDocument(this);
}

void TSDocument::setTextFilter(TSTextFilterPtr filter)
{
    m_textFilter = std::move(filter);
    // The text importer reads the filter from this property when it reads the texts again.
    setProperty("textFilter", QVariant::fromValue(m_textFilter));
    TSDocumentController::sharedDocumentController().noteNewRecentDocument(this);
}

bool TSDocument::shouldHighlightSyntax() const
{
    if (const TSScopeViewControlling *scope = activeScopeViewController()) {
        if (const auto scopeDefaults = scope->scopeDefaults())
            return scopeDefaults->value(TSHighlightSyntaxUserDefaultsKey, false).toBool();
    }
    const QVariant global = PLUserDefaults::standardUserDefaults().objectForKey(TSHighlightSyntaxUserDefaultsKey);
    return global.isValid() ? PLUserDefaults::standardUserDefaults().boolForKey(TSHighlightSyntaxUserDefaultsKey)
                            : true;
}

void TSDocument::documentMightConsiderIgnoringWhitespaceForDifference(const std::shared_ptr<TSDifference> &difference)
{
    if (m_ignoringWhitespace || m_hasConsideredIgnoringWhitespace)
        return;
    TSScopeViewControlling *scope = activeScopeViewController();
    TSFileArrayController *files = activeFileArrayController();
    // Only a difference of this document's own pair uses up its suggestion;
    // another document's comparison must not switch this one.
    if (!scope || scope->scopeIdentifier() != TSScopeViewControlling::TSTextScopeIdentifier || !files
        || files->difference() != difference)
        return;
    m_hasConsideredIgnoringWhitespace = true;
    disconnect(m_whitespaceSuggestion);
    scope->setShouldIgnoreWhitespace(true);
}
