/*
 * Runs an entry for one Git working copy against a real repository and checks what it reports:
 * change counts, HEAD commit, equality, and how file events lead to a reload. The repository on
 * disk is made once and shared, so a test that dirties it has to put it back. Loading is
 * asynchronous, so the tests poll with waitUntil and read the service's call log to tell how often
 * a request was made. A hand-turned clock replaces the refresh timer where the delay itself is
 * under test.
 */
#include "TSLWelcomeRepositoriesEntry.h"
#include "RepositoryBrowserTestSupport.h"
#include "TSLGitCommit.h"
#include "TSLGitIntegrationService.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "VLOperationQueue.h"

#include <gtest/gtest.h>

namespace {

const QString countsOperation = QStringLiteral("requestNumberOfChangedFilesReply:");
const QString headOperation = QStringLiteral("requestCommitForHEADForWorktreeURL:reply:");

// A clock the test turns: scheduled actions wait until it is told to run them.
struct EntryTestClock
{
    // Delay and action of each scheduled call, in order; the delay is only recorded, so a test can
    // check it without waiting.
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> pending;

    TSLWelcomeRepositoriesEntry::TimerScheduler scheduler()
    {
        // The returned function keeps a pointer to this clock, so the clock has to outlive the
        // entry that holds it. The tests declare the clock first, so it is destroyed last.
        return [this](std::chrono::milliseconds delay, std::function<void()> action) {
            pending.emplace_back(delay, std::move(action));
        };
    }
    void runAll()
    {
        // The list is moved out before it is walked: an action that schedules again then appends
        // to the emptied list, not to the vector under the loop, and waits for the next run.
        auto actions = std::move(pending);
        pending.clear();
        for (auto &[delay, action] : actions)
            action();
    }
};

class TSLWelcomeRepositoriesEntryTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        repositories = new RepositoryBrowserRepositories;
        repositories->makeRepository("entry");
        repositories->write("entry/tracked.txt", "one\n");
        repositories->write("entry/other.txt", "one\n");
        repositories->commitAll("entry", "Add files");
    }

    void SetUp() override
    {
        repository = TSLGitRepositoryCache::sharedCache().repositoryForURL(
            QUrl::fromLocalFile(repositories->path("entry")), false, false);
        ASSERT_TRUE(repository);
    }

    qsizetype callsOf(const QString &operation) const
    {
        // Zero while the repository has no service yet, so a wait can poll this from the start.
        // The tests compare with an earlier reading or a lower bound, not with a fixed total.
        return repository->gitService() ? repository->gitService()->callLog().count(operation) : 0;
    }

    // The counts git gives: changed paths, and those with an unstaged or a staged change.
    std::array<quint64, 3> gitCounts() const
    {
        quint64 changed = 0, unstaged = 0, staged = 0;
        const QByteArray output = repositories->git("entry", {"status", "--porcelain=v2", "--untracked-files=all"});
        for (const QByteArray &line : output.split('\n')) {
            if (line.isEmpty())
                continue;
            ++changed;
            // An untracked path counts as changed and unstaged, never as staged.
            if (line.startsWith("? ")) {
                ++unstaged;
                continue;
            }
            // A tracked line reads like "1 MM ...", so the two state letters sit at offset 2:
            // first the index, then the working tree, with a dot for no change. "MM" adds one to
            // staged and one to unstaged but a single path to changed, so the two need not sum to
            // the total.
            const QByteArray xy = line.mid(2, 2);
            staged += xy.at(0) != '.';
            unstaged += xy.at(1) != '.';
        }
        return {changed, unstaged, staged};
    }

    static RepositoryBrowserRepositories *repositories;
    std::shared_ptr<TSLGitRepository> repository;
};

RepositoryBrowserRepositories *TSLWelcomeRepositoriesEntryTest::repositories = nullptr;

