// The application program under faults: ended by a signal while tools wait
// for it, killed while it holds temporary copies and started again, left
// without its display, started by many tools at once.
#include "TSApplicationProgramSupport.h"

#include "TSByteNamedFiles.h"
#include "TSCLIPeerCredentials.h"
#include "TSCLIProxyProtocol.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class TSApplicationProgramFaultTest : public ::testing::Test, public TSApplicationProgramFixture
{
protected:
    // A pair of text files in a folder such as git difftool makes, so that
    // the application keeps links of them as snapshots.
    QStringList pair(const QString &name)
    {
        const QString a = file(QStringLiteral("git-blob-fault/") + name + QStringLiteral("-a.txt"));
        const QString b = file(QStringLiteral("git-blob-fault/") + name + QStringLiteral("-b.txt"));
        QDir().mkpath(QFileInfo(a).path());
        writeFile(a, "one\ntwo\n");
        writeFile(b, "one\nthree\n");
        return {a, b};
    }

    // The application processes of this test's runtime folder, started by
    // the test or by a tool (which detaches them).
    QList<pid_t> applicationProcesses() const
    {
        const QString program = QFileInfo(Application).canonicalFilePath();
        const QByteArray runtime = "XDG_RUNTIME_DIR=" + QFile::encodeName(path(QStringLiteral("runtime")));
        QList<pid_t> found;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t process = pid_t(entry.toInt(&number));
            if (!number || QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).symLinkTarget() != program)
                continue;
            QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(runtime))
                found.append(process);
        }
        return found;
    }
    // The process at the other end of the tool's socket.
    std::optional<pid_t> socketOwner() const
    {
        QLocalSocket probe;
        probe.connectToServer(privateFolder(QStringLiteral("runtime"))
                              + QStringLiteral("/app.tessellarium.v4.distributed-objects.tsdiff"));
        if (!probe.waitForConnected(1000))
            return std::nullopt;
        const auto peer = TSCLIPeerCredentials::ofSocketDescriptor(probe.socketDescriptor());
        return peer ? std::optional(pid_t(peer->processIdentifier)) : std::nullopt;
    }
};

TEST_F(TSApplicationProgramFaultTest, ThirtyToolsStartedAtOnceMeetOneApplicationThatOwnsSocketAndBusName)
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    ASSERT_TRUE(bus) << "no session bus";
    ASSERT_FALSE(bus->isServiceRegistered(TSCLIProxyProtocol::ApplicationBundleIdentifier).value())
        << "another application owns the bus name already";
    QList<QProcess *> tools;
    for (int index = 0; index < 30; ++index) {
        const QString name = QStringLiteral("many-%1").arg(index);
        writeFile(file(name + QStringLiteral("-a.txt")), "one\n" + name.toUtf8() + '\n');
        writeFile(file(name + QStringLiteral("-b.txt")), "one\nother\n");
    }
    for (int index = 0; index < 30; ++index) {
        const QString name = QStringLiteral("many-%1").arg(index);
        tools.append(start(Tool, {file(name + QStringLiteral("-a.txt")), file(name + QStringLiteral("-b.txt"))}));
    }
    for (QProcess *tool : std::as_const(tools)) {
        ASSERT_TRUE(waitForExit(tool, 120000));
        EXPECT_EQ(tool->exitCode(), 0) << tool->readAllStandardError().toStdString();
    }
    // The starts that lost the race end once they have handed over.
    spinUntil([&] { return applicationProcesses().size() == 1; }, 30000);
    const QList<pid_t> running = applicationProcesses();
    const std::optional<pid_t> socket = socketOwner();
    const uint busName = bus->servicePid(TSCLIProxyProtocol::ApplicationBundleIdentifier).value();
    // The tools detached what they started: it ends with the test.
    for (const pid_t process : running)
        ::kill(process, SIGKILL);
    ASSERT_EQ(running.size(), 1);
    EXPECT_EQ(socket, running.first());
    EXPECT_EQ(busName, uint(running.first()));
}

