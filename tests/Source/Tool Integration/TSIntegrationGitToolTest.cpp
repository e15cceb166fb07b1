/*
 * Runs the real git against a stub tsdiff and checks the command lines that git's difftool and
 * mergetool hand to it. SetUp() lays out the home in order: the stub, an environment that finds
 * the stub first, a repository with one commit on main, then the git configuration under test. A
 * test changes a.txt, starts the tool through git() and reads the stub's log back with
 * loggedArguments(). The stub appends to its log, so a second tool run in one test would shift the
 * positions being checked.
 */
#include "TSIntegrationConfigFile.h"
#include "TSIntegrationTestHome.h"

#include <gtest/gtest.h>

namespace {

// A tsdiff that writes its arguments, one a line, to $TS_STUB_LOG and
// answers 0, first on the PATH of the git it is given to.
class IntegrationGitToolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_home.write(
            m_home.path("bin/tsdiff"),
            "#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\"; done >> \"$TS_STUB_LOG\"\nexit 0\n");
        QFile::setPermissions(m_home.path("bin/tsdiff"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // m_home is constructed before SetUp() runs, so this copy already holds its HOME and git
        // variables. The changes below stay in the copy.
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("PATH", m_home.path("bin") + ":" + m_environment.value("PATH"));
        m_environment.insert("TS_STUB_LOG", log());
        // The new home has no git configuration that names an author, and a commit needs one.
        for (const char *name : {"GIT_AUTHOR_NAME", "GIT_COMMITTER_NAME"})
            m_environment.insert(name, "Ada");
        for (const char *name : {"GIT_AUTHOR_EMAIL", "GIT_COMMITTER_EMAIL"})
            m_environment.insert(name, "ada@example.org");
        QDir().mkpath(repository());
        git({"init", "-q", "-b", "main"});
        m_home.write(repository() + "/a.txt", "one\n");
        git({"add", "a.txt"});
        git({"commit", "-q", "-m", "one"});

        // A fatal failure here makes googletest skip the test's body.
        PLError error;
        ASSERT_TRUE(
            TSIntegrationConfigFile::globalGitConfigFile()->updateForConfiguration("git-default", false, &error));
    }

    QString repository() const { return m_home.path("repository"); }
    QString log() const { return m_home.path("tsdiff.log"); }
    // An unreadable log comes back as the single entry "<unreadable>", so the size checks fail.
    // Empty arguments drop out.
    QStringList loggedArguments() const
    {
        return QString::fromUtf8(TSIntegrationTestHome::read(log())).split(u'\n', Qt::SkipEmptyParts);
    }
    TSIntegrationTestHome::Run git(const QStringList &arguments) const
    {
        return TSIntegrationTestHome::run("git", arguments, repository(), m_environment);
    }

    TSIntegrationTestHome m_home;
    QProcessEnvironment m_environment;
};

TEST_F(IntegrationGitToolTest, GitDifftoolCallsTsdiffWithOnePartialChangesetFile)
{
    // Left uncommitted, so that git has "one" to compare with "two".
    m_home.write(repository() + "/a.txt", "two\n");
    const TSIntegrationTestHome::Run run = git({"difftool"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errorOutput);
    const QStringList arguments = loggedArguments();
    ASSERT_EQ(arguments.size(), 6) << qPrintable(arguments.join(' '));
    EXPECT_EQ(arguments.mid(0, 4), QStringList({"--partial-changeset", "--relative-path", "a.txt", "--"}));
    EXPECT_NE(arguments[4], "a.txt"); // git's temporary copy of the committed text
    EXPECT_EQ(arguments[5], "a.txt");
}

TEST_F(IntegrationGitToolTest, GitMergetoolCallsTsdiffToMergeAndTrustsItsAnswer)
{
    // Both branches replace the same single line, which forces the conflict that mergetool needs.
    git({"checkout", "-q", "-b", "side"});
    m_home.write(repository() + "/a.txt", "side\n");
    git({"commit", "-q", "-am", "side"});
    git({"checkout", "-q", "main"});
    m_home.write(repository() + "/a.txt", "main\n");
    git({"commit", "-q", "-am", "main"});
    EXPECT_NE(git({"merge", "-q", "side"}).exitCode, 0);

    const TSIntegrationTestHome::Run run = git({"mergetool"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.output + run.errorOutput);
    const QStringList arguments = loggedArguments();
    ASSERT_EQ(arguments.size(), 10) << qPrintable(arguments.join(' '));
    EXPECT_EQ(arguments.mid(0, 4), QStringList({"--merge", "--output", "a.txt", "--base"}));
    EXPECT_TRUE(arguments[4].contains("BASE")) << qPrintable(arguments[4]);
    EXPECT_EQ(arguments[5], "--");
    EXPECT_TRUE(arguments[6].contains("LOCAL")) << qPrintable(arguments[6]);
    EXPECT_EQ(arguments[7], "--snapshot");
    EXPECT_TRUE(arguments[8].contains("REMOTE")) << qPrintable(arguments[8]);
    EXPECT_EQ(arguments[9], "--snapshot");
    // The stub leaves a.txt alone, so an empty list of unmerged paths means git took the exit code
    // 0 as a finished merge.
    EXPECT_EQ(git({"diff", "--name-only", "--diff-filter=U"}).output, QString());
}

} // namespace
