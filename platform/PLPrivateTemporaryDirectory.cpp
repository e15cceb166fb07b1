/*
 * Gives the process its own folder inside per-user private folders for runtime, cache and
 * temporary data, and clears away those of ended processes. An instance folder is made on first
 * request, under one mutex, and is marked as in use by a flock held on a file inside it. The
 * kernel drops that lock when the process ends, however it ends, so a sweep recognises a leftover
 * by being able to take the lock. Folders of this process are also removed by an exit handler.
 */
#include "PLPrivateTemporaryDirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder being made carries this name until its lock is held.
const QString PartialInstancePrefix = QStringLiteral(".instance-");
// A partial folder older than this was left by a process that died while making it.
constexpr qint64 PartialFolderGraceSeconds = 60;

// The code comes in as a parameter, so errno is read before the string work here can change it.
PLError posixError(int code, const QString &path)
{
    return PLError(PLError::POSIXDomain, code,
                   {{PLError::LocalizedDescriptionKey,
                     QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(code)))}});
}

// Makes the folder, or accepts an existing one only when it is safe.
bool preparePrivateFolder(const QString &path, PLError *error)
{
    const QByteArray nativePath = QFile::encodeName(path);
    // EEXIST is no failure, since the folder outlives single processes; the checks below then
    // decide whether it is accepted.
    if (::mkdir(nativePath.constData(), 0700) != 0 && errno != EEXIST) {
        *error = posixError(errno, path);
        return false;
    }
    struct stat status
    {
    };
    // lstat does not follow a symbolic link, so a link at this path fails the directory test.
    if (::lstat(nativePath.constData(), &status) != 0) {
        *error = posixError(errno, path);
        return false;
    }
    // The mask 077 covers the group and other bits: 0700 leaves 0 and passes, 0755 leaves 055 and
    // is refused. No system call failed here, so EPERM is reported instead of errno.
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
        *error = posixError(EPERM, path);
        return false;
    }
    return true;
}

// Applies the tests of preparePrivateFolder() without creating anything, so a sweep leaves no new
// folders behind.
bool isSafePrivateFolder(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

QString temporaryFolderCandidate()
{
    // The temporary folder is shared between users, so the user id keeps their names apart: user
    // 1000 gets a name ending in "-1000".
    return QDir::tempPath() + QLatin1Char('/') + PLPrivateTemporaryDirectory::FolderName + QLatin1Char('-')
        + QString::number(::geteuid());
}

QString runtimeFolderCandidate()
{
    const QString runtimeDir = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtimeDir.isEmpty() && QDir(runtimeDir).exists())
        return runtimeDir + QLatin1Char('/') + PLPrivateTemporaryDirectory::FolderName;
    return temporaryFolderCandidate();
}

QString cacheFolderCandidate()
{
    QString cacheHome = QFile::decodeName(qgetenv("XDG_CACHE_HOME"));
    // A relative XDG_CACHE_HOME is treated as unset.
    if (cacheHome.isEmpty() || !QDir::isAbsolutePath(cacheHome))
        cacheHome = QDir::homePath() + QStringLiteral("/.cache");
    return cacheHome + QLatin1Char('/') + PLPrivateTemporaryDirectory::FolderName;
}

// The device of the nearest existing folder at or above the path.
std::optional<dev_t> deviceOfNearestExisting(QString path)
{
    // Climbs one parent at a time, because the private folder may not have been made yet and will
    // land on its parent's device. At the root the parent equals the path, which ends the loop.
    for (;;) {
        struct stat status
        {
        };
        if (::stat(QFile::encodeName(path).constData(), &status) == 0)
            return status.st_dev;
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return std::nullopt;
        path = parent;
    }
}

// One private folder and this process's locked folder inside it.
struct PrivateFolder
{
    QString privatePath;
    QString instancePath;
    int lockDescriptor = -1;
    PLError error;

