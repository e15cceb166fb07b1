/*
 * Watches single files through inotify and processes through pidfds, with one detached thread
 * waiting on both by epoll. Callers add and remove entries under m_mutex; the thread copies what
 * it needs under the same mutex, releases it and only then emits. A file that lost its name is not
 * reported at once: a check is queued, and testAtomicSave later decides between a write and a
 * deletion. A watch number stays the same throughout, while the path, kernel descriptor and file
 * identity behind it may change.
 */
#include "VLKQueue.h"

#include "PLFileBookmark.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

static constexpr quint32 PathWatchMask = IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;
// Bounds how long the loop sleeps, and so how late a queued check runs: with no events, one
// becomes due after 100 ms and is picked up within about another 100 ms.
static constexpr int LoopTimeoutMilliseconds = 100;

// Whether the watched file still has its name: after a removal or a safe
// save the name is gone or names another file. The kernel tells the loss of
// the name as an attribute change (the link count) and, once nothing holds
// the file open, as its deletion; either starts one safe-save check.
static bool stillAtItsPath(const QString &path, quint64 device, quint64 inode)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    // Inode numbers are unique only within one file system, so the device must match as well.
    return status.st_dev == device && status.st_ino == inode;
}

// Reads the device and inode that stillAtItsPath later compares; on failure both outputs keep
// their old values.
static bool identityOfPath(const QString &path, quint64 *device, quint64 *inode)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    *device = status.st_dev;
    *inode = status.st_ino;
    return true;
}

// The state behind one watch number. Shared pointers hold it, but its fields are read and changed
// with the queue's mutex held.
struct VLKQueue::Item
{
    qint64 watchID = -1;
    // Not unique: inotify returns the same descriptor for every watch of the same inode.
    int watchDescriptor = -1;
    QString path;
    // Identity of the watched file, taken when the watch is added and again after a safe save.
    quint64 device = 0;
    quint64 inode = 0;
    // The record that finds the file again after a move.
    std::unique_ptr<PLFileBookmark> alias;
};

VLKQueue &VLKQueue::sharedKQueue()
{
    // Never destroyed: its thread runs for the whole process.
    static VLKQueue *queue = new VLKQueue;
    return *queue;
}

VLKQueue::VLKQueue()
{
    // Non-blocking, because handleInotifyEvents reads until nothing is left; a blocking read would
    // hold the thread there and starve the checks and process exits.
    m_inotifyDescriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_epollDescriptor = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_inotifyDescriptor >= 0 && m_epollDescriptor >= 0) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = m_inotifyDescriptor;
        ::epoll_ctl(m_epollDescriptor, EPOLL_CTL_ADD, m_inotifyDescriptor, &event);
    }
    // Started last, since run() uses both descriptors right away.
    m_thread = std::thread([this] { run(); });
    m_thread.detach();
}

int VLKQueue::registerPath(const QString &path)
{
    // The mask is the same for every caller, which matters because adding a watch for an inode
    // already watched replaces its mask and returns the existing descriptor.
    return ::inotify_add_watch(m_inotifyDescriptor, QFile::encodeName(path).constData(), PathWatchMask);
}

qint64 VLKQueue::addPathToQueue(const QString &path)
{
    // Held until the item is stored: an event arriving right after registerPath waits for the
    // mutex and then finds its item.
    std::lock_guard lock(m_mutex);
    const qint64 watchID = m_counter++;
    const int watchDescriptor = registerPath(path);
    std::unique_ptr<PLFileBookmark> alias = PLFileBookmark::create(path);
    quint64 device = 0;
    quint64 inode = 0;
    if (watchDescriptor < 0 || !alias || !identityOfPath(path, &device, &inode))
        return -1;
    auto item = std::make_shared<Item>();
    item->device = device;
    item->inode = inode;
    item->watchID = watchID;
    item->watchDescriptor = watchDescriptor;
    item->path = path;
    item->alias = std::move(alias);
    m_items.insert(watchID, item);
    return watchID;
}

