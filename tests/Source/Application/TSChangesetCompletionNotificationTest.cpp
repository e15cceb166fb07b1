#include "TSChangesetCompletionNotification.h"
#include "TSLUserNotificationCenter.h"
#include "TSTestNotificationServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace {

// Runs the event loop in slices of at most 10 ms, since the D-Bus traffic is handled on this
// thread and a plain sleep would stall it.
bool completionSpinUntil(const std::function<bool()> &condition, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so a condition met by the last slice still counts after the deadline has
    // passed.
    return condition();
}

TEST(ChangesetCompletionNotificationTest, ABannerOnTheChangesetsThreadWhoseClickRunsTheDefaultAction)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus (the tests run under dbus-run-session)";
    TSTestNotificationServer server;
    ASSERT_TRUE(server.start());
    TSLUserNotificationCenter &center = TSLUserNotificationCenter::defaultUserNotificationCenter();

    int raised = 0;
    using Sidebar = TSChangesetSidebarContainerViewController;
    postChangesetCompletionNotification({Sidebar::CompletionNotificationTitle, "4 Items via Git",
                                         Sidebar::CompletionNotificationThreadIdentifier,
                                         "6F1C2D3E-0000-4000-8000-000000000001", [&] { ++raised; }});
    // Arrival at the server is not enough: the click below needs the server's ID, and the entry
    // holds 0 until that is known.
    ASSERT_TRUE(completionSpinUntil([&] {
        const auto entry = center.registry().entry("6F1C2D3E-0000-4000-8000-000000000001");
        return !server.notifications.isEmpty() && entry && entry->serverID != 0;
    }));
    ASSERT_EQ(server.notifications.size(), 1);
    const TSTestNotificationServer::Notification &sent = server.notifications.first();
    EXPECT_EQ(sent.summary, "Changeset Complete");
    EXPECT_EQ(sent.body, "4 Items via Git");
    EXPECT_EQ(sent.hints.value(TSLUserNotificationCenter::ThreadIdentifierHint).toString(),
              "app.tessellarium.UserNotification.Changeset");
    EXPECT_EQ(sent.hints.value(TSLUserNotificationCenter::UrgencyHint).toInt(), 1) << "shown as a banner";

    // The click is addressed by server ID, not by the identifier given when posting.
    server.emitActionInvoked(center.registry().entry("6F1C2D3E-0000-4000-8000-000000000001")->serverID, "default");
    EXPECT_TRUE(completionSpinUntil([&] { return raised == 1; }));
    center.removeAllDeliveredNotifications();
}

} // namespace
