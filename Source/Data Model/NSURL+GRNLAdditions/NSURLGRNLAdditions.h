#pragma once

#include "PLError.h"
#include "TSURLDisplayNameAdditions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <limits>
#include <optional>

// Naming, comparing, relocating and testing file URLs for the resource and
// document code. The display-name helpers live with the libraries
// (TSURLDisplayNameAdditions.h). Paths are compared standardised, split
// into components; components compare as exact strings. Reentrant.

// "Not found" of the divergent-component index.
inline constexpr qint64 GRNLNotFound = std::numeric_limits<qint64>::max();

// The file system's name of the item; Linux keeps no other name, so this is
// the path's last component.
QString grnl_lastPathComponent(const QUrl &url);

// The URL itself without query; otherwise the URL with every "?query" removed from its text.
QUrl grnl_URLByStrippingQuery(const QUrl &url);

// The URL re-based so that relativePath forms its trailing part: when the
// URL's last components equal relativePath's, the folder above them joined
// with relativePath; the URL unchanged when they differ or relativePath is empty.
QUrl grnl_URLWithBaseURLForTrailingRelativePath(const QUrl &url, const QString &relativePath);

// The first index at which the components differ or the second URL has none
// left; GRNLNotFound when every component of the first matches the second.
qint64 grnl_divergentPathComponentIndexForURLs(const QUrl &first, const QUrl &second);

// From the start: the remaining paths of both URLs from the first differing
// component on; when one path only has more components, the empty string
// and the rest of the longer one; nothing for equal paths.
std::optional<QStringList> grnl_relativePathsForDivergentComponentsOfURLs(const QUrl &first, const QUrl &second);

// The file's identity (device and inode) as text, or empty with the error.
QString grnl_fileResourceIdentifier(const QUrl &url, PLError *error = nullptr);
// Both are file URLs naming the same file.
bool grnl_isEqualToFileURL(const QUrl &url, const QUrl &other);

// Whether the item lies in a freedesktop trash: the user's
// "$XDG_DATA_HOME/Trash" (default ~/.local/share/Trash) or a volume's
// ".Trash/<uid>" or ".Trash-<uid>". False for a missing item.
bool grnl_urlIsInTrashFolder(const QUrl &url);
// Linux has no packages.
bool grnl_isBundle(const QUrl &url);
bool grnl_isDirectory(const QUrl &url);
// The command-line tool's rule of temporary locations, applied to the URL's path.
bool grnl_pathIsTemporary(const QUrl &url);

// A durable copy of a file that a version-control tool made (a temporary
// location): a hard link or copy in a new folder of the private temporary
// folder. Other URLs, and folders, come back as they are. An empty URL when neither a link nor a copy could be made:
// callers skip that file.
QUrl grnl_reliableFileURL(const QUrl &url);

// The URL relative to the Git working copy that holds it (the nearest folder
// with a ".git" folder or file): the working copy's root and the path within
// it ("." for the root itself); nothing outside any working copy.
struct GRNLRepositoryRelativeURL
{
    QUrl rootURL;
    QString relativePath;
};
std::optional<GRNLRepositoryRelativeURL> urlRelativeToGitRepository(const QUrl &url);