void VLKQueue::removeItemFromQueueForID(qint64 watchID)
{
    std::lock_guard lock(m_mutex);
    // Taken out first, so that the search below sees only the other watches.
    const std::shared_ptr<Item> item = m_items.take(watchID);
    if (!item || item->watchDescriptor < 0)
        return;
    // Another watch may share the kernel watch of the same file.
    bool shared = false;
    for (const std::shared_ptr<Item> &other : std::as_const(m_items))
        shared = shared || other->watchDescriptor == item->watchDescriptor;
    if (shared)
        return;
    // EINVAL is expected here: the kernel drops a watch by itself once the file is deleted.
    if (::inotify_rm_watch(m_inotifyDescriptor, item->watchDescriptor) != 0 && errno != EINVAL)
        qWarning("Unable to close file descriptor: %s (%d)", qPrintable(item->path), errno);
}

bool VLKQueue::addProcessID(qint64 processID)
{
    // A pidfd becomes readable when its process exits, which is why EPOLLIN is the event to wait
    // for.
    const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(processID), 0));
    if (descriptor < 0)
        return false;
    std::lock_guard lock(m_mutex);
    // Entered before epoll learns of the descriptor, so that the exit handler can find the
    // process.
    m_processIDForDescriptor.insert(descriptor, processID);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = descriptor;
    ::epoll_ctl(m_epollDescriptor, EPOLL_CTL_ADD, descriptor, &event);
    return true;
}

QString VLKQueue::pathForID(qint64 watchID) const
{
    std::lock_guard lock(m_mutex);
    const std::shared_ptr<Item> item = m_items.value(watchID);
    return item ? item->path : QString();
}

void VLKQueue::post(const QString &name, const QVariantMap &userInfo)
{
    emit notificationPosted(name, userInfo);
}

void VLKQueue::run()
{
    for (;;) {
        epoll_event events[16];
        // At most 16 events are taken per round; others stay ready for the next. A failed wait
        // returns -1, and the event loop below is then skipped.
        const int count = ::epoll_wait(m_epollDescriptor, events, 16, LoopTimeoutMilliseconds);
        // Due safe-save checks run whether or not an event came.
        std::vector<AtomicSaveCheck> due;
        {
            std::lock_guard lock(m_mutex);
            const auto now = std::chrono::steady_clock::now();
            // Due checks are only moved out here and run after the mutex is released, because
            // testAtomicSave locks it again and std::mutex is not recursive.
            std::erase_if(m_atomicSaveChecks, [&](const AtomicSaveCheck &check) {
                if (now - check.addedDate <= AtomicSaveCheckDelay)
                    return false;
                due.push_back(check);
                return true;
            });
        }
        for (const AtomicSaveCheck &check : due)
            testAtomicSave(check.watchID);
        for (int index = 0; index < count; ++index) {
            if (events[index].data.fd == m_inotifyDescriptor)
                handleInotifyEvents();
            else
                handleExitOfProcess(events[index].data.fd);
        }
    }
}

