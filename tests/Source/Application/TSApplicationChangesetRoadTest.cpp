// A real `git difftool` whose tool is the built tsdiff with
// --partial-changeset: every file it passes, one invocation each, is
// collected into one changeset through this process's intake.
#include "TSRunningApplicationTestSupport.h"

#include "TSChangesetController.h"
#include "TSChangesetModel.h"
#include "BuiltToolPath.h"

#include <QDir>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {


// What the changeset document will be: a document that takes the files.
class RoadChangesetDocument : public TSDocument
{
public:
    QString ourDocumentDisplayName() const override { return QStringLiteral("Road Changeset"); }
    bool acceptsNewResources() const override { return true; }
    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override { completion(true); }
    void showCriticalAlert(const QString &, const QString &, const QStringList &, std::function<void(int)> completion) override
    {
        completion(0);
    }

protected:
    void makeViewControllerForMainWindowController(TSMainWindowController *) override
    {
        setDocumentViewController(new TSDocumentViewController());
    }
};

class TSApplicationChangesetRoadTest : public TSRunningApplicationFixture<RecordingApplicationController>
{
protected:
    void SetUp() override
    {
        TSRunningApplicationFixture::SetUp();
        documents().registerDocumentClass(TSDocumentController::ChangesetDocumentType,
                                          [] { return new RoadChangesetDocument(); });
    }
    void TearDown() override
    {
        documents().registerDocumentClass(TSDocumentController::ChangesetDocumentType, {});
        TSRunningApplicationFixture::TearDown();
    }
};

TEST_F(TSApplicationChangesetRoadTest, OneGitDifftoolRunIsOneChangeset)
{
    const TSGitDifftoolRepository repository(
        folder.path(),
        QStringLiteral("\"%1\" --partial-changeset --relative-path \"$MERGED\" -- \"$LOCAL\" \"$REMOTE\"").arg(kTool));
    repository.git({"init", "-q"});
    repository.write("a.txt", "one\n");
    repository.write("b.txt", "bee\n");
    repository.write("old name.txt", "a file long enough\nfor git to see\nits rename\n");
    repository.git({"add", "-A"});
    repository.git({"commit", "-q", "-m", "one"});
    repository.write("a.txt", "two\n");
    QFile::remove(repository.path + "/b.txt");
    QFile::rename(repository.path + "/old name.txt", repository.path + "/new name.txt");
    repository.write("sub/added.txt", "added\n");
    repository.git({"add", "-A"});
    repository.git({"commit", "-q", "-m", "two"});

    QStringList expected;
    for (const QString &line : repository.git({"diff", "--name-status", "HEAD~1", "HEAD"}).split('\n', Qt::SkipEmptyParts))
        expected.append(QStringLiteral("changesetItem:") + line.split('\t').last());
    expected.sort();
    ASSERT_EQ(expected.size(), 4);

    QProcess *difftool = start(QStringLiteral("git"), {"difftool", "-y", "-t", "tessellarium", "HEAD~1", "HEAD"},
                               repository.environment, repository.path);
    ASSERT_TRUE(spinUntil([&] { return finished(difftool); }, 60000));
    EXPECT_EQ(difftool->exitCode(), 0) << difftool->readAllStandardError().constData();

    TSChangesetModel::Pointer model;
    ASSERT_TRUE(spinUntil(
        [&] {
            const QList<TSDocument *> open = documents().documents();
            model = open.size() == 1 ? TSChangesetController::sharedController().changesetModel(open.first()) : nullptr;
            return model && model->countOfChangesetItems() == expected.size() && model->status() == TSChangesetModel::Finished;
        },
        30000))
        << documents().documents().size() << " documents";
    QStringList identifiers;
    for (const TSChangesetItem::Pointer &item : model->changesetItems())
        identifiers.append(item->stableIdentifier());
    identifiers.sort();
    EXPECT_EQ(identifiers, expected);

    const TGCDifftoolConfiguration::Pointer configuration = model->difftoolConfiguration();
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->revisions(), (QStringList {"HEAD~1", "HEAD"}));
    EXPECT_EQ(QDir(configuration->workingDirectoryURL().toLocalFile()).canonicalPath(),
              QDir(repository.path).canonicalPath());
}

} // namespace
