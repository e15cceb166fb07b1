/*
 * Finds a usable text editor, remembers it and opens files in it at a given position. A look-up
 * takes the stored choice, has its launcher checked on m_checkPool within a time limit, falls back
 * to the built-in editor and leaves identifier, launcher and name in a cache under m_cacheMutex. A
 * prefetch does the same ahead of time, and its future lets later callers join it. The list for
 * the settings is a second cache, filled by checking the whole table in parallel and making the
 * records on the helper's own thread. Both caches are dropped when the application stops being
 * active.
 */
#include "TSLTextEditorHelper.h"

#include "PLUserDefaults.h"
#include "TSLTaskLaunchEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QProcess>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>

// The longest a caller waits for one editor's check before taking it as unusable.
static constexpr std::chrono::milliseconds EditorLookupWait{1000};

TSLTextEditorHelper &TSLTextEditorHelper::shared()
{
    static TSLTextEditorHelper *helper = [] {
        auto *made = new TSLTextEditorHelper(TSLHelperAppTable::fromResource(QStringLiteral("TSLTextEditorApps")),
                                             PLUserDefaults::standardUserDefaults());
        // The first call may come from another thread. Queued calls to this object run on the
        // thread it belongs to, so it is moved to the application's thread, where icons may be
        // read.
        if (QCoreApplication::instance())
            made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *helper;
}

TSLTextEditorHelper::TSLTextEditorHelper(TSLHelperAppTable apps, PLUserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_apps(std::move(apps))
    , m_defaults(defaults)
    , m_checkPool(new QThreadPool(this))
    , m_synchronizationQueue(new QThreadPool(this))
{
    // Every check of a refresh runs at once, each waiting for its processes.
    m_checkPool->setMaxThreadCount(std::max<int>(16, int(m_apps.count()) + 2));
    // One thread starts the refreshes one after another; the checks they start run on the other
    // pool.
    m_synchronizationQueue->setMaxThreadCount(1);
    m_synchronizationQueue->setObjectName(SynchronizationQueueName);
    // Without a graphical application there is no active state to follow, and the caches are then
    // not dropped this way.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                applicationDidResignActive();
        });
    }
}

TSLTextEditorHelper::~TSLTextEditorHelper()
{
    // The order matters: a task on this queue may still start checks on m_checkPool, so the pool
    // is waited for last. Tasks on both use this object and must be over before its members go.
    m_synchronizationQueue->waitForDone();
    m_checkPool->waitForDone();
}

QString TSLTextEditorHelper::nameForBundleID(const QString &bundleID) const
{
    return dictForBundleID(bundleID).value(QStringLiteral("Name")).toString();
}

QString TSLTextEditorHelper::fallbackAppID() const
{
    for (const QString &bundleID : m_apps.bundleIDs()) {
        // Here the mark is read from the integration, while TSLTerminalHelper reads it from the
        // entry itself.
        if (integrationFlag(integrationForBundleID(bundleID), QStringLiteral("Built-In")))
            return bundleID;
    }
    return QString();
}

QString TSLTextEditorHelper::preferredAppIDForSettings() const
{
    return m_defaults.stringForKey(TextEditorKey);
}

// Without the check this returns at once with whatever is cached, which is empty before the first
// look-up and after the cache was dropped.
QString TSLTextEditorHelper::preferredAppIDWithCheck(bool check)
{
    if (check)
        checkAndCacheIfNeeded();
    QMutexLocker locker(&m_cacheMutex);
    return m_cachedPreferredAppID;
}

QString TSLTextEditorHelper::preferredAppID_Analytics()
{
    const QString cached = preferredAppIDWithCheck(false);
    return cached.isEmpty() ? QStringLiteral("N/A") : cached;
}

// The setting is written before the cache is cleared, so a look-up that starts on the empty cache
// reads the new choice. m_cachedApps stays, because the list of editors does not depend on which
// one is chosen.
void TSLTextEditorHelper::setPreferredAppID(const QString &bundleID)
{
    if (bundleID.isEmpty())
        m_defaults.removeObjectForKey(TextEditorKey);
    else
        m_defaults.setObject(bundleID, TextEditorKey);
    {
        QMutexLocker locker(&m_cacheMutex);
        m_cachedPreferredAppID.clear();
        m_cachedCommandURL.clear();
        m_cachedNameOfPreferredApp.clear();
        // The last look-up was of the choice before.
        m_prefetch = {};
    }
    // Emitted after the lock is released, so a slot called directly can ask for the new editor
    // without blocking on the mutex.
    emit preferredTextEditorDidChange();
}

