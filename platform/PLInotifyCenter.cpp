#include "PLInotifyCenter.h"

#include <QScopedValueRollback>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

static constexpr quint32 WatchMask
    = IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;

PLInotifyCenter &PLInotifyCenter::sharedCenter()
{
    static PLInotifyCenter *center = new PLInotifyCenter;
    return *center;
}

PLInotifyCenter::PLInotifyCenter()
{
    m_fileDescriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fileDescriptor < 0)
        return;
    m_notifier = new QSocketNotifier(m_fileDescriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PLInotifyCenter::readEvents);
}

PLInotifyCenter::~PLInotifyCenter()
{
    if (m_fileDescriptor >= 0)
        ::close(m_fileDescriptor);
}

int PLInotifyCenter::addWatch(const QByteArray &nativePath, Subscriber *subscriber)
{
    const int watchDescriptor = addKernelWatch(nativePath);
    if (watchDescriptor < 0)
        return watchDescriptor;
    // A watch already held for others may have events waiting in the kernel:
    // they happened before this watch was asked for, so only those others hear them.
    const auto held = m_subscribers.constFind(watchDescriptor);
    if (held != m_subscribers.cend() && !held->isEmpty() && !held->contains(subscriber) && !m_readingEvents)
        readEvents();
    subscribe(watchDescriptor, subscriber);
    return watchDescriptor;
}

int PLInotifyCenter::addKernelWatch(const QByteArray &nativePath) const
{
    if (m_fileDescriptor < 0) {
        errno = EBADF;
        return -1;
    }
    return ::inotify_add_watch(m_fileDescriptor, nativePath.constData(), WatchMask);
}

void PLInotifyCenter::subscribe(int watchDescriptor, Subscriber *subscriber)
{
    QList<Subscriber *> &subscribers = m_subscribers[watchDescriptor];
    if (!subscribers.contains(subscriber))
        subscribers.append(subscriber);
}

void PLInotifyCenter::addWaitingSubscriptions(Subscriber *subscriber, std::function<void()> finish)
{
    m_waitingSubscriptions.append({subscriber, std::move(finish)});
}

void PLInotifyCenter::finishWaitingSubscriptions()
{
    while (!m_waitingSubscriptions.isEmpty())
        m_waitingSubscriptions.takeFirst().second();
}

void PLInotifyCenter::removeWatch(int watchDescriptor, Subscriber *subscriber)
{
    const auto it = m_subscribers.find(watchDescriptor);
    if (it == m_subscribers.end())
        return;
    it->removeAll(subscriber);
    if (!it->isEmpty())
        return;
    m_subscribers.erase(it);
    ::inotify_rm_watch(m_fileDescriptor, watchDescriptor);
}

void PLInotifyCenter::removeSubscriber(Subscriber *subscriber)
{
    m_waitingSubscriptions.removeIf([subscriber](const auto &waiting) { return waiting.first == subscriber; });
    // A walk still running may hold a watch this subscriber shares with it;
    // once its subscriptions are in, the watch is not taken from the kernel under it.
    finishWaitingSubscriptions();
    const QList<int> watchDescriptors = m_subscribers.keys();
    for (const int watchDescriptor : watchDescriptors) {
        if (m_subscribers.value(watchDescriptor).contains(subscriber))
            removeWatch(watchDescriptor, subscriber);
    }
}

void PLInotifyCenter::readEvents()
{
    // Subscriptions made while events are handed out do not read again:
    // the events read later would overtake those still being handed out.
    const QScopedValueRollback reading(m_readingEvents, true);
    // An event of a watch whose subscription still waits would find no one to hear it.
    finishWaitingSubscriptions();
    alignas(struct inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = ::read(m_fileDescriptor, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (char *cursor = buffer; cursor < buffer + length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(cursor);
            cursor += sizeof(struct inotify_event) + event->len;
            const QByteArray name = event->len ? QByteArray(event->name) : QByteArray();
            if (event->mask & IN_Q_OVERFLOW) {
                // Every subscriber may have missed something.
                for (auto it = m_subscribers.cbegin(); it != m_subscribers.cend(); ++it) {
                    for (Subscriber *subscriber : *it)
                        subscriber->inotifyEvent(it.key(), event->mask, name);
                }
                continue;
            }
            // A subscriber may remove watches while it is told; work on a copy.
            const QList<Subscriber *> subscribers = m_subscribers.value(event->wd);
            for (Subscriber *subscriber : subscribers) {
                if (m_subscribers.value(event->wd).contains(subscriber))
                    subscriber->inotifyEvent(event->wd, event->mask, name);
            }
            if (event->mask & IN_IGNORED)
                m_subscribers.remove(event->wd);
        }
    }
}
