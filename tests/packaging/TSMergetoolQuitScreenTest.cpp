// git mergetool closed unresolved, again and again, as a user gives up on a
// conflict: the tool starts the built application once, the merge window is
// closed as a window manager closes it and the question about the conflicts
// left is answered "Don’t Resolve", git hears "unresolved" and leaves the
// conflict as it was, and every later call goes to the same application,
// which stays for it. With no window left, activation from outside and a
// second start without files bring the welcome window forward.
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
                                 m_environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":log_path=")
                                     + path("sanitizer"));
    }
    void TearDown() override
    {
        m_mergetool.kill();
        m_mergetool.waitForFinished();
        m_secondStart.kill();
        m_secondStart.waitForFinished();
        if (processExists(m_applicationPID)) {
            ::kill(pid_t(m_applicationPID), SIGKILL);
            ::waitpid(pid_t(m_applicationPID), nullptr, 0);
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    static inline const QByteArray Conflicted = "<<<<<<< HEAD\nbravo on main\n=======\nbravo on other\n>>>>>>> other\n";

    // The README's set-up, and a file both branches changed on the same line.
    void makeConflict()
    {
        writeGitConfiguration(QStringLiteral("[merge]\n\ttool = tessellarium\n"
                                             "[mergetool]\n\tprompt = false\n\tkeepBackup = false\n"
                                             "[mergetool \"tessellarium\"]\n\ttrustExitCode = true\n"
                                             "\tcmd = \"%1\" --merge --output \"$MERGED\" --base \"$BASE\" -- "
                                             "\"$LOCAL\" --snapshot \"$REMOTE\" --snapshot\n"));
        ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
        writeFile(path("repository/notes.txt"), "alpha\nbravo\ncharlie\n");
        ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral("notes.txt")}), 0);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("base")}),
                  0);
        ASSERT_EQ(
            git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("other")}), 0);
        writeFile(path("repository/notes.txt"), "alpha\nbravo on other\ncharlie\n");
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"), QStringLiteral("other")}),
                  0);
        ASSERT_EQ(git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")}), 0);
        writeFile(path("repository/notes.txt"), "alpha\nbravo on main\ncharlie\n");
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"), QStringLiteral("main")}),
                  0);
        ASSERT_NE(git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("other")}), 0)
            << "the merge must conflict";
    }

    // The question about the conflicts left, answered "Don’t Resolve" with
    // its key (Ctrl+D) as a user would, once the application has had time to ask.
    void answerDontResolve()
    {
        QThread::msleep(1500);
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+d")}), 0);
    }

    // What git says is still in conflict.
    QByteArray unmergedPaths()
    {
        QProcess unmerged;
        startGit(unmerged, {QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")});
        unmerged.waitForFinished();
        return unmerged.readAllStandardOutput().trimmed();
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

    // The welcome window of the application, once something brought it forward.
    std::optional<xcb_window_t> welcomeWindowShown()
    {
        // A configuration with recent comparisons opens the welcome window on them.
        const QString welcomeTitle = QStringLiteral("Recent Comparisons");
        std::optional<xcb_window_t> welcome;
        waitUntil([&] { return (welcome = m_windows.windowNamed(welcomeTitle)).has_value(); }, 20000);
        return welcome;
    }

    QProcess m_mergetool;
    QProcess m_secondStart;
    qint64 m_applicationPID = 0;
};

TEST_F(TSMergetoolQuitScreenTest, MergesClosedUnresolvedStayUnresolvedAndReuseTheApplicationThatActivationBringsBack)
{
    makeConflict();
    const QByteArray conflictedText = [&] {
        QFile file(path("repository/notes.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_TRUE(conflictedText.contains(Conflicted));
    for (int run = 1; run <= 20; ++run) {
        SCOPED_TRACE(run);
        startGit(m_mergetool, {QStringLiteral("mergetool")});
        const std::optional<xcb_window_t> window = windowShownDuring(m_mergetool, QStringLiteral("notes"));
        ASSERT_TRUE(window.has_value()) << "no merge window; git: " << m_mergetool.readAllStandardError().constData();
        const qint64 windowPID = m_windows.processID(*window);
        if (run == 1)
            m_applicationPID = windowPID;
        ASSERT_EQ(windowPID, m_applicationPID) << "the call did not go to the application the first call started";
        ASSERT_TRUE(processExists(m_applicationPID));

        m_windows.askToClose(*window);
        answerDontResolve();
        ASSERT_TRUE(m_mergetool.waitForFinished(30000));
        EXPECT_NE(m_mergetool.exitCode(), 0) << "git heard the merge as resolved";
        const QByteArray said = m_mergetool.readAllStandardOutput() + m_mergetool.readAllStandardError();
        EXPECT_TRUE(said.contains("merge of notes.txt failed")) << "git said: " << said.constData();
        EXPECT_EQ(unmergedPaths(), "notes.txt");
        QFile merged(path("repository/notes.txt"));
        ASSERT_TRUE(merged.open(QIODevice::ReadOnly));
        EXPECT_EQ(merged.readAll(), conflictedText) << "the conflicted file was written over";

        ASSERT_TRUE(waitUntil([&] { return !m_windows.windowNamed(QStringLiteral("notes")).has_value(); }, 20000))
            << "the merge window stayed";
        int status = 0;
        ASSERT_EQ(::waitpid(pid_t(m_applicationPID), &status, WNOHANG), 0)
            << "the application ended with its last window; status " << status << "\n"
            << sanitizerReports().toStdString();
    }

    // Nothing is shown now; activation from outside brings the welcome window.
    ASSERT_EQ(QProcess::execute(QStringLiteral("gdbus"),
                                {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                 QStringLiteral("app.tessellarium.v4"), QStringLiteral("--object-path"),
                                 QStringLiteral("/app/tessellarium/v4"), QStringLiteral("--method"),
                                 QStringLiteral("org.freedesktop.Application.Activate"), QStringLiteral("{}")}),
              0);
    std::optional<xcb_window_t> welcome = welcomeWindowShown();
    ASSERT_TRUE(welcome.has_value()) << "activation showed no window";
    EXPECT_EQ(m_windows.processID(*welcome), m_applicationPID);

    // Closed again, the run still stays; the program started again without
    // files hands itself to it, and its welcome window comes back.
    m_windows.askToClose(*welcome);
    ASSERT_TRUE(waitUntil([&] { return m_windows.windowsOfProcess(m_applicationPID).isEmpty(); }, 20000))
        << "the welcome window did not close";
    m_secondStart.setProcessEnvironment(m_environment);
    m_secondStart.start(Application, {});
    ASSERT_TRUE(m_secondStart.waitForFinished(30000)) << "the second start did not end";
    EXPECT_EQ(m_secondStart.exitCode(), 0) << m_secondStart.readAllStandardError().constData();
    welcome = welcomeWindowShown();
    ASSERT_TRUE(welcome.has_value()) << "the second start showed no window";
    EXPECT_EQ(m_windows.processID(*welcome), m_applicationPID);

    // Asked to end, the application ends in order.
    ASSERT_EQ(::kill(pid_t(m_applicationPID), SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE(waitUntil(
        [&] { return ::waitpid(pid_t(m_applicationPID), &status, WNOHANG) == pid_t(m_applicationPID); }, 30000))
        << "the application did not end when asked";
    m_applicationPID = 0;
    ASSERT_TRUE(WIFEXITED(status)) << "the application ended by signal " << WTERMSIG(status) << "\n"
                                   << sanitizerReports().toStdString();
    EXPECT_EQ(WEXITSTATUS(status), 0) << sanitizerReports().toStdString();
    EXPECT_TRUE(sanitizerReports().isEmpty()) << sanitizerReports().toStdString();
    EXPECT_EQ(unmergedPaths(), "notes.txt");
}

} // namespace
