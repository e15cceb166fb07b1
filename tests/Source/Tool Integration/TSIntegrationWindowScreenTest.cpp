/*
 * Runs the integration window's controller and page against shell scripts that stand in for the
 * tool checks, and compares the states, alerts and configuration files that result. Loading the
 * page starts a check pass in the background, so a test waits for checkPassFinished before it
 * reads a state. Installing and removing go through real X server clicks, each followed by another
 * pass, while other calls are handed straight to the controller as message text. Each test gets
 * its own controller and scripts folder, but the home folder, environment and saved settings
 * belong to the process and carry over from test to test.
 */
#include "PLUserDefaults.h"
#include "TSCapturedErrors.h"
#include "TSIntegrationConfigFile.h"
#include "TSIntegrationConfigurationLines.h"
#include "TSIntegrationPage.h"
#include "TSIntegrationWindowController.h"
#include "TSScreenshotPath.h"
#include "TSTestHome.h"
#include "TSXInput.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A scripts folder whose check stubs answer as the rows say; lldb has none.
class IntegrationWindowScreenTest : public testing::Test
{
protected:
    // The exit code picks the state: 0 is installed, 210 needs an update and prints the version,
    // 209 can't be installed here, and 3 is not installed. The Git and JetBrains rows have no
    // script here and still get a state.
    void SetUp() override
    {
        writeScript("check_tsdiff", "exit 0");
        writeScript("check_pdb", "echo 1.2\nexit 210");
        writeScript("check_bzr-diff", "exit 209");
        writeScript("check_bzr-tsdiff", "exit 3");
    }

    // Opening for writing empties the file, so a test can replace a script from SetUp, but it must
    // do so before page() starts the first pass. The function returns void because the ASSERT
    // macros need that.
    void writeScript(const QString &name, const QByteArray &body)
    {
        QFile script(QDir(m_scripts.path()).filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + body + "\n");
        // Closed before anything can run it: the text must be on disk, and Linux refuses to
        // execute a file that is open for writing.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The spy hears only signals sent after it is made, so call this right after the step that
    // starts the pass, with no event processing in between. Gives false after 20 seconds.
    static bool waitFor(QObject *sender, const char *signal)
    {
        QSignalSpy spy(sender, signal);
        return spy.wait(20000);
    }
    // Alerts are found as children of the window by object name, so one that is closed but not yet
    // deleted still counts.
    int alertCount() const
    {
        return int(m_controller->window()->findChildren<QMessageBox *>(QStringLiteral("integration-alert")).size());
    }
    // A click of the X server's pointer on the page's button, which stands
    // on screen, and the check pass it leads to.
    void clickAndWaitForCheck(const QString &button)
    {
        // A button's object name is the message it sends followed by the tool, as in
        // "runScript:git-normal".
        QWidget *shown = m_controller->page()->findChild<QPushButton *>(button);
        ASSERT_NE(shown, nullptr) << qPrintable(button);
        // A real pointer can't hit a widget that is scrolled away or clipped. isVisible() stays
        // true for those, so the visible region is checked as well.
        ASSERT_TRUE(
            QTest::qWaitFor([shown] { return shown->isVisible() && !shown->visibleRegion().isEmpty(); }, 10000));
        ASSERT_TRUE(clickAt(shown, shown->rect().center()));
        ASSERT_TRUE(waitFor(m_controller.get(), SIGNAL(checkPassFinished()))) << qPrintable(button);
    }
    // The one alert shown, answered with Return on the X server's keyboard.
    // A loaded machine may send the key before the window manager has moved
    // the keyboard to the alert that Qt already calls active: the key is
    // sent again while the alert stays.
    void dismissAlertByKeyboard(QMessageBox *alert)
    {
        ASSERT_TRUE(QTest::qWaitForWindowActive(alert));
        bool closed = false;
        for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
            ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
            closed = QTest::qWaitFor(
                [this] {
                    // An alert closed with deleteLater stays a child of the window until this
                    // event is handled, and the count would not drop. Once this succeeds the
                    // caller's pointer must not be used again.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return alertCount() == 0;
                },
                5000);
        }
        ASSERT_TRUE(closed);
    }

    // Declared before the controller, which takes its path: the folder is then made first and
    // removed last. The controller is built before SetUp has written any script.
    QTemporaryDir m_scripts;
    std::unique_ptr<TSIntegrationWindowController> m_controller
        = std::make_unique<TSIntegrationWindowController>(m_scripts.path());
};

