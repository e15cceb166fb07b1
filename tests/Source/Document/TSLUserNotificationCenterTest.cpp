/*
 * Checks how notifications are recorded, picked for removal, posted over D-Bus, clicked and
 * closed. The first tests fill a registry directly and need no bus, while the later ones drive the
 * shared center against a test server that the fixture holds. Postings, replies and signals arrive
 * through the Qt event loop, so those tests act, spin the loop until a condition holds, then
 * compare what the server recorded with what the center's registry still lists. The center is
 * shared by the tests but the server is made anew for each, so teardown empties the center first.
 */
#include "TSLUserNotificationCenter.h"
#include "TSCapturedErrors.h"
#include "TSLUserNotificationRegistry.h"
#include "TSTestNotificationServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using Registry = TSLUserNotificationRegistry;
using Center = TSLUserNotificationCenter;

const QString LiveThread = Center::LiveChangesetThreadIdentifierPrefix;

// Three notifications: two live-changeset threads (one of them a longer name
// beginning with the other), a plain thread and one without a thread.
Registry threadedRegistry()
{
    Registry registry;
    registry.insert("live", {1, LiveThread + ".A", {}});
    registry.insert("live-longer", {2, LiveThread + ".AB", {}});
    registry.insert("compare", {3, "app.tessellarium.UserNotification.Compare", {}});
    registry.insert("bare", {4, QString(), {}});
    return registry;
}

struct RemovalCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *name;
    // True keeps the threads that begin with the argument and removes the rest; false removes the
    // threads equal to the argument.
    bool byPrefix;
    QString argument;
    QStringList removed;
};

class RegistryRemovalTest : public testing::TestWithParam<RemovalCase>
{
};

TEST_P(RegistryRemovalTest, ChoosesTheIdentifiers)
{
    const Registry registry = threadedRegistry();
    QStringList removed = GetParam().byPrefix ? registry.identifiersExceptThreadIdentifierPrefix(GetParam().argument)
                                              : registry.identifiersWithThreadIdentifier(GetParam().argument);
    // Both lists are sorted because only the set of identifiers is checked, not the order in which
    // the registry returns them.
    removed.sort();
    QStringList expected = GetParam().removed;
    expected.sort();
    EXPECT_EQ(removed, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RegistryRemovalTest,
    testing::Values(RemovalCase{"EmptyPrefixRemovesAll", true, "", {"live", "live-longer", "compare", "bare"}},
                    RemovalCase{"PrefixKeepsEveryThreadBeginningWithIt", true, LiveThread, {"compare", "bare"}},
                    RemovalCase{"PrefixIsNotMatchedInTheMiddle",
                                true,
                                "UserNotification",
                                {"live", "live-longer", "compare", "bare"}},
                    RemovalCase{"EmptyThreadRemovesNone", false, "", {}},
                    RemovalCase{"ThreadIsComparedExactly", false, LiveThread + ".A", {"live"}},
                    RemovalCase{"BeginningOfAThreadRemovesNone", false, LiveThread, {}}),
    [](const testing::TestParamInfo<RemovalCase> &info) { return info.param.name; });

TEST(RegistryTest, ReplacingKeepsTheServersIdAndDefaultActionIsUsedOnce)
{
    Registry registry;
    int clicks = 0;
    registry.insert("a", {0, "t", [&] { ++clicks; }});
    registry.setServerID("a", 7);
    // This insert passes server id 0, yet the 7 set above has to survive, while the thread and the
    // action are taken from the new entry.
    registry.insert("a", {0, "u", [&] { clicks += 10; }});
    EXPECT_EQ(registry.entry("a")->serverID, 7u);
    EXPECT_EQ(registry.entry("a")->threadIdentifier, "u");
    EXPECT_EQ(registry.identifierForServerID(7), "a");
    EXPECT_FALSE(registry.identifierForServerID(0)) << "0 is no server id";

    // Taking the action removes it from the entry and the trailing parentheses run it. The count
    // becomes 10 rather than 11 because the first action was replaced without being run.
    registry.takeDefaultAction("a")();
    EXPECT_EQ(clicks, 10);
    EXPECT_FALSE(registry.takeDefaultAction("a"));
    EXPECT_TRUE(registry.contains("a")) << "a clicked notification stays listed until closed";
    EXPECT_FALSE(registry.takeDefaultAction("missing"));
}

// Runs the event loop until the condition holds or the time is up. The condition is asked once
// more at the end, so a change made by the last events still counts. A condition that is never
// true turns this into a plain wait during which events are still handled.
bool spinUntil(const std::function<bool()> &condition, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

class NotificationCenterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (the tests run under dbus-run-session)";
        ASSERT_TRUE(server.start());
    }
    void TearDown() override
    {
        // Runs even when SetUp skipped or failed. Entries left here would carry over into the next
        // test through the shared center.
        center().removeAllDeliveredNotifications();
        // Gives the close requests time to go out while the server still exists.
        spinUntil([] { return false; }, 50);
    }
    static Center &center() { return Center::defaultUserNotificationCenter(); }
    Center::Request request(const QString &identifier, const QString &thread = "thread") const
    {
        return {identifier, thread, "Title " + identifier, "Body", Center::PresentationList};
    }
    // Returns the server's id for the notification, or 0 if it did not arrive and get an id in
    // time.
    uint postAndWait(const Center::Request &posted, std::function<void()> action = {})
    {
        // The count is taken before posting because a replaced notification already has a non-zero
        // id, so only a longer list shows that the new posting arrived.
        const qsizetype before = server.notifications.size();
        center().postUserNotification(posted, std::move(action));
        if (!spinUntil([&] {
                return server.notifications.size() > before && center().registry().entry(posted.identifier)
                    && center().registry().entry(posted.identifier)->serverID != 0;
            }))
            return 0;
        return center().registry().entry(posted.identifier)->serverID;
    }

    TSTestNotificationServer server;
};

