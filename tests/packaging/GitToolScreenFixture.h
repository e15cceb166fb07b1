#pragma once

#include "XTopLevelWindows.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>

// Git run as a user runs it, with the built tsdiff as its tool and a home,
// configuration and runtime folder of the test's own, so that no running
// application can be found and the tool starts the built one.
class GitToolScreenFixture : public ::testing::Test
{
protected:
    static inline const QString Tool = QStringLiteral(TSDIFF_PATH);
    static inline const QString Application = QStringLiteral(TESSELLARIUM_PATH);
    // The application's settings of a user past the first start; tests that write their own settings begin with it.
    static constexpr const char *NotFirstLaunchSettings = "[General]\nTSApplicationFirstLaunch=false\n";

    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(m_windows.isConnected());
        ASSERT_EQ(QFileInfo(Tool).dir(), QFileInfo(Application).dir()) << "the programs are built in one folder";
        for (const char *folder : {"home", "config", "data", "runtime", "repository"})
            QDir(m_folder.path()).mkpath(QLatin1String(folder));
        QFile::setPermissions(path("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_environment.insert(QStringLiteral("HOME"), path("home"));
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        m_environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), path("gitconfig"));
        m_environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        m_environment.remove(QStringLiteral("TSApplicationLaunchedFromTSDiff"));
        // The tool's debug log goes to git's standard error, shown when a check fails.
        writeFile(path("config/app.tessellarium.v4.tsdiff.conf"), "debug-logging=true\n");
        // Not a first launch: no getting-started window opens beside the comparisons or keeps the application open.
        QDir().mkpath(path("config/Tessellarium"));
        writeFile(path("config/Tessellarium/Tessellarium.ini"), NotFirstLaunchSettings);
    }

    static bool waitUntil(const std::function<bool()> &condition, int milliseconds)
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

    // The answer of the test's session bus to one of its methods about a name, as gdbus prints it.
    static QByteArray askBus(const char *method, const QString &name)
    {
        QProcess gdbus;
        gdbus.start(QStringLiteral("gdbus"),
                    {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
                     QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"),
                     QStringLiteral("org.freedesktop.DBus.") + QLatin1String(method), name});
        gdbus.waitForFinished();
        return gdbus.readAllStandardOutput();
    }

    static bool ownsBusName(const QString &name) { return askBus("NameHasOwner", name).contains("true"); }

    static bool processExists(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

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

    // The user's global git configuration: who commits, and the tool lines the README gives.
    void writeGitConfiguration(const QString &toolSection)
    {
        writeFile(path("gitconfig"),
                  (QStringLiteral("[user]\n\tname = Test\n\temail = test@example.com\n[init]\n\tdefaultBranch = main\n")
                   + toolSection.arg(Tool))
                      .toUtf8());
    }

    // Starts git with the test's environment in the repository.
    void startGit(QProcess &process, const QStringList &arguments)
    {
        process.setProcessEnvironment(m_environment);
        process.setWorkingDirectory(path("repository"));
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral("git"), arguments);
    }

    // The tool's window once git's tool shows it; none when git ended first or a minute went by.
    std::optional<xcb_window_t> windowShownDuring(const QProcess &git, const QString &name)
    {
        std::optional<xcb_window_t> window;
        waitUntil(
            [&] {
                window = m_windows.windowNamed(name);
                return window.has_value() || git.state() == QProcess::NotRunning;
            },
            60000);
        return window;
    }

    // A short name: the application's socket path in its runtime folder must fit a socket address.
    QTemporaryDir m_folder{QDir::tempPath() + QStringLiteral("/tsdiff-XXXXXX")};
    XTopLevelWindows m_windows;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
};
