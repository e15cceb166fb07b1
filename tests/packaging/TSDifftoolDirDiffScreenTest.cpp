// `git difftool --dir-diff` with the built tool on a real X server: one
// changeset window for the whole run, showing its first file's comparison.

#include "DifftoolRunScreenFixture.h"
#include "TSScreenshotPath.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Runs git's directory diff over two changed files and follows the one window it opens from launch
// to close. The test commits both files, edits them in the working copy, starts git without
// waiting for it, polls grabs of the window until changed rows show, then closes the window and
// reads git's exit code.
class TSDifftoolDirDiffScreenTest : public DifftoolRunScreenFixture
{
};

TEST_F(TSDifftoolDirDiffScreenTest, DirDiffShowsOneChangesetWindowWithTheFirstFile)
{
    writeGitConfiguration(QStringLiteral("[diff]\n\ttool = tessellarium\n"
                                         "[difftool]\n\tprompt = false\n\ttrustExitCode = true\n"
                                         "[difftool \"tessellarium\"]\n\tcmd = \"%1\" -w \"$LOCAL\" \"$REMOTE\"\n"));
    ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
    writeFile(path("repository/alpha.txt"), "one\ntwo\nthree\nfour\n");
    writeFile(path("repository/beta.txt"), "red\ngreen\nblue\n");
    ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral(".")}), 0);
    ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")}), 0);
    // Left uncommitted: a difftool run without revisions compares the working copy with the index.
    // One line is replaced in alpha.txt and one is added to beta.txt, so the changeset holds two
    // files.
    writeFile(path("repository/alpha.txt"), "one\nTWO\nthree\nfour\n");
    writeFile(path("repository/beta.txt"), "red\ngreen\nblue\nyellow\n");

    startGit(m_difftool, {QStringLiteral("difftool"), QStringLiteral("--dir-diff")});
    // Titled by the repository and the sides read back from git's command line.
    const std::optional<xcb_window_t> window = windowShownDuring(m_difftool, QStringLiteral("repository"));
    ASSERT_TRUE(window.has_value()) << "no changeset window; git: " << m_difftool.readAllStandardError().constData();
    m_applicationPID = m_windows.processID(*window);

    QImage screen;
    // The lambda writes to the outer image, so after a timeout the last grab is still there to
    // save for the failure message.
    const bool tinted = waitUntil(
        [&] {
            screen
                = QGuiApplication::primaryScreen()->grabWindow(*window).toImage().convertToFormat(QImage::Format_RGB32);
            return hasTintedRows(screen);
        },
        20000);
    screen.save(screenshotPath(QStringLiteral("difftool-dir-diff.png")));
    EXPECT_TRUE(tinted) << "the first file's changes are not on the screen; see "
                        << screenshotPath(QStringLiteral("difftool-dir-diff.png")).toStdString();
    // Counted while the window is still open; after the close request below the count would prove
    // nothing.
    EXPECT_EQ(m_windows.countOfWindowsNamed(QStringLiteral("repository")), 1) << "the whole run is one changeset";

    EXPECT_NE(m_difftool.state(), QProcess::NotRunning) << "git returned before the window closed";
    m_windows.askToClose(*window);
    // The exit code is valid only once the process has finished, so a timeout stops the test here.
    ASSERT_TRUE(m_difftool.waitForFinished(20000));
    EXPECT_EQ(m_difftool.exitCode(), 0) << m_difftool.readAllStandardError().constData();
}

} // namespace