// The tool's status tells whether every file was shown; the reason of a
// failure is on standard error, and the usage only under a usage error.
TEST_F(TSApplicationProgramFaultTest, TheToolsStatusAndErrorTellWhyAFileWasNotShown)
{
    QProcess *application = startApplication();
    ASSERT_NE(application, nullptr);
    const QString text = file(QStringLiteral("text.txt"));
    writeFile(text, "one\n");
    const QString folder = file(QStringLiteral("folder"));
    QDir().mkpath(folder);
    const QString sparse = file(QStringLiteral("sparse.bin"));
    {
        QFile large(sparse);
        ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(qint64(10) << 30)) << "no 10 GB sparse file here";
    }
    const QByteArray usage = "usage: tsdiff [--version] [--wait] [--label <label>] FILE [opt] [FILE [opt]...]\n"
                             "try tsdiff --help for more information.\n";
    // Names that are not UTF-8, which only a shell can hand over as they are.
    const QByteArray files = QFile::encodeName(path(QStringLiteral("files")));
    TSByteNamedFiles byteNamedFiles;
    ASSERT_TRUE(byteNamedFiles.make(files + "/\xff\xfe", "one\ntwo\n"));
    ASSERT_TRUE(byteNamedFiles.make(files + "/caf\xe9", "one\nthree\n"));
    const auto throughShell = [](const char *arguments) {
        return QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$0\" %1").arg(QLatin1String(arguments)), Tool};
    };
    struct Row
    {
        const char *name;
        QStringList arguments;
        QByteArray error;
        int status;
        QString program = Tool;
    };
    const Row rows[] = {
        {"a device",
         {QStringLiteral("/dev/zero"), text},
         "tsdiff: “/dev/zero” is not a regular file or a folder.\n",
         1},
        {"another device",
         {text, QStringLiteral("/dev/urandom")},
         "tsdiff: “/dev/urandom” is not a regular file or a folder.\n",
         1},
        {"a 10 GB file",
         {sparse, text},
         "tsdiff: “" + sparse.toUtf8() + "” is larger than 4 GB, the most Tessellarium opens.\n",
         1},
        {"a folder beside a file",
         {folder, text},
         "tsdiff: “" + folder.toUtf8() + "” is a folder and “" + text.toUtf8()
             + "” a file: a folder is compared only with folders.\n",
         1},
        {"a usage error", {QStringLiteral("-l")}, "-l expects an argument\n" + usage, 1},
        {"a missing file",
         {text, QStringLiteral("nothing-here")},
         "tsdiff: \"nothing-here\": No such file or directory\n",
         1},
        {"names that are not UTF-8", throughShell("\"$(printf '\\377\\376')\" \"$(printf 'caf\\351')\""), "", 0,
         QStringLiteral("/bin/sh")},
        {"a missing name that is not UTF-8", throughShell("text.txt \"$(printf 'gone\\377')\""),
         "tsdiff: \"gone\xff\": No such file or directory\n", 1, QStringLiteral("/bin/sh")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QProcess *tool = start(row.program, row.arguments);
        ASSERT_TRUE(waitForExit(tool, 60000));
        EXPECT_EQ(tool->readAllStandardError(), row.error);
        EXPECT_EQ(tool->exitCode(), row.status);
    }

    // A waiting tool whose application is killed hears why, without the usage.
    QProcess *waiting = start(Tool, QStringList{QStringLiteral("-w")} + pair(QStringLiteral("killed")));
    ASSERT_TRUE(spinUntil([&] { return temporaryCopies().size() == 2 || finished(waiting); }, 30000));
    ::kill(pid_t(application->processId()), SIGKILL);
    ASSERT_TRUE(waitForExit(waiting, 30000));
    // Killed before it answered, the application leaves the request broken;
    // killed after, while the tool waits for the window to close, it is gone.
    const QByteArray heard = waiting->readAllStandardError();
    EXPECT_TRUE(heard == "tsdiff has encountered an error communicating with Tessellarium. Exiting."
                || heard == "Tessellarium quit while the action was running.\n")
        << heard.toStdString();
    EXPECT_EQ(waiting->exitCode(), 1);
}

