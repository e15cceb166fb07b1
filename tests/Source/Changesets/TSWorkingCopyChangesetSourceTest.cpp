/*
 * Checks the source that keeps a changeset document in step with a Git working copy. The first
 * tests feed tables of rows to its static helpers for blob names, signatures and notification
 * texts. The later ones build a real repository, start a source on a document's model and compare
 * the model's items with the files on disk. Several pass in ManualLiveQueue, so that a refresh
 * runs only inside advance(), while the git status test polls the event loop. User defaults,
 * notification centre and document controller are shared by the process, so tests reset or filter
 * them.
 */
#include "TSWorkingCopyChangesetSource.h"
#include "../Git Client/TGIGitFixture.h"
#include "ChangesetTestSupport.h"
#include "PLPrivateTemporaryDirectory.h"
#include "PLUserDefaults.h"
#include "TSChangesetDocument.h"
#include "TSChangesetDocumentViewController.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSChangesetOpening.h"
#include "TSChangesetSidebarModeControl.h"
#include "TSChangesetToolbarPopovers.h"
#include "TSDocumentController.h"
#include "TSHashMixing.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryMonitor.h"
#include "TSLPopover.h"
#include "TSLToolbarItemGroup.h"
#include "TSLUserNotificationCenter.h"
#include "TSLWorkingCopyOptionsViewController.h"
#include "TSTestNotificationServer.h"
#include "TSWorkingCopyChangesetQueue.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// setFileTime() works only on an open file. ReadWrite without truncation keeps the content, so
// just the date changes. The time is given in UTC, which keeps the expected signatures independent
// of the machine's time zone. A failed ASSERT returns from this helper only.
void setModificationTime(const QString &path, qint64 secondsSinceEpoch)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC), QFileDevice::FileModificationTime));
}

using Source = TSWorkingCopyChangesetSource;
using Signatures = QMap<QString, QString>;
using StagedStates = QMap<QString, bool>;

// The serial queue, main queue and uptime of a live source, run by hand on
// the test's thread: nothing runs until the test moves the clock.
class ManualLiveQueue : public TSWorkingCopyChangesetQueue
{
public:
    // A negative delay counts as zero, so a task is never due in the past. The sort is stable, so
    // tasks with the same due time run in the order they were added, as on a serial queue.
    void enqueueAfter(double delay, std::function<void()> task) override
    {
        tasks.push_back({now + std::max(0.0, delay), std::move(task)});
        std::stable_sort(tasks.begin(), tasks.end(), [](const Task &a, const Task &b) { return a.due < b.due; });
    }
    // The hook runs at the moment a queue task hands its result over, before the result is
    // applied. A test can use it to let something happen in the middle of a refresh.
    void enqueueOnMainQueue(std::function<void()> task) override
    {
        if (onMainQueueTask)
            onMainQueueTask();
        mainTasks.push_back(std::move(task));
    }
    double uptime() const override { return now; }

    // Runs the queue's due tasks, then what they left for the main thread.
    void advance(double seconds)
    {
        // The clock jumps to the end first, so a task sees the final time as uptime() and not its
        // own due time. A task queued without delay by a running one still runs in the same call.
        // The tolerance of 1e-9 absorbs rounding: ten steps of 0.03 and one of 0.05 needn't add up
        // to exactly 0.35.
        now += seconds;
        while (!tasks.empty() && tasks.front().due <= now + 1e-9) {
            // Moved out and erased before it runs, because the task may queue another one and so
            // reorder or reallocate the vector.
            Task task = std::move(tasks.front());
            tasks.erase(tasks.begin());
            ++tasksRun;
            task.run();
        }
        runMainQueue();
    }
    // Runs until nothing is left, including tasks added by the tasks themselves. Work they put on
    // the serial queue stays there until the next advance().
    void runMainQueue()
    {
        while (!mainTasks.empty()) {
            auto task = std::move(mainTasks.front());
            mainTasks.erase(mainTasks.begin());
            task();
        }
    }
    // Gives the time left from now, not the absolute due time, in order of execution. An empty
    // result means that nothing more is planned.
    std::vector<double> dueTimes() const
    {
        std::vector<double> times;
        for (const Task &task : tasks)
            times.push_back(task.due - now);
        return times;
    }

    struct Task
    {
        double due;
        std::function<void()> run;
    };
    double now = 1000;
    int tasksRun = 0;
    std::vector<Task> tasks;
    std::vector<std::function<void()>> mainTasks;
    std::function<void()> onMainQueueTask;
};

// Both URLs stay unset, so a test that wants a file's size and date in the signature has to set
// rightURL itself.
TSLLiveWorkingCopyEntry liveEntry(const QString &path, quint8 status, quint8 staged = TSChangesetItem::Unstaged,
                                  const QString &oldPath = QString())
{
    TSLLiveWorkingCopyEntry entry;
    entry.relativePath = path;
    entry.status = status;
    entry.stagedState = staged;
    entry.oldRelativePath = oldPath;
    return entry;
}

TEST(TSWorkingCopyChangesetSource, HeadBlobFileNames)
{
    const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    // The rows get their hash from the same function as the code, so they check only how the name
    // is put together. The literal value at the end of the test pins the hash itself.
    auto hex = [](const QString &path) { return QString::number(TSStringHash(path), 16); };
    struct Row
    {
        const char *name;
        QString commitHash;
        QString path;
        QString expected;
    };
    // A name is the commit, the path's hash and the last path component, joined by "-". The folder
    // row shows that the trailing slash is dropped from the component but still counts in the
    // hash: the hash is of "dir/", the name ends in "dir".
    const Row rows[] = {
        {"full hash cut to 12", hash, "src/a.txt", "0123456789ab-" + hex("src/a.txt") + "-a.txt"},
        {"short hash whole", "abc", "a.txt", "abc-" + hex("a.txt") + "-a.txt"},
        {"no hash", QString(), "a.txt", "nohead-" + hex("a.txt") + "-a.txt"},
        {"empty path", hash, QString(), "0123456789ab-" + hex(QString()) + "-blob"},
        {"folder path", hash, "dir/", "0123456789ab-" + hex("dir/") + "-dir"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Source::headBlobFileName(row.commitHash, row.path), row.expected);
    }
    // Lowercase hexadecimal of FNV-1a (64 bits) over the path's UTF-16 units, without leading zeros.
    EXPECT_EQ(Source::headBlobFileName("h", "a"), "h-89be207b544f1e4-a");
}

