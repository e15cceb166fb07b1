// git difftool configured as a user would, with the built tsdiff and no
// application running: the tool starts the built application from its own
// folder, the comparison window reaches the screen, and git returns 0 once
// the window is closed as a window manager closes it.
#include "DifftoolRunScreenFixture.h"
#include "TSDominantColour.h"
#include "TSScreenshotPath.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <optional>

namespace {

class TSDifftoolLaunchScreenTest : public DifftoolRunScreenFixture
{
protected:
    // The README's set-up: the built tool as git's diff tool, its exit status trusted.
    void makeRepository()
    {
        writeGitConfiguration(
            QStringLiteral("[diff]\n\ttool = tessellarium\n"
                           "[difftool]\n\tprompt = false\n\ttrustExitCode = true\n"
                           "[difftool \"tessellarium\"]\n\tcmd = \"%1\" -w \"$LOCAL\" \"$REMOTE\"\n"));
        ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
        writeFile(path("repository/notes.txt"), "alpha\nbravo\ncharlie\ndelta\n");
        ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral("notes.txt")}), 0);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("notes")}),
                  0);
        writeFile(path("repository/notes.txt"), "alpha\nbravo\nCHARLIE changed\ndelta\n");
    }
};

TEST_F(TSDifftoolLaunchScreenTest, DifftoolStartsTheApplicationAndReturnsZeroWhenTheWindowCloses)
{
    makeRepository();
    startGit(m_difftool, {QStringLiteral("difftool")});

    const std::optional<xcb_window_t> window = windowShownDuring(m_difftool, QStringLiteral("notes.txt"));
    ASSERT_TRUE(window.has_value()) << "no comparison window; git: " << m_difftool.readAllStandardError().constData();
    m_applicationPID = m_windows.processID(*window);
    EXPECT_TRUE(processExists(m_applicationPID));
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/exe").arg(m_applicationPID)).canonicalFilePath(),
              QFileInfo(Application).canonicalFilePath());

    // The window shows the comparison once the text is laid out and painted.
    QImage screen;
    const bool painted = waitUntil(
        [&] {
            screen
                = QGuiApplication::primaryScreen()->grabWindow(*window).toImage().convertToFormat(QImage::Format_RGB32);
            return hasTintedRows(screen);
        },
        20000);
    screen.save(screenshotPath(QStringLiteral("difftool-launch.png")));
    EXPECT_TRUE(painted) << "no changed line on the screen; see "
                         << screenshotPath(QStringLiteral("difftool-launch.png")).toStdString();

    EXPECT_NE(m_difftool.state(), QProcess::NotRunning) << "git returned before the window closed";
    m_windows.askToClose(*window);
    ASSERT_TRUE(m_difftool.waitForFinished(20000));
    EXPECT_EQ(m_difftool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_difftool.exitCode(), 0) << m_difftool.readAllStandardError().constData();
    // Closing the window ends the comparison, not the application.
    EXPECT_TRUE(processExists(m_applicationPID));
}

} // namespace
