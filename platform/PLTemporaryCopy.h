#pragma once

#include "PLError.h"

#include <QString>

// Keeps a file (or a folder) that its owner may delete for reading later: a
// hard link in this process's private folder on the file's own file system
// where there is one, else a copy in this process's private folder on disk.
// A folder's tree is rebuilt within the bounds below, and never inside the
// folder itself.
// A copy that cannot be completed (no space left, an unreadable file) is
// removed again and reported with the file's name and the system's reason;
// no half-written copy is ever left to be read. Any thread.
namespace PLTemporaryCopy {

inline const QString CopyFailedFormat = QStringLiteral("“%1” could not be copied for the comparison: %2.");
// A folder is copied only up to these bounds, checked before anything is
// written, so a caller handing over a whole disk fails at once.
inline constexpr qint64 FolderItemLimit = 20000;
inline constexpr qint64 FolderByteLimit = qint64(2) << 30;
inline const QString FolderTooLargeFormat
    = QStringLiteral("“%1” holds more than %2 items or 2 GB, too much to copy for the comparison. "
                     "Ask for the comparison with --wait so the folder is read where it is.");
inline const QString FolderHoldsCopyFormat
    = QStringLiteral("“%1” holds the folder its copy would go to, so it cannot be copied for the comparison.");

// The path of the link or copy, named `name` inside the chosen folder (a name
// "folder/file" gets a private folder of its own); empty with the error when
// neither could be made.
QString linkOrCopy(const QString &sourcePath, const QString &name, PLError *error);

} // namespace PLTemporaryCopy