TEST(TSWorkingCopyChangesetSource, HeadPathOfStatusEntries)
{
    struct Row
    {
        TGIWorkingCopyStatusEntry entry;
        QString expected;
    };
    // An added or untracked file has no version in HEAD and gives an empty path. A deleted or
    // modified one is found under its own path, and a move under its old path. A move without a
    // known old path falls back to the new one.
    const Row rows[] = {
        {TGIWorkingCopyStatusEntry::entry("a", TGIWorkingCopyStatusEntry::Added), QString()},
        {TGIWorkingCopyStatusEntry::entry("a", TGIWorkingCopyStatusEntry::Untracked), QString()},
        {TGIWorkingCopyStatusEntry::entry("a", TGIWorkingCopyStatusEntry::Deleted), "a"},
        {TGIWorkingCopyStatusEntry::entry("a", TGIWorkingCopyStatusEntry::Modified), "a"},
        {TGIWorkingCopyStatusEntry::move("new", "old", false), "old"},
        {TGIWorkingCopyStatusEntry::move("new", QString(), true), "new"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.entry.relativePath.toStdString() + " kind " + std::to_string(row.entry.changeKind));
        EXPECT_EQ(Source::headBlobRelativePathForStatusEntry(row.entry), row.expected);
    }
}

TEST(TSWorkingCopyChangesetSource, SnapshotSignatureIsSortedAndFollowsSizeAndDate)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("b.txt");
    TGIGitFixture(folder.path()).write("b.txt", "12345");
    setModificationTime(file, 1700000000);

    TSLLiveWorkingCopyEntry changed = liveEntry("b.txt", TSChangesetItem::Changed, TSChangesetItem::Staged);
    changed.rightURL = QUrl::fromLocalFile(file);
    TSLLiveWorkingCopyEntry deleted = liveEntry("a.txt", TSChangesetItem::Deleted);
    deleted.leftURL = QUrl::fromLocalFile(folder.filePath("head-a"));
    TSLLiveWorkingCopyEntry moved = liveEntry("c.txt", TSChangesetItem::Moved, TSChangesetItem::Staged, "old.txt");

    // A line reads status, staged state, path, old path, size and date, separated by colons. The
    // lines are sorted as text, so the status decides first: b.txt with status 1 comes before
    // a.txt with status 3. Without a rightURL the size is 0 and the date is the first day of year
    // 1. The five bytes of b.txt give the 5.
    const QString signature = Source::snapshotSignatureForEntries({changed, deleted, moved});
    EXPECT_EQ(signature,
              "1:2:b.txt::5:2023-11-14 22:13:20.000 +0000\n"
              "3:1:a.txt::0:0001-01-01 00:00:00 +0000\n"
              "4:2:c.txt:old.txt:0:0001-01-01 00:00:00 +0000");
    EXPECT_EQ(Source::snapshotSignatureForEntries({moved, deleted, changed}), signature) << "order does not count";

    // Touched without a change of content: a new date, a new signature.
    setModificationTime(file, 1700000001);
    // The size is still 5 and only the second has changed, which is enough for another signature.
    EXPECT_NE(Source::snapshotSignatureForEntries({changed, deleted, moved}), signature);
    // The signature of a single entry has status, size and date, but neither path nor staged
    // state. Staging a file therefore leaves it alone, and the separate staged map is needed to
    // notice that.
    EXPECT_EQ(Source::entrySignature(changed), "1:5:2023-11-14 22:13:21.000 +0000");
    // The map knows only yes and no: a partly staged file counts as staged.
    EXPECT_EQ(Source::stagedStateMapForEntries(
                  {changed, deleted, liveEntry("p", TSChangesetItem::Changed, TSChangesetItem::PartiallyStaged)}),
              (StagedStates{{"b.txt", true}, {"a.txt", false}, {"p", true}}));
}

