/*
 * Opens real git repositories and checks what TSLGitRepository reports about them, comparing its
 * answers with canonical paths on disk or with what git itself prints. The inherited fixture holds
 * the repositories and folder names in `repositories`, which static helpers read, so it is shared
 * state and a test that adds stray entries has to take them out again. Repositories are opened by
 * URL either directly or through the shared cache, and the later tests switch worktrees, kill the
 * service process or change a user default in between. Two plain tests at the start need no
 * repository at all.
 */
#include "TSLGitRepository.h"
#include "PLUserDefaults.h"
#include "TGIServiceRepositories.h"
#include "TSCLIPeerCredentials.h"
#include "TSLGitCommit.h"
#include "TSLGitRepositoryCache.h"
#include "TSLGitServiceLauncher.h"
#include "TSLGitWorktree.h"
#include "VLOperationQueue.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <csignal>

#include <gtest/gtest.h>

namespace {

// The helpers take paths relative to the fixture's git folder. They are static, so they rely only
// on the shared `repositories` and can also be called while a table of cases is being built.
class TSLGitRepositoryTest : public TGIServiceRepositoriesTest
{
protected:
    static QString path(const QString &relative) { return repositories->git->path(relative); }
    static QUrl url(const QString &relative) { return QUrl::fromLocalFile(path(relative)); }
    // Resolves symbolic links, so a comparison still holds when the temporary folder lies behind
    // one. QFileInfo gives an empty string for a path that does not exist, so use this only for
    // files and folders that are there, or an empty answer would pass as equal.
    static QString canonical(const QString &relative) { return QFileInfo(path(relative)).canonicalFilePath(); }
};

TEST(TSLGitRepositoryState, ServiceStatesMapToOperations)
{
    // The index is the service's state and the value is the operation it must map to. Several
    // states fold into one operation: 2 and 3 both give 2, while 7, 8 and 9 all give 5.
    const qint64 expected[] = {0, 1, 2, 2, 3, 3, 4, 5, 5, 5, 6, 6, 0};
    // The loop runs up to 12, whose expected value is 0 again. Together with -1 below, this covers
    // numbers on both sides of the states that map to an operation.
    for (qint64 state = 0; state <= 12; ++state)
        EXPECT_EQ(TSLGitRepository::stateForServiceState(state), expected[state]) << state;
    EXPECT_EQ(TSLGitRepository::stateForServiceState(-1), 0);
}

TEST(TSLGitRepositoryCodex, IdentifierFollowsCodexWorktreesAndIsNeverTheLastComponent)
{
    // The identifier is the folder right after ".codex/worktrees", cut to seven characters:
    // "abcdefghij" gives "abcdefg", while "abc" stays whole. It needs a further component behind
    // it, so the third path gives an empty string, as do paths where ".codex" or "worktrees" is
    // not spelled exactly so.
    const struct
    {
        const char *path;
        const char *identifier;
    } cases[] = {
        {"/home/u/.codex/worktrees/abcdefghij/repo", "abcdefg"},
        {"/home/u/.codex/worktrees/abc/repo/sub", "abc"},
        {"/home/u/.codex/worktrees/abcdefghij", ""},
        {"/.codex/worktrees/x/y", "x"},
        {"/home/u/codex/worktrees/abc/repo", ""},
        {"/home/u/.codex/other/abc/repo", ""},
    };
    for (const auto &row : cases)
        EXPECT_EQ(TSLGitRepository::codexWorktreeIdentifierForURL(QUrl::fromLocalFile(row.path)), row.identifier)
            << row.path;
}

TEST_F(TSLGitRepositoryTest, OpensEveryWorktreeOfTheRepository)
{
    // The URL names a folder inside the working copy, so opening has to climb to the top; the
    // working copy reported below is the main folder and not "dir".
    const auto repository = TSLGitRepository::makeWithURL(url(repositories->main + "/dir"), false);
    ASSERT_TRUE(repository);
    EXPECT_TRUE(repository->isConnected());
    EXPECT_EQ(repository->workingCopyURL().toLocalFile(), canonical(repositories->main));
    EXPECT_EQ(repository->commonURL().toLocalFile(), canonical(repositories->main + "/.git"));
    // The ID is the path of the common git folder. Linked worktrees share that folder, which is
    // what makes repositories opened from different worktrees count as the same one further down.
    EXPECT_EQ(repository->repositoryID(), canonical(repositories->main + "/.git"));
    EXPECT_EQ(repository->displayName(), repositories->main);
    // The main working copy plus two linked worktrees, "wt detached" and "wt linked".
    EXPECT_EQ(repository->worktreeDescriptors().size(), 3);
    EXPECT_EQ(repository->state(), TSLGitRepository::None);
    EXPECT_EQ(repository->workingQueue().name(),
              QStringLiteral("app.tessellarium.GitDispatchQueue.%1").arg(repositories->main));
    EXPECT_FALSE(repository->isActiveWorktreeDetachedHEAD());
    EXPECT_EQ(repository->displayReferenceNameForUI("HEAD"), "HEAD");

    const auto detached = TSLGitRepository::makeWithURL(url("wt detached"), false);
    ASSERT_TRUE(detached);
    EXPECT_TRUE(detached->isActiveWorktreeDetachedHEAD());
    // Only the name "HEAD" is replaced, and only while the active worktree has a detached HEAD.
    // "main" passes through unchanged, and so did "HEAD" for the main working copy above.
    EXPECT_EQ(detached->displayReferenceNameForUI("HEAD"), "Detached HEAD");
    EXPECT_EQ(detached->displayReferenceNameForUI("main"), "main");
    // For a linked worktree the repository URL is its own entry below the common folder, where git
    // wrote the space in the folder name as a dash.
    EXPECT_EQ(detached->repositoryURL().toLocalFile(), canonical(repositories->main + "/.git/worktrees/wt-detached"));
    EXPECT_TRUE(detached->isEqualToRepository(*repository));
    // Objects that compare equal must also hash equal, or a hashed container would keep the same
    // repository twice.
    EXPECT_EQ(detached->hash(), repository->hash());

    // Each of these folders has to be left by the fixture in the middle of the operation it is
    // named after, since the state is read from the repository and not from the folder's name.
    EXPECT_EQ(TSLGitRepository::makeWithURL(url("merge"), false)->state(), TSLGitRepository::Merge);
    EXPECT_EQ(TSLGitRepository::makeWithURL(url("cherry-pick"), false)->state(), TSLGitRepository::CherryPick);
    EXPECT_EQ(TSLGitRepository::makeWithURL(url("revert"), false)->state(), TSLGitRepository::Revert);
    EXPECT_EQ(TSLGitRepository::makeWithURL(url("rebase"), false)->state(), TSLGitRepository::Rebase);
    EXPECT_EQ(TSLGitRepository::makeWithURL(url("bisect"), false)->state(), TSLGitRepository::Bisect);
}

TEST_F(TSLGitRepositoryTest, RelativePathsStayInsideTheWorkingCopy)
{
    const auto repository = TSLGitRepository::makeWithURL(url(repositories->main), false);
    ASSERT_TRUE(repository);
    // Builds a folder elsewhere that bears the main repository's name. Its readme must not count
    // as inside, which would happen if only the name were searched for in the path.
    QDir(path("")).mkpath("other/" + repositories->main);
    repositories->git->write("other/" + repositories->main + "/readme", "x");
    // This path begins with the working copy's path as a string but is a sibling folder, so a
    // plain prefix comparison would wrongly accept it.
    repositories->git->write(repositories->main + "-old/file", "x");
    const struct
    {
        // The path need not exist: "not yet/there.txt" still gets its relative form although
        // neither folder nor file is there. The working copy itself gives ".", and its parent
        // folder gives no value.
        QString path;
        std::optional<QString> relative;
    } cases[] = {
        {path(repositories->main), QStringLiteral(".")},
        {path(repositories->main + "/a.txt"), QStringLiteral("a.txt")},
        {path(repositories->main + "/newdir/x.txt"), QStringLiteral("newdir/x.txt")},
        {path(repositories->main + "/newdir"), QStringLiteral("newdir")},
        {path(repositories->main + "/not yet/there.txt"), QStringLiteral("not yet/there.txt")},
        {path("other/" + repositories->main + "/readme"), std::nullopt},
        {path(repositories->main + "-old/file"), std::nullopt},
        {path(""), std::nullopt},
    };
    for (const auto &row : cases)
        EXPECT_EQ(repository->repositoryRelativePathOfURL(QUrl::fromLocalFile(row.path)), row.relative)
            << row.path.toStdString();
    // An empty URL gives no value, which callers can tell apart from "." for the top of the
    // working copy.
    EXPECT_EQ(repository->repositoryRelativePathOfURL(QUrl()), std::nullopt);
    EXPECT_EQ(repository->fileURLForRepositoryRelativePath("a.txt").toLocalFile(),
              canonical(repositories->main + "/a.txt"));
}

TEST_F(TSLGitRepositoryTest, WorktreeInfosListTheCurrentOneFirstAndSkipGoneOnes)
{
    const auto repository = TSLGitRepository::makeWithURL(url(repositories->main), false);
    ASSERT_TRUE(repository);
    // A worktree entry whose folder is gone, and one that names the current working copy.
    const QString worktrees = path(repositories->main + "/.git/worktrees");
    // Git keeps one folder per linked worktree here, and its gitdir file holds the path of that
    // worktree's .git. No "gone" folder was created, so this entry points to nothing.
    repositories->git->write(repositories->main + "/.git/worktrees/gone/gitdir", path("gone/.git").toUtf8() + "\n");
    repositories->git->write(repositories->main + "/.git/worktrees/self/gitdir",
                             path(repositories->main + "/.git").toUtf8());
    const QList<QVariantMap> infos = repository->allWorktreeInfos();
    // The stray entries are removed before the first check that can leave the test early, so a
    // failure does not leave them behind in the shared repository.
    QDir(worktrees + "/gone").removeRecursively();
    QDir(worktrees + "/self").removeRecursively();
    // Five candidates shrink to three: "gone" is skipped, "self" would repeat the current working
    // copy, and the current one and the two linked worktrees remain.
    ASSERT_EQ(infos.size(), 3);
    EXPECT_EQ(infos.at(0).value("name"), "Current Worktree");
    EXPECT_EQ(infos.at(0).value("displayName"), repositories->main + " (current)");
    EXPECT_EQ(infos.at(0).value("isMain"), true);
    EXPECT_EQ(infos.at(0).value("codexIdentifier"), "");
    QStringList names;
    for (const QVariantMap &info : infos.mid(1)) {
        names.append(info.value("displayName").toString());
        EXPECT_EQ(info.value("isMain"), false);
    }
    // git names a worktree's entry after its folder, spaces made dashes.
    EXPECT_EQ(names, (QStringList{"wt-detached", "wt-linked"}));
    EXPECT_EQ(repository->allWorktreeWorkingCopyURLs().size(), 3);
}

TEST_F(TSLGitRepositoryTest, ActivationPicksTheWorktreeByWholeComponents)
{
    const auto repository = TSLGitRepository::makeWithURL(url(repositories->main), false);
    ASSERT_TRUE(repository);
    // Kept to show that activating a file of the main working copy later leads back to this same
    // worktree.
    const QString mainID = repository->activeWorktreeID();
    // Activation switches the worktree inside the existing object, so anyone else holding this
    // repository sees the change too. The URL may name a file deep in the worktree.
    repository->activateWorktreeForURL(url("wt linked/feature.txt"));
    EXPECT_EQ(repository->workingCopyURL().toLocalFile(), canonical("wt linked"));
    EXPECT_EQ(repository->activeWorktreeDescriptor()->headReferenceName, "refs/heads/feature");
    EXPECT_TRUE(repository->isConnected());
    // The service now answers for the linked worktree.
    EXPECT_EQ(TSLGitCommit::commitForRevision(repository, "HEAD")->commitHash(),
              repositories->git->gitLine("wt linked", {"rev-parse", "HEAD"}));
    // A folder whose name merely begins like a worktree's is none of them.
    repositories->git->write("wt linked-old/f", "x");
    repository->activateWorktreeForURL(url("wt linked-old/f"));
    // A URL that belongs to no known worktree leaves the active one as it was; it neither clears
    // it nor falls back to the main one.
    EXPECT_EQ(repository->workingCopyURL().toLocalFile(), canonical("wt linked"));
    repository->activateWorktreeForURL(url(repositories->main + "/a.txt"));
    EXPECT_EQ(repository->activeWorktreeID(), mainID);
    // Switching worktrees changes the working copy but not the ID, because the ID comes from the
    // common folder.
    EXPECT_EQ(repository->repositoryID(), canonical(repositories->main + "/.git"));
}

TEST_F(TSLGitRepositoryTest, TheNextRequestAfterTheServiceDiedConnectsAgain)
{
    const auto repository = TSLGitRepository::makeWithURL(url(repositories->main), false);
    ASSERT_TRUE(repository && repository->isConnected());
    // A second connection of the test's own, used only to learn the service's process number from
    // the credentials of the socket's other end. They must be read while the connection is open,
    // hence before abort().
    QLocalSocket probe;
    probe.connectToServer(TSLGitServiceLauncher::socketPath());
    ASSERT_TRUE(probe.waitForConnected(2000));
    const qint64 service = TSCLIPeerCredentials::ofSocketDescriptor(probe.socketDescriptor())->processIdentifier;
    probe.abort();
    ::kill(pid_t(service), SIGKILL);
    // The loss of the connection is noticed with a delay after the kill, so this polls for up to
    // 200 times 10 ms, about two seconds.
    for (int tries = 0; tries < 200 && repository->isConnected(); ++tries)
        QThread::msleep(10);
    EXPECT_FALSE(repository->isConnected());
    // This call is the request that connects again: isConnected() only reports, being false before
    // it and true after it. Swapping the lines would make the next check fail.
    EXPECT_EQ(repository->state(), TSLGitRepository::None);
    EXPECT_TRUE(repository->isConnected());
    EXPECT_EQ(TSLGitCommit::commitForRevision(repository, "HEAD")->commitHash(),
              repositories->git->gitLine(repositories->main, {"rev-parse", "HEAD"}));
}

TEST_F(TSLGitRepositoryTest, ARefusedRepositoryHasNothingAndAnswersDefaults)
{
    // Opening by repository URL gives an object even when nothing is there, and each getter then
    // answers with an empty or default value. Opening by working copy URL gives null instead, as
    // the last check shows.
    const auto refused = TSLGitRepository::makeWithRepositoryURL(url("absent"), false);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->isConnected());
    EXPECT_TRUE(refused->workingCopyURL().isEmpty());
    EXPECT_TRUE(refused->commonURL().isEmpty());
    EXPECT_TRUE(refused->worktreeDescriptors().isEmpty());
    EXPECT_EQ(refused->repositoryRelativePathOfURL(url("absent/x")), std::nullopt);
    EXPECT_TRUE(refused->allWorktreeInfos().isEmpty());
    EXPECT_TRUE(refused->displayName().isNull());
    EXPECT_EQ(refused->state(), TSLGitRepository::None);
    EXPECT_FALSE(TSLGitCommit::commitForRevision(refused, "HEAD"));
    const auto other = TSLGitRepository::makeWithRepositoryURL(url("absent"), false);
    EXPECT_TRUE(refused->isEqualToRepository(*other)) << "no IDs: the URLs decide";
    EXPECT_FALSE(refused->isEqualToRepository(*TSLGitRepository::makeWithRepositoryURL(url("elsewhere"), false)));
    EXPECT_FALSE(TSLGitRepository::makeWithURL(url("absent"), false)) << "no working copy holds it";
}

