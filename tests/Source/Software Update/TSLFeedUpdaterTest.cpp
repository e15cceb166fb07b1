#include <TSLFeedUpdater.h>
#include <TSLSoftwareUpdateManager.h>
#include <TSLUpdateSignature.h>

#include <PLPrivateTemporaryDirectory.h>
#include <PLUserDefaults.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Serves fixed files over plain HTTP on 127.0.0.1, one request per connection.
class StubUpdateServer : public QObject
{
public:
    StubUpdateServer()
    {
        // No port is given, so the system picks a free one and several test runs can go on at
        // once; url() reads the chosen port back.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            // Shared, because the lambda below outlives this call and has to gather the bytes of
            // one connection over several readyRead signals.
            auto request = std::make_shared<QByteArray>();
            // Deleted later rather than at once, since the socket itself is still emitting the
            // signal at that moment.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                *request += socket->readAll();
                // The head of a request may arrive split over several signals; nothing is answered
                // before the blank line that ends it.
                if (!request->contains("\r\n\r\n"))
                    return;
                // A request line such as "GET /prod/feed.json HTTP/1.1" split at the spaces has
                // the path at index 1; value() gives an empty array instead of failing if there is
                // none.
                const QByteArray path = request->split(' ').value(1);
                // Recorded before the lookup, so a request for a file that is not there counts
                // too. Tests rely on this when they expect an empty list.
                requests.append(QString::fromLatin1(path));
                const auto file = files.constFind(QString::fromLatin1(path));
                if (file == files.constEnd()) {
                    // The zero length tells the client that the reply is complete. A test gets
                    // this answer by leaving a file out or removing it.
                    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                } else {
                    // The length is that of the whole body although it leaves in pieces, so the
                    // client knows the total from the start.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + file->first + "\r\nContent-Length: "
                                  + QByteArray::number(file->second.size()) + "\r\nConnection: close\r\n\r\n");
                    writeInPieces(socket, file->second, 0);
                }
            });
        });
    }

    // A body sent in pieces a little apart, as a network delivers it, so
    // that the client sees its download progress even on a loaded machine.
    static void writeInPieces(QTcpSocket *socket, const QByteArray &body, qsizetype from)
    {
        // The random payload hardly shrinks, so the archive stays a little over 3 MiB and goes out
        // in about seven pieces, while the feed and the notes fit into one.
        constexpr qsizetype PieceSize = 512 * 1024;
        socket->write(body.mid(from, PieceSize));
        // True for the last piece, for a body of exactly one piece and for an empty one.
        // disconnectFromHost() still sends what is buffered before it closes.
        if (from + PieceSize >= body.size()) {
            socket->disconnectFromHost();
            return;
        }
        // With the socket as context, the timer is dropped if the client hangs up and the socket
        // is deleted, so no piece is written to a dead object. The body is captured by value
        // because the caller's reference may be gone in 20 ms.
        QTimer::singleShot(20, socket, [socket, body, from] { writeInPieces(socket, body, from + PieceSize); });
    }

    // The path has to bring its own leading slash.
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    // Keyed by the requested path, with the content type first and the body second. The lookup
    // happens per request, so a test may replace or remove an entry between two checks.
    QHash<QString, std::pair<QByteArray, QByteArray>> files;
    QStringList requests;

private:
    QTcpServer m_server;
};

