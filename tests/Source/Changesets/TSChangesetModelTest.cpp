/*
 * Hands lists of items to a changeset model and checks which objects it keeps, when it announces a
 * change and what the notice says. applyItems() updates the item list at once, but the notice is
 * throttled through a scheduler whose clock the tests move by hand. The list can therefore be read
 * straight after the call, while the notices need settle() or explicit scheduler steps first,
 * unless the list is marked complete. Other cases cover the delay chosen from the file count, the
 * statistics, the placing of git renames and copies, and the process and working copy a model
 * belongs to.
 */
#include "TSChangesetModel.h"
#include "ChangesetTestSupport.h"
#include "TSCLISerializedFileList.h"
#include "TSChangesetModelNotificationCenter.h"
#include "VLProcessInformation.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Item = TSChangesetItem;
using Model = TSChangesetModel;

// A model of this test program's own process, on a hand-run clock, with its notices collected.
class TSChangesetModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        model = std::make_shared<Model>(qint32(getpid()), scheduler);
        m_connection = QObject::connect(&Model::defaultNotificationCenter(),
                                        &TSChangesetModelNotificationCenter::changesetModelDidChange,
                                        [this](Model *changed, const TSChangesetChange &change) {
                                            // The notification centre is shared by all models, so
                                            // notices from any other model are left out.
                                            if (changed == model.get())
                                                notices.append(change);
                                        });
    }
    // The lambda captures the fixture, so it must be disconnected before the fixture is destroyed.
    void TearDown() override { QObject::disconnect(m_connection); }

    // Lets a pending throttled notice come out.
    void settle()
    {
        // The first run delivers a notice that is already queued. Two seconds are longer than the
        // longest delay, 1.0, so a waiting timer fires, and the second run delivers whatever that
        // put in the queue.
        scheduler->runQueue();
        scheduler->advance(2.0);
        scheduler->runQueue();
    }
    // Builds a summary with one file list per file and the statuses 0, 1, 2 in turn, so ten files
    // give four, three and three.
    static TSCLISerializedChangesetSummary summaryOf(int fileCount)
    {
        TSCLISerializedChangesetSummary summary;
        for (int index = 0; index < fileCount; ++index) {
            TSCLISerializedFileList fileList;
            // Statuses in a summary start at 0, while those of items start one higher; the
            // statistics test relies on this shift.
            fileList.setStatus(index % 3);
            fileList.addFile(TSCLISerializedFile::serializedSummaryFileWithPath(QStringLiteral("f%1").arg(index)));
            summary.addFileList(fileList);
        }
        return summary;
    }

    // Created with the fixture, so that it exists when SetUp() passes it to the model.
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::shared_ptr<Model> model;
    QList<TSChangesetChange> notices;
    ChangesetFiles files;

private:
    QMetaObject::Connection m_connection;
};

TEST_F(TSChangesetModelTest, TheSameListTwiceKeepsItsObjects)
{
    const QList<Item::Pointer> first = {files.item("a.txt"), files.item("b.txt")};
    model->applyItems(first, false);
    settle();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].isInitial());
    EXPECT_EQ(notices[0].insertedItems(), first);

    // Equal items in new objects: the old objects stay, and the notice reports nothing new.
    const QList<Item::Pointer> again = {files.item("a.txt"), files.item("b.txt")};
    // Each call of files.item() makes its own resource, so the resources have to be shared by hand
    // for the new items to count as equal.
    for (int index = 0; index < 2; ++index)
        again[index]->updateResources(first[index]->resources());
    model->applyItems(again, false);
    settle();
    ASSERT_EQ(notices.size(), 2);
    // The list holds pointers, so this shows that the very same objects were kept and not just
    // equal ones.
    EXPECT_EQ(model->changesetItems(), first);
    EXPECT_TRUE(notices[1].insertedItems().isEmpty());
    EXPECT_TRUE(notices[1].removedItems().isEmpty());
    EXPECT_FALSE(notices[1].isInitial());
}

