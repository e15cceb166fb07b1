// The lines the integration window shows for Mercurial and Subversion,
// written into a temporary home: real hg and svn runs reach the built
// tsdiff (the one that records what it would send) with arguments it reads.
#include "TSIntegrationConfigurationLines.h"
#include "TSIntegrationTestHome.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The build passes the path in as a string literal macro, which QStringLiteral needs. SetUp uses
// only its folder.
const QString kRecordingTool = QStringLiteral(TSDIFF_RECORDING_PATH);

class IntegrationVersionControlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The file is given relative to the home folder, so mid(2) drops the "~/": "~/.hgrc"
        // becomes ".hgrc" below the temporary home.
        for (const TSIntegrationConfigurationLines &tool : TSIntegrationConfigurationLines::uncheckedTools())
            m_home.write(m_home.path(tool.file.mid(2)), tool.lines.toUtf8());
        m_environment = QProcessEnvironment::systemEnvironment();
        // The folder goes in front, so a program there is found before an installed one of the
        // same name.
        m_environment.insert("PATH", QFileInfo(kRecordingTool).absolutePath() + ":" + m_environment.value("PATH"));
        m_environment.insert("TSDIFF_TEST_RECORDS", m_home.path("records"));
        m_environment.insert("XDG_RUNTIME_DIR", m_home.path(""));
        m_environment.insert("HGUSER", "Ada <ada@example.org>");
        // An inherited HGRCPATH would replace hg's usual search for the user's hgrc, HGPLAIN would
        // switch off some configured behaviour, and SVN_EDITOR would win over a configured editor.
        for (const char *name : {"HGRCPATH", "HGPLAIN", "SVN_EDITOR"})
            m_environment.remove(name);
        // Commands start in this folder by default, so it has to exist before the first run.
        QDir().mkpath(workingCopy());
    }

    QString workingCopy() const { return m_home.path("work"); }
    // An empty folder means the working copy. Commands that don't belong there, such as creating
    // the repository, name their own.
    TSIntegrationTestHome::Run run(const QString &program, const QStringList &arguments,
                                   const QString &folder = {}) const
    {
        return TSIntegrationTestHome::run(program, arguments, folder.isEmpty() ? workingCopy() : folder, m_environment);
    }
    void write(const QString &name, const QByteArray &text) const { m_home.write(workingCopy() + u'/' + name, text); }

    // Parses the records file, one JSON object a line, in file order. The piece after the last
    // newline is empty and skipped, while a line that isn't valid JSON still adds an empty object
    // and so still counts in the size checks. The whole file is read each time, so the result
    // covers the test so far.
    QList<QJsonObject> invocations() const
    {
        QList<QJsonObject> sent;
        for (const QByteArray &line : TSIntegrationTestHome::read(m_home.path("records")).split('\n')) {
            if (!line.isEmpty())
                sent.append(QJsonDocument::fromJson(line).object().value("invocation").toObject());
        }
        return sent;
    }
    // Keeps the order of the list, which the tests rely on to tell the sides apart. An entry
    // without a path gives an empty string rather than being dropped.
    static QStringList filePaths(const QJsonObject &fileList)
    {
        QStringList paths;
        for (const QJsonValue &file : fileList.value("files").toArray())
            paths.append(file.toObject().value("filePath").toString());
        return paths;
    }

    TSIntegrationTestHome m_home;
    QProcessEnvironment m_environment;
};

TEST_F(IntegrationVersionControlTest, MercurialExtdiffComparesTheSnapshotWithTheWorkingFileAndWaits)
{
    ASSERT_EQ(run("hg", {"init", "-q", "."}).exitCode, 0);
    write("a.txt", "one\n");
    ASSERT_EQ(run("hg", {"commit", "-q", "-A", "-m", "one"}).exitCode, 0);
    write("a.txt", "two\n");

    // Like diff, hg answers 1 once differences were shown.
    const TSIntegrationTestHome::Run diff = run("hg", {"tsdiff"});
    ASSERT_EQ(diff.exitCode, 1) << qPrintable(diff.output + diff.errorOutput);
    EXPECT_EQ(diff.errorOutput, QString());
    const QList<QJsonObject> sent = invocations();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0]["waitForTabClose"].toBool()) << "the snapshot is deleted once tsdiff returns";
    const QStringList paths = filePaths(sent[0]["fileList"].toObject());
    ASSERT_EQ(paths.size(), 2);
    // The left side has the same file name but lies outside the working copy: it is the committed
    // text. The right side must be the live file, not a second copy.
    EXPECT_TRUE(paths[0].endsWith("/a.txt") && !paths[0].startsWith(workingCopy())) << qPrintable(paths[0]);
    EXPECT_EQ(paths[1], workingCopy() + "/a.txt");
}

