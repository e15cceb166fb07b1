/*
 * Runs TSIntegrationConfigFile against a git configuration in a temporary home and compares the
 * bytes it leaves behind. A test first makes its TSIntegrationTestHome, since the lookup of the
 * global file answers with a path inside it, then puts a file there where the case needs one,
 * edits it through configTestUpdate and reads it back. The golden suite takes its expected bytes
 * from the fixtures folder and also asks the installed git what it understands. The plain tests
 * cover removal, links, unreadable paths, replaced lines, the choice of file and the check for an
 * existing configuration.
 */
#include "TSIntegrationConfigFile.h"
#include "TSIntegrationTestHome.h"

#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

const QString kFixtures = QStringLiteral(TS_GITCONFIG_FIXTURES);

// The exact text a missing or empty file gets for "git-normal": every line
// of ours carries our mark.
const QByteArray kNormalOnEmptyFile = "[difftool \"Tessellarium\"] # set by Tessellarium\n"
                                      "\tcmd = tsdiff --partial-changeset --relative-path \\\"$MERGED\\\" -- "
                                      "\\\"$LOCAL\\\" \\\"$REMOTE\\\" # set by Tessellarium\n"
                                      "[mergetool \"Tessellarium\"] # set by Tessellarium\n"
                                      "\tcmd = tsdiff --merge --output \\\"$MERGED\\\" --base \\\"$BASE\\\" -- "
                                      "\\\"$LOCAL\\\" --snapshot \\\"$REMOTE\\\" --snapshot # set by Tessellarium\n"
                                      "\ttrustExitCode = true # set by Tessellarium\n";

struct ConfigGoldenCase
{
    // Without its ending: the test appends ".gitconfig", while golden is a full file name such as
    // "crlf.default".
    const char *fixture;
    const char *tool;
    bool remove;
    const char *golden; // file name in the fixtures folder
};

// Looks the file up anew on each call, so a second edit does not lean on what the first object
// remembers. False stands for two things, nothing to write and a failure; only the error tells
// them apart. When the lookup gives nothing, the expectation fails and the function answers false
// instead of reading an empty optional.
bool configTestUpdate(const QString &tool, bool remove, PLError *error, QString *notice = nullptr)
{
    std::optional<TSIntegrationConfigFile> file = TSIntegrationConfigFile::globalGitConfigFile();
    EXPECT_TRUE(file.has_value());
    return file && file->updateForConfiguration(tool, remove, error, notice);
}

QByteArray configTestFixture(const QString &name)
{
    return TSIntegrationTestHome::read(QDir(kFixtures).filePath(name));
}

class IntegrationConfigGoldenTest : public testing::TestWithParam<ConfigGoldenCase>
{
};