TEST_F(TSChangesetModelTest, AChangedItemMovesToTheEnd)
{
    const auto a = files.item("a.txt"), b = files.item("b.txt"), c = files.item("c.txt");
    model->applyItems({a, b, c}, false);
    settle();
    int insertions = 0, removals = 0;
    QObject::connect(model.get(), &Model::changesetItemInserted, [&] { ++insertions; });
    QObject::connect(model.get(), &Model::changesetItemRemoved, [&] { ++removals; });

    // Same resources but another status: the identifier stays the same, yet the item no longer
    // equals the old one and has to replace it.
    const auto changedB = Item::changesetItemWithLabel({}, b->resources(), Item::Added);
    // A different order does not reorder the survivors.
    model->applyItems({c, changedB, a}, false);
    // The survivors keep their old order, a before c, and the replacement goes to the end. No
    // settling is needed to see this.
    EXPECT_EQ(model->changesetItems(), (QList<Item::Pointer>{a, c, changedB}));
    // The signals count objects, so the replacement is one insertion and one removal. The notice
    // below compares identifiers and therefore reports neither.
    EXPECT_EQ(insertions, 1);
    EXPECT_EQ(removals, 1);
    settle();
    EXPECT_TRUE(notices.last().insertedItems().isEmpty()) << "same identifier: neither inserted nor removed";
    EXPECT_TRUE(notices.last().removedItems().isEmpty());

    // Two new items of one identifier both enter; a dropped one is reported removed.
    const auto d1 = files.item("d.txt"), d2 = files.item("d.txt");
    model->applyItems({a, d1, d2}, false);
    settle();
    EXPECT_EQ(model->changesetItems(), (QList<Item::Pointer>{a, d1, d2}));
    // Removals are measured against the previous notice, which had a, c and changedB.
    EXPECT_EQ(notices.last().removedItems(), (QList<Item::Pointer>{c, changedB}));
    EXPECT_EQ(notices.last().insertedItems(), (QList<Item::Pointer>{d1, d2}));
}

// The intake's shape, the list so far plus one file, follows the same rules
// as any other list: a file sent again unchanged is dropped, a changed one
// joins at the end beside the one already listed.
TEST_F(TSChangesetModelTest, AddingOneFileAtATime)
{
    const auto a = files.item("a.txt"), b = files.item("b.txt");
    model->applyItems({a}, false);
    model->applyItems(model->changesetItems() << b, false);
    const auto bAgain = Item::changesetItemWithLabel({}, b->resources(), Item::Changed);
    // The status and resources are those of b, so bAgain is taken as a repeat and b itself stays.
    model->applyItems(model->changesetItems() << bAgain, false);
    EXPECT_EQ(model->changesetItems(), (QList<Item::Pointer>{a, b}));
    const auto bChanged = Item::changesetItemWithLabel({}, b->resources(), Item::Deleted);
    model->applyItems(model->changesetItems() << bChanged, false);
    // The old b was part of the list passed in, so it survives beside the changed one. In the test
    // above it was missing from the new list and was dropped.
    EXPECT_EQ(model->changesetItems(), (QList<Item::Pointer>{a, b, bChanged}));
    // A later, different list still finds the last item of an identifier.
    const auto bThird = Item::changesetItemWithLabel({}, b->resources(), Item::Deleted);
    // Both b and bChanged have this identifier. The new item equals the later one, so bChanged is
    // kept, b goes, and the survivors stay in their order although the list names them the other
    // way round.
    model->applyItems({bThird, a}, false);
    EXPECT_EQ(model->changesetItems(), (QList<Item::Pointer>{a, bChanged}));
}

TEST_F(TSChangesetModelTest, ThrottleDelayFollowsTheAnnouncedFileCount)
{
    // This is 0.2 stored as a float and widened to a double, so an exact comparison with 0.2 would
    // fail.
    EXPECT_EQ(model->throttledNotification().delay(), 0.20000000298023224);
    // The rows sit on both sides of each limit: up to 500 files the short delay holds, from 501 to
    // 1000 it is 0.5, and above that 1.0.
    const std::pair<int, double> rows[] = {{500, 0.20000000298023224}, {501, 0.5}, {1000, 0.5}, {1001, 1.0}};
    for (const auto &[count, delay] : rows) {
        SCOPED_TRACE(count);
        model->takeSerializedChangesetSummary(summaryOf(count));
        model->adjustThrottle();
        EXPECT_EQ(model->throttledNotification().delay(), delay);
    }
}

