/*
 * Runs software updates as a state machine: setState clears stale data, keeps the error texts in
 * step with the state and tells the waiting caller or the listeners. Callbacks handed over by the
 * framework are held as members until a user decision runs them, and resetState settles those
 * still pending. startUpdater comes first, since it compares the stored build number with the
 * running one and picks the opening state. The build number is stored again on quit, which lets
 * the next run tell that an update happened in between.
 */
#include "TSLSoftwareUpdateManager.h"

#include "TSLFeedUpdater.h"

#include <PLUserDefaults.h>
#include <TSLAnalytics.h>

#include <QCoreApplication>
#include <QTimer>

namespace {

constexpr double SoftwareUpdateCheckInterval = 86400;
constexpr int BackgroundCheckDelayMilliseconds = 3000;

TSLSoftwareUpdateManager::UpdaterFactory &sharedUpdaterFactory()
{
    // A function-local static is built on first use, so a replacement can be installed however
    // early the caller runs. The manager is passed twice because it fills both framework roles,
    // user interface and delegate.
    static TSLSoftwareUpdateManager::UpdaterFactory factory = [](TSLSoftwareUpdateManager *manager) {
        return std::unique_ptr<TSLSoftwareUpdater>(std::make_unique<TSLFeedUpdater>(manager, manager));
    };
    return factory;
}

} // namespace

TSLSoftwareUpdateManager &TSLSoftwareUpdateManager::shared()
{
    // Allocated once and never deleted, so the destructor does not run for this instance. Saving
    // the version at exit therefore hangs on aboutToQuit, not on destruction.
    static TSLSoftwareUpdateManager *manager = new TSLSoftwareUpdateManager(sharedUpdaterFactory());
    return *manager;
}

void TSLSoftwareUpdateManager::setSharedUpdaterFactory(UpdaterFactory factory)
{
    // Has an effect only before the first call of shared(), because the factory is used once,
    // while the shared manager is being built.
    sharedUpdaterFactory() = std::move(factory);
}

QString TSLSoftwareUpdateManager::defaultFeedURLString()
{
    return {};
}

void TSLSoftwareUpdateManager::registerDefaults()
{
    PLUserDefaults::standardUserDefaults().registerDefaults({{ShowUpdatesKey, true}, {EnableBetaUpdatesKey, false}});
}

TSLSoftwareUpdateManager::TSLSoftwareUpdateManager(const UpdaterFactory &factory, TSLMainBundle bundle, QObject *parent)
    : QObject(parent)
    , m_bundle(std::move(bundle))
{
    registerDefaults();
    // m_updater is still null while the factory runs, so the factory must not call methods that go
    // through it, such as automaticallyChecksForUpdates. It has to return an updater, since the
    // next line already uses it.
    m_updater = factory(this);
    m_updater->setUpdateCheckInterval(SoftwareUpdateCheckInterval);
    // The application object must exist by now for the version to be recorded on quit; without one
    // nothing is connected.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &TSLSoftwareUpdateManager::applicationWillTerminate);
}

TSLSoftwareUpdateManager::~TSLSoftwareUpdateManager()
{
    // Members are destroyed in reverse order of declaration, which would take the stored callbacks
    // away before the updater. Resetting it here lets the updater go while the rest of the manager
    // is still whole.
    m_updater.reset();
}

void TSLSoftwareUpdateManager::applicationWillTerminate()
{
    writeAppVersionToUserDefaults();
}

// --- Start and state ---