QString TSLTextEditorHelper::nameOfPreferredApp()
{
    checkAndCacheIfNeeded();
    QMutexLocker locker(&m_cacheMutex);
    return m_cachedNameOfPreferredApp;
}

void TSLTextEditorHelper::prefetchPreferredApp()
{
    // Shared because the task must be copyable and a promise is not.
    auto done = std::make_shared<std::promise<void>>();
    {
        QMutexLocker locker(&m_cacheMutex);
        m_lookUpsHeld = false;
        // A wait of zero only asks whether the future is ready. A look-up still under way is left
        // to finish, and its own report serves this caller too.
        if (m_prefetch.valid() && m_prefetch.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        m_prefetch = done->get_future().share();
    }
    m_checkPool->start([this, done] {
        // Calls the filling step directly: checkAndCacheIfNeeded would wait for m_prefetch, which
        // is this very task. The promise is kept only after the cache is filled, so whoever was
        // waiting finds the result there.
        fillPreferredAppCache();
        done->set_value();
        QMetaObject::invokeMethod(this, &TSLTextEditorHelper::preferredAppLookedUp, Qt::QueuedConnection);
    });
}

// Meant for callers that must not block, as no path waits for an editor check. An empty answer
// means not known yet, and preferredAppLookedUp follows once a started look-up ends.
std::optional<bool> TSLTextEditorHelper::editorAvailableIfKnown()
{
    {
        QMutexLocker locker(&m_cacheMutex);
        if (preferredAppCached())
            return true;
        if (m_prefetch.valid() && m_prefetch.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            return !m_cachedNameOfPreferredApp.isEmpty();
        // While held, the question does not start a look-up by itself; prefetchPreferredApp ends
        // the hold.
        if (m_lookUpsHeld)
            return std::nullopt;
    }
    // The lock is released by now, because prefetchPreferredApp takes the same mutex.
    prefetchPreferredApp();
    return std::nullopt;
}

// Holds back only editorAvailableIfKnown. A caller that needs the editor now still gets its
// look-up through checkAndCacheIfNeeded.
void TSLTextEditorHelper::holdLookUpsUntilPrefetch()
{
    QMutexLocker locker(&m_cacheMutex);
    m_lookUpsHeld = true;
}

// The timed waits can add up to about three seconds: one for a running prefetch, one for the
// chosen editor and one for the built-in one.
void TSLTextEditorHelper::checkAndCacheIfNeeded()
{
    std::shared_future<void> prefetch;
    {
        QMutexLocker locker(&m_cacheMutex);
        if (preferredAppCached())
            return;
        // The future is copied so that the wait happens without the lock; the prefetch needs that
        // lock to store its result.
        prefetch = m_prefetch;
    }
    if (prefetch.valid() && prefetch.wait_for(EditorLookupWait) == std::future_status::ready) {
        QMutexLocker locker(&m_cacheMutex);
        if (preferredAppCached())
            return;
    }
    // Reached without a prefetch, after one that took too long, or when the cache is still
    // incomplete after one that finished.
    fillPreferredAppCache();
}

// The caller must hold m_cacheMutex. All three values are needed, so a look-up that found no
// launcher or no name does not count as cached and is tried again at the next request.
bool TSLTextEditorHelper::preferredAppCached() const
{
    return !m_cachedPreferredAppID.isEmpty() && !m_cachedCommandURL.isEmpty() && !m_cachedNameOfPreferredApp.isEmpty();
}

// Works without the lock until the end, since getCommandURLForAppID takes it too and the checks
// may be slow.
void TSLTextEditorHelper::fillPreferredAppCache()
{
    QString chosen = preferredAppIDForSettings();
    QUrl launcher = chosen.isEmpty() ? QUrl() : getCommandURLForAppID(chosen);
    // An editor that is missing, unusable or too slow to answer is replaced for this look-up only;
    // the stored choice is not touched.
    if (launcher.isEmpty()) {
        chosen = fallbackAppID();
        launcher = getCommandURLForAppID(chosen);
    }
    QString name;
    if (m_apps.locateApplication(chosen)) {
        // The desktop entry's name is preferred because it is in the user's language; the table's
        // name stands in when that is empty. A program that cannot be located gets no name at all.
        name = m_apps.installedNameForBundleID(chosen);
        if (name.isEmpty())
            name = nameForBundleID(chosen);
    }
    QMutexLocker locker(&m_cacheMutex);
    if (!name.isEmpty())
        m_cachedNameOfPreferredApp = name;
    // The identifier is stored even when no launcher was found, so openFileURL has to test the
    // launcher separately.
    m_cachedPreferredAppID = chosen;
    m_cachedCommandURL = launcher;
}

QUrl TSLTextEditorHelper::getCommandURLForAppID(const QString &bundleID)
{
    {
        QMutexLocker locker(&m_cacheMutex);
        const auto cached = std::find_if(m_cachedApps.cbegin(), m_cachedApps.cend(),
                                         [&](const TSLHelperApp &app) { return app.bundleID() == bundleID; });
        // A record from the last refresh answers without a new check, for as long as m_cachedApps
        // is kept.
        if (cached != m_cachedApps.cend())
            return cached->commandURL();
    }
    // Also catches the empty identifier that fallbackAppID gives when no editor is marked as
    // built-in.
    if (bundleID.isEmpty() || !m_apps.bundleIDs().contains(bundleID))
        return {};
    // The check runs and waits on the pool, so the wait below never needs this
    // thread's event loop; a report after the time-out goes nowhere.
    auto promise = std::make_shared<std::promise<CheckResult>>();
    std::future<CheckResult> result = promise->get_future();
    m_checkPool->start([this, bundleID, promise] { promise->set_value(checkAvailabilityOfAppIDNow(bundleID)); });
    if (result.wait_for(EditorLookupWait) != std::future_status::ready)
        return {};
    const CheckResult check = result.get();
    // Any state but available counts as having no launcher, which sends fillPreferredAppCache on
    // to the built-in editor.
    return check.state == TSLHelperAppStateAvailable ? check.commandURL : QUrl();
}

// The handler runs on a pool thread, possibly at the same time as others, so it must guard
// whatever it shares.
void TSLTextEditorHelper::checkAvailabilityOfAppID(const QString &bundleID,
                                                   const std::function<void(const CheckResult &)> &completionHandler)
{
    m_checkPool->start(
        [this, bundleID, completionHandler] { completionHandler(checkAvailabilityOfAppIDNow(bundleID)); });
}

QList<TSLHelperApp> TSLTextEditorHelper::cachedApps() const
{
    QMutexLocker locker(&m_cacheMutex);
    return m_cachedApps;
}

void TSLTextEditorHelper::supportedAppsWithCompletionHandler(
    const std::function<void(const QList<TSLHelperApp> &)> &completionHandler)
{
    const QList<TSLHelperApp> cached = cachedApps();
    // A full list has one record for each table entry. Even then the handler is queued, so it runs
    // on the helper's thread and after this call has returned, just as it does after a refresh.
    if (cached.size() >= m_apps.count()) {
        QMetaObject::invokeMethod(
            this, [completionHandler, cached] { completionHandler(cached); }, Qt::QueuedConnection);
        return;
    }
    m_synchronizationQueue->start([this, completionHandler] {
        refreshAllAvailableAppsWithCompletion([this, completionHandler] { completionHandler(cachedApps()); });
    });
}

// Turns the outcome of a check into a row for the settings. It reads icons, so the refresh calls
// it on the helper's thread and not from the pool.
TSLHelperApp TSLTextEditorHelper::recordForCheck(const QString &bundleID, const CheckResult &result) const
{
    const QVariantMap entry = dictForBundleID(bundleID);
    const QString name = entry.value(QStringLiteral("Name")).toString();
    QIcon icon = iconForBundleID(bundleID);
    if (icon.isNull())
        icon = TSLHelperApp::iconForMissingApp();
    QString tooltip;
    switch (result.state) {
    case TSLHelperAppStateAvailable:
        tooltip = QStringLiteral("Using tool at %1").arg(result.commandURL.toLocalFile());
        break;
    case TSLHelperAppStateAppNotInstalled:
        tooltip = QStringLiteral("%1 is not installed").arg(name);
        break;
    case TSLHelperAppStateToolNotInstalled:
        tooltip = QStringLiteral("The command line tool for %1 is not installed").arg(name);
        break;
    case TSLHelperAppStateIncompatibleVersion:
        tooltip = QStringLiteral("This version of %1 is not compatible with Tessellarium").arg(name);
        break;
    default:
        // A state without a message of its own shows just the editor's name.
        tooltip = name;
    }
    return TSLHelperApp(bundleID, entry.value(QStringLiteral("Group")).toString(), name, icon, result.state,
                        result.commandURL, tooltip, result.error);
}

// Starts all checks and returns without waiting; the last check to end queues the final step.
void TSLTextEditorHelper::refreshAllAvailableAppsWithCompletion(const std::function<void()> &completion)
{
    // Shared by the checks, which end on different threads and in no fixed order. The shared
    // pointer keeps it alive after this method has returned.
    struct Gathering
    {
        QMutex mutex;
        QList<std::pair<QString, CheckResult>> results;
        qsizetype outstanding = 0;
    };
    const QStringList bundleIDs = m_apps.bundleIDs();
    auto gathering = std::make_shared<Gathering>();
    // Set before the first check starts, or a quick check could bring the count to zero too early.
    // With 3 editors it goes 3, 2, 1, 0, and only the third report queues finish.
    gathering->outstanding = bundleIDs.size();
    // Records are made on the main thread: icons come from the icon theme.
    const auto finish = [this, gathering, completion] {
        QList<TSLHelperApp> records;
        for (const auto &[bundleID, result] : gathering->results)
            records.append(recordForCheck(bundleID, result));
        // The results arrive in the order the checks ended, so the list needs sorting to look the
        // same each time.
        std::stable_sort(records.begin(), records.end(),
                         [](const TSLHelperApp &a, const TSLHelperApp &b) { return a.sortString() < b.sortString(); });
        {
            // The lock covers only the assignment, because the completion may call cachedApps,
            // which takes the same mutex.
            QMutexLocker locker(&m_cacheMutex);
            m_cachedApps = records;
        }
        if (completion)
            completion();
    };
    // With no editors there is no last check to queue finish, and the completion would never run.
    if (bundleIDs.isEmpty()) {
        QMetaObject::invokeMethod(this, finish, Qt::QueuedConnection);
        return;
    }
    for (const QString &bundleID : bundleIDs) {
        checkAvailabilityOfAppID(bundleID, [this, bundleID, gathering, finish](const CheckResult &result) {
            QMutexLocker locker(&gathering->mutex);
            gathering->results.append({bundleID, result});
            if (--gathering->outstanding == 0)
                QMetaObject::invokeMethod(this, finish, Qt::QueuedConnection);
        });
    }
}

// The handler is called before this returns, on the caller's thread. A failure without an error
// means that no editor or launcher was found; one with an error means that the start failed.
void TSLTextEditorHelper::openFileURL(
    const QUrl &file, quint64 line, quint64 column, quint64 length,
    const std::function<void(bool, const std::optional<PLError> &)> &completionHandler)
{
    const QString bundleID = preferredAppID();
    if (bundleID.isEmpty()) {
        completionHandler(false, std::nullopt);
        return;
    }
    const QVariantMap integration = integrationForBundleID(bundleID);
    QUrl launcher = preferredAppCommandURL();
    // The second chance when the look-up gave no launcher: the fixed path from the table, which is
    // not tested here, so a wrong one shows up as a failed start.
    if (launcher.isEmpty() && !integration.value(QStringLiteral("CommandPath")).toString().isEmpty())
        launcher = QUrl::fromLocalFile(integration.value(QStringLiteral("CommandPath")).toString());
    if (launcher.isEmpty()) {
        completionHandler(false, std::nullopt);
        return;
    }
    // Editors differ in how they count columns, so the table can shift the value. A negative
    // offset works through unsigned wrap-around: column 5 with offset -1 gives 4.
    const QStringList arguments
        = prepareArguments(integration.value(QStringLiteral("Arguments")).toStringList(), file, line,
                           column + quint64(integration.value(QStringLiteral("ColumnOffset")).toLongLong()), length);
    // The text goes through "%s" because a percent sign in a file name would otherwise be read as
    // a format.
    qDebug("%s", qPrintable(arguments.join(u' ')));
    QProcess process;
    process.setProgram(launcher.toLocalFile());
    process.setArguments(arguments);
    process.setProcessEnvironment(TSL_defaultTessellariumTaskLaunchEnvironment());
    // The editor runs on by itself, so it is cut off from the application's input and its output
    // is dropped.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        completionHandler(
            false,
            PLError(
                PLError::POSIXDomain, 2,
                {{PLError::LocalizedDescriptionKey,
                  QStringLiteral("%1 could not be started: %2").arg(launcher.toLocalFile(), process.errorString())}}));
        return;
    }
    completionHandler(true, std::nullopt);
}

// Editors may be installed or removed while the user is in another program, so the next request
// has to look again. The stored choice stays as it is.
void TSLTextEditorHelper::applicationDidResignActive()
{
    QMutexLocker locker(&m_cacheMutex);
    m_cachedApps.clear();
    m_cachedPreferredAppID.clear();
    m_cachedCommandURL.clear();
    m_cachedNameOfPreferredApp.clear();
}
