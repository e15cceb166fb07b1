// The built tsdiff against the application's server: an in-process server
// with a recording delegate, the stand-in application as a separate program,
// and Git calling the tool as its diff and merge tool.
#include "TSCLIApplicationConnection.h"
#include "TSCLIApplicationLocator.h"
#include "TSCLIMessageFraming.h"
#include "TSCLIProxy.h"
#include "TSCLIProxyConnection.h"
#include "TSCLIProxyDelegate.h"
#include "TSCLIProxyProtocol.h"
#include "TSCLISerializedDiffInvocation.h"
#include "TSChangesetCoordinator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace Protocol = TSCLIProxyProtocol;

// Both paths are compiled in as macros, so the tests run the built programs and not whatever the
// search path offers.
const QString kTool = QStringLiteral(TSDIFF_PATH);
const QString kStandIn = QStringLiteral(STANDIN_PATH);

// Creates the one application object on first use. QCoreApplication keeps references to argc and
// argv, so these are static too and live as long as the instance.
QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "tscli_connection_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Runs the event loop (the server lives on it) until the condition holds or
// the bound passes; the bound only keeps a broken test from hanging.
bool pumpUntil(const std::function<bool()> &condition, int milliseconds = 20000)
{
    const QDeadlineTimer deadline(milliseconds);
    // The condition is tested before the deadline, so a result that arrives in the last round
    // still counts. Some tests expect false: they pass a short bound to show that the tool keeps
    // running.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns at once when nothing is pending, so this short sleep keeps the
        // loop from using a whole processor.
        QThread::msleep(5);
    }
    return true;
}

// The identifier RecordingDelegate gives to the first invocation it records; kOther is one it
// never gives out.
const QString kDocument = QStringLiteral("DOCUMENT-1");
const QString kOther = QStringLiteral("ANOTHER-DOCUMENT");

// Takes the application's place behind the server: it records what arrives and answers with
// predictable document identifiers.
class RecordingDelegate final : public TSCLIProxyDelegate
{
public:
    std::optional<QString> GUIDForDocumentWithTSDiffInvocation(const TSCLISerializedDiffInvocation &invocation) override
    {
        // Recorded before the answer is chosen, so an invocation counts even when no document is
        // returned. The identifier comes from the list's new size: the first call gives
        // DOCUMENT-1, and clearing the list starts the numbering again.
        invocations.append(invocation);
        if (answersNoDocument)
            return std::nullopt;
        const QString GUID = QStringLiteral("DOCUMENT-%1").arg(invocations.size());
        // Once the answer is out, as the application tells when it has read the document's files.
        if (readingProxy)
            QTimer::singleShot(0, readingProxy, [proxy = readingProxy, GUID] {
                // The proxy is also the timer's context object, so a notice still pending when the
                // proxy is destroyed is dropped.
                proxy->postNotification(Protocol::FilesReadNotification, GUID);
            });
        return GUID;
    }
    void markChangesetWithUUIDAsClosed(const QString &identifier) override { closedIdentifiers.append(identifier); }

    QList<TSCLISerializedDiffInvocation> invocations;
    QStringList closedIdentifiers;
    bool answersNoDocument = false;
    // The server that says each document's files were read at once; none: the test says it.
    TSCLIProxy *readingProxy = nullptr;
};

