#pragma once

#include "PLError.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Reading and replacing the user's configuration files. A file is replaced
// atomically (never left half-written) where it really lies: a symbolic
// link is followed and stays a link, the file keeps its permission bits.
// Reentrant; one writer per file at a time.
namespace TSIntegrationFileAccess {

// The whole file; a missing file (or a dangling link) gives the POSIX
// error 2, any other failure its own error.
std::optional<QByteArray> readFile(const QString &path, PLError *error);
// The path with every symbolic link of the file itself followed.
QString resolvedPath(const QString &path);
bool replaceFile(const QString &path, const QByteArray &data, PLError *error);
// Deletes the file where it really lies; a link to it stays.
bool removeFile(const QString &path, PLError *error);

} // namespace TSIntegrationFileAccess
