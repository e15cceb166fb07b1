#pragma once

#include <QString>

class TSChangesetItem;

// What a changeset's pane says of an item whose files no scope shows
// because their content is binary: that they are binary, and each side's
// size. Reads the files' sizes and sniffs their content; any thread.
class TSChangesetBinaryDescription
{
public:
    static inline const QString BinaryFileText = QStringLiteral("Binary File");
    static inline const QString BinaryFilesText = QStringLiteral("Binary Files");
    static inline const QString SideSizeFormat = QStringLiteral("%1: %2");
    // A plain document picture: nothing is wrong with the item.
    static inline const QString ImageName = QStringLiteral("doc");

    // Empty unless every side of the item is a regular file with binary content.
    static QString descriptionForItem(const TSChangesetItem &item);
};