// A trigger with no recent run posts on the next turn of the main queue; one
// within the delay of that run waits for the rest of it, and every further
// trigger restarts the wait.
TEST_F(TSChangesetModelTest, NoticesAreThrottled)
{
    model->applyItems({files.item("a.txt")}, false);
    // There was no earlier run, so the notice goes to the queue and no timer is started.
    EXPECT_EQ(scheduler->queued(), 1);
    EXPECT_EQ(scheduler->pendingTimers(), 0);
    scheduler->runQueue();
    ASSERT_EQ(notices.size(), 1);

    scheduler->advance(0.1);
    model->applyItems({files.item("a.txt"), files.item("b.txt")}, false);
    EXPECT_EQ(scheduler->pendingTimers(), 1);
    // Of the delay of 0.2, 0.1 has passed since the last run, so the timer waits for the remaining
    // 0.1.
    EXPECT_NEAR(scheduler->lastInterval, 0.1, 1e-6);
    // The tolerance is a tenth of the full delay, 0.02, and not of the time that is left.
    EXPECT_NEAR(scheduler->lastTolerance, 0.020000000298023224, 1e-12);
    scheduler->advance(0.05);
    model->applyItems({files.item("a.txt"), files.item("b.txt"), files.item("c.txt")}, false);
    EXPECT_EQ(scheduler->pendingTimers(), 1) << "the pending timer was replaced";
    // The clock is now 0.19 after the first run and nothing has come out; the next step takes it
    // to 0.21. The replaced timer is thus still due at 0.2, so further triggers do not push the
    // notice past the delay.
    scheduler->advance(0.04);
    EXPECT_EQ(notices.size(), 1);
    scheduler->advance(0.02);
    ASSERT_EQ(notices.size(), 2);
    // One notice covers both changes, b.txt and c.txt. The new object for a.txt has a known
    // identifier and is not counted.
    EXPECT_EQ(notices[1].insertedItems().size(), 2);

    // The delay since the last immediate run is over: at once again.
    scheduler->advance(1.0);
    model->applyItems({files.item("a.txt")}, false);
    EXPECT_EQ(scheduler->queued(), 1);
}

TEST_F(TSChangesetModelTest, CompletingPostsAtOnceAndCancelsThePendingNotice)
{
    model->applyItems({files.item("a.txt")}, false);
    scheduler->runQueue();
    scheduler->advance(0.1);
    model->applyItems({files.item("a.txt"), files.item("b.txt")}, false);
    EXPECT_EQ(scheduler->pendingTimers(), 1);
    // The complete list does not wait: the timer is cancelled and the notice is there without
    // running the queue. It also covers b.txt, whose own notice was still pending.
    model->applyItems({files.item("a.txt"), files.item("b.txt"), files.item("c.txt")}, true);
    EXPECT_EQ(scheduler->pendingTimers(), 0);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[1].isComplete());
    EXPECT_FALSE(notices[1].isInitial());
    EXPECT_EQ(notices[1].insertedItems().size(), 2);
    EXPECT_EQ(model->status(), Model::Finished);
    // Moves the clock well past the cancelled timer to show that no second notice follows.
    settle();
    EXPECT_EQ(notices.size(), 2);
}

TEST_F(TSChangesetModelTest, AnAbandonedModelIsSilent)
{
    // This leaves a notice in the queue, and abandoning the model before the queue runs must still
    // hold it back. A direct post and a later list are then tried as well.
    model->applyItems({files.item("a.txt")}, false);
    model->setStatus(Model::Abandoned);
    settle();
    model->postDidChangeNotification();
    model->applyItems({files.item("b.txt")}, false);
    settle();
    EXPECT_TRUE(notices.isEmpty());
}

// The initial mark goes to the first notice that has items, so an empty list at the start does not
// use it up.
TEST_F(TSChangesetModelTest, AnEmptyListIsNeverInitial)
{
    model->applyItems({}, false);
    settle();
    model->applyItems({files.item("a.txt")}, false);
    settle();
    ASSERT_EQ(notices.size(), 2);
    EXPECT_FALSE(notices[0].isInitial());
    EXPECT_TRUE(notices[1].isInitial());
}

TEST_F(TSChangesetModelTest, StatisticsWhileTrackingAndAfter)
{
    model->takeSerializedChangesetSummary(summaryOf(10));
    // While tracking, the counts per status come from the announced summary and not from the three
    // items that have arrived.
    model->setStatus(Model::Tracking);
    model->applyItems({files.item("a.txt"), files.item("b.txt", Item::Added), files.item("c.txt", Item::Added)}, false);
    // Summary statuses 0, 1, 2 in turn: 4 changed, 3 added, 3 deleted.
    EXPECT_EQ(model->changesetStatistics(), (QMap<int, qint64>{{1, 4}, {2, 3}, {3, 3}, {63, 3}}));
    model->setStatus(Model::Finished);
    // Once finished, the items themselves are counted: one changed and two added.
    EXPECT_EQ(model->changesetStatistics(), (QMap<int, qint64>{{1, 1}, {2, 2}}));
}

