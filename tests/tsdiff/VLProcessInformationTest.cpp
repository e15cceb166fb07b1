/*
 * Checks two readers of Linux's /proc, one that returns Qt types and one that returns byte
 * strings, and the changeset identifiers built from a process or a UUID. Tests on live processes
 * start a sleeping child, wait until its data can be read, and compare what the reader reports
 * before and after it ends. Tests on odd content write a small tree laid out like /proc and pass
 * its root to the constructor. Both readers get the same tree, which shows where they differ: one
 * decodes names and arguments to text, the other keeps their bytes.
 */
#include "VLProcessInformation.h"
#include "TSCLIProcessInformation.h"
#include "TSCLITestPrinters.h"
#include "TSChangesetIdentifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace {

// A child that sleeps until the test ends it.
class SleepingChild
{
public:
    // Starts the child at once, but its data can be read only after started() has returned true.
    // With an empty folder the child stays in the test's own directory.
    SleepingChild(const QString &program, const QStringList &environment, const QString &folder = QString())
    {
        m_process.setProgram(program);
        m_process.setWorkingDirectory(folder);
        m_process.setArguments({QStringLiteral("60")});
        m_process.setEnvironment(environment);
        m_expectsEnvironment = !environment.isEmpty();
        m_process.start();
    }
    ~SleepingChild() { stop(); }
    // Waiting also reaps the child; a killed process that nobody has waited for keeps its entry in
    // /proc. The destructor calls this again after a test has done so, which does nothing to a
    // process that has ended.
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished(-1);
    }
    qint32 pid() const { return qint32(m_process.processId()); }
    // Started, and through exec: until then /proc shows a copy of this test,
    // and for a moment after the new name an empty command line, then an empty
    // environment (the kernel records the environment's end last).
    bool started()
    {
        if (!m_process.waitForStarted(-1))
            return false;
        // Linux keeps 15 characters of a process name, so a longer file name would never compare
        // equal uncut.
        const QString name = QFileInfo(m_process.program()).fileName().left(15);
        // At most 500 tries with 10 ms between them, about five seconds. Each try needs a new
        // object, because one that has read its data keeps it.
        for (int attempt = 0; attempt < 500; ++attempt) {
            const VLProcessInformation child(pid());
            if (child.processName() == name && child.arguments()
                && (!m_expectsEnvironment || (child.environment() && !child.environment()->isEmpty())))
                return true;
            QThread::msleep(10);
        }
        return false;
    }

private:
    QProcess m_process;
    // Set when the constructor was given entries. Otherwise started() does not wait for an
    // environment to appear.
    bool m_expectsEnvironment = false;
};

TEST(VLProcessInformation, ReadsAChildsNameArgumentsEnvironmentAndParent)
{
    // A name may have an empty value but may not be empty itself, and the later DUP counts.
    // QProcess keeps its environment as a map, so the repeated name is settled before the child
    // starts; the duplicate in writeOddProcess is the one that reaches the reader itself.
    SleepingChild child(QStringLiteral("/bin/sleep"),
                        {"PWD=/some/where", "DUP=first", "=hidden", "NOEQUALS", "DUP=second", "EMPTY="});
    ASSERT_TRUE(child.started());
    const VLProcessInformation info(child.pid());
    EXPECT_EQ(info.processName(), QStringLiteral("sleep"));
    EXPECT_EQ(info.parentProcessIdentifier(), qint32(getpid()));
    EXPECT_EQ(info.arguments(), (QStringList{"/bin/sleep", "60"}));
    ASSERT_TRUE(info.environment());
    EXPECT_EQ(info.environment()->value(QStringLiteral("DUP")), QStringLiteral("second"));
    EXPECT_TRUE(info.environment()->contains(QStringLiteral("EMPTY")));
    EXPECT_FALSE(info.environment()->contains(QString()));
    EXPECT_FALSE(info.environment()->contains(QStringLiteral("NOEQUALS")));
    EXPECT_EQ(info.workingDirectory(), QStringLiteral("/some/where"));
    const QString logged = info.debugDescription();
    EXPECT_TRUE(
        logged.contains(QStringLiteral(" PWD:/some/where Arguments:(/bin/sleep, 60) Environment:(DUP, EMPTY, PWD)>")))
        << qPrintable(logged);
    EXPECT_FALSE(logged.contains(QStringLiteral("second"))) << "environment values stay out of the log";
    EXPECT_TRUE(info.isRunning());
    // Whole seconds, and not before this test's own process started.
    EXPECT_EQ(info.startDate().time().msec(), 0);
    // Not strictly later: with whole seconds, the child and this test may have started in the same
    // one.
    EXPECT_GE(info.startDate(), VLProcessInformation::currentProcess()->startDate());

    const auto parent = info.parentProcessInformation();
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->processIdentifier(), qint32(getpid()));

    // From here on isRunning() must see the change, while the data read earlier must stay.
    child.stop();
    EXPECT_FALSE(info.isRunning());
    EXPECT_EQ(info.processName(), QStringLiteral("sleep")) << "a snapshot keeps what it read";
}