// Each fixture edited once gives its golden bytes; the same edit again
// writes nothing and answers no without an error; real git reads the result.
TEST_P(IntegrationConfigGoldenTest, GivesGoldenBytesOnceAndGitReadsThem)
{
    const ConfigGoldenCase &row = GetParam();
    TSIntegrationTestHome home;
    const QString gitconfig = home.path(".gitconfig");
    home.write(gitconfig, configTestFixture(QString::fromLatin1(row.fixture) + ".gitconfig"));

    PLError error;
    // The answer is dropped here: the error and the golden bytes decide whether the first edit was
    // right.
    configTestUpdate(QString::fromLatin1(row.tool), row.remove, &error);
    EXPECT_TRUE(error.isNull()) << qPrintable(error.localizedDescription());
    const QByteArray written = TSIntegrationTestHome::read(gitconfig);
    const QString goldenPath = QDir(kFixtures).filePath(QString::fromLatin1(row.golden));
    // With TS_UPDATE_GOLDEN set, the output becomes the new golden file and the comparison below
    // compares it with itself. Such a run proves nothing; the changed fixtures have to be read by
    // hand.
    if (qEnvironmentVariableIsSet("TS_UPDATE_GOLDEN"))
        home.write(goldenPath, written);
    EXPECT_EQ(written, TSIntegrationTestHome::read(goldenPath)) << row.golden;

    // A fresh error object, so that nothing from the first edit can show up in the second.
    PLError againError;
    EXPECT_FALSE(configTestUpdate(QString::fromLatin1(row.tool), row.remove, &againError));
    EXPECT_TRUE(againError.isNull());
    EXPECT_EQ(TSIntegrationTestHome::read(gitconfig), written);

    // Listing makes git parse the whole file, so a broken line anywhere in it gives an exit code
    // other than 0.
    const TSIntegrationTestHome::Run list = home.run(QStringLiteral("git"), {"config", "--global", "--list"});
    EXPECT_EQ(list.exitCode, 0) << qPrintable(list.errorOutput);
    const TSIntegrationTestHome::Run cmd
        = home.run(QStringLiteral("git"), {"config", "--global", "--get", "difftool.Tessellarium.cmd"});
    // Git answers 1 for a key that has no value, which is how a removed command shows.
    if (row.remove) {
        EXPECT_EQ(cmd.exitCode, 1) << qPrintable(cmd.output);
    } else {
        // Git drops the mark at the end of the line as a comment and turns each escaped quote into
        // a plain one. The last newline is git's own output.
        EXPECT_EQ(cmd.output,
                  QStringLiteral(R"(tsdiff --partial-changeset --relative-path "$MERGED" -- "$LOCAL" "$REMOTE")"
                                 "\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, IntegrationConfigGoldenTest,
    testing::Values(ConfigGoldenCase{"empty", "git-normal", false, "empty.normal"},
                    ConfigGoldenCase{"comments-aliases", "git-normal", false, "comments-aliases.normal"},
                    ConfigGoldenCase{"comments-aliases", "git-default", false, "comments-aliases.default"},
                    ConfigGoldenCase{"crlf", "git-default", false, "crlf.default"},
                    ConfigGoldenCase{"crlf", "git-normal", true, "crlf.removed"},
                    ConfigGoldenCase{"latin1", "git-default", false, "latin1.default"},
                    ConfigGoldenCase{"continuation", "git-normal", false, "continuation.normal"},
                    ConfigGoldenCase{"continuation", "git-default", true, "continuation.removed"},
                    ConfigGoldenCase{"uppercase", "git-default", false, "uppercase.default"},
                    ConfigGoldenCase{"uppercase", "git-default", true, "uppercase.removed"},
                    ConfigGoldenCase{"user-tools", "git-default", false, "user-tools.default"},
                    ConfigGoldenCase{"user-tools", "git-normal", true, "user-tools.removed"},
                    ConfigGoldenCase{"no-final-newline", "git-normal", false, "no-final-newline.normal"}),
    [](const testing::TestParamInfo<ConfigGoldenCase> &info) {
        // Test names may hold only letters, digits and underscores, so the other characters of the
        // golden name are replaced. The second row becomes "comments_aliases_normal_1"; the index
        // keeps names distinct if two rows ever share a golden file.
        return QString::fromLatin1("%1_%2")
            .arg(QString::fromLatin1(info.param.golden).replace(u'-', u'_').replace(u'.', u'_'))
            .arg(info.index)
            .toStdString();
    });

// Configuring and then removing gives back every byte of a file, the lines
// that configuring replaced included. (The user-tools fixture already names
// our merge tool: that line is ours, and removing takes it out.)
TEST(IntegrationConfigFile, ConfigureThenRemoveRestoresTheOriginalBytes)
{
    // The includes-crlf fixture has no golden row; it is checked only here, against its own bytes.
    for (const char *fixture :
         {"comments-aliases", "latin1", "includes-crlf", "crlf", "continuation", "uppercase", "empty"}) {
        for (const char *tool : {"git-normal", "git-default"}) {
            SCOPED_TRACE(std::string(fixture) + " " + tool);
            // A new home for each pair, so that no round sees the file of the one before.
            TSIntegrationTestHome home;
            const QByteArray original = configTestFixture(QString::fromLatin1(fixture) + ".gitconfig");
            home.write(home.path(".gitconfig"), original);
            PLError error;
            // Both edits must report a write. If the first wrote nothing, the comparison with the
            // original would hold without having tested anything.
            EXPECT_TRUE(configTestUpdate(QString::fromLatin1(tool), false, &error));
            EXPECT_TRUE(configTestUpdate(QString::fromLatin1(tool), true, &error));
            EXPECT_TRUE(error.isNull());
            EXPECT_EQ(TSIntegrationTestHome::read(home.path(".gitconfig")), original);
        }
    }
}

TEST(IntegrationConfigFile, AMissingFileIsCreatedWithExactlyTheConfiguration)
{
    TSIntegrationTestHome home;
    PLError error;
    // The made file opens with a line of its own ahead of the entries. Removal has to tell such a
    // file from one that was there but empty, as the next test requires.
    EXPECT_TRUE(configTestUpdate(QStringLiteral("git-normal"), false, &error));
    EXPECT_EQ(TSIntegrationTestHome::read(home.path(".gitconfig")),
              "# file made by Tessellarium\n" + kNormalOnEmptyFile);
}

// Removing leaves the file as it was before the first install: an empty
// file stays empty, a missing one is missing again, and one the install
// made keeps only what the user wrote into it since.
TEST(IntegrationConfigFile, RemovingGivesBackAnEmptyOrMissingFile)
{
    const struct
    {
        const char *name;
        // No value means that there is no file, which differs from an empty file. The same goes
        // for after.
        std::optional<QByteArray> before;
        QByteArray userAddsAfterInstall;
        std::optional<QByteArray> after;
    } rows[] = {
        {"empty", QByteArray(), {}, QByteArray()},
        {"missing", std::nullopt, {}, std::nullopt},
        {"missing, the user adds a setting", std::nullopt, "[user]\n\tname = Ada\n",
         QByteArray("[user]\n\tname = Ada\n")},
    };
    for (const auto &row : rows) {
        for (const char *tool : {"git-normal", "git-default"}) {
            SCOPED_TRACE(std::string(row.name) + " " + tool);
            TSIntegrationTestHome home;
            const QString gitconfig = home.path(".gitconfig");
            if (row.before)
                home.write(gitconfig, *row.before);
            PLError error;
            ASSERT_TRUE(configTestUpdate(QString::fromLatin1(tool), false, &error));
            // Rows without an addition get the same bytes written back. In the last row the user's
            // two lines follow ours, and removal must take out everything above them and keep the
            // file.
            home.write(gitconfig, TSIntegrationTestHome::read(gitconfig) + row.userAddsAfterInstall);
            EXPECT_TRUE(configTestUpdate(QString::fromLatin1(tool), true, &error));
            EXPECT_TRUE(error.isNull()) << qPrintable(error.localizedDescription());
            EXPECT_EQ(QFileInfo::exists(gitconfig), row.after.has_value());
            if (row.after) {
                EXPECT_EQ(TSIntegrationTestHome::read(gitconfig), *row.after);
            }
        }
    }
}

// A dotfile manager's link stays a link; the file it points at is written
// and keeps its mode.
TEST(IntegrationConfigFile, ALinkedFileIsWrittenWhereItLiesAndKeepsItsMode)
{
    TSIntegrationTestHome home;
    const QString target = home.path("dotfiles/gitconfig");
    home.write(target, configTestFixture(QStringLiteral("comments-aliases.gitconfig")));
    // Owner read and write is 0600. It is set explicitly, so the result does not depend on the
    // umask of the test run.
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The link's text is relative and is resolved from the folder of the link, which is the home.
    ASSERT_TRUE(QFile::link(QStringLiteral("dotfiles/gitconfig"), home.path(".gitconfig")));

    PLError error;
    EXPECT_TRUE(configTestUpdate(QStringLiteral("git-normal"), false, &error));
    // Replacing the path by a new file, instead of writing to what it points at, would leave a
    // plain file here.
    EXPECT_TRUE(QFileInfo(home.path(".gitconfig")).isSymLink());
    EXPECT_EQ(TSIntegrationTestHome::read(target), configTestFixture(QStringLiteral("comments-aliases.normal")));
    // The struct keyword is needed, because stat also names the function called below.
    struct stat status
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &status), 0);
    // The mask keeps the permission bits and drops the file type that st_mode holds as well.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST(IntegrationConfigFile, AFileThatCannotBeReadIsNeverWritten)
{
    TSIntegrationTestHome home;
    // A folder in the file's place cannot be read as a file even by root, whereas removed
    // permissions would not stop root.
    ASSERT_TRUE(QDir().mkpath(home.path(".gitconfig")));
    PLError error;
    EXPECT_FALSE(configTestUpdate(QStringLiteral("git-normal"), false, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_TRUE(QFileInfo(home.path(".gitconfig")).isDir());
    // The failure must not make the edit turn to the other place where git looks for a global
    // file.
    EXPECT_FALSE(QFile::exists(home.path(".config/git/config")));
}

// Someone else's command in our section is not lost: it is kept as a
// comment above ours, and removing ours puts it back byte for byte.
TEST(IntegrationConfigFile, AReplacedCommandIsKeptAndComesBack)
{
    TSIntegrationTestHome home;
    // The long value would show if the kept line were wrapped or cut short.
    const QByteArray otherCommand = "\tcmd = other " + QByteArray(200, 'x') + "\n";
    home.write(home.path(".gitconfig"), "[difftool \"Tessellarium\"]\n" + otherCommand);
    PLError error;
    QString notice;
    ASSERT_TRUE(configTestUpdate(QStringLiteral("git-normal"), false, &error, &notice));
    const QByteArray installed = TSIntegrationTestHome::read(home.path(".gitconfig"));
    // The whole old line, its tab included, follows the prefix. The header carries no mark, since
    // it was there before us.
    EXPECT_TRUE(installed.startsWith("[difftool \"Tessellarium\"]\n# kept by Tessellarium: " + otherCommand
                                     + "\tcmd = tsdiff --partial-changeset"))
        << installed.constData();
    EXPECT_TRUE(notice.contains(QStringLiteral("cmd = other"))) << qPrintable(notice);

    // The notice goes in still holding the text of the install, so finding it empty afterwards
    // shows that the update resets it.
    ASSERT_TRUE(configTestUpdate(QStringLiteral("git-normal"), true, &error, &notice));
    EXPECT_EQ(TSIntegrationTestHome::read(home.path(".gitconfig")), "[difftool \"Tessellarium\"]\n" + otherCommand);
    EXPECT_TRUE(notice.isEmpty()) << qPrintable(notice);
}

TEST(IntegrationConfigFile, TheGlobalFileIsTheOneGitReads)
{
    TSIntegrationTestHome home;
    // With no .gitconfig in the home, the file under .config is the one in use.
    home.write(home.path(".config/git/config"), "[user]\n\tname = Ada\n");
    EXPECT_EQ(TSIntegrationConfigFile::globalGitConfigFile()->filePath(), home.path(".config/git/config"));

    // Being there is enough to take precedence: this file is empty.
    home.write(home.path(".gitconfig"), "");
    EXPECT_EQ(TSIntegrationConfigFile::globalGitConfigFile()->filePath(), home.path(".gitconfig"));

    // The variable wins over both files, although nothing exists at the path it names.
    qputenv("GIT_CONFIG_GLOBAL", QFile::encodeName(home.path("elsewhere")));
    EXPECT_EQ(TSIntegrationConfigFile::globalGitConfigFile()->filePath(), home.path("elsewhere"));
}

TEST(IntegrationConfigFile, IsConfiguredForNamesWhatTheFileHolds)
{
    struct Row
    {
        const char *name;
        QByteArray contents;
        bool normal;
        bool defaultTool;
    };
    const QByteArray normal = kNormalOnEmptyFile;
    // Only the final "--snapshot" of the merge command stands before a "#", so the extra option
    // lands at the end of that one line. A command that merely continues ours still counts as
    // configured.
    const QByteArray longer = QByteArray(kNormalOnEmptyFile).replace("--snapshot #", "--snapshot --extra #");
    // The added lines carry no mark, so the answer has to come from the values and not from who
    // wrote them. This file also counts as "git-normal", whose entries it contains.
    const QByteArray defaults = normal
        + "[diff]\n\ttool = Tessellarium\n[difftool]\n\tprompt = false\n\ttrustExitCode = true\n"
          "[merge]\n\ttool = Tessellarium\n[mergetool]\n\tprompt = false\n";
    const QByteArray otherValue
        = QByteArray(kNormalOnEmptyFile).replace("trustExitCode = true", "trustExitCode = false");
    // The text of the merge command is still in the file, but behind a "#". One missing entry is
    // enough for a no.
    const QByteArray commentedOut
        = QByteArray(kNormalOnEmptyFile).replace("\tcmd = tsdiff --merge", "\t# cmd = tsdiff --merge");
    for (const Row &row :
         {Row{"nothing", "[user]\n\tname = Ada\n", false, false}, Row{"normal", normal, true, false},
          Row{"longer command", longer, true, false}, Row{"default", defaults, true, true},
          Row{"other value", otherValue, false, false}, Row{"commented out", commentedOut, false, false}}) {
        SCOPED_TRACE(row.name);
        TSIntegrationTestHome home;
        home.write(home.path(".gitconfig"), row.contents);
        const std::optional<TSIntegrationConfigFile> file = TSIntegrationConfigFile::globalGitConfigFile();
        EXPECT_EQ(file->isConfiguredFor(QStringLiteral("git-normal")), row.normal);
        EXPECT_EQ(file->isConfiguredFor(QStringLiteral("git-default")), row.defaultTool);
    }
}

TEST(IntegrationConfigFile, AMissingFileIsNotConfigured)
{
    TSIntegrationTestHome home;
    // The lookup gives an object even where no file exists, and asking it is not an error.
    EXPECT_FALSE(TSIntegrationConfigFile::globalGitConfigFile()->isConfiguredFor(QStringLiteral("git-normal")));
}

} // namespace
