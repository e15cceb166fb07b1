// A real `git difftool` whose tool is the built tsdiff: every file of a run
// (one --partial-changeset invocation each, or both folders of a folder
// comparison at once) is collected into one changeset document through this
// process's intake.
#include "TSRunningApplicationTestSupport.h"

#include "TGCCommandLine.h"
#include "TSChangesetDocument.h"
#include "TSChangesetModel.h"
#include "TSBuiltToolPath.h"
#include "TSLGitReference.h"
#include "TSLGitRepositoryCache.h"
#include "TSLPopUpButton.h"
#include "TSLWelcomeRepositoryPickRefsController.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {


class TSApplicationChangesetRoadTest : public TSRunningApplicationFixture<RecordingApplicationController>
{
protected:
    void SetUp() override
    {
        TSRunningApplicationFixture::SetUp();
        TSChangesetDocument::registerDocumentClass();
    }
    void TearDown() override
    {
        documents().registerDocumentClass(TSDocumentController::ChangesetDocumentType, {});
        TSRunningApplicationFixture::TearDown();
    }
    // The one open document once it is a finished changeset of that many items.
    TSChangesetDocument *finishedChangeset(qsizetype itemCount)
    {
        TSChangesetDocument *found = nullptr;
        spinUntil(
            [&] {
                const QList<TSDocument *> open = documents().documents();
                found = open.size() == 1 ? qobject_cast<TSChangesetDocument *>(open.first()) : nullptr;
                const auto model = found ? found->changesetModel() : nullptr;
                return model && model->countOfChangesetItems() == itemCount && model->status() == TSChangesetModel::Finished;
            },
            30000);
        return found;
    }
    // "<status> <path>" of each item, sorted, as git's name-status letters.
    static QStringList itemStatuses(const TSChangesetModel &model)
    {
        static const QHash<int, QString> letters = {{TSChangesetItem::Changed, "M"},
                                                    {TSChangesetItem::Added, "A"},
                                                    {TSChangesetItem::Deleted, "D"},
                                                    {TSChangesetItem::Moved, "R"}};
        QStringList statuses;
        for (const TSChangesetItem::Pointer &item : model.changesetItems())
            statuses.append(letters.value(item->status(), "?") + ' ' + item->relativeFilePathToWorkingCopyRoot());
        statuses.sort();
        return statuses;
    }
    static QStringList gitStatuses(const TSGitDifftoolRepository &repository, const QStringList &arguments)
    {
        QStringList statuses;
        for (const QString &line : repository.git(QStringList {"diff", "--name-status"} + arguments).split('\n', Qt::SkipEmptyParts))
            statuses.append(line.section('\t', 0, 0).left(1) + ' ' + line.section('\t', -1));
        statuses.sort();
        return statuses;
    }
    static void makeTwoCommits(const TSGitDifftoolRepository &repository)
    {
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
    }
};

const QString kPartialTool =
    QStringLiteral("\"%1\" --partial-changeset --relative-path \"$MERGED\" -- \"$LOCAL\" \"$REMOTE\"").arg(kTool);

