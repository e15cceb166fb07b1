/*
 * Plays the service's side of a history request by hand: a test announces an identifier, streams
 * made-up commits under it, finishes it, then runs the event loop so that queued updates reach a
 * recording delegate. Two tests call start() instead and wait for the real stream to finish. The
 * wait after changes on disk is measured on a clock the test moves itself. The repositories on
 * disk are shared by the suite, while the repository object and the history are new in each test.
 */
#include "TSLGitCommitHistory.h"
#include "TGICommitInformation.h"
#include "TGIServiceRepositories.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace {

// Counts what a history tells its delegate.
class RecordingHistoryDelegate : public TSLGitCommitHistoryDelegate
{
public:
    void commitHistoryDidUpdate(TSLGitCommitHistory *, const QList<std::shared_ptr<TSLGitCommit>> &commits) override
    {
        // The size of the whole list so far, not of what was added: 2500 streamed commits read
        // 1000, 2000, 2500.
        updates.append(commits.size());
        last = commits;
    }
    void commitHistoryWillStartUpdating(TSLGitCommitHistory *) override { ++willStart; }
    void commitHistoryDidFinishUpdating(TSLGitCommitHistory *) override { ++didFinish; }

    QList<qsizetype> updates;
    QList<std::shared_ptr<TSLGitCommit>> last;
    int willStart = 0;
    int didFinish = 0;
};

// One-shot timers on a clock moved by hand.
class HandRunTimers
{
public:
    // The function handed out captures this, so the timers must outlive the history that uses
    // them.
    TSLGitCommitHistory::TimerStarter starter()
    {
        return [this](double seconds, std::function<void()> action) {
            const int id = ++m_lastID;
            m_timers[id] = {m_now + seconds, std::move(action)};
            // Cancelling a timer that has already fired erases nothing: its id is gone from the
            // map and ids are not used twice.
            return std::function<void()>([this, id] { m_timers.erase(id); });
        };
    }
    // The clock moves in one jump before anything runs, so a timer started by an action counts its
    // seconds from the new time.
    void advance(double seconds)
    {
        m_now += seconds;
        // Searches again from the start after each action, because the action may have started or
        // cancelled timers.
        for (auto due = firstDue(); due != m_timers.end(); due = firstDue()) {
            // Taken out of the map before the call: an action that cancels its own timer would
            // otherwise destroy the function while it runs.
            auto action = std::move(due->second.second);
            m_timers.erase(due);
            action();
        }
    }
    size_t pending() const { return m_timers.size(); }

private:
    std::map<int, std::pair<double, std::function<void()>>>::iterator firstDue()
    {
        // Takes the due timer with the lowest id, so timers fire in the order they were started,
        // not by due time. The 1e-9 makes up for rounding when the same moment is reached by
        // different sums.
        return std::find_if(m_timers.begin(), m_timers.end(),
                            [&](const auto &entry) { return entry.second.first <= m_now + 1e-9; });
    }
    double m_now = 0;
    int m_lastID = 0;
    // Id to due time, in seconds on the clock of m_now, and action.
    std::map<int, std::pair<double, std::function<void()>>> m_timers;
};

// Runs a fixed number of rounds, so it also returns when nothing was queued, as the check for an
// abandoned request needs. It does not wait for work still under way elsewhere.
void deliverQueuedHistories()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

class TSLGitCommitHistoryTest : public TGIServiceRepositoriesTest
{
protected:
    void SetUp() override
    {
        repository = TSLGitRepository::makeWithURL(QUrl::fromLocalFile(git().path(repositories->main)), false);
        ASSERT_TRUE(repository);
    }

    // The hash is the number in decimal, padded with zeros to 40 digits, so 5000 becomes 36 zeros
    // and "5000". The same number gives the same hash again, which lets a test build the commit it
    // expects.
    std::shared_ptr<TSLGitCommit> commit(int number, const QString &message = QStringLiteral("change"))
    {
        TGICommitInformation information;
        information.commitHash = QStringLiteral("%1").arg(number, 40, 10, QLatin1Char('0'));
        information.message = information.summary = message;
        information.authorName = information.committerName = QStringLiteral("Tester");
        information.authorDate = information.committerDate
            = QDateTime::fromSecsSinceEpoch(1700000000 + number, Qt::UTC);
        // Passes through the CBOR record, so the encoding and its reading are exercised as well.
        return repository->commitFromRecord(information.toCbor());
    }