// The folder a process is in, not the "PWD" it inherited; "PWD" only when the
// folder cannot be read.
TEST(VLProcessInformation, CurrentDirectoryIsTheLiveFolder)
{
    // The kernel reports a process's folder with links resolved, hence the canonical path in the
    // comparison.
    QTemporaryDir folder;
    SleepingChild child(QStringLiteral("/bin/sleep"), {"PWD=/some/where"}, folder.path());
    ASSERT_TRUE(child.started());
    // Kept in a variable because QProcess gives 0 as the identifier once the child has ended.
    const qint32 pid = child.pid();
    const VLProcessInformation info(pid);
    EXPECT_EQ(info.currentDirectory(), QFileInfo(folder.path()).canonicalFilePath());
    EXPECT_EQ(info.workingDirectory(), QStringLiteral("/some/where"));
    child.stop();
    EXPECT_EQ(VLProcessInformation(pid).currentDirectory(), QString()) << "gone: nothing to read";
}

TEST(VLProcessInformation, TheCurrentProcess)
{
    const auto self = VLProcessInformation::currentProcess();
    EXPECT_EQ(self->processIdentifier(), qint32(getpid()));
    // The kernel's name for a process is cut to 15 characters and glibc's is not, so the expected
    // value is cut here.
    EXPECT_EQ(self->processName(), QString::fromLocal8Bit(program_invocation_short_name).left(15));
    ASSERT_TRUE(self->arguments());
    EXPECT_EQ(self->arguments()->first(), QString::fromLocal8Bit(program_invocation_name));
    EXPECT_EQ(self->valueForEnvironmentKey(QStringLiteral("PATH")), qEnvironmentVariable("PATH"));
    EXPECT_EQ(self->parentProcessIdentifier(), qint32(getppid()));
    EXPECT_TRUE(self->isRunning());
}

