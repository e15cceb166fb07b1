/*
 * Checks how the command line, environment and current folder of a `git diff` process are turned
 * into a difftool configuration. Fake processes cover the choice of folder, the rejected lines and
 * a table of argument forms, all resolved against the repository and worktrees of the base
 * fixture. Worktree detection and titles are tested separately. The last test starts a real `git
 * difftool`, holds it inside its tool, reads the waiting `git diff` process and parses that one by
 * the same route.
 */
#include "TGCDiffCLIArgumentParser.h"
#include "TGCDifftoolRepositories.h"
#include "TSFakeProcess.h"
#include "VLProcessInformation.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using Token = TSLGitRevisionToken;

// Renders each token as "(type, text)" for failure messages, with the type as its number. Worktree
// titles and user arguments are not included.
std::string describe(const QList<Token> &tokens)
{
    QStringList texts;
    for (const Token &token : tokens)
        texts.append(QStringLiteral("(%1, %2)").arg(token.type).arg(token.stringValue));
    return texts.join(' ').toStdString();
}

// The trailing slash matters: QUrl compares paths as text, so a folder URL without it would differ
// from the one the configuration reports.
QUrl folder(const QString &path)
{
    return QUrl::fromLocalFile(path + u'/');
}

// Adds two shortcuts to the repositories of the base fixture: parsing an argument list as if git
// had been started in "proj", and opening the repository found from there.
class TGCDiffCLIArgumentParserTest : public TGCDifftoolRepositoriesTest
{
protected:
    // As git would run it in "proj" under `git difftool`.
    TGCDifftoolConfiguration::Pointer scanInRepository(const QStringList &arguments)
    {
        // The current folder is a subfolder on purpose. The work tree in the environment has to
        // win, so a parsed line reports "proj" and not "proj/sub".
        const TSFakeProcess git(arguments, {"GIT_WORK_TREE=" + path("proj")}, path("proj/sub"));
        return TGCDiffCLIArgumentParser(git.information()).parse();
    }
    std::shared_ptr<TSLGitRepository> repository()
    {
        // No environment is given, so the repository has to be found through the current folder
        // alone.
        const TSFakeProcess git({"git", "diff"}, {}, path("proj"));
        return TGCDiffCLIArgumentParser(git.information()).repository();
    }
};