TEST_F(NotificationCenterTest, PostsAfterATenthOfASecondWithUrgencyForThePresentation)
{
    QElapsedTimer elapsed;
    elapsed.start();
    Center::Request banner = request("banner");
    banner.presentation = Center::PresentationBanner;
    ASSERT_NE(postAndWait(banner, [] {}), 0u);
    EXPECT_GE(elapsed.elapsed(), Center::DeliveryDelayMilliseconds);
    const TSTestNotificationServer::Notification &sent = server.notifications.last();
    EXPECT_EQ(sent.summary, "Title banner");
    EXPECT_EQ(sent.hints.value(Center::UrgencyHint).toInt(), 1);
    EXPECT_EQ(sent.hints.value(Center::ThreadIdentifierHint).toString(), "thread");
    EXPECT_EQ(sent.actions, QStringList({"default", "Open"}));

    // A second posting can move the list's elements, so the checks below ask for the last one
    // again instead of using the earlier reference.
    ASSERT_NE(postAndWait(request("list")), 0u);
    EXPECT_EQ(server.notifications.last().hints.value(Center::UrgencyHint).toInt(), 0);
    EXPECT_TRUE(server.notifications.last().actions.isEmpty()) << "nothing to click without a default action";
}

// A file name is text: a server that reads markup must not see it as tags.
TEST_F(NotificationCenterTest, TheBodyIsEscapedOnlyForAServerThatReadsMarkup)
{
    Center::Request named = request("named");
    named.subtitle = "a<b>.txt & <img src=x>";
    named.body = "1 < 2";
    ASSERT_NE(postAndWait(named), 0u);
    EXPECT_EQ(server.notifications.last().body, "a<b>.txt & <img src=x>\n1 < 2");

    // The capability appears while the server keeps running, so the posting below must be escaped
    // although the one before it was not.
    server.capabilities.append(Center::BodyMarkupCapability);
    named.identifier = "named-markup";
    ASSERT_NE(postAndWait(named), 0u);
    EXPECT_EQ(server.notifications.last().body, "a&lt;b&gt;.txt &amp; &lt;img src=x&gt;\n1 &lt; 2");
}

TEST_F(NotificationCenterTest, WithoutAServerNothingIsPostedOrKept)
{
    server.stop();
    // No removal is requested here: the entry has to go because the posting itself fails.
    center().postUserNotification(request("unheard"));
    // The bus may first try to start a server it knows of.
    EXPECT_TRUE(spinUntil([] { return !center().registry().contains("unheard"); }, 30000));
    EXPECT_TRUE(server.notifications.isEmpty());
}

TEST_F(NotificationCenterTest, APostingTheServerRefusesIsForgottenAndReported)
{
    const TSCapturedErrors captured;
    server.refusesNotify = true;
    center().postUserNotification(request("refused"), [] {});
    EXPECT_TRUE(spinUntil([] { return !center().registry().contains("refused"); }, 10000));
    EXPECT_TRUE(server.notifications.isEmpty());
    // The whole list is compared, so a second reported error would fail the test too.
    EXPECT_EQ(captured.lines(),
              QStringList(
                  {QStringLiteral("error %1 0: refused by the test").arg(TSTestNotificationServer::RefusalErrorName)}));
}

