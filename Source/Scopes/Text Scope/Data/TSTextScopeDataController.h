#pragma once

#include "TSArrayController.h"
#include "TSFileArrayController.h"
#include "TSLOverlayTimer.h"
#include "TSObjectController.h"
#include "TSScopeDataObserver.h"
#include "TSTextComparisonWatchdog.h"
#include "TSTextEditController.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextScopeDataObservationDelayer.h"
#include "TSTextScopeScrollStateDescriptor.h"
#include "TSTextScopeSelectionDescriptor.h"
#include "TSTextScopeSidePresenter.h"
#include "TSTextScopeStateDescriptor.h"
#include "TSTextSearchController.h"

#include <QPointer>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

class TSFile;
class TSTextABViewControlling;
class TSTextScopeDataControllerHost;

// The data side of one text scope: follows the A/B selection and the
// difference of a file list, has the pair and its difference loaded through
// a scope data observer (interim results held back by the delayer), keeps
// the scope's state in descriptors, owns the model controllers the panes
// read, and brings the current layout (the detail view controller) up to
// date with each new state (each side's text or placeholder put there by
// TSTextScopeSidePresenter). Its watchdog (TSTextComparisonWatchdog) times a
// comparison and reports time-outs and failures. Owned by its scope; main thread only, and
// it never waits for the processing pipeline.
class TSTextScopeDataController : public QObject, public TSScopeDataObserverDelegate
{
    Q_OBJECT
    // What the merge window's badge shows: no value (an invalid variant) until
    // the merge has been made, then the count as a qulonglong.
    Q_PROPERTY(QVariant unresolvedConflictCount READ unresolvedConflictCountValue NOTIFY unresolvedConflictCountChanged)

public:
    static inline const QString TSTextScopePrefersNormalizedTextKey
        = QStringLiteral("TSTextScopePrefersNormalizedText");
    static inline const QString TSTextScopeInitiallyShowsPlainTextKey
        = QStringLiteral("TSTextScopeInitiallyShowsPlainText");
    static inline const QString TimeoutErrorDomain = QStringLiteral("timeout");
    static constexpr qint64 TimeoutErrorCode = 5139;
    static inline const QString DiffFailedErrorDomain = QStringLiteral("Diff Failed");
    static inline const QString RecoverySuggestionErrorKey = QStringLiteral("NSLocalizedRecoverySuggestion");
    static inline const QString RecoveryOptionsErrorKey = QStringLiteral("NSLocalizedRecoveryOptions");
    static inline const QString SendEmailToSupportOption = QStringLiteral("Send Email to Support…");
    static inline const QString ContinueProcessingOption = QStringLiteral("Continue Processing");
    static inline const QString CancelOption = QStringLiteral("Cancel");
    static constexpr double TimeoutInterval = 60.0;
    // The return code with which a shown time-out sheet is ended when the result arrives.
    static constexpr int TimeoutSheetRecoveredReturnCode = 1001;

    // Update sources of a reconciliation.
    enum UpdateSource : quint64 { SelectionChanged = 1, ThemeChanged = 3, StatusChanged = 4, BecameDetail = 5 };

    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Timers and the clock default to the main event loop's and the steady clock.
    explicit TSTextScopeDataController(TSTextScopeDataControllerHost *host, bool allowChangeSelection = true,
                                       TSLOverlayTimerFactory timerFactory = TSLOverlayEventLoopTimerFactory(),
                                       Clock clock = std::chrono::steady_clock::now);
    ~TSTextScopeDataController() override;
    // Registers the two defaults once; done by the constructor too.
    static void registerDefaults();

    TSFileArrayController *fileArrayController() const { return m_fileArrayController; }
    // Not owned: the scope's host owns the file list.
    void setFileArrayController(TSFileArrayController *fileArrayController);
    void removeObservations();
    bool contentLoadingDeferred() const { return m_contentLoadingDeferred; }
    void setContentLoadingDeferred(bool deferred);

