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
    text.replace("\n", lineEnding);
    return byteOrderMark ? "\xEF\xBB\xBF" + text : text;
}

struct RoundTripCase
{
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
        ASSERT_EQ(chmod(QFile::encodeName(m_target).constData(), 0640), 0);
        ASSERT_TRUE(QFile::link(QStringLiteral("dotfiles/gitconfig"), m_link));
        qputenv("GIT_CONFIG_GLOBAL", QFile::encodeName(m_link));
    }
    void TearDown() override { qunsetenv("GIT_CONFIG_GLOBAL"); }

    bool update(bool remove, QString *notice)
    {
        PLError error;
        std::optional<TSIntegrationConfigFile> file = TSIntegrationConfigFile::globalGitConfigFile();
        EXPECT_EQ(file->filePath(), m_link);
        const bool written = file->updateForConfiguration(QString::fromLatin1(GetParam().tool), remove, &error, notice);
        EXPECT_TRUE(error.isNull()) << qPrintable(error.localizedDescription());
        return written;
    }
    // What git itself reads for the key; "<unset>" when nothing.
    QString gitValue(const char *key) const
    {
        const TSIntegrationTestHome::Run run =
            TSIntegrationTestHome::run(QStringLiteral("git"), {QStringLiteral("config"), QStringLiteral("--global"),
                                                               QStringLiteral("--get"), QString::fromLatin1(key)});
        return run.exitCode == 0 ? run.output.trimmed() : QStringLiteral("<unset>");
    }
    void expectLinkAndModeKept() const
    {
        EXPECT_TRUE(QFileInfo(m_link).isSymLink());
        struct stat status {};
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
    const bool asDefault = QByteArray(GetParam().tool) == "git-default";
    QString notice;
    ASSERT_TRUE(update(false, &notice));
    expectLinkAndModeKept();
    const QByteArray installed = TSIntegrationTestHome::read(m_target);
    EXPECT_EQ(installed.startsWith("\xEF\xBB\xBF"), GetParam().byteOrderMark);
    EXPECT_EQ(installed.count("\r\n"), GetParam().lineEnding == "\r\n" ? installed.count("\n") : 0);
    EXPECT_TRUE(TSIntegrationConfigFile::globalGitConfigFile()->isConfiguredFor(QString::fromLatin1(GetParam().tool)));

    EXPECT_EQ(gitValue("difftool.Tessellarium.cmd"),
              QStringLiteral(R"(tsdiff --partial-changeset --relative-path "$MERGED" -- "$LOCAL" "$REMOTE")"));
    EXPECT_EQ(gitValue("difftool.tessellarium.cmd"), QStringLiteral(R"(someone-else $LOCAL)"));
    EXPECT_EQ(gitValue("user.name"), QStringLiteral("Ada"));
    EXPECT_EQ(gitValue("diff.colorMoved"), QStringLiteral("zebra"));
    if (asDefault) {
        EXPECT_EQ(gitValue("diff.tool"), QStringLiteral("Tessellarium"));
        EXPECT_EQ(gitValue("difftool.prompt"), QStringLiteral("false"));
        EXPECT_EQ(gitValue("merge.tool"), QStringLiteral("Tessellarium"));
        const QStringList kept = TSIntegrationConfigFile::globalGitConfigFile()->originalContents()->keptLines();
        EXPECT_EQ(kept, (QStringList{QStringLiteral("\tTool = meld"), QStringLiteral("\tPROMPT = true"),
                                     QStringLiteral("\ttool = vimdiff")}));
        for (const QString &line : kept)
            EXPECT_TRUE(notice.contains(line)) << qPrintable(notice);
    } else {
        EXPECT_EQ(gitValue("diff.tool"), QStringLiteral("meld"));
        EXPECT_EQ(gitValue("difftool.prompt"), QStringLiteral("true"));
        EXPECT_EQ(gitValue("merge.tool"), QStringLiteral("vimdiff"));
        EXPECT_TRUE(notice.isEmpty()) << qPrintable(notice);
    }

    ASSERT_TRUE(update(true, &notice));
    EXPECT_EQ(TSIntegrationTestHome::read(m_target), m_original);
    EXPECT_TRUE(notice.isEmpty()) << qPrintable(notice);
    expectLinkAndModeKept();
}

// Only the default tool replaces lines of the user's.
class IntegrationConfigChangedAfterInstallTest : public IntegrationConfigRoundTripTest
{
};

// The user changed our diff tool after the install: removing leaves their
// new line and the kept ones untouched, and says which lines stay kept.
TEST_P(IntegrationConfigChangedAfterInstallTest, RemoveLeavesKeptLinesWhoseReplacementChangedAndSaysSo)
{
    QString notice;
    ASSERT_TRUE(update(false, &notice));
    QByteArray edited = TSIntegrationTestHome::read(m_target);
    ASSERT_TRUE(edited.contains("\ttool = Tessellarium" + GetParam().lineEnding + "\tcolorMoved"));
    edited.replace("\ttool = Tessellarium" + GetParam().lineEnding + "\tcolorMoved",
                   "\ttool = kdiff3" + GetParam().lineEnding + "\tcolorMoved");
    m_home.write(m_target, edited);

    update(true, &notice);
    EXPECT_EQ(gitValue("diff.tool"), QStringLiteral("kdiff3"));
    EXPECT_EQ(gitValue("merge.tool"), QStringLiteral("vimdiff"));
    const QByteArray removed = TSIntegrationTestHome::read(m_target);
    EXPECT_TRUE(removed.contains("# kept by Tessellarium: \tTool = meld")) << removed.constData();
    EXPECT_TRUE(notice.contains(QStringLiteral("\tTool = meld"))) << qPrintable(notice);
    EXPECT_FALSE(notice.contains(QStringLiteral("vimdiff"))) << qPrintable(notice);
}

const auto kRoundTripDefaultCases =
    testing::Values(RoundTripCase{"DefaultLF", "git-default", "\n", false},
                    RoundTripCase{"DefaultCRLF", "git-default", "\r\n", false},
                    RoundTripCase{"DefaultLFWithMark", "git-default", "\n", true},
                    RoundTripCase{"DefaultCRLFWithMark", "git-default", "\r\n", true});

std::string roundTripCaseName(const testing::TestParamInfo<RoundTripCase> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Named, IntegrationConfigRoundTripTest,
                         testing::Values(RoundTripCase{"NamedLF", "git-normal", "\n", false},
                                         RoundTripCase{"NamedCRLFWithMark", "git-normal", "\r\n", true}),
                         roundTripCaseName);
INSTANTIATE_TEST_SUITE_P(Default, IntegrationConfigRoundTripTest, kRoundTripDefaultCases, roundTripCaseName);
INSTANTIATE_TEST_SUITE_P(Default, IntegrationConfigChangedAfterInstallTest, kRoundTripDefaultCases, roundTripCaseName);

} // namespace