void VLKQueue::handleInotifyEvents()
{
    // Records are read in place through a cast, so the buffer needs the alignment of
    // inotify_event.
    alignas(struct inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t length = ::read(m_inotifyDescriptor, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (char *cursor = buffer; cursor < buffer + length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(cursor);
            // Records vary in length: the header is followed by len bytes of name, and both must
            // be skipped to reach the next one.
            cursor += sizeof(struct inotify_event) + event->len;
            QList<qint64> watchIDs;
            {
                std::lock_guard lock(m_mutex);
                // One kernel event may serve several watches. Only their numbers are kept, and
                // each handler looks its item up again, since a watch may be removed once the
                // mutex is free.
                for (const std::shared_ptr<Item> &item : std::as_const(m_items)) {
                    if (item->watchDescriptor == event->wd)
                        watchIDs.append(item->watchID);
                }
            }
            for (const qint64 watchID : watchIDs) {
                // Rename first, as the loop of the source platform dispatches.
                if (event->mask & IN_MOVE_SELF)
                    handleRename(watchID);
                if (event->mask & IN_MODIFY)
                    handleChange(watchID, VLKQueueWriteNotification);
                if (event->mask & IN_ATTRIB)
                    handleChange(watchID, VLKQueueAttributeChangeNotification);
                // Nothing is posted yet; testAtomicSave finds out whether a new file took the
                // place.
                if (event->mask & IN_DELETE_SELF) {
                    std::lock_guard lock(m_mutex);
                    scheduleAtomicSaveCheck(watchID);
                }
            }
        }
    }
}

void VLKQueue::handleRename(qint64 watchID)
{
    QString newPath;
    {
        std::lock_guard lock(m_mutex);
        const std::shared_ptr<Item> item = m_items.value(watchID);
        if (!item)
            return;
        // The bookmark gives the current location. Storing it keeps pathForID and later checks on
        // the moved file; an empty result is reported as a deletion and leaves the old path.
        newPath = item->alias->resolve();
        if (!newPath.isEmpty())
            item->path = newPath;
    }
    // Posted without the mutex, so a directly connected receiver may call pathForID or remove the
    // watch without a deadlock.
    if (newPath.isEmpty())
        post(VLKQueueDeleteNotification, {{PathKey, watchID}});
    else
        post(VLKQueueRenameNotification, {{PathKey, watchID}, {NewPathKey, newPath}});
}

void VLKQueue::handleChange(qint64 watchID, const QString &name)
{
    {
        std::lock_guard lock(m_mutex);
        const std::shared_ptr<Item> item = m_items.value(watchID);
        if (!item)
            return;
        // A permission change leaves the file at its path and is posted; an unlink or replacement
        // also arrives as an attribute change, but goes to the delayed check instead.
        if (name == VLKQueueAttributeChangeNotification && !stillAtItsPath(item->path, item->device, item->inode)) {
            scheduleAtomicSaveCheck(watchID);
            return;
        }
    }
    post(name, {{PathKey, watchID}});
}

void VLKQueue::scheduleAtomicSaveCheck(qint64 watchID)
{
    // Losing the name and the later deletion can both ask for a check; the first stands with its
    // original time, so one save gives one notice.
    const bool pending = std::ranges::any_of(m_atomicSaveChecks,
                                             [&](const AtomicSaveCheck &check) { return check.watchID == watchID; });
    if (!pending)
        m_atomicSaveChecks.push_back({watchID, std::chrono::steady_clock::now()});
}

void VLKQueue::testAtomicSave(qint64 watchID)
{
    bool replaced = false;
    {
        std::lock_guard lock(m_mutex);
        const std::shared_ptr<Item> item = m_items.value(watchID);
        if (!item)
            return;
        // A file at the path now is taken as the result of a safe save. The old kernel watch
        // follows the replaced inode, so a new one is registered under the same watch number.
        if (QFileInfo::exists(item->path)) {
            ::inotify_rm_watch(m_inotifyDescriptor, item->watchDescriptor);
            // Bookmark and identity must follow the new file too, or later renames and attribute
            // changes would be judged against the old one.
            item->alias = PLFileBookmark::create(item->path);
            item->watchDescriptor = registerPath(item->path);
            identityOfPath(item->path, &item->device, &item->inode);
            if (item->watchDescriptor >= 0)
                replaced = item->alias != nullptr;
        }
    }
    // Without a file at the path, or if it cannot be watched again, the notice is a deletion. The
    // item stays in m_items until it is removed by its number.
    post(replaced ? VLKQueueWriteNotification : VLKQueueDeleteNotification, {{PathKey, watchID}});
}

void VLKQueue::handleExitOfProcess(int pidFileDescriptor)
{
    qint64 processID = -1;
    {
        std::lock_guard lock(m_mutex);
        // The pidfd stays readable after the exit, so it must leave epoll and be closed here, or
        // every later wait would return at once for it.
        processID = m_processIDForDescriptor.take(pidFileDescriptor);
        ::epoll_ctl(m_epollDescriptor, EPOLL_CTL_DEL, pidFileDescriptor, nullptr);
        ::close(pidFileDescriptor);
    }
    post(VLKQueueProcessExitNotification, {{ProcessIDKey, static_cast<quint32>(processID)}});
}
