/*
 * Drives the client class against a running service process and checks its answers with git's own.
 * The suite builds one repository with a long linear history, and each test makes its own client,
 * opens that repository and then sends operations by name. Arguments and replies are CBOR arrays
 * read by position, and long answers also stream events to a handler before the reply. An empty
 * optional means that a call got no reply, which differs from a reply that says no. The tests that
 * kill the service or inspect its process find it through its socket.
 */
#include "TSLGitIntegrationService.h"
#include "TGIGitFixture.h"
#include "TGIServiceProtocol.h"
#include "TSBuiltGitService.h"
#include "TSCLIPeerCredentials.h"
#include "TSLGitIntegrationServiceDelegate.h"
#include "TSLGitServiceLauncher.h"
#include "TSTestHome.h"

#include <QCborMap>
#include <QCoreApplication>
#include <QHash>
#include <QLocalSocket>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <future>

namespace {

const QString kOpen = QStringLiteral("openRepositoryWithURL:reply:");
// Long enough for a stop or a 1 ms limit to fall inside a walk, and for four-digit hash prefixes
// to repeat: 30000 hashes share 65536 possible prefixes.
constexpr int kCommitCount = 30000;
const QString kHistory = QStringLiteral("requestCommitHistoryForReferenceName:limit:requestHandler:reply:");

// The client against the real service program, started from the build.
class TSLGitIntegrationServiceTest : public testing::Test
{
protected:
    // Runs once for the suite, because the history is costly to build. The home folder and the git
    // settings are put in place before the first git command or client, so that both work under
    // them.
    static void SetUpTestSuite()
    {
        home = new QTemporaryDir;
        TSUseTemporaryHome(*home);
        // Keeps the user's and the machine's git settings out, as they could change what git does
        // here.
        qputenv("GIT_CONFIG_GLOBAL", "/dev/null");
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
        TSUseBuiltGitService();
        git = new TGIGitFixture(home->path());
        git->initialise("repo");
        // Many commits at once, so that a stop can land in the middle of a walk.
        QByteArray stream;
        // Each pass adds one commit, a second later than the one before. Without a "from" line,
        // fast-import puts a commit on top of the branch's last one in the same stream, so the
        // history is a single chain. The data counts are in bytes and include the newline: index
        // 12 gives "12\n" and the count 3.
        for (int index = 1; index <= kCommitCount; ++index) {
            const QByteArray data = QByteArray::number(index) + "\n";
            stream += "commit refs/heads/main\ncommitter T <t@e> " + QByteArray::number(1600000000 + index)
                + " +0000\ndata 2\nc\n" + "M 644 inline f.txt\ndata " + QByteArray::number(data.size()) + "\n" + data
                + "\n";
        }
        git->write("stream", stream);
        QProcess fastImport;
        fastImport.setWorkingDirectory(git->path("repo"));
        fastImport.setStandardInputFile(git->path("stream"));
        fastImport.start("git", {"fast-import", "--quiet"});
        ASSERT_TRUE(fastImport.waitForFinished(600000));
        // fast-import writes objects and the branch but no working tree; the checkout puts f.txt
        // on disk.
        git->git("repo", {"checkout", "-q", "main"});
        // A calling git's variables must not reach the service.
        qputenv("GIT_DIR", "/nonexistent");
    }

    // A function rather than a constant, since the fixture exists only once the suite setup has
    // run.
    static QCborArray openArguments() { return {QCborValue(QUrl::fromLocalFile(git->path("repo")))}; }

    // Opens a short connection to the service's socket and takes the process id from the
    // credentials of its peer. Gives 0 when nothing accepts within two seconds, so check the
    // result before sending a signal: kill with 0 would hit the test's own process group.
    static qint64 serviceProcess()
    {
        QLocalSocket socket;
        socket.connectToServer(TSLGitServiceLauncher::socketPath());
        if (!socket.waitForConnected(2000))
            return 0;
        return TSCLIPeerCredentials::ofSocketDescriptor(socket.socketDescriptor())->processIdentifier;
    }

