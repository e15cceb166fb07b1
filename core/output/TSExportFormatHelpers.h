#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class TSFileDisplayInfo;

// Keys of a display component: what an export or a window shows of one file
// of a comparison.
// A QUrl.
inline const QString TSDisplayComponentKey_displayURL = QStringLiteral("displayURL");
// The path of the display URL.
inline const QString TSDisplayComponentKey_fullPath = QStringLiteral("fullPath");
// The resource's display name.
inline const QString TSDisplayComponentKey_filename = QStringLiteral("filename");
// A bool: clipboard text, a Git object or another temporary copy.
inline const QString TSDisplayComponentKey_isFromTemporaryResource = QStringLiteral("isTemporary");
// For two files of the same name: the display name of the folder at which
// their paths first differ, counted from the end.
inline const QString TSDisplayComponentKey_divergentPathComponent = QStringLiteral("divergentPathComponent");
// A QStringList shown in brackets after the name.
inline const QString TSDisplayComponentKey_suggestedAugmentation = QStringLiteral("suggestedAugmentation");

// Labels of exported and displayed comparisons: describes each file as a
// display component and, when both files have the same name, tells them
// apart by their folders; turns components into column labels and a
// headline. Stateless; any thread that may read the files.
class TSExportFormatHelpers
{
public:
    TSExportFormatHelpers() = delete;

    // One display component per file, in order.
    static QList<QVariantMap> displayComponentsForFiles(const QList<std::shared_ptr<TSFileDisplayInfo>> &files);

    // Label A, label B and the headline, from at least two components: a
    // label is the file name, followed by its augmentations in brackets
    // ("name (folder)"); the headline is "label – summary", or whichever of
    // the two is not empty.
    static QStringList augmentedFilenamesAndSummaryForDisplayComponents(const QList<QVariantMap> &displayComponents,
                                                                        const QString &summary,
                                                                        const QString &suggestedLabel);
};
