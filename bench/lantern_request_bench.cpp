// A request of the helper program to the application's compareText service,
// from the send to the answer, on the session bus; beside it `gdbus call` of
// the same method with the same arguments. A responder on a thread of its own
// stands in for the application and answers at once. Needs a session bus
// (run_lantern_request.sh runs it on a private one).

#include "DropHandler.h"
#include "ServiceRequestSender.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSemaphore>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

class BenchResponder : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        connection.send(message.createReply(true));
        return true;
    }
};

// Owns "app.tessellarium.v4" on a connection served by its own thread.
class BenchApplicationThread : public QThread
{
public:
    QSemaphore ready;

protected:
    void run() override
    {
        QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "bench-application");
        BenchResponder responder;
        connection.registerVirtualObject("/app/tessellarium/v4", &responder);
        connection.registerService("app.tessellarium.v4");
        ready.release();
        exec();
        connection.unregisterService("app.tessellarium.v4");
        connection.unregisterObject("/app/tessellarium/v4");
    }
};

const QString kBenchText = QStringLiteral("The clipboard's text, a line of it.");

void BM_LanternCompareTextRoundTrip(benchmark::State &state)
{
    ServiceRequestSender sender;
    const DropHandler::ServiceRequest request{DropHandler::CompareTextService,
                                              {{{"text/plain;charset=utf-8", kBenchText}}},
                                              {{"Source", "Lantern"}, {"OpenInFrontmostDocument", false}}};
    for (auto _ : state) {
        bool answered = false;
        sender.send(request, [&answered](bool handled, const QString &) { answered = handled; });
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(BM_LanternCompareTextRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_GdbusCallCompareText(benchmark::State &state)
{
    const QStringList arguments{"call",
                                "--session",
                                "--dest",
                                "app.tessellarium.v4",
                                "--object-path",
                                "/app/tessellarium/v4",
                                "--method",
                                "app.tessellarium.v4.service.compareText",
                                "[{'text/plain;charset=utf-8': <'" + kBenchText + "'>}]",
                                "{'Source': <'Lantern'>, 'OpenInFrontmostDocument': <false>}",
                                "''"};
    for (auto _ : state) {
        QProcess gdbus;
        gdbus.start("gdbus", arguments);
        if (!gdbus.waitForFinished(10000) || gdbus.exitCode() != 0) {
            state.SkipWithError("gdbus call failed");
            break;
        }
    }
}
BENCHMARK(BM_GdbusCallCompareText)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BenchApplicationThread responder;
    responder.start();
    responder.ready.acquire();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    responder.quit();
    responder.wait();
    return 0;
}
