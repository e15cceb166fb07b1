#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Path and file-URL helpers of the folder comparison. Reentrant.
//
// A file URL here carries the path's bytes exactly as the file system has
// them: a name that is not valid UTF-8 stays percent-encoded in the URL, so
// that the URL still reaches the file (QUrl::fromLocalFile and
// QFile::decodeName would turn such bytes into U+FFFD and lose the file).

// The file URL of a path in the file system's own bytes.
QUrl TSFileURLWithNativePath(const QByteArray &nativePath);

// The path of a file URL in the file system's own bytes, without a trailing
// "/" (except for "/" itself); empty for a URL that is not a local file.
QByteArray TSNativePathOfFileURL(const QUrl &url);

// Whether the path is other itself or a folder that contains it, by plain
// character comparison: "/a" is a parent of "/a" and "/a/b" but not of "/ab"
// or "/a/"; "/a/" is a parent of "/a/" and "/a/b"; an empty path is a parent
// of nothing.
bool isParentDirectoryOf(const QString &path, const QString &other);
bool isParentDirectoryOf(const QByteArray &path, const QByteArray &other);
// The same test on the two URLs' paths.
bool isParentDirectoryOf(const QUrl &url, const QUrl &other);