// git hands a renamed or copied file over under its old name alone, and a
// copy's source twice when it changed too: each pair is placed by its number.
TEST_F(TSChangesetModelTest, GitPairsArePlacedByTheirNumberInTheSummary)
{
    TSCLISerializedChangesetSummary summary;
    const std::tuple<qint64, const char *, const char *> pairs[]
        = {{TSCLISerializedFileList::Moved, "old.txt", "new.txt"},
           {TSCLISerializedFileList::Copied, "source.txt", "copy.txt"},
           {TSCLISerializedFileList::Changed, "source.txt", nullptr}};
    // Each pair becomes one file list. The changed file has no second name, so its list holds a
    // single file.
    for (const auto &[status, from, to] : pairs) {
        TSCLISerializedFileList fileList;
        fileList.setStatus(status);
        fileList.addFile(TSCLISerializedFile::serializedSummaryFileWithPath(from));
        if (to)
            fileList.addFile(TSCLISerializedFile::serializedSummaryFileWithPath(to));
        summary.addFileList(fileList);
    }
    model->takeSerializedChangesetSummary(summary);
    // The two items for source.txt have the same path and start out alike; only the number passed
    // below tells the copy from the changed source.
    const auto renamed = files.item("old.txt"), copied = files.item("source.txt"), changed = files.item("source.txt");
    const auto beyond = files.item("other.txt");
    // Numbers start at 1 and follow the order of the summary. Number 4 lies past the three
    // entries, so that item keeps its path and status.
    model->changesetSummary()->placeItemOfGitPair(*renamed, 1);
    model->changesetSummary()->placeItemOfGitPair(*copied, 2);
    model->changesetSummary()->placeItemOfGitPair(*changed, 3);
    model->changesetSummary()->placeItemOfGitPair(*beyond, 4);
    model->applyItems({renamed, copied, changed, beyond}, false);
    const std::tuple<Item::Pointer, const char *, const char *, Item::Status> placed[]
        = {{renamed, "old.txt", "new.txt", Item::Moved},
           {copied, "source.txt", "copy.txt", Item::Copied},
           {changed, "source.txt", "source.txt", Item::Changed},
           {beyond, "other.txt", "other.txt", Item::Changed}};
    for (const auto &[item, from, to, status] : placed) {
        SCOPED_TRACE(to);
        // The first side keeps the name git handed over, while the item's own path is the new
        // name.
        EXPECT_EQ(item->resources().first()->relativePath(), from);
        EXPECT_EQ(item->relativeFilePathToWorkingCopyRoot(), to);
        EXPECT_EQ(item->status(), status);
    }
    EXPECT_EQ(model->countOfChangesetItems(), 4) << "the copy and its changed source are two items";
}

TEST_F(TSChangesetModelTest, CallersAndConfigurations)
{
    // This test program is no git: no configuration, no live working copy.
    EXPECT_FALSE(model->difftoolConfiguration());
    EXPECT_FALSE(model->liveWorkingCopyDifftoolRepository());
    // The name is read from the model's own process, so the test does not depend on what its
    // program is called.
    const QString name = model->associatedProcessInfo()->processName();
    EXPECT_TRUE(model->isAssociatedWithProcessName(name, qint32(getpid())));
    // Name and process number must both match, and a finished model matches neither way, even with
    // the right pair.
    EXPECT_FALSE(model->isAssociatedWithProcessName(name, 0));
    EXPECT_FALSE(model->isAssociatedWithProcessName("other", qint32(getpid())));
    model->setStatus(Model::Finished);
    EXPECT_FALSE(model->isAssociatedWithProcessName(name, qint32(getpid())));

    auto known = TGCDifftoolConfiguration::difftoolConfigurationForStagedWithURL(QUrl::fromLocalFile("/w/"));
    // Passing null changes nothing. A known configuration is taken over as the same object, even
    // though the model had none before.
    model->replaceDifftoolConfigurationWithKnownEquivalentConfiguration(nullptr);
    EXPECT_FALSE(model->difftoolConfiguration());
    model->replaceDifftoolConfigurationWithKnownEquivalentConfiguration(known);
    EXPECT_EQ(model->difftoolConfiguration(), known);

    model->setLiveWorkingCopyURL(QUrl::fromLocalFile("/repo/wt"));
    EXPECT_TRUE(model->isLiveWorkingCopyChangeset());
    EXPECT_EQ(model->workingCopyRoot(), "/repo/wt");
    // The URL was given without a slash at its end. The path form stays that way, while the URL
    // form gets the slash that marks a folder.
    EXPECT_EQ(model->workingCopyRootURL(), QUrl::fromLocalFile("/repo/wt/"));
}

} // namespace
