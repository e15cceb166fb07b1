/*
 * Compares, rewrites and tests file URLs, mostly as text: a URL becomes a standardised path, then
 * a list of components in which the root "/" is an element of its own. The comparing and re-basing
 * functions work on these lists without touching the disk. Identity, trash, directory and Git
 * lookups do ask the file system, so their answers can change between calls.
 */
#include "NSURLGRNLAdditions.h"

#include "PLPrivateTemporaryDirectory.h"
#include "PLTemporaryCopy.h"
#include "TSCLISerializedFile.h"
#include "TSTrashFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

// For a URL that is no local file the path part is used, so comparisons built on this ignore
// scheme and host.
static QString standardizedPath(const QUrl &url)
{
    return QDir::cleanPath(url.isLocalFile() ? url.toLocalFile() : url.path());
}

// Splitting drops the empty part before the first slash, so the root is put back as its own
// element: "/a/b" gives "/", "a", "b". Without it "/a" and "a" would compare equal.
static QStringList pathComponents(const QUrl &url)
{
    const QString path = standardizedPath(url);
    QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (path.startsWith(QLatin1Char('/')))
        components.prepend(QStringLiteral("/"));
    return components;
}

QString grnl_lastPathComponent(const QUrl &url)
{
    return grnl_displayNameForLastPathComponent(url);
}

QUrl grnl_URLByStrippingQuery(const QUrl &url)
{
    // A URL that ends in a bare "?" has an empty query and comes back unchanged, question mark
    // included.
    if (!url.hasQuery() || url.query().isEmpty())
        return url;
    QString text = url.toString(QUrl::FullyEncoded);
    text.remove(QLatin1Char('?') + url.query(QUrl::FullyEncoded));
    return QUrl(text);
}

QUrl grnl_URLWithBaseURLForTrailingRelativePath(const QUrl &url, const QString &relativePath)
{
    if (relativePath.isEmpty())
        return url;
    QStringList relative = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList base = pathComponents(url);
    // Strips matching components from the end of both lists. For /a/b/c and "b/c" the base shrinks
    // to "/", "a"; one mismatch, or a base that runs out first, returns the original URL.
    while (!relative.isEmpty()) {
        if (base.isEmpty() || relative.last() != base.last())
            return url;
        relative.removeLast();
        base.removeLast();
    }
    // Joining a list that begins with the root element doubles the slash ("/", "a" gives "//a"),
    // so one is removed.
    QString basePath = base.join(QLatin1Char('/'));
    if (basePath.startsWith(QLatin1String("//")))
        basePath.remove(0, 1);
    return QUrl::fromLocalFile(QDir::cleanPath(basePath + QLatin1Char('/') + relativePath));
}

// The root counts as index 0, so /a/b against /a/c gives 2. The order of the arguments matters:
// /a/b against /a gives 2, but /a against /a/b gives GRNLNotFound.
qint64 grnl_divergentPathComponentIndexForURLs(const QUrl &first, const QUrl &second)
{
    const QStringList a = pathComponents(first);
    const QStringList b = pathComponents(second);
    for (qsizetype index = 0; index < a.size(); ++index) {
        if (index >= b.size() || a.at(index) != b.at(index))
            return index;
    }
    return GRNLNotFound;
}

// Starting at the end of the list gives an empty string, which is how the shorter of two paths is
// reported.
static QString joinedComponents(const QStringList &components, qsizetype from)
{
    QString path = components.mid(from).join(QLatin1Char('/'));
    if (path.startsWith(QLatin1String("//")))
        path.remove(0, 1);
    return path;
}

std::optional<QStringList> grnl_relativePathsForDivergentComponentsOfURLs(const QUrl &first, const QUrl &second)
{
    const QStringList a = pathComponents(first);
    const QStringList b = pathComponents(second);
    // /a/b/c and /a/x differ at index 2 and give "b/c" and "x". For /a and /a/b the two shared
    // components match, so the code after the loop gives "" and "b".
    const qsizetype shared = std::min(a.size(), b.size());
    for (qsizetype index = 0; index < shared; ++index) {
        if (a.at(index) != b.at(index))
            return QStringList{joinedComponents(a, index), joinedComponents(b, index)};
    }
    if (a.size() == b.size())
        return std::nullopt;
    return QStringList{joinedComponents(a, shared), joinedComponents(b, shared)};
}

