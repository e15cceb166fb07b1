#pragma once

#include "TSLMainBundle.h"
#include "TSLSoftwareUpdateFramework.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// The software-update framework here: a JSON feed fetched over https (plain
// http only from 127.0.0.1, for tests), release notes, the archive downloaded
// into the private temporary folder with progress, its Ed25519 signature
// checked against the compiled-in release key before anything is unpacked,
// the unpacked copy put beside the running one and switched in at quit (or
// at once, with a relaunch).
//
// The feed is {"items": [{"displayVersion": "4.1", "version": "312",
// "url": "Tessellarium-4.1-312.tar.gz", "length": 1234, "signature": "<base64>",
// "releaseNotes": "https://…"}]}; "url" and "releaseNotes" may be relative
// to the feed. The archive is a tar file (gzip allowed) holding the contents
// of the installation folder (bin/, lib/, share/).
//
// It does not start without a feed address, nor when the installation folder
// is not the user's to write: a package-managed copy is the package
// manager's to update. Main thread.
class TSLFeedUpdater : public QObject, public TSLSoftwareUpdater
{
    Q_OBJECT

public:
    struct Options
    {
        // The folder that holds bin/ of the running copy.
        QString installationPath;
        QByteArray publicKey;
        TSLMainBundle bundle;
        // Starts the new copy after an immediate installation; the default
        // starts bin/<appName> of the installation detached and quits.
        std::function<void(const QString &installationPath)> relaunch;
    };
    static Options defaultOptions();

    TSLFeedUpdater(TSLSoftwareUpdaterUserDriver *userDriver, TSLSoftwareUpdaterDelegate *delegate,
                   Options options = defaultOptions());
    ~TSLFeedUpdater() override;

    PLError start() override;
    double updateCheckInterval() const override { return m_checkInterval; }
    void setUpdateCheckInterval(double seconds) override { m_checkInterval = seconds; }
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool value) override;
    bool automaticallyDownloadsUpdates() const override;
    void setAutomaticallyDownloadsUpdates(bool value) override;
    QDateTime lastUpdateCheckDate() const override;
    QUrl feedURL() const override;
    bool sessionInProgress() const override { return m_sessionInProgress; }
    void checkForUpdates() override;
    void checkForUpdatesInBackground() override;
    void checkForUpdateInformation() override;

    // Whether an unpacked update waits to be switched in at quit.
    bool hasPendingInstallation() const { return !m_pendingStagingPath.isEmpty(); }
    // Switches a pending update in now (what quitting does).
    void installPendingUpdate();

    // Whether a feed, archive or release-notes address may be fetched.
    static bool isAllowedURL(const QUrl &url);
    // The feed's entries in order; an error of code 1000 when it is no feed.
    static QList<TSLUpdateItem> parseFeed(const QByteArray &data, const QUrl &feedURL, PLError *error);

private:
    enum class CheckKind { Explicit, Background, Probe };

    void beginCheck(CheckKind kind);
    void feedDidLoad(CheckKind kind, QNetworkReply *reply);
    void failCheck(CheckKind kind, const PLError &error);
    void fetchReleaseNotes(const TSLUpdateItem &item);
    void answerUpdateFound(const TSLUpdateItem &item, qint64 choice);
    void downloadUpdate(const TSLUpdateItem &item);
    void downloadDidFinish(const TSLUpdateItem &item, QNetworkReply *reply);
    void extractUpdate(const TSLUpdateItem &item);
    void extractionDidFinish(const TSLUpdateItem &item, bool succeeded);
    void readyToInstall(const TSLUpdateItem &item);
    void installNow(const TSLUpdateItem &item);
    PLError switchInStagedCopy();
    void reportError(const PLError &error);
    void endSession();
    void scheduleNextBackgroundCheck();
    QString stagingPathFor(const TSLUpdateItem &item) const;
    // A reply that acts on its first answer only.
    TSLUpdateReply onceReply(std::function<void(qint64)> action);

    TSLSoftwareUpdaterUserDriver *m_userDriver;
    TSLSoftwareUpdaterDelegate *m_delegate;
    Options m_options;
    QNetworkAccessManager *m_network;
    QTimer m_backgroundTimer;
    double m_checkInterval = 86400;
    bool m_started = false;
    bool m_sessionInProgress = false;
    QUrl m_lastFeedURL;
    QPointer<QNetworkReply> m_activeReply;
    std::unique_ptr<QFile> m_archive;
    QString m_pendingStagingPath;
    // Bumped by every cancellation and new session, so that late answers of
    // an abandoned one are ignored.
    quint64 m_sessionNumber = 0;
};