TEST_F(TSLGitRepositoryTest, TheCacheSharesOneRepositoryAcrossWorktrees)
{
    // One cache serves the whole process. Its last argument decides whether a lookup also
    // activates the worktree that holds the URL.
    TSLGitRepositoryCache &cache = TSLGitRepositoryCache::sharedCache();
    auto repository = cache.repositoryForURL(url(repositories->main + "/a.txt"), false, true);
    ASSERT_TRUE(repository);
    auto linked = cache.repositoryForURL(url("wt linked/feature.txt"), false, true);
    EXPECT_EQ(linked, repository);
    EXPECT_EQ(repository->workingCopyURL().toLocalFile(), canonical("wt linked"));
    // Without activation nothing moves.
    EXPECT_EQ(cache.repositoryForURL(url(repositories->main + "/c.txt"), false, false), repository);
    EXPECT_EQ(repository->workingCopyURL().toLocalFile(), canonical("wt linked"));
    // The root folder lies in no repository, so the lookup gives null.
    EXPECT_FALSE(cache.repositoryForURL(QUrl::fromLocalFile(QDir::rootPath()), false, false));
    // Archived and read back: the shared object.
    EXPECT_EQ(TSLGitRepository::decode(repository->encode()), repository);
    // The archive stores the active worktree's working copy, here the linked one, and not the
    // common folder.
    EXPECT_EQ(repository->encode().value(QLatin1String("gitURL")).toUrl().toLocalFile(), canonical("wt linked"));
    // Held by nobody, the entry goes.
    const std::weak_ptr<TSLGitRepository> weak = repository;
    // Both variables own the object, so both must be reset. The weak pointer then expires only if
    // the cache holds no owning reference itself.
    repository.reset();
    linked.reset();
    EXPECT_TRUE(weak.expired());
    const auto again = cache.repositoryForURL(url(repositories->main), false, false);
    ASSERT_TRUE(again);
    // The old object had the linked worktree active. Starting at the main working copy shows that
    // this is a fresh one and not the old entry.
    EXPECT_EQ(again->workingCopyURL().toLocalFile(), canonical(repositories->main));
}

