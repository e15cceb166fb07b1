// The helper on a real X server: the tray menu as a click opens it and the
// settings window (screenshots go to $TS_SCREENSHOT_DIR), a global shortcut
// pressed through the X server, and the built program handing the shared
// clipboard to a fake application and quitting when the application asks.

#include "AppDelegate.h"
#include "KeyboardShortcuts.h"
#include "LanternBusService.h"
#include "PLUserDefaults.h"
#include "SettingsWindowController.h"
#include "StatusItemController.h"

#include "FakeTessellariumService.h"
#include "LanternTestSupport.h"
#include "TSScreenshotPath.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void saveLanternScreenshot(const QString &name)
{
    QCoreApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(name));
}

TEST(LanternScreenTest, TheTrayMenuAsAClickOpensItAndTheSettingsWindow)
{
    QTemporaryDir folder;
    PLUserDefaults defaults(folder.filePath("lantern.ini"));
    AppDelegate delegate(defaults);
    QGuiApplication::clipboard()->setText(QStringLiteral("0123abCDef"));
    KeyboardShortcuts::shared().setShortcut(KeyboardShortcuts::SendPasteboardToNewComparison, QKeySequence("Ctrl+Alt+N"));
    StatusItemController *controller = delegate.statusItemController();
    controller->installStatusItem();
    QCursor::setPos(200, 120);
    controller->statusItemActivated(QSystemTrayIcon::Trigger);
    QMenu *menu = controller->poppedUpMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(waitForLantern([menu] { return menu->isVisible(); }));
    QStringList enabled;
    for (QAction *item : menu->actions()) {
        if (!item->isSeparator() && item->isEnabled())
            enabled << item->property(AppDelegate::TitleProperty).toString();
    }
    EXPECT_TRUE(enabled.contains(u"\u2026to New Changeset"_qs)) << "the clipboard holds a commit hash";
    EXPECT_FALSE(enabled.contains("Send Clipboard"));
    saveLanternScreenshot("lantern-tray-menu.png");
    menu->hide();
    KeyboardShortcuts::shared().setShortcut(KeyboardShortcuts::SendPasteboardToNewComparison, {});

    delegate.openSettingsClicked();
    SettingsWindowController *window = delegate.settingsWindowController();
    ASSERT_TRUE(waitForLantern([window] { return window->isVisible(); }));
    for (const char *pane : {"general", "shortcuts", "about"}) {
        window->selectPane(pane);
        saveLanternScreenshot(QStringLiteral("lantern-settings-%1.png").arg(QLatin1String(pane)));
    }
    window->hide();
}

TEST(LanternScreenTest, AGlobalShortcutRunsItsActionWhateverHasTheFocus)
{
    KeyboardShortcuts &shortcuts = KeyboardShortcuts::shared();
    ASSERT_TRUE(shortcuts.grabsGlobally());
    int presses = 0;
    shortcuts.onKeyDown(KeyboardShortcuts::ToggleLauncherDropPanel, [&presses] { ++presses; });
    shortcuts.setShortcut(KeyboardShortcuts::ToggleLauncherDropPanel, QKeySequence("Ctrl+Alt+K"));
    EXPECT_EQ(QProcess::execute("xdotool", {"key", "ctrl+alt+k"}), 0);
    EXPECT_TRUE(waitForLantern([&presses] { return presses == 1; }));
    // Released with its assignment: the key does nothing any more.
    shortcuts.setShortcut(KeyboardShortcuts::ToggleLauncherDropPanel, {});
    EXPECT_EQ(QProcess::execute("xdotool", {"key", "ctrl+alt+k"}), 0);
    waitForLantern([] { return false; }, 300);
    EXPECT_EQ(presses, 1);
    shortcuts.onKeyDown(KeyboardShortcuts::ToggleLauncherDropPanel, {});
}

bool lanternRunning()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(LanternBusService::BusName);
}

TEST(LanternScreenTest, TheProgramSendsTheClipboardAsACommitAndQuitsOnlyWhenTheApplicationAsks)
{
    FakeTessellariumService application(QStringLiteral("program-application"));
    ASSERT_TRUE(application.ownsName());
    QProcess helper;
    helper.setProgram(QStringLiteral(LANTERN_PROGRAM_PATH));
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    helper.start();
    ASSERT_TRUE(waitForLantern([] { return lanternRunning(); }));

    QGuiApplication::clipboard()->setText(QStringLiteral("abc123"));
    QProcess forwarder;
    forwarder.start(QStringLiteral(LANTERN_PROGRAM_PATH), {"--send-commit"});
    ASSERT_TRUE(waitForLantern([&forwarder] { return forwarder.state() == QProcess::NotRunning; }));
    EXPECT_EQ(forwarder.exitCode(), 0);
    ASSERT_TRUE(waitForLantern([&application] { return !application.calls.isEmpty(); }));
    EXPECT_EQ(application.calls[0].member, "compareCommit");
    EXPECT_EQ(application.calls[0].items, QList<QVariantMap>({{{"text/plain;charset=utf-8", "abc123"}}}));
    EXPECT_EQ(application.calls[0].source, QVariantMap({{"Source", "Lantern"}, {"OpenInFrontmostDocument", false}}));

    const QDBusMessage terminate = QDBusMessage::createMethodCall(LanternBusService::BusName, LanternBusService::ObjectPath,
                                                                  LanternBusService::Interface, "terminate");
    QDBusConnection stranger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "program-stranger");
    EXPECT_EQ(stranger.call(terminate).type(), QDBusMessage::ErrorMessage);
    EXPECT_FALSE(helper.waitForFinished(300));
    EXPECT_EQ(application.connection().call(terminate).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(helper.waitForFinished(5000));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0);
    QDBusConnection::disconnectFromBus(stranger.name());
}

} // namespace