TEST_F(TSApplicationProgramFaultTest, ASignalEndsTheApplicationInOrderAndEveryWaitingToolHearsOfIt)
{
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        QProcess *application = startApplication();
        ASSERT_NE(application, nullptr);
        QList<QProcess *> tools;
        for (const QString &name : {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")})
            tools.append(start(Tool, QStringList{QStringLiteral("-w")} + pair(name)));
        ASSERT_TRUE(spinUntil([&] { return temporaryCopies().size() == 6; }, 30000))
            << temporaryCopies().join(QLatin1Char(' ')).toStdString();
        for (QProcess *tool : std::as_const(tools))
            EXPECT_FALSE(finished(tool));

        ::kill(pid_t(application->processId()), signalNumber);
        ASSERT_TRUE(waitForExit(application));
        EXPECT_EQ(application->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(application->exitCode(), 0);
        for (QProcess *tool : std::as_const(tools)) {
            ASSERT_TRUE(waitForExit(tool, 5000));
            EXPECT_EQ(tool->exitCode(), 1);
            EXPECT_TRUE(tool->readAllStandardError().startsWith("Tessellarium quit while the action was running.\n"));
        }
        EXPECT_EQ(privateEntries(), QStringList());
    }
}

TEST_F(TSApplicationProgramFaultTest, ARunThatWasKilledLeavesNothingBehindOnceTheApplicationStartsAgain)
{
    QProcess *killed = startApplication();
    ASSERT_NE(killed, nullptr);
    QProcess *tool = start(Tool, pair(QStringLiteral("kept")));
    ASSERT_TRUE(waitForExit(tool));
    ASSERT_TRUE(spinUntil([&] { return temporaryCopies().size() == 2; }, 30000));
    ::kill(pid_t(killed->processId()), SIGKILL);
    ASSERT_TRUE(waitForExit(killed));
    const QStringList leftovers = temporaryCopies();
    ASSERT_EQ(leftovers.size(), 2);

    QProcess *restarted = startApplication();
    ASSERT_NE(restarted, nullptr);
    for (const QString &leftover : leftovers) {
        EXPECT_FALSE(QFileInfo::exists(leftover)) << qPrintable(leftover);
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(leftover).absolutePath())) << qPrintable(leftover);
    }
    ::kill(pid_t(restarted->processId()), SIGTERM);
    ASSERT_TRUE(waitForExit(restarted));
    EXPECT_EQ(privateEntries(), QStringList());
}

TEST_F(TSApplicationProgramFaultTest, LosingItsDisplayWithAComparisonOpenEndsTheApplicationWithoutACrash)
{
    // A display server of the test's own, which it can take away.
    QProcess *server
        = start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                 QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(spinUntil([&] { return server->canReadLine() || finished(server); }, 10000));
    ASSERT_FALSE(finished(server));
    QProcessEnvironment display;
    display.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(server->readLine()).trimmed());
    display.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess *application = start(Application, pair(QStringLiteral("display")), display);
    ASSERT_TRUE(spinUntil([&] { return serves() || finished(application); }, 30000));
    ASSERT_TRUE(spinUntil([&] { return temporaryCopies().size() == 2 || finished(application); }, 30000));
    ASSERT_FALSE(finished(application)) << application->readAllStandardError().toStdString();

    server->terminate();
    ASSERT_TRUE(waitForExit(application));
    // The toolkit ends the process with 1 when its display goes; the
    // comparison's windows must not be torn down after what they use is gone.
    EXPECT_EQ(application->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(application->exitCode(), 1);
}

} // namespace
