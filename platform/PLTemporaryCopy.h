#pragma once

#include "PLError.h"

#include <QString>

// Keeps a file (or a folder) that its owner may delete for reading later: a
// hard link in this process's private folder on the file's own file system
// where there is one, else a copy in this process's private folder on disk.
// A copy that cannot be completed (no space left, an unreadable file) is
// removed again and reported with the file's name and the system's reason;
// no half-written copy is ever left to be read. Any thread.
namespace PLTemporaryCopy {

inline const QString CopyFailedFormat = QStringLiteral("“%1” could not be copied for the comparison: %2.");

// The path of the link or copy, named `name` inside the chosen folder (a name
// "folder/file" gets a private folder of its own); empty with the error when
// neither could be made.
QString linkOrCopy(const QString &sourcePath, const QString &name, PLError *error);

} // namespace PLTemporaryCopy