TEST_F(TSApplicationChangesetRoadTest, OneGitDifftoolRunIsOneChangeset)
{
    const TSGitDifftoolRepository repository(folder.path(), kPartialTool);
    makeTwoCommits(repository);

    QStringList expected;
    for (const QString &line : repository.git({"diff", "--name-status", "HEAD~1", "HEAD"}).split('\n', Qt::SkipEmptyParts))
        expected.append(QStringLiteral("changesetItem:") + line.split('\t').last());
    expected.sort();
    ASSERT_EQ(expected.size(), 4);

    QProcess *difftool = start(QStringLiteral("git"), {"difftool", "-y", "-t", "tessellarium", "HEAD~1", "HEAD"},
                               repository.environment, repository.path);
    ASSERT_TRUE(spinUntil([&] { return finished(difftool); }, 60000));
    EXPECT_EQ(difftool->exitCode(), 0) << difftool->readAllStandardError().constData();

    TSChangesetDocument *document = finishedChangeset(expected.size());
    ASSERT_TRUE(document) << documents().documents().size() << " documents";
    const TSChangesetModel::Pointer model = document->changesetModel();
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

TEST_F(TSApplicationChangesetRoadTest, TheCommandLineOpensOneChangesetForTwoRevisions)
{
    const TSGitDifftoolRepository repository(folder.path(), kPartialTool);
    makeTwoCommits(repository);
    const QStringList expected = gitStatuses(repository, {"HEAD~1", "HEAD"});

    // Only the user's global configuration reaches the git that the command line runs.
    qputenv("GIT_CONFIG_GLOBAL", repository.environment.value("GIT_CONFIG_GLOBAL").toUtf8());
    TGCCommandLine cli(QStandardPaths::findExecutable("git"), kTool, QString());
    const auto configuration =
        TGCDifftoolConfiguration::makeWithURL(QUrl::fromLocalFile(repository.path), {}, {}, {}, {"HEAD~1", "HEAD"}, {}, {});
    bool completed = false;
    TSChangesetDocument *opened = nullptr;
    std::optional<PLError> error;
    ASSERT_TRUE(cli.launchGitDifftoolWithConfiguration(configuration, nullptr,
                                                       [&](TSChangesetDocument *document, const std::optional<PLError> &failure) {
                                                           completed = true;
                                                           opened = document;
                                                           error = failure;
                                                       }));
    ASSERT_TRUE(spinUntil([&] { return completed; }, 60000));
    qunsetenv("GIT_CONFIG_GLOBAL");
    EXPECT_FALSE(error) << (error ? error->userInfo().value(TGCCommandLine::FailureReasonKey).toString().toStdString() : "");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened, finishedChangeset(expected.size()));
    EXPECT_EQ(itemStatuses(*opened->changesetModel()), expected);
    EXPECT_EQ(opened->changesetModel()->difftoolConfiguration(), configuration) << "the run's own configuration";
}

struct DirDiffCase
{
    const char *name;
    const char *toolArguments;
};

class TSApplicationDirDiffTest : public TSApplicationChangesetRoadTest, public testing::WithParamInterface<DirDiffCase>
{
};

TEST_P(TSApplicationDirDiffTest, BothFoldersAreOneChangesetAndEditsReachTheWorkingTree)
{
    const TSGitDifftoolRepository repository(folder.path(),
                                             QStringLiteral("\"%1\" %2").arg(kTool, QLatin1String(GetParam().toolArguments)));
    makeTwoCommits(repository);
    // Uncommitted work against HEAD: the right side is the working tree.
    repository.write("a.txt", "three\n");
    repository.write("sub/added.txt", "changed\n");
    repository.write("untracked-but-added.txt", "x\n");
    repository.git({"add", "untracked-but-added.txt"});
    QFile::remove(repository.path + "/new name.txt");
    const QStringList expected = gitStatuses(repository, {"--no-renames", "HEAD"});
    ASSERT_EQ(expected.size(), 4);

    QProcess *difftool = start(QStringLiteral("git"), {"difftool", "--dir-diff", "-y", "-t", "tessellarium", "HEAD"},
                               repository.environment, repository.path);
    ASSERT_TRUE(spinUntil([&] { return finished(difftool); }, 60000));
    EXPECT_EQ(difftool->exitCode(), 0) << difftool->readAllStandardError().constData();

    TSChangesetDocument *document = finishedChangeset(expected.size());
    ASSERT_TRUE(document) << documents().documents().size() << " documents";
    EXPECT_EQ(itemStatuses(*document->changesetModel()), expected);
    EXPECT_EQ(document->changesetModel()->label(), "git difftool in " + QFileInfo(repository.path).fileName());

    // The changed file's right side is the working tree's own file.
    for (const TSChangesetItem::Pointer &item : document->changesetModel()->changesetItems()) {
        if (item->relativeFilePathToWorkingCopyRoot() != "a.txt")
            continue;
        ASSERT_EQ(item->resources().size(), 2);
        EXPECT_EQ(item->resources().last()->dataURL().toLocalFile(),
                  QFileInfo(repository.path + "/a.txt").canonicalFilePath());
        QFile left(item->resources().first()->dataURL().toLocalFile());
        ASSERT_TRUE(left.open(QIODevice::ReadOnly)) << "copied before git removed its folder";
        EXPECT_EQ(left.readAll(), "two\n");
    }
}

