// git difftool configured as a user would, with the built tsdiff and no
// application running: the tool starts the built application from its own
// folder, the comparison window reaches the screen, and git returns 0 once
// the window is closed as a window manager closes it.
#include "TSDominantColour.h"
#include "TSScreenshotPath.h"
#include "XTopLevelWindows.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>

namespace {

const QString kTool = QStringLiteral(TSDIFF_PATH);
const QString kApplication = QStringLiteral(TESSELLARIUM_PATH);

bool waitUntil(const std::function<bool()> &condition, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Lets the git process's state follow its end.
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return true;
}

bool processExists(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// A change shows as a band of coloured (not grey) rows across the panes.
bool hasTintedRows(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const QRgb colour = dominantColour(image, y, y + 1);
        const int spread = std::max({qRed(colour), qGreen(colour), qBlue(colour)})
            - std::min({qRed(colour), qGreen(colour), qBlue(colour)});
        if (spread > 16)
            return true;
    }
    return false;
}

class TSDifftoolLaunchScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(m_windows.isConnected());
        ASSERT_EQ(QFileInfo(kTool).dir(), QFileInfo(kApplication).dir()) << "the programs are built in one folder";
        for (const char *folder : {"home", "config", "data", "runtime", "repository"})
            QDir(m_folder.path()).mkpath(QLatin1String(folder));
        QFile::setPermissions(path("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A home and runtime folder of its own: no running application can be found.
        m_environment.insert(QStringLiteral("HOME"), path("home"));
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        m_environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), path("gitconfig"));
        m_environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        m_environment.remove(QStringLiteral("TSApplicationLaunchedFromTSDiff"));
    }
    void TearDown() override
    {
        m_difftool.kill();
        m_difftool.waitForFinished();
        if (processExists(m_applicationPID)) {
            ::kill(pid_t(m_applicationPID), SIGTERM);
            EXPECT_TRUE(waitUntil([&] { return !processExists(m_applicationPID); }, 20000)) << "the application did not quit";
        }
    }

    QString path(const char *relative) const { return QDir(m_folder.path()).filePath(QLatin1String(relative)); }

    static void writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    int git(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.setWorkingDirectory(path("repository"));
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral("git"), arguments);
        process.waitForFinished();
        return process.exitCode();
    }

    // The README's set-up: the built tool as git's diff tool, its exit status trusted.
    void makeRepository()
    {
        writeFile(path("gitconfig"),
                  QStringLiteral("[user]\n\tname = Test\n\temail = test@example.com\n"
                                 "[init]\n\tdefaultBranch = main\n"
                                 "[diff]\n\ttool = tessellarium\n"
                                 "[difftool]\n\tprompt = false\n\ttrustExitCode = true\n"
                                 "[difftool \"tessellarium\"]\n\tcmd = \"%1\" -w \"$LOCAL\" \"$REMOTE\"\n")
                      .arg(kTool)
                      .toUtf8());
        // The tool's debug log goes to git's standard error, shown when a check fails.
        writeFile(path("config/app.tessellarium.v4.tsdiff.conf"), "debug-logging=true\n");
        ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
        writeFile(path("repository/notes.txt"), "alpha\nbravo\ncharlie\ndelta\n");
        ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral("notes.txt")}), 0);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("notes")}), 0);
        writeFile(path("repository/notes.txt"), "alpha\nbravo\nCHARLIE changed\ndelta\n");
    }

    // A short name: the application's socket path in its runtime folder must fit a socket address.
    QTemporaryDir m_folder {QDir::tempPath() + QStringLiteral("/tsdiff-XXXXXX")};
    XTopLevelWindows m_windows;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    QProcess m_difftool;
    qint64 m_applicationPID = 0;
};

TEST_F(TSDifftoolLaunchScreenTest, DifftoolStartsTheApplicationAndReturnsZeroWhenTheWindowCloses)
{
    makeRepository();
    m_difftool.setProcessEnvironment(m_environment);
    m_difftool.setWorkingDirectory(path("repository"));
    m_difftool.setStandardInputFile(QProcess::nullDevice());
    m_difftool.start(QStringLiteral("git"), {QStringLiteral("difftool")});

    std::optional<xcb_window_t> window;
    waitUntil(
        [&] {
            window = m_windows.windowNamed(QStringLiteral("notes.txt"));
            return window.has_value() || m_difftool.state() == QProcess::NotRunning;
        },
        60000);
    ASSERT_TRUE(window.has_value()) << "no comparison window; git: " << m_difftool.readAllStandardError().constData();
    m_applicationPID = m_windows.processID(*window);
    EXPECT_TRUE(processExists(m_applicationPID));
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/exe").arg(m_applicationPID)).canonicalFilePath(),
              QFileInfo(kApplication).canonicalFilePath());

    // The window shows the comparison once the text is laid out and painted.
    QImage screen;
    const bool painted = waitUntil(
        [&] {
            screen = QGuiApplication::primaryScreen()->grabWindow(*window).toImage().convertToFormat(QImage::Format_RGB32);
            return hasTintedRows(screen);
        },
        20000);
    screen.save(screenshotPath(QStringLiteral("difftool-launch.png")));
    EXPECT_TRUE(painted) << "no changed line on the screen; see " << screenshotPath(QStringLiteral("difftool-launch.png")).toStdString();

    EXPECT_NE(m_difftool.state(), QProcess::NotRunning) << "git returned before the window closed";
    m_windows.askToClose(*window);
    ASSERT_TRUE(m_difftool.waitForFinished(20000));
    EXPECT_EQ(m_difftool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_difftool.exitCode(), 0) << m_difftool.readAllStandardError().constData();
    // Closing the window ends the comparison, not the application.
    EXPECT_TRUE(processExists(m_applicationPID));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
