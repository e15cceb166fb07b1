#include "PLFileSystemWatcher.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <functional>
#include <memory>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>

namespace {

// What tells one version of a file from another: a write in place changes
// the size or a time, a safe save brings another inode.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileIdentity &other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
            && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

QMutex ownWritesMutex;
// The writes of this process to one path: when the last began, and how many
// have not finished (a save runs off the main thread, which reads the
// write's events meanwhile).
struct OwnWrite
{
    qint64 beganAt = 0;
    int running = 0;
};
QHash<QString, OwnWrite> ownWrites;
// Path -> the file this process last wrote there.
QHash<QString, FileIdentity> ownWrittenFiles;

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray lastComponentOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

quint32 flagsForMask(quint32 mask)
{
    quint32 flags = 0;
    if (mask & IN_CREATE)
        flags |= PLFileSystemWatcher::ItemCreated;
    if (mask & (IN_DELETE | IN_DELETE_SELF))
        flags |= PLFileSystemWatcher::ItemRemoved;
    if (mask & IN_ATTRIB)
        flags |= PLFileSystemWatcher::ItemInodeMetaMod;
    if (mask & (IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF))
        flags |= PLFileSystemWatcher::ItemRenamed;
    // IN_CLOSE_WRITE is not a write: opening a file for writing and closing
    // it unchanged reports it too.
    if (mask & IN_MODIFY)
        flags |= PLFileSystemWatcher::ItemModified;
    if (flags)
        flags |= (mask & IN_ISDIR) ? PLFileSystemWatcher::ItemIsDir : PLFileSystemWatcher::ItemIsFile;
    return flags;
}

// Watches the folder and every folder below it (links are not followed),
// each before it is listed, so that a subfolder made after the listing is
// told by its parent's watch. The entries' types come from readdir: only an
// entry whose type the file system does not give is stat'ed. Empty when the
// folder itself cannot be watched; folders below it that cannot be are left out.
QList<PLFileSystemWatcher::WatchedFolder> watchFolderTree(const QByteArray &root,
                                                          const std::function<int(const QByteArray &)> &addWatch)
{
    QList<PLFileSystemWatcher::WatchedFolder> watched;
    QList<QByteArray> folders{root};
    while (!folders.isEmpty()) {
        const QByteArray folder = folders.takeLast();
        const int watch = addWatch(folder);
        if (watch < 0) {
            if (folder == root)
                return {};
            continue;
        }
        watched.append({watch, folder});
        const std::unique_ptr<DIR, int (*)(DIR *)> directory(::opendir(folder.constData()), ::closedir);
        while (const dirent *entry = directory ? ::readdir(directory.get()) : nullptr) {
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            bool isFolder = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat status
                {
                };
                isFolder = ::fstatat(::dirfd(directory.get()), name, &status, AT_SYMLINK_NOFOLLOW) == 0
                    && S_ISDIR(status.st_mode);
            }
            if (isFolder)
                folders.append((folder.endsWith('/') ? folder : folder + '/') + name);
        }
    }
    return watched;
}

} // namespace