void writeFile(const QString &path, const QByteArray &data)
{
    // QFile does not create missing folders, so opening the file would fail without this.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A fatal assertion returns from this helper only, which is why it returns void; the caller
    // goes on with the failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The marker keeps a missing file distinct from an empty one in comparisons.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Keeps the fractions in the order they arrive, so that a test can check their course as well as
// the last value.
struct ProgressRecorder : TSLSoftwareUpdateManagerProgressDelegate
{
    void downloadUpdateProgress(double fraction) override { fractions.append(fraction); }
    void didStartExtracingUpdate() override { ++extractions; }
    QList<double> fractions;
    int extractions = 0;
};

// A user-writable installation of build 121 and a signed archive of build
// 122 on the stub server.
class TSLFeedUpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installation = root.filePath(QStringLiteral("install"));
        writeFile(installation + QStringLiteral("/bin/Tessellarium"), "build 121");
        // The new tree lacks this file. Its absence after an update shows that the tree was
        // replaced as a whole and not copied over the old one.
        writeFile(installation + QStringLiteral("/share/old-only.txt"), "old");

        const QString newTree = root.filePath(QStringLiteral("new"));
        writeFile(newTree + QStringLiteral("/bin/Tessellarium"), "build 122");
        // Large enough to arrive in several pieces.
        QByteArray payload(3 << 20, Qt::Uninitialized);
        // The fixed seed gives the same bytes in every run. 3145728 bytes divided by 4 make 786432
        // values of 32 bits, which fill the array exactly.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(payload.data()), payload.size() / 4);
        writeFile(newTree + QStringLiteral("/lib/payload.bin"), payload);
        archivePath = root.filePath(QStringLiteral("update.tar.gz"));
        // With -C and "." the entries are stored relative to the tree's root, without the name of
        // the folder above. If tar fails, the assertion ends the set-up and GoogleTest skips the
        // test body.
        ASSERT_EQ(QProcess::execute(
                      QStringLiteral("tar"),
                      {QStringLiteral("-czf"), archivePath, QStringLiteral("-C"), newTree, QStringLiteral(".")}),
                  0);
        // The public half goes into the updater's options in makeManager(), the secret half signs
        // the archives in the tests.
        TSLUpdateSignature::makeKeyPair(&publicKey, &secretKey);

        // The standard defaults are shared by the whole test program, so everything these tests
        // depend on is set anew. The last run build equals the running build 121, which lets a
        // manager start idle instead of reporting an installed update.
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        defaults.setObject(server.url(QStringLiteral("/prod/feed.json")), TSLSoftwareUpdateManager::FeedURLKey);
        defaults.setObject(QStringLiteral("121"), TSLSoftwareUpdateKeys::LastRunBuild);
        defaults.setObject(false, TSLSoftwareUpdateManager::EnableBetaUpdatesKey);
        defaults.setObject(false, TSLSoftwareUpdateKeys::AutomaticDownloads);
        server.files.insert(QStringLiteral("/prod/notes.html"),
                            {"text/html; charset=utf-8", "<html><body><p>Build 122</p></body></html>"});
    }

    void TearDown() override
    {
        // The stub's port closes with the fixture; an address left behind would send later tests
        // to a server that is gone.
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSLSoftwareUpdateManager::FeedURLKey);
    }

    // Archive and signature are separate arguments so that a test can pair bytes with a signature
    // that does not belong to them. The addresses in the item are relative and have to be resolved
    // against the feed's own: notes.html becomes /prod/notes.html.
    void publishFeed(const QByteArray &archive, const QByteArray &signature)
    {
        server.files.insert(QStringLiteral("/prod/update.tar.gz"), {"application/gzip", archive});
        const QJsonObject item{{"displayVersion", "4.1"},
                               {"version", "122"},
                               {"url", "update.tar.gz"},
                               {"length", double(archive.size())},
                               {"signature", QString::fromLatin1(signature.toBase64())},
                               {"releaseNotes", "notes.html"}};
        server.files.insert(QStringLiteral("/prod/feed.json"),
                            {"application/json", QJsonDocument(QJsonObject{{"items", QJsonArray{item}}}).toJson()});
    }

    // The manager runs the factory while it is being constructed, so feedUpdater is set when this
    // returns. It points to the updater of the manager built last and must not be used once that
    // manager is gone.
    std::unique_ptr<TSLSoftwareUpdateManager> makeManager()
    {
        const TSLMainBundle bundle{QStringLiteral("Tessellarium"), QStringLiteral("4.0"), QStringLiteral("121")};
        return std::make_unique<TSLSoftwareUpdateManager>(
            [this, bundle](TSLSoftwareUpdateManager *manager) {
                // Instead of starting a program, the relaunch handler only counts, so the tests
                // can go on and look at the result.
                TSLFeedUpdater::Options options{installation, publicKey, bundle,
                                                [this](const QString &) { ++relaunches; }};
                auto updater = std::make_unique<TSLFeedUpdater>(manager, manager, options);
                // Taken before the move below empties the unique_ptr.
                feedUpdater = updater.get();
                return std::unique_ptr<TSLSoftwareUpdater>(std::move(updater));
            },
            bundle);
    }

    // The staging folder sits beside the installation, its name made from that of the folder:
    // install gives .install.update.
    QString stagingPath() const { return root.filePath(QStringLiteral(".install.update")); }

    QTemporaryDir root;
    StubUpdateServer server;
    QString installation;
    QString archivePath;
    QByteArray publicKey;
    QByteArray secretKey;
    TSLFeedUpdater *feedUpdater = nullptr;
    int relaunches = 0;
};

} // namespace

