#include "TSFileAttributes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static QDateTime dateOf(const struct statx_timestamp &timestamp)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(timestamp.tv_sec) * 1000 + timestamp.tv_nsec / 1000000, Qt::UTC);
}

std::optional<TSFileAttributes> TSFileAttributes::read(const QByteArray &nativePath)
{
    struct statx status;
    if (::statx(AT_FDCWD, nativePath.constData(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return std::nullopt;
    TSFileAttributes attributes;
    attributes.isDirectory = S_ISDIR(status.stx_mode);
    attributes.isSymbolicLink = S_ISLNK(status.stx_mode);
    attributes.isReadable = ::faccessat(AT_FDCWD, nativePath.constData(), R_OK, AT_EACCESS) == 0;
    attributes.fileSize = status.stx_size;
    if (status.stx_mask & STATX_BTIME)
        attributes.creationDate = dateOf(status.stx_btime);
    if (status.stx_mask & STATX_MTIME)
        attributes.modificationDate = dateOf(status.stx_mtime);
    return attributes;
}