    static inline QTemporaryDir *home = nullptr;
    static inline TGIGitFixture *git = nullptr;
};

TEST_F(TSLGitIntegrationServiceTest, OpensARepositoryAndAnswers)
{
    TSLGitIntegrationService service;
    ASSERT_TRUE(service.isOpen());
    const std::optional<QCborArray> opened = service.callSynchronously(kOpen, openArguments());
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->at(0).toBool());
    // Position 0 tells whether the open succeeded.
    EXPECT_EQ(opened->at(3).toArray().size(), 1);
    const std::optional<QCborArray> names = service.callSynchronously("requestAllReferenceNamesWithReply:", {});
    ASSERT_TRUE(names);
    EXPECT_EQ(names->at(0).toArray().toVariantList(), QVariantList{"refs/heads/main"});
}

TEST_F(TSLGitIntegrationServiceTest, FailuresGiveNothingAndCallNoCompletion)
{
    TSLGitIntegrationService service;
    // Before an open, and for an operation that does not exist.
    EXPECT_FALSE(service.callSynchronously("requestRepositoryStateWithReply:", {}));
    EXPECT_FALSE(service.callSynchronously("noSuchOperation", {}));
    // The home folder contains the repository but is not one itself. The service does reply here,
    // with false at position 0, unlike the calls above, which give no reply at all.
    const std::optional<QCborArray> refused
        = service.callSynchronously(kOpen, {QCborValue(QUrl::fromLocalFile(home->path()))});
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->at(0).toBool());
    std::atomic_bool completed = false;
    service.call("requestRepositoryStateWithReply:", {}, [&](const QCborArray &) { completed = true; });
    // A request sent after it is answered after it: the failed one is long done.
    EXPECT_TRUE(service.callSynchronously("startServiceWithReply:", {}));
    EXPECT_FALSE(completed);
    service.close();
    EXPECT_FALSE(service.isOpen());
    // The same operation succeeded a moment ago, so only the close can make it fail.
    EXPECT_FALSE(service.callSynchronously("startServiceWithReply:", {}));
}

TEST_F(TSLGitIntegrationServiceTest, CompletionsAndStreamsArriveOffTheMainThread)
{
    TSLGitIntegrationService service;
    ASSERT_TRUE(service.callSynchronously(kOpen, openArguments()));
    std::promise<bool> onMainThread;
    // The promise becomes true on the main thread or when the reply holds no commit map, so the
    // one check below covers both. The main thread blocks in get() without running an event loop,
    // so a completion queued to it would never arrive.
    service.call("requestCommitForHEADWithReply:", {}, [&](const QCborArray &reply) {
        onMainThread.set_value(QThread::currentThread() == QCoreApplication::instance()->thread()
                               || !reply.at(0).isMap());
    });
    EXPECT_FALSE(onMainThread.get_future().get());
    std::atomic_int eventsOnMainThread = 0;
    std::atomic_int commits = 0;
    // With a limit of 10 there must be exactly ten commit events, all of them before the reply,
    // because the counters are read as soon as the call returns.
    const std::optional<QCborArray> identifier
        = service.callSynchronously(kHistory, {QCborValue(nullptr), 10}, [&](const QString &event, const QCborArray &) {
              eventsOnMainThread += QThread::currentThread() == QCoreApplication::instance()->thread();
              commits += event == TGIServiceProtocol::CommitHistoryDidFindCommit;
          });
    ASSERT_TRUE(identifier);
    EXPECT_EQ(commits, 10);
    EXPECT_EQ(eventsOnMainThread, 0);
}