TEST_F(IntegrationWindowScreenTest, EachRowShowsWhatItsCheckAnswered)
{
    m_controller->page(); // loading the window starts the first pass
    ASSERT_TRUE(waitFor(m_controller.get(), SIGNAL(checkPassFinished())));
    m_controller->window()->show();
    QApplication::processEvents();
    TSIntegrationPage *page = m_controller->page();
    struct Row
    {
        const char *tool;
        const char *state;
    };
    for (const Row &row :
         {Row{"tsdiff", "Installed"}, Row{"pdb", "Needs an update"},
          Row{"bzr-diff", "Cannot be installed on this system"}, Row{"bzr-tsdiff", "Not installed"},
          Row{"lldb", "Not available"}, Row{"git-normal", "Not installed"}, Row{"jetbrains", "Not installed"}}) {
        SCOPED_TRACE(row.tool);
        EXPECT_EQ(page->stateText(QString::fromLatin1(row.tool)), QString::fromLatin1(row.state));
    }
    EXPECT_TRUE(m_controller->isTSDiffInstalled());
    // isVisible() is true only when the parents are shown too, so these checks need the window on
    // screen.
    EXPECT_TRUE(page->findChild<QPushButton *>("runUpdateScript:pdb")->isVisible());
    EXPECT_TRUE(page->findChild<QPushButton *>("runScript:bzr-tsdiff")->isVisible());
    EXPECT_FALSE(page->findChild<QPushButton *>("runScript:bzr-diff")->isVisible());

    // The outdated tool's notice shows once for its version.
    EXPECT_EQ(alertCount(), 1);
    // The announced versions are saved per tool. This entry is what keeps the second pass below
    // from raising the notice for 1.2 again.
    EXPECT_EQ(PLUserDefaults::standardUserDefaults().objectForKey("Integration_pdb").toStringList(),
              QStringList{"1.2"});
    // Deleting directly takes the alerts out of the window at once, so the count after the next
    // pass covers new ones only.
    qDeleteAll(m_controller->window()->findChildren<QMessageBox *>());
    QApplication::processEvents();
    m_controller->checkIntegration();
    ASSERT_TRUE(waitFor(m_controller.get(), SIGNAL(checkPassFinished())));
    QApplication::processEvents();
    EXPECT_EQ(alertCount(), 0);

    // Installing Git through the page writes the configuration git reads.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_controller->window()));
    clickAndWaitForCheck("runScript:git-normal");
    EXPECT_EQ(page->stateText("git-normal"), "Installed");
    EXPECT_TRUE(TSIntegrationConfigFile::globalGitConfigFile()->isConfiguredFor("git-normal"));
    m_controller->window()->grab().save(screenshotPath("integration-window.png"));

    clickAndWaitForCheck("runUninstallScript:git-normal");
    EXPECT_EQ(page->stateText("git-normal"), "Not installed");
}

// Installing Git as the default tool over the user's own diff tool and
// prompt (their file reached through a link, with CRLF line endings): the
// window says their lines were kept, and removing gives back the file.
TEST_F(IntegrationWindowScreenTest, TheDefaultGitToolKeepsTheUsersSettingsAndSaysSo)
{
    const QString home = qEnvironmentVariable("HOME");
    const QString target = home + "/dotfiles/gitconfig";
    // The capitals and the CRLF endings are deliberate: the final comparison is byte for byte, so
    // rewriting either would fail it.
    const QByteArray original = "[Diff]\r\n\tTool = meld\r\n[difftool]\r\n\tprompt = true\r\n";
    QDir().mkpath(home + "/dotfiles");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(original);
    file.close();
    ASSERT_TRUE(QFile::link(target, home + "/gitconfig-link"));
    // Git reads this file in place of the one in the home folder. It is set before page(), so the
    // first pass already looks at the link.
    qputenv("GIT_CONFIG_GLOBAL", QFile::encodeName(home + "/gitconfig-link"));

    m_controller->page();
    ASSERT_TRUE(waitFor(m_controller.get(), SIGNAL(checkPassFinished())));
    m_controller->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_controller->window()));
    // A notice left by the first pass, such as the one for pdb, would otherwise be counted with
    // the alert expected below.
    qDeleteAll(m_controller->window()->findChildren<QMessageBox *>());
    TSIntegrationPage *page = m_controller->page();
    clickAndWaitForCheck("runScript:git-default");
    EXPECT_EQ(page->stateText("git-default"), "Installed");
    const QList<QMessageBox *> alerts
        = m_controller->window()->findChildren<QMessageBox *>(QStringLiteral("integration-alert"));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->text(), QStringLiteral("Your Git settings were kept"));
    // The alert has to quote the setting as the user spelled it, with the capital T.
    EXPECT_TRUE(alerts.first()->informativeText().contains(QStringLiteral("Tool = meld")));
    EXPECT_TRUE(alerts.first()->informativeText().contains(QStringLiteral("prompt = true")));
    m_controller->window()->grab().save(screenshotPath("integration-window-kept-settings.png"));
    dismissAlertByKeyboard(alerts.first());

    clickAndWaitForCheck("runUninstallScript:git-default");
    EXPECT_EQ(page->stateText("git-default"), "Not installed");
    // Reads the target rather than the link. Had a save replaced the link with a plain file, the
    // link check below would fail.
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), original);
    EXPECT_TRUE(QFileInfo(home + "/gitconfig-link").isSymLink());
    EXPECT_EQ(alertCount(), 0);
    // The variable belongs to the process, so later tests would otherwise keep looking at the
    // linked file.
    qunsetenv("GIT_CONFIG_GLOBAL");
}