    QString ensureInstance(PLError *failure)
    {
        if (!instancePath.isEmpty())
            return instancePath;
        // Only the parents are made here; the last component is left to preparePrivateFolder(),
        // which gives it mode 0700.
        if (!QFileInfo(privatePath).dir().exists())
            QDir().mkpath(QFileInfo(privatePath).absolutePath());
        if (!preparePrivateFolder(privatePath, &error)) {
            if (failure)
                *failure = error;
            return {};
        }
        QByteArray pattern
            = QFile::encodeName(privatePath + QLatin1Char('/') + PartialInstancePrefix + QStringLiteral("XXXXXX"));
        // mkdtemp() replaces the X's in the buffer, so pattern holds the real path afterwards.
        if (!::mkdtemp(pattern.data())) {
            error = posixError(errno, privatePath);
            if (failure)
                *failure = error;
            return {};
        }
        const QString partial = QFile::decodeName(pattern);
        const QByteArray lockPath
            = QFile::encodeName(partial + QLatin1Char('/') + PLPrivateTemporaryDirectory::LockFileName);
        const int descriptor = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        // The lock is held before the folder takes the name that the sweep looks at.
        const QString final = privatePath + QLatin1Char('/') + PLPrivateTemporaryDirectory::InstanceFolderPrefix
            + QFileInfo(partial).fileName().mid(PartialInstancePrefix.size());
        // The steps run in order and stop at the first failure, so errno belongs to that one. A
        // partial ".instance-a1B2c3" is renamed to the instance prefix followed by "a1B2c3"; the
        // lock stays with the open file through the rename.
        if (descriptor < 0 || ::flock(descriptor, LOCK_EX | LOCK_NB) != 0
            || ::rename(pattern.constData(), QFile::encodeName(final).constData()) != 0) {
            error = posixError(errno, partial);
            if (descriptor >= 0)
                ::close(descriptor);
            QDir(partial).removeRecursively();
            if (failure)
                *failure = error;
            return {};
        }
        // The descriptor stays open for as long as the folder is in use: closing it would give up
        // the lock and let another process sweep the folder.
        lockDescriptor = descriptor;
        instancePath = final;
        return instancePath;
    }

    // Clearing the path lets a later ensureInstance() make a new folder.
    void removeInstance()
    {
        if (instancePath.isEmpty())
            return;
        QDir(instancePath).removeRecursively();
        ::close(lockDescriptor);
        lockDescriptor = -1;
        instancePath.clear();
    }
};

enum Role { Runtime, Cache, Temporary, RoleCount };

struct State
{
    std::mutex mutex;
    std::array<PrivateFolder, RoleCount> folders;
    bool prepared = false;
    bool cleanupRegistered = false;

    // The caller holds the mutex. The paths are worked out once, so later changes to the
    // environment do not move them.
    PrivateFolder &folder(Role role)
    {
        if (!prepared) {
            folders[Runtime].privatePath = runtimeFolderCandidate();
            folders[Cache].privatePath = cacheFolderCandidate();
            folders[Temporary].privatePath = temporaryFolderCandidate();
            prepared = true;
        }
        // Without a runtime folder the runtime and the temporary folder are one.
        if (role == Temporary && folders[Temporary].privatePath == folders[Runtime].privatePath)
            return folders[Runtime];
        return folders[role];
    }
};

State &state()
{
    static State shared;
    return shared;
}

void removeOwnFoldersAtExit()
{
    PLPrivateTemporaryDirectory::removeOwnFolders();
}

QString instancePath(Role role, PLError *error)
{
    State &shared = state();
    std::lock_guard lock(shared.mutex);
    const QString path = shared.folder(role).ensureInstance(error);
    // Registered once, and after state() has constructed the shared object, so the handler runs
    // before that object is destroyed.
    if (!path.isEmpty() && !shared.cleanupRegistered) {
        shared.cleanupRegistered = true;
        std::atexit(removeOwnFoldersAtExit);
    }
    return path;
}