    void stream(TSLGitCommitHistory &history, const QUuid &identifier, int from, int count)
    {
        for (int number = from; number < from + count; ++number)
            history.commitHistoryRequestWithIdentifierDidFindCommit(identifier, commit(number));
    }

    std::shared_ptr<TSLGitRepository> repository;
};

// The main thread gets a copy every 1000 commits and one at the end.
TEST_F(TSLGitCommitHistoryTest, SnapshotsEveryThousandCommitsAndAtTheEnd)
{
    struct Row
    {
        int commits;
        QList<qsizetype> updates;
    };
    // Exactly 1000 commits give two updates of the same size, one at the mark and one at the end.
    // No commits still give one update, of size 0.
    const Row rows[] = {{2500, {1000, 2000, 2500}}, {1000, {1000, 1000}}, {999, {999}}, {0, {0}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.commits);
        TSLGitCommitHistory history(repository);
        RecordingHistoryDelegate delegate;
        history.setDelegate(&delegate);
        const QUuid identifier = QUuid::createUuid();
        history.commitHistoryRequestWithIdentifierWillStart(identifier);
        stream(history, identifier, 0, row.commits);
        history.commitHistoryRequestWithIdentifierDidFinish(identifier);
        // Events run only after the whole stream, so an update queued at the thousandth commit
        // must hold its own copy to read 1000 here.
        deliverQueuedHistories();
        EXPECT_EQ(delegate.updates, row.updates);
        EXPECT_EQ(delegate.didFinish, 1);
        EXPECT_FALSE(history.currentRequestIdentifier());
    }
}

// A request started later abandons the earlier one: its late calls are ignored.
TEST_F(TSLGitCommitHistoryTest, AbandonedRequestIsIgnored)
{
    TSLGitCommitHistory history(repository);
    RecordingHistoryDelegate delegate;
    history.setDelegate(&delegate);
    const QUuid first = QUuid::createUuid(), second = QUuid::createUuid();
    history.commitHistoryRequestWithIdentifierWillStart(first);
    stream(history, first, 0, 3);
    history.commitHistoryRequestWithIdentifierWillStart(second);
    // With the 3 before, 1003 commits carry the old identifier: enough to cross the thousand mark
    // and cause an update if they were counted.
    stream(history, first, 3, 1000);
    // Numbers from 5000 share no hash with the first request's 0 to 1002, so the hash check at the
    // end tells whose commits were kept.
    stream(history, second, 5000, 2);
    history.commitHistoryRequestWithIdentifierDidFinish(first);
    deliverQueuedHistories();
    EXPECT_TRUE(delegate.updates.isEmpty()) << "nothing of the first";
    history.commitHistoryRequestWithIdentifierDidFinish(second);
    deliverQueuedHistories();
    EXPECT_EQ(delegate.updates, QList<qsizetype>({2}));
    EXPECT_EQ(history.commitHistory().first()->commitHash(), commit(5000)->commitHash());
}