void TSLSoftwareUpdateManager::startUpdater()
{
    // The previous run's version is known whether or not an updater can run
    // here: what changed since then is told from it.
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // Asked separately from the value, because a build that was never stored (first launch) is
    // treated differently below from one that is stored but has no leading number.
    const bool hasLastRunBuild = defaults.hasStoredValueForKey(TSLSoftwareUpdateKeys::LastRunBuild);
    m_lastRunBundleVersionString = defaults.stringForKey(TSLSoftwareUpdateKeys::LastRunBuild);
    m_lastRunDisplayVersionString = defaults.hasStoredValueForKey(TSLSoftwareUpdateKeys::LastRunDisplayVersion)
        ? defaults.stringForKey(TSLSoftwareUpdateKeys::LastRunDisplayVersion)
        : m_bundle.appVersion;
    const PLError startError = m_updater->start();
    if (!startError.isNull()) {
        setLastError(startError);
        setState(TSLSoftwareUpdateStateInactive);
        return;
    }
    const qint64 lastRunBuild = leadingIntegerValue(m_lastRunBundleVersionString);
    const qint64 currentBuild = leadingIntegerValue(m_bundle.buildNumber);
    qint64 chosen = TSLSoftwareUpdateStateIdle;
    // With 120 stored and 125 running, the state becomes UpdateInstalled. An equal or lower
    // running build, or a stored text that yields 0, leaves the state Idle.
    if (hasLastRunBuild && lastRunBuild > 0) {
        if (currentBuild > lastRunBuild) {
            // The first run after an update: load the feed so that the
            // installed release's notes address becomes known.
            m_updater->checkForUpdateInformation();
            chosen = TSLSoftwareUpdateStateUpdateInstalled;
        }
    } else if (!hasLastRunBuild) {
        // First launch: the version is recorded at once, so a later, higher build is recognised as
        // an update even if this run ends without a normal quit.
        defaults.setObject(m_bundle.appVersion, TSLSoftwareUpdateKeys::LastRunDisplayVersion);
        defaults.setObject(m_bundle.buildNumber, TSLSoftwareUpdateKeys::LastRunBuild);
    }
    // Having this as context drops the call if the manager is destroyed within the delay.
    QTimer::singleShot(BackgroundCheckDelayMilliseconds, this, [this] { m_updater->checkForUpdatesInBackground(); });
    setState(chosen);
}

void TSLSoftwareUpdateManager::setState(qint64 state)
{
    // Repeating the current state does nothing at all: no wipe, no completion call, no signal. A
    // second error while in the Error state therefore changes only the texts, through
    // setLastError.
    if (state == m_state)
        return;
    m_previousState = m_state;
    m_state = state;
    // These states have no update on offer, so the item, notes and byte counts of the last one
    // must not linger.
    if (state == TSLSoftwareUpdateStateInactive || state == TSLSoftwareUpdateStateIdle
        || state == TSLSoftwareUpdateStateError)
        wipeCachedData();
    // Dropped before the completion is called below, so the waiting caller does not hear of the
    // installation.
    if (state == TSLSoftwareUpdateStateInstalling)
        m_checkForUpdatesCompletion = nullptr;
    // An error lives only as long as the Error state. Callers that report one call setLastError
    // first and then setState(Error), which skips this block.
    if (state != TSLSoftwareUpdateStateError) {
        setLastError(PLError());
        m_errorTitle.clear();
        m_errorDescription.clear();
    }
    if (m_checkForUpdatesCompletion) {
        // Kept: the caller hears of every change until a reset or installing clears it.
        const auto completion = m_checkForUpdatesCompletion;
        // Called through a copy, because the callback may end up in resetState, which empties the
        // member while the function is still running. The signal below is only for updates that no
        // caller is waiting for.
        completion(state == TSLSoftwareUpdateStateUpdateFound);
    } else if (state == TSLSoftwareUpdateStateUpdateFound && showAvailableUpdates()) {
        emit showSoftwareUpdate(this);
    }
    emit stateChanged(state);
}

void TSLSoftwareUpdateManager::checkForUpdatesWithCompletion(std::function<void(bool)> completion)
{
    // Only these two states can begin a check. In any other the answer comes at once from
    // updateAvailable, and the completion is not kept.
    if (m_state == TSLSoftwareUpdateStateInactive || m_state == TSLSoftwareUpdateStateIdle) {
        // The framework is already busy with a session, so no second one is started and the caller
        // gets a plain false.
        if (m_updater->sessionInProgress()) {
            if (completion)
                completion(false);
            return;
        }
        // Stored before the state changes, so the caller's first call is a false for Checking;
        // true follows if the state reaches UpdateFound.
        m_checkForUpdatesCompletion = std::move(completion);
        setState(TSLSoftwareUpdateStateChecking);
        m_updater->checkForUpdates();
        return;
    }
    if (completion)
        completion(updateAvailable());
}

