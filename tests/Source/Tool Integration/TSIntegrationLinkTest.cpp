#include "TSCheckTSDiffOperation.h"
#include "TSIntegrationTestHome.h"

#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString kLinkScripts = QStringLiteral(TS_INTEGRATION_SCRIPTS);

// An application folder with its tsdiff, a home with ~/.local/bin, and the
// link scripts run with a search path of the test's choosing.
class IntegrationLinkTest : public testing::Test
{
protected:
    void SetUp() override { makeTool(applicationFolder()); }

    QString applicationFolder() const { return m_home.path("app/bin"); }
    QString link() const { return m_home.path(".local/bin/tsdiff"); }

    // A copy of the application: tsdiff beside the Tessellarium program.
    void makeTool(const QString &folder)
    {
        for (const char *program : {"/tsdiff", "/Tessellarium"}) {
            m_home.write(folder + program, "#!/bin/sh\nexit 0\n");
            QFile::setPermissions(folder + program,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }

    // PATH is replaced, not extended: the test's folders come first and the system's last, so
    // check({"/a", "/b"}) searches /a:/b:/usr/bin:/bin. The scripts still find their utilities,
    // while the PATH of whoever runs the tests has no say.
    TSIntegrationTestHome::Run runScript(const QString &name, const QStringList &arguments,
                                         const QStringList &path) const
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
    // The install is told both folders; the uninstall further down gets no arguments and has to
    // find the link from HOME.
    const TSIntegrationTestHome::Run install
        = runScript("install_tsdiff", {applicationFolder(), m_home.path(".local/bin")}, {});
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
    // The order of the folders decides: with the same two, the check answers 210 when the other
    // copy comes first and 0 when the link does.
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
    // The link still names the old folder. The moved tsdiff comes later on the search path, yet
    // the check has to answer 2 for the broken link and report its old target.
    ASSERT_TRUE(QDir(m_home.path("app")).rename("bin", "moved"));
    const TSIntegrationTestHome::Run run = check({m_home.path(".local/bin"), m_home.path("app/moved")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(TSCheckTSDiffOperation::parseOutput(run.output).target, applicationFolder() + "/tsdiff");
}

// What may stand at ~/.local/bin/tsdiff before installing or removing:
// only a link of ours is replaced or removed. Anything of the user's stays
// as it was, and the script says so.
TEST_F(IntegrationLinkTest, OnlyALinkOfOursIsReplacedOrRemoved)
{
    makeTool(m_home.path("older copy/bin"));
    m_home.write(m_home.path("mine/tsdiff"), "#!/bin/sh\necho mine\n");
    // The inner lambda copies the target, because the argument is a temporary that is gone when
    // place() runs. QFile::link() fails if something already has the link's name, so the loop
    // clears the place first.
    const auto linkTo
        = [this](const QString &target) { return [this, target] { ASSERT_TRUE(QFile::link(target, link())); }; };
    // The rows fix where "ours" ends. The older copy has a Tessellarium beside its tsdiff and the
    // folder "mine" has none. Two targets do not exist at all: moved/bin/tsdiff counts as ours,
    // mine/other-diff does not.
    const struct
    {
        const char *name;
        std::function<void()> place;
        bool ours;
    } rows[] = {
        {"the user's own file", [this] { m_home.write(link(), "#!/bin/sh\necho mine\n"); }, false},
        {"the user's link to their own tsdiff", linkTo(m_home.path("mine/tsdiff")), false},
        {"the user's link to a program of another name", linkTo(m_home.path("mine/other-diff")), false},
        {"a link to this copy", linkTo(applicationFolder() + "/tsdiff"), true},
        {"a link to another copy", linkTo(m_home.path("older copy/bin/tsdiff")), true},
        {"a broken link a moved copy left", linkTo(m_home.path("moved/bin/tsdiff")), true},
    };
    // The link's target, or the file's bytes.
    const auto standing = [this] {
        // isSymLink() has to be asked before exists(), which follows the link and answers false
        // for a broken one. A new QFileInfo for each call avoids cached answers.
        const QFileInfo info(link());
        return info.isSymLink() ? "link to " + info.symLinkTarget().toUtf8()
            : info.exists()     ? "file " + TSIntegrationTestHome::read(link())
                                : QByteArray("nothing");
    };
    for (const auto &row : rows) {
        for (const bool install : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (install ? ", install" : ", remove"));
            // QFile::link() makes no folders, and in the first round no install has made this one
            // yet.
            QDir().mkpath(m_home.path(".local/bin"));
            // This removes the link itself and not its target, so the copies made above serve each
            // round.
            QFile::remove(link());
            row.place();
            const QByteArray before = standing();
            const TSIntegrationTestHome::Run run = install
                ? runScript("install_tsdiff", {applicationFolder(), m_home.path(".local/bin")}, {})
                : runScript("uninstall_tsdiff", {}, {});
            // Install and remove must behave alike here: exit code 1, a message naming the path,
            // and the same target or bytes as before.
            if (!row.ours) {
                EXPECT_EQ(run.exitCode, 1);
                EXPECT_TRUE(run.errorOutput.contains(link() + " ") && run.errorOutput.contains("it was left as it is"))
                    << qPrintable(run.errorOutput);
                EXPECT_EQ(standing(), before);
                continue;
            }
            EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errorOutput);
            EXPECT_EQ(standing(),
                      install ? "link to " + (applicationFolder() + "/tsdiff").toUtf8() : QByteArray("nothing"));
        }
    }
}

TEST(IntegrationCheckOutput, LaterLinesReplaceEarlierOnes)
{
    // Path and target are kept apart: the second path line replaces /a/tsdiff, while the earlier
    // target /x stays. The blank at the end is part of the path, so a parser that trims its lines
    // would fail here.
    const TSCheckTSDiffOperation::Report report = TSCheckTSDiffOperation::parseOutput(
        "noise\ntsdiff path: /a/tsdiff\ntsdiff target: /x\ntsdiff path: /b/tsdiff with blank \n");
    EXPECT_EQ(report.path, "/b/tsdiff with blank ");
    EXPECT_EQ(report.target, "/x");
}

} // namespace
