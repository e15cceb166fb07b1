#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <utility>

class QSocketNotifier;

// The process's one inotify instance, shared by every watcher so that the
// per-user limit of instances is never reached: it adds kernel watches on
// behalf of subscribers (one kernel watch serves every subscriber of the
// same inode) and hands each event to the subscribers of its watch. Lives on
// the main thread; every member is called there.
class PLInotifyCenter : public QObject
{
    Q_OBJECT

public:
    // What a subscriber is told about one kernel event.
    class Subscriber
    {
    public:
        virtual ~Subscriber() = default;
        // name is empty for events on the watched item itself.
        virtual void inotifyEvent(int watchDescriptor, quint32 mask, const QByteArray &name) = 0;
    };

    static PLInotifyCenter &sharedCenter();

    // The kernel watch of the path for the subscriber, or -1 (with errno set)
    // when it cannot be added. Every watch reports the same set of events.
    int addWatch(const QByteArray &nativePath, Subscriber *subscriber);
    // The kernel watch alone, from any thread: its events wait in the kernel
    // until subscribe() names who hears them. -1 (with errno set) when it
    // cannot be added.
    int addKernelWatch(const QByteArray &nativePath) const;
    void subscribe(int watchDescriptor, Subscriber *subscriber);
    void removeWatch(int watchDescriptor, Subscriber *subscriber);
    // Drops every watch of the subscriber, and its waiting subscriptions.
    void removeSubscriber(Subscriber *subscriber);

    // Watches being added on another thread for the subscriber: finish
    // waits for them and subscribes to them. Every waiting finish runs
    // before any event is handed out, and at finishWaitingSubscriptions().
    void addWaitingSubscriptions(Subscriber *subscriber, std::function<void()> finish);
    void finishWaitingSubscriptions();

private:
    PLInotifyCenter();
    ~PLInotifyCenter() override;
    void readEvents();

    int m_fileDescriptor = -1;
    QSocketNotifier *m_notifier = nullptr;
    bool m_readingEvents = false;
    QHash<int, QList<Subscriber *>> m_subscribers;
    QList<std::pair<Subscriber *, std::function<void()>>> m_waitingSubscriptions;
};
