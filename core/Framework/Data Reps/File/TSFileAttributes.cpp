#include "TSFileAttributes.h"

#include "TSFileReadRing.h"
#include "TSHashMixing.h"

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static QDateTime dateOf(const struct statx_timestamp &timestamp)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(timestamp.tv_sec) * 1000 + timestamp.tv_nsec / 1000000, Qt::UTC);
}

// The kernel decides an owner's access by the owner bits alone (an access
// list's owner entry is those bits), so an owner with the read bit can read
// without asking; anyone else, and any link (its target counts), asks.
static bool currentUserMayRead(int directoryDescriptor, const char *name, const struct statx &status)
{
    // The process's user does not change while it compares folders.
    static const uid_t user = ::geteuid();
    if (!S_ISLNK(status.stx_mode) && status.stx_uid == user && (status.stx_mode & S_IRUSR))
        return true;
    return ::faccessat(directoryDescriptor, name, R_OK, AT_EACCESS) == 0;
}

static constexpr int kExaminationFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
static constexpr unsigned kExaminationMask = STATX_BASIC_STATS | STATX_BTIME;

// A link is compared by what it says, never by what it leads to, which may
// lie outside the compared tree or not exist at all.
static quint64 symbolicLinkTargetHash(int directoryDescriptor, const char *name)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(directoryDescriptor, name, target, sizeof target);
    return length < 0 ? 0 : TSBytesHash(QByteArrayView(target, length));
}

static TSFileAttributes attributesOf(int directoryDescriptor, const char *name, const struct statx &status)
{
    TSFileAttributes attributes;
    attributes.isDirectory = S_ISDIR(status.stx_mode);
    attributes.isSymbolicLink = S_ISLNK(status.stx_mode);
    attributes.isRegularFile = S_ISREG(status.stx_mode);
    attributes.fileType = status.stx_mode & S_IFMT;
    attributes.isReadable = currentUserMayRead(directoryDescriptor, name, status);
    attributes.fileSize = status.stx_size;
    if (attributes.isSymbolicLink)
        attributes.symbolicLinkTargetHash = symbolicLinkTargetHash(directoryDescriptor, name);
    if (!attributes.isDirectory && !attributes.isSymbolicLink && !attributes.isRegularFile) {
        const bool isDevice = S_ISCHR(status.stx_mode) || S_ISBLK(status.stx_mode);
        const quint64 device = isDevice ? (quint64(status.stx_rdev_major) << 32 | status.stx_rdev_minor) : 0;
        attributes.specialEntryKind = TSHashMix(attributes.fileType) ^ device;
    }
    if (status.stx_mask & STATX_BTIME)
        attributes.creationDate = dateOf(status.stx_btime);
    if (status.stx_mask & STATX_MTIME)
        attributes.modificationDate = dateOf(status.stx_mtime);
    return attributes;
}

std::optional<TSFileAttributes> TSFileAttributes::readAt(int directoryDescriptor, const char *name)
{
    struct statx status;
    if (::statx(directoryDescriptor, name, kExaminationFlags, kExaminationMask, &status) != 0)
        return std::nullopt;
    return attributesOf(directoryDescriptor, name, status);
}

std::vector<std::optional<TSFileAttributes>> TSFileAttributes::readAt(int directoryDescriptor,
                                                                      std::span<const char *const> names)
{
    std::vector<std::optional<TSFileAttributes>> attributes(names.size());
    TSFileReadRing *const ring = TSFileReadRing::forThisThread();
    std::vector<struct statx> statuses(names.size());
    std::vector<int> results(names.size());
    if (!ring || !ring->examine(directoryDescriptor, names, kExaminationFlags, kExaminationMask, statuses, results)) {
        for (size_t i = 0; i < names.size(); ++i)
            attributes[i] = readAt(directoryDescriptor, names[i]);
        return attributes;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (results[i] == 0)
            attributes[i] = attributesOf(directoryDescriptor, names[i], statuses[i]);
    }
    return attributes;
}

std::optional<TSFileAttributes> TSFileAttributes::read(const QByteArray &nativePath)
{
    return readAt(AT_FDCWD, nativePath.constData());
}