TEST(TSLWelcomeRepositoriesEntryTooltip, NamesTheChangedFiles)
{
    EXPECT_EQ(TSLWelcomeRepositoriesEntry::workingCopyChangesTooltipForCount(0), "No Working Copy Changes");
    EXPECT_EQ(TSLWelcomeRepositoriesEntry::workingCopyChangesTooltipForCount(1), "Open Changeset for 1 Item.");
    EXPECT_EQ(TSLWelcomeRepositoriesEntry::workingCopyChangesTooltipForCount(7), "Open Changeset for 7 Items.");
}

TEST_F(TSLWelcomeRepositoriesEntryTest, TheCountsAgreeWithGitStatus)
{
    struct State
    {
        const char *name;
        std::function<void()> make;
    };
    const std::vector<State> states{
        {"clean", [] {}},
        {"modified", [] { repositories->write("entry/tracked.txt", "two\n"); }},
        {"staged",
         [] {
             repositories->git("entry", {"add", "tracked.txt"});
         }},
        {"staged and modified again", [] { repositories->write("entry/tracked.txt", "three\n"); }},
        {"untracked", [] { repositories->write("entry/new/untracked.txt", "new\n"); }},
        {"deleted", [] { QFile::remove(repositories->path("entry/other.txt")); }},
    };
    for (const State &state : states) {
        SCOPED_TRACE(state.name);
        // The states pile up on one working copy, since nothing is undone between them. As
        // changed/unstaged/staged they run 0/0/0, 1/1/0, 1/0/1, 1/1/1, then 2/2/1 with the new
        // file and 3/3/1 with the deletion.
        state.make();
        const TSLWelcomeRepositoriesEntry::Pointer entry = TSLWelcomeRepositoriesEntry::entryForRepository(repository);
        const std::array<quint64, 3> expected = gitCounts();
        ASSERT_TRUE(waitUntil([&] {
            return entry->numberOfChangedFilesInWorkingCopy() == expected[0]
                && entry->numberOfUnstagedFilesInWorkingCopy() == expected[1]
                && entry->numberOfStagedFilesInWorkingCopy() == expected[2];
        })) << entry->numberOfChangedFilesInWorkingCopy()
            << " " << entry->numberOfUnstagedFilesInWorkingCopy() << " " << entry->numberOfStagedFilesInWorkingCopy()
            << " expected " << expected[0] << " " << expected[1] << " " << expected[2];
        EXPECT_EQ(entry->hasWorkingCopyChanges(), expected[0] != 0);
        EXPECT_EQ(entry->workingCopyChangesDisplayString(), QString::number(expected[0]));
    }
    // Reset restores the tracked files and the index but leaves untracked ones; clean removes
    // those, with -d for the new folder.
    repositories->git("entry", {"reset", "-q", "--hard"});
    repositories->git("entry", {"clean", "-q", "-fd"});
}

TEST_F(TSLWelcomeRepositoriesEntryTest, TheHeadCommitComesWithItsReferenceNames)
{
    const TSLWelcomeRepositoriesEntry::Pointer entry = TSLWelcomeRepositoriesEntry::entryForRepository(repository);
    ASSERT_TRUE(waitUntil([&] { return bool(entry->headCommit()); }));
    EXPECT_EQ(entry->headCommit()->commitHash(), repositories->gitLine("entry", {"rev-parse", "HEAD"}));
    EXPECT_TRUE(entry->headCommitReferenceNames().contains("refs/heads/main"));
    EXPECT_FALSE(entry->folderIcon().isNull());
    EXPECT_EQ(entry->displayName(), "entry");
}