bool TSLSoftwareUpdateManager::installUpdateImmediately(bool now)
{
    // An update whose installation was held back is waiting: run its handler. Otherwise the call
    // answers a pending offer, and with neither present it returns false.
    if (now && m_installHandler) {
        setState(TSLSoftwareUpdateStateInstalling);
        // Observers see state 8 before the installation starts.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again because resetState may have dropped the handler between queuing
                // and running.
                if (m_installHandler)
                    m_installHandler();
            },
            Qt::QueuedConnection);
        return true;
    }
    if (!m_reply)
        return false;
    // Set before replying, since shouldPostponeRelaunchForUpdate reads it later: true makes it
    // hold the installation back, false lets it go ahead.
    m_installsOnQuit = !now;
    m_reply(TSLUpdateChoiceInstall);
    return true;
}

bool TSLSoftwareUpdateManager::cancelDownload()
{
    if (!m_downloadCancelation)
        return false;
    m_downloadCancelation();
    return true;
}

bool TSLSoftwareUpdateManager::skipUpdate()
{
    if (!m_reply)
        return false;
    m_reply(TSLUpdateChoiceSkip);
    return true;
}

void TSLSoftwareUpdateManager::acknowledgeCurrentRelease()
{
    if (m_state != TSLSoftwareUpdateStateUpdateInstalled)
        return;
    // The reset has to come first: writeAppVersionToUserDefaults refuses to write while the state
    // is UpdateInstalled.
    resetState();
    writeAppVersionToUserDefaults();
}

void TSLSoftwareUpdateManager::acknowledgeExplicitUpdateCheck()
{
    if (!m_updateCheckAcknowdlegeHandler)
        return;
    m_updateCheckAcknowdlegeHandler();
    // Tested after the handler has run, as that may already have moved the state on.
    if (m_state == TSLSoftwareUpdateStateUpToDate)
        resetState();
}

void TSLSoftwareUpdateManager::acknowledgeLastError()
{
    if (m_state == TSLSoftwareUpdateStateError)
        resetUpdater();
}

void TSLSoftwareUpdateManager::resetUpdater()
{
    if (m_errorAcknowdlegeHandler) {
        // Emptied before the call, so that re-entering this method cannot acknowledge the same
        // error twice.
        const auto acknowledgement = std::exchange(m_errorAcknowdlegeHandler, nullptr);
        acknowledgement();
    }
    // Needed besides resetState, because setState skips its own wipe when the state does not
    // change.
    wipeCachedData();
    resetState();
}

bool TSLSoftwareUpdateManager::updateAvailable() const
{
    // A found update counts only when the user has to decide about it, and a running download only
    // when somebody asked for the check.
    return (m_state == TSLSoftwareUpdateStateUpdateFound && !automaticallyInstallsUpdates())
        || m_state == TSLSoftwareUpdateStateReadyToInstall
        || (m_state == TSLSoftwareUpdateStateDownloading && m_checkForUpdatesCompletion);
}

bool TSLSoftwareUpdateManager::newUpdateInstalled() const
{
    return m_state == TSLSoftwareUpdateStateUpdateInstalled;
}

void TSLSoftwareUpdateManager::wipeCachedData()
{
    m_foundUpdateItem = {};
    m_releaseNotesData = {};
    m_downloadedLength = 0;
    m_expectedContentLength = 0;
    m_releaseNotesURL = QUrl();
}