    // The model controllers the panes read.
    TSObjectController &plainTextRepControllerA() { return m_plainTextRepControllerA; }
    TSObjectController &plainTextRepControllerB() { return m_plainTextRepControllerB; }
    TSObjectController &plainTextRepControllerBase() { return m_plainTextRepControllerBase; }
    TSObjectController &plainTextRepControllerMerged() { return m_plainTextRepControllerMerged; }
    // "A" gives A's, any other index B's.
    TSObjectController &plainTextRepControllerWithComparisonIndex(const QString &comparisonIndex);
    TSObjectController &textDifferenceRepController() { return m_textDifferenceRepController; }
    TSTextEditController &editController() { return m_editController; }
    TSTextLayoutMarkerController &layoutMarkerController() { return m_layoutMarkerController; }
    TSArrayController &changeSelectionController() { return m_changeSelectionController; }
    TSObjectController &themeController() { return m_themeController; }
    TSObjectController &fontObjectController() { return m_fontObjectController; }
    TSScopeDataObserver &dataObserver() { return m_dataObserver; }
    // The scope's own text search, which the layout shows.
    TSTextSearchController &textSearchController() { return m_textSearchController; }
    // Hands the search the texts the layout now shows (the unified text in a
    // unified layout, else A and B, and a merge's merged text) and the mode
    // and source they allow.
    void updateSearchControllerForViewController(TSTextABViewControlling *v);
    TSTextScopeDataObservationDelayer &dataObservationDelayer() { return m_dataObservationDelayer; }

    TSTextABViewControlling *textABViewController() const { return m_textABViewController; }
    const TSTextScopeStateDescriptor *currentStateDescriptor() const { return m_currentStateDescriptor.get(); }
    bool hasComparisonResult() const { return m_currentStateDescriptor && m_currentStateDescriptor->differenceData; }
    const TSTextScopeScrollStateDescriptor *currentScrollStateDescriptor() const
    {
        return m_currentScrollStateDescriptor.get();
    }
    const TSTextScopeSelectionDescriptor &currentSelectionDescriptor() const { return m_currentSelectionDescriptor; }

    const QString &fileDataType() const { return m_fileDataType; }
    void setFileDataType(const QString &dataType);
    // Null at start.
    std::optional<qint64> unresolvedConflictCount() const { return m_unresolvedConflictCount; }
    QVariant unresolvedConflictCountValue() const
    {
        return m_unresolvedConflictCount ? QVariant(qulonglong(std::max<qint64>(0, *m_unresolvedConflictCount)))
                                         : QVariant();
    }
    void setUnresolvedConflictCount(std::optional<qint64> count);
    qint64 conflictCount() const;
    bool hasBase() const;
    bool supportsNormalizing() const;
    QString niceChangeSummaryString() const;

    // A new selected theme (ignored when invalid): shown at once.
    void selectedThemeDidChange(const QVariant &theme);
    void fontDidChange(const QVariant &font);

    // The layout changes (the scope view controller calls them).
    void viewControllerWillResignDetail(TSTextABViewControlling *viewController);
    void viewControllerWillBecomeDetail(TSTextABViewControlling *viewController);
    void viewControllerDidBecomeDetail(TSTextABViewControlling *viewController);

    void differenceDidChange(const std::shared_ptr<TSDifference> &difference);

    // TSScopeDataObserverDelegate, as the delayer passes it on.
    void dataObserverFileWasDeleted(TSScopeDataObserver &observer, const std::shared_ptr<TSFile> &file,
                                    const QString &comparisonIndex) override;
    void dataObserverProgressDidChangeForFile(TSScopeDataObserver &, double, const std::shared_ptr<TSFile> &,
                                              const QString &) override
    {
    }
    void dataObserverStatusDidUpdateForFile(TSScopeDataObserver &observer, TSScopeDataUpdateStatus status,
                                            const std::shared_ptr<TSDataRep> &data, const std::shared_ptr<TSFile> &file,
                                            const QString &comparisonIndex) override;
    void dataObserverProgressDidChangeForDifference(TSScopeDataObserver &, double,
                                                    const std::shared_ptr<TSDifference> &) override
    {
    }
    void dataObserverStatusDidUpdateForDifference(TSScopeDataObserver &observer, TSScopeDataUpdateStatus status,
                                                  const std::shared_ptr<TSDataRep> &differenceData,
                                                  const std::shared_ptr<TSDifference> &difference) override;
    QString dataObserverUseDataType(TSScopeDataObserver &observer, const QString &dataType,
                                    const QSet<QString> &dataTypes) override;
    void dataObserverUnavailableDataType(TSScopeDataObserver &observer, const QString &dataType) override;

