/*
 * Builds the data behind a row of grouped comparisons: the factory fills a shared configuration in
 * one call, and each entry can describe itself as a line of text.
 */
#include "TSLCommonComparisonMultiCellConfiguration.h"

#include "TGCDifftoolConfiguration.h"

QString TSLCommonComparisonSingleEntry::description() const
{
    // Without a configuration the second part is empty, so the label "All" gives "All - ".
    return QStringLiteral("%1 - %2").arg(label, configuration ? configuration->description() : QString());
}

TSLCommonComparisonMultiCellConfiguration::Pointer TSLCommonComparisonMultiCellConfiguration::configurationWithIcon(
    const QIcon &icon, const QString &title, const QString &description, const QString &summaryFormat,
    const QList<TSLCommonComparisonSingleEntry> &entries, qint64 selectedIndex)
{
    auto configuration = std::make_shared<TSLCommonComparisonMultiCellConfiguration>();
    configuration->icon = icon;
    configuration->title = title;
    configuration->entriesDescription = description;
    configuration->summaryFormat = summaryFormat;
    configuration->entries = entries;
    configuration->selectedEntriesIndex = selectedIndex;
    return configuration;
}