// Installing for the JetBrains IDEs over the user's own meld (a CRLF file
// with a comment): the window names the replaced options, and removing
// gives back the file byte for byte.
TEST_F(IntegrationWindowScreenTest, TheJetBrainsToolPutsTheUsersToolBackAndSaysItWasReplaced)
{
    const QString options = qEnvironmentVariable("XDG_CONFIG_HOME") + "/JetBrains/PyCharm2024.1/options";
    // The options folder is in place before the first pass, so the page finds an IDE to configure.
    QDir().mkpath(options);
    const QByteArray original
        = "<application>\r\n  <!-- mine -->\r\n  <component name=\"ExternalDiffSettings\">\r\n"
          "    <option name=\"DIFF_ENABLED\" value=\"true\" />\r\n"
          "    <option name=\"DIFF_EXE_PATH\" value=\"/usr/bin/meld\" />\r\n  </component>\r\n</application>\r\n";
    QFile file(options + "/diff.xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(original);
    file.close();

    m_controller->page();
    ASSERT_TRUE(waitFor(m_controller.get(), SIGNAL(checkPassFinished())));
    m_controller->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_controller->window()));
    qDeleteAll(m_controller->window()->findChildren<QMessageBox *>());
    TSIntegrationPage *page = m_controller->page();
    clickAndWaitForCheck("runScript:jetbrains");
    EXPECT_EQ(page->stateText("jetbrains"), "Installed");
    const QList<QMessageBox *> alerts
        = m_controller->window()->findChildren<QMessageBox *>(QStringLiteral("integration-alert"));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->text(), QStringLiteral("Your IDE settings were kept"));
    // The alert lists a replaced option as name and value, not as the XML it came from.
    EXPECT_TRUE(alerts.first()->informativeText().contains(QStringLiteral("DIFF_EXE_PATH = /usr/bin/meld")));
    dismissAlertByKeyboard(alerts.first());

    clickAndWaitForCheck("runUninstallScript:jetbrains");
    EXPECT_EQ(page->stateText("jetbrains"), "Not installed");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original);
    EXPECT_EQ(alertCount(), 0);
    // The home folder is shared, so the IDE folder goes away to leave later tests without one.
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + "/JetBrains").removeRecursively();
}

TEST_F(IntegrationWindowScreenTest, AToolThatNeedsTsdiffAsksForItFirst)
{
    // Both scripts from SetUp are replaced before page() starts the pass: tsdiff is now missing
    // while the tool built on it reports itself installed.
    writeScript("check_tsdiff", "exit 1");
    writeScript("check_bzr-tsdiff", "exit 0");
    m_controller->page();
    ASSERT_TRUE(waitFor(m_controller.get(), SIGNAL(checkPassFinished())));
    // Installed by its own check, but useless without tsdiff.
    EXPECT_EQ(m_controller->page()->stateText("bzr-tsdiff"), "Not installed");
    // A call is the message name and its arguments, separated by newlines. This takes the same
    // route as a button without needing the window on screen.
    m_controller->handleCall("runScript:\ngit-default\nignored");
    EXPECT_FALSE(TSIntegrationConfigFile::globalGitConfigFile()->isConfiguredFor("git-default"));
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    // The request is a top-level window of its own, not an integration alert, so it is recognised
    // by its button and its first label. No events are processed after the call, so it must be
    // visible by the time handleCall returns.
    const bool asksForTsdiff = std::any_of(windows.begin(), windows.end(), [](QWidget *window) {
        return window->isVisible() && window->findChild<QPushButton *>() && window->findChildren<QLabel *>().size() >= 2
            && window->findChildren<QLabel *>().first()->text() == "Command Line Tool Required";
    });
    EXPECT_TRUE(asksForTsdiff);
}

TEST_F(IntegrationWindowScreenTest, ACallThePageDoesNotKnowIsReportedAndChangesNothing)
{
    m_controller->page();
    ASSERT_TRUE(waitFor(m_controller.get(), SIGNAL(checkPassFinished())));
    // Made after the first pass, so the exact comparison below sees only what this call reports.
    const TSCapturedErrors captured;
    m_controller->handleCall(QStringLiteral("formatDisk:\ngit-normal"));
    EXPECT_EQ(captured.lines(),
              QStringList({QStringLiteral("message: Received call to unsupported message: formatDisk:")}));
    EXPECT_FALSE(TSIntegrationConfigFile::globalGitConfigFile()->isConfiguredFor("git-normal"));
    EXPECT_EQ(alertCount(), 0);
}

