/*
 * Compares merge information with git's own rev-parse and merge-base answers, in repositories
 * stopped in a merge, cherry-pick, revert, rebase or bisect and in one with no operation under
 * way. Each test builds the object for one file and reads its items through the hashOf and
 * branchOf helpers, which reduce an item to a plain string. Part of the answers arrives only once
 * the event loop runs, so tests that need the merge base, the branches or the history wait first.
 * The last test drives the notification timer directly, without a repository.
 */
#include "TSLGitMergeInformation.h"
#include "TGIServiceRepositories.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The merge information of f.txt in repositories that git stopped on a
// conflict, read against what git itself says of them.
class TSLGitMergeInformationTest : public TGIServiceRepositoriesTest
{
protected:
    static std::unique_ptr<TSLGitMergeInformation> informationOf(const QString &folder, const QString &file = "f.txt")
    {
        return std::make_unique<TSLGitMergeInformation>(QUrl::fromLocalFile(git().path(folder + "/" + file)));
    }
    static QString hashOf(const QString &folder, const QString &revision)
    {
        return git().gitLine(folder, {"rev-parse", "--verify", "-q", revision});
    }
    // Gives a null string both for a missing item and for an item without a commit. A test that
    // must tell the two apart has to look at the item itself.
    static QString hashOf(const std::optional<TSLGitHistoryItem> &item)
    {
        return item && item->commit() ? item->commit()->commitHash() : QString();
    }
    // The result is the full reference name, such as refs/heads/main, not the short one.
    static QString branchOf(const std::optional<TSLGitHistoryItem> &item)
    {
        return item && item->branchReference() ? item->branchReference()->name() : QString();
    }
    // Every late answer in, announced once they went quiet.
    static void waitForLateAnswers(TSLGitMergeInformation &information)
    {
        // The spy sees only signals sent after this line. Call the helper before any events have
        // run on a new object, or the update may already be over and the wait below runs into its
        // limit.
        QSignalSpy updated(&information, &TSLGitMergeInformation::TSLGitMergeInformationDidUpdate);
        // A fatal failure here leaves only this helper; the calling test still goes on to its own
        // checks.
        ASSERT_TRUE(updated.wait(30000));
        // Each further update starts a new wait of 500 ms, so the loop ends after the first half
        // second without one.
        while (updated.wait(500)) { }
        QCoreApplication::processEvents();
    }
};

TEST_F(TSLGitMergeInformationTest, EachOperationNamesItsSides)
{
    // The header items name the two sides, while the content items hold the versions that meet in
    // the file, and the two can differ. In the merge row side A is headed by ORIG_HEAD but its
    // content is HEAD. In the rebase row side B is headed by ORIG_HEAD, the branch tip before the
    // rebase, while its content is REBASE_HEAD, the commit being replayed. Content A is HEAD in
    // each row, so it has no column.
    const struct
    {
        const char *folder;
        int mergeType;
        const char *headerA; // revisions, "" for none
        const char *headerB;
        const char *contentB;
        bool hasMergeBase;
    } rows[] = {
        {"merge", TSLGitMergeInformation::Merge, "ORIG_HEAD", "MERGE_HEAD", "MERGE_HEAD", true},
        {"cherry-pick", TSLGitMergeInformation::CherryPick, "HEAD", "CHERRY_PICK_HEAD", "CHERRY_PICK_HEAD", true},
        {"revert", TSLGitMergeInformation::Revert, "HEAD", "REVERT_HEAD", "REVERT_HEAD", false},
        {"rebase", TSLGitMergeInformation::Rebase, "other", "ORIG_HEAD", "REBASE_HEAD", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.folder);
        const auto information = informationOf(row.folder);
        EXPECT_EQ(information->mergeType(), row.mergeType);
        EXPECT_EQ(information->relativeFilePath(), "f.txt");
        EXPECT_EQ(hashOf(information->headerAItem()), hashOf(row.folder, row.headerA));
        EXPECT_EQ(hashOf(information->headerBItem()), hashOf(row.folder, row.headerB));
        EXPECT_EQ(hashOf(information->contentAItem()), hashOf(row.folder, "HEAD"));
        EXPECT_EQ(hashOf(information->contentBItem()), hashOf(row.folder, row.contentB));
        EXPECT_EQ(information->contentAItem()->relativePath(), "f.txt");
        // The merge base is a late answer. The revert row expects none, so its checks read the
        // object as it was built.
        if (row.hasMergeBase)
            waitForLateAnswers(*information);
        // For the merge row this is "git merge-base MERGE_HEAD HEAD". The null string of the
        // revert row equals what hashOf gives for an absent item.
        const QString base = row.hasMergeBase
            ? hashOf(row.folder, git().gitLine(row.folder, {"merge-base", row.contentB, "HEAD"}))
            : QString();
        EXPECT_EQ(hashOf(information->mergeBaseItem()), base);
        // History runs back to the merge base, so both sides can be asked for it exactly in the
        // rows that have one.
        EXPECT_EQ(information->canRequestHistoryForItemA(), row.hasMergeBase);
        EXPECT_EQ(information->canRequestHistoryForItemB(), row.hasMergeBase);
    }
}