// Passing false asks for installation at quit, so the update has to stop at ready to install, with
// the old tree untouched, until the pending installation is carried out.
TEST_F(TSLFeedUpdaterTest, aSignedUpdateIsFoundDownloadedAndSwitchedInAtQuit)
{
    publishFeed(readFile(archivePath), TSLUpdateSignature::signFile(archivePath, secretKey));
    auto manager = makeManager();
    ProgressRecorder progress;
    manager->setProgressDelegate(&progress);
    manager->startUpdater();
    ASSERT_EQ(manager->state(), TSLSoftwareUpdateStateIdle);

    QList<bool> answers;
    manager->checkForUpdatesWithCompletion([&](bool found) { answers.append(found); });
    QTRY_COMPARE_WITH_TIMEOUT(manager->state(), qint64(TSLSoftwareUpdateStateUpdateFound), 15000);
    EXPECT_EQ(manager->foundUpdateItem().versionString, "122");
    EXPECT_EQ(manager->foundUpdateItem().displayVersionString, "4.1");
    // The notes may arrive after the state has changed, so they get a wait of their own.
    QTRY_VERIFY_WITH_TIMEOUT(!manager->releaseNotesData().data.isEmpty(), 15000);
    // The stub sends a charset along with the type; only the bare type is kept.
    EXPECT_EQ(manager->releaseNotesData().MIMEType, "text/html");
    EXPECT_EQ(manager->releaseNotesURL(), QUrl(server.url(QStringLiteral("/prod/notes.html"))));

    ASSERT_TRUE(manager->installUpdateImmediately(false));
    // The framework's reply was answered; a second answer is ignored.
    manager->skipUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(feedUpdater->hasPendingInstallation(), 30000);
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateReadyToInstall);
    EXPECT_TRUE(manager->installsOnQuit());
    ASSERT_FALSE(progress.fractions.isEmpty());
    EXPECT_GT(progress.fractions.size(), 1) << "progress arrives while the archive downloads";
    EXPECT_DOUBLE_EQ(progress.fractions.last(), 1.0);
    // Equal neighbours pass; only a fraction that falls back fails here.
    EXPECT_TRUE(std::is_sorted(progress.fractions.begin(), progress.fractions.end()));
    EXPECT_EQ(progress.extractions, 1);
    EXPECT_EQ(readFile(installation + QStringLiteral("/bin/Tessellarium")), "build 121")
        << "nothing changes before quitting";

    // Besides the new files, this checks that neither the staging folder nor the set-aside
    // previous tree is left beside the installation.
    feedUpdater->installPendingUpdate(); // what quitting does
    EXPECT_EQ(readFile(installation + QStringLiteral("/bin/Tessellarium")), "build 122");
    EXPECT_TRUE(QFile::exists(installation + QStringLiteral("/lib/payload.bin")));
    EXPECT_FALSE(QFile::exists(installation + QStringLiteral("/share/old-only.txt")));
    EXPECT_FALSE(QFileInfo::exists(stagingPath()));
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral(".install.previous"))));
    EXPECT_EQ(relaunches, 0) << "installing at quit does not start the program again";
    // The feed lies under /prod/ and names its files relatively, so a path outside it would mean
    // an address was resolved wrongly.
    for (const QString &request : server.requests)
        EXPECT_TRUE(request.startsWith(QStringLiteral("/prod/"))) << qPrintable(request);
}

// Passing true goes on to the switch and the relaunch without waiting for quitting. The null
// completion is part of the test too: a check need not have one.
TEST_F(TSLFeedUpdaterTest, installingNowSwitchesInAndRelaunches)
{
    publishFeed(readFile(archivePath), TSLUpdateSignature::signFile(archivePath, secretKey));
    auto manager = makeManager();
    manager->startUpdater();
    manager->checkForUpdatesWithCompletion(nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(manager->state(), qint64(TSLSoftwareUpdateStateUpdateFound), 15000);
    ASSERT_TRUE(manager->installUpdateImmediately(true));
    // The relaunch comes after the switch, so once it is counted the new build must be in place.
    QTRY_COMPARE_WITH_TIMEOUT(relaunches, 1, 30000);
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateInstalling);
    EXPECT_EQ(readFile(installation + QStringLiteral("/bin/Tessellarium")), "build 122");
}