TEST(TSWorkingCopyChangesetSource, NotificationBodies)
{
    using Item = TSChangesetItem;
    const Item::Status C = Item::Changed;
    // The signatures and staged states before and after are the input. The last three members are
    // the results, where no body means that nothing is posted. Rows are filled by position, so a
    // new member has to go into each row at the same place.
    struct Row
    {
        const char *name;
        Signatures previous, current;
        StagedStates previousStaged, currentStaged;
        QList<TSLLiveWorkingCopyEntry> entries;
        bool headDidAdvance = false;
        Source::NotificationOptions options{};
        QString subtitle;
        std::optional<QString> body;
        QStringList revealed;
    };
    const QList<TSLLiveWorkingCopyEntry> fiveEdits
        = {liveEntry("1", C), liveEntry("2", C), liveEntry("3", C), liveEntry("4", C), liveEntry("5", C)};
    const Signatures fiveSignatures = {{"1", "x"}, {"2", "x"}, {"3", "x"}, {"4", "x"}, {"5", "x"}};
    // A path that has left the signatures counts as committed if HEAD advanced and as reverted if
    // it didn't, and is not revealed since it has no entry any more. A file gets one line, and an
    // edit wins over a change of staging. The subtitle follows the kind of the first line, while
    // each line carries its own sign. Of five lines two are shown with "and 3 more", so the text
    // stays at three lines, but the revealed paths still name all five.
    const Row rows[] = {
        {"one tracked file edited",
         {{"src/a.txt", "1:5:d"}},
         {{"src/a.txt", "1:6:e"}},
         {},
         {},
         {liveEntry("src/a.txt", C)},
         false,
         {},
         "Changed:",
         QStringLiteral("\u270E  a.txt"),
         {"src/a.txt"}},
        {"one new untracked file",
         {},
         {{"n.txt", "5:1:d"}},
         {},
         {},
         {liveEntry("n.txt", Item::Untracked)},
         false,
         {},
         "Untracked:",
         QStringLiteral("?  n.txt"),
         {"n.txt"}},
        {"untracked and edited, known before",
         {{"n.txt", "5:1:d"}},
         {{"n.txt", "5:2:e"}},
         {},
         {},
         {liveEntry("n.txt", Item::Untracked)},
         false,
         {},
         "Changed:",
         QStringLiteral("\u270E  n.txt"),
         {"n.txt"}},
        {"two files committed",
         {{"a", "1:1:d"}, {"b", "1:1:d"}},
         {},
         {},
         {},
         {},
         true,
         {},
         "Committed:",
         QStringLiteral("\u2713  a\n\u2713  b"),
         {}},
        {"two files reverted",
         {{"a", "1:1:d"}, {"b", "1:1:d"}},
         {},
         {},
         {},
         {},
         false,
         {},
         "Reverted:",
         QStringLiteral("\u21A9\uFE0E  a\n\u21A9\uFE0E  b"),
         {}},
        {"staged and edited: only the edit",
         {{"a", "1:1:d"}},
         {{"a", "1:2:e"}},
         {{"a", false}},
         {{"a", true}},
         {liveEntry("a", C, Item::Staged)},
         false,
         {},
         "Changed:",
         QStringLiteral("\u270E  a"),
         {"a"}},
        {"staged",
         {{"a", "1:1:d"}},
         {{"a", "1:1:d"}},
         {{"a", false}},
         {{"a", true}},
         {liveEntry("a", C, Item::Staged)},
         false,
         {},
         "Staged:",
         QStringLiteral("\u21E5  a"),
         {"a"}},
        {"unstaged",
         {{"a", "1:1:d"}},
         {{"a", "1:1:d"}},
         {{"a", true}},
         {{"a", false}},
         {liveEntry("a", C)},
         false,
         {},
         "Unstaged:",
         QStringLiteral("\u21E4  a"),
         {"a"}},
        {"moved: the old path is not reported gone",
         {{"old.txt", "1:1:d"}},
         {{"new.txt", "4:1:d"}},
         {},
         {},
         {liveEntry("new.txt", Item::Moved, Item::Staged, "old.txt")},
         true,
         {},
         "Renamed:",
         QStringLiteral("\u219D  new.txt"),
         {"new.txt"}},
        {"two kinds",
         {{"a", "1:1:d"}},
         {{"a", "1:2:e"}, {"b", "2:1:d"}},
         {},
         {},
         {liveEntry("a", C), liveEntry("b", Item::Added)},
         false,
         {},
         "Changed:",
         QStringLiteral("\u270E  a\n+  b"),
         {"a", "b"}},
        {"deleted and added words",
         {},
         {{"d", "3:0:x"}},
         {},
         {},
         {liveEntry("d", Item::Deleted)},
         false,
         {},
         "Removed:",
         QStringLiteral("-  d"),
         {"d"}},
        {"five lines cut to two",
         {},
         fiveSignatures,
         {},
         {},
         fiveEdits,
         false,
         {},
         "Changed:",
         QStringLiteral("\u270E  1\n\u270E  2\n\u2026 and 3 more"),
         {"1", "2", "3", "4", "5"}},
        {"three lines in full",
         {},
         {{"1", "x"}, {"2", "x"}, {"3", "x"}},
         {},
         {},
         fiveEdits.mid(0, 3),
         false,
         {},
         "Changed:",
         QStringLiteral("\u270E  1\n\u270E  2\n\u270E  3"),
         {"1", "2", "3"}},
        {"both options off",
         {{"a", "1:1:d"}},
         {{"a", "1:2:e"}},
         {{"a", false}},
         {{"a", true}},
         {liveEntry("a", C, Item::Staged)},
         true,
         {false, false},
         QString(),
         std::nullopt,
         {}},
        {"file changes off: staging still told",
         {{"a", "1:1:d"}},
         {{"a", "1:2:e"}},
         {{"a", false}},
         {{"a", true}},
         {liveEntry("a", C, Item::Staged)},
         false,
         {false, true},
         "Staged:",
         QStringLiteral("\u21E5  a"),
         {"a"}},
        {"nothing changed",
         {{"a", "1:1:d"}},
         {{"a", "1:1:d"}},
         {{"a", false}},
         {{"a", false}},
         {liveEntry("a", C)},
         false,
         {},
         QString(),
         std::nullopt,
         {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Starts with a text no row expects. The rows without a body want an empty subtitle, so
        // they pass only if the function clears it.
        QString subtitle = QStringLiteral("(untouched)");
        QStringList revealed;
        const std::optional<QString> body
            = Source::notificationBody(row.previous, row.current, row.previousStaged, row.currentStaged, row.entries,
                                       row.headDidAdvance, row.options, &subtitle, &revealed);
        EXPECT_EQ(body, row.body);
        EXPECT_EQ(subtitle, row.subtitle);
        EXPECT_EQ(revealed, row.revealed);
    }
}

// The options and temporary folders of these tests are the test program's own.
// Live sources post notifications, hence the suite's own server.
class LiveSourceOnRepository : public TSWithSuiteNotificationServer<testing::Test>
{
protected:
    void SetUp() override
    {
        Source::registerDefaults();
        // The defaults outlive a single test. Removing the stored values brings back the
        // registered ones, whatever an earlier test has written.
        auto &defaults = PLUserDefaults::standardUserDefaults();
        for (const QString &key : {Source::NotificationMinimumIntervalKey, Source::NotifiesFileChangesKey,
                                   Source::NotifiesSourceControlChangesKey, Source::PausedKey})
            defaults.removeObjectForKey(key);
        // Two committed files and a clean working copy are the starting point, so whatever shows
        // up in a model later was changed by the test itself.
        git.initialise("repo");
        git.write("repo/a.txt", "alpha\n");
        git.write("repo/b.txt", "beta\n");
        git.commitAll("repo", "first");
        repository = TSLGitRepository::makeWithURL(QUrl::fromLocalFile(git.path("repo")), false);
        ASSERT_TRUE(repository);
    }

    // Prepares the document and its model only. Each test makes its own source, because the tests
    // differ in the queue they give it. The model is marked finished at once, since a live
    // changeset has no loading phase to wait for.
    std::shared_ptr<TSChangesetModel> makeLiveDocument()
    {
        auto model = std::make_shared<TSChangesetModel>(qint32(QCoreApplication::applicationPid()));
        model->setStatus(TSChangesetModel::Finished);
        model->setLiveWorkingCopyURL(repository->workingCopyURL());
        document.setChangesetModel(model);
        return model;
    }

    // Relative path (no trailing "/"), status and staged state of each item.
    static QSet<QString> itemRows(const std::shared_ptr<TSChangesetModel> &model)
    {
        QSet<QString> rows;
        for (const TSChangesetItem::Pointer &item : model->changesetItems()) {
            // The last resource is the current side: a moved file has two, the old path first and
            // the new one last. Untracked folders can end in "/", which is cut here and in
            // porcelainRows() so that both spell a folder the same way.
            QString path = item->resources().last()->relativePath();
            while (path.endsWith('/'))
                path.chop(1);
            rows.insert(QStringLiteral("%1 %2 %3").arg(path).arg(item->status()).arg(item->stagedState()));
        }
        return rows;
    }

    // What `git status --porcelain=v2` says, as the same rows.
    QSet<QString> porcelainRows()
    {
        QSet<QString> rows;
        // With "normal", git names an untracked folder once and doesn't list the files in it,
        // which matches the single item expected in the model.
        const QString output
            = QString::fromUtf8(git.git("repo", {"status", "--porcelain=v2", "--untracked-files=normal"}));
        for (const QString &line : output.split('\n', Qt::SkipEmptyParts)) {
            if (line.startsWith("? ")) {
                QString path = line.mid(2);
                while (path.endsWith('/'))
                    path.chop(1);
                rows.insert(QStringLiteral("%1 %2 %3")
                                .arg(path)
                                .arg(int(TSChangesetItem::Untracked))
                                .arg(int(TSChangesetItem::Unstaged)));
                continue;
            }
            // Ordinary entries start with "1" and have the path as field 8. Renames start with "2"
            // and have a score in between, so the path is field 9, followed by a tab and the old
            // path. section() takes everything from that field on, so a path with spaces stays
            // whole.
            const bool renamed = line.startsWith("2 ");
            const QStringList fields = line.split(' ');
            // The second field has two letters, first the index and then the working tree, with
            // "." for unchanged. For example ".M" is an edit that isn't staged, "M." a staged one,
            // and "MM" a file edited again after staging, which becomes PartiallyStaged.
            const QChar index = fields.at(1).at(0), workTree = fields.at(1).at(1);
            QString path = line.section(' ', renamed ? 9 : 8);
            if (renamed)
                path = path.section('\t', 0, 0);
            int status = TSChangesetItem::Changed;
            // The order matters: a rename stays Moved whatever its letters say, and a file added
            // to the index stays Added even if the working tree differs from it.
            if (renamed)
                status = TSChangesetItem::Moved;
            else if (index == 'A')
                status = TSChangesetItem::Added;
            else if (index == 'D' || workTree == 'D')
                status = TSChangesetItem::Deleted;
            const bool staged = index != '.', unstaged = workTree != '.';
            const int stagedState = staged && unstaged ? TSChangesetItem::PartiallyStaged
                : staged                               ? TSChangesetItem::Staged
                                                       : TSChangesetItem::Unstaged;
            rows.insert(QStringLiteral("%1 %2 %3").arg(path).arg(status).arg(stagedState));
        }
        return rows;
    }

    // The order of these members counts. The fixture takes its path from root, so root has to come
    // first; it is also destroyed last, after the document and the repository that use the folder.
    QTemporaryDir root;
    TGIGitFixture git{root.path()};
    std::shared_ptr<TSLGitRepository> repository;
    TestChangesetDocument document;
};

// Counts what the notification centre has registered under this source's thread identifier.
// Sources of other tests share the centre but have identifiers of their own. Whether the server
// has received a notification doesn't matter here.
int liveNotificationCount(const std::shared_ptr<Source> &source)
{
    return int(TSLUserNotificationCenter::defaultUserNotificationCenter()
                   .registry()
                   .identifiersWithThreadIdentifier(source->notificationThreadIdentifier())
                   .size());
}

// Ten events within 0.35 s make one refresh; an event during a refresh
// makes exactly one more; the first snapshot tells the user nothing.
TEST_F(LiveSourceOnRepository, FileEventsCollapseByGeneration)
{
    const auto model = makeLiveDocument();
    auto queue = std::make_shared<ManualLiveQueue>();
    // Without a minimum interval a notification is posted in the refresh that caused it, so the
    // counts below depend on refreshes alone.
    PLUserDefaults::standardUserDefaults().setObject(0.0, Source::NotificationMinimumIntervalKey);
    const auto source = Source::make(&document, TSLGitWorktree(repository, repository->workingCopyURL()), queue);
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->temporaryDirectoryPath().startsWith(PLPrivateTemporaryDirectory::path()));
    EXPECT_TRUE(QFileInfo(source->temporaryDirectoryPath()).fileName().startsWith("TessellariumLiveChangeset-"));
    EXPECT_TRUE(source->notificationThreadIdentifier().startsWith("app.tessellarium.UserNotification.LiveChangeset."));

    git.write("repo/a.txt", "alpha two\n");
    source->startProducingInto(model);
    queue->advance(0);
    EXPECT_EQ(queue->tasksRun, 1);
    EXPECT_EQ(itemRows(model), QSet<QString>({"a.txt 1 1"}));
    EXPECT_EQ(liveNotificationCount(source), 0) << "the first snapshot is the baseline";

    // The first event plans a refresh 0.35 s ahead and the other nine don't postpone it. After the
    // loop 0.30 s have passed, one task is planned, and 0.05 s are left.
    for (int event = 0; event < 10; ++event) {
        source->repositoryMonitorDidDetectChange(source->monitor(), QUrl());
        queue->advance(0.03);
    }
    EXPECT_EQ(queue->dueTimes().size(), 1u);
    // Written after the last event but before the refresh runs: the refresh reads the state at its
    // own time, so the file is in its result.
    git.write("repo/new.txt", "new\n");
    int eventsDuringRefresh = 0;
    queue->onMainQueueTask = [&] {
        // Only the first handover sends an event. Otherwise each refresh would cause the next one
        // and the queue would never become empty.
        if (eventsDuringRefresh++ == 0)
            source->repositoryMonitorDidDetectChange(source->monitor(), QUrl());
    };
    queue->advance(0.05);
    EXPECT_EQ(queue->tasksRun, 2) << "one refresh 0.35 s after the first event";
    EXPECT_EQ(itemRows(model), QSet<QString>({"a.txt 1 1", "new.txt 5 1"}));
    EXPECT_EQ(liveNotificationCount(source), 1);
    ASSERT_EQ(queue->dueTimes().size(), 1u) << "the event during the refresh waits for its own";
    // The clock stands still while a task runs, so the new refresh is due a full 0.35 s after the
    // one that was interrupted.
    EXPECT_NEAR(queue->dueTimes().front(), 0.35, 1e-9);
    // The hook refers to locals of this test and its work is done, so it is removed before the
    // last refresh.
    queue->onMainQueueTask = nullptr;
    queue->advance(0.35);
    EXPECT_EQ(queue->tasksRun, 3);
    EXPECT_TRUE(queue->dueTimes().empty()) << "and nothing after it";
    EXPECT_EQ(liveNotificationCount(source), 1) << "an unchanged snapshot says nothing";
    source->stop();
}

// Waits for things that need the real event loop, such as answers of the notification server, for
// at most five seconds. The condition is asked once more after the loop, so it must be free of
// side effects and cheap to repeat.
bool spinUntilTrue(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Changes within the minimum interval of the last post wait for it and
// come as one notification, which a desktop's server receives with its
// subtitle, lines and the repository's logo; closing the document takes
// them back.
TEST_F(LiveSourceOnRepository, NotificationsFollowTheMinimumInterval)
{
    TSTestNotificationServer &server = *notificationServer;
    // A plain red picture is easy to recognise later by one pixel. It is committed before the
    // source starts, so it doesn't appear among the changes.
    QImage logo(8, 8, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(git.path("repo/logo.png")));
    git.commitAll("repo", "logo");
    const auto model = makeLiveDocument();
    auto queue = std::make_shared<ManualLiveQueue>();
    PLUserDefaults::standardUserDefaults().setObject(3.0, Source::NotificationMinimumIntervalKey);
    const auto source = Source::make(&document, TSLGitWorktree(repository, repository->workingCopyURL()), queue);
    source->startProducingInto(model);
    queue->advance(0);

    // Counted from this change, the post goes out at 0 s. The edit of b.txt is read at 1 s and
    // c.txt at 2 s, both inside the interval of 3 s. They share one flush at 3 s, which is why 1 s
    // is left when the queue is checked.
    git.write("repo/a.txt", "alpha two\n");
    source->refresh();
    queue->advance(0);
    EXPECT_EQ(liveNotificationCount(source), 1) << "the first change goes at once";

    git.write("repo/b.txt", "beta two\n");
    source->refresh();
    queue->advance(1);
    git.write("repo/c.txt", "gamma\n");
    source->refresh();
    queue->advance(1);
    EXPECT_EQ(liveNotificationCount(source), 1);
    ASSERT_EQ(queue->dueTimes().size(), 1u) << "one delayed flush";
    EXPECT_NEAR(queue->dueTimes().front(), 1.0, 1e-9);
    queue->advance(1);
    EXPECT_EQ(liveNotificationCount(source), 2) << "both changes in one notification";

    // Earlier tests' sources post to the same server: only this source's thread counts.
    const auto ownNotifications = [&] {
        QList<TSTestNotificationServer::Notification> own;
        for (const auto &notification : server.notifications)
            if (notification.hints.value(TSLUserNotificationCenter::ThreadIdentifierHint)
                == source->notificationThreadIdentifier())
                own.append(notification);
        return own;
    };
    ASSERT_TRUE(spinUntilTrue([&] { return ownNotifications().size() == 2; }));
    EXPECT_EQ(ownNotifications()[0].summary, "repo Working Copy");
    EXPECT_EQ(ownNotifications()[0].body, QStringLiteral("Changed:\n\u270E  a.txt"));
    // The subtitle comes from the first line, the edit of b.txt. The untracked c.txt is
    // recognisable only by its sign.
    EXPECT_EQ(ownNotifications()[1].body, QStringLiteral("Changed:\n\u270E  b.txt\n?  c.txt"));
    const QString image = ownNotifications()[1].hints.value(TSLUserNotificationCenter::ImagePathHint).toString();
    EXPECT_TRUE(image.startsWith(source->temporaryDirectoryPath())) << image.toStdString();
    EXPECT_TRUE(QImage(image).pixelColor(0, 0) == QColor(Qt::red)) << "a copy of the repository's logo";

    // Both answers of the server known, as they are by the time a user closes the window.
    const TSLUserNotificationRegistry &registry = TSLUserNotificationCenter::defaultUserNotificationCenter().registry();
    // An entry's serverID is 0 until the server has answered. The check after closing compares
    // server identifiers, so they have to be known first.
    ASSERT_TRUE(spinUntilTrue([&] {
        const QStringList posted = registry.identifiersWithThreadIdentifier(source->notificationThreadIdentifier());
        return std::ranges::all_of(
            posted, [&](const QString &identifier) { return registry.entry(identifier)->serverID != 0; });
    }));
    // Collected before the document closes, so that the final check needs only the server's list
    // of closed notifications and no longer the registry.
    QList<uint> serverIDs;
    for (const QString &identifier : registry.identifiersWithThreadIdentifier(source->notificationThreadIdentifier()))
        serverIDs.append(registry.entry(identifier)->serverID);
    ASSERT_EQ(serverIDs.size(), 2);
    source->documentDidClose();
    EXPECT_TRUE(spinUntilTrue([&] {
        return std::ranges::all_of(serverIDs, [&](uint id) { return server.closed.contains(id); });
    })) << "closing removes them";
}

// Paused, events are not watched, but the user's refresh still reads.
TEST_F(LiveSourceOnRepository, PausedSourceOnlyRefreshesByHand)
{
    const auto model = makeLiveDocument();
    auto queue = std::make_shared<ManualLiveQueue>();
    const auto source = Source::make(&document, TSLGitWorktree(repository, repository->workingCopyURL()), queue);
    int optionNotices = 0;
    // The notifier is shared by all sources. The document is the context object, so the connection
    // ends when the document is destroyed.
    QObject::connect(&TSLLiveChangesetOptionsNotifier::defaultNotifier(),
                     &TSLLiveChangesetOptionsNotifier::liveChangesetOptionsDidChange, &document,
                     [&] { ++optionNotices; });
    source->setPaused(true);
    source->setPaused(true);
    EXPECT_EQ(optionNotices, 1) << "the stored value again does nothing";
    source->startProducingInto(model);
    EXPECT_FALSE(source->monitor()->fileSystemMonitor()) << "not watching";
    queue->advance(0);
    // The repository is clean, so an empty list is the right first result. It is the baseline for
    // the check that follows.
    EXPECT_TRUE(itemRows(model).isEmpty()) << "the first snapshot is built while paused";

    git.write("repo/a.txt", "alpha two\n");
    // Sent straight to the source, past the monitor that isn't watching. The wait covers the usual
    // delay of 0.35 s, so a refresh would have run by now if the event had planned one.
    source->repositoryMonitorDidDetectChange(source->monitor(), QUrl());
    queue->advance(0.35);
    EXPECT_TRUE(itemRows(model).isEmpty());
    source->refresh();
    queue->advance(0);
    EXPECT_EQ(itemRows(model), QSet<QString>({"a.txt 1 1"}));

    source->setPaused(false);
    EXPECT_TRUE(source->monitor()->fileSystemMonitor()) << "watching again";
    EXPECT_EQ(optionNotices, 2);
    source->stop();
    // setPaused() stores its value in the shared defaults. Removing the key leaves no stored
    // choice behind, not even the false written above.
    PLUserDefaults::standardUserDefaults().removeObjectForKey(Source::PausedKey);
}

// Every control writes one key through the source, which tells the windows
// once per change; pausing disables the notification switches.
TEST_F(LiveSourceOnRepository, TheOptionsPopoverWritesThroughTheSource)
{
    makeLiveDocument();
    // The queue is never advanced here, so no refresh runs: the test is only about the switches,
    // the defaults and the notices.
    auto source = Source::make(&document, TSLGitWorktree(repository, repository->workingCopyURL()),
                               std::make_shared<ManualLiveQueue>());
    int optionNotices = 0;
    QObject::connect(&TSLLiveChangesetOptionsNotifier::defaultNotifier(),
                     &TSLLiveChangesetOptionsNotifier::liveChangesetOptionsDidChange, &document,
                     [&] { ++optionNotices; });
    auto &defaults = PLUserDefaults::standardUserDefaults();
    TSLWorkingCopyOptionsViewController options(source);
    EXPECT_EQ(options.view()->width(), TSLWorkingCopyOptionsViewController::ViewWidth);
    QCheckBox *files = options.fileChangesSwitch();
    QCheckBox *sourceControl = options.sourceControlSwitch();
    QPushButton *pause = options.pauseResumeButton();
    EXPECT_TRUE(files->isChecked() && sourceControl->isChecked());
    EXPECT_EQ(pause->text(), QStringLiteral("Pause"));

    files->click();
    EXPECT_FALSE(defaults.boolForKey(Source::NotifiesFileChangesKey));
    EXPECT_EQ(optionNotices, 1);
    files->click();
    EXPECT_TRUE(defaults.boolForKey(Source::NotifiesFileChangesKey));
    sourceControl->click();
    EXPECT_FALSE(defaults.boolForKey(Source::NotifiesSourceControlChangesKey));
    // Three clicks, three notices: files off, files on, source control off. Pausing and resuming
    // below bring the count to five.
    EXPECT_EQ(optionNotices, 3);

    pause->click();
    EXPECT_TRUE(defaults.boolForKey(Source::PausedKey));
    EXPECT_EQ(pause->text(), QStringLiteral("Resume"));
    EXPECT_FALSE(files->isEnabled() || sourceControl->isEnabled());
    // Resuming enables the switches again without changing what they store: source control is
    // still off at this point.
    pause->click();
    EXPECT_FALSE(defaults.boolForKey(Source::PausedKey));
    EXPECT_EQ(pause->text(), QStringLiteral("Pause"));
    EXPECT_TRUE(files->isEnabled() && sourceControl->isEnabled());
    EXPECT_EQ(optionNotices, 5);

    // A source that has gone answers no to everything and takes nothing.
    source->stop();
    source.reset();
    // The braces are needed: with parentheses this line would declare a function. An empty pointer
    // stands for a source that no longer exists, and the view must still be built and clickable.
    // The click then changes neither the defaults nor the count of notices.
    TSLWorkingCopyOptionsViewController orphan{std::shared_ptr<Source>()};
    orphan.view();
    EXPECT_FALSE(orphan.fileChangesSwitch()->isChecked());
    EXPECT_TRUE(orphan.fileChangesSwitch()->isEnabled());
    EXPECT_EQ(orphan.pauseResumeButton()->text(), QStringLiteral("Pause"));
    orphan.pauseResumeButton()->click();
    EXPECT_EQ(optionNotices, 5);
    defaults.removeObjectForKey(Source::NotifiesSourceControlChangesKey);
}

// A live working copy's window: the bell in the group's second segment,
// the paused bell once paused, and the options popover toggled from it.
TEST_F(LiveSourceOnRepository, ALiveWindowShowsTheBellAndToggleItsOptions)
{
    makeLiveDocument();
    auto source = Source::make(&document, TSLGitWorktree(repository, repository->workingCopyURL()),
                               std::make_shared<ManualLiveQueue>());
    // The window has to find the source through its document, so the source is set before the view
    // controller gets the document.
    document.setSource(source);
    auto *content = TSChangesetDocumentViewController::newViewController();
    content->setDocument(&document);
    content->setRepresentedObject(document.changesetArrayController());
    content->view()->resize(900, 600);
    // The caller owns the item it asked for. A unique_ptr holds it, so that it can be released
    // before the view controller further down.
    std::unique_ptr<QAction> made(content->toolbarItemForItemIdentifier(
        nullptr, TSChangesetDocumentViewController::TSChangesetToolbarCommitHistoryItemIdentifier));
    auto *group = qobject_cast<TSLToolbarItemGroup *>(made.get());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->label(), QStringLiteral("Show Files or Working Copy Options"));
    TSLWindowToolbarItem *bell = group->subitems().at(1);
    EXPECT_EQ(bell->toolTip(), QStringLiteral("Working copy notification options"));
    EXPECT_TRUE(content->validateToolbarItem(bell));

    source->setPaused(true);
    // The control is brought up to date by hand, since this item isn't in a real toolbar that
    // would do it.
    content->sidebarModeControl().updateSidebarModeControl(group);
    EXPECT_EQ(bell->toolTip(), QStringLiteral("Live updates paused"));

    // The same action serves both segments. With the bell as sender on a live document it opens
    // the options popover, and a second call closes it.
    content->toggleCommitHistory(bell);
    ASSERT_TRUE(content->toolbarPopovers().workingCopyOptionsPopover());
    EXPECT_TRUE(content->toolbarPopovers().workingCopyOptionsPopover()->isShown());
    EXPECT_EQ(content->toolbarPopovers().workingCopyOptionsViewController()->pauseResumeButton()->text(),
              QStringLiteral("Resume"));
    content->toggleCommitHistory(bell);
    EXPECT_FALSE(content->toolbarPopovers().workingCopyOptionsPopover()->isShown());
    // The pointer is taken while the popover is closed and compared after it was opened again,
    // which shows that closing hides the popover and doesn't destroy it.
    TSLPopover *kept = content->toolbarPopovers().workingCopyOptionsPopover();
    content->toggleCommitHistory(bell);
    EXPECT_EQ(content->toolbarPopovers().workingCopyOptionsPopover(), kept) << "made once and kept";
    content->toolbarPopovers().workingCopyOptionsPopover()->close();

    source->setPaused(false);
    source->stop();
    // The order of this teardown counts: the toolbar item goes first, then the observations, then
    // the view controller that made them. Sending the deferred deletions at once lets objects that
    // used deleteLater() go while the document and repository still exist.
    made.reset();
    content->removeObservations();
    delete content;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PLUserDefaults::standardUserDefaults().removeObjectForKey(Source::PausedKey);
}

// The real queue, monitor and Git service: after each change the list is
// what `git status` says.
TEST_F(LiveSourceOnRepository, FollowsTheWorkingCopyAsGitStatusSeesIt)
{
    const auto model = makeLiveDocument();
    auto source = Source::make(&document, TSLGitWorktree(repository, repository->workingCopyURL()));
    ASSERT_TRUE(source);
    document.setSource(source);
    source->startProducingInto(model);

    // Git is asked once, after the change and before the wait, so the working copy must not change
    // during a step. The loop then gives the monitor and the queue up to 15 seconds to bring the
    // model to the same rows, and the last comparison prints both sets if it failed.
    auto settlesOnGitStatus = [&](const char *step) {
        SCOPED_TRACE(step);
        const QSet<QString> expected = porcelainRows();
        QDeadlineTimer deadline(15000);
        while (itemRows(model) != expected && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(itemRows(model), expected);
    };
    settlesOnGitStatus("clean");
    git.write("repo/a.txt", "alpha two\n");
    settlesOnGitStatus("edit");
    git.write("repo/new.txt", "new\n");
    settlesOnGitStatus("new file");
    // One new file in a new folder makes a single row for the folder, without a trailing slash on
    // either side.
    git.write("repo/folder/inner.txt", "inner\n");
    settlesOnGitStatus("untracked folder");
    git.git("repo", {"add", "a.txt"});
    settlesOnGitStatus("stage");
    // The index holds "alpha two" and the file now "alpha three", so git reports "MM" for it.
    git.write("repo/a.txt", "alpha three\n");
    settlesOnGitStatus("partly staged");
    git.git("repo", {"mv", "b.txt", "renamed.txt"});
    settlesOnGitStatus("rename");
    QFile::remove(git.path("repo/new.txt"));
    settlesOnGitStatus("delete");
    // Commits only what is in the index: a.txt as "alpha two" and the rename. The third version of
    // a.txt is still uncommitted, so its row stays, now as not staged.
    git.git("repo", {"commit", "-q", "-m", "second"});
    settlesOnGitStatus("commit");
    // Takes the files back from the index, which clears a.txt. The untracked folder isn't touched
    // and remains the only row.
    git.git("repo", {"checkout", "-q", "--", "."});
    settlesOnGitStatus("revert");

    // Each side of a move reads its own version.
    git.git("repo", {"mv", "renamed.txt", "moved.txt"});
    settlesOnGitStatus("second rename");
    for (const TSChangesetItem::Pointer &item : model->changesetItems()) {
        if (item->status() != TSChangesetItem::Moved)
            continue;
        // A move has the old side first and the new one last. The first resource has to lead to a
        // file with the content from HEAD, although renamed.txt no longer exists in the working
        // copy.
        ASSERT_EQ(item->resources().size(), 2);
        QFile head(item->resources().first()->dataURL().toLocalFile());
        ASSERT_TRUE(head.open(QIODevice::ReadOnly));
        EXPECT_EQ(head.readAll(), "beta\n");
        EXPECT_EQ(item->resources().first()->relativePath(), "renamed.txt");
    }

    // The path is read while the source is still there, and the weak pointer lets the test see
    // when the source goes without keeping it alive. After the reset the document holds the
    // reference that closing must release.
    const QString folder = source->temporaryDirectoryPath();
    const std::weak_ptr<Source> weakSource = source;
    source.reset();
    TSDocumentController &controller = TSDocumentController::sharedDocumentController();
    controller.addDocument(&document);
    controller.removeDocument(&document, false);
    // The document is a member of the fixture and not on the heap. Without a parent no other
    // object can try to delete it.
    document.setParent(nullptr);
    EXPECT_FALSE(document.source()) << "closing the document lets the source go";
    // Work still under way can hold the source a little longer, so both conditions are polled for
    // up to five seconds instead of being checked at once.
    QDeadlineTimer deadline(5000);
    while ((!weakSource.expired() || QFileInfo::exists(folder)) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(weakSource.expired());
    EXPECT_FALSE(QFileInfo::exists(folder)) << "its folder goes with it";
}

// One live changeset per worktree: asked again (without a URL, or with one
// that standardises to it), the open one is brought forward; its label
// names the worktree, its status is 2 from the start.
TEST_F(LiveSourceOnRepository, OpeningTheLiveWorkingCopyTwiceSelectsOneDocument)
{
    TSChangesetDocument::registerDocumentClass();
    TSDocumentController &controller = TSDocumentController::sharedDocumentController();
    // The controller is shared, so the test counts from what is already open and doesn't expect an
    // empty list.
    const qsizetype before = controller.documents().size();
    ASSERT_TRUE(TSChangesetOpening::openLiveWorkingCopyChangesetForRepository(repository, QUrl(), nullptr));
    ASSERT_EQ(controller.documents().size(), before + 1);
    auto *live = qobject_cast<TSChangesetDocument *>(controller.documents().last());
    ASSERT_TRUE(live && live->changesetModel());
    EXPECT_EQ(live->changesetModel()->label(), QStringLiteral("repo Working Copy"));
    EXPECT_EQ(live->changesetModel()->status(), TSChangesetModel::Finished);
    EXPECT_TRUE(live->changesetModel()->isLiveWorkingCopyChangeset());

    // The path is cleaned as text: "." and "sub/.." cancel out and leave the repository's folder.
    // The folder "sub" doesn't have to exist for that.
    const QUrl dotted = QUrl::fromLocalFile(git.path("repo") + QStringLiteral("/./sub/.."));
    EXPECT_TRUE(TSChangesetOpening::openLiveWorkingCopyChangesetForRepository(repository, dotted, nullptr));
    EXPECT_TRUE(TSChangesetOpening::openLiveWorkingCopyChangesetForRepository(repository, QUrl(), nullptr));
    EXPECT_EQ(controller.documents().size(), before + 1);
    // The controller outlives this test, so the document is taken out again and deletions that are
    // only posted are carried out now.
    controller.removeDocument(live);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The outcome of a git run resets the welcome window's one-time inversion,
// always on a later turn of the event loop, whatever the outcome.
TEST(TSChangesetOpeningTest, TheOutcomeResetsTheWelcomeInversionLater)
{
    QList<QVariant> posted;
    // Serves as context for the connection. It is declared after the list, so it is destroyed
    // first and the lambda can't reach a list that is gone.
    QObject receiver;
    QObject::connect(&TSDocumentController::sharedDocumentController(),
                     &TSDocumentController::welcomeWindowInvertClosingBehaviorPosted, &receiver,
                     [&posted](const QVariant &object) { posted.append(object); });
    // Nothing may have been posted when the call returns. A single round of the event loop then
    // brings exactly one message, with false as its object.
    TSChangesetOpening::handleOpenError(PLError(PLError::CocoaDomain, 4), nullptr, nullptr);
    EXPECT_TRUE(posted.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(posted, QList<QVariant>({QVariant(false)}));

    // Set to true only if the handler runs and both arguments are null. The check follows without
    // processing events, so the handler has to be called before the function returns false.
    bool called = false;
    EXPECT_FALSE(TSChangesetOpening::openChangesetForConfiguration(
        nullptr, nullptr, [&](TSDocument *document, const auto &error) { called = !document && !error; }));
    EXPECT_TRUE(called) << "without a configuration the handler gets two nothings at once";
}

} // namespace
