/*
 * Passes usage events to the analytics client and errors to the crash reporter, as far as the
 * user's settings allow. start() reads the two settings, starts what is enabled and then follows
 * later changes through settingDidChange(). Events go through track(), which drops them until
 * startAnalytics() has filled m_analytics. The mutex guards that object, the launch data and the
 * summary provider, and is released before calls that may take it again.
 */
#include "TSLAnalytics.h"

#include "TSLAnalyticsClient.h"
#include "TSLCrashReporter.h"

#include <PLUserDefaults.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <cmath>

// The object is never deleted, so code that runs during static destruction can still use it.
TSLAnalytics &TSLAnalytics::sharedAnalytics()
{
    // A function-local static is made once, also under concurrent first calls.
    static TSLAnalytics *analytics = new TSLAnalytics;
    return *analytics;
}

TSLAnalytics::TSLAnalytics()
    : m_launchDate(QDateTime::currentDateTimeUtc())
{
    // Observation of the settings runs on the main thread, whoever asked first.
    if (QCoreApplication *application = QCoreApplication::instance())
        moveToThread(application->thread());
    // After the move, thread() is the application's thread, so this holds only when the first
    // caller was on it, or when no application object exists yet.
    if (QThread::currentThread() == thread())
        PLUserDefaults::standardUserDefaults().registerDefaults(
            {{DisableAnalyticsKey, false}, {DisableDiagnosticsKey, false}});
}

TSLAnalytics::~TSLAnalytics() = default;

// Must be set before start() for its summary to be part of the event tracked there.
void TSLAnalytics::setUserDefaultsSummaryProvider(std::function<QVariantMap()> provider)
{
    QMutexLocker locker(&m_mutex);
    m_userDefaultsSummary = std::move(provider);
}

void TSLAnalytics::start()
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    m_diagnosticsDisabled = defaults.boolForKey(DisableDiagnosticsKey);
    m_analyticsDisabled = defaults.boolForKey(DisableAnalyticsKey);
    if (!m_diagnosticsDisabled)
        startDiagnostics();
    if (!m_analyticsDisabled)
        startAnalytics();
    // Has to follow startAnalytics(), since without m_analytics no summary is made.
    trackUserDefaults();
    // A repeated start() must not connect again, or one change would call settingDidChange()
    // several times.
    if (m_isObserving)
        return;
    m_isObserving = true;
    connect(&defaults, &PLUserDefaults::valueChanged, this, &TSLAnalytics::settingDidChange);
}

void TSLAnalytics::startAnalytics()
{
    TSLAnalyticsClient &client = TSLAnalyticsClient::shared();
    client.setup();
    client.optIn();
    QMutexLocker locker(&m_mutex);
    m_analytics.emplace();
}

void TSLAnalytics::settingDidChange(const QString &key)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    if (key == DisableAnalyticsKey) {
        const bool disabled = defaults.boolForKey(DisableAnalyticsKey);
        // A notice without a real change is ignored, so the event is not tracked twice.
        if (disabled == m_analyticsDisabled)
            return;
        m_analyticsDisabled = disabled;
        if (disabled) {
            // Tracked before optOut(), while the client is still opted in.
            trackAnalyticsEnabled(false);
            TSLAnalyticsClient::shared().optOut();
        } else {
            TSLAnalyticsClient::shared().optIn();
            trackAnalyticsEnabled(true);
        }
    } else if (key == DisableDiagnosticsKey) {
        const bool disabled = defaults.boolForKey(DisableDiagnosticsKey);
        if (disabled == m_diagnosticsDisabled)
            return;
        m_diagnosticsDisabled = disabled;
        if (disabled) {
            trackDiagnosticsEnabled(false);
            stopDiagnostics();
        } else {
            startDiagnostics();
            trackDiagnosticsEnabled(true);
        }
    }
}

void TSLAnalytics::setLaunchProperties(const QVariantMap &properties)
{
    QMutexLocker locker(&m_mutex);
    m_launchProperties = properties;
}

// Copies what it needs under the lock and calls out without it, so the client is free to take its
// time or call back.
void TSLAnalytics::track(const QString &event, const std::optional<QVariantMap> &properties)
{
    std::optional<TallyhoAnalytics> analytics;
    QVariantMap launchProperties;
    {
        QMutexLocker locker(&m_mutex);
        analytics = m_analytics;
        launchProperties = m_launchProperties;
    }
    if (!analytics)
        return;
    if (launchProperties.isEmpty()) {
        analytics->track(event, properties);
        return;
    }
    // The event's own properties win over launch properties of the same name: A: 1, B: 2 at launch
    // and B: 3 here give A: 1, B: 3.
    if (properties)
        launchProperties.insert(*properties);
    analytics->track(event, launchProperties);
}

QDateTime TSLAnalytics::launchDate() const
{
    QMutexLocker locker(&m_mutex);
    return m_launchDate;
}

// Moves the point from which trackAppQuit() counts the run time; by default it is when this object
// was made.
void TSLAnalytics::setLaunchDate(const QDateTime &date)
{
    QMutexLocker locker(&m_mutex);
    m_launchDate = date;
}

void TSLAnalytics::trackFirstRun()
{
    track(QStringLiteral("App FirstStarted"));
}

void TSLAnalytics::trackAppQuit()
{
    // Rounded to whole seconds below: 1500 ms is 1.5 and is reported as 2.
    const double seconds = launchDate().msecsTo(QDateTime::currentDateTimeUtc()) / 1000.0;
    track(QStringLiteral("Quit"),
          QVariantMap{{QStringLiteral("App Run Time"), qint64(std::llround(seconds))},
                      {QStringLiteral("Documents Opened"), numberOfDocumentsOpened()},
                      {QStringLiteral("Files Saved"), numberOfFilesSaved()}});
    // Taken only now because launchDate() and track() lock the same mutex themselves. The flush
    // comes after the Quit event, so that it covers it.
    QMutexLocker locker(&m_mutex);
    if (m_analytics)
        m_analytics->flush();
}

void TSLAnalytics::trackUserDefaults()
{
    std::function<QVariantMap()> summary;
    {
        QMutexLocker locker(&m_mutex);
        // Nothing would take the summary: it asks every helper and the updater, so it is not made at launch for
        // nothing.
        if (!m_analytics)
            return;
        summary = m_userDefaultsSummary;
    }
    // The provider runs without the lock, so it may use this object itself. Without a provider the
    // event goes out with no summary.
    track(QStringLiteral("UserDefaults"), summary ? std::optional<QVariantMap>(summary()) : std::nullopt);
}

void TSLAnalytics::startDiagnostics()
{
    TSLCrashReporter::shared().start();
}

void TSLAnalytics::stopDiagnostics()
{
    TSLCrashReporter::shared().stop();
}

// Goes to the crash reporter and does not depend on m_analytics; a null error is ignored.
void TSLAnalytics::captureError(const PLError &error)
{
    if (!error.isNull())
        TSLCrashReporter::shared().appendError(error);
}

void TSLAnalytics::captureMessage(const QString &message)
{
    TSLCrashReporter::shared().appendMessage(message);
}

// Leaves m_isObserving and its connection in place, so a later start() does not connect a second
// time.
void TSLAnalytics::resetForTesting()
{
    stopDiagnostics();
    TSLAnalyticsClient::shared().reset();
    m_numberOfDocumentsOpened = 0;
    m_numberOfFilesSaved = 0;
    QMutexLocker locker(&m_mutex);
    m_analytics.reset();
    m_launchProperties.clear();
    m_launchDate = QDateTime::currentDateTimeUtc();
}
