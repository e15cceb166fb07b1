/*
 * Reads, replaces and deletes configuration files, and reports failures as errors in the POSIX
 * domain with the path in their text. Replacing and deleting first pass the path through
 * resolvedPath, so they act on the file behind a symbolic link. The functions share no state, and
 * a caller that wants no error passes null.
 */
#include "TSIntegrationFileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {

// Enough for any sane chain; a loop of links stops here.
constexpr int kIntegrationFileAccessMaxLinks = 40;

PLError integrationFileAccessError(int posixCode, const QString &description)
{
    return PLError(PLError::POSIXDomain, posixCode, {{PLError::LocalizedDescriptionKey, description}});
}

} // namespace

namespace TSIntegrationFileAccess {

QString resolvedPath(const QString &path)
{
    QString resolved = path;
    for (int hop = 0; hop < kIntegrationFileAccessMaxLinks; ++hop) {
        const QFileInfo info(resolved);
        if (!info.isSymLink())
            break;
        // symLinkTarget gives an absolute path even for a relative link, so the next hop does not
        // depend on the working folder.
        resolved = info.symLinkTarget();
    }
    return resolved;
}

std::optional<QByteArray> readFile(const QString &path, PLError *error)
{
    QFile file(path);
    errno = 0;
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray data = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return data;
    }
    // errno was cleared before the open, so a failure that sets none gives EIO instead of a stale
    // code. exists follows links, which is why a dangling one ends as ENOENT.
    const int code = QFileInfo::exists(path) ? (errno ? errno : EIO) : ENOENT;
    if (error)
        *error = integrationFileAccessError(
            code, QStringLiteral("The file “%1” could not be read: %2").arg(path, file.errorString()));
    return std::nullopt;
}

bool replaceFile(const QString &path, const QByteArray &data, PLError *error)
{
    const QString target = resolvedPath(path);
    const QFileInfo existing(target);
    QSaveFile file(target);
    bool written = file.open(QIODevice::WriteOnly);
    if (written && existing.exists())
        written = file.setPermissions(existing.permissions());
    // QSaveFile fills a temporary file that commit renames over the target; a short write stops
    // before the commit and leaves the old file as it was.
    written = written && file.write(data) == data.size() && file.commit();
    if (!written) {
        file.cancelWriting();
        if (error)
            *error = integrationFileAccessError(
                EIO, QStringLiteral("The file “%1” could not be written: %2").arg(target, file.errorString()));
    }
    return written;
}

bool removeFile(const QString &path, PLError *error)
{
    QFile file(resolvedPath(path));
    if (file.remove())
        return true;
    if (error)
        *error = integrationFileAccessError(
            EACCES, QStringLiteral("The file “%1” could not be deleted: %2").arg(file.fileName(), file.errorString()));
    return false;
}

} // namespace TSIntegrationFileAccess