TEST_F(NotificationCenterTest, ClickRunsTheDefaultActionOnceAndClosingForgetsTheNotification)
{
    int clicks = 0;
    const uint id = postAndWait(request("clicked"), [&] { ++clicks; });
    ASSERT_NE(id, 0u);
    // Only the "default" key may run the action, so this signal must leave the count at 0.
    server.emitActionInvoked(id, "other");
    server.emitActionInvoked(id, "default");
    server.emitActionInvoked(id, "default");
    ASSERT_TRUE(spinUntil([&] { return clicks > 0; }));
    // The wait above ends at the first click, so this one leaves time for a wrongly accepted
    // second click to be counted.
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(clicks, 1);

    server.emitNotificationClosed(id);
    EXPECT_TRUE(spinUntil([] { return !center().registry().contains("clicked"); }));
}

TEST_F(NotificationCenterTest, SignalsFromAnotherSenderThanTheNamesOwnerAreIgnored)
{
    int clicks = 0;
    const uint id = postAndWait(request("guarded"), [&] { ++clicks; });
    ASSERT_NE(id, 0u);
    // This sender is not started as the server and signals from its own connection. The id it uses
    // is a real one, so only the sender can be the reason to ignore it.
    TSTestNotificationServer impostor(QStringLiteral("ts-test-impostor"));
    impostor.emitActionInvoked(id, "default");
    impostor.emitNotificationClosed(id);
    // There is no event to wait for when nothing should happen, so a fixed time is given for the
    // signals to arrive.
    spinUntil([] { return false; }, 300);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(center().registry().contains("guarded"));
}

TEST_F(NotificationCenterTest, RemovalsCloseOnTheServerByThread)
{
    const uint live = postAndWait(request("live", LiveThread + ".repo"));
    const uint other = postAndWait(request("other", "app.tessellarium.UserNotification.Compare"));
    ASSERT_NE(live, 0u);
    ASSERT_NE(other, 0u);

    // Matches nothing, since the live thread's name is the prefix plus ".repo" and this removal
    // compares whole names. The one close seen below therefore comes from the next call.
    center().removeDeliveredNotificationsWithThreadIdentifier(LiveThread);
    center().removeDeliveredNotificationsExceptThreadIdentifierPrefix(LiveThread);
    ASSERT_TRUE(spinUntil([&] { return server.closed.size() == 1; }));
    EXPECT_EQ(server.closed, QList<uint>({other}));
    EXPECT_TRUE(center().registry().contains("live"));

    // An empty prefix spares no thread, so the live notification goes too.
    center().removeDeliveredNotificationsExceptThreadIdentifierPrefix(QString());
    ASSERT_TRUE(spinUntil([&] { return server.closed.size() == 2; }));
    EXPECT_EQ(server.closed.last(), live);
    EXPECT_TRUE(center().registry().identifiers().isEmpty());
}

TEST_F(NotificationCenterTest, ARemovalBeforeTheServerAnswersStillClosesTheNotification)
{
    server.holdNotifyReplies();
    const qsizetype before = server.notifications.size();
    center().postUserNotification(request("early"));
    // The removal must come after the server has received the posting but before the center knows
    // its id, so arrival is awaited while the reply is held back.
    ASSERT_TRUE(spinUntil([&] { return server.notifications.size() > before; }));
    center().removeDeliveredNotificationsWithIdentifiers({"early"});
    // Only now can the center learn which id to close, so it has to remember the removal until the
    // reply comes.
    server.releaseNotifyReplies();
    ASSERT_TRUE(spinUntil([&] { return !server.closed.isEmpty(); }));
    // The expected id follows from the count before posting: with 0 earlier notifications it is 0
    // + 1 + 40 = 41.
    EXPECT_EQ(server.closed, QList<uint>({uint(before + 1 + 40)}));
    EXPECT_FALSE(center().registry().contains("early"));
}

TEST_F(NotificationCenterTest, ReplacingAShownNotificationReusesItsPlace)
{
    const uint first = postAndWait(request("again"));
    ASSERT_NE(first, 0u);
    // The same identifier is posted while the first is still shown, so the server must be sent the
    // first id to replace and the entry must keep that id.
    ASSERT_EQ(postAndWait(request("again")), first);
    EXPECT_EQ(server.notifications.last().replacesID, first);
}

} // namespace