// The commits between two commits, and a file's versions between them, come in batches before the
// reply, a screenful first, so that a list can show before the walk is over; batches and reply
// together are git's list, each commit once, in its order.
TEST_F(TSLGitIntegrationServiceTest, RangesStreamInBatchesBeforeTheirReply)
{
    TSLGitIntegrationService service;
    ASSERT_TRUE(service.callSynchronously(kOpen, openArguments()));
    const QString last = git->gitLine("repo", {"rev-parse", "main"});
    // The history is one chain, so the range holds 2500 commits: far more than the first batch of
    // 100. The older end is left out, as in git's "main~2500..main".
    const QString first = git->gitLine("repo", {"rev-parse", "main~2500"});
    const QString commitKey = QStringLiteral("commitInformation");
    // Both operations take the newer commit before the older one, whatever the parts of their
    // names suggest.
    const struct
    {
        const char *name;
        QString operation;
        QCborArray arguments;
        QLatin1String event;
        // The key of the record's commit inside an item; empty when the record is the commit.
        QString commitInside;
        QStringList gitArguments;
    } cases[] = {
        {"commits",
         "requestCommitHistoryFromCommitHash:excludingReachableFromCommitHash:reply:",
         {last, first},
         TGIServiceProtocol::CommitRangeDidFindCommits,
         QString(),
         {"rev-list", "main~2500..main"}},
        {"file versions",
         "requestHistoryOfFileWithRelativePath:firstCommitHash:lastCommitHash:requestHandler:reply:",
         {"f.txt", last, first},
         TGIServiceProtocol::FileHistoryDidFindItems,
         commitKey,
         {"log", "--follow", "--format=%H", "main~2500..main", "--", "f.txt"}},
    };
    for (const auto &range : cases) {
        SCOPED_TRACE(range.name);
        QList<qsizetype> batchSizes;
        QStringList hashes;
        // Used for the streamed batches and then for the reply, so the hashes stay in the order
        // they arrived.
        const auto appendHashes = [&](const QCborValue &records) {
            for (const QCborValue &record : records.toArray()) {
                const QCborMap commit
                    = range.commitInside.isEmpty() ? record.toMap() : record.toMap().value(range.commitInside).toMap();
                hashes.append(commit.value(QStringLiteral("commitHash")).toString());
            }
        };
        const std::optional<QCborArray> reply = service.callSynchronously(
            range.operation, range.arguments, [&](const QString &event, const QCborArray &arguments) {
                // A failed ASSERT here leaves only the handler; the test itself goes on.
                ASSERT_EQ(event, range.event);
                batchSizes.append(arguments.at(0).toArray().size());
                appendHashes(arguments.at(0));
            });
        ASSERT_TRUE(reply);
        // Must come before first(), which needs a list that is not empty.
        ASSERT_GE(batchSizes.size(), 2);
        EXPECT_EQ(batchSizes.first(), 100);
        // The reply carries the records that no batch has brought. Comparing the joined list with
        // git's shows a lost, repeated or misplaced commit.
        appendHashes(reply->at(0));
        EXPECT_EQ(hashes, git->gitLine("repo", range.gitArguments).split('\n'));
    }
}

TEST_F(TSLGitIntegrationServiceTest, AHistoryStoppedMidwayFinishesEarly)
{
    TSLGitIntegrationService service;
    ASSERT_TRUE(service.callSynchronously(kOpen, openArguments()));
    std::atomic_int commits = 0;
    std::atomic_bool finished = false;
    std::atomic_bool stopSent = false;
    QString started;
    const std::optional<QCborArray> identifier = service.callSynchronously(
        kHistory, {QCborValue(nullptr), 0}, [&](const QString &event, const QCborArray &arguments) {
            // The start event brings the identifier that the stop request needs, so it has to come
            // before the fifth commit.
            if (event == TGIServiceProtocol::CommitHistoryWillStart)
                started = arguments.at(0).toString();
            // The count goes up only for commit events, since && stops at the first false part.
            // The stop is sent once, at the fifth commit, with the asynchronous call, so the
            // handler does not wait for its reply.
            if (event == TGIServiceProtocol::CommitHistoryDidFindCommit && ++commits == 5 && !stopSent.exchange(true))
                service.call("requestStopForCommitHistoryWithIdentifier:reply:", {started}, [](const QCborArray &) {});
            if (event == TGIServiceProtocol::CommitHistoryDidFinish)
                finished = true;
        });
    ASSERT_TRUE(identifier);
    EXPECT_EQ(identifier->at(0).toString(), started);
    EXPECT_TRUE(finished);
    EXPECT_GE(commits, 5);
    // The walk may run on a little after the stop is sent, so the exact count is open; fewer than
    // all 30000 shows that it was cut short.
    EXPECT_LT(commits, kCommitCount);
}

TEST_F(TSLGitIntegrationServiceTest, ASynchronousCallOutOfTimeGivesNothingAndHearsNoMore)
{
    TSLGitIntegrationService service;
    ASSERT_TRUE(service.callSynchronously(kOpen, openArguments()));
    // Shared and captured by value, so the counter lives as long as the handler does, even if that
    // outlasts the call that timed out.
    const auto events = std::make_shared<std::atomic_int>(0);
    service.setSynchronousTimeLimit(std::chrono::milliseconds(1));
    EXPECT_FALSE(service.callSynchronously(kHistory, {QCborValue(nullptr), 0},
                                           [events](const QString &, const QCborArray &) { ++*events; }));
    // Raised again, or the next call could run out of time as well.
    service.setSynchronousTimeLimit(std::chrono::seconds(60));
    // Answered after the walk: every event of it has arrived by then.
    EXPECT_TRUE(service.callSynchronously("startServiceWithReply:", {}));
    // A full walk would give 30002 events: a start, 30000 commits and a finish. Fewer means that
    // the handler stopped hearing them after the timeout.
    EXPECT_LT(events->load(), kCommitCount + 2);
}