TEST_F(TSLGitRepositoryTest, DisablingGitRepositoriesTurnsCreationOff)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // The default is shared by the process, so it has to be removed again at the end, or later
    // lookups through the cache would find creation still turned off.
    defaults.setObject(true, TSLGitRepositoryCache::DisableGitRepositoriesKey);
    EXPECT_FALSE(TSLGitRepositoryCache::isGitAvailable());
    EXPECT_FALSE(TSLGitRepositoryCache::sharedCache().repositoryForURL(url("merge/f.txt"), false, true));
    defaults.removeObjectForKey(TSLGitRepositoryCache::DisableGitRepositoriesKey);
    EXPECT_TRUE(TSLGitRepositoryCache::isGitAvailable());
}

TEST_F(TSLGitRepositoryTest, WorktreeHandlesAskForTheirOwnWorkingCopy)
{
    const auto repository = TSLGitRepository::makeWithURL(url(repositories->main), false);
    ASSERT_TRUE(repository);
    // The handle names its own working copy. The repository stays on the main one, yet the commit
    // that comes back is the HEAD of "wt linked".
    const TSLGitWorktree linked(repository, url("wt linked"));
    EXPECT_EQ(linked.commitForHEADReference()->commitHash(),
              repositories->git->gitLine("wt linked", {"rev-parse", "HEAD"}));
    EXPECT_TRUE(linked.workingCopyStatusEntriesIncludingUntracked(true).isEmpty());
    // An empty URL makes the handle answer for the main working copy, which is the repository's
    // active one here.
    const TSLGitWorktree main(repository, QUrl());
    // A folder that is wholly untracked is listed once by its root, with a trailing slash, and not
    // file by file.
    EXPECT_EQ(main.untrackedDirectoryRootRelativePaths(), QStringList{"newdir/"});
    EXPECT_FALSE(main.workingCopyStatusEntriesIncludingUntracked(false).isEmpty());
}

} // namespace