// Quitting while a pass runs: the running check ends first and no other
// starts, so no check thread outlives the application's data.
TEST_F(IntegrationWindowScreenTest, QuittingWaitsForTheRunningCheckAndStartsNoOther)
{
    // A prefix: each script adds its own name, giving "ran-tsdiff" and "ran-pdb".
    const QString ran = QDir(m_scripts.path()).filePath("ran-");
    // The sleep keeps this check running when quitting begins, and the file is touched only after
    // it. Finding the file shows that the quit waited; a missing "ran-pdb" shows that the next
    // check in line never started.
    writeScript("check_tsdiff", "sleep 1\ntouch '" + ran.toUtf8() + "tsdiff'\nexit 0");
    writeScript("check_pdb", "touch '" + ran.toUtf8() + "pdb'\nexit 210");
    m_controller->page();
    m_controller->finishWorkBeforeQuit();
    EXPECT_TRUE(QFileInfo::exists(ran + "tsdiff"));
    EXPECT_FALSE(QFileInfo::exists(ran + "pdb"));
}

TEST_F(IntegrationWindowScreenTest, OnlyTheKnownFilesOpenAndNothingIsTruncated)
{
    QStringList opened;
    // The opener takes the place of launching an editor. It holds a reference to a local list
    // while the controller outlives the test body, so nothing may open a file after the body ends.
    m_controller->setFileOpener([&](const QString &file) { opened.append(file); });
    const QString home = qEnvironmentVariable("HOME");
    QFile::remove(home + "/.hgrc");
    m_controller->handleCall("openPath:\n~/.hgrc");
    // This path climbs out of the home folder and the next stays inside it. Neither is a known
    // configuration file, so neither may reach the opener.
    m_controller->handleCall("openPath:\n~/../../etc/passwd");
    m_controller->handleCall("openPath:\n~/.ssh/id_rsa");
    QDir().mkpath(home + "/.subversion");
    QFile config(home + "/.subversion/config");
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[helpers]\n");
    config.close();
    m_controller->handleCall("openPath:\n~/.subversion/config");
    EXPECT_EQ(opened, QStringList({home + "/.hgrc", home + "/.subversion/config"}));
    EXPECT_EQ(QFileInfo(home + "/.hgrc").size(), 0);
    // "[helpers]" and its newline are 10 bytes, so the existing file kept its content.
    EXPECT_EQ(QFileInfo(home + "/.subversion/config").size(), 10);
}

TEST_F(IntegrationWindowScreenTest, ToolsSetUpByHandShowTheirLinesAndOpenTheirFile)
{
    QStringList opened;
    m_controller->setFileOpener([&](const QString &file) { opened.append(file); });
    m_controller->window()->show();
    TSIntegrationPage *page = m_controller->page();
    const QString home = qEnvironmentVariable("HOME");
    QStringList expected;
    // These are the same lines that the version control tests write into a home folder and run
    // with hg and svn.
    for (const TSIntegrationConfigurationLines &tool : TSIntegrationConfigurationLines::uncheckedTools()) {
        SCOPED_TRACE(qPrintable(tool.tool));
        const auto *lines = page->findChild<QPlainTextEdit *>("lines-" + tool.tool);
        ASSERT_NE(lines, nullptr);
        EXPECT_TRUE(lines->isVisible());
        EXPECT_EQ(lines->toPlainText(), tool.lines);
        page->findChild<QPushButton *>("openPath:" + tool.tool)->click();
        // Here only the "~" is dropped: "~/.hgrc" gives "/.hgrc", which is appended to the home
        // path.
        expected.append(home + tool.file.mid(1));
    }
    EXPECT_EQ(opened, expected);
    // page() started a pass that this test has no other use for. Waiting for it keeps the
    // controller from being destroyed while the checks still run.
    ASSERT_TRUE(waitFor(m_controller.get(), SIGNAL(checkPassFinished())));
}

} // namespace

// The home folder and Git variables are set before the application object exists, so nothing can
// pick up the real ones first. The temporary folder is declared first and so is removed after the
// application is gone.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    TSUseTemporaryHome(home);
    qunsetenv("GIT_CONFIG_GLOBAL");
    // Keeps the machine's system-wide Git configuration out of the results.
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    QApplication application(argc, argv);
    // Qt derives the place of saved settings from these two names, so the tests get a store of
    // their own.
    QCoreApplication::setOrganizationName(QStringLiteral("TessellariumTests"));
    QCoreApplication::setApplicationName(QStringLiteral("IntegrationWindowTests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