PLFileSystemWatcher::PLFileSystemWatcher(QString path, bool ignoreSelf, bool watchRoot, int latencyMilliseconds,
                                         QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_nativePath(QFile::encodeName(m_path))
    , m_ignoreSelf(ignoreSelf)
    , m_watchRoot(watchRoot)
{
    m_latencyTimer.setSingleShot(true);
    m_latencyTimer.setInterval(latencyMilliseconds);
    connect(&m_latencyTimer, &QTimer::timeout, this, &PLFileSystemWatcher::flush);
}

PLFileSystemWatcher::~PLFileSystemWatcher()
{
    stop();
}

bool PLFileSystemWatcher::start()
{
    if (m_isWatching)
        return false;
    const QFileInfo info(m_path);
    if (!info.exists())
        return false;
    m_isDirectory = info.isDir();
    if (m_isDirectory && m_watchesFoldersInBackground)
        m_isWatching = startWatchingFoldersInBackground();
    else
        m_isWatching = m_isDirectory ? addFolderTree(m_nativePath) : addFileWatch();
    if (!m_isWatching)
        stop();
    return m_isWatching;
}

// The folder itself is watched at once; the folders below it on a thread of
// their own, whose watches are subscribed to before any event is handed out.
bool PLFileSystemWatcher::startWatchingFoldersInBackground()
{
    PLInotifyCenter &center = PLInotifyCenter::sharedCenter();
    const int root = center.addWatch(m_nativePath, this);
    if (root < 0)
        return false;
    m_watchedPaths.insert(root, m_nativePath);
    m_foldersWatchedInBackground = std::async(std::launch::async, [root = m_nativePath] {
        const PLInotifyCenter &center = PLInotifyCenter::sharedCenter();
        return watchFolderTree(root, [&center](const QByteArray &folder) { return center.addKernelWatch(folder); });
    });
    center.addWaitingSubscriptions(this, [this] { subscribeToFoldersWatchedInBackground(); });
    return true;
}

void PLFileSystemWatcher::stop()
{
    // Watches still being added are subscribed to first, so that they go with the rest.
    subscribeToFoldersWatchedInBackground();
    PLInotifyCenter::sharedCenter().removeSubscriber(this);
    m_watchedPaths.clear();
    m_fileWatch = -1;
    m_parentWatch = -1;
    m_isWatching = false;
    m_latencyTimer.stop();
    m_pending.clear();
}

bool PLFileSystemWatcher::addFolderTree(const QByteArray &nativePath)
{
    PLInotifyCenter &center = PLInotifyCenter::sharedCenter();
    const QList<WatchedFolder> folders
        = watchFolderTree(nativePath, [&](const QByteArray &folder) { return center.addWatch(folder, this); });
    for (const auto &[watch, folder] : folders)
        m_watchedPaths.insert(watch, folder);
    return !folders.isEmpty();
}

void PLFileSystemWatcher::subscribeToFoldersWatchedInBackground()
{
    if (!m_foldersWatchedInBackground.valid())
        return;
    PLInotifyCenter &center = PLInotifyCenter::sharedCenter();
    for (const auto &[watch, folder] : m_foldersWatchedInBackground.get()) {
        center.subscribe(watch, this);
        m_watchedPaths.insert(watch, folder);
    }
}

// A file is watched itself and through its folder, which tells when another
// file takes its name (a safe save), so that the new file is watched too.
bool PLFileSystemWatcher::addFileWatch()
{
    if (m_fileWatch >= 0) {
        m_watchedPaths.remove(m_fileWatch);
        PLInotifyCenter::sharedCenter().removeWatch(m_fileWatch, this);
    }
    m_fileWatch = PLInotifyCenter::sharedCenter().addWatch(m_nativePath, this);
    if (m_parentWatch < 0)
        m_parentWatch = PLInotifyCenter::sharedCenter().addWatch(parentOf(m_nativePath), this);
    if (m_fileWatch >= 0)
        m_watchedPaths.insert(m_fileWatch, m_nativePath);
    return m_fileWatch >= 0;
}

void PLFileSystemWatcher::inotifyEvent(int watchDescriptor, quint32 mask, const QByteArray &name)
{
    if (mask & IN_Q_OVERFLOW) {
        record(m_path, MustScanSubDirs);
        return;
    }
    if (mask & IN_IGNORED) {
        m_watchedPaths.remove(watchDescriptor);
        if (watchDescriptor == m_fileWatch)
            m_fileWatch = -1;
        return;
    }
    if (!m_isDirectory && watchDescriptor == m_parentWatch) {
        // The folder's events count only for the watched file's own name.
        if (name != lastComponentOf(m_nativePath))
            return;
        quint32 flags = flagsForMask(mask);
        // Another file took the watched name (an editor's safe save): for
        // whoever reads that name, a new file was made there.
        if (mask & (IN_CREATE | IN_MOVED_TO)) {
            addFileWatch();
            flags |= ItemCreated;
        }
        record(m_path, flags);
        return;
    }
    const auto it = m_watchedPaths.constFind(watchDescriptor);
    if (it == m_watchedPaths.constEnd())
        return;
    const QByteArray watched = *it;
    const bool isRoot = watched == m_nativePath;
    if (name.isEmpty()) {
        // A subfolder's own removal or move is told by its parent folder as well.
        if (!isRoot)
            return;
        quint32 flags = flagsForMask(mask);
        if (m_watchRoot && (mask & (IN_DELETE_SELF | IN_MOVE_SELF)))
            flags |= RootChanged;
        // The file's own removal is told by its folder too; a file replaced
        // under its name is not removed.
        if (!m_isDirectory && (mask & IN_DELETE_SELF))
            return;
        record(m_path, flags);
        return;
    }
    const QByteArray eventPath = watched + '/' + name;
    if ((mask & IN_ISDIR) && (mask & (IN_CREATE | IN_MOVED_TO)))
        addFolderTree(eventPath);
    record(QFile::decodeName(eventPath), flagsForMask(mask));
}

void PLFileSystemWatcher::record(const QString &path, quint32 flags)
{
    if (!flags)
        return;
    if (m_ignoreSelf && isOwnWrite(path))
        return;
    for (Event &event : m_pending) {
        if (event.path == path) {
            event.flags |= flags;
            return;
        }
    }
    m_pending.append({path, flags});
    if (!m_latencyTimer.isActive())
        m_latencyTimer.start();
}

void PLFileSystemWatcher::flush()
{
    m_latencyTimer.stop();
    QList<Event> events;
    events.swap(m_pending);
    for (Event &event : events) {
        // A name that was removed and taken again within the latency (a
        // safe save) still exists: it changed, it was not removed.
        if ((event.flags & ItemRemoved) && (event.flags & (ItemCreated | ItemRenamed)) && QFileInfo::exists(event.path))
            event.flags &= ~quint32(ItemRemoved);
    }
    if (!events.isEmpty())
        emit eventsReceived(events);
}

void PLFileSystemWatcher::noteWriteByThisProcess(const QString &path)
{
    QMutexLocker lock(&ownWritesMutex);
    OwnWrite &write = ownWrites[QDir::cleanPath(path)];
    write.beganAt = QDateTime::currentMSecsSinceEpoch();
    ++write.running;
}

void PLFileSystemWatcher::noteWriteByThisProcessFinished(const QString &path)
{
    const QString cleanPath = QDir::cleanPath(path);
    const std::optional<FileIdentity> written = identityOf(cleanPath);
    QMutexLocker lock(&ownWritesMutex);
    if (const auto write = ownWrites.find(cleanPath); write != ownWrites.end() && write->running > 0)
        --write->running;
    if (written)
        ownWrittenFiles.insert(cleanPath, *written);
    else
        ownWrittenFiles.remove(cleanPath);
}

bool PLFileSystemWatcher::isOwnWrite(const QString &path)
{
    const QString cleanPath = QDir::cleanPath(path);
    QMutexLocker lock(&ownWritesMutex);
    const auto began = ownWrites.constFind(cleanPath);
    if (began != ownWrites.constEnd()
        && (began->running > 0 || QDateTime::currentMSecsSinceEpoch() - began->beganAt <= OwnWriteWindowMilliseconds))
        return true;
    const auto written = ownWrittenFiles.constFind(cleanPath);
    return written != ownWrittenFiles.constEnd() && identityOf(cleanPath) == *written;
}
