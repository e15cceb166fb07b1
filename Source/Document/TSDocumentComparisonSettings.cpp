/*
 * Holds how one document's files are compared and shown, and turns that into the options for a new
 * difference. The whitespace choice starts from the user's preference and is then the document's
 * own, while the other diffing options are read from the user defaults at each call. Setting a
 * content type or a text filter also has the shared controller note the document among the
 * recents. A document that starts with whitespace counting listens for the controller's suggestion
 * to ignore it, and follows that at most once.
 */
#include "TSDocumentComparisonSettings.h"

#include "TSDifference.h"
#include "TSDifferenceOptions.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSFileArrayController.h"
#include "TSLPreferenceKeys.h"
#include "TSLPreferences.h"
#include "TSResource.h"
#include "TSScopeViewControlling.h"

#include "PLUserDefaults.h"
#include "UTType.h"

TSDocumentComparisonSettings::TSDocumentComparisonSettings(TSDocument &document)
    : QObject(&document)
    , m_document(document)
    , m_ignoringWhitespace(TSLPreferences::TSIgnoreWhitespaceUserDefaultsKey().value())
{
    // The controller's signal reaches every listening document, so the slot has to pick out its
    // own difference. A document that already ignores whitespace never connects.
    if (!m_ignoringWhitespace)
        m_whitespaceSuggestion
            = connect(&TSDocumentController::sharedDocumentController(),
                      &TSDocumentController::documentMightConsiderIgnoringWhitespaceForDifference, this,
                      &TSDocumentComparisonSettings::documentMightConsiderIgnoringWhitespaceForDifference);
}

QVariantMap TSDocumentComparisonSettings::differenceOptions() const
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

QString TSDocumentComparisonSettings::commonContentType() const
{
    // Only the first selected resource with a known type decides.
    for (const auto &resource : m_document.windows().selectedResources()) {
        const QString identifier = resource->UTI();
        // A resource with an empty or unknown identifier is passed over: if the first has none and
        // the second is a known image type, the second's identifier is returned.
        if (!identifier.isEmpty() && UTType::typeWithIdentifier(identifier).isValid())
            return identifier;
    }
    return QString();
}

// The user's choice wins, then the type found among the selected resources. With neither, an image
// document gets the general data type and other documents get text.
QString TSDocumentComparisonSettings::preferredContentType() const
{
    if (!m_preferredContentType.isEmpty())
        return m_preferredContentType;
    const QString common = commonContentType();
    if (!common.isEmpty())
        return common;
    return m_document.documentType() == TSDocument::ImageType ? UTType::DataIdentifier : UTType::TextIdentifier;
}

void TSDocumentComparisonSettings::setPreferredContentType(const QString &contentType)
{
    m_preferredContentType = contentType;
    // An empty type only clears the stored choice, so preferredContentType goes back to looking at
    // the resources; the scope and the recents entry are left alone.
    if (contentType.isEmpty())
        return;
    if (TSScopeViewControlling *scope = m_document.windows().activeScopeViewController())
        scope->setPreferredContentType(contentType);
    TSDocumentController::sharedDocumentController().noteNewRecentDocument(&m_document);
}

void TSDocumentComparisonSettings::setTextFilter(TSTextFilterPtr filter)
{
    // The member and the property must hold the same filter, so a change has to go through this
    // method.
    m_textFilter = std::move(filter);
    // The text importer reads the filter from this property when it reads the texts again.
    m_document.setProperty("textFilter", QVariant::fromValue(m_textFilter));
    TSDocumentController::sharedDocumentController().noteNewRecentDocument(&m_document);
}

bool TSDocumentComparisonSettings::shouldHighlightSyntax() const
{
    if (const TSScopeViewControlling *scope = m_document.windows().activeScopeViewController()) {
        // Where the scope has defaults of its own, they alone decide, and a missing entry counts
        // as off. Only without them is the global setting asked, where a missing entry counts as
        // on.
        if (const auto scopeDefaults = scope->scopeDefaults())
            return scopeDefaults->value(TSHighlightSyntaxUserDefaultsKey, false).toBool();
    }
    const QVariant global = PLUserDefaults::standardUserDefaults().objectForKey(TSHighlightSyntaxUserDefaultsKey);
    return global.isValid() ? PLUserDefaults::standardUserDefaults().boolForKey(TSHighlightSyntaxUserDefaultsKey)
                            : true;
}

void TSDocumentComparisonSettings::documentMightConsiderIgnoringWhitespaceForDifference(
    const std::shared_ptr<TSDifference> &difference)
{
    // The choice can change after the connection was made, so it is checked again here.
    if (m_ignoringWhitespace || m_hasConsideredIgnoringWhitespace)
        return;
    TSScopeViewControlling *scope = m_document.windows().activeScopeViewController();
    TSFileArrayController *files = m_document.windows().activeFileArrayController();
    // Only a difference of this document's own pair uses up its suggestion;
    // another document's comparison must not switch this one.
    if (!scope || scope->scopeIdentifier() != TSScopeViewControlling::TSTextScopeIdentifier || !files
        || files->difference() != difference)
        return;
    // Marked and disconnected before the scope is told, because the switch may start a new
    // comparison whose suggestion would come back here. It also means that a user who makes
    // whitespace count again is not overruled.
    m_hasConsideredIgnoringWhitespace = true;
    disconnect(m_whitespaceSuggestion);
    scope->setShouldIgnoreWhitespace(true);
}