QString grnl_fileResourceIdentifier(const QUrl &url, PLError *error)
{
    if (!url.isLocalFile()) {
        if (error)
            *error = PLError(PLError::CocoaDomain, 262);
        return {};
    }
    struct stat status
    {
    };
    // stat() follows links, so a symbolic link has the identity of its target. Inode numbers are
    // unique only within one device, hence both parts in the result.
    if (::stat(QFile::encodeName(url.toLocalFile()).constData(), &status) != 0) {
        if (error)
            *error = PLError(PLError::POSIXDomain, errno);
        return {};
    }
    return QStringLiteral("%1:%2").arg(status.st_dev).arg(status.st_ino);
}

bool grnl_isEqualToFileURL(const QUrl &url, const QUrl &other)
{
    if (!url.isLocalFile() || !other.isLocalFile())
        return false;
    if (url == other)
        return true;
    const QString identifier = grnl_fileResourceIdentifier(url);
    // The empty check matters: two missing files both have an empty identifier and would otherwise
    // count as the same file.
    return !identifier.isEmpty() && identifier == grnl_fileResourceIdentifier(other);
}

bool grnl_urlIsInTrashFolder(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QString path = QDir::cleanPath(url.toLocalFile());
    // exists() follows links and is false for a link whose target is gone; the second test keeps
    // such a link from counting as missing.
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return false;
    return TSPathIsInTrashFolder(QFile::encodeName(path).toStdString());
}

bool grnl_isBundle(const QUrl &)
{
    return false;
}

bool grnl_isDirectory(const QUrl &url)
{
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir();
}

bool grnl_pathIsTemporary(const QUrl &url)
{
    return TSCLISerializedFile::absolutePathIsTemporary(standardizedPath(url));
}

QUrl grnl_reliableFileURL(const QUrl &url)
{
    const QString path = standardizedPath(url);
    const QUrl fileURL = QUrl::fromLocalFile(path);
    // A request never copies a folder's tree: the folder is read where it is.
    if (!TSCLISerializedFile::absolutePathIsTemporary(path) || QFileInfo(path).isDir())
        return fileURL;
    // A folder of its own keeps the file's name, which the comparison shows.
    const QString name
        = PLPrivateTemporaryDirectory::globallyUniqueString() + QLatin1Char('/') + QFileInfo(path).fileName();
    PLError error;
    const QString target = PLTemporaryCopy::linkOrCopy(path, name, &error);
    if (target.isEmpty()) {
        // The file is gone or cannot be kept: a comparison of it would show nothing.
        qWarning("Copy also failed: %s", qPrintable(error.localizedDescription()));
        return QUrl();
    }
    return QUrl::fromLocalFile(target);
}

std::optional<GRNLRepositoryRelativeURL> urlRelativeToGitRepository(const QUrl &url)
{
    QString folder = standardizedPath(url);
    QStringList components;
    while (true) {
        // Linked worktrees and submodules have a ".git" file instead of a folder, so either one
        // marks a root.
        const QFileInfo gitEntry(folder + QStringLiteral("/.git"));
        if (gitEntry.isDir() || gitEntry.isFile())
            break;
        // Above the root there is nothing more to look at.
        if (folder == QLatin1String("/") || folder.isEmpty())
            return std::nullopt;
        components.prepend(folder.section(QLatin1Char('/'), -1));
        folder = QDir::cleanPath(folder + QStringLiteral("/.."));
    }
    return GRNLRepositoryRelativeURL{QUrl::fromLocalFile(folder),
                                     components.isEmpty() ? QStringLiteral(".") : components.join(QLatin1Char('/'))};
}