// Whether the instance folder belongs to no running process: its lock can be taken.
bool isLeftOver(const QString &folder, bool partial)
{
    const QByteArray lockPath
        = QFile::encodeName(folder + QLatin1Char('/') + PLPrivateTemporaryDirectory::LockFileName);
    const int descriptor = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        // A finished folder always holds its lock file; a partial one may not have it yet.
        const qint64 age = QFileInfo(folder).lastModified().secsTo(QDateTime::currentDateTime());
        // A partial folder without a lock file counts as left over from 61 seconds on; at 60 it is
        // still spared.
        return !partial || age > PartialFolderGraceSeconds;
    }
    // flock() locks belong to the open file, so this fails even for a folder held by this same
    // process, which keeps a sweep off its own folders. Closing the descriptor gives back a lock
    // taken here.
    const bool free = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    ::close(descriptor);
    return free;
}

} // namespace

QString PLPrivateTemporaryDirectory::path(PLError *error)
{
    return instancePath(Runtime, error);
}

QString PLPrivateTemporaryDirectory::cachePath(PLError *error)
{
    return instancePath(Cache, error);
}

// Tries the roles in order and makes an instance folder only in the first one on the same device,
// where a file can be renamed into place instead of copied. The result is empty when the path
// cannot be examined, no role matches, or the folder cannot be made.
QString PLPrivateTemporaryDirectory::pathOnFileSystemOf(const QString &existingPath)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(existingPath).constData(), &status) != 0)
        return {};
    for (Role role : {Runtime, Temporary, Cache}) {
        QString folder;
        {
            State &shared = state();
            // The lock ends with this block because instancePath() takes the same mutex, which is
            // not recursive.
            std::lock_guard lock(shared.mutex);
            folder = shared.folder(role).privatePath;
        }
        if (deviceOfNearestExisting(folder) == status.st_dev)
            return instancePath(role, nullptr);
    }
    return {};
}

// Answers the private folder itself, not an instance folder inside it, so processes of one user
// with the same environment get the same path. It is not removed at exit.
QString PLPrivateTemporaryDirectory::sharedPath(PLError *error)
{
    State &shared = state();
    std::lock_guard lock(shared.mutex);
    PrivateFolder &runtime = shared.folder(Runtime);
    PLError failure;
    if (preparePrivateFolder(runtime.privatePath, &failure))
        return runtime.privatePath;
    if (error)
        *error = failure;
    return {};
}

QStringList PLPrivateTemporaryDirectory::privateFolderPaths()
{
    State &shared = state();
    std::lock_guard lock(shared.mutex);
    QStringList paths;
    for (Role role : {Runtime, Cache, Temporary}) {
        const QString path = shared.folder(role).privatePath;
        // Runtime and Temporary share one path when there is no runtime folder; it is listed once.
        if (!paths.contains(path))
            paths.append(path);
    }
    return paths;
}

QStringList PLPrivateTemporaryDirectory::removeFoldersOfEndedInstances()
{
    QStringList removed;
    for (const QString &privatePath : privateFolderPaths()) {
        if (!isSafePrivateFolder(privatePath))
            continue;
        // Hidden entries are needed because partial folders start with a dot.
        const QStringList entries
            = QDir(privatePath).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const QString &name : entries) {
            const bool partial = name.startsWith(PartialInstancePrefix);
            if (!partial && !name.startsWith(InstanceFolderPrefix))
                continue;
            const QString folder = privatePath + QLatin1Char('/') + name;
            // A folder that could not be removed completely is not reported, and a later sweep can
            // try it again.
            if (isLeftOver(folder, partial) && QDir(folder).removeRecursively())
                removed.append(folder);
        }
    }
    return removed;
}

void PLPrivateTemporaryDirectory::removeOwnFolders()
{
    State &shared = state();
    std::lock_guard lock(shared.mutex);
    // Entries that never made an instance folder are passed over by removeInstance().
    for (PrivateFolder &folder : shared.folders)
        folder.removeInstance();
}

QString PLPrivateTemporaryDirectory::globallyUniqueString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
