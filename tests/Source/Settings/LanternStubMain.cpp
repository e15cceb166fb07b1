// A stand-in for the helper program on the session bus: it owns the
// helper's name and object and notes, one line each, in the file that
// LANTERN_STUB_LOG names: "started" when it owns the name, "terminate" for
// each quit request. LANTERN_STUB_MODE says how it takes a quit request:
// "obey" (the default) leaves the bus and ends; "ignore" answers and goes
// on, so that only SIGTERM ends it; "deaf" also ignores SIGTERM.

#include "TSLLanternLauncherController.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>

#include <csignal>

namespace {

void noteInStubLog(const char *line)
{
    QFile log(qEnvironmentVariable("LANTERN_STUB_LOG"));
    if (log.open(QIODevice::Append))
        log.write(QByteArray(line) + '\n');
}

class LanternStubObject : public QDBusVirtualObject
{
public:
    explicit LanternStubObject(bool obeys)
        : m_obeys(obeys)
    {
    }
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != TSLLanternLauncherController::LanternTerminateMethod)
            return false;
        noteInStubLog("terminate");
        connection.send(message.createReply());
        if (m_obeys)
            QCoreApplication::quit();
        return true;
    }

private:
    bool m_obeys;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QString mode = qEnvironmentVariable("LANTERN_STUB_MODE", QStringLiteral("obey"));
    if (mode == QLatin1String("deaf"))
        std::signal(SIGTERM, SIG_IGN);
    LanternStubObject object(mode == QLatin1String("obey"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(TSLLanternLauncherController::LanternObjectPath, &object)
        || !bus.registerService(TSLLanternLauncherController::LanternBundleIdentifier))
        return 1;
    noteInStubLog("started");
    return application.exec();
}