// Revision 0 holds the base, 1 the other side. Going back to 0 before committing "local" makes
// revision 2 a second head, so a plain merge has exactly one other head to take. Both sides change
// the same single line, which hg can't merge by itself.
TEST_F(IntegrationVersionControlTest, MercurialMergeCallsTsdiffAndKeepsAnUnresolvedFileInConflict)
{
    ASSERT_EQ(run("hg", {"init", "-q", "."}).exitCode, 0);
    write("c.txt", "base\n");
    ASSERT_EQ(run("hg", {"commit", "-q", "-A", "-m", "base"}).exitCode, 0);
    write("c.txt", "other\n");
    ASSERT_EQ(run("hg", {"commit", "-q", "-m", "other"}).exitCode, 0);
    ASSERT_EQ(run("hg", {"update", "-q", "-r", "0"}).exitCode, 0);
    write("c.txt", "local\n");
    ASSERT_EQ(run("hg", {"commit", "-q", "-m", "local"}).exitCode, 0);

    EXPECT_NE(run("hg", {"merge"}).exitCode, 0);
    const QList<QJsonObject> sent = invocations();
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject merge = sent[0]["merge"].toObject();
    EXPECT_EQ(merge["outputFile"]["filePath"].toString(), workingCopy() + "/c.txt");
    const QStringList paths = filePaths(merge["fileList"].toObject());
    // The order is local, other, an entry checked only through the count, then base. Swapped sides
    // would still give four paths, so the names are checked too.
    ASSERT_EQ(paths.size(), 4) << qPrintable(paths.join(' '));
    EXPECT_TRUE(paths[0].endsWith("c~local.txt")) << qPrintable(paths[0]);
    EXPECT_TRUE(paths[1].endsWith("c~other.txt")) << qPrintable(paths[1]);
    EXPECT_TRUE(paths[3].endsWith("c~base.txt")) << qPrintable(paths[3]);
    for (int side : {0, 1})
        EXPECT_TRUE(merge["fileList"]["files"][side]["temporary"].toBool()) << side;
    // tsdiff's answer is trusted: a merge nobody resolved stays unresolved.
    EXPECT_EQ(run("hg", {"resolve", "-l"}).output, "U c.txt\n");
}

// Adds a repository and a checkout to the base fixture, with a.txt committed as revision 1. The
// conflict test depends on that number: svn names its side files a.txt.r1 and a.txt.r2.
class IntegrationSubversionTest : public IntegrationVersionControlTest
{
protected:
    void SetUp() override
    {
        // Must come first, since run() needs the environment and the working copy folder made
        // there.
        IntegrationVersionControlTest::SetUp();
        ASSERT_EQ(run("svnadmin", {"create", m_home.path("repository")}, m_home.path("")).exitCode, 0);
        ASSERT_EQ(run("svn", {"checkout", "-q", url(), workingCopy()}, m_home.path("")).exitCode, 0);
        write("a.txt", "one\n");
        ASSERT_EQ(run("svn", {"add", "-q", "a.txt"}).exitCode, 0);
        ASSERT_EQ(run("svn", {"commit", "-q", "-m", "one"}).exitCode, 0);
    }
    QString url() const { return QUrl::fromLocalFile(m_home.path("repository")).toString(); }
};

TEST_F(IntegrationSubversionTest, DiffHandsTsdiffItsLabelledPairAsOneChangedFile)
{
    write("a.txt", "two\n");
    const TSIntegrationTestHome::Run diff = run("svn", {"diff"});
    // Unlike hg above, svn answers 0 even when it has shown differences.
    ASSERT_EQ(diff.exitCode, 0) << qPrintable(diff.errorOutput);
    const QList<QJsonObject> sent = invocations();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["parentProcessName"].toString(), "svn");
    const QJsonObject partial = sent[0]["partialChangeset"].toObject();
    // The left path points into svn's own .svn folder, so the name the user knows has to be
    // checked separately.
    EXPECT_EQ(partial["fileList"]["relativePath"].toString(), "a.txt");
    const QStringList paths = filePaths(partial["fileList"].toObject());
    ASSERT_EQ(paths.size(), 2);
    EXPECT_TRUE(paths[0].contains("/.svn/")) << qPrintable(paths[0]);
    EXPECT_EQ(paths[1], workingCopy() + "/a.txt");
}

// A second checkout commits revision 2 while the first still has revision 1 with a local edit to
// the same line, so the update must conflict.
TEST_F(IntegrationSubversionTest, ConflictLaunchesTsdiffAsMergeToolAndAnUnresolvedMergeStaysInConflict)
{
    const QString other = m_home.path("other");
    ASSERT_EQ(run("svn", {"checkout", "-q", url(), other}, m_home.path("")).exitCode, 0);
    m_home.write(other + "/a.txt", "theirs\n");
    ASSERT_EQ(run("svn", {"commit", "-q", "-m", "theirs"}, other).exitCode, 0);
    write("a.txt", "mine\n");

    // "launch" has svn start the configured merge tool, and without a terminal it would do so only
    // when forced to be interactive.
    run("svn", {"update", "--accept", "launch", "--force-interactive"});
    const QList<QJsonObject> sent = invocations();
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject merge = sent[0]["merge"].toObject();
    EXPECT_TRUE(sent[0]["waitForTabClose"].toBool());
    EXPECT_EQ(merge["outputFile"]["filePath"].toString(), workingCopy() + "/a.txt");
    // In order: theirs, mine, the working file that also receives the result, and the common base.
    EXPECT_EQ(filePaths(merge["fileList"].toObject()),
              QStringList({workingCopy() + "/a.txt.r2", workingCopy() + "/a.txt.mine", workingCopy() + "/a.txt",
                           workingCopy() + "/a.txt.r1"}));
    EXPECT_TRUE(run("svn", {"status"}).output.startsWith("C       a.txt")) << qPrintable(run("svn", {"status"}).output);
}

} // namespace
