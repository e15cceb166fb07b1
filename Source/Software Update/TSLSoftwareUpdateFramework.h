#pragma once

#include <PLError.h>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

// What the update manager asks of the software-update framework, by role: the
// updater it drives, the user-interface callbacks and the delegate it answers.
// TSLFeedUpdater is the framework here; tests put a fake in its place.

// One entry of the update feed.
struct TSLUpdateItem
{
    QString displayVersionString;
    // The build number.
    QString versionString;
    quint64 contentLength = 0;
    QUrl fileURL;
    QUrl releaseNotesURL;
    // The archive's detached Ed25519 signature (prehashed form), raw bytes.
    QByteArray signature;

    bool isNull() const { return versionString.isEmpty() && displayVersionString.isEmpty(); }
};

// Data the framework downloaded (release notes).
struct TSLUpdateDownloadData
{
    QByteArray data;
    QString MIMEType;
    QString textEncodingName;
    QUrl URL;
};

// The user's choice for a found update.
enum TSLUpdateChoice : qint64 { TSLUpdateChoiceSkip = 0, TSLUpdateChoiceInstall = 1 };
using TSLUpdateReply = std::function<void(qint64 choice)>;
using TSLUpdateBlock = std::function<void()>;

namespace TSLSoftwareUpdateErrors {
inline const QString Domain = QStringLiteral("app.tessellarium.SoftwareUpdate");
constexpr qint64 InvalidUpdater = 4;
// This copy takes no updates from here: no feed is configured, or the
// package manager owns the installation. Nothing is wrong to report.
constexpr qint64 NotConfigured = 5;
constexpr qint64 FeedUnreadable = 1000;
constexpr qint64 NoUpdate = 1001;
constexpr qint64 RunningTranslocated = 1005;
constexpr qint64 DownloadFailed = 2001;
constexpr qint64 ValidationFailed = 3002;
constexpr qint64 InstallationFailed = 4005;
} // namespace TSLSoftwareUpdateErrors

// The framework's own settings keys.
namespace TSLSoftwareUpdateKeys {
inline const QString LastRunBuild = QStringLiteral("TSUpdateLastRunBuild");
inline const QString LastRunDisplayVersion = QStringLiteral("TSUpdateLastRunDisplayVersion");
inline const QString AutomaticChecks = QStringLiteral("TSUpdateAutomaticChecks");
inline const QString AutomaticDownloads = QStringLiteral("TSUpdateAutomaticDownloads");
inline const QString LastCheckDate = QStringLiteral("TSUpdateLastCheckDate");
} // namespace TSLSoftwareUpdateKeys

// The framework's user interface, which the manager plays.
class TSLSoftwareUpdaterUserDriver
{
public:
    virtual ~TSLSoftwareUpdaterUserDriver() = default;
    virtual void showUserInitiatedUpdateCheck(TSLUpdateBlock cancellation) = 0;
    virtual void showUpdateFound(const TSLUpdateItem &item, TSLUpdateReply reply) = 0;
    virtual void showUpdateInFocus() = 0;
    virtual void showUpdateReleaseNotes(const TSLUpdateDownloadData &data) = 0;
    virtual void showUpdateReleaseNotesFailedToDownload(const PLError &error) = 0;
    virtual void showUpdateNotFound(const PLError &error, TSLUpdateBlock acknowledgement) = 0;
    virtual void showUpdaterError(const PLError &error, TSLUpdateBlock acknowledgement) = 0;
    virtual void showDownloadInitiated(TSLUpdateBlock cancellation) = 0;
    virtual void showDownloadDidReceiveExpectedContentLength(quint64 length) = 0;
    virtual void showDownloadDidReceiveData(quint64 length) = 0;
    virtual void showDownloadDidStartExtractingUpdate() = 0;
    virtual void showReadyToInstallAndRelaunch(TSLUpdateReply reply) = 0;
};

// The framework's delegate, which the manager also is. The framework reports
// an event to the delegate before it reports it to the user interface.
class TSLSoftwareUpdaterDelegate
{
public:
    virtual ~TSLSoftwareUpdaterDelegate() = default;
    // The feed address to use for the next check; empty for none.
    virtual QString feedURLString() = 0;
    virtual bool shouldDownloadReleaseNotes() = 0;
    virtual void didFinishLoadingFeed(const QList<TSLUpdateItem> &items) = 0;
    virtual void didFindValidUpdate(const TSLUpdateItem &item) = 0;
    virtual void didNotFindUpdate() = 0;
    virtual void willDownloadUpdate(const TSLUpdateItem &item) = 0;
    virtual void didExtractUpdate(const TSLUpdateItem &item) = 0;
    virtual void willInstallUpdate(const TSLUpdateItem &item) = 0;
    // YES keeps the update for later: the block then installs it.
    virtual bool shouldPostponeRelaunchForUpdate(const TSLUpdateItem &item, TSLUpdateBlock installHandler) = 0;
    // YES: the delegate took the block that installs at once.
    virtual bool willInstallUpdateOnQuit(const TSLUpdateItem &item, TSLUpdateBlock immediateInstallHandler) = 0;
    // Negative, 0 or positive as a is older than, the same as or newer than b.
    virtual int compareVersions(const QString &a, const QString &b) = 0;
};

// The updater object.
class TSLSoftwareUpdater
{
public:
    virtual ~TSLSoftwareUpdater() = default;
    // A null error when the updater runs.
    virtual PLError start() = 0;
    virtual double updateCheckInterval() const = 0;
    virtual void setUpdateCheckInterval(double seconds) = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool value) = 0;
    virtual bool automaticallyDownloadsUpdates() const = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool value) = 0;
    virtual QDateTime lastUpdateCheckDate() const = 0;
    // The feed address of the last check (else the delegate's current answer).
    virtual QUrl feedURL() const = 0;
    virtual bool sessionInProgress() const = 0;
    // Explicit, with the user interface.
    virtual void checkForUpdates() = 0;
    // Scheduled; the user interface only when an update is found.
    virtual void checkForUpdatesInBackground() = 0;
    // Loads the feed and reports to the delegate only.
    virtual void checkForUpdateInformation() = 0;
};
