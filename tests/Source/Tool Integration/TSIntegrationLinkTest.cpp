#include "TSCheckTSDiffOperation.h"
#include "TSIntegrationTestHome.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString kLinkScripts = QStringLiteral(TS_INTEGRATION_SCRIPTS);

// An application folder with its tsdiff, a home with ~/.local/bin, and the
// link scripts run with a search path of the test's choosing.
class IntegrationLinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        makeTool(applicationFolder());
    }

    QString applicationFolder() const { return m_home.path("app/bin"); }
    QString link() const { return m_home.path(".local/bin/tsdiff"); }

    void makeTool(const QString &folder)
    {
        m_home.write(folder + "/tsdiff", "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(folder + "/tsdiff", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    TSIntegrationTestHome::Run runScript(const QString &name, const QStringList &arguments, const QStringList &path) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", (path + QStringList{"/usr/bin", "/bin"}).join(u':'));
        return TSIntegrationTestHome::run(kLinkScripts + "/" + name, arguments, {}, environment);
    }
    TSIntegrationTestHome::Run check(const QStringList &path) const
    {
        return runScript("check_tsdiff", {applicationFolder() + "/tsdiff"}, path);
    }

    TSIntegrationTestHome m_home;
};

TEST_F(IntegrationLinkTest, TheLinkIsMadeInLocalBinAndTheCheckThenAnswersZero)
{
    const TSIntegrationTestHome::Run install = runScript("install_tsdiff", {applicationFolder(), m_home.path(".local/bin")}, {});
    ASSERT_EQ(install.exitCode, 0) << qPrintable(install.errorOutput);
    EXPECT_TRUE(QFileInfo(link()).isSymLink());
    EXPECT_EQ(QFileInfo(link()).symLinkTarget(), applicationFolder() + "/tsdiff");

    const TSIntegrationTestHome::Run run = check({m_home.path(".local/bin")});
    EXPECT_EQ(run.exitCode, 0);
    const TSCheckTSDiffOperation::Report report = TSCheckTSDiffOperation::parseOutput(run.output);
    EXPECT_EQ(report.path, link());
    EXPECT_EQ(report.target, applicationFolder() + "/tsdiff");

    // Installing again replaces our own link.
    EXPECT_EQ(runScript("install_tsdiff", {applicationFolder(), m_home.path(".local/bin")}, {}).exitCode, 0);
    EXPECT_EQ(runScript("uninstall_tsdiff", {}, {}).exitCode, 0);
    EXPECT_FALSE(QFileInfo(link()).isSymLink());
}

TEST_F(IntegrationLinkTest, TheCheckTellsWhichTsdiffThePathSelects)
{
    ASSERT_EQ(runScript("install_tsdiff", {applicationFolder(), m_home.path(".local/bin")}, {}).exitCode, 0);
    makeTool(m_home.path("other"));
    struct Row
    {
        const char *name;
        QStringList path;
        int status;
        QString reportedPath;
    };
    const Row rows[] = {
        {"another tsdiff first", {m_home.path("other"), m_home.path(".local/bin")}, 210, m_home.path("other/tsdiff")},
        {"the link after another", {m_home.path(".local/bin"), m_home.path("other")}, 0, link()},
        {"an installed copy's own tsdiff, no link needed", {applicationFolder()}, 0, applicationFolder() + "/tsdiff"},
        {"no tsdiff", {m_home.path("empty")}, 1, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TSIntegrationTestHome::Run run = check(row.path);
        EXPECT_EQ(run.exitCode, row.status);
        EXPECT_EQ(TSCheckTSDiffOperation::parseOutput(run.output).path, row.reportedPath);
    }
}

TEST_F(IntegrationLinkTest, AMovedApplicationLeavesABrokenLink)
{
    ASSERT_EQ(runScript("install_tsdiff", {applicationFolder(), m_home.path(".local/bin")}, {}).exitCode, 0);
    ASSERT_TRUE(QDir(m_home.path("app")).rename("bin", "moved"));
    const TSIntegrationTestHome::Run run = check({m_home.path(".local/bin"), m_home.path("app/moved")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(TSCheckTSDiffOperation::parseOutput(run.output).target, applicationFolder() + "/tsdiff");
}

TEST_F(IntegrationLinkTest, AFileThatIsNoLinkIsNeverReplacedOrRemoved)
{
    m_home.write(link(), "#!/bin/sh\necho mine\n");
    EXPECT_NE(runScript("install_tsdiff", {applicationFolder(), m_home.path(".local/bin")}, {}).exitCode, 0);
    EXPECT_NE(runScript("uninstall_tsdiff", {}, {}).exitCode, 0);
    EXPECT_FALSE(QFileInfo(link()).isSymLink());
    EXPECT_EQ(TSIntegrationTestHome::read(link()), QByteArray("#!/bin/sh\necho mine\n"));
}

TEST(IntegrationCheckOutput, LaterLinesReplaceEarlierOnes)
{
    const TSCheckTSDiffOperation::Report report = TSCheckTSDiffOperation::parseOutput(
        "noise\ntsdiff path: /a/tsdiff\ntsdiff target: /x\ntsdiff path: /b/tsdiff with blank \n");
    EXPECT_EQ(report.path, "/b/tsdiff with blank ");
    EXPECT_EQ(report.target, "/x");
}

} // namespace
