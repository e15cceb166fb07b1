/*
 * Checks how errors from opening a changeset are worded and how they reach the user. A table of
 * errors goes through messageForError, and the title, body and forced flag are compared with each
 * row. The fixture then calls showOpenNotificationForConfiguration with a notification server on
 * the session bus and looks for one of two outcomes: a notification recorded by the server or a
 * visible QMessageBox. Both arrive through the event loop, so the tests spin it before they
 * assert.
 */
#include "TGCDifftoolErrorReporter.h"
#include "TGCCommandLine.h"
#include "TSLUserNotificationCenter.h"
#include "TSTestNotificationServer.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Reporter = TGCDifftoolErrorReporter;
using CLI = TGCCommandLine;

// A null reason leaves userInfo empty, so gitError(129) stands for a failure that git did not
// explain. An empty but non-null string would still be inserted.
PLError gitError(qint64 code, const QString &reason = QString())
{
    QVariantMap userInfo;
    if (!reason.isNull())
        userInfo.insert(CLI::FailureReasonKey, reason);
    return PLError(CLI::ErrorDomain, code, userInfo);
}

struct MessageCase
{
    const char *name;
    PLError error;
    // Title and body may hold %REPOSITORY% and %NAME%, which the test fills in, because the table
    // has no configuration to take them from.
    QString title;
    QString body;
    bool forced;
};

class MessageTest : public testing::TestWithParam<MessageCase>
{
};

TEST_P(MessageTest, WordsTheError)
{
    QTemporaryDir folder;
    // Only the path counts: the test never creates proj, whose name is the repository name
    // expected in titles.
    const auto configuration
        = TGCDifftoolConfiguration::makeWithURL(QUrl::fromLocalFile(folder.filePath("proj")), {"main"});
    const Reporter::Message message = Reporter::messageForError(*configuration, GetParam().error);
    // QString::replace works in place and the parameter is const, so each template is copied
    // first.
    EXPECT_EQ(message.title, QString(GetParam().title).replace("%REPOSITORY%", "proj"));
    EXPECT_EQ(message.body, QString(GetParam().body).replace("%NAME%", configuration->displayName()));
    EXPECT_EQ(message.forced, GetParam().forced);
}

const QString Unknown
    = "An unknown error occurred when trying to open the changeset. Please get in touch with Tessellarium support.";

// Code 256 appears twice and the reason decides: "No differences found." gives an unforced
// message, while MissingDirectories gives a forced error. Code 1 loses its reason and gets another
// title, whereas 129 keeps its title and changes only the body. The last row comes from another
// error domain and takes its reason from the localized description. The names become part of the
// test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageTest,
    testing::Values(
        MessageCase{"GitSignalledWithReason", gitError(129, "killed"), "Git error trying to Open Changeset",
                    "Reason provided by git:\nkilled", true},
        MessageCase{"GitSignalledWithoutReason", gitError(129), "Git error trying to Open Changeset", Unknown, true},
        MessageCase{"NoGit", gitError(257), "Tessellarium is unable to locate the git command.",
                    "Install git with your system's package manager (the package is named git).", false},
        MessageCase{"NoChanges", gitError(256, "No differences found."), "No Changes Found in %REPOSITORY%",
                    "The git difftool command did not find changes for %NAME%", false},
        MessageCase{"MissingFolder", gitError(256, CLI::MissingDirectories), "Error trying to Open Changeset",
                    "Reason provided: Missing directory URLs for no-index comparison.", true},
        MessageCase{"GitFailedWithReason", gitError(1, "fatal: bad revision"), "Error trying to Open Changeset",
                    "Reason provided: fatal: bad revision", true},
        MessageCase{"GitFailedWithoutReason", gitError(1), "Error opening Changes in %REPOSITORY%", Unknown, true},
        MessageCase{"LaunchFailure",
                    PLError(PLError::POSIXDomain, 2, {{PLError::LocalizedDescriptionKey, "No such file or directory"}}),
                    "Error trying to Open Changeset", "Reason provided: No such file or directory", true}),
    [](const testing::TestParamInfo<MessageCase> &info) { return info.param.name; });

class ReporterNotificationTest : public testing::Test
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
        // TearDown also runs after a skipped or failed SetUp and after a test that stopped the
        // server itself, so stop() must cope with a server that is not running.
        server.stop();
        // An alert left over from one test would be found by alert() in the next. The list is
        // returned by value, so deleting a box does not disturb the loop.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox *>(widget))
                delete widget;
        }
    }
    static bool spinUntil(const std::function<bool()> &condition)
    {
        QDeadlineTimer deadline(5000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Asking once more counts a condition that came true during the last pass before the 5 s
        // ran out.
        return condition();
    }
    static QMessageBox *alert()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                return box;
        }
        return nullptr;
    }

    // Must stay above configuration, whose initializer already calls folder.filePath().
    QTemporaryDir folder;
    TGCDifftoolConfiguration::Pointer configuration
        = TGCDifftoolConfiguration::makeWithURL(QUrl::fromLocalFile(folder.filePath("proj")), {"main", "topic"});
    TSTestNotificationServer server;
};

TEST_F(ReporterNotificationTest, AnExpectedErrorIsANotificationThatTheNextRunReplaces)
{
    Reporter::showOpenNotificationForConfiguration(configuration, nullptr, gitError(257));
    ASSERT_TRUE(spinUntil([&] { return server.notifications.size() == 1; }));
    EXPECT_EQ(server.notifications[0].summary, "Tessellarium is unable to locate the git command.");
    EXPECT_EQ(server.notifications[0].body,
              "Install git with your system's package manager (the package is named git).");
    EXPECT_EQ(server.notifications[0].hints.value(TSLUserNotificationCenter::ThreadIdentifierHint),
              "app.tessellarium.SoftwareUpdate");
    EXPECT_FALSE(alert());

    Reporter::showOpenNotificationForConfiguration(configuration, nullptr, gitError(257));
    ASSERT_TRUE(spinUntil([&] { return server.notifications.size() == 2; }));
    // In the desktop notification protocol a replaced ID of 0 asks for a new notification, so a
    // non-zero one shows that the first is being reused. The server records both calls, hence a
    // size of 2.
    EXPECT_EQ(server.notifications[1].replacesID, 41u) << "same configuration, same notification";
}

TEST_F(ReporterNotificationTest, GitsOwnFailureIsAlwaysAnAlert)
{
    // Code 1 is forced, so the alert appears although a server is there to take a notification.
    Reporter::showOpenNotificationForConfiguration(configuration, nullptr, gitError(1, "fatal: bad revision"));
    ASSERT_TRUE(spinUntil([] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->text(), "Error trying to Open Changeset");
    EXPECT_EQ(alert()->informativeText(), "Reason provided: fatal: bad revision");
    EXPECT_TRUE(server.notifications.isEmpty());
}

TEST_F(ReporterNotificationTest, WithoutANotificationServiceEveryErrorIsAnAlert)
{
    // Stopped before the report, so even the unforced "No differences found." has to fall back to
    // an alert.
    server.stop();
    Reporter::showOpenNotificationForConfiguration(configuration, nullptr, gitError(256, "No differences found."));
    ASSERT_TRUE(spinUntil([] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->text(), "No Changes Found in proj");
    EXPECT_TRUE(server.notifications.isEmpty());
}

TEST_F(ReporterNotificationTest, NoErrorShowsNothing)
{
    Reporter::showOpenNotificationForConfiguration(configuration, nullptr, std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_FALSE(alert());
    EXPECT_TRUE(server.notifications.isEmpty());
}

} // namespace
