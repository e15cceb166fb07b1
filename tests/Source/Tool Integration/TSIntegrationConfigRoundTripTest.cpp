/*
 * Installs and removes the git tools in a user's configuration and checks that the user's content
 * survives. Both suites point GIT_CONFIG_GLOBAL at a link in a temporary home, so each edit, by us
 * or by git, goes through the link to the file in dotfiles. The first suite does one install and
 * one removal and compares bytes, mode, kept lines and notice. The second walks through a list of
 * steps in which the user changes or unsets our lines with git in between, then compares what is
 * left with the original.
 */
#include "../../tsdiff/TSCLITestPrinters.h"
#include "TSIntegrationConfigFile.h"
#include "TSIntegrationTestHome.h"

#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// A user's own file: their diff and merge tools and prompt in other letter
// cases than ours, a tool whose subsection differs from ours only in case
// (another tool to git), and settings of theirs around them.
QByteArray roundTripUserFile(const QByteArray &lineEnding, bool byteOrderMark)
{
    // Git ignores case in section and key names but not in the quoted subsection, so "[Diff]" is
    // the section our default tool writes to, while "tessellarium" is a different tool from ours.
    QByteArray text = "[user]\n"
                      "\tname = Ada\n"
                      "[Diff]\n"
                      "\tTool = meld\n"
                      "\tcolorMoved = zebra\n"
                      "[DiffTool]\n"
                      "\tPROMPT = true\n"
                      "[DiffTool \"tessellarium\"]\n"
                      "\tcmd = someone-else \"$LOCAL\"\n"
                      "[MERGE]\n"
                      "\ttool = vimdiff\n"
                      "[alias]\n"
                      "\tst = status\n";
    // Line ends are converted first and the mark is put in front afterwards. With "\r\n" and the
    // mark, the file starts with the three mark bytes followed by "[user]" and "\r\n".
    text.replace("\n", lineEnding);
    return byteOrderMark ? "\xEF\xBB\xBF" + text : text;
}

struct RoundTripCase
{
    // Becomes the end of the test's name, so only letters, digits and underscores will do.
    const char *name;
    const char *tool;
    QByteArray lineEnding;
    bool byteOrderMark;
};

class IntegrationConfigRoundTripTest : public testing::TestWithParam<RoundTripCase>
{
protected:
    // GIT_CONFIG_GLOBAL names a link; the file it points at has mode 0640.
    void SetUp() override
    {
        m_target = m_home.path("dotfiles/gitconfig");
        m_link = m_home.path("gitconfig-link");
        m_original = roundTripUserFile(GetParam().lineEnding, GetParam().byteOrderMark);
        m_home.write(m_target, m_original);
        // The mode is set after writing and differs from 0600 and 0644, so a file made anew with a
        // usual mode would be noticed.
        ASSERT_EQ(chmod(QFile::encodeName(m_target).constData(), 0640), 0);
        ASSERT_TRUE(QFile::link(QStringLiteral("dotfiles/gitconfig"), m_link));
        // The variable names the link and not the target, so the edits have to find the target by
        // themselves.
        qputenv("GIT_CONFIG_GLOBAL", QFile::encodeName(m_link));
    }
    // The environment belongs to the whole process; left set, the variable would send later tests
    // to a path of this home.
    void TearDown() override { qunsetenv("GIT_CONFIG_GLOBAL"); }

