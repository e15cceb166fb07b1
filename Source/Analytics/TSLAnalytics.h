#pragma once

#include "TallyhoAnalytics.h"

#include <PLError.h>

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class TSCLISerializedDiffInvocation;
class VLProcessInformation;

// What the facade needs to know of a resource whose data was read: the file
// model fills it in, so that analytics stays below the file model.
struct TSLAnalyticsResource
{
    QString originName;
    bool isTemporary = false;
    bool isDynamic = false;
    QString UTI;
    // The path extension of the resource's data address.
    QString extension;
};

// The process's one door to usage events and to crash and error reports.
// Nothing leaves the machine: events go to the analytics client's sink
// (silent unless a test installs one), crashes and reported errors to local
// files (TSLCrashReporter). Switched on at launch by start() and then by the
// "DisableAnalytics" and "DisableDiagnostics" settings, which it follows while
// the program runs. Track and capture operations may be called from any
// thread; none of them reports failure. start(), trackFirstRun() and
// trackAppQuit() belong to the main thread.
class TSLAnalytics : public QObject
{
    Q_OBJECT

public:
    static inline const QString DisableAnalyticsKey = QStringLiteral("DisableAnalytics");
    static inline const QString DisableDiagnosticsKey = QStringLiteral("DisableDiagnostics");

    static TSLAnalytics &sharedAnalytics();
    ~TSLAnalytics() override;

    // --- Life cycle (application shell) ---
    // The first step of finishing the launch: crash reporting and analytics
    // as the two settings say, then the settings summary.
    void start();
    void trackFirstRun();
    void trackAppQuit();
    // The settings summary that "UserDefaults" carries (the settings
    // controller's analyticsSummary); none, and the event carries no
    // properties, until the application shell installs it.
    void setUserDefaultsSummaryProvider(std::function<QVariantMap()> provider);
    // What the installation is (the application shell's analytics
    // properties): every later event carries them under its own properties.
    void setLaunchProperties(const QVariantMap &properties);

    // --- Switching (also what the privacy settings reach through the two keys) ---
    void startAnalytics();
    void startDiagnostics();
    void stopDiagnostics();

    // --- Crash and error reports ---
    // A null error is no report.
    void captureError(const PLError &error);
    void captureMessage(const QString &message);

    // --- Counters and launch time ---
    qint64 numberOfDocumentsOpened() const { return m_numberOfDocumentsOpened.load(); }
    qint64 numberOfFilesSaved() const { return m_numberOfFilesSaved.load(); }
    QDateTime launchDate() const;
    void setLaunchDate(const QDateTime &date);

    // --- The event catalogue ---
    void trackEndGettingStarted(bool completed);
    void trackUserDefaults();
    // basicProperties: TSLAnalyticsDocument's basicPropertiesOfDocument; the
    // extra properties are laid over them.
    void trackNewDocument(const QVariantMap &basicProperties, const std::optional<QVariantMap> &properties);
    void trackDocumentSaved(const QString &kindString, bool a, bool b);
    void trackMergeSaveOfScope(const QString &scope);
    void trackInvocation(const TSCLISerializedDiffInvocation &invocation,
                         const std::shared_ptr<VLProcessInformation> &processInformation);
    void trackChangesetWithProperties(const QVariantMap &properties);
    void trackCustomChangesetWithTypeA(const QString &typeA, const QString &typeB);
    void trackResource(const TSLAnalyticsResource &resource, const QString &dataType, quint64 size);
    void trackUnsupportedFileWithUTI(const std::optional<QString> &UTI, const std::optional<QString> &extension);
    void trackPrint(const QString &jobDisposition);
    void trackExport(const QString &UTI);
    void trackSharing(const QString &service);
    void trackIntegrationTool(const QString &tool, const QString &action);
    void trackWelcomeView(const QString &view);
    void trackShowFileProperties();
    void trackFileHistoryShown(bool shown);
    void trackShowHistoryCommitDetailsFrom(const QString &source);
    void trackCollapseUnchangedLines();
    void trackExpandUnchangedLines(bool partial);
    void trackEditOfSide(const QString &side, const QString &tool);
    void trackRecentRepositoriesWithCount(quint64 count);
    void trackRepositoryDetailWithRecentsCount(quint64 count);
    void trackCommitDetailsShown();
    void trackCommonComparison(const QString &type, const QString &subType);
    void trackShowBaseComparison();
    void trackLookupCommitShown(bool potentialClipboardHash);
    void trackImageComparisonMode(const QString &mode);
    void trackImageZoomMode(const QString &mode);
    void trackImageAlignment(const QString &alignment);
    void trackFolderComparison(qint64 totalItems);
    void trackFolderConfirmationWithTotalCount(quint64 totalCount, quint64 totalSize);
    void trackAnalyticsEnabled(bool enabled);
    void trackDiagnosticsEnabled(bool enabled);

    // Back to the state of a new instance (no wrapper, counters 0, launch now,
    // reporting stopped, the client reset), for tests that launch again.
    void resetForTesting();

private:
    TSLAnalytics();
    void track(const QString &event, const std::optional<QVariantMap> &properties = std::nullopt);
    void settingDidChange(const QString &key);

    std::atomic<qint64> m_numberOfDocumentsOpened{0};
    std::atomic<qint64> m_numberOfFilesSaved{0};
    mutable QMutex m_mutex; // guards the fields below
    QDateTime m_launchDate;
    std::optional<TallyhoAnalytics> m_analytics;
    std::function<QVariantMap()> m_userDefaultsSummary;
    QVariantMap m_launchProperties;
    bool m_isObserving = false;
    bool m_analyticsDisabled = false;
    bool m_diagnosticsDisabled = false;
};