void TSLSoftwareUpdateManager::resetState()
{
    // Dropped without being run: a reset must not install anything.
    m_installHandler = nullptr;
    if (m_reply) {
        // The framework still waits for this answer, so it gets Skip. Each callback here is moved
        // out of its member first, so a nested reset finds nothing left to call.
        const auto reply = std::exchange(m_reply, nullptr);
        reply(TSLUpdateChoiceSkip);
    }
    if (m_downloadCancelation) {
        const auto cancellation = std::exchange(m_downloadCancelation, nullptr);
        cancellation();
    }
    if (m_checkForUpdatesCompletion) {
        // Removed before setState below, so the caller gets one last false and does not hear of
        // the reset state as well.
        const auto completion = std::exchange(m_checkForUpdatesCompletion, nullptr);
        completion(false);
    }
    setState(automaticallyChecksForUpdates() ? TSLSoftwareUpdateStateIdle : TSLSoftwareUpdateStateInactive);
}

void TSLSoftwareUpdateManager::writeAppVersionToUserDefaults()
{
    // While the update notice is unacknowledged the old build stays stored, so the next launch
    // announces the update again.
    if (m_state == TSLSoftwareUpdateStateUpdateInstalled)
        return;
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.setObject(m_bundle.appVersion, TSLSoftwareUpdateKeys::LastRunDisplayVersion);
    defaults.setObject(m_bundle.buildNumber, TSLSoftwareUpdateKeys::LastRunBuild);
}

// --- Release notes address and feed ---

QUrl TSLSoftwareUpdateManager::releaseNotesURL() const
{
    // The feed's address is used only while it concerns an offered or freshly installed update;
    // otherwise one is built for the running version.
    if ((updateAvailable() || newUpdateInstalled()) && m_releaseNotesURL.isValid())
        return m_releaseNotesURL;
    const QString host = m_updater->feedURL().host();
    if (host.isEmpty() || m_bundle.appVersion.isEmpty() || m_bundle.buildNumber.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // Version 3.2.1 with build 540 lands under /v3/, with 3.2.1-540 in the file name.
    url.setHost(host);
    url.setPath(QStringLiteral("/v%1/release-notes/Tessellarium-%2-%3.app.html")
                    .arg(m_bundle.appVersion.left(1), m_bundle.appVersion, m_bundle.buildNumber));
    return url;
}

void TSLSoftwareUpdateManager::setReleaseNotesURL(const QUrl &url)
{
    if (!m_releaseNotesURL.isValid() || m_releaseNotesURL.toString() != url.toString())
        m_releaseNotesURL = url;
    // Emitted even when the address is unchanged, so listeners hear of each loaded feed.
    emit releaseNotesURLChanged();
}

QString TSLSoftwareUpdateManager::feedURLString()
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    const QString override = defaults.stringForKey(FeedURLKey);
    const QString feed = override.isEmpty() ? defaultFeedURLString() : override;
    if (feed.isEmpty() || !includeBetaUpdates())
        return feed;
    // The beta channel swaps whole "prod" path segments; the host and the
    // rest of the address are the feed's own.
    QUrl url(feed);
    QStringList segments = url.path().split(QLatin1Char('/'));
    for (QString &segment : segments)
        if (segment == QStringLiteral("prod"))
            segment = QStringLiteral("beta");
    url.setPath(segments.join(QLatin1Char('/')));
    return url.toString();
}

// --- Settings ---

bool TSLSoftwareUpdateManager::automaticallyChecksForUpdates() const
{
    return m_updater->automaticallyChecksForUpdates();
}

void TSLSoftwareUpdateManager::setAutomaticallyChecksForUpdates(bool value)
{
    m_updater->setAutomaticallyChecksForUpdates(value);
}

bool TSLSoftwareUpdateManager::automaticallyInstallsUpdates() const
{
    return m_updater->automaticallyDownloadsUpdates();
}

void TSLSoftwareUpdateManager::setAutomaticallyInstallsUpdates(bool value)
{
    // Installing silently and announcing updates exclude each other, so turning one on turns the
    // other off. The two setters call each other only with false, which is passed no further, so
    // the calls end there.
    m_updater->setAutomaticallyDownloadsUpdates(value);
    if (value)
        setShowAvailableUpdates(false);
}