// Keeps a search without a match apart from no search: the first gives an empty list, a null
// string brings both commits back.
TEST_F(TSLGitCommitHistoryTest, SearchMatchingNothingGivesAnEmptyList)
{
    TSLGitCommitHistory history(repository);
    RecordingHistoryDelegate delegate;
    history.setDelegate(&delegate);
    history.start();
    // The repository's own history, which start() asks the service for,
    // arrives first: arriving later, it would take the place of the one
    // played here.
    QDeadlineTimer deadline(30000);
    // The deadline ends the loop if the request never finishes, and the assertion then fails
    // instead of the program hanging.
    while (delegate.didFinish == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(delegate.didFinish, 1);
    const QUuid identifier = QUuid::createUuid();
    history.commitHistoryRequestWithIdentifierWillStart(identifier);
    history.commitHistoryRequestWithIdentifierDidFindCommit(identifier, commit(1, "fix the parser"));
    history.commitHistoryRequestWithIdentifierDidFindCommit(identifier, commit(2, "add a window"));
    history.commitHistoryRequestWithIdentifierDidFinish(identifier);
    deliverQueuedHistories();
    ASSERT_EQ(history.commitHistory().size(), 2);

    // The list is read right after the call without running events, so it must be filtered by the
    // time setSearchString() returns.
    history.setSearchString("parser");
    EXPECT_EQ(history.commitHistory().size(), 1);
    history.setSearchString("nothing like it");
    EXPECT_TRUE(history.commitHistory().isEmpty()) << "not the whole history";
    history.setSearchString(QString());
    EXPECT_EQ(history.commitHistory().size(), 2);
    history.stopCurrentCommitHistoryUpdate();
}

// Each change restarts the 0.1 s wait; a HEAD.lock change looks HEAD up again too.
TEST_F(TSLGitCommitHistoryTest, ChangesOnDiskRestartTheWait)
{
    // Declared before the history and so destroyed after it, since the starter and the cancelling
    // functions point into this object.
    HandRunTimers timers;
    TSLGitCommitHistory history(repository, timers.starter());
    RecordingHistoryDelegate delegate;
    history.setDelegate(&delegate);
    const QUrl other = QUrl::fromLocalFile(git().path(repositories->main + "/.git/ORIG_HEAD"));
    // Changes come at 0, 0.09, 0.18, 0.27 and 0.36 s, each before the previous wait of 0.1 s is
    // over. The last wait is due at 0.46 s; the loop ends at 0.45 and the next step goes to 0.47.
    for (int change = 0; change < 5; ++change) {
        history.repositoryMonitorDidDetectChange(history.repositoryMonitor(), other);
        timers.advance(0.09);
    }
    EXPECT_EQ(delegate.willStart, 0) << "still waiting 0.45 s later";
    // One timer and not five: a restart has to cancel the wait before it.
    EXPECT_EQ(timers.pending(), 1u);
    timers.advance(0.02);
    EXPECT_EQ(delegate.willStart, 1) << "one refresh";
    EXPECT_FALSE(history.resolvedHeadReference()) << "HEAD not looked up for another file";

    history.repositoryMonitorDidDetectChange(history.repositoryMonitor(),
                                             QUrl::fromLocalFile(git().path(repositories->main + "/.git/HEAD.lock")));
    // Lands exactly on the due time, which firstDue() counts as due.
    timers.advance(0.1);
    EXPECT_EQ(delegate.willStart, 2);
    ASSERT_TRUE(history.resolvedHeadReference());
    const QString head = git().gitLine(repositories->main, {"symbolic-ref", "HEAD"});
    EXPECT_EQ(history.resolvedHeadReference()->name(), head);
    EXPECT_EQ(history.resolvedReference()->name(), head) << "no reference selected: HEAD's";
    history.stopCurrentCommitHistoryUpdate();
    deliverQueuedHistories();
}

// The service's stream for the repository's HEAD, as `git log` lists it.
TEST_F(TSLGitCommitHistoryTest, StreamsTheHistoryOfHead)
{
    TSLGitCommitHistory history(repository);
    RecordingHistoryDelegate delegate;
    history.setDelegate(&delegate);
    history.start();
    QDeadlineTimer deadline(30000);
    while (delegate.didFinish == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(delegate.didFinish, 1);
    QStringList hashes;
    for (const auto &found : history.commitHistory())
        hashes.append(found->commitHash());
    // Compares lists, so the order must agree with git's too, not just the set of hashes.
    EXPECT_EQ(hashes, git().gitLine(repositories->main, {"log", "--format=%H"}).split('\n'));

    // Selecting "HEAD" resolves to the branch HEAD names.
    history.setSelectedReference(TSLGitReference(repository, "HEAD"));
    EXPECT_EQ(history.resolvedReference()->name(), git().gitLine(repositories->main, {"symbolic-ref", "HEAD"}));
}

} // namespace
