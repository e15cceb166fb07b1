/*
 * Remembers a file by path, device and inode, and finds it again later. A live bookmark compares
 * identities in resolve, which may update the record, so data taken before and after it can
 * differ. The static functions work on the stored CBOR record instead; resolveData goes by the
 * path alone and does not search for a renamed file.
 */
#include "PLFileBookmark.h"

#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

// Two codes for a missing file: 260 when a bookmark is being made, 4 when one is being resolved.
static constexpr qint64 NoSuchFileErrorCode = 4;
static constexpr qint64 FileReadNoSuchFileErrorCode = 260;
static constexpr qint64 CorruptFileErrorCode = 259;

static const QString PathKey = QStringLiteral("path");
static const QString DeviceKey = QStringLiteral("device");
static const QString InodeKey = QStringLiteral("inode");

static bool statPath(const QString &path, struct stat *status)
{
    // Follows links, so device and inode belong to the target, the same file that canonicalPath
    // names.
    return ::stat(QFile::encodeName(path).constData(), status) == 0;
}

// The path with its links resolved: a link (git's --dir-diff links into the
// working tree) stands for the file it names, which outlives the link.
static QString canonicalPath(const QString &path)
{
    // Given a null buffer, realpath allocates the result with malloc, hence the free. When it
    // fails, the path is kept as it was given.
    const std::unique_ptr<char, void (*)(void *)> resolved(::realpath(QFile::encodeName(path).constData(), nullptr),
                                                           ::free);
    return resolved ? QFile::decodeName(resolved.get()) : path;
}

std::unique_ptr<PLFileBookmark> PLFileBookmark::create(const QString &path, PLError *error)
{
    struct stat status
    {
    };
    if (!statPath(path, &status)) {
        // ENOTDIR, where a part of the path is a file and not a folder, counts as missing too.
        // Other failures, such as EACCES, keep their errno in the POSIX domain.
        if (error) {
            *error = errno == ENOENT || errno == ENOTDIR ? PLError(PLError::CocoaDomain, FileReadNoSuchFileErrorCode)
                                                         : PLError(PLError::POSIXDomain, errno);
        }
        return nullptr;
    }
    return std::unique_ptr<PLFileBookmark>(new PLFileBookmark(canonicalPath(path), status.st_dev, status.st_ino));
}

PLFileBookmark::PLFileBookmark(QString path, quint64 device, quint64 inode)
    : m_path(std::move(path))
    , m_device(device)
    , m_inode(inode)
{
}

QByteArray PLFileBookmark::data() const
{
    QCborMap record;
    record.insert(PathKey, m_path);
    // QCborValue holds integers as qint64, hence the casts. pathOfData reads back only the path.
    record.insert(DeviceKey, static_cast<qint64>(m_device));
    record.insert(InodeKey, static_cast<qint64>(m_inode));
    return QCborValue(record).toCbor();
}

QString PLFileBookmark::pathOfData(const QByteArray &data)
{
    // Damaged data needs no check of its own: each step yields an empty default, ending in an
    // empty string, which resolveData reports as 259.
    return QCborValue::fromCbor(data).toMap().value(PathKey).toString();
}

QByteArray PLFileBookmark::dataForPath(const QString &path, PLError *error)
{
    const std::unique_ptr<PLFileBookmark> bookmark = create(path, error);
    return bookmark ? bookmark->data() : QByteArray();
}

QString PLFileBookmark::resolveData(const QByteArray &data, PLError *error)
{
    const QString path = pathOfData(data);
    if (path.isEmpty()) {
        if (error)
            *error = PLError(PLError::CocoaDomain, CorruptFileErrorCode);
        return {};
    }
    struct stat status
    {
    };
    // Existence is enough here: another file that has since taken the path is accepted.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        if (error)
            *error = PLError(PLError::CocoaDomain, NoSuchFileErrorCode);
        return {};
    }
    return path;
}

bool PLFileBookmark::reopen(const QString &path)
{
    struct stat status
    {
    };
    // The fields change only after this succeeds, so a failed reopen leaves the old path and
    // identity in place.
    if (!statPath(path, &status))
        return false;
    m_path = canonicalPath(path);
    m_device = status.st_dev;
    m_inode = status.st_ino;
    return true;
}

// The entry of the recorded folder that is still the bookmarked file, or
// empty. Editors and tools rename within a folder; a move to another folder
// is not followed (no descriptor is held that would know where it went).
QString PLFileBookmark::renamedPathInFolder() const
{
    const QByteArray folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
    const std::unique_ptr<DIR, int (*)(DIR *)> directory(::opendir(folder.constData()), ::closedir);
    if (!directory)
        return {};
    while (const dirent *entry = ::readdir(directory.get())) {
        // A cheap first filter that spares an lstat for most entries. An inode number is unique
        // only within its device, so a match is confirmed below.
        if (entry->d_ino != m_inode)
            continue;
        const QByteArray candidate = folder + '/' + entry->d_name;
        struct stat status
        {
        };
        // lstat looks at the entry itself, so a link pointing to the file is not taken for the
        // renamed file.
        if (::lstat(candidate.constData(), &status) == 0 && status.st_dev == m_device && status.st_ino == m_inode)
            return QFile::decodeName(candidate);
    }
    return {};
}

QString PLFileBookmark::resolve(PLError *error)
{
    struct stat status
    {
    };
    const bool stillAtPath = statPath(m_path, &status) && status.st_dev == m_device && status.st_ino == m_inode;
    if (stillAtPath)
        return m_path;
    // Searched before the old path is accepted again: if a.txt became b.txt and a new a.txt was
    // then made, the bookmark follows b.txt. Device and inode stay, as they have just matched.
    const QString renamed = renamedPathInFolder();
    if (!renamed.isEmpty()) {
        m_path = renamed;
        return m_path;
    }
    // Takes on the identity of the file now at the path, so the next resolve succeeds at its first
    // check.
    if (reopen(m_path))
        return m_path;
    if (error)
        *error = PLError(PLError::CocoaDomain, NoSuchFileErrorCode);
    return {};
}
