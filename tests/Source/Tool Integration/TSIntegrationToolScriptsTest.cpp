// The scripts that set up pdb, LLDB and Bazaar: each adds one marked block
// of lines to the user's file and takes exactly that block out again, with
// the check answering as the window's tables say.
#include "TSIntegrationTestHome.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <utility>

namespace {

const QString kToolScripts = QStringLiteral(TS_INTEGRATION_SCRIPTS);

// One row of the parameterised tests; the scripts' names are built from it, such as install_pdb.
struct ScriptedTool
{
    const char *tool;
    // The executable that has to be on the PATH for the install to go ahead.
    const char *program;
    // Relative to the home.
    const char *file;
    // Text to look for in the installed block. It may be just the beginning of a line, so the
    // tests search for it and do not compare whole lines.
    const char *line;
};

// Both Bazaar rows write to the same file, and the text of "bzr-diff" is also found inside the
// line of "bzr-tsdiff". That does no harm here, as each parameterised test installs a single tool.
const ScriptedTool kScriptedTools[] = {
    {"pdb", "python3", ".pdbrc", "alias tsdiff !(lambda values"},
    {"lldb", "lldb", ".lldbinit", "command alias tsdiff platform shell tsdiff --"},
    {"bzr-diff", "brz", ".config/breezy/breezy.conf", "diff = diff --using tsdiff"},
    {"bzr-tsdiff", "bzr", ".config/breezy/breezy.conf", "tsdiff = diff --using tsdiff"},
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScriptedTool. Without it a failure would print the struct's raw bytes.
void PrintTo(const ScriptedTool &tool, std::ostream *os)
{
    *os << tool.tool;
}

// A search path with only what the scripts use, and the tool's program
// when the test gives it.
class IntegrationToolScriptsTest : public testing::TestWithParam<ScriptedTool>
{
protected:
    // Links to single utilities take the place of /usr/bin on the PATH. Otherwise a python3 or
    // lldb installed on the machine would be found, and the test without the program could not get
    // its 209. A script that starts using another utility needs it added to this list.
    void SetUp() override
    {
        for (const char *utility :
             {"sed", "grep", "awk", "mktemp", "dirname", "mkdir", "tail", "chmod", "mv", "rm", "rmdir", "readlink"}) {
            const QString found = QStandardPaths::findExecutable(utility);
            ASSERT_FALSE(found.isEmpty()) << utility;
            QDir().mkpath(bin());
            ASSERT_TRUE(QFile::link(found, bin() + "/" + utility));
        }
    }

    QString bin() const { return m_home.path("utilities"); }
    QString file() const { return m_home.path(GetParam().file); }
    // The program does nothing when run; it is there to be found on the PATH as an executable.
    void giveProgram() const
    {
        m_home.write(bin() + "/" + GetParam().program, "#!/bin/sh\n");
        QFile::setPermissions(bin() + "/" + GetParam().program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // Joins the operation and the tool's name, so "check" with the pdb row runs check_pdb. PATH
    // holds the utilities folder alone.
    TSIntegrationTestHome::Run script(const char *operation) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", bin());
        return TSIntegrationTestHome::run(kToolScripts + "/" + operation + "_" + GetParam().tool, {}, {}, environment);
    }
    // Every file and folder in the home, by path.
    QStringList homeEntries() const
    {
        QStringList entries;
        for (QDirIterator it(m_home.path(""), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            entries.append(it.next());
        // QDirIterator promises no order, and the lists are compared as a whole.
        entries.sort();
        return entries;
    }
    // Installs, checks, installs again and removes; the file's bytes before the removal.
    QByteArray installAndRemove() const
    {
        // The checks here are EXPECT_ because googletest's ASSERT_ macros return without a value
        // and so do not compile in a function that returns one.
        const TSIntegrationTestHome::Run install = script("install");
        EXPECT_EQ(install.exitCode, 0) << qPrintable(install.errorOutput);
        EXPECT_EQ(script("check").exitCode, 0);
        const QByteArray installed = TSIntegrationTestHome::read(file());
        EXPECT_EQ(script("install").exitCode, 0);
        EXPECT_EQ(TSIntegrationTestHome::read(file()), installed) << "a second install changes nothing";
        EXPECT_EQ(script("uninstall").exitCode, 0);
        // The check answers 1 once the program is there but the block is not.
        EXPECT_EQ(script("check").exitCode, 1);
        return installed;
    }

    TSIntegrationTestHome m_home;
};

TEST_P(IntegrationToolScriptsTest, RemovalGivesBackTheFilesExactBytes)
{
    giveProgram();
    const struct
    {
        const char *name;
        QByteArray original;
    } fixtures[] = {
        {"empty", ""},
        {"lines", "# mine\nset one\n"},
        {"unterminated last line", "# mine\nset one"},
        {"CRLF", "# mine\r\nset one\r\n"},
        {"sections", "[DEFAULT]\nemail = Ada\n\n[ALIASES]\nst = status\n\n[OTHER]\nx = 1"},
    };
    for (const auto &fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        m_home.write(file(), fixture.original);
        const QByteArray installed = installAndRemove();
        EXPECT_TRUE(installed.contains(GetParam().line)) << installed.constData();
        // In the "sections" fixture the text before the user's own [ALIASES], "[DEFAULT]\nemail =
        // Ada\n\n", must still open the file after the install, whichever tool is installed.
        EXPECT_TRUE(installed.startsWith(fixture.original.left(fixture.original.indexOf("[ALIASES]"))));
        EXPECT_EQ(TSIntegrationTestHome::read(file()), fixture.original);
    }
}

// What the user does to our block between the scripts' runs.
enum class ScriptStep { Install, Uninstall, UserChangesOurLine, UserRemovesOurLine, UserRemovesTheEndMarker };

// Whatever the user did to our lines between install, update and removal,
// removing gives back every byte of theirs, through a link; a line of ours
// the user changed stays where they left it.
TEST_P(IntegrationToolScriptsTest, EverySequenceGivesBackTheUsersBytes)
{
    giveProgram();
    const struct
    {
        const char *name;
        QByteArray original;
    } fixtures[] = {
        {"byte order mark and comments", "\xEF\xBB\xBF# mine\n; also mine\nset one\n"},
        {"CRLF without a final line ending", "# mine\r\nset one"},
        {"section", "[DEFAULT]\r\nemail = Ada\r\n\r\n[ALIASES]\r\nst = status\r\n"},
    };
    const struct
    {
        const char *name;
        QList<ScriptStep> steps;
    } sequences[] = {
        // (Installing again and removing are RemovalGivesBackTheFilesExactBytes.)
        {"install, change, install, remove",
         {ScriptStep::Install, ScriptStep::UserChangesOurLine, ScriptStep::Install, ScriptStep::Uninstall}},
        {"install, take out a line, remove",
         {ScriptStep::Install, ScriptStep::UserRemovesOurLine, ScriptStep::Uninstall}},
        {"install, take out the end marker, remove",
         {ScriptStep::Install, ScriptStep::UserRemovesTheEndMarker, ScriptStep::Uninstall}},
    };
    const QString real = m_home.path("dotfiles/real");
    QDir().mkpath(QFileInfo(file()).absolutePath());
    // The link dangles until the first write() below, which makes the folder dotfiles and the file
    // in it.
    ASSERT_TRUE(QFile::link(real, file()));
    for (const auto &fixture : fixtures) {
        for (const auto &sequence : sequences) {
            SCOPED_TRACE(std::string(fixture.name) + ": " + sequence.name);
            // The original is written again for each pair of fixture and sequence, so nothing
            // carries over from the pair before.
            m_home.write(real, fixture.original);
            // Also serves as a flag: it is empty until the user's change has been made, and both
            // the install step and the final comparison branch on it.
            QByteArray changedLine;
            for (const ScriptStep step : sequence.steps) {
                QByteArray text = TSIntegrationTestHome::read(real);
                // Before an install the line is absent and these positions mean nothing. The two
                // steps that use them assert first that the line was found.
                const qsizetype ours = text.indexOf(GetParam().line);
                // With no line ending before it, lastIndexOf() gives -1 and the line starts at 0.
                // lineEnd lies just past the line's own "\n", so the range from lineStart to
                // lineEnd is the whole line with its ending.
                const qsizetype lineStart = text.lastIndexOf('\n', ours) + 1;
                const qsizetype lineEnd = text.indexOf('\n', ours) + 1;
                switch (step) {
                case ScriptStep::Install: {
                    // A key the user changed is theirs: the install leaves it and says so.
                    const TSIntegrationTestHome::Run install = script("install");
                    // In Bazaar's file the changed line still defines the alias, so a second
                    // definition is refused. The pdb and LLDB installs are expected to succeed
                    // beside a changed line.
                    if (!changedLine.isEmpty() && QByteArray(GetParam().tool).startsWith("bzr-")) {
                        EXPECT_EQ(install.exitCode, 1);
                        EXPECT_TRUE(install.errorOutput.contains("already defines")) << qPrintable(install.errorOutput);
                        break;
                    }
                    EXPECT_EQ(install.exitCode, 0) << qPrintable(install.errorOutput);
                    break;
                }
                case ScriptStep::Uninstall:
                    EXPECT_EQ(script("uninstall").exitCode, 0);
                    EXPECT_EQ(script("check").exitCode, 1);
                    break;
                case ScriptStep::UserChangesOurLine:
                    ASSERT_GE(ours, 0);
                    {
                        // The user adds a comment of theirs to our line, its line ending kept.
                        const qsizetype contentEnd = lineEnd - (text[lineEnd - 2] == '\r' ? 2 : 1);
                        // For a line "ab\r\n" that starts at 10, lineEnd is 14 and contentEnd 12,
                        // so just "ab" is replaced and the addition lands before the "\r\n".
                        changedLine = text.mid(lineStart, contentEnd - lineStart) + " # mine";
                        m_home.write(real, text.replace(lineStart, contentEnd - lineStart, changedLine));
                    }
                    break;
                case ScriptStep::UserRemovesOurLine:
                    ASSERT_GE(ours, 0);
                    m_home.write(real, text.remove(lineStart, lineEnd - lineStart));
                    break;
                case ScriptStep::UserRemovesTheEndMarker: {
                    // Takes the end marker's whole line out, so the uninstall has to find the end
                    // of the block without it.
                    const qsizetype end = text.indexOf("# <<< tessellarium");
                    ASSERT_GE(end, 0);
                    m_home.write(real, text.remove(end, text.indexOf('\n', end) + 1 - end));
                    break;
                }
                }
            }
            // A script that moved a new file over the path would have put a plain file in the
            // link's place.
            EXPECT_TRUE(QFileInfo(file()).isSymLink());
            const QByteArray removed = TSIntegrationTestHome::read(real);
            if (changedLine.isEmpty()) {
                EXPECT_EQ(removed, fixture.original);
                continue;
            }
            // The changed line stays, under the section header the block brought.
            QList<QByteArray> removedLines = TSIntegrationTestHome::lines(removed);
            // removeOne() takes out a single match and answers false if there is none. A second
            // copy left behind would therefore show up in the comparison below.
            EXPECT_TRUE(removedLines.removeOne(changedLine)) << removed.constData();
            if (!fixture.original.contains("[ALIASES]"))
                removedLines.removeOne("[ALIASES]");
            // Compared line by line without the endings, so this branch asks less than the byte
            // comparison for the unchanged sequences above.
            EXPECT_EQ(removedLines, TSIntegrationTestHome::lines(fixture.original)) << removed.constData();
        }
    }
}

// (Bazaar's file lies in folders that a fresh home lacks: they go too.)
TEST_P(IntegrationToolScriptsTest, AFileTheBlockMadeGoesWithItAndALinkStaysALink)
{
    giveProgram();
    // Taken after giveProgram(), so that the program is in both lists. Comparing all entries also
    // catches a forgotten temporary file or an empty folder.
    const QStringList before = homeEntries();
    installAndRemove();
    EXPECT_FALSE(QFileInfo::exists(file()));
    EXPECT_EQ(homeEntries(), before);

    const QString real = m_home.path("dotfiles/real");
    m_home.write(real, "# mine\n");
    QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Needed again, because the removal above took Bazaar's folders away with the file.
    QDir().mkpath(QFileInfo(file()).absolutePath());
    ASSERT_TRUE(QFile::link(real, file()));
    EXPECT_TRUE(installAndRemove().contains(GetParam().line));
    EXPECT_TRUE(QFileInfo(file()).isSymLink());
    EXPECT_EQ(TSIntegrationTestHome::read(real), "# mine\n");
    // On Unix, Qt reports the current user's rights as well as the owner's, so the two rights set
    // above come back as four flags.
    EXPECT_EQ(QFile::permissions(real),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

// giveProgram() is left out on purpose. The install has to refuse before it creates the file.
TEST_P(IntegrationToolScriptsTest, WithoutTheProgramTheCheckSays209AndInstallSays201)
{
    EXPECT_EQ(script("check").exitCode, 209);
    const TSIntegrationTestHome::Run install = script("install");
    EXPECT_EQ(install.exitCode, 201);
    EXPECT_FALSE(QFileInfo::exists(file()));
}

TEST_P(IntegrationToolScriptsTest, AnOlderBlockIsReportedWithItsVersionAndReplacedByTheInstall)
{
    giveProgram();
    const QByteArray original = "# mine\n";
    // A block as version 0 would have left it. For pdb the first line is "# >>> tessellarium pdb 0
    // >>>"; the end marker names the tool but no version.
    const QByteArray older = QByteArray("# >>> tessellarium ") + GetParam().tool
        + " 0 >>>\nold line\n# <<< tessellarium " + GetParam().tool + " <<<\n";
    m_home.write(file(), original + older);
    const TSIntegrationTestHome::Run check = script("check");
    EXPECT_EQ(check.exitCode, 210);
    // With 210 the check prints the version it found in the block, here 0.
    EXPECT_EQ(check.output, "0\n");
    ASSERT_EQ(script("install").exitCode, 0);
    const QByteArray updated = TSIntegrationTestHome::read(file());
    EXPECT_FALSE(updated.contains("old line"));
    // One start marker means that the old block was replaced and no second one was added beside
    // it.
    EXPECT_EQ(updated.count("# >>> tessellarium"), 1);
    EXPECT_EQ(script("check").exitCode, 0);
    ASSERT_EQ(script("uninstall").exitCode, 0);
    EXPECT_EQ(TSIntegrationTestHome::read(file()), original);
}

TEST_P(IntegrationToolScriptsTest, AFileThatCannotBeReadIsNeverWritten)
{
    giveProgram();
    // A folder at the file's path cannot be read as a file even by root, whom missing permissions
    // would not stop.
    QDir().mkpath(file());
    EXPECT_NE(script("install").exitCode, 0);
    EXPECT_TRUE(QFileInfo(file()).isDir());
    EXPECT_TRUE(QDir(QFileInfo(file()).absolutePath()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Tools, IntegrationToolScriptsTest, testing::ValuesIn(kScriptedTools),
                         [](const testing::TestParamInfo<ScriptedTool> &info) {
                             // googletest accepts letters, digits and underscores in these names,
                             // so "bzr-diff" becomes "bzrdiff". The names must also stay distinct
                             // from one another.
                             return QString::fromLatin1(info.param.tool).remove(u'-').toStdString();
                         });

// Stands outside the fixture because it needs two tools in one home. Just brz is provided, and
// both aliases have to install with it.
TEST(IntegrationBazaarScriptsTest, BothAliasesShareTheSectionAndAUsersOwnAliasIsNeverReplaced)
{
    TSIntegrationTestHome home;
    const QString bin = home.path("bin");
    home.write(bin + "/brz", "#!/bin/sh\n");
    QFile::setPermissions(bin + "/brz", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", bin + ":/usr/bin:/bin");
    const auto script = [&](const QString &name) {
        return TSIntegrationTestHome::run(kToolScripts + "/" + name, {}, {}, environment);
    };
    const QString configuration = home.path(".config/breezy/breezy.conf");

    // Either alias may go first: the file and its folders go with the last.
    for (const auto &[first, last] : {std::pair{"bzr-tsdiff", "bzr-diff"}, std::pair{"bzr-diff", "bzr-tsdiff"}}) {
        SCOPED_TRACE(first);
        ASSERT_EQ(script("install_bzr-diff").exitCode, 0);
        ASSERT_EQ(script("install_bzr-tsdiff").exitCode, 0);
        const QByteArray both = TSIntegrationTestHome::read(configuration);
        EXPECT_EQ(both.count("[ALIASES]"), 1) << both.constData();
        // A missing line would give -1, which fails here too.
        EXPECT_GT(both.indexOf("tsdiff = diff --using tsdiff"), both.indexOf("[ALIASES]"));
        ASSERT_EQ(script(QStringLiteral("uninstall_") + first).exitCode, 0);
        ASSERT_EQ(script(QStringLiteral("uninstall_") + last).exitCode, 0);
        EXPECT_FALSE(QFileInfo::exists(configuration));
        EXPECT_FALSE(QFileInfo::exists(home.path(".config/breezy")));
    }

    // The user's section already defines the key "diff" that install_bzr-diff wants to add, so the
    // script has to refuse and leave the bytes alone.
    const QByteArray own = "[ALIASES]\ndiff = diff -p1\n";
    home.write(configuration, own);
    const TSIntegrationTestHome::Run refused = script("install_bzr-diff");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errorOutput.contains("already defines diff")) << qPrintable(refused.errorOutput);
    EXPECT_EQ(TSIntegrationTestHome::read(configuration), own);
}

// The installed alias in a real debugger session: "tsdiff a b" hands tsdiff
// two files with the values' texts.
TEST(IntegrationPdbScriptTest, TheAliasHandsTsdiffTheTwoValuesTexts)
{
    // Looks in the folders that the PATH below also ends with, so the session and the install
    // script can both find a python3.
    const QString python = QStandardPaths::findExecutable("python3", {"/usr/bin", "/bin"});
    if (python.isEmpty())
        GTEST_SKIP() << "no python3";
    TSIntegrationTestHome home;
    const QString bin = home.path("bin");
    // Logs each argument and, if it is a file, its text right after it. The extra "\n" keeps a
    // text without a line ending apart from the next argument.
    home.write(bin + "/tsdiff",
               "#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\"; "
               "[ -f \"$argument\" ] && { cat \"$argument\"; printf '\\n'; }; done >> \"$HOME/tsdiff.log\"\n");
    QFile::setPermissions(bin + "/tsdiff", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", bin + ":/usr/bin:/bin");
    ASSERT_EQ(TSIntegrationTestHome::run(kToolScripts + "/install_pdb", {}, {}, environment).exitCode, 0);
    home.write(home.path("script.py"), "a = {'x': 1}\nb = 'text'\nprint('end')\n");

    QProcess debugger;
    debugger.setProcessEnvironment(environment);
    debugger.setWorkingDirectory(home.path(""));
    debugger.start(python, {"-m", "pdb", "script.py"});
    // pdb stops before the first line, so two "next" commands run both assignments before the
    // alias is used. The sorted names then show whether the alias added any to the script's own.
    debugger.write("next\nnext\ntsdiff a b\np sorted(k for k in locals() if not k.startswith('__'))\nquit\n");
    debugger.closeWriteChannel();
    ASSERT_TRUE(debugger.waitForFinished(60000));
    EXPECT_TRUE(debugger.readAllStandardOutput().contains("['a', 'b']")) << "the alias leaves no names behind";

    const QStringList logged
        = QString::fromUtf8(TSIntegrationTestHome::read(home.path("tsdiff.log"))).split(u'\n', Qt::SkipEmptyParts);
    // Five lines: "--", then a path and a text for each of the two values. The dictionary arrives
    // as {'x': 1}, the string as text without quotes.
    ASSERT_EQ(logged.size(), 5) << qPrintable(logged.join(u'|'));
    EXPECT_EQ(logged[0], "--");
    EXPECT_EQ(logged[2], "{'x': 1}");
    EXPECT_EQ(logged[4], "text");
    // Entries 1 and 3 are the paths of the two files handed to tsdiff, deleted here so that they
    // do not outlast the test.
    for (int file : {1, 3})
        QFile::remove(logged[file]);
}

} // namespace
