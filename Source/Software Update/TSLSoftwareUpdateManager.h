#pragma once

#include "TSLMainBundle.h"
#include "TSLSoftwareUpdateFramework.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

// Told of download and extraction progress (the update page while it shows).
class TSLSoftwareUpdateManagerProgressDelegate
{
public:
    virtual ~TSLSoftwareUpdateManagerProgressDelegate() = default;
    virtual void downloadUpdateProgress(double fraction) = 0;
    virtual void didStartExtracingUpdate() = 0;
};

enum TSLSoftwareUpdateState : qint64 {
    TSLSoftwareUpdateStateNotStarted = -1,
    TSLSoftwareUpdateStateInactive = 0,
    TSLSoftwareUpdateStateIdle = 1,
    TSLSoftwareUpdateStateChecking = 3,
    TSLSoftwareUpdateStateUpToDate = 4,
    TSLSoftwareUpdateStateUpdateFound = 5,
    TSLSoftwareUpdateStateDownloading = 6,
    TSLSoftwareUpdateStateReadyToInstall = 7,
    TSLSoftwareUpdateStateInstalling = 8,
    TSLSoftwareUpdateStateUpdateInstalled = 9,
    TSLSoftwareUpdateStateError = 10,
};

// The application's one contact with the software-update framework: it plays
// the framework's user interface and delegate, turns every framework event
// into one update state (observable through stateChanged), keeps what the
// update page needs and holds the framework's pending replies until the user
// decides. It also owns the update settings. Made with the application
// delegate, started once launching has finished. Main thread only.
class TSLSoftwareUpdateManager : public QObject, public TSLSoftwareUpdaterUserDriver, public TSLSoftwareUpdaterDelegate
{
    Q_OBJECT
    Q_PROPERTY(qint64 state READ state WRITE setState NOTIFY stateChanged)

public:
    static inline const QString ShowUpdatesKey = QStringLiteral("TSShowUpdates");
    static inline const QString EnableBetaUpdatesKey = QStringLiteral("TSEnableBetaUpdates");
    static inline const QString FeedURLKey = QStringLiteral("TSUpdateFeedURL");

    // The shared manager; made on first use with the framework that
    // setSharedUpdaterFactory installed (the feed updater unless told otherwise).
    static TSLSoftwareUpdateManager &shared();
    using UpdaterFactory = std::function<std::unique_ptr<TSLSoftwareUpdater>(TSLSoftwareUpdateManager *)>;
    static void setSharedUpdaterFactory(UpdaterFactory factory);
    // The feed address this build ships with: none (nothing leaves the
    // machine unless "TSUpdateFeedURL" names a feed).
    static QString defaultFeedURLString();
    static void registerDefaults();

    // factory makes the framework's updater, with this manager as its user
    // interface and delegate.
    TSLSoftwareUpdateManager(const UpdaterFactory &factory, TSLMainBundle bundle = TSLMainBundle::current(),
                             QObject *parent = nullptr);
    ~TSLSoftwareUpdateManager() override;

    void startUpdater();
    void checkForUpdatesWithCompletion(std::function<void(bool)> completion);
    bool installUpdateImmediately(bool now);
    bool cancelDownload();
    bool skipUpdate();
    void acknowledgeCurrentRelease();
    void acknowledgeExplicitUpdateCheck();
    void acknowledgeLastError();
    void resetUpdater();
    bool updateAvailable() const;
    bool newUpdateInstalled() const;
    void wipeCachedData();
    void resetState();
    void writeAppVersionToUserDefaults();

    QUrl releaseNotesURL() const;
    void setReleaseNotesURL(const QUrl &url);

    qint64 state() const { return m_state; }
    void setState(qint64 state);
    qint64 previousState() const { return m_previousState; }

