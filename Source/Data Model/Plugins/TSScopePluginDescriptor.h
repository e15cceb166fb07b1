#pragma once

#include "TSPluginDescriptor.h"

#include <QStringList>
#include <QVariantMap>

// One scope of the scope table: its identifier, the data type it shows and
// the names of its view-controller classes (empty when it has none). Made
// from a scope dictionary, without a plug-in record. Any thread.
class TSScopePluginDescriptor : public TSPluginDescriptor
{
public:
    static inline const QString ScopeIdentifierKey = QStringLiteral("TSScopeDescriptorScopeIdentifierKey");
    static inline const QString AcceptedDataTypeKey = QStringLiteral("TSScopeDescriptorAcceptedDataTypeKey");
    static inline const QString ComparisonViewControllerClassKey
        = QStringLiteral("TSScopeDescriptorComparisonViewControllerClassKey");
    static inline const QString ViewerViewControllerClassKey
        = QStringLiteral("TSScopeDescriptorViewerViewControllerClassKey");
    static inline const QString PreferencesPaneViewControllerClassKey
        = QStringLiteral("TSScopeDescriptorPreferencesPaneViewControllerClassKey");

    static std::shared_ptr<TSScopePluginDescriptor> descriptorForDictionary(const QVariantMap &scope);
    // A scope row of the plug-in table: the record's GUID and kind, nothing parsed.
    static std::shared_ptr<TSScopePluginDescriptor> descriptorForPlugin(const TSPlugin &plugin);

    const QString &scopeIdentifier() const { return m_scopeIdentifier; }
    const QStringList &acceptedDataTypes() const { return m_acceptedDataTypes; }
    const QString &viewerViewControllerClass() const { return m_viewerViewControllerClass; }
    const QString &comparisonViewControllerClass() const { return m_comparisonViewControllerClass; }
    const QString &preferencesPaneViewControllerClass() const { return m_preferencesPaneViewControllerClass; }

    bool supportsDataType(const QString &dataType) const { return m_acceptedDataTypes.contains(dataType); }

    bool isEqual(const TSPluginDescriptor *other) const override { return isEqualAs<TSScopePluginDescriptor>(other); }
    QString description() const override;

protected:
    void parseInformationForPlugin(const TSPlugin &) override { }

private:
    void parseInformationForDictionary(const QVariantMap &scope);

    QString m_scopeIdentifier;
    QStringList m_acceptedDataTypes;
    QString m_viewerViewControllerClass;
    QString m_comparisonViewControllerClass;
    QString m_preferencesPaneViewControllerClass;
};