TEST_F(TSLGitIntegrationServiceTest, AnAmbiguousHashPrefixFindsNoCommit)
{
    TSLGitIntegrationService service;
    ASSERT_TRUE(service.callSynchronously(kOpen, openArguments()));
    // Among this many commits some share their first four digits.
    QHash<QString, QString> byPrefix;
    QString ambiguous;
    QString unique;
    // Notes a prefix when a second hash brings it. Which hash the map keeps does not matter, as
    // only the keys are looked up.
    for (const QString &hash : git->gitLine("repo", {"rev-list", "main"}).split('\n')) {
        if (byPrefix.contains(hash.left(4)))
            ambiguous = hash.left(4);
        byPrefix.insert(hash.left(4), hash);
    }
    ASSERT_FALSE(ambiguous.isEmpty());
    const std::optional<QCborArray> none = service.callSynchronously("requestCommitForHash:reply:", {ambiguous});
    ASSERT_TRUE(none);
    // An ambiguous prefix still gets a reply, with null in place of the commit.
    EXPECT_TRUE(none->at(0).isNull());
    const QString head = git->gitLine("repo", {"rev-parse", "HEAD"});
    const std::optional<QCborArray> found = service.callSynchronously("requestCommitForHash:reply:", {head.left(12)});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->at(0).toMap().value(QLatin1String("commitHash")).toString(), head);
}

class ClosingDelegate : public TSLGitIntegrationServiceDelegate
{
public:
    // The test polls this flag while its own thread sleeps, so it is atomic and may be set from
    // another thread.
    void gitIntegrationServiceDidCloseConnection(TSLGitIntegrationService *) override { closed = true; }
    std::atomic_bool closed = false;
};

TEST_F(TSLGitIntegrationServiceTest, AKilledServiceClosesTheClientAndANewClientStartsItAgain)
{
    auto delegate = std::make_shared<ClosingDelegate>();
    {
        TSLGitIntegrationService service;
        service.setDelegate(delegate);
        ASSERT_TRUE(service.callSynchronously(kOpen, openArguments()));
        const qint64 process = serviceProcess();
        ASSERT_GT(process, 0);
        ::kill(pid_t(process), SIGKILL);
        // Waits at most 200 times 10 ms, about two seconds. It sleeps without processing events,
        // so the notice has to arrive without the main thread's help.
        for (int tries = 0; tries < 200 && !delegate->closed; ++tries)
            QThread::msleep(10);
        EXPECT_TRUE(delegate->closed);
        EXPECT_FALSE(service.isOpen());
        EXPECT_FALSE(service.callSynchronously("requestRepositoryStateWithReply:", {}));
    }
    // Made only after the first client is gone; it must open although the process that served the
    // first one was killed.
    TSLGitIntegrationService again;
    ASSERT_TRUE(again.isOpen());
    const std::optional<QCborArray> opened = again.callSynchronously(kOpen, openArguments());
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->at(0).toBool());
}

TEST_F(TSLGitIntegrationServiceTest, TheServiceRunsWithoutTheCallersGitVariables)
{
    TSLGitIntegrationService service;
    // With GIT_DIR passed on, the service would open /nonexistent instead of the folder asked for.
    const std::optional<QCborArray> opened = service.callSynchronously(kOpen, openArguments());
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->at(0).toBool());
    const qint64 process = serviceProcess();
    // Linux shows here the environment a process was started with, so this looks at what the
    // service was really given.
    QFile environment(QStringLiteral("/proc/%1/environ").arg(process));
    ASSERT_TRUE(environment.open(QIODevice::ReadOnly));
    EXPECT_FALSE(environment.readAll().contains("GIT_DIR="));
}

} // namespace

// GoogleTest takes its own options out of the arguments before Qt sees them. The application
// object must exist while the tests run, because they compare threads with the one it belongs to.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