    // Settings.
    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool value);
    bool automaticallyInstallsUpdates() const;
    void setAutomaticallyInstallsUpdates(bool value);
    bool includeBetaUpdates() const;
    void setIncludeBetaUpdates(bool value);
    bool showAvailableUpdates() const;
    void setShowAvailableUpdates(bool value);
    double updateCheckInterval() const;
    // Seconds until the next automatic check; negative when it is overdue.
    double nextCheckInterval() const;

    const PLError &lastError() const { return m_lastError; }
    void setLastError(const PLError &error);
    void updateErrorData();
    QString errorTitle() const;
    QString errorDescription() const;

    bool installsOnQuit() const { return m_installsOnQuit; }
    TSLUpdateDownloadData releaseNotesData() const;
    TSLUpdateItem foundUpdateItem() const;
    QString lastRunDisplayVersionString() const;
    QString lastRunBundleVersionString() const;
    quint64 downloadedLength() const { return m_downloadedLength; }
    quint64 expectedContentLength() const { return m_expectedContentLength; }
    TSLSoftwareUpdateManagerProgressDelegate *progressDelegate() const { return m_progressDelegate; }
    void setProgressDelegate(TSLSoftwareUpdateManagerProgressDelegate *delegate) { m_progressDelegate = delegate; }
    TSLSoftwareUpdater *updater() const { return m_updater.get(); }
    const TSLMainBundle &mainBundle() const { return m_bundle; }

    // The version comparison the framework uses: capital M removed, then the
    // leading integers compared.
    static int compareVersionStrings(const QString &a, const QString &b);
    // The integer at the start of a text (white space and a sign allowed); 0 without one.
    static qint64 leadingIntegerValue(const QString &text);

    // --- TSLSoftwareUpdaterUserDriver ---
    void showUserInitiatedUpdateCheck(TSLUpdateBlock cancellation) override;
    void showUpdateFound(const TSLUpdateItem &item, TSLUpdateReply reply) override;
    void showUpdateInFocus() override;
    void showUpdateReleaseNotes(const TSLUpdateDownloadData &data) override;
    void showUpdateReleaseNotesFailedToDownload(const PLError &error) override;
    void showUpdateNotFound(const PLError &error, TSLUpdateBlock acknowledgement) override;
    void showUpdaterError(const PLError &error, TSLUpdateBlock acknowledgement) override;
    void showDownloadInitiated(TSLUpdateBlock cancellation) override;
    void showDownloadDidReceiveExpectedContentLength(quint64 length) override;
    void showDownloadDidReceiveData(quint64 length) override;
    void showDownloadDidStartExtractingUpdate() override;
    void showReadyToInstallAndRelaunch(TSLUpdateReply reply) override;

    // --- TSLSoftwareUpdaterDelegate ---
    QString feedURLString() override;
    bool shouldDownloadReleaseNotes() override { return true; }
    void didFinishLoadingFeed(const QList<TSLUpdateItem> &items) override;
    void didFindValidUpdate(const TSLUpdateItem &item) override;
    void didNotFindUpdate() override;
    void willDownloadUpdate(const TSLUpdateItem &item) override;
    void didExtractUpdate(const TSLUpdateItem &item) override;
    void willInstallUpdate(const TSLUpdateItem &item) override;
    bool shouldPostponeRelaunchForUpdate(const TSLUpdateItem &item, TSLUpdateBlock installHandler) override;
    bool willInstallUpdateOnQuit(const TSLUpdateItem &item, TSLUpdateBlock immediateInstallHandler) override;
    int compareVersions(const QString &a, const QString &b) override { return compareVersionStrings(a, b); }

signals:
    void stateChanged(qint64 state);
    void releaseNotesURLChanged();
    // A check that nobody waited for found an update: the application
    // delegate brings the update page forward.
    void showSoftwareUpdate(TSLSoftwareUpdateManager *manager);

private:
    void setFoundUpdateItem(const TSLUpdateItem &item);
    void applicationWillTerminate();

    TSLMainBundle m_bundle;
    bool m_installsOnQuit = false;
    QUrl m_releaseNotesURL;
    qint64 m_state = TSLSoftwareUpdateStateNotStarted;
    PLError m_lastError;
    TSLUpdateDownloadData m_releaseNotesData;
    TSLUpdateItem m_foundUpdateItem;
    QString m_errorTitle;
    QString m_errorDescription;
    QString m_lastRunDisplayVersionString;
    QString m_lastRunBundleVersionString;
    TSLSoftwareUpdateManagerProgressDelegate *m_progressDelegate = nullptr;
    std::unique_ptr<TSLSoftwareUpdater> m_updater;
    qint64 m_previousState = 0;
    quint64 m_downloadedLength = 0;
    quint64 m_expectedContentLength = 0;
    TSLUpdateReply m_reply;
    TSLUpdateBlock m_downloadCancelation;
    TSLUpdateBlock m_installHandler;
    TSLUpdateBlock m_updateCheckAcknowdlegeHandler;
    TSLUpdateBlock m_errorAcknowdlegeHandler;
    std::function<void(bool)> m_checkForUpdatesCompletion;
};