// In each row the feed itself is accepted and the update is found; the refusal comes only after
// the archive has been downloaded.
TEST_F(TSLFeedUpdaterTest, aTamperedArchiveIsInvalidAndChangesNothing)
{
    const QByteArray signature = TSLUpdateSignature::signFile(archivePath, secretKey);
    QByteArray tampered = readFile(archivePath);
    // The XOR flips a single bit, so the byte is sure to differ while the length stays the same
    // and still agrees with the feed.
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x20);
    struct Row
    {
        const char *label;
        QByteArray archive;
        QByteArray signature;
    } rows[] = {
        {"one byte changed", tampered, signature},
        {"no signature", readFile(archivePath), QByteArray()},
        {"another key's signature", readFile(archivePath),
         [&] {
             // A well-formed signature over the unchanged archive; nothing but the key is wrong.
             QByteArray otherPublic, otherSecret;
             TSLUpdateSignature::makeKeyPair(&otherPublic, &otherSecret);
             return TSLUpdateSignature::signFile(archivePath, otherSecret);
         }()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        publishFeed(row.archive, row.signature);
        // Each row has a new manager, but the installation and the server are shared, so a row
        // must leave the tree as it found it.
        auto manager = makeManager();
        manager->startUpdater();
        manager->checkForUpdatesWithCompletion(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(manager->state(), qint64(TSLSoftwareUpdateStateUpdateFound), 15000);
        manager->installUpdateImmediately(true);
        QTRY_COMPARE_WITH_TIMEOUT(manager->state(), qint64(TSLSoftwareUpdateStateError), 30000);
        EXPECT_EQ(manager->errorTitle(), "Update Data Invalid");
        EXPECT_EQ(readFile(installation + QStringLiteral("/bin/Tessellarium")), "build 121");
        EXPECT_TRUE(QFile::exists(installation + QStringLiteral("/share/old-only.txt")));
        EXPECT_FALSE(QFileInfo::exists(stagingPath())) << "nothing was unpacked";
        EXPECT_FALSE(feedUpdater->hasPendingInstallation());
        // The pattern has to follow the updater's naming of its downloads, because a pattern that
        // matches nothing gives an empty list as well.
        EXPECT_TRUE(
            QDir(PLPrivateTemporaryDirectory::path()).entryList({QStringLiteral("update-*")}, QDir::Files).isEmpty())
            << "the refused archive is removed";
        EXPECT_EQ(relaunches, 0);
        // Acknowledging has to end both sides, the manager's error state and the updater's
        // session; while a session runs, a new check is not started.
        manager->acknowledgeLastError();
        EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateIdle);
        EXPECT_FALSE(feedUpdater->sessionInProgress());
    }
}

TEST_F(TSLFeedUpdaterTest, anExplicitCheckWithoutNewerBuildIsUpToDate)
{
    // Versions compare by their leading number, so 121M equals the running 121 and the item is not
    // newer.
    server.files.insert(
        QStringLiteral("/prod/feed.json"),
        {"application/json", R"({"items": [{"displayVersion": "4.0", "version": "121M", "url": "x.tar.gz"}]})"});
    auto manager = makeManager();
    manager->startUpdater();
    manager->checkForUpdatesWithCompletion(nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(manager->state(), qint64(TSLSoftwareUpdateStateUpToDate), 15000);
    manager->acknowledgeExplicitUpdateCheck();
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateIdle);
    EXPECT_FALSE(feedUpdater->sessionInProgress());
}

