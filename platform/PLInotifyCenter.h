#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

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
    void removeWatch(int watchDescriptor, Subscriber *subscriber);
    // Drops every watch of the subscriber.
    void removeSubscriber(Subscriber *subscriber);

private:
    PLInotifyCenter();
    ~PLInotifyCenter() override;
    void readEvents();

    int m_fileDescriptor = -1;
    QSocketNotifier *m_notifier = nullptr;
    QHash<int, QList<Subscriber *>> m_subscribers;
};
