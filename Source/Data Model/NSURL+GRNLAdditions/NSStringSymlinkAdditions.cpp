/*
 * Resolves symbolic links by reading one link at a time. The iterative form repeats that single
 * step until it reaches an item that is no link, and the whole-path form applies the iterative one
 * to each component from the root down. A null string stands for failure throughout.
 */
#include "NSStringSymlinkAdditions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

static constexpr int MaximumLinkSteps = 40;

QString stringByConditionallyResolvingSymlink(const QString &path)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    // readlink() gives -1 both for a missing item and for one that is no link, so the two look the
    // same to callers. It writes no terminator, hence the explicit length below.
    if (length <= 0)
        return {};
    const QString destination = QFile::decodeName(QByteArray(buffer, static_cast<qsizetype>(length)));
    if (destination.startsWith(QLatin1Char('/')))
        return destination;
    // A relative destination counts from the link's own folder: "../c" read from /a/b/link becomes
    // /a/b/../c, then /a/c.
    return QDir::cleanPath(QFileInfo(path).absolutePath() + QLatin1Char('/') + destination);
}

QString stringByConditionallyResolvingAlias(const QString &)
{
    return {};
}

QString stringByResolvingSymlink(const QString &path)
{
    const QString resolved = stringByConditionallyResolvingSymlink(path);
    return resolved.isNull() ? path : resolved;
}

QString stringByResolvingAlias(const QString &path)
{
    return path;
}

static bool examine(const QString &path, struct stat *status)
{
    return ::lstat(QFile::encodeName(path).constData(), status) == 0;
}

QString stringByIterativelyResolvingSymlinkOrAlias(const QString &path)
{
    struct stat status
    {
    };
    if (!examine(path, &status))
        return {};
    QString current = path;
    // Steps 0 to 40 allow 40 links: step 40 still accepts the fortieth destination, while a chain
    // of 41 gives nothing.
    for (int step = 0; step <= MaximumLinkSteps; ++step) {
        if (!S_ISLNK(status.st_mode))
            return current;
        current = stringByConditionallyResolvingSymlink(current);
        if (current.isEmpty() || !examine(current, &status))
            return {};
    }
    return {};
}

QString stringByResolvingSymlinksAndAliases(const QString &path)
{
    const QString standardized = QDir::cleanPath(path);
    if (!standardized.startsWith(QLatin1Char('/')))
        return {};
    QString resolved = QStringLiteral("/");
    for (const QString &component : standardized.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // The prefix is already free of links here, so a relative destination is joined to a real
        // folder. cleanPath also removes the double slash after the root.
        resolved = QDir::cleanPath(resolved + QLatin1Char('/') + component);
        resolved = stringByIterativelyResolvingSymlinkOrAlias(resolved);
        if (resolved.isEmpty())
            return {};
    }
    return resolved;
}
