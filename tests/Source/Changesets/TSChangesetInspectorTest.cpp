/*
 * Tests what the inspector works out about the process that opened a changeset: the
 * version-control tool in its arguments, a label for the window, the application it came from and
 * whether a program is a shell. Tool names and labels are checked on plain argument lists and fake
 * processes. The two tests about callers start real child processes, wait until these run the
 * expected program, let the inspector walk up from there and end them afterwards. Desktop entries
 * and the list of shells are passed in, so the results don't depend on what the machine has
 * installed.
 */
#include "TSChangesetInspector.h"
#include "ChangesetTestSupport.h"
#include "TSChangesetModel.h"
#include "TSFakeProcess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using Inspector = TSChangesetInspector;

TEST(TSChangesetInspector, ToolsAndTheirNames)
{
    struct Case
    {
        QStringList arguments;
        Inspector::ToolType tool;
    };
    // The file name of the first argument decides, and its case counts for git: "/opt/Git" is
    // unknown. Python is recognised in any case and passes the decision to the second argument, so
    // "hg" there gives Mercurial and "script.py" nothing. An empty list is allowed.
    const Case cases[] = {
        {{"/usr/lib/git-core/git", "diff"}, Inspector::Git},
        {{"/usr/libexec/git-difftool"}, Inspector::Git},
        {{"/opt/Git"}, Inspector::Unknown},
        {{"/usr/bin/svn", "diff"}, Inspector::Subversion},
        {{"/Apps/Revlog"}, Inspector::Subversion},
        {{"/usr/bin/jj", "diff"}, Inspector::Jujutsu},
        {{"/usr/bin/PyThOn", "/usr/bin/hg", "extdiff"}, Inspector::Mercurial},
        {{"/usr/bin/python", "/usr/bin/bzr", "diff"}, Inspector::Bazaar},
        {{"/usr/bin/python", "script.py"}, Inspector::Unknown},
        {{}, Inspector::Unknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Inspector::toolForProcessArguments(c.arguments), c.tool) << c.arguments.join(' ').toStdString();
    // A number that stands for no tool still gives a name.
    EXPECT_EQ(Inspector::stringForToolType(9), "Unknown");
    EXPECT_EQ(Inspector::stringForToolType(5), "Jujutsu");
}

TEST(TSChangesetInspector, Labels)
{
    const QString hash = "0123456789abcd";
    // The last two fields have defaults, so most rows leave them out: the name of the selected
    // item and a label set on the model itself.
    struct Case
    {
        const char *name;
        QStringList arguments;
        QString folder;
        QString label;
        QString selected = QString();
        QString modelLabel = QString();
    };
    // For git the 14-digit hash is cut to 01234567, "refs/heads/main" becomes "main", and the
    // folder adds its last component. Two arguments are joined by "vs", more by a dash. If one of
    // them is the selected item's name they are files and not revisions, so the label speaks of
    // the working copy. For svn, --diff-cmd is dropped together with its value, whether that
    // follows as its own argument or after "=". For jj the whole command line stays.
    const Case cases[] = {
        {"git, two revisions", {"git", "diff", hash, "HEAD"}, "/src/proj", "Git- 01234567 vs HEAD in proj"},
        {"git, branches", {"git", "diff", "refs/heads/main", "refs/heads/topic"}, "", "Git- main vs topic"},
        {"git, selected item named",
         {"git", "diff", "a.txt", "b.txt"},
         "/src/proj",
         "Git Working Copy Changes in proj",
         "a.txt"},
        {"git, staged", {"git", "diff", "--staged", "x", "y"}, "", "Git Staged Changes"},
        {"git, cached", {"git", "diff", "--cached", "x", "y"}, "", "Git Staged Changes"},
        {"git, helper", {"git", "difftool--helper", "x", "y"}, "", "git difftool"},
        {"git, more", {"git", "diff", "a", "b", "c", "d"}, "", "Git- a \u2013 b \u2013 c \u2013 d"},
        {"git, nothing", {"git", "diff"}, "", "Git Changes"},
        {"svn, only its tool", {"svn", "diff", "--diff-cmd", "/usr/bin/tsdiff"}, "", "Subversion Changes"},
        {"svn, files", {"svn", "diff", "--diff-cmd=/x", "-r", "5"}, "", "Subversion -r \u2013 5"},
        {"svn alone", {"svn"}, "", "Subversion Subversion Changes"},
        {"hg", {"python", "/usr/bin/hg", "extdiff", "-r", "2"}, "", "Mercurial -r \u2013 2"},
        {"bzr", {"python", "bzr", "diff", "x"}, "", "Bazaar x"},
        {"jj", {"jj", "diff", "-r", "@"}, "/w/repo", "Jujutsu: jj diff -r @ in repo"},
        {"own label", {"git", "diff"}, "/w/repo", "Mine", QString(), "Mine"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TSFakeProcess caller(c.arguments, {}, c.folder);
        TSChangesetModel model(caller.information(), std::make_shared<ManualScheduler>());
        // An empty label leaves the suggestion to the arguments; the last row sets one, and it
        // wins over them.
        model.setLabel(c.modelLabel);
        EXPECT_EQ(Inspector::suggestedLabelForChangeset(model, c.selected), c.label);
    }
}

// The nearest ancestor whose program an installed desktop entry starts.
TEST(TSChangesetInspector, OriginatingApplication)
{
    QTemporaryDir applications;
    QFile entry(applications.filePath("editor.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The entry has a field code after the program, a translated name and a second section with
    // its own Exec line. The lookup has to find /bin/sleep, keep the plain Name and ignore the
    // action's program.
    entry.write(
        "[Desktop Entry]\nType=Application\nName=Sleepy Editor\nName[de]=Schläfriger Editor\nExec=/bin/sleep %F\n"
        "[Desktop Action new]\nExec=/bin/true\n");
    entry.close();
    const TSDesktopApplications installed({applications.path()});
    ASSERT_TRUE(installed.entryForProgram("/bin/sleep"));
    EXPECT_EQ(installed.entryForProgram("/bin/sleep")->name, "Sleepy Editor");
    EXPECT_FALSE(installed.entryForProgram("/bin/true")) << "an action is not the application";

    // A running sleep stands for the application; the walk starts at the process itself.
    QProcess application;
    // The shell starts sleep in the background, prints its pid and waits, so the pid can be read
    // while both are alive.
    application.start("/bin/sh", {"-c", "sleep 60 & echo $!; wait"});
    ASSERT_TRUE(application.waitForReadyRead(10000));
    const qint32 pid = application.readLine().trimmed().toInt();
    std::shared_ptr<VLProcessInformation> sleeper;
    // The pid is known before the child has replaced the shell's image with sleep, and until then
    // it carries the shell's name. The loop tries 500 times with pauses of 10 ms, about five
    // seconds, and takes the process information just when the name fits.
    for (int attempt = 0; attempt < 500 && !sleeper; ++attempt) {
        if (VLProcessInformation(pid).processName() == u"sleep")
            sleeper = VLProcessInformation::processInformationWithProcessIdentifier(pid);
        else
            QThread::msleep(10);
    }
    ASSERT_TRUE(sleeper);
    const auto found = Inspector::originatingApplicationForProcess(sleeper, installed);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->processIdentifier, sleeper->processIdentifier());
    EXPECT_EQ(found->entry.desktopFilePath, applications.filePath("editor.desktop"));
    // The one entry installed here starts sleep, and neither this test program nor its ancestors
    // run that.
    EXPECT_FALSE(Inspector::originatingApplicationForProcess(VLProcessInformation::currentProcess(), installed));
    // Ending sleep also ends the shell's wait, so the shell finishes by itself.
    QProcess::execute("kill", {QString::number(sleeper->processIdentifier())});
    application.waitForFinished();
}

// Where no desktop entry names the caller: the process that ran the
// version-control tool, named after its program, a shell marked as one.
TEST(TSChangesetInspector, CallerWithoutADesktopEntryIsTheProcessThatRanTheTool)
{
    const TSDesktopApplications none(QStringList{});
    QProcess shell;
    // "exec -a" runs sleep with "git" as its first argument, which makes it look like the tool.
    // The parentheses keep bash itself alive as the parent, because exec replaces just the
    // subshell. It has to be bash, as plain sh need not know -a.
    shell.start("/bin/bash", {"-c", "(exec -a git /bin/sleep 60) & echo $!; wait"});
    ASSERT_TRUE(shell.waitForReadyRead(10000));
    const qint32 pid = shell.readLine().trimmed().toInt();
    std::shared_ptr<VLProcessInformation> git;
    for (int attempt = 0; attempt < 500 && !git; ++attempt) {
        const auto candidate = VLProcessInformation::processInformationWithProcessIdentifier(pid);
        // Before the exec the process still shows bash's arguments, so it is polled until the
        // first one is "git". The arguments may be absent and are checked before use.
        if (candidate->arguments() && candidate->arguments()->value(0) == u"git")
            git = candidate;
        else
            QThread::msleep(10);
    }
    ASSERT_TRUE(git);
    const auto caller = Inspector::callerOfProcess(git, none);
    ASSERT_TRUE(caller);
    // The walk passes over the process that looks like git and stops at its parent, the bash
    // started above.
    EXPECT_EQ(caller->processIdentifier, shell.processId());
    EXPECT_EQ(caller->entry.name, "bash");
    EXPECT_TRUE(caller->isShell);
    EXPECT_TRUE(caller->entry.desktopFilePath.isEmpty());

    // A program that is no version-control tool is its own caller.
    const auto self = Inspector::callerOfProcess(VLProcessInformation::currentProcess(), none);
    ASSERT_TRUE(self);
    EXPECT_EQ(self->processIdentifier, QCoreApplication::applicationPid());
    EXPECT_EQ(self->entry.name, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_FALSE(self->isShell);
    EXPECT_FALSE(Inspector::callerOfProcess(nullptr, none));
    QProcess::execute("kill", {QString::number(pid)});
    shell.waitForFinished();
}

TEST(TSChangesetInspector, ShellsAreTheProgramsListedAsLoginShells)
{
    QTemporaryDir folder;
    QFile shells(folder.filePath("shells"));
    ASSERT_TRUE(shells.open(QIODevice::WriteOnly));
    shells.write("# valid login shells\n/bin/sh\n/usr/bin/zsh\n  /usr/local/bin/fish  \n");
    shells.close();
    // Programs are matched by file name: "/bin/zsh" counts although the list has "/usr/bin/zsh",
    // and a bare "sh" is enough. Spaces around a listed path are ignored, and neither a comment
    // line nor an empty name is a shell.
    const std::pair<const char *, bool> rows[] = {
        {"/usr/bin/zsh", true},  {"/bin/zsh", true}, {"/usr/local/bin/fish", true},   {"sh", true},
        {"/usr/bin/git", false}, {"", false},        {"# valid login shells", false},
    };
    for (const auto &[program, shell] : rows)
        EXPECT_EQ(Inspector::isShellProgram(QString::fromUtf8(program), shells.fileName()), shell) << program;
    // If the list can't be read no program counts as a shell, not even /bin/sh.
    EXPECT_FALSE(Inspector::isShellProgram("/bin/sh", folder.filePath("missing")));
}

} // namespace