TEST_F(TSLWelcomeRepositoriesEntryTest, ABurstOfEventsRefreshesTheCountsOnceTwoSecondsAfterTheFirst)
{
    EntryTestClock clock;
    const TSLWelcomeRepositoriesEntry::Pointer entry
        = TSLWelcomeRepositoriesEntry::entryForRepository(repository, clock.scheduler());
    ASSERT_TRUE(waitUntil([&] { return callsOf(countsOperation) >= 1; }));
    QCoreApplication::processEvents();
    // Taken after a counts request has been logged and queued events have run, so the rise
    // measured below comes from the burst.
    const qsizetype before = callsOf(countsOperation);
    for (int index = 0; index < 10; ++index)
        entry->repositoryMonitorDidDetectChange(nullptr, QUrl::fromLocalFile(repositories->path("entry/tracked.txt")));
    // Ten events leave one scheduled action: the first starts the delay and the rest join it. No
    // request is logged until the action runs.
    ASSERT_EQ(clock.pending.size(), 1u);
    EXPECT_EQ(clock.pending.front().first, std::chrono::milliseconds(2000));
    EXPECT_EQ(callsOf(countsOperation), before);
    clock.runAll();
    EXPECT_FALSE(entry->isUpdateTimerPending());
    EXPECT_TRUE(waitUntil([&] { return callsOf(countsOperation) == before + 1; }));
}

TEST_F(TSLWelcomeRepositoriesEntryTest, WhatAnEventReloadsDependsOnTheFile)
{
    struct Case
    {
        const char *file;
        bool references;
        bool logo;
    };
    for (const Case &row : {Case{".git/HEAD", true, false}, Case{"tracked.txt", false, false},
                            Case{"docs/images/logo.png", false, true}}) {
        SCOPED_TRACE(row.file);
        EntryTestClock clock;
        const TSLWelcomeRepositoriesEntry::Pointer entry
            = TSLWelcomeRepositoriesEntry::entryForRepository(repository, clock.scheduler());
        entry->repositoryMonitorDidDetectChange(nullptr, QUrl::fromLocalFile(repositories->path("entry/") + row.file));
        EXPECT_EQ(entry->referencesNeedUpdate(), row.references);
        EXPECT_TRUE(entry->workingCopyChangesNeedsUpdate());
        EXPECT_EQ(entry->logoNeedsUpdate(), row.logo);
        // The entry's own first load has to be over, or its HEAD request could be taken for one
        // caused by the event.
        ASSERT_TRUE(waitUntil([&] { return callsOf(headOperation) >= 1 && bool(entry->headCommit()); }));
        const qsizetype headsBefore = callsOf(headOperation);
        clock.runAll();
        EXPECT_FALSE(entry->referencesNeedUpdate() || entry->workingCopyChangesNeedsUpdate()
                     || entry->logoNeedsUpdate());
        // Two of the rows expect no HEAD request, and absence cannot be waited for: the pause and
        // the drained queue give a stray one time to be logged.
        QThread::msleep(200);
        QCoreApplication::processEvents();
        repository->workingQueue().waitUntilAllOperationsAreFinished();
        EXPECT_EQ(callsOf(headOperation) > headsBefore, row.references);
    }
}

TEST_F(TSLWelcomeRepositoriesEntryTest, EntriesOfOneWorkingCopyAreEqualAndTheAddEntryOnlyToItself)
{
    const TSLWelcomeRepositoriesEntry::Pointer first = TSLWelcomeRepositoriesEntry::entryForRepository(repository);
    const TSLWelcomeRepositoriesEntry::Pointer second = TSLWelcomeRepositoriesEntry::entryForRepository(repository);
    EXPECT_TRUE(first->isEqualToEntry(*second));
    EXPECT_EQ(first->hash(), second->hash());
    // Add entries compare by object, unlike the two above, which are separate objects for one
    // working copy and must also share a hash.
    const TSLWelcomeRepositoriesEntry::Pointer add = TSLWelcomeRepositoriesEntry::entryForAdd();
    EXPECT_TRUE(add->isEntryForAdd());
    EXPECT_TRUE(add->isEqualToEntry(*add));
    EXPECT_FALSE(add->isEqualToEntry(*TSLWelcomeRepositoriesEntry::entryForAdd()));
    EXPECT_FALSE(add->isEqualToEntry(*first));
    EXPECT_FALSE(add->finderLabelColor().isValid());
}

} // namespace