INSTANTIATE_TEST_SUITE_P(ToolConfiguredEitherWay, TSApplicationDirDiffTest,
                         testing::Values(DirDiffCase {"PartialChangeset",
                                                      "--partial-changeset --relative-path \"$MERGED\" -- \"$LOCAL\" \"$REMOTE\""},
                                         DirDiffCase {"TwoFolders", "\"$LOCAL\" \"$REMOTE\""}),
                         [](const testing::TestParamInfo<DirDiffCase> &info) { return info.param.name; });


// The comparison picker's choice, run by git with the built tool, lists the
// files `git diff --name-status` lists for the same two sides.
struct PickedSidesCase
{
    const char *name;
    // Sets the sides on the picker; the repository's path for git's arguments.
    std::function<void(TSLWelcomeRepositoryPickRefsController &, const TSGitDifftoolRepository &)> pick;
    std::function<QStringList(const TSGitDifftoolRepository &)> gitArguments;
};

class TSApplicationPickedSidesTest : public TSApplicationChangesetRoadTest, public testing::WithParamInterface<PickedSidesCase>
{
};

// Side B's menu item for the worktree in the mode, once its status is known.
QAction *pickedWorktreeItem(TSLWelcomeRepositoryPickRefsController &picker, const QString &folder, qint64 mode)
{
    QMenu *menu = picker.refPopupButtonForSide(2)->popUpMenu();
    for (QAction *item : menu ? menu->actions() : QList<QAction *>()) {
        if (!item->data().canConvert<TSLWelcomePickRefsWorktreeOption>())
            continue;
        const auto option = item->data().value<TSLWelcomePickRefsWorktreeOption>();
        if (QDir(option.workingCopyURL.toLocalFile()).canonicalPath() == QDir(folder).canonicalPath() && option.worktreeMode == mode)
            return item;
    }
    return nullptr;
}

void pickReferenceOnSide(TSLWelcomeRepositoryPickRefsController &picker, int side, const QString &name)
{
    if (side == 1)
        picker.setRefPickA(TSLWelcomeRepositoryPickRefsController::ReferencePick);
    else
        picker.setRefPickB(TSLWelcomeRepositoryPickRefsController::ReferencePick);
    picker.refPopUpButtonControllerForSide(side)->setSelectedReference(TSLGitReference(picker.repository(), name));
}