    // Answers whether the file was written. An error fails the test here, so for the caller false
    // can only mean that there was nothing to change.
    bool update(bool remove, QString *notice)
    {
        PLError error;
        std::optional<TSIntegrationConfigFile> file = TSIntegrationConfigFile::globalGitConfigFile();
        // The path reported is that of the link, not the resolved target.
        EXPECT_EQ(file->filePath(), m_link);
        const bool written = file->updateForConfiguration(QString::fromLatin1(GetParam().tool), remove, &error, notice);
        EXPECT_TRUE(error.isNull()) << qPrintable(error.localizedDescription());
        return written;
    }
    // What git itself reads for the key; "<unset>" when nothing.
    QString gitValue(const char *key) const
    {
        const TSIntegrationTestHome::Run run = TSIntegrationTestHome::run(
            QStringLiteral("git"),
            {QStringLiteral("config"), QStringLiteral("--global"), QStringLiteral("--get"), QString::fromLatin1(key)});
        // Trimming takes off the newline git prints. Each exit code other than 0 gives "<unset>",
        // so a file git cannot parse also shows up as a missing value.
        return run.exitCode == 0 ? run.output.trimmed() : QStringLiteral("<unset>");
    }
    void expectLinkAndModeKept() const
    {
        EXPECT_TRUE(QFileInfo(m_link).isSymLink());
        struct stat status
        {
        };
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_EQ(stat(QFile::encodeName(m_target).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
    }

    TSIntegrationTestHome m_home;
    QString m_target;
    QString m_link;
    QByteArray m_original;
};

// Installing keeps every value of the user's (as a comment where ours
// replaces it, and says so), git then reads our tool, and removing gives
// back the file byte for byte, through the link, with its mode.
TEST_P(IntegrationConfigRoundTripTest, InstallKeepsTheUsersValuesAndRemoveRestoresEveryByte)
{
    // Wrapped in a QByteArray to compare the text; two plain char pointers would be compared by
    // address.
    const bool asDefault = QByteArray(GetParam().tool) == "git-default";
    QString notice;
    ASSERT_TRUE(update(false, &notice));
    expectLinkAndModeKept();
    const QByteArray installed = TSIntegrationTestHome::read(m_target);
    EXPECT_EQ(installed.startsWith("\xEF\xBB\xBF"), GetParam().byteOrderMark);
    // In a CRLF file each "\n" must belong to a "\r\n", so both counts agree; in an LF file there
    // must be no "\r\n". A line of ours with the wrong ending breaks the count either way.
    EXPECT_EQ(installed.count("\r\n"), GetParam().lineEnding == "\r\n" ? installed.count("\n") : 0);
    EXPECT_TRUE(TSIntegrationConfigFile::globalGitConfigFile()->isConfiguredFor(QString::fromLatin1(GetParam().tool)));

    EXPECT_EQ(gitValue("difftool.Tessellarium.cmd"),
              QStringLiteral(R"(tsdiff --partial-changeset --relative-path "$MERGED" -- "$LOCAL" "$REMOTE")"));
    // The user's quotes are not escaped in the file, so git removes them from the value. Those in
    // our command are escaped and therefore stay.
    EXPECT_EQ(gitValue("difftool.tessellarium.cmd"), QStringLiteral(R"(someone-else $LOCAL)"));
    EXPECT_EQ(gitValue("user.name"), QStringLiteral("Ada"));
    EXPECT_EQ(gitValue("diff.colorMoved"), QStringLiteral("zebra"));
    if (asDefault) {
        EXPECT_EQ(gitValue("diff.tool"), QStringLiteral("Tessellarium"));
        EXPECT_EQ(gitValue("difftool.prompt"), QStringLiteral("false"));
        EXPECT_EQ(gitValue("merge.tool"), QStringLiteral("Tessellarium"));
        // Kept lines come back in file order, with the user's tab and letter case but without our
        // prefix or a line end; the CRLF cases expect the same three strings.
        const QStringList kept = TSIntegrationConfigFile::globalGitConfigFile()->originalContents()->keptLines();
        EXPECT_EQ(kept,
                  (QStringList{QStringLiteral("\tTool = meld"), QStringLiteral("\tPROMPT = true"),
                               QStringLiteral("\ttool = vimdiff")}));
        for (const QString &line : kept)
            EXPECT_TRUE(notice.contains(line)) << qPrintable(notice);
    } else {
        // The named tool adds only its own subsections, so nothing of the user's is replaced and
        // there is nothing to tell.
        EXPECT_EQ(gitValue("diff.tool"), QStringLiteral("meld"));
        EXPECT_EQ(gitValue("difftool.prompt"), QStringLiteral("true"));
        EXPECT_EQ(gitValue("merge.tool"), QStringLiteral("vimdiff"));
        EXPECT_TRUE(notice.isEmpty()) << qPrintable(notice);
    }

    // In the default cases the notice still holds the lines listed at the install, so the removal
    // has to empty it.
    ASSERT_TRUE(update(true, &notice));
    EXPECT_EQ(TSIntegrationTestHome::read(m_target), m_original);
    EXPECT_TRUE(notice.isEmpty()) << qPrintable(notice);
    expectLinkAndModeKept();
}

// Both line endings, each with and without the byte order mark. The default tool gets all four
// combinations because it is the one that replaces lines of the user.
const auto kRoundTripDefaultCases = testing::Values(RoundTripCase{"DefaultLF", "git-default", "\n", false},
                                                    RoundTripCase{"DefaultCRLF", "git-default", "\r\n", false},
                                                    RoundTripCase{"DefaultLFWithMark", "git-default", "\n", true},
                                                    RoundTripCase{"DefaultCRLFWithMark", "git-default", "\r\n", true});

std::string roundTripCaseName(const testing::TestParamInfo<RoundTripCase> &info)
{
    return info.param.name;
}

// Two instantiations of one suite need different prefixes, here Named and Default; they share the
// function that names the cases.
INSTANTIATE_TEST_SUITE_P(Named, IntegrationConfigRoundTripTest,
                         testing::Values(RoundTripCase{"NamedLF", "git-normal", "\n", false},
                                         RoundTripCase{"NamedCRLFWithMark", "git-normal", "\r\n", true}),
                         roundTripCaseName);
INSTANTIATE_TEST_SUITE_P(Default, IntegrationConfigRoundTripTest, kRoundTripDefaultCases, roundTripCaseName);

// What a user does between our edits, and what git itself reads.
enum class SequenceStep { Install, Remove, UserChangesOurValue, UserRemovesOurLine };

struct SequenceCase
{
    const char *name;
    // Has to start with Install and end with Remove: the steps between work on our lines, and the
    // checks after the loop expect us to be gone.
    QList<SequenceStep> steps;
};

struct SequenceFile
{
    const char *name;
    QByteArray lineEnding;
    bool byteOrderMark;
    // False leaves the last line open, so anything added after it must end that line first.
    bool finalNewline;
    // No file at all before the first install: the link dangles.
    bool missing = false;
};

struct SequenceTool
{
    const char *tool;
    // The user's own edits of our lines, made with git: a value changed,
    // then a line taken out.
    const char *changedKey;
    // Must differ from the value we write. Otherwise git's edit brings no new line and the test
    // stops at the search for it.
    const char *changedValue;
    // The header git's change leaves in the file with it; none when the
    // section was the user's.
    const char *changedSection;
    // Git's plain unset fails on a key with several values, so this has to be a key with a single
    // live line while we are installed. A user's line kept as a comment does not count.
    const char *removedKey;
    // What git reads for removedKey once we are gone.
    const char *removedKeyAfterwards;
};

// A user's file with comments of both kinds, an include, and settings our
// default tool replaces, in other letter cases than ours.
QByteArray sequenceUserFile(const SequenceFile &file)
{
    // Git resolves the include from the folder of the path it was given, which is that of the
    // link. The path therefore starts with "dotfiles/", although the target itself lies in that
    // folder.
    QByteArray text = "# my settings\n"
                      "[user]\n"
                      "\tname = Ada\n"
                      "[include]\n"
                      "\tpath = dotfiles/extra.gitconfig\n"
                      "[Diff]\n"
                      "\tTool = meld\n"
                      "\tcolorMoved = zebra\n"
                      "[DiffTool]\n"
                      "\tPROMPT = true\n"
                      "; vimdiff for merges\n"
                      "[MERGE]\n"
                      "\ttool = vimdiff\n"
                      "[alias]\n"
                      "\tst = status\n";
    // Done before the line ends are converted, while each is one character. Chopping one character
    // afterwards would leave a lone "\r" in the CRLF files.
    if (!file.finalNewline)
        text.chop(1);
    text.replace("\n", file.lineEnding);
    return file.byteOrderMark ? "\xEF\xBB\xBF" + text : text;
}

// The three parts of the parameter have different types, so the tests pick them out by type and
// not by position.
class IntegrationConfigSequenceTest
    : public testing::TestWithParam<std::tuple<SequenceTool, SequenceFile, SequenceCase>>
{
protected:
    // GIT_CONFIG_GLOBAL names a link to the file, which includes another.
    void SetUp() override
    {
        m_target = m_home.path("dotfiles/gitconfig");
        m_link = m_home.path("gitconfig-link");
        const SequenceFile &file = std::get<SequenceFile>(GetParam());
        // Written in the missing case too, so the folder of the target exists even when the target
        // does not.
        m_home.write(m_home.path("dotfiles/extra.gitconfig"), "[alias]\n\tco = checkout\n");
        // In the missing case m_original stays empty and the target is left out; the link below
        // can still be made, since a link may point at nothing.
        if (!file.missing) {
            m_original = sequenceUserFile(file);
            m_home.write(m_target, m_original);
        }
        ASSERT_TRUE(QFile::link(QStringLiteral("dotfiles/gitconfig"), m_link));
        qputenv("GIT_CONFIG_GLOBAL", QFile::encodeName(m_link));
    }
    void TearDown() override { qunsetenv("GIT_CONFIG_GLOBAL"); }

    void update(bool remove)
    {
        PLError error;
        // The answer is dropped, because a second install in a row may find nothing to write.
        TSIntegrationConfigFile::globalGitConfigFile()->updateForConfiguration(
            QString::fromLatin1(std::get<SequenceTool>(GetParam()).tool), remove, &error);
        EXPECT_TRUE(error.isNull()) << qPrintable(error.localizedDescription());
    }
    void git(const QStringList &arguments)
    {
        const TSIntegrationTestHome::Run run = TSIntegrationTestHome::run(
            QStringLiteral("git"), QStringList{QStringLiteral("config"), QStringLiteral("--global")} + arguments);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(arguments.join(u' ')) << qPrintable(run.errorOutput);
    }
    QString gitValue(const char *key) const
    {
        // With --global git does not follow includes unless told to; without --includes, alias.co
        // from the second file would read as unset.
        const TSIntegrationTestHome::Run run = TSIntegrationTestHome::run(
            QStringLiteral("git"),
            {QStringLiteral("config"), QStringLiteral("--global"), QStringLiteral("--includes"),
             QStringLiteral("--get"), QString::fromLatin1(key)});
        return run.exitCode == 0 ? run.output.trimmed() : QStringLiteral("<unset>");
    }

    TSIntegrationTestHome m_home;
    QString m_target;
    QString m_link;
    QByteArray m_original;
};

// Whatever the user did to our lines between our edits, removing gives back
// every byte of theirs; a value of ours the user changed stays as they left
// it. Git reads our tool while we are installed and theirs afterwards.
TEST_P(IntegrationConfigSequenceTest, RemoveGivesBackTheUsersFile)
{
    const SequenceTool &tool = std::get<SequenceTool>(GetParam());
    const bool asDefault = QByteArray(tool.tool) == "git-default";
    const bool missing = std::get<SequenceFile>(GetParam()).missing;
    // What git reads of the user's own tools.
    const QString usersDiffTool = missing ? QStringLiteral("<unset>") : QStringLiteral("meld");
    const QString usersMergeTool = missing ? QStringLiteral("<unset>") : QStringLiteral("vimdiff");
    const QString usersPrompt = missing ? QStringLiteral("<unset>") : QStringLiteral("true");
    // Stays empty unless the user changes a value of ours; the checks after the loop choose their
    // branch by it.
    QByteArray changedLine;
    for (const SequenceStep step : std::get<SequenceCase>(GetParam()).steps) {
        switch (step) {
        case SequenceStep::Install:
            update(false);
            // Holds for a second install as well: where the user changed our value in between,
            // ours is in force again until the removal.
            EXPECT_TRUE(
                TSIntegrationConfigFile::globalGitConfigFile()->isConfiguredFor(QString::fromLatin1(tool.tool)));
            EXPECT_EQ(gitValue("difftool.Tessellarium.cmd"),
                      QStringLiteral(R"(tsdiff --partial-changeset --relative-path "$MERGED" -- "$LOCAL" "$REMOTE")"));
            EXPECT_EQ(gitValue("mergetool.Tessellarium.trustExitCode"), QStringLiteral("true"));
            EXPECT_EQ(gitValue("diff.tool"), asDefault ? QStringLiteral("Tessellarium") : usersDiffTool);
            EXPECT_EQ(gitValue("merge.tool"), asDefault ? QStringLiteral("Tessellarium") : usersMergeTool);
            EXPECT_EQ(gitValue("difftool.prompt"), asDefault ? QStringLiteral("false") : usersPrompt);
            break;
        case SequenceStep::Remove:
            update(true);
            EXPECT_EQ(gitValue("difftool.Tessellarium.cmd"), QStringLiteral("<unset>"));
            break;
        case SequenceStep::UserChangesOurValue: {
            const QByteArray before = TSIntegrationTestHome::read(m_target);
            git({QString::fromLatin1(tool.changedKey), QString::fromLatin1(tool.changedValue)});
            // The line git wrote in place of ours.
            const QList<QByteArray> beforeLines = TSIntegrationTestHome::lines(before);
            // The new line is the one that was not there before. For the default tool, our marked
            // merge.tool line gives way to one that names kdiff3. It is remembered exactly as git
            // wrote it, to be found again at the end.
            for (const QByteArray &line : TSIntegrationTestHome::lines(TSIntegrationTestHome::read(m_target))) {
                if (!beforeLines.contains(line))
                    changedLine = line;
            }
            // With an empty line the final checks would take the branch for an unchanged file, so
            // the test stops here.
            ASSERT_FALSE(changedLine.isEmpty());
            break;
        }
        case SequenceStep::UserRemovesOurLine:
            git({QStringLiteral("--unset"), QString::fromLatin1(tool.removedKey)});
            break;
        }
    }

    // Looks at the link itself, so it also holds when the target is gone and the link dangles
    // again.
    EXPECT_TRUE(QFileInfo(m_link).isSymLink());
    // The included file belongs to the user too, and no step may write to it.
    EXPECT_EQ(TSIntegrationTestHome::read(m_home.path("dotfiles/extra.gitconfig")),
              QByteArray("[alias]\n\tco = checkout\n"));
    if (missing) {
        // Nothing is left of a file we made, but a line the user changed,
        // under its section's header.
        if (changedLine.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(m_target)) << TSIntegrationTestHome::read(m_target).constData();
            return;
        }
        const QList<QByteArray> lines = TSIntegrationTestHome::lines(TSIntegrationTestHome::read(m_target));
        // Asserted, because the next checks index both lines. For "git-normal" they are the
        // mergetool header without our mark and the user's trustExitCode line; the line that marks
        // a file as made by us must be gone too.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith('[') && !lines[0].contains("# set by")) << lines[0].constData();
        EXPECT_EQ(lines[1], changedLine);
        EXPECT_EQ(gitValue(tool.changedKey), QString::fromLatin1(tool.changedValue));
        return;
    }
    // This value comes from the included file, so it also shows that the include line still works.
    EXPECT_EQ(gitValue("alias.co"), QStringLiteral("checkout"));
    EXPECT_EQ(gitValue("user.name"), QStringLiteral("Ada"));
    const QByteArray removed = TSIntegrationTestHome::read(m_target);
    if (changedLine.isEmpty()) {
        EXPECT_EQ(removed, m_original);
        EXPECT_EQ(gitValue("diff.tool"), QStringLiteral("meld"));
        EXPECT_EQ(gitValue("merge.tool"), QStringLiteral("vimdiff"));
        // For "git-default" this is the user's meld again, for "git-normal" nothing, and it holds
        // whether or not the sequence had unset the key.
        EXPECT_EQ(gitValue(tool.removedKey), QString::fromLatin1(tool.removedKeyAfterwards));
        return;
    }
    // The user's line stays where they left it, every line of the file
    // around it as it was (the one before it ends where it was the last).
    EXPECT_EQ(gitValue(tool.changedKey), QString::fromLatin1(tool.changedValue));
    // Compared as lines, so that the user's line can be taken out wherever it lies. Only one
    // occurrence goes; a duplicate would remain and fail the comparison below.
    QList<QByteArray> lines = TSIntegrationTestHome::lines(removed);
    EXPECT_TRUE(lines.removeOne(changedLine)) << removed.constData();
    // Null for "git-default", whose changed line sits in the user's own "[MERGE]" section. For
    // "git-normal" the section was ours, and its header has to stay or the user's line would fall
    // under another one.
    if (tool.changedSection) {
        EXPECT_TRUE(lines.removeOne(tool.changedSection)) << removed.constData();
    }
    // The user's old lines have to be back as live lines, not as comments. For "git-default" the
    // file then names both vimdiff and kdiff3 as merge.tool, and git reads kdiff3 because the last
    // value counts.
    EXPECT_EQ(lines, TSIntegrationTestHome::lines(m_original)) << removed.constData();
    EXPECT_FALSE(removed.contains(TSIntegrationConfigFileContents::OwnLineMark.toUtf8())) << removed.constData();
}

const QList<SequenceStep> kInstallRemove{SequenceStep::Install, SequenceStep::Remove};

// Each of the two tools meets each of the six files and four sequences, 48 tests in all.
INSTANTIATE_TEST_SUITE_P(
    Sequences, IntegrationConfigSequenceTest,
    testing::Combine(
        testing::Values(SequenceTool{"git-default", "merge.tool", "kdiff3", nullptr, "diff.tool", "meld"},
                        SequenceTool{"git-normal", "mergetool.Tessellarium.trustExitCode", "false",
                                     "[mergetool \"Tessellarium\"]", "difftool.Tessellarium.cmd", "<unset>"}),
        testing::Values(SequenceFile{"LF", "\n", false, true}, SequenceFile{"CRLF", "\r\n", false, true},
                        SequenceFile{"MarkCRLF", "\r\n", true, true},
                        SequenceFile{"NoFinalNewline", "\n", false, false},
                        SequenceFile{"MarkCRLFNoFinalNewline", "\r\n", true, false},
                        SequenceFile{"Missing", "\n", false, true, true}),
        testing::Values(SequenceCase{"InstallRemove", kInstallRemove},
                        SequenceCase{"InstallInstallRemove",
                                     {SequenceStep::Install, SequenceStep::Install, SequenceStep::Remove}},
                        SequenceCase{"InstallChangeInstallRemove",
                                     {SequenceStep::Install, SequenceStep::UserChangesOurValue, SequenceStep::Install,
                                      SequenceStep::Remove}},
                        SequenceCase{"InstallUnsetRemove",
                                     {SequenceStep::Install, SequenceStep::UserRemovesOurLine, SequenceStep::Remove}})),
    [](const auto &info) {
        // The three names are joined, as in "DefaultMarkCRLFInstallRemove". The std::string makes
        // this a comparison of text instead of addresses.
        return std::string(std::get<SequenceTool>(info.param).tool == std::string("git-default") ? "Default" : "Named")
            + std::get<SequenceFile>(info.param).name + std::get<SequenceCase>(info.param).name;
    });

} // namespace
