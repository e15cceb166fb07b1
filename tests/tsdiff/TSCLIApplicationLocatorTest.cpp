// Which application builds the tool accepts, and which programs it would launch.
#include "TSCLIApplicationLocator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The rows stand on both sides of each limit: 150 and 11016 are still accepted, 149 and 11017 are
// the first refused. The message depends on which side is too old, the application or the tool.
TEST(TSCLIApplicationLocator, BuildCheckAcceptsTheToolsWindow)
{
    const std::string path = "/opt/Tessellarium";
    const struct Row
    {
        qint64 version;
        bool accepted;
        // Only the beginning has to match, so the row for version 0 can stop before the path.
        // Accepted rows have no error to compare it with.
        const char *messageStart;
    } rows[] = {
        {150, true, ""},
        {11015, true, ""},
        {11016, true, ""},
        {149, false,
         "The version of Tessellarium installed at /opt/Tessellarium (version 149) is too old to be launched by tsdiff "
         "(version 11016)"},
        {0, false, "The version of Tessellarium installed at"},
        {11017, false,
         "This version of tsdiff (version 11016) is too old to launch the version of Tessellarium installed at "
         "/opt/Tessellarium (version 11017)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.version);
        // Made anew for each row, so an error left by one version cannot count for the next.
        std::optional<TSCLIError> error;
        EXPECT_EQ(TSCLIApplicationLocator::isRequiredApplicationVersion(row.version, path, &error), row.accepted);
        EXPECT_EQ(error.has_value(), !row.accepted);
        if (error) {
            EXPECT_TRUE(error->localizedDescription().starts_with(row.messageStart)) << error->localizedDescription();
        }
    }
}

TEST(TSCLIApplicationLocator, ProgramInTheTrashIsNeverLaunched)
{
    QTemporaryDir folder;
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    // The home trash is the Trash folder under XDG_DATA_HOME, so the second row's path lies in it
    // and the user's own trash stays untouched.
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral(".local/share"))));
    // A volume's trash folder carries the user's ID in its name: for user 1000 it is .Trash-1000.
    const QString volumeTrash = QStringLiteral(".Trash-%1").arg(::getuid());
    const struct Row
    {
        QString relative;
        bool usable;
    } rows[] = {
        {QStringLiteral("bin/Tessellarium"), true},
        {QStringLiteral(".local/share/Trash/files/Tessellarium"), false},
        {volumeTrash + QStringLiteral("/files/Tessellarium"), false},
        // Only the desktop's own trash folders count, not names that look alike.
        {QStringLiteral("old.Trash/Tessellarium"), true},
        {QStringLiteral("Backups/Trash/Tessellarium"), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.relative.toStdString());
        const QString program = folder.filePath(row.relative);
        QDir().mkpath(QFileInfo(program).path());
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The empty file gets the owner's execute bit in each row, so the rows differ only in
        // their folder.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        std::optional<TSCLIError> error;
        EXPECT_EQ(TSCLIApplicationLocator::usableApplicationPath(QFile::encodeName(program).toStdString(), &error)
                      .has_value(),
                  row.usable);
        if (!row.usable) {
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->localizedDescription(), TSCLIApplicationLocator::TrashMessage);
        }
    }
    // The environment belongs to the whole process: without this, later cases would look for data
    // in the deleted temporary folder.
    qputenv("XDG_DATA_HOME", savedDataHome);
}

TEST(TSCLIApplicationLocator, LaunchEnvironmentDropsGitVariablesAndMarksTheLaunch)
{
    const std::vector<std::string> caller
        = {"GIT_DIR=/r/.git", "GIT_CONFIG_PARAMETERS='core.x=1'", "GITHUB_TOKEN_NOT_GIT=kept",
           "HOME=/home/u",    "GIT_CONFIG_GLOBAL=/home/u/g",      "TSApplicationLaunchedFromTSDiff=0"};
    // GITHUB_TOKEN_NOT_GIT shows that beginning with GIT is not enough to drop a variable, and
    // GIT_CONFIG_GLOBAL is kept although it begins with GIT_. The caller's marker of 0 must not
    // survive beside the new 1, and the kept entries hold their order.
    EXPECT_EQ(TSCLIApplicationLocator::launchEnvironment(caller),
              (std::vector<std::string>{"GITHUB_TOKEN_NOT_GIT=kept", "HOME=/home/u", "GIT_CONFIG_GLOBAL=/home/u/g",
                                        "TSApplicationLaunchedFromTSDiff=1"}));
}

} // namespace