TEST_F(TSLFeedUpdaterTest, anUnreadableFeedIsAnError)
{
    server.files.insert(QStringLiteral("/prod/feed.json"), {"application/json", "not json"});
    auto manager = makeManager();
    manager->startUpdater();
    manager->checkForUpdatesWithCompletion(nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(manager->state(), qint64(TSLSoftwareUpdateStateError), 15000);
    EXPECT_EQ(manager->errorTitle(), "Failed to Interpret Update Data");

    // Without the entry the stub answers 404, so the second check fails at fetching and no longer
    // at parsing, which gives another title. Acknowledging first brings the manager back to idle,
    // from where a check can run.
    server.files.remove(QStringLiteral("/prod/feed.json"));
    manager->acknowledgeLastError();
    manager->checkForUpdatesWithCompletion(nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(manager->state(), qint64(TSLSoftwareUpdateStateError), 15000);
    EXPECT_EQ(manager->errorTitle(), "Unable to Get Update Information");
}

// Three reasons to refuse the start, each ending in the inactive state: no address, plain HTTP to
// another host, and an installation in a system folder.
TEST_F(TSLFeedUpdaterTest, theUpdaterStartsOnlyWithAFeedAndAnInstallationOfTheUser)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(TSLSoftwareUpdateManager::FeedURLKey);
    auto manager = makeManager();
    manager->startUpdater();
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateInactive) << "no feed address: nothing is fetched";

    defaults.setObject(QStringLiteral("http://updates.example.org/feed.json"), TSLSoftwareUpdateManager::FeedURLKey);
    // The new manager is complete before the assignment destroys the old one, and feedUpdater
    // already points to the new updater.
    manager = makeManager();
    manager->startUpdater();
    EXPECT_EQ(manager->state(), TSLSoftwareUpdateStateInactive) << "plain http only from 127.0.0.1";

    defaults.setObject(server.url(QStringLiteral("/prod/feed.json")), TSLSoftwareUpdateManager::FeedURLKey);
    const TSLMainBundle bundle{QStringLiteral("Tessellarium"), QStringLiteral("4.0"), QStringLiteral("121")};
    // Built by hand because makeManager() uses the temporary installation. The relaunch handler
    // can be null since no installation is expected to get that far.
    TSLSoftwareUpdateManager packaged(
        [&](TSLSoftwareUpdateManager *owner) {
            TSLFeedUpdater::Options options{QStringLiteral("/usr/lib/tessellarium"), publicKey, bundle, nullptr};
            return std::unique_ptr<TSLSoftwareUpdater>(std::make_unique<TSLFeedUpdater>(owner, owner, options));
        },
        bundle);
    packaged.startUpdater();
    EXPECT_EQ(packaged.state(), TSLSoftwareUpdateStateInactive) << "a package-managed copy is the package manager's";
    // The last case had a valid feed address, so the empty list shows that the folder alone kept
    // the updater from fetching.
    EXPECT_TRUE(server.requests.isEmpty());
}

// Check for Updates without a feed: it says that updates are not
// configured here, asks nobody for help and fetches nothing.
TEST_F(TSLFeedUpdaterTest, checkingWithoutAFeedSaysUpdatesAreNotConfigured)
{
    PLUserDefaults::standardUserDefaults().removeObjectForKey(TSLSoftwareUpdateManager::FeedURLKey);
    auto manager = makeManager();
    manager->startUpdater();
    bool completed = false;
    // The start leaves the manager inactive, yet an explicit check still reaches the updater,
    // which reports the error. Only the fact of an answer matters here, not its value.
    manager->checkForUpdatesWithCompletion([&](bool) { completed = true; });
    QTRY_COMPARE_WITH_TIMEOUT(manager->state(), qint64(TSLSoftwareUpdateStateError), 15000);
    EXPECT_EQ(manager->errorTitle(), "Updates Not Configured");
    EXPECT_TRUE(manager->errorDescription().contains(QStringLiteral("No update feed is configured")))
        << qPrintable(manager->errorDescription());
    EXPECT_TRUE(manager->errorDescription().contains(QStringLiteral("package manager")));
    EXPECT_FALSE(manager->errorDescription().contains(QStringLiteral("Contact Support")));
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(completed);
}

TEST(TSLFeedUpdaterAddresses, onlyHttpsOrTheLocalTestHost)
{
    struct Row
    {
        const char *url;
        bool allowed;
    } rows[] = {
        {"https://updates.example.org/feed.json", true},
        {"http://127.0.0.1:8080/feed.json", true},
        {"http://updates.example.org/feed.json", false},
        {"http://localhost/feed.json", false},
        {"file:///tmp/feed.json", false},
        {"ftp://updates.example.org/feed.json", false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(TSLFeedUpdater::isAllowedURL(QUrl(row.url)), row.allowed) << row.url;
}