void pickWorktreeOnSideB(TSLWelcomeRepositoryPickRefsController &picker, const QString &folder, qint64 mode)
{
    picker.setRefPickB(TSLWelcomeRepositoryPickRefsController::WorktreePick);
    QAction *item = nullptr;
    const QDeadlineTimer deadline(20000);
    while (!(item = pickedWorktreeItem(picker, folder, mode)) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(item) << "no menu item for " << folder.toStdString() << " in mode " << mode;
    picker.refPopupButtonForSide(2)->selectItem(item);
    picker.workingCopyDetailAction();
}

TEST_P(TSApplicationPickedSidesTest, TheOpenedChangesetListsWhatGitDiffLists)
{
    const TSGitDifftoolRepository repository(folder.path(), kPartialTool);
    makeTwoCommits(repository);
    repository.git({"tag", "v1", "HEAD~1"});
    repository.git({"branch", "feature", "HEAD~1"});
    repository.git({"checkout", "-q", "feature"});
    repository.write("a.txt", "feature\n");
    repository.write("f.txt", "only on feature\n");
    repository.git({"add", "-A"});
    repository.git({"commit", "-q", "-m", "feature"});
    repository.git({"checkout", "-q", "main"});
    const TSGitDifftoolRepository other(path("elsewhere"), kPartialTool);
    repository.git({"worktree", "add", "-q", "-b", "side", other.path});
    other.write("other.txt", "other\n");
    other.git({"add", "-A"});
    other.git({"commit", "-q", "-m", "other"});
    // Staged and unstaged work in the main worktree.
    repository.write("a.txt", "staged\n");
    repository.git({"add", "a.txt"});
    repository.write("sub/added.txt", "unstaged\n");

    const auto gitRepository =
        TSLGitRepositoryCache::sharedCache().repositoryForURL(QUrl::fromLocalFile(repository.path), false, true);
    ASSERT_TRUE(gitRepository);
    TSLWelcomeRepositoryPickRefsController picker(gitRepository);
    picker.view()->show();
    GetParam().pick(picker, repository);
    const TSLWelcomeRepositoryPickRefsController::Comparison comparison = picker.comparison();
    ASSERT_TRUE(comparison.configuration);
    const QStringList expected = gitStatuses(repository, GetParam().gitArguments(repository));
    ASSERT_FALSE(expected.isEmpty());

    qputenv("GIT_CONFIG_GLOBAL", repository.environment.value("GIT_CONFIG_GLOBAL").toUtf8());
    TGCCommandLine cli(QStandardPaths::findExecutable("git"), kTool, QString());
    bool completed = false;
    TSChangesetDocument *opened = nullptr;
    ASSERT_TRUE(cli.launchGitDifftoolWithConfiguration(comparison.configuration, nullptr,
                                                       [&](TSChangesetDocument *document, const std::optional<PLError> &) {
                                                           completed = true;
                                                           opened = document;
                                                       }));
    ASSERT_TRUE(spinUntil([&] { return completed; }, 60000));
    qunsetenv("GIT_CONFIG_GLOBAL");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened, finishedChangeset(expected.size()));
    EXPECT_EQ(itemStatuses(*opened->changesetModel()).join(", ").toStdString(), expected.join(", ").toStdString());
}

using Picker = TSLWelcomeRepositoryPickRefsController;
INSTANTIATE_TEST_SUITE_P(
    SidePairs, TSApplicationPickedSidesTest,
    testing::Values(
        PickedSidesCase {"TwoBranches",
                         [](Picker &picker, const TSGitDifftoolRepository &) {
                             pickReferenceOnSide(picker, 1, "refs/heads/main");
                             pickReferenceOnSide(picker, 2, "refs/heads/feature");
                         },
                         [](const TSGitDifftoolRepository &) { return QStringList {"refs/heads/main", "refs/heads/feature"}; }},
        PickedSidesCase {"TagAgainstTheWorkingCopy",
                         [](Picker &picker, const TSGitDifftoolRepository &repository) {
                             pickReferenceOnSide(picker, 1, "refs/tags/v1");
                             pickWorktreeOnSideB(picker, repository.path, Picker::WorkingCopyMode);
                         },
                         [](const TSGitDifftoolRepository &) { return QStringList {"refs/tags/v1"}; }},
        PickedSidesCase {"CommitAgainstTheStagedChanges",
                         [](Picker &picker, const TSGitDifftoolRepository &repository) {
                             picker.setRefPickA(Picker::CommitPick);
                             picker.refCommitTextFieldForSide(1)->setText(repository.git({"rev-parse", "HEAD~1"}).trimmed());
                             pickWorktreeOnSideB(picker, repository.path, Picker::StagedMode);
                         },
                         [](const TSGitDifftoolRepository &repository) {
                             return QStringList {"--staged", repository.git({"rev-parse", "HEAD~1"}).trimmed()};
                         }},
        PickedSidesCase {"BranchAgainstAnotherWorktreesHEAD",
                         [](Picker &picker, const TSGitDifftoolRepository &repository) {
                             pickReferenceOnSide(picker, 1, "refs/heads/feature");
                             pickWorktreeOnSideB(picker, QDir(repository.path).filePath("../elsewhere/repository"), Picker::HEADMode);
                         },
                         [](const TSGitDifftoolRepository &) { return QStringList {"refs/heads/feature", "refs/heads/side"}; }}),
    [](const testing::TestParamInfo<PickedSidesCase> &info) { return info.param.name; });

} // namespace