    // The watchdog and its time-out.
    TSTextComparisonWatchdog &watchdog() { return m_watchdog; }

signals:
    // Changes of fileDataType, the unresolved conflict count.
    void fileDataTypeChanged();
    void unresolvedConflictCountChanged();
    // The support mail of a timed-out comparison, to be opened by the mail client.
    void supportMailRequested(const QString &subject, const QString &body);

private:
    // Reconciliation of the layout with a state.
    void updateViewController(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s, UpdateSource source);
    void updateWithoutTheme(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s, UpdateSource source);
    void updateOnBecomingDetail(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s);
    void updateWhileLimited(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s, UpdateSource source);
    void updateForStatus(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s);
    void updateForTheme(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s);
    void updateForSelection(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s);
    void showProcessingOverlay(TSTextABViewControlling *v, const TSTextScopeStateDescriptor &s);
    void removeProcessingOverlay(TSTextABViewControlling *v);
    void presentTheme(const TSTextScopeStateDescriptor &s);
    void presentViewsForDifference(TSTextABViewControlling *v, const TSTextScopeStateDescriptor &s);
    void waitForDifference(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s);
    void release(TSTextABViewControlling *v, TSTextScopeStateDescriptor &s);
    void connectControllers(TSTextABViewControlling *v);
    void disconnectControllers(TSTextABViewControlling *v);

    // Presenting a difference and restoring the scroll position.
    void presentDifferences(TSTextABViewControlling *v, const TSTextScopeStateDescriptor &s);
    void restoreScrollPosition(TSTextABViewControlling *v);
    void triggerMergedTextHighlighting();

    void presentResult(TSTextScopeStateDescriptor &s, TSScopeDataUpdateStatus status,
                       const std::shared_ptr<TSDataRep> &result, const std::shared_ptr<TSDifference> &difference);
    void captureScrollState(const std::shared_ptr<TSFile> &fileA, const std::shared_ptr<TSFile> &fileB);
    void makeCurrent(std::unique_ptr<TSTextScopeStateDescriptor> state);
    void observeArrayController(TSFileArrayController *controller);
    void stopObservingArrayController();
    void pushSelectionToObserver(const std::shared_ptr<TSFile> &a, const std::shared_ptr<TSFile> &b,
                                 const std::shared_ptr<TSDifference> &difference);
    void reportUnexpectedStatus(const char *function, TSScopeDataUpdateStatus status);

    TSTextScopeDataControllerHost *m_host = nullptr;
    TSLOverlayTimerFactory m_timerFactory;
    Clock m_clock;

    TSObjectController m_plainTextRepControllerA;
    TSObjectController m_plainTextRepControllerB;
    TSObjectController m_plainTextRepControllerBase;
    TSObjectController m_plainTextRepControllerMerged;
    TSObjectController m_textDifferenceRepController;
    TSTextEditController m_editController;
    TSTextLayoutMarkerController m_layoutMarkerController;
    TSArrayController m_changeSelectionController;
    TSObjectController m_themeController;
    TSObjectController m_fontObjectController;
    TSScopeDataObserver m_dataObserver;
    TSTextScopeDataObservationDelayer m_dataObservationDelayer;
    TSTextSearchController m_textSearchController;
    TSTextScopeSidePresenter m_sides{*this};

    QPointer<TSFileArrayController> m_fileArrayController;
    // The files of the last result shown, A then B: a result for the same
    // two files swapped keeps the pair's undo history, which undoes mirrored.
    std::weak_ptr<TSFile> m_presentedFileA;
    std::weak_ptr<TSFile> m_presentedFileB;
    QList<QMetaObject::Connection> m_arrayControllerConnections;
    TSTextABViewControlling *m_textABViewController = nullptr;
    std::unique_ptr<TSTextScopeStateDescriptor> m_currentStateDescriptor;
    std::unique_ptr<TSTextScopeScrollStateDescriptor> m_currentScrollStateDescriptor;
    TSTextScopeSelectionDescriptor m_currentSelectionDescriptor;
    QString m_fileDataType;
    std::optional<qint64> m_unresolvedConflictCount;

    bool m_contentLoadingDeferred = false;
    bool m_hasDeferredObserverPush = false;
    std::shared_ptr<TSFile> m_deferredSelectionA;
    std::shared_ptr<TSFile> m_deferredSelectionB;
    std::shared_ptr<TSDifference> m_deferredDifference;

    TSTextComparisonWatchdog m_watchdog;
    std::chrono::steady_clock::time_point m_diffStartTime;
    double m_mergedTextTriggerHighlightingDelay = 0;
    QMetaObject::Connection m_mergedTextConnection;
    bool m_loggedUnexpectedStatus = false;
};