TEST_F(TGCDiffCLIArgumentParserTest, GitsFolderIsItsWorkTreeElseItsCurrentFolder)
{
    struct Case
    {
        const char *name;
        QStringList environment;
        QString currentDirectory;
        QString folder;
    };
    // The cases run from the strongest source to none. A relative work tree is resolved against
    // the current folder, so "../proj" seen from "proj-topic" gives "proj". PWD is ignored while
    // the current folder is known and is used only when that is empty.
    const Case cases[] = {
        {"absolute work tree", {"GIT_WORK_TREE=" + path("proj")}, path("proj-topic"), path("proj")},
        {"relative work tree", {"GIT_WORK_TREE=../proj"}, path("proj-topic"), path("proj")},
        {"current folder", {"PWD=/somewhere/else"}, path("proj-topic"), path("proj-topic")},
        {"shell's folder when the current one cannot be read", {"PWD=" + path("proj")}, "", path("proj")},
        {"nothing known", {}, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TSFakeProcess git({"git", "diff"}, c.environment, c.currentDirectory);
        EXPECT_EQ(TGCDiffCLIArgumentParser::gitWorkingDirectoryOfProcess(*git.information()), c.folder);
        const auto configuration = TGCDiffCLIArgumentParser(git.information()).parse();
        // An empty folder must make the whole parse fail, so the last case expects no
        // configuration even though its arguments are a valid diff line.
        EXPECT_EQ(bool(configuration), !c.folder.isEmpty());
        if (configuration) {
            EXPECT_EQ(configuration->workingDirectoryURL(), folder(c.folder));
        }
    }
}

TEST_F(TGCDiffCLIArgumentParserTest, WhatIsNoGitDiffCommandLineGivesNothing)
{
    // Each line fails for its own reason: no subcommand, another program, another git subcommand,
    // and `difftool` itself, since just the `diff` that it starts is accepted.
    const QList<QStringList> lines = {
        {"/usr/bin/git"},
        {"hg", "diff", "a"},
        {"git", "status"},
        {"git", "difftool", "--no-index", "/l", "/r"},
        // A second divider: git would not have run this.
        {"git", "diff", "--", "a.txt", "--"},
    };
    for (const QStringList &line : lines) {
        SCOPED_TRACE(line.join(' ').toStdString());
        EXPECT_FALSE(scanInRepository(line));
    }
}

TEST_F(TGCDiffCLIArgumentParserTest, ArgumentTable)
{
    // Revisions are expected back as they were typed, while tokens carry the full reference name,
    // so "topic" appears as a revision and "refs/heads/topic" as a token.
    const QString main = "refs/heads/main", topic = "refs/heads/topic";
    struct Case
    {
        const char *name;
        QStringList arguments;
        // Arguments before `diff` go to gitOptions, and options after it to diffOptions. The
        // difftoolOptions are those of the latter that options() reports: "--staged" is in both
        // lists, "-U5" only in diffOptions.
        QStringList gitOptions, diffOptions, difftoolOptions, revisions, paths;
        QList<Token> tokens;
    };
    // The number of revisions and the staged option decide the tokens. None gives a single token
    // for the working copy or the index, one is compared with "Working Copy" or "Staged", two are
    // joined by "..", and three are led by "merge". An empty side of "..." becomes HEAD.
    // "--cached" stays as typed in the option lists but its token reads "--staged". Without a
    // divider, "a.txt" and "b.txt" count as paths because such files exist.
    const Case cases[] = {
        {"staged",
         {"git", "diff", "--staged"},
         {},
         {"--staged"},
         {"--staged"},
         {},
         {},
         {{Token::Option, "--staged"}, {Token::Staged, "Staged Working Copy Changes"}}},
        {"unstaged",
         {"/usr/lib/git-core/git", "diff"},
         {},
         {},
         {},
         {},
         {},
         {{Token::Unstaged, "Unstaged Working Copy Changes"}}},
        {"no-index",
         {"git", "diff", "--no-index", "/l", "/r"},
         {},
         {"--no-index"},
         {"--no-index"},
         {},
         {"/l", "/r"},
         {{Token::Option, "--no-index /l /r"}}},
        {"one branch",
         {"git", "diff", "topic"},
         {},
         {},
         {},
         {"topic"},
         {},
         {{Token::Reference, topic}, {Token::RevisionSequenceOperator, ".."}, {Token::Unstaged, "Working Copy"}}},
        {"one branch cached",
         {"git", "diff", "--cached", "topic"},
         {},
         {"--cached"},
         {"--cached"},
         {"topic"},
         {},
         {{Token::Option, "--staged"},
          {Token::Reference, topic},
          {Token::RevisionSequenceOperator, ".."},
          {Token::Staged, "Staged"}}},
        {"two",
         {"git", "diff", "main", "topic"},
         {},
         {},
         {},
         {"main", "topic"},
         {},
         {{Token::Reference, main}, {Token::RevisionSequenceOperator, ".."}, {Token::Reference, topic}}},
        {"three",
         {"git", "diff", "main", "topic", "HEAD"},
         {},
         {},
         {},
         {"main", "topic", "HEAD"},
         {},
         {{Token::RevisionSequenceOperator, "merge"},
          {Token::Reference, main},
          {Token::Reference, topic},
          {Token::Reference, "HEAD"}}},
        {"three dots",
         {"git", "diff", "main...topic"},
         {},
         {},
         {},
         {"main...topic"},
         {},
         {{Token::Reference, main}, {Token::RevisionSequenceOperator, "..."}, {Token::Reference, topic}}},
        {"three dots, empty left",
         {"git", "diff", "...topic"},
         {},
         {},
         {},
         {"...topic"},
         {},
         {{Token::Reference, "HEAD"}, {Token::RevisionSequenceOperator, "..."}, {Token::Reference, topic}}},
        {"two dots",
         {"git", "diff", "main..topic"},
         {},
         {},
         {},
         {"main..topic"},
         {},
         {{Token::Reference, main}, {Token::RevisionSequenceOperator, ".."}, {Token::Reference, topic}}},
        {"split in three stays whole",
         {"git", "diff", "a..b..c"},
         {},
         {},
         {},
         {"a..b..c"},
         {},
         {{Token::Custom, "a..b..c"}}},
        {"merge base",
         {"git", "diff", "--merge-base", "topic"},
         {},
         {"--merge-base"},
         {"--merge-base"},
         {"topic"},
         {},
         {{Token::Option, "--merge-base"},
          {Token::Reference, topic},
          {Token::RevisionSequenceOperator, ".."},
          {Token::Unstaged, "Working Copy"}}},
        {"git options and opaque diff options",
         {"git", "-C", "x", "diff", "-U5", "--", "a.txt"},
         {"-C", "x"},
         {"-U5"},
         {},
         {},
         {"a.txt"},
         {{Token::Unstaged, "Unstaged Working Copy Changes"}}},
        {"a file named diff after the divider",
         {"git", "diff", "--", "a.txt", "diff"},
         {},
         {},
         {},
         {},
         {"a.txt", "diff"},
         {{Token::Unstaged, "Unstaged Working Copy Changes"}}},
        {"an existing file is a path",
         {"git", "diff", "a.txt", "b.txt"},
         {},
         {},
         {},
         {},
         {"a.txt", "b.txt"},
         {{Token::Unstaged, "Unstaged Working Copy Changes"}}},
        {"a relative path",
         {"git", "diff", "main", "./nothing", "x"},
         {},
         {},
         {},
         {"main"},
         {"./nothing", "x"},
         {{Token::Reference, main}, {Token::RevisionSequenceOperator, ".."}, {Token::Unstaged, "Working Copy"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto configuration = scanInRepository(c.arguments);
        // A missing configuration ends the test here, because the checks below dereference it.
        ASSERT_TRUE(configuration);
        EXPECT_EQ(configuration->gitOptions(), c.gitOptions);
        EXPECT_EQ(configuration->diffOptions(), c.diffOptions);
        EXPECT_EQ(configuration->options(), c.difftoolOptions);
        EXPECT_EQ(configuration->revisions(), c.revisions);
        EXPECT_EQ(configuration->paths(), c.paths);
        // Failure output goes through describe, so a mismatch shows the tokens in readable form.
        EXPECT_EQ(configuration->revisionTokens(), c.tokens) << describe(*configuration->revisionTokens());
        EXPECT_EQ(configuration->comparisonMode(), 0);
        EXPECT_EQ(configuration->workingDirectoryURL(), folder(path("proj")));
    }
}

TEST_F(TGCDiffCLIArgumentParserTest, AWorktreesHeadIsShownAsThatWorktree)
{
    const QString topicHead = revParse("topic");
    const QString mainHead = revParse("main");
    // One side is a full hash and the other is cut to ten characters, so both ways of naming a
    // worktree's head are covered in one line.
    const auto configuration = scanInRepository({"git", "diff", mainHead, topicHead.left(10)});
    ASSERT_TRUE(configuration);
    const QList<Token> tokens = *configuration->revisionTokens();
    // The test stops on another size, since the elements at 0 and 2 are read next. The one between
    // them is the operator.
    ASSERT_EQ(tokens.size(), 3) << describe(tokens);
    EXPECT_EQ(tokens[0].type, Token::Worktree);
    EXPECT_EQ(tokens[0].stringValue, mainHead);
    EXPECT_EQ(tokens[0].worktreeTitle, "~/difftool/proj") << "the main worktree by its tilde path";
    EXPECT_EQ(tokens[2].type, Token::Worktree) << "found by the full hash of an abbreviated one";
    EXPECT_EQ(tokens[2].worktreeTitle, "proj-topic");
    // For a worktree the user argument is the folder of that worktree, not the hash that was
    // typed.
    EXPECT_EQ(tokens[2].userArgument, path("proj-topic"));
    // Outside any repository there are no worktrees, and the hash stays a custom text.
    const TSFakeProcess outside({"git", "diff", mainHead}, {}, QDir::rootPath());
    const auto bare = TGCDiffCLIArgumentParser(outside.information()).parse();
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->revisionTokens()->first().type, Token::Custom);
}

TEST_F(TGCDiffCLIArgumentParserTest, WorktreeTitles)
{
    // The this-> is required: inside its own initializer the plain name already means the new
    // local variable, which hides the method.
    const auto repository = this->repository();
    ASSERT_TRUE(repository);
    struct Case
    {
        const char *name;
        TGIWorktreeDescriptor descriptor;
        QString title;
    };
    // Paths are built from the actual home folder, so the shortening to "~" can be tested under
    // whichever account runs the tests.
    const QString home = QDir::homePath();
    // The main worktree gets its tilde path, and so does a linked one whose folder matches the
    // repository's name regardless of case, as "PROJ" does for "proj", because the bare name would
    // not tell them apart. Other worktrees use their folder name, then the last part of the git
    // directory when there is no working copy, and finally a fixed word.
    const Case cases[] = {
        {"main worktree", {"1", "r", folder(home + "/x/main-wt"), QUrl(), true}, "~/x/main-wt"},
        {"named like the repository", {"2", "r", folder(home + "/PROJ"), QUrl(), false}, "~/PROJ"},
        {"linked", {"3", "r", folder("/elsewhere/linked"), QUrl(), false}, "linked"},
        {"no working copy", {"4", "r", QUrl(), QUrl::fromLocalFile("/r/.git/worktrees/gone"), false}, "gone"},
        {"nothing at all", {"5", "r", QUrl(), QUrl(), false}, "Worktree"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TGCDiffCLIArgumentParser::worktreeTitleForDescriptor(c.descriptor, repository), c.title);
    }
}

// A real `git difftool` whose tool, for its first file, notes the PID of the
// `git diff` above it and waits until the test has read that process.
class RunningGitDifftool
{
public:
    RunningGitDifftool(const QString &workingDirectory, const QStringList &arguments)
    {
        // Two files carry the handshake: the tool creates the first to announce the process, and
        // the destructor creates the second to let the tool go on.
        m_pidFile = m_folder.filePath("pid");
        m_releaseFile = m_folder.filePath("release");
        const QString tool = m_folder.filePath("tool.sh");
        QFile script(tool);
        script.open(QIODevice::WriteOnly);
        // The script climbs from its parent through /proc until a process named git is found, or
        // stops at process 1. The PID is written to a temporary name and then moved, so a reader
        // that sees the file finds it complete. An existing PID file is left alone, so later files
        // of the same diff do not replace the first answer.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "p=$PPID\n"
                                    "while [ \"$p\" -gt 1 ] && [ \"$(cat /proc/$p/comm)\" != git ]; do\n"
                                    "  p=$(cut -d' ' -f4 /proc/$p/stat)\n"
                                    "done\n"
                                    "[ -e '%1' ] || { echo $p > '%1.tmp'; mv '%1.tmp' '%1'; }\n"
                                    "while [ ! -e '%2' ]; do sleep 0.05; done\n")
                         .arg(m_pidFile, m_releaseFile)
                         .toUtf8());
        // Closing writes out the buffered text, and Linux refuses to execute a file that is still
        // open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // System and global git settings are shut out, so a diff tool or option configured on the
        // machine cannot change the run.
        environment.insert("GIT_CONFIG_NOSYSTEM", "1");
        environment.insert("GIT_CONFIG_GLOBAL", "/dev/null");
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(workingDirectory);
        // The tool is configured for this command alone through -c, and -y skips the question
        // before each file, which nobody would answer. QProcess uses no shell, so $LOCAL and
        // $REMOTE reach git literally and are expanded when git runs the tool.
        m_process.start("git",
                        QStringList{"-c", "difftool.probe.cmd=" + tool + " \"$LOCAL\" \"$REMOTE\"", "-c",
                                    "diff.tool=probe", "difftool", "-y"}
                            + arguments);
    }
    // Creating the release file ends the tool's waiting loop, after which git gets up to 30
    // seconds to finish. This also happens when a failed assertion leaves the test early, so the
    // tool is not left looping.
    ~RunningGitDifftool()
    {
        QFile(m_releaseFile).open(QIODevice::WriteOnly);
        m_process.waitForFinished(30000);
    }
    // The waiting `git diff`; null when the tool was never run.
    std::shared_ptr<VLProcessInformation> gitDiffProcess()
    {
        // At most 600 waits of 50 ms, so about 30 seconds in all.
        for (int attempt = 0; attempt < 600 && !QFile::exists(m_pidFile); ++attempt) {
            if (m_process.state() == QProcess::NotRunning)
                return nullptr;
            QThread::msleep(50);
        }
        QFile file(m_pidFile);
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        // The script's echo adds a line break, which is trimmed before the number is parsed.
        return VLProcessInformation::processInformationWithProcessIdentifier(file.readAll().trimmed().toInt());
    }

private:
    // Members are destroyed in reverse order, so the process object goes first and the folder with
    // the script and handshake files goes last.
    QTemporaryDir m_folder;
    QString m_pidFile;
    QString m_releaseFile;
    QProcess m_process;
};

TEST_F(TGCDiffCLIArgumentParserTest, RealGitDiffProcessesStartedByGitDifftool)
{
    QDir().mkpath(path("left"));
    QDir().mkpath(path("right"));
    // The two folders need differing content, because git starts the tool only for files that
    // differ.
    fixture->write("left/n.txt", "left\n");
    fixture->write("right/n.txt", "right\n");
    struct Case
    {
        const char *name;
        QString workingDirectory;
        QStringList arguments;
        // An empty folder here means the working directory is not checked, as in the no-index
        // case, which compares two plain folders.
        QString gitFolder;
        QStringList difftoolOptions, revisions, paths;
        QList<Token> tokens;
    };
    const Case cases[] = {
        {"linked worktree",
         path("proj-topic"),
         {"main"},
         path("proj-topic"),
         {},
         {"main"},
         {},
         {{Token::Reference, "refs/heads/main"},
          {Token::RevisionSequenceOperator, ".."},
          {Token::Unstaged, "Working Copy"}}},
        {"staged",
         path("proj"),
         {"--staged"},
         path("proj"),
         {"--staged"},
         {},
         {},
         {{Token::Option, "--staged"}, {Token::Staged, "Staged Working Copy Changes"}}},
        {"no-index",
         path(""),
         {"--no-index", path("left"), path("right")},
         "",
         {"--no-index"},
         {},
         {path("left"), path("right")},
         {{Token::Option, "--no-index " + path("left") + " " + path("right")}}},
        {"three dots",
         path("proj"),
         {"main...topic"},
         path("proj"),
         {},
         {"main...topic"},
         {},
         {{Token::Reference, "refs/heads/main"},
          {Token::RevisionSequenceOperator, "..."},
          {Token::Reference, "refs/heads/topic"}}},
        // The tool's caller is the dir-diff's own helper: the revisions are on its parent's line.
        {"dir-diff",
         path("proj"),
         {"--dir-diff", "-t", "probe", "main", "topic"},
         path("proj"),
         {},
         {"main", "topic"},
         {},
         {{Token::Reference, "refs/heads/main"},
          {Token::RevisionSequenceOperator, ".."},
          {Token::Reference, "refs/heads/topic"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The object lives for one pass of the loop. The process must be read and parsed while it
        // exists, because leaving the pass releases the tool and git exits.
        RunningGitDifftool difftool(c.workingDirectory, c.arguments);
        const auto process = difftool.gitDiffProcess();
        ASSERT_TRUE(process) << "the tool never ran";
        // The climb in the script has to end at git itself and not at a shell that git started in
        // between.
        EXPECT_EQ(process->processName(), "git");
        TGCDiffCLIArgumentParser parser(process);
        const auto configuration = parser.parse();
        ASSERT_TRUE(configuration) << qPrintable(process->debugDescription());
        if (!c.gitFolder.isEmpty()) {
            EXPECT_EQ(configuration->workingDirectoryURL(), folder(c.gitFolder));
        }
        EXPECT_EQ(configuration->options(), c.difftoolOptions);
        EXPECT_EQ(configuration->revisions(), c.revisions);
        EXPECT_EQ(configuration->paths(), c.paths);
        EXPECT_EQ(configuration->revisionTokens(), c.tokens) << describe(*configuration->revisionTokens());
    }
}

} // namespace
