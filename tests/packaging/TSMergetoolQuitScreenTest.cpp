// git mergetool closed unresolved, again and again, as a user gives up on a
// conflict: the tool starts the built application, the merge window is
// closed as a window manager closes it and the question about the conflicts
// left is answered "Don’t Resolve", git hears "unresolved", and the
// application, left with nothing open, quits in order every time.
#include "GitToolScreenFixture.h"

#include <QDirIterator>

#include <sys/prctl.h>
#include <sys/wait.h>

#include <optional>

namespace {

class TSMergetoolQuitScreenTest : public GitToolScreenFixture
{
protected:
    void SetUp() override
    {
        GitToolScreenFixture::SetUp();
        // The application is started detached by the tool; as the nearest
        // subreaper this process becomes its parent and reads how it ended.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        // A run under the sanitizers keeps its reports where the test can show them.
        if (m_environment.contains(QStringLiteral("ASAN_OPTIONS")))
            m_environment.insert(QStringLiteral("ASAN_OPTIONS"),
                                 m_environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":log_path=") + path("sanitizer"));
    }
    void TearDown() override
    {
        m_mergetool.kill();
        m_mergetool.waitForFinished();
        if (processExists(m_applicationPID)) {
            ::kill(pid_t(m_applicationPID), SIGKILL);
            ::waitpid(pid_t(m_applicationPID), nullptr, 0);
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    // The README's set-up, and a file both branches changed on the same line.
    void makeConflict()
    {
        writeGitConfiguration(QStringLiteral(
            "[merge]\n\ttool = tessellarium\n"
            "[mergetool]\n\tprompt = false\n\tkeepBackup = false\n"
            "[mergetool \"tessellarium\"]\n\ttrustExitCode = true\n"
            "\tcmd = \"%1\" --merge --output \"$MERGED\" --base \"$BASE\" -- \"$LOCAL\" --snapshot \"$REMOTE\" --snapshot\n"));
        ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
        writeFile(path("repository/notes.txt"), "alpha\nbravo\ncharlie\n");
        ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral("notes.txt")}), 0);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("base")}), 0);
        ASSERT_EQ(git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("other")}), 0);
        writeFile(path("repository/notes.txt"), "alpha\nbravo on other\ncharlie\n");
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"), QStringLiteral("other")}), 0);
        ASSERT_EQ(git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")}), 0);
        writeFile(path("repository/notes.txt"), "alpha\nbravo on main\ncharlie\n");
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"), QStringLiteral("main")}), 0);
        ASSERT_NE(git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("other")}), 0) << "the merge must conflict";
    }

    // The question about the conflicts left, answered "Don’t Resolve" with
    // its key (Ctrl+D) as a user would, once the application has had time to ask.
    void answerDontResolve()
    {
        QThread::msleep(1500);
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+d")}), 0);
    }

    QString sanitizerReports() const
    {
        QString reports;
        QDirIterator iterator(m_folder.path(), {QStringLiteral("sanitizer*")}, QDir::Files);
        while (iterator.hasNext()) {
            QFile report(iterator.next());
            if (report.open(QIODevice::ReadOnly))
                reports += QString::fromUtf8(report.readAll());
        }
        return reports;
    }

    QProcess m_mergetool;
    qint64 m_applicationPID = 0;
};

TEST_F(TSMergetoolQuitScreenTest, TwentyMergesClosedUnresolvedEachEndTheApplicationInOrder)
{
    makeConflict();
    for (int run = 1; run <= 20; ++run) {
        SCOPED_TRACE(run);
        startGit(m_mergetool, {QStringLiteral("mergetool")});
        const std::optional<xcb_window_t> window = windowShownDuring(m_mergetool, QStringLiteral("notes"));
        ASSERT_TRUE(window.has_value()) << "no merge window; git: " << m_mergetool.readAllStandardError().constData();
        m_applicationPID = m_windows.processID(*window);
        ASSERT_TRUE(processExists(m_applicationPID));

        m_windows.askToClose(*window);
        answerDontResolve();
        ASSERT_TRUE(m_mergetool.waitForFinished(30000));
        EXPECT_NE(m_mergetool.exitCode(), 0) << "git heard the merge as resolved";

        int status = 0;
        const bool ended = waitUntil([&] { return ::waitpid(pid_t(m_applicationPID), &status, WNOHANG) == pid_t(m_applicationPID); },
                                     30000);
        ASSERT_TRUE(ended) << "the application did not quit after its last window closed";
        m_applicationPID = 0;
        ASSERT_TRUE(WIFEXITED(status)) << "the application ended by signal " << WTERMSIG(status) << "\n"
                                       << sanitizerReports().toStdString();
        ASSERT_EQ(WEXITSTATUS(status), 0) << sanitizerReports().toStdString();
        ASSERT_TRUE(sanitizerReports().isEmpty()) << sanitizerReports().toStdString();
    }
    // Nothing was written over the conflicted file.
    QProcess conflicted;
    startGit(conflicted, {QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")});
    ASSERT_TRUE(conflicted.waitForFinished());
    EXPECT_EQ(conflicted.readAllStandardOutput().trimmed(), "notes.txt");
}

} // namespace