bool TSLSoftwareUpdateManager::includeBetaUpdates() const
{
    return PLUserDefaults::standardUserDefaults().boolForKey(EnableBetaUpdatesKey);
}

void TSLSoftwareUpdateManager::setIncludeBetaUpdates(bool value)
{
    PLUserDefaults::standardUserDefaults().setObject(value, EnableBetaUpdatesKey);
    // Turning beta releases on switches silent installation off, so a beta is first offered to the
    // user.
    if (value)
        setAutomaticallyInstallsUpdates(false);
}

bool TSLSoftwareUpdateManager::showAvailableUpdates() const
{
    return PLUserDefaults::standardUserDefaults().boolForKey(ShowUpdatesKey);
}

void TSLSoftwareUpdateManager::setShowAvailableUpdates(bool value)
{
    PLUserDefaults::standardUserDefaults().setObject(value, ShowUpdatesKey);
    if (value)
        setAutomaticallyInstallsUpdates(false);
}

double TSLSoftwareUpdateManager::updateCheckInterval() const
{
    return m_updater->updateCheckInterval();
}

double TSLSoftwareUpdateManager::nextCheckInterval() const
{
    const QDateTime lastCheck = m_updater->lastUpdateCheckDate();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Never checked: the first check is one interval away.
    const double sinceLastCheck = lastCheck.isValid() ? lastCheck.msecsTo(now) / 1000.0 : 0;
    // With an interval of 86400 and a last check 90000 seconds ago the result is -3600.
    return updateCheckInterval() - sinceLastCheck;
}

// --- Plain fields ---

QString TSLSoftwareUpdateManager::errorTitle() const
{
    return m_errorTitle;
}

QString TSLSoftwareUpdateManager::errorDescription() const
{
    return m_errorDescription;
}

TSLUpdateDownloadData TSLSoftwareUpdateManager::releaseNotesData() const
{
    return m_releaseNotesData;
}

TSLUpdateItem TSLSoftwareUpdateManager::foundUpdateItem() const
{
    return m_foundUpdateItem;
}

void TSLSoftwareUpdateManager::setFoundUpdateItem(const TSLUpdateItem &item)
{
    m_foundUpdateItem = item;
}

QString TSLSoftwareUpdateManager::lastRunDisplayVersionString() const
{
    return m_lastRunDisplayVersionString;
}

QString TSLSoftwareUpdateManager::lastRunBundleVersionString() const
{
    return m_lastRunBundleVersionString;
}

// --- Versions ---

qint64 TSLSoftwareUpdateManager::leadingIntegerValue(const QString &text)
{
    int index = 0;
    while (index < text.size() && text.at(index).isSpace())
        ++index;
    bool negative = false;
    if (index < text.size() && (text.at(index) == QLatin1Char('+') || text.at(index) == QLatin1Char('-')))
        negative = text.at(index++) == QLatin1Char('-');
    qint64 value = 0;
    for (; index < text.size() && text.at(index) >= QLatin1Char('0') && text.at(index) <= QLatin1Char('9'); ++index) {
        // Stops before value * 10 + 9 could exceed the range of qint64. The digits read so far are
        // kept and the rest ignored.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        value = value * 10 + (text.at(index).unicode() - '0');
    }
    // " -42b7" gives -42, "310.2" gives 310 and "abc" gives 0.
    return negative ? -value : value;
}

int TSLSoftwareUpdateManager::compareVersionStrings(const QString &a, const QString &b)
{
    // "5M1" is read as 51 and so ranks above "50". Whatever follows the leading digits is ignored:
    // "310.1" and "310.9" compare as equal.
    const qint64 first = leadingIntegerValue(QString(a).remove(QLatin1Char('M')));
    const qint64 second = leadingIntegerValue(QString(b).remove(QLatin1Char('M')));
    return first < second ? -1 : (first > second ? 1 : 0);
}
