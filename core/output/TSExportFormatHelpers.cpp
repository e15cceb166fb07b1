/*
 * Builds labels for a comparison in two steps that share only the component maps. The first step
 * turns files into maps and, for exactly two files with equal names, adds what tells their
 * locations apart. The second reads the name and augmentation back from the first two maps and
 * joins them into column labels, next to a headline.
 */
#include "TSExportFormatHelpers.h"

#include "TSFileDisplayInfo.h"
#include "TSResourceDisplayInfo.h"
#include "TSURLDisplayNameAdditions.h"

#include <QUrl>

// A side without a file, or a file without a resource, has nothing to name:
// its component stays empty so the others keep their places.
static QVariantMap displayComponentForFile(const TSFileDisplayInfo *file)
{
    const std::shared_ptr<TSResourceDisplayInfo> resource = file ? file->resourceDisplayInfo() : nullptr;
    if (!resource)
        return {
            {TSDisplayComponentKey_displayURL, QUrl()},
            {TSDisplayComponentKey_fullPath, QString()},
            {TSDisplayComponentKey_filename, QString()},
            {TSDisplayComponentKey_isFromTemporaryResource, false},
        };
    const QUrl displayURL = resource->displayURL();
    // A URL that is not local contributes only its path, so scheme and host show up in the display
    // URL alone.
    return {
        {TSDisplayComponentKey_displayURL, displayURL},
        {TSDisplayComponentKey_fullPath, displayURL.isLocalFile() ? displayURL.toLocalFile() : displayURL.path()},
        {TSDisplayComponentKey_filename, resource->displayName()},
        {TSDisplayComponentKey_isFromTemporaryResource, resource->isTemporaryResource()},
    };
}

QList<QVariantMap>
TSExportFormatHelpers::displayComponentsForFiles(const QList<std::shared_ptr<TSFileDisplayInfo>> &files)
{
    QList<QVariantMap> components;
    components.reserve(files.size());
    for (const std::shared_ptr<TSFileDisplayInfo> &file : files)
        components.append(displayComponentForFile(file.get()));
    // The size test must come first, because the name comparison indexes both entries.
    if (components.size() != 2
        || components[0].value(TSDisplayComponentKey_filename) != components[1].value(TSDisplayComponentKey_filename))
        return components;

    const std::optional<QStringList> divergentNames = grnl_displayNamesForDivergentComponentsOfURLs(
        {components[0].value(TSDisplayComponentKey_displayURL).toUrl(),
         components[1].value(TSDisplayComponentKey_displayURL).toUrl()});
    if (!divergentNames)
        return components;
    // One empty name withholds the augmentation from both sides, so neither label gets brackets;
    // the divergent component is still stored for each.
    const bool bothNamed = !divergentNames->at(0).isEmpty() && !divergentNames->at(1).isEmpty();
    for (int index = 0; index < 2; ++index) {
        components[index].insert(TSDisplayComponentKey_divergentPathComponent, divergentNames->at(index));
        if (bothNamed)
            components[index].insert(TSDisplayComponentKey_suggestedAugmentation,
                                     QStringList{divergentNames->at(index)});
    }
    return components;
}

// A component without the augmentation key yields an empty list and so the bare name; "a.txt" with
// "old" and "v1" gives "a.txt (old, v1)".
static QString augmentedFilename(const QVariantMap &component)
{
    const QString filename = component.value(TSDisplayComponentKey_filename).toString();
    const QStringList augmentation = component.value(TSDisplayComponentKey_suggestedAugmentation).toStringList();
    if (augmentation.isEmpty())
        return filename;
    // Both values go into one arg() call, so a "%2" inside a file name is not taken for a
    // placeholder.
    return QStringLiteral("%1 (%2)").arg(filename, augmentation.join(QStringLiteral(", ")));
}

QStringList TSExportFormatHelpers::augmentedFilenamesAndSummaryForDisplayComponents(
    const QList<QVariantMap> &displayComponents, const QString &summary, const QString &suggestedLabel)
{
    Q_ASSERT_X(displayComponents.size() >= 2, "augmentedFilenamesAndSummaryForDisplayComponents",
               "two display components needed");
    QString headline = summary;
    if (!suggestedLabel.isEmpty())
        headline = summary.isEmpty() ? suggestedLabel : QStringLiteral("%1 – %2").arg(suggestedLabel, summary);
    // Callers rely on position: label A, label B, headline. Where the assertion is compiled out,
    // value() gives an empty map for an absent component, and its label is empty.
    return {augmentedFilename(displayComponents.value(0)), augmentedFilename(displayComponents.value(1)), headline};
}
