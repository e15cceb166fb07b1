// A long text sent to a bus service while another connection keeps calling
// the same receiver: how long the text takes to arrive and how long the
// calls behind it wait. Two roles, run by run_bus_transit.sh on one private
// session bus:
//   bus-transit-run receive NAME
//     owns NAME and answers every call on its main thread at once, as the
//     least a receiver can do; prints when the long call arrived and the
//     longest time its main thread went without an event-loop turn.
//   bus-transit-run send NAME PATH INTERFACE MIB
//     calls compareText (aa{sv} a{sv} s) of NAME with a text of MIB MiB
//     while a thread with a connection of its own calls "ping" every 20 ms;
//     prints the send's time, the answer's and every ping's.
// Times are milliseconds of the monotonic clock, which both processes share.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>

namespace {

const QString TextMember = QStringLiteral("compareText");
const QString QuitMember = QStringLiteral("quit");

qint64 monotonicMilliseconds()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

class TrivialReceiver : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == TextMember)
            std::printf("arrived %lld\n", monotonicMilliseconds());
        connection.send(message.createReply(true));
        if (message.member() == QuitMember)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return true;
    }
};

int receive(const QString &name)
{
    TrivialReceiver receiver;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(QStringLiteral("/"), &receiver, QDBusConnection::SubPath)
        || !bus.registerService(name)) {
        std::fprintf(stderr, "bus-transit-run: cannot own %s\n", qPrintable(name));
        return 1;
    }
    qint64 lastTurn = monotonicMilliseconds();
    qint64 longestHold = 0;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const qint64 now = monotonicMilliseconds();
        longestHold = std::max(longestHold, now - lastTurn);
        lastTurn = now;
    });
    watch.start();
    const int status = QCoreApplication::exec();
    std::printf("held %lld\n", longestHold);
    return status;
}

class Pinger : public QThread
{
public:
    Pinger(const QString &name, const QString &path, const QString &interface)
        : m_name(name)
        , m_path(path)
        , m_interface(interface)
    {
    }
    std::atomic<bool> stopping = false;

protected:
    void run() override
    {
        const QString connectionName = QStringLiteral("pinger");
        {
            QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
            const QDBusMessage ping
                = QDBusMessage::createMethodCall(m_name, m_path, m_interface, QStringLiteral("ping"));
            while (!stopping) {
                const qint64 sent = monotonicMilliseconds();
                bus.call(ping, QDBus::Block, 600000);
                std::printf("ping %lld %lld\n", sent, monotonicMilliseconds() - sent);
                msleep(20);
            }
        }
        QDBusConnection::disconnectFromBus(connectionName);
    }

private:
    QString m_name;
    QString m_path;
    QString m_interface;
};

QString longPage(qsizetype length)
{
    QString text;
    text.reserve(length);
    for (int line = 0;; ++line) {
        const QString next = QStringLiteral("line %1 of a long page that a browser handed over\n").arg(line);
        if (text.size() + next.size() > length)
            return text;
        text += next;
    }
}

int send(const QString &name, const QString &path, const QString &interface, double mebibytes)
{
    QDBusMessage call = QDBusMessage::createMethodCall(name, path, interface, TextMember);
    QDBusArgument items;
    items.beginArray(QMetaType::fromType<QVariantMap>());
    items << QVariantMap{{QStringLiteral("text/plain;charset=utf-8"), longPage(qsizetype(mebibytes * 1024 * 1024))}};
    items.endArray();
    call << QVariant::fromValue(items) << QVariantMap() << QString();

    Pinger pinger(name, path, interface);
    pinger.start();
    QThread::msleep(500);
    const QString connectionName = QStringLiteral("sender");
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    std::printf("sent %lld\n", monotonicMilliseconds());
    QDBusPendingCallWatcher answer(bus.asyncCall(call, 600000));
    QObject::connect(&answer, &QDBusPendingCallWatcher::finished, [&] {
        std::printf("answered %lld %s\n", monotonicMilliseconds(),
                    answer.isError() ? qPrintable(answer.error().name()) : "true");
        QTimer::singleShot(2000, qApp, &QCoreApplication::quit);
    });
    QCoreApplication::exec();
    pinger.stopping = true;
    pinger.wait();
    return answer.isError() ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("receive"))
        return receive(arguments.at(2));
    if (arguments.size() == 6 && arguments.at(1) == QLatin1String("send"))
        return send(arguments.at(2), arguments.at(3), arguments.at(4), arguments.at(5).toDouble());
    std::fprintf(stderr,
                 "usage: bus-transit-run receive NAME\n"
                 "       bus-transit-run send NAME PATH INTERFACE MIB\n");
    return 2;
}