TEST(VLProcessInformation, NamesAreCutToFifteenCharacters)
{
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("a-very-long-program-name"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QFile::setPermissions(program, QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    SleepingChild child(program, {});
    ASSERT_TRUE(child.started());
    EXPECT_EQ(VLProcessInformation(child.pid()).processName(), QStringLiteral("a-very-long-pro"));
}

TEST(VLProcessInformation, NoSuchProcess)
{
    // This is 1073741808, far above the highest process identifier Linux hands out (4194304), so
    // no process can have it.
    const VLProcessInformation info(0x3ffffff0);
    EXPECT_TRUE(info.processName().isEmpty());
    EXPECT_FALSE(info.startDate().isValid());
    EXPECT_EQ(info.parentProcessIdentifier(), 0);
    EXPECT_FALSE(info.isRunning());
    EXPECT_FALSE(info.parentProcessInformation());
    EXPECT_FALSE(info.arguments());
    EXPECT_FALSE(info.environment());
}

TEST(VLProcessInformation, TheRootHasNoParent)
{
    const auto root = VLProcessInformation::processInformationWithProcessIdentifier(1);
    EXPECT_EQ(root->parentProcessIdentifier(), 0);
    EXPECT_FALSE(root->parentProcessInformation());
    const auto top = VLProcessInformation::topLevelProcessOfProcess(VLProcessInformation::currentProcess());
    ASSERT_TRUE(top);
    // The walk stops below process 1 or at a process whose parent reads as 0, as happens in a
    // container when the parent lies outside it.
    EXPECT_TRUE(top->parentProcessIdentifier() == 1 || top->parentProcessIdentifier() == 0);
}

// A /proc of our own: a name with blanks and ")", and a command line and an
// environment that are not UTF-8.
void writeOddProcess(const QTemporaryDir &root)
{
    QDir().mkpath(root.filePath(QStringLiteral("77")));
    const auto write = [&](const QString &name, const QByteArray &content) {
        QFile file(root.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // btime is the boot time in seconds since 1970. A process's start is counted in clock ticks
    // from there, so both files are needed to get a date.
    write(QStringLiteral("stat"), "cpu 1 2 3\nbtime 1000000000\n");
    // The name ends at the last ")", not the first: "(odd) name)" holds "odd) name". After it come
    // the state S and the parent, 5.
    QByteArray stat = "77 (odd) name) S 5";
    // Fills fields 5 to 21 with zeros, so that the 250 that follows is field 22, the start time in
    // ticks.
    for (int field = 5; field <= 21; ++field)
        stat += " 0";
    stat += " 250 0 0\n";
    write(QStringLiteral("77/stat"), stat);
    // The length has to be given, because the text has zero bytes inside and would otherwise end
    // at the first: 4 + 1 + 3 + 1 = 9.
    write(QStringLiteral("77/cmdline"), QByteArray("caf\xe9\0arg\0", 9));
    write(QStringLiteral("77/environ"), QByteArray("A=1\0PWD=/w\xe9\0A=2\0", 16));
}

TEST(VLProcessInformation, ReadsOddNamesAndLatin1CommandLines)
{
    QTemporaryDir root;
    writeOddProcess(root);
    const VLProcessInformation info(77, root.path());
    EXPECT_EQ(info.processName(), QStringLiteral("odd) name"));
    EXPECT_EQ(info.parentProcessIdentifier(), 5);
    EXPECT_EQ(info.arguments(), (QStringList{QStringLiteral("caf\u00e9"), QStringLiteral("arg")}));
    EXPECT_EQ(info.valueForEnvironmentKey(QStringLiteral("A")), QStringLiteral("2"));
    const long ticks = sysconf(_SC_CLK_TCK);
    // At 100 ticks per second, 250 ticks are 2 whole seconds, which gives 1000000002.
    EXPECT_EQ(info.startDate().toSecsSinceEpoch(), 1000000000 + 250 / ticks);
}

// The caller of a changeset is found by walking up a chain read while it
// ran: a parent read once keeps answering after it ended, as git and the
// shell that ran it do by the time a window names them.
TEST(VLProcessInformation, AParentReadOnceStillAnswersAfterItEnded)
{
    QTemporaryDir root;
    writeOddProcess(root);
    // The folder's name must be the parent number written in 77/stat, or the parent would not be
    // found.
    QDir().mkpath(root.filePath(QStringLiteral("5")));
    QByteArray stat = "5 (bash) S 1";
    for (int field = 5; field <= 21; ++field)
        stat += " 0";
    stat += " 100 0 0\n";
    QFile statFile(root.filePath(QStringLiteral("5/stat")));
    ASSERT_TRUE(statFile.open(QIODevice::WriteOnly));
    statFile.write(stat);
    // Closing writes the buffered bytes out, so that the reader below finds the whole file.
    statFile.close();
    QFile commandLine(root.filePath(QStringLiteral("5/cmdline")));
    ASSERT_TRUE(commandLine.open(QIODevice::WriteOnly));
    commandLine.write(QByteArray("/bin/bash\0typed.sh\0", 19));
    commandLine.close();

    const VLProcessInformation info(77, root.path());
    // This first call has to come before the folder is removed, since it is what reads the parent.
    // The parent's name is asked for only afterwards and must still be there.
    ASSERT_TRUE(info.parentProcessInformation());
    EXPECT_EQ(info.parentProcessInformation()->arguments(), (QStringList{"/bin/bash", "typed.sh"}));
    ASSERT_TRUE(QDir(root.filePath(QStringLiteral("5"))).removeRecursively());

    const auto parent = info.parentProcessInformation();
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->processName(), QStringLiteral("bash"));
    EXPECT_EQ(parent->arguments(), (QStringList{"/bin/bash", "typed.sh"}));
}

// tsdiff's own reading keeps the bytes.
TEST(TSCLIProcessInformation, ReadsOddNamesAndCommandLinesAsTheirBytes)
{
    QTemporaryDir root;
    writeOddProcess(root);
    const TSCLIProcessInformation info(77, root.path().toStdString());
    EXPECT_EQ(info.processName(), "odd) name");
    EXPECT_EQ(info.parentProcessIdentifier(), 5);
    EXPECT_EQ(info.arguments(), (std::vector<std::string>{"caf\xe9", "arg"}));
    EXPECT_EQ(info.valueForEnvironmentKey("A"), "2") << "a later entry replaces an earlier one";
    EXPECT_EQ(info.workingDirectory(), "/w\xe9");
    const long ticks = sysconf(_SC_CLK_TCK);
    EXPECT_EQ(info.startSeconds(), 1000000000 + 250 / ticks);
    // The number after the dash is the start less 978307200. At 100 ticks per second the result is
    // "PID:77-21692802".
    EXPECT_EQ(TSChangesetIdentifier::identifierForProcess(&info),
              "PID:77-" + std::to_string(1000000000 + 250 / ticks - 978307200));
}

TEST(TSCLIProcessInformation, NoSuchProcessAndTheCurrentOne)
{
    const TSCLIProcessInformation gone(0x3ffffff0);
    EXPECT_EQ(gone.processName(), "");
    EXPECT_EQ(gone.startSeconds(), std::nullopt);
    EXPECT_EQ(gone.arguments(), std::nullopt);
    EXPECT_EQ(gone.parentProcessInformation(), nullptr);
    EXPECT_EQ(TSChangesetIdentifier::identifierForProcess(&gone), "PID:1073741808-0")
        << "a process that is gone has no start";

    const TSCLIProcessInformation self(getpid());
    EXPECT_FALSE(self.processName().empty());
    EXPECT_EQ(self.parentProcessIdentifier(), getppid());
    ASSERT_TRUE(self.arguments().has_value());
    ASSERT_TRUE(self.parentProcessInformation());
    EXPECT_EQ(self.parentProcessInformation()->processIdentifier(), getppid());
}

TEST(TSChangesetIdentifier, ProcessAndUUIDForms)
{
    EXPECT_EQ(TSChangesetIdentifier::timestampForSecondsSince1970(978307200 + 90), 90);
    EXPECT_EQ(TSChangesetIdentifier::timestampForSecondsSince1970(978307200 - 1), -1);
    EXPECT_EQ(TSChangesetIdentifier::identifierForProcess(nullptr), std::nullopt);
    EXPECT_EQ(TSChangesetIdentifier::identifierForUUID("AbC"), "UUID:AbC");
    EXPECT_EQ(TSChangesetIdentifier::identifierForUUID(std::nullopt), std::nullopt);
    EXPECT_TRUE(TSChangesetIdentifier::identifierRepresentsProcess("PID:1-2"));
    // Only the start of the string decides, so a UUID form whose content looks like a process
    // still counts as a UUID.
    EXPECT_TRUE(TSChangesetIdentifier::identifierRepresentsUUID("UUID:PID:"));
    EXPECT_FALSE(TSChangesetIdentifier::identifierRepresentsUUID("PID:1-2"));
}

} // namespace
