/*
 * Runs the helper's bus code on a real session bus, with FakeTessellariumService playing the
 * application in the same process. Requests pass from DropHandler through ServiceRequestSender to
 * the fake, and the answers come back through the event loop. The tests therefore wait with
 * waitForLantern and never block, which would stop both ends at once. The last test goes the other
 * way and calls the helper's own LanternBusService.
 */
#include "AppDelegate.h"
#include "DropHandler.h"
#include "LanternBusService.h"
#include "PLUserDefaults.h"
#include "ServiceRequestSender.h"

#include "FakeTessellariumService.h"
#include "LanternTestSupport.h"

#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The handler is declared last and so destroyed first, before the sender that its callback uses.
// The callback holds this fixture's address, so the fixture must stay where it was made.
struct BusRequestsFixture
{
    FakeTessellariumService application{QStringLiteral("fake-tessellarium")};
    ServiceRequestSender sender;
    DropHandler handler;

    BusRequestsFixture()
    {
        handler.setSender([this](const DropHandler::ServiceRequest &request, DropHandler::Reply reply) {
            sender.send(request, std::move(reply));
        });
    }
};

TEST(LanternBusTest, RequestsReachTheApplicationWithTheirExactArguments)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "the test runs on a private session bus";
    BusRequestsFixture fixture;
    ASSERT_TRUE(fixture.application.ownsName());
    const QByteArray png = lanternPicture(QSize(4, 3), Qt::green);

    std::optional<bool> answer;
    EXPECT_TRUE(fixture.handler.performDragOperation({lanternFilesItem({"/tmp/one file.txt", "/tmp/two.txt"}),
                                                      lanternTextItem("some text"), lanternItem({{"image/png", png}})},
                                                     [&answer](bool handled, const QString &) { answer = handled; }));
    // Fatal on purpose, as the answer is dereferenced next. It comes once the drop's three
    // requests have been dealt with.
    ASSERT_TRUE(waitForLantern([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);

    const QList<FakeTessellariumService::Call> &calls = fixture.application.calls;
    ASSERT_EQ(calls.size(), 3);
    const QVariantMap source{{"Source", "Lantern"}, {"OpenInFrontmostDocument", false}};
    EXPECT_EQ(calls[0].member, "compareURLs");
    // A list of maps for the items, one map for the source and a string for the user data.
    EXPECT_EQ(calls[0].signature, "aa{sv}a{sv}s");
    EXPECT_EQ(calls[0].items,
              QList<QVariantMap>(
                  {{{"text/uri-list", "file:///tmp/one%20file.txt"}}, {{"text/uri-list", "file:///tmp/two.txt"}}}));
    EXPECT_EQ(calls[0].source, source);
    EXPECT_EQ(calls[0].userData, "");
    EXPECT_EQ(calls[1].member, "compareText");
    EXPECT_EQ(calls[1].items, QList<QVariantMap>({{{"text/plain;charset=utf-8", "some text"}}}));
    EXPECT_EQ(calls[1].source, source);
    EXPECT_EQ(calls[2].member, "compareImages");
    ASSERT_EQ(calls[2].items.size(), 1);
    // The picture travels as a file of the helper's private folder.
    const QUrl pictureURL(calls[2].items[0].value("image/png").toString());
    ASSERT_TRUE(pictureURL.isLocalFile());
    const QFileInfo picture(pictureURL.toLocalFile());
    EXPECT_TRUE(picture.filePath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    // The mask covers the group bits (0x0070) and the bits of others (0x0007), so the folder may
    // grant neither of them anything.
    EXPECT_EQ(QFileInfo(picture.path()).permissions() & 0x0077, 0);
    EXPECT_EQ(QImage(picture.filePath(), "PNG").size(), QSize(4, 3));
    fixture.sender.removeWrittenFiles();
    // QFileInfo remembers what it has read from the disk. Up to here only the path of this object
    // was used, so exists() looks after the removal; an earlier query on it would call for
    // refresh().
    EXPECT_FALSE(picture.exists());
}

TEST(LanternBusTest, TheClipboardRequestCarriesTheFrontDocumentFlag)
{
    BusRequestsFixture fixture;
    fixture.handler.sendPasteboard({lanternTextItem("clipboard")}, true);
    // Waits only for the call to arrive; the answer does not matter here.
    ASSERT_TRUE(waitForLantern([&] { return !fixture.application.calls.isEmpty(); }));
    EXPECT_EQ(fixture.application.calls[0].member, "compareText");
    EXPECT_EQ(fixture.application.calls[0].source,
              QVariantMap({{"Source", "Lantern"}, {"OpenInFrontmostDocument", true}}));
}

// With a timeout of 400 ms, the send has to return within 200, the menu has to open while the
// request is pending, and only then may the failure be reported.
TEST(LanternBusTest, ARequestWithoutAnAnswerTimesOutWhileTheMenuStillResponds)
{
    BusRequestsFixture fixture;
    fixture.application.silent = true;
    fixture.sender.setTimeoutMilliseconds(400);
    QTemporaryDir folder;
    PLUserDefaults defaults(folder.filePath("lantern.ini"));
    AppDelegate delegate(defaults);

    std::optional<bool> answer;
    QElapsedTimer clock;
    clock.start();
    fixture.handler.sendURLs({QUrl::fromLocalFile("/tmp/a.txt")},
                             [&answer](bool handled, const QString &) { answer = handled; });
    EXPECT_LT(clock.elapsed(), 200) << "the request must not wait for its answer";
    // The main thread keeps serving the menus while the request waits.
    const std::unique_ptr<QMenu> menu(delegate.makeStatusMenu(true));
    menu->popup(QPoint(10, 10));
    EXPECT_TRUE(waitForLantern([&] { return menu->isVisible(); }));
    // Proves that the menu opened during the wait and not after it.
    EXPECT_FALSE(answer.has_value());
    ASSERT_TRUE(waitForLantern([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    // A little less than the 400 ms set, since a timer may fire slightly early.
    EXPECT_GE(clock.elapsed(), 350);
    // The request was sent once and not repeated after the timeout.
    EXPECT_EQ(fixture.application.calls.size(), 1);
}

TEST(LanternBusTest, OpenTessellariumActivatesTheRunningApplicationOrStartsTheProgramBeside)
{
    QTemporaryDir folder;
    PLUserDefaults defaults(folder.filePath("lantern.ini"));
    AppDelegate delegate(defaults);
    // Connected for the whole test, so the check at the end covers all three parts.
    QStringList failures;
    QObject::connect(&delegate, &AppDelegate::openTessellariumFailed,
                     [&failures](const QString &reason) { failures << reason; });
    {
        // The block ends the fake's life and so gives up the bus name; the next part needs a bus
        // without the application.
        FakeTessellariumService application(QStringLiteral("activated-application"));
        delegate.openTessellariumClicked();
        ASSERT_TRUE(waitForLantern([&application] { return !application.calls.isEmpty(); }));
        EXPECT_EQ(application.calls[0].member, "Activate");
        EXPECT_EQ(application.calls[0].signature, "a{sv}");
    }
    // No application on the bus: the program beside the helper is started.
    const QString program = folder.filePath("Tessellarium");
    const QString marker = folder.filePath("started");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Stands in for the program and leaves a file as proof that it ran. The quotes keep a path
    // with spaces in one piece.
    script.write(("#!/bin/sh\ntouch '" + marker + "'\n").toUtf8());
    // Writes out the buffered text, so that the script is complete before it is started.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    delegate.setApplicationProgramPath(program);
    delegate.openTessellariumClicked();
    EXPECT_TRUE(waitForLantern([&marker] { return QFile::exists(marker); }));
    // Nothing beside the helper: nothing happens, and no failure is shown.
    delegate.setApplicationProgramPath(folder.filePath("missing"));
    delegate.openTessellariumClicked();
    // The condition never holds, so this waits out the full 300 ms and gives a late failure signal
    // time to arrive.
    waitForLantern([] { return false; }, 300);
    EXPECT_TRUE(failures.isEmpty());
}

// A call of terminate from another connection, waited for without blocking
// this thread (which also serves the helper's object).
QDBusMessage callTerminate(QDBusConnection &caller)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(LanternBusService::BusName, LanternBusService::ObjectPath,
                                                             LanternBusService::Interface, QStringLiteral("terminate"));
    QDBusPendingCallWatcher watcher(caller.asyncCall(call));
    // If the wait runs out, the reply below has the type InvalidMessage, which fails the callers'
    // type checks.
    waitForLantern([&watcher] { return watcher.isFinished(); });
    return watcher.reply();
}

// The same call is made twice, first from a connection that does not own the application's bus
// name and then from the one that does. Only the second may run the termination callback.
TEST(LanternBusTest, OnlyTheApplicationsConnectionMayQuitTheHelper)
{
    int terminations = 0;
    LanternBusService service([&terminations] { ++terminations; },
                              [](const QString &, LanternBusService::ShortcutDone) { return false; });
    ASSERT_TRUE(service.registerOnSessionBus());
    LanternBusService second([] {}, [](const QString &, LanternBusService::ShortcutDone) { return false; });
    EXPECT_FALSE(second.registerOnSessionBus()) << "one helper per session";

    // A connection of its own, because the bus tells callers apart by connection, not by process.
    QDBusConnection stranger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
    const QDBusMessage refused = callTerminate(stranger);
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorName(), "org.freedesktop.DBus.Error.AccessDenied");
    // Leaves time for a termination that might come after the refusal, before the count is
    // checked.
    waitForLantern([] { return false; }, 100);
    EXPECT_EQ(terminations, 0);

    FakeTessellariumService application(QStringLiteral("terminating-application"));
    ASSERT_TRUE(application.ownsName());
    const QDBusMessage accepted = callTerminate(application.connection());
    EXPECT_EQ(accepted.type(), QDBusMessage::ReplyMessage);
    // Waits for the count, as the callback may run only after the reply has been sent.
    EXPECT_TRUE(waitForLantern([&terminations] { return terminations == 1; }));
    // Qt keeps a named connection open until it is disconnected by name, even when the local
    // object is gone.
    QDBusConnection::disconnectFromBus(stranger.name());
}

} // namespace
