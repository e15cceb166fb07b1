/*
 * Fills a scope descriptor either from a scope dictionary, which supplies all the scope fields, or
 * from a plug-in record, which leaves them empty.
 */
#include "TSScopePluginDescriptor.h"

std::shared_ptr<TSScopePluginDescriptor> TSScopePluginDescriptor::descriptorForDictionary(const QVariantMap &scope)
{
    std::shared_ptr<TSScopePluginDescriptor> descriptor(new TSScopePluginDescriptor);
    descriptor->parseInformationForDictionary(scope);
    return descriptor;
}

std::shared_ptr<TSScopePluginDescriptor> TSScopePluginDescriptor::descriptorForPlugin(const TSPlugin &plugin)
{
    std::shared_ptr<TSScopePluginDescriptor> descriptor(new TSScopePluginDescriptor);
    // With no accepted data types set, supportsDataType() answers false for a descriptor made this
    // way.
    descriptor->initWithPlugin(plugin);
    return descriptor;
}

void TSScopePluginDescriptor::parseInformationForDictionary(const QVariantMap &scope)
{
    setType(ScopeType);
    // A missing key yields an empty string or list here, not an error.
    m_scopeIdentifier = scope.value(ScopeIdentifierKey).toString();
    // The entry may be a list or a single string; QVariant turns one string into a list of one.
    m_acceptedDataTypes = scope.value(AcceptedDataTypeKey).toStringList();
    m_viewerViewControllerClass = scope.value(ViewerViewControllerClassKey).toString();
    m_comparisonViewControllerClass = scope.value(ComparisonViewControllerClassKey).toString();
    m_preferencesPaneViewControllerClass = scope.value(PreferencesPaneViewControllerClassKey).toString();
}

QString TSScopePluginDescriptor::description() const
{
    // The arg() overload with several strings substitutes in one pass, so a "%2" inside a value
    // stays as it is.
    return QStringLiteral("%1\nidentifier: %2\nacceptedDataTypes: %3\nviewerViewControllerClass: %4\n"
                          "comparisonViewControllerClass: %5\npreferencesPaneViewControllerClass: %6\n")
        .arg(TSPluginDescriptor::description(), m_scopeIdentifier, m_acceptedDataTypes.join(QStringLiteral(", ")),
             m_viewerViewControllerClass, m_comparisonViewControllerClass, m_preferencesPaneViewControllerClass);
}