TEST_F(TSLGitMergeInformationTest, AMergeFindsBranchesAndLastChangesLater)
{
    const auto information = informationOf("merge");
    // Both spies must be attached before the event loop runs, since the changes they count come
    // with the late answers.
    QSignalSpy baseItem(information.get(), &TSLGitMergeInformation::mergeBaseItemChanged);
    QSignalSpy historyA(information.get(), &TSLGitMergeInformation::canRequestHistoryForItemAChanged);
    waitForLateAnswers(*information);
    EXPECT_GE(baseItem.count(), 1);
    EXPECT_GE(historyA.count(), 1);
    EXPECT_EQ(branchOf(information->contentAItem()), "refs/heads/main");
    EXPECT_EQ(branchOf(information->contentBItem()), "refs/heads/other");
    // In this repository the last commit to touch f.txt on each side is the tip of that side's
    // branch.
    EXPECT_EQ(hashOf(information->lastChangeAItem()), hashOf("merge", "main"));
    EXPECT_EQ(hashOf(information->lastChangeBItem()), hashOf("merge", "other"));
    // Takes the first line and from it the third and fourth words, as section counts from zero.
    EXPECT_EQ(information->description().section('\n', 0, 0).section(' ', 2, 3), "is merge");

    // The outer optional tells whether the callback has run, the inner one whether it brought a
    // list.
    std::optional<std::optional<QList<TSLGitHistoryItem>>> historyOfA;
    information->requestMergeBaseHistoryForItemA([&](const auto &items) { historyOfA = items; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return historyOfA.has_value(); }, 30000));
    ASSERT_TRUE(historyOfA && *historyOfA);
    EXPECT_FALSE((*historyOfA)->isEmpty());
}

TEST_F(TSLGitMergeInformationTest, WithoutAnOperationSideBIsTheWorkingCopysPatch)
{
    const auto information = informationOf(repositories->main, "a.txt");
    EXPECT_EQ(information->mergeType(), TSLGitMergeInformation::Apply);
    EXPECT_EQ(hashOf(information->headerAItem()), hashOf(repositories->main, "HEAD"));
    for (const auto &item : {information->headerBItem(), information->contentBItem(), information->lastChangeBItem()}) {
        // Stops the test before an absent item is dereferenced below.
        ASSERT_TRUE(item);
        EXPECT_EQ(item->type(), TSLGitHistoryItem::Patch);
        EXPECT_EQ(item->relativePath(), "a.txt");
        EXPECT_FALSE(item->commitReference());
    }
    EXPECT_FALSE(information->mergeBaseItem());
    // Nothing to ask for without a merge base: the answer comes at once.
    bool answered = false;
    // The flag becomes true only if the callback ran and got no list. No events are processed
    // before the check, so the call must answer before it returns.
    information->requestMergeBaseHistoryForItemB([&](const auto &items) { answered = !items; });
    EXPECT_TRUE(answered);
}

TEST_F(TSLGitMergeInformationTest, BisectAndFilesOutsideGitHaveNoItems)
{
    const QString outside = QDir(repositories->folder.path()).filePath("not in git.txt");
    // Both objects live in the loop's initializer list, so they stay valid while their items are
    // read.
    for (const auto &information :
         {informationOf("bisect"), std::make_unique<TSLGitMergeInformation>(QUrl::fromLocalFile(outside))}) {
        EXPECT_EQ(information->mergeType(), TSLGitMergeInformation::NotSupported);
        for (const auto &item : {information->headerAItem(), information->headerBItem(), information->contentAItem(),
                                 information->contentBItem(), information->lastChangeAItem(),
                                 information->lastChangeBItem(), information->mergeBaseItem()})
            EXPECT_FALSE(item);
    }
}

TEST_F(TSLGitMergeInformationTest, LateAnswersCloseTogetherAreAnnouncedOnce)
{
    TSLGitMergeInformation information(nullptr, QString());
    EXPECT_EQ(information.relativeFilePath(), ".");
    QSignalSpy updated(&information, &TSLGitMergeInformation::TSLGitMergeInformationDidUpdate);
    QElapsedTimer clock;
    clock.start();
    // The three requests fall at about 0, 30 and 60 ms, and the loop ends near 90 ms. An
    // announcement made during the loop would break the checks below, because the wait needs a new
    // signal and the total must stay at one.
    for (int answer = 0; answer < 3; ++answer) {
        information.scheduleUpdateNeededNotification();
        QTest::qWait(30);
    }
    ASSERT_TRUE(updated.wait(5000));
    // Measured from before the first request, so it is a lower bound for the whole delay and not
    // for the time since the last request.
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_FALSE(updated.wait(300));
    EXPECT_EQ(updated.count(), 1);
}

} // namespace