// Gives each test a folder tree of its own, which started programs find through environment
// variables, and keeps those programs until the test ends. The server is not part of the fixture:
// tests that need one create it at socketPath(), and it can only answer while the event loop runs.
class TSCLIConnection : public testing::Test
{
protected:
    void SetUp() override
    {
        // Sockets, timers and processes need the application object, so it has to exist before the
        // rest of the setup.
        application();
        ASSERT_TRUE(m_folder.isValid());
        // Resolves symbolic links in the temporary path, so that paths built here have the same
        // form as resolved ones.
        m_root = QFileInfo(m_folder.path()).canonicalFilePath();
        for (const char *folder : {"home", "config", "data/Tessellarium", "work", "bin"})
            QDir(m_root).mkpath(QString::fromLatin1(folder));
        QDir(m_root).mkdir(QStringLiteral("runtime"));
        // mkdir leaves the mode to the umask, while a runtime directory is meant to be open to its
        // owner alone. The folder for the socket gets the same mode below.
        QFile::setPermissions(path("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir(path("runtime")).mkdir(QStringLiteral("app.tessellarium"));
        QFile::setPermissions(path("runtime/app.tessellarium"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Each file holds its own name as content, so a and b differ.
        for (const char *name : {"a", "b", "merged"})
            write(QStringLiteral("work/") + QString::fromLatin1(name), name);
    }

    void TearDown() override
    {
        // Ends whatever a failed or finished test left running. Waiting after the kill matters
        // because a QProcess should not be destroyed while its program runs. These pointers are
        // owned here, so tests must not delete what start() returns.
        for (QProcess *process : std::as_const(m_processes)) {
            process->kill();
            process->waitForFinished();
            delete process;
        }
    }

    QString path(const QString &relative) const { return m_root + u'/' + relative; }
    // Has to be the place where the tool looks when XDG_RUNTIME_DIR points to the runtime folder;
    // otherwise tool and server would not meet.
    QString socketPath() const { return path("runtime/app.tessellarium/") + Protocol::ConnectionName; }

    void write(const QString &relative, const QByteArray &content) const
    {
        QFile file(path(relative));
        // A failed assertion leaves only this helper; the calling test records the failure but
        // goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QProcessEnvironment environment() const
    {
        // Starts from the real environment so that PATH and the like remain, then redirects the
        // folders that would lead to the user's own data.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), path("home"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        return environment;
    }

    QProcess *start(const QString &program, const QStringList &arguments, QProcessEnvironment environment = {},
                    const QString &workingDirectory = {})
    {
        auto *process = new QProcess;
        m_processes.append(process);
        process->setProgram(program);
        process->setArguments(arguments);
        process->setWorkingDirectory(workingDirectory.isEmpty() ? path("work") : workingDirectory);
        // An empty environment stands for the fixture's own, so a caller that wants changes copies
        // environment() first and adds to it.
        process->setProcessEnvironment(environment.isEmpty() ? this->environment() : environment);
        // With the null device as input, a program that reads from it gets the end of the file at
        // once and cannot hang on a terminal.
        process->setStandardInputFile(QProcess::nullDevice());
        process->start();
        // Blocks only until the program has started. Waiting for its end has to go through
        // pumpUntil when the server lives in this process, because a blocking wait would keep the
        // server from answering.
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    QProcess *startTool(const QStringList &arguments) { return start(kTool, arguments); }

    // QProcess updates its state while events are processed, so this is meant to be asked from
    // within pumpUntil.
    static bool finished(QProcess *process) { return process->state() == QProcess::NotRunning; }

    // Whether the tool is still running once every request it sent was answered.
    bool stillWaits(QProcess *process, qsizetype invocationCount)
    {
        // Two waits: first until the server has recorded the expected number of invocations or the
        // tool has ended, then 300 milliseconds more in which a tool that does not wait would
        // exit. The second result is ignored because the last line asks for the state anyway.
        pumpUntil([&] { return m_delegate.invocations.size() >= invocationCount || finished(process); });
        pumpUntil([&] { return finished(process); }, 300);
        return !finished(process);
    }

    QTemporaryDir m_folder;
    QString m_root;
    RecordingDelegate m_delegate;
    QList<QProcess *> m_processes;
};

TEST_F(TSCLIConnection, DiffIsSentAndReturnsOnceItsFilesAreRead)
{
    TSCLIProxy proxy(m_delegate, socketPath());
    ASSERT_TRUE(proxy.isListening());
    // From here on the delegate reports the files as read after each answer, which is what lets a
    // tool that was not told to wait come to its end.
    m_delegate.readingProxy = &proxy;
    QProcess *tool = startTool({QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(pumpUntil([&] { return finished(tool); }));
    EXPECT_EQ(tool->readAllStandardError(), "");
    EXPECT_EQ(tool->exitCode(), 0);
    ASSERT_EQ(m_delegate.invocations.size(), 1);
    const auto &fileList = m_delegate.invocations[0].fileList();
    ASSERT_TRUE(fileList.has_value());
    // The invocation must not ask to wait for the tab, although the tool itself stays until the
    // files are read.
    EXPECT_FALSE(m_delegate.invocations[0].waitForTabClose());
}

// A diff not waited on ends once the application read its document's files:
// with 1 and the application's reason for each file of that document it could
// not show, with 0 otherwise.
TEST_F(TSCLIConnection, DiffNotWaitedOnEndsWithTheReasonsOfItsFilesNotShown)
{
    // The curly quotes are outside ASCII, so the text also shows that the reason reaches standard
    // error as UTF-8.
    const QString cutShort = QStringLiteral("“/w/a” could not be shown. The file is cut short.");
    const struct
    {
        const char *name;
        QList<std::pair<QString, QString>> events; // (name, object), the error being cutShort
        int exitCode;
        QByteArray error;
    } cases[] = {
        {"read", {{Protocol::FilesReadNotification, kDocument}}, 0, ""},
        {"one not shown",
         {{Protocol::FileNotShownNotification, kDocument}, {Protocol::FilesReadNotification, kDocument}},
         1,
         "tsdiff: " + cutShort.toUtf8() + "\n"},
        {"another document's file",
         {{Protocol::FileNotShownNotification, kOther}, {Protocol::FilesReadNotification, kDocument}},
         0,
         ""},
        {"closed before it was read", {{Protocol::CloseTabNotification, kDocument}}, 0, ""},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Emptying the list makes the next identifier DOCUMENT-1 again, which the rows name as
        // kDocument. The server below is new in each round too, listening on the path the previous
        // one gave up when it was destroyed.
        m_delegate.invocations.clear();
        TSCLIProxy proxy(m_delegate, socketPath());
        QProcess *tool = startTool({QStringLiteral("a"), QStringLiteral("b")});
        // readingProxy stays null in this test, so nothing ends the tool before the row's events
        // are sent.
        ASSERT_TRUE(stillWaits(tool, 1)) << "the tool ended before the files were read";
        // Only notices about a file not shown carry the reason. In the row "one not shown" the
        // tool prints it after "tsdiff: " and exits with 1; in the row for another document the
        // same text is sent under kOther, and the tool must print nothing and exit with 0.
        for (const auto &[name, object] : row.events)
            proxy.postNotification(name, object, name == Protocol::FileNotShownNotification ? cutShort : QString());
        ASSERT_TRUE(pumpUntil([&] { return finished(tool); }));
        EXPECT_EQ(tool->exitCode(), row.exitCode);
        EXPECT_EQ(tool->readAllStandardError(), row.error);
    }
}

TEST_F(TSCLIConnection, ServerReplacesAStaleSocketButNotALiveOne)
{
    {
        // A socket file whose listener is gone, as a crash leaves it.
        const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un name{};
        name.sun_family = AF_UNIX;
        // The structure starts zeroed and one byte less than the array is copied, so the name
        // stays terminated.
        std::strncpy(name.sun_path, QFile::encodeName(socketPath()).constData(), sizeof name.sun_path - 1);
        // bind creates the socket's file and closing the descriptor does not remove it, so a later
        // connection attempt finds a file with nobody behind it.
        ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr *>(&name), sizeof name), 0);
        ::close(stale);
    }
    TSCLIProxy first(m_delegate, socketPath());
    EXPECT_TRUE(first.isListening());
    m_delegate.readingProxy = &first;
    // The path is now served by first, so this one must give up and leave the file alone. The tool
    // run below shows that first can still be reached.
    TSCLIProxy second(m_delegate, socketPath());
    EXPECT_FALSE(second.isListening());
    QProcess *tool = startTool({QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(pumpUntil([&] { return finished(tool); }));
    EXPECT_EQ(tool->exitCode(), 0);
}

TEST_F(TSCLIConnection, WaitEndsOnlyWhenItsOwnTabCloses)
{
    TSCLIProxy proxy(m_delegate, socketPath());
    QProcess *tool = startTool({QStringLiteral("-w"), QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(stillWaits(tool, 1));
    // Neither notice may end the wait: one closes a different document, the other concerns the
    // right document but is no close. Half a second without an exit is taken as proof.
    proxy.postNotification(Protocol::CloseTabNotification, QStringLiteral("ANOTHER-DOCUMENT"));
    proxy.postNotification(Protocol::MergeFinishedByResolvingNotification, QStringLiteral("DOCUMENT-1"));
    EXPECT_FALSE(pumpUntil([&] { return finished(tool); }, 500));
    proxy.postNotification(Protocol::CloseTabNotification, QStringLiteral("DOCUMENT-1"));
    ASSERT_TRUE(pumpUntil([&] { return finished(tool); }));
    EXPECT_EQ(tool->readAllStandardError(), "");
    EXPECT_EQ(tool->exitCode(), 0);
}

TEST_F(TSCLIConnection, WaitWithoutDocumentIdentifierEndsOnAnyClosingTab)
{
    // Without an identifier the tool cannot tell which tab is its own, so the close of any
    // document has to release it.
    m_delegate.answersNoDocument = true;
    TSCLIProxy proxy(m_delegate, socketPath());
    QProcess *tool = startTool({QStringLiteral("-w"), QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(stillWaits(tool, 1));
    proxy.postNotification(Protocol::CloseTabNotification, QStringLiteral("ANY-DOCUMENT"));
    ASSERT_TRUE(pumpUntil([&] { return finished(tool); }));
    EXPECT_EQ(tool->exitCode(), 0);
}

// One row of the merge test: the notices sent while the tool waits and the exit status they must
// lead to.
struct MergeCase
{
    // Also becomes the suffix of the test's name, so it must be unique and consist of letters,
    // digits or underscores.
    const char *name;
    QList<std::pair<QString, QString>> events; // sent while the tool waits, then the close of DOCUMENT-1
    int exitCode;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MergeCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const MergeCase &row, std::ostream *stream)
{
    *stream << row.name;
}

// TSCLIConnection already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TSCLIMergeOutcome : public TSCLIConnection, public testing::WithParamInterface<MergeCase>
{
};

TEST_P(TSCLIMergeOutcome, ExitStatusFollowsTheMergeEvents)
{
    const MergeCase &row = GetParam();
    TSCLIProxy proxy(m_delegate, socketPath());
    // No waiting option is given: a merge waits by default.
    QProcess *tool = startTool({QStringLiteral("--merge"), QStringLiteral("--output"), QStringLiteral("merged"),
                                QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(stillWaits(tool, 1));
    ASSERT_TRUE(m_delegate.invocations[0].isMerge());
    for (const auto &[name, object] : row.events)
        proxy.postNotification(name, object);
    // The tab closes after all the merge events, and only then does the tool exit, with a status
    // that rests on what it heard before.
    proxy.postNotification(Protocol::CloseTabNotification, QStringLiteral("DOCUMENT-1"));
    ASSERT_TRUE(pumpUntil([&] { return finished(tool); }));
    EXPECT_EQ(tool->exitCode(), row.exitCode);
}

// Success needs a resolving notice for the tool's own document with no later one that takes it
// back. A missing notice, one for kOther, or resolved followed by unresolved all give 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TSCLIMergeOutcome,
    testing::Values(MergeCase{"Resolved", {{Protocol::MergeFinishedByResolvingNotification, kDocument}}, 0},
                    MergeCase{"Unresolved", {{Protocol::MergeFinishedWithoutResolvingNotification, kDocument}}, 1},
                    MergeCase{"ClosedWithoutMergeEvent", {}, 1},
                    MergeCase{"AnotherMergeResolved", {{Protocol::MergeFinishedByResolvingNotification, kOther}}, 1},
                    MergeCase{"ResolvedThenUnresolved",
                              {{Protocol::MergeFinishedByResolvingNotification, kDocument},
                               {Protocol::MergeFinishedWithoutResolvingNotification, kDocument}},
                              1}),
    [](const testing::TestParamInfo<MergeCase> &info) { return std::string(info.param.name); });

TEST_F(TSCLIConnection, MergeWithoutWaitingIsNeverResolved)
{
    TSCLIProxy proxy(m_delegate, socketPath());
    QProcess *tool = startTool({QStringLiteral("--merge"), QStringLiteral("--no-wait"), QStringLiteral("--output"),
                                QStringLiteral("merged"), QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(pumpUntil([&] { return finished(tool); }));
    EXPECT_EQ(tool->readAllStandardError(), "");
    // The tool leaves before an outcome can be known, so it must not report success: a caller that
    // trusts the status would take the file as merged.
    EXPECT_EQ(tool->exitCode(), 1);
    EXPECT_EQ(m_delegate.invocations.size(), 1);
}

TEST_F(TSCLIConnection, MergeWithoutDocumentIdentifierIsNotResolvedByAnyMerge)
{
    m_delegate.answersNoDocument = true;
    TSCLIProxy proxy(m_delegate, socketPath());
    QProcess *tool = startTool({QStringLiteral("--merge"), QStringLiteral("--output"), QStringLiteral("merged"),
                                QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(stillWaits(tool, 1));
    // Differs from the plain wait without an identifier: a foreign close still ends the tool, but
    // a foreign resolved merge must not count as its own, so the status is 1.
    proxy.postNotification(Protocol::MergeFinishedByResolvingNotification, kOther);
    proxy.postNotification(Protocol::CloseTabNotification, kOther);
    ASSERT_TRUE(pumpUntil([&] { return finished(tool); }));
    EXPECT_EQ(tool->exitCode(), 1);
}

TEST_F(TSCLIConnection, ApplicationQuittingDuringWaitEndsTheTool)
{
    // The server has to be a process of its own here, because it is going to be killed.
    QProcess *standIn = start(kStandIn, {});
    ASSERT_TRUE(pumpUntil([&] { return QFileInfo::exists(path("runtime/app.tessellarium/stand-in.txt")); }));
    QProcess *tool = startTool({QStringLiteral("-w"), QStringLiteral("a"), QStringLiteral("b")});
    // Once the stand-in has the call: a tool still starting would find no application instead.
    ASSERT_TRUE(pumpUntil(
        [&] { return QFileInfo::exists(path("runtime/app.tessellarium/stand-in-invoked.txt")) || finished(tool); }));
    pumpUntil([&] { return finished(tool); }, 500);
    ASSERT_FALSE(finished(tool)) << tool->readAllStandardError().constData();
    standIn->kill();
    ASSERT_TRUE(pumpUntil([&] { return finished(tool); }, 5000));
    // The reason alone: the usage text is for arguments the tool could not read.
    EXPECT_EQ(tool->readAllStandardError(), "Tessellarium quit while the action was running.\n");
    EXPECT_EQ(tool->exitCode(), 1);
}

TEST_F(TSCLIConnection, ConnectionBreakingDuringACallIsReportedAsCommunicationError)
{
    // An application that greets and then goes away at the first request.
    QLocalServer server;
    ASSERT_TRUE(server.listen(socketPath()));
    // The test plays the server by hand: it sends a well-formed greeting, so the tool goes on to
    // its request, then aborts the connection as soon as bytes of that request arrive.
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        QLocalSocket *peer = server.nextPendingConnection();
        peer->write(TSCLIMessageFraming::frame({{Protocol::ProcessIDKey, 1}, {Protocol::BundleVersionKey, 11016}}));
        QObject::connect(peer, &QLocalSocket::readyRead, peer, &QLocalSocket::abort);
    });
    QProcess *tool = startTool({QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(pumpUntil([&] { return finished(tool); }));
    // The break comes before the call is answered, so the message differs from the one for an
    // application that quits during a wait.
    EXPECT_EQ(tool->readAllStandardError(),
              "tsdiff has encountered an error communicating with Tessellarium. Exiting.");
    EXPECT_EQ(tool->exitCode(), 1);
}

TEST_F(TSCLIConnection, ToolLaunchesTheApplicationBesideItWithoutGitVariables)
{
    const QString tool = path("bin/tsdiff");
    ASSERT_TRUE(QFile::copy(kTool, tool));
    ASSERT_TRUE(QFile::link(kStandIn, path("bin/Tessellarium")));
    QProcessEnvironment environment = this->environment();
    // Variables such as Git sets for the tools it runs. An application that outlives the command
    // must not inherit them, or its own Git calls would be tied to this repository.
    environment.insert(QStringLiteral("GIT_DIR"), path("work/.git"));
    environment.insert(QStringLiteral("GIT_INDEX_FILE"), path("work/index"));
    QProcess *run = start(tool, {QStringLiteral("a"), QStringLiteral("b")}, environment);
    ASSERT_TRUE(run->waitForFinished(30000));
    EXPECT_EQ(run->readAllStandardError(), "");
    EXPECT_EQ(run->exitCode(), 0);

    QFile record(path("runtime/app.tessellarium/stand-in.txt"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(record.readAll()).split(u'\n');
    const qint64 standInPID = lines.value(0).toLongLong();
    // A missing or unreadable line converts to 0, and kill with process ID 0 would signal this
    // test's whole process group, so the test must stop before that call.
    ASSERT_GT(standInPID, 0);
    ::kill(pid_t(standInPID), SIGTERM);
    EXPECT_TRUE(lines.contains(QStringLiteral("TSApplicationLaunchedFromTSDiff=1")));
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                             [](const QString &line) { return line.startsWith(QStringLiteral("GIT_")); }));
}

TEST_F(TSCLIConnection, LaunchThatNeverFinishesTimesOut)
{
    // A program that starts but never opens the socket. It runs for 3 seconds, well past the
    // locator's limit of 0.5, and then ends by itself.
    write(QStringLiteral("bin/Tessellarium"), "#!/bin/sh\nexec sleep 3\n");
    // write() creates a plain file, which could not be executed without this.
    QFile::setPermissions(path("bin/Tessellarium"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The locator is called directly and not through the tool, because its time limit can be set
    // here.
    TSCLIApplicationLocator locator(QFile::encodeName(socketPath()).toStdString(),
                                    QFile::encodeName(path("bin/tsdiff")).toStdString(), 0.5);
    std::optional<TSCLIError> error;
    EXPECT_EQ(locator.createProxyForTessellarium(&error), nullptr);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->localizedDescription(), "Timed out waiting for a response.");
}

TEST_F(TSCLIConnection, ClosedChangesetIsSkippedAndMarkingRecordsAndTells)
{
    TSChangesetCoordinator coordinator(
        QFile::encodeName(path("data/Tessellarium/ClosedChangesets.plist")).toStdString());
    // The coordinator works on the file that the tool finds through XDG_DATA_HOME. The stored form
    // carries a prefix: the argument pair --UUID closed is matched against "UUID:closed".
    ASSERT_TRUE(coordinator.writeIdentifiers({"UUID:closed"}));
    TSCLIProxy proxy(m_delegate, socketPath());

    QProcess *skipped = startTool({QStringLiteral("--partial-changeset"), QStringLiteral("--UUID"),
                                   QStringLiteral("closed"), QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(pumpUntil([&] { return finished(skipped); }));
    // Skipping is silent on both outputs; only the status of 1 tells it apart from a diff that was
    // sent, and the delegate must not have heard of it.
    EXPECT_EQ(skipped->readAll() + skipped->readAllStandardError(), "");
    EXPECT_EQ(skipped->exitCode(), 1);
    EXPECT_TRUE(m_delegate.invocations.isEmpty());

    // Its identifier is not on the list, so the invocation goes out. No notice about read files is
    // posted in this test, yet the tool ends with 0.
    QProcess *sent = startTool({QStringLiteral("--partial-changeset"), QStringLiteral("--UUID"), QStringLiteral("open"),
                                QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(pumpUntil([&] { return finished(sent); }));
    EXPECT_EQ(sent->exitCode(), 0);
    ASSERT_EQ(m_delegate.invocations.size(), 1);

    QProcess *marked = startTool({QStringLiteral("--mark-changeset-as-closed"), QStringLiteral("open")});
    ASSERT_TRUE(pumpUntil([&] { return finished(marked); }));
    EXPECT_EQ(marked->exitCode(), 0);
    // Marking has two effects: the running application is told, and the identifier is added to the
    // file behind the one already there. Both use the prefixed form.
    EXPECT_EQ(m_delegate.closedIdentifiers, QStringList{QStringLiteral("UUID:open")});
    EXPECT_EQ(coordinator.readIdentifiers(), (std::vector<std::string>{"UUID:closed", "UUID:open"}));
}

TEST_F(TSCLIConnection, InvocationNamingAnUnrelatedCallerIsRefused)
{
    TSCLIProxy proxy(m_delegate, socketPath());
    TSCLISerializedDiffInvocation invocation;
    invocation.setFileList(TSCLISerializedFileList());
    // Process 1 is an ancestor of every process; a sibling of this test is not.
    QProcess *sibling = start(QStringLiteral("/bin/sleep"), {QStringLiteral("5")});
    std::optional<QString> unrelated;
    std::optional<QString> ancestor;
    // The calls block, so they run on a thread of their own while this one serves them.
    std::string failure;
    // Turns the Qt value into the tool's own CBOR type by encoding and parsing it again. It runs
    // anew for each call, so it picks up the parent process ID set just before.
    const auto encoded
        = [&invocation] { return *TSCLICborValue::fromCbor(invocation.toCbor().toCbor().toStdString()); };
    std::unique_ptr<QThread> worker(QThread::create([&] {
        const std::string socket = socketPath().toStdString();
        auto connection = TSCLIApplicationConnection::connectToServer(socket, &failure);
        if (!connection)
            return;
        // The sibling is a real, running process but not among the caller's ancestors, so the
        // server must answer without an identifier.
        invocation.setParentPID(qint32(sibling->processId()));
        if (auto GUID = connection->GUIDForDocumentWithTSDiffInvocation(encoded()))
            unrelated = QString::fromStdString(*GUID);
        // Now the named process is the one that makes the call, which the server accepts.
        invocation.setParentPID(qint32(QCoreApplication::applicationPid()));
        if (auto GUID = connection->GUIDForDocumentWithTSDiffInvocation(encoded()))
            ancestor = QString::fromStdString(*GUID);
    }));
    worker->start();
    // The worker writes the captured variables and this thread reads them only after it has
    // finished, so no lock is needed.
    ASSERT_TRUE(pumpUntil([&] { return worker->isFinished(); }));
    EXPECT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(unrelated, std::nullopt);
    EXPECT_EQ(ancestor, QStringLiteral("DOCUMENT-1"));
    // The refused call never reached the delegate, which is also why the accepted one got
    // DOCUMENT-1 and not DOCUMENT-2.
    EXPECT_EQ(m_delegate.invocations.size(), 1);
}

TEST_F(TSCLIConnection, MalformedRequestDropsThePeer)
{
    TSCLIProxy proxy(m_delegate, socketPath());
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    ASSERT_TRUE(socket.waitForConnected());
    // A message starts with its length in four bytes, so these announce 4294967295 bytes. The
    // server has to hang up on the length alone and not wait for a body.
    QByteArray oversized(4, '\xff');
    socket.write(oversized);
    socket.flush();
    EXPECT_TRUE(pumpUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000));
}

// An event reaches every tool still connected when one of them has gone
// without the server having noticed yet: the write to the gone tool fails at
// once and its connection leaves the list while the event is being sent.
TEST_F(TSCLIConnection, AnEventReachesEveryToolWhenOneHasGone)
{
    TSCLIProxy proxy(m_delegate, socketPath());
    ASSERT_TRUE(proxy.isListening());
    std::vector<std::unique_ptr<QLocalSocket>> tools;
    for (int index = 0; index < 4; ++index) {
        tools.push_back(std::make_unique<QLocalSocket>());
        tools.back()->connectToServer(socketPath());
        ASSERT_TRUE(tools.back()->waitForConnected());
        // The greeting: the server has taken this connection.
        ASSERT_TRUE(pumpUntil([&] { return tools.back()->bytesAvailable() > 0; }, 5000));
        // Empties the buffer of the greeting, so that bytes seen later can only come from the
        // event.
        tools.back()->readAll();
    }
    // The one that goes stands in the middle of the list. If its removal shifted the others during
    // the sending, the tool at index 2 would move to 1 and be passed over. The event loop must not
    // run between this line and the notification, or the server would learn of the loss first.
    tools[1]->abort();
    proxy.postNotification(Protocol::FilesReadNotification, QStringLiteral("DOCUMENT-1"));
    for (const qsizetype index : {0, 2, 3}) {
        QLocalSocket &tool = *tools[size_t(index)];
        EXPECT_TRUE(pumpUntil([&] { return tool.bytesAvailable() > 0; }, 5000)) << "tool " << index << " heard nothing";
        // CBOR stores text as plain UTF-8, so the name can be searched for in the raw bytes
        // without decoding the message.
        EXPECT_TRUE(tool.readAll().contains(Protocol::FilesReadNotification.toUtf8())) << "tool " << index;
    }
}

// Git configured in a temporary home to use the built tool, as a user would.
class TSCLIGitTools : public TSCLIConnection
{
protected:
    void SetUp() override
    {
        TSCLIConnection::SetUp();
        // Both commands get the built tool's path through %1. trustExitCode makes Git judge a
        // merge by the tool's exit status, which is what the merge test relies on, and keepBackup
        // = false stops it from leaving .orig files behind.
        write(QStringLiteral("gitconfig"),
              QStringLiteral("[user]\n\tname = Test\n\temail = test@example.com\n"
                             "[init]\n\tdefaultBranch = main\n"
                             "[difftool \"tessellarium\"]\n\tcmd = \"%1\" \"$LOCAL\" \"$REMOTE\"\n"
                             "[mergetool \"tessellarium\"]\n"
                             "\tcmd = \"%1\" --merge --output \"$MERGED\" --base \"$BASE\" -- \"$LOCAL\" --snapshot "
                             "\"$REMOTE\" --snapshot\n"
                             "\ttrustExitCode = true\n"
                             "[mergetool]\n\tkeepBackup = false\n")
                  .arg(kTool)
                  .toUtf8());
        QDir(m_root).mkpath(QStringLiteral("work/repository"));
        git({QStringLiteral("init"), QStringLiteral("-q")});
    }

    QProcessEnvironment gitEnvironment() const
    {
        QProcessEnvironment environment = this->environment();
        // Replaces the user's global settings and, with the next line, shuts out the system-wide
        // ones, so that only the file written in SetUp and the repository's own configuration
        // count.
        environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), path("gitconfig"));
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        return environment;
    }

    // For Git commands that call the tool: they run beside the event loop, so the server can
    // answer meanwhile.
    QProcess *startGit(const QStringList &arguments)
    {
        return start(QStringLiteral("git"), arguments, gitEnvironment(), path("work/repository"));
    }

    // Blocks until Git has ended, so it suits only commands that do not start the tool; one that
    // did would wait for a server that cannot run.
    int git(const QStringList &arguments)
    {
        QProcess process;
        process.setProgram(QStringLiteral("git"));
        process.setArguments(arguments);
        process.setWorkingDirectory(path("work/repository"));
        process.setProcessEnvironment(gitEnvironment());
        process.setStandardInputFile(QProcess::nullDevice());
        process.start();
        process.waitForFinished();
        return process.exitCode();
    }

    void commitFile(const QByteArray &content, const QString &message)
    {
        write(QStringLiteral("work/repository/file.txt"), content);
        git({QStringLiteral("add"), QStringLiteral("file.txt")});
        git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message});
    }

    // Two branches that change one line differently, merged into a conflict.
    void makeConflict()
    {
        commitFile("base\n", QStringLiteral("base"));
        git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("other")});
        commitFile("theirs\n", QStringLiteral("theirs"));
        git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
        commitFile("ours\n", QStringLiteral("ours"));
        // A status other than 0 is the wanted result, as it shows that the merge stopped at the
        // conflict.
        ASSERT_NE(git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("other")}), 0);
    }

    // The mergetool run with the application answering the merge as given.
    int runMergeTool(const QString &outcome)
    {
        TSCLIProxy proxy(m_delegate, socketPath());
        QProcess *mergeTool = startGit({QStringLiteral("mergetool"), QStringLiteral("--no-prompt"),
                                        QStringLiteral("-t"), QStringLiteral("tessellarium")});
        EXPECT_TRUE(pumpUntil([&] { return !m_delegate.invocations.isEmpty() || finished(mergeTool); }));
        // Without a merge invocation there is nothing to answer; -1 cannot be mistaken for Git's
        // success status.
        if (m_delegate.invocations.isEmpty() || !m_delegate.invocations[0].isMerge())
            return -1;
        const auto &merge = *m_delegate.invocations[0].merge();
        // Writes the merged result in the application's place before the outcome is announced,
        // because Git goes on as soon as the tool exits.
        write(QStringLiteral("work/repository/file.txt"), "merged\n");
        // The outcome has to come before the close, which ends the tool. The fixed identifier is
        // right only if the delegate's list was empty when the run began.
        proxy.postNotification(outcome, QStringLiteral("DOCUMENT-1"));
        proxy.postNotification(Protocol::CloseTabNotification, QStringLiteral("DOCUMENT-1"));
        EXPECT_TRUE(pumpUntil([&] { return finished(mergeTool); }));
        EXPECT_TRUE(merge.outputFile().has_value());
        return mergeTool->exitCode();
    }
};

TEST_F(TSCLIGitTools, DiffToolReachesTheApplication)
{
    commitFile("one\n", QStringLiteral("one"));
    // The change stays uncommitted, so difftool finds exactly one changed file and calls the tool
    // once, with its two sides.
    write(QStringLiteral("work/repository/file.txt"), "two\n");
    TSCLIProxy proxy(m_delegate, socketPath());
    m_delegate.readingProxy = &proxy;
    QProcess *diffTool = startGit(
        {QStringLiteral("difftool"), QStringLiteral("-y"), QStringLiteral("-t"), QStringLiteral("tessellarium")});
    ASSERT_TRUE(pumpUntil([&] { return finished(diffTool); }));
    EXPECT_EQ(diffTool->exitCode(), 0) << diffTool->readAllStandardError().constData();
    ASSERT_EQ(m_delegate.invocations.size(), 1);
    ASSERT_TRUE(m_delegate.invocations[0].fileList().has_value());
    EXPECT_EQ(m_delegate.invocations[0].fileList()->files().size(), 2);
}

TEST_F(TSCLIGitTools, MergeToolAcceptsOnlyAResolvedMerge)
{
    makeConflict();
    // A refused merge leaves the path unmerged in the index, so the second run is offered the same
    // conflict without building it again.
    EXPECT_NE(runMergeTool(Protocol::MergeFinishedWithoutResolvingNotification), 0);
    // With the old invocation still listed, the second run would not wait for the tool's call, and
    // the new document would be DOCUMENT-2 while the notices name DOCUMENT-1.
    m_delegate.invocations.clear();
    EXPECT_EQ(runMergeTool(Protocol::MergeFinishedByResolvingNotification), 0);
    // The filter U selects unmerged paths and --quiet turns a match into status 1, so 0 means that
    // Git has recorded the conflict as resolved.
    EXPECT_EQ(git({QStringLiteral("diff"), QStringLiteral("--quiet"), QStringLiteral("--diff-filter=U")}), 0);
}

// Another user's peers, made by a child that gives up root; skipped otherwise.
class TSCLIForeignUser : public TSCLIConnection
{
protected:
    void SetUp() override
    {
        // Only root may switch to another user's ID. The skip returns before the folders are made,
        // and the test body does not run.
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to act as another user";
        TSCLIConnection::SetUp();
    }
    static constexpr uid_t kNobody = 65534;
};

TEST_F(TSCLIForeignUser, ToolRefusesAServerOfAnotherUser)
{
    // Worked out before the fork, since the conversion allocates memory and the child may make
    // system calls only.
    const QByteArray address = QFile::encodeName(socketPath());
    // The child says on this pipe when it listens: the socket's file exists
    // from the bind on, before a connection can be taken.
    int listening[2];
    ASSERT_EQ(::pipe(listening), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Only system calls here: the parent has threads.
        ::close(listening[0]);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un name{};
        name.sun_family = AF_UNIX;
        std::strncpy(name.sun_path, address.constData(), sizeof name.sun_path - 1);
        // The order matters: the bind needs root's access to the private runtime folder, and the
        // user is changed before listen because Linux reports to a connecting peer the credentials
        // the server had when it called listen.
        if (::bind(listener, reinterpret_cast<sockaddr *>(&name), sizeof name) != 0
            || ::setresuid(kNobody, kNobody, kNobody) != 0 || ::listen(listener, 1) != 0)
            ::_exit(2);
        (void)::write(listening[1], "l", 1);
        const int peer = ::accept(listener, nullptr, nullptr);
        // Four length bytes with the value 1, then one byte of content. The array also holds a
        // terminating zero, hence the explicit count of 5.
        const char greeting[] = "\0\0\0\x01\xa0"; // an empty CBOR map
        (void)::write(peer, greeting, 5);
        ::sleep(5);
        ::_exit(0);
    }
    ::close(listening[1]);
    ASSERT_GT(child, 0);
    pollfd ready{listening[0], POLLIN, 0};
    char mark = 0;
    // If the child fails early, its end of the pipe closes: poll then returns, but read gives 0
    // bytes, so the result is false without the full ten seconds. This needs the parent's own copy
    // of the writing end closed beforehand.
    const bool listens = ::poll(&ready, 1, 10000) == 1 && ::read(listening[0], &mark, 1) == 1;
    ::close(listening[0]);
    // The child is ended and reaped here because the assertion below leaves the test at once.
    if (!listens) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ASSERT_TRUE(listens) << "the other user's server did not start listening";
    std::string failure;
    // The call may block this thread, as the server answering it is in the child.
    EXPECT_EQ(TSCLIApplicationConnection::connectToServer(socketPath().toStdString(), &failure), nullptr);
    EXPECT_TRUE(failure.find("another user") != std::string::npos) << failure;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST_F(TSCLIForeignUser, ServerDropsAPeerOfAnotherUser)
{
    // A folder that the other user can reach, so that only the server's own check stands.
    const QString openSocket = path("open/") + Protocol::ConnectionName;
    QDir(m_root).mkdir(QStringLiteral("open"));
    // The temporary folder is open to its owner only, so both folders on the way get the execute
    // bit, which lets others pass through without listing them.
    for (const QString &folder : {m_root, path("open")})
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                  | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    TSCLIProxy proxy(m_delegate, openSocket);
    ASSERT_TRUE(proxy.isListening());
    ::chmod(QFile::encodeName(openSocket).constData(), 0777);
    const QByteArray address = QFile::encodeName(openSocket);
    const pid_t child = ::fork();
    if (child == 0) {
        // Root is given up before the socket is made and connected, so the server sees the other
        // user's credentials on the connection.
        if (::setresuid(kNobody, kNobody, kNobody) != 0)
            ::_exit(2);
        const int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un name{};
        name.sun_family = AF_UNIX;
        std::strncpy(name.sun_path, address.constData(), sizeof name.sun_path - 1);
        // The exit status tells the outcomes apart: 2 for a failed change of user, 3 for a failed
        // connection, 1 for a byte received. Only 0 means that the connection was made and then
        // ended by the server.
        if (::connect(peer, reinterpret_cast<sockaddr *>(&name), sizeof name) != 0)
            ::_exit(3);
        char byte = 0;
        // Served: the greeting arrives. Refused: the connection ends with nothing.
        ::_exit(::read(peer, &byte, 1) == 1 ? 1 : 0);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    // WNOHANG keeps this wait from blocking: the child hangs in its read until the server, which
    // runs on this event loop, has taken and dropped the connection.
    ASSERT_TRUE(pumpUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
