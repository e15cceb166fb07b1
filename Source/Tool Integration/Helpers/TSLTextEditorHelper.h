#pragma once

#include "PLError.h"
#include "TSLHelperApp.h"
#include "TSLHelperAppTable.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <future>
#include <optional>

class PLUserDefaults;
class QThreadPool;

// The text editor the user prefers, from the table of supported editors
// (TSLTextEditorApps), with the built-in one as the fallback: which editors
// are installed with a usable command-line launcher (found with `which` on
// the user's search path and asked for its version), and opening a file at
// a line and column with it.
//
// One shared instance. The checks run concurrently on a pool of their own and
// wait for their processes there, never on the main thread's event loop, so
// that a caller blocked in getCommandURLForAppID (at most 1 second) can never
// hold a check up. The caches are emptied whenever the application stops
// being the active one. Listing results and the change signal come on the
// main thread; the rest may be called from any thread.
class TSLTextEditorHelper : public QObject
{
    Q_OBJECT
public:
    static inline const QString TextEditorKey = QStringLiteral("TextEditor");
    static inline const QString ErrorDomain = QStringLiteral("TSLTextEditorHelper");
    static inline const QString DidChangeNotification = QStringLiteral("TSLPreferredTextEditorDidChangeNotification");
    static inline const QString SynchronizationQueueName = QStringLiteral("app.tessellarium.texteditorhelper.sync");

    // The table shipped with the application and the standard user defaults.
    static TSLTextEditorHelper &shared();
    TSLTextEditorHelper(TSLHelperAppTable apps, PLUserDefaults &defaults, QObject *parent = nullptr);
    ~TSLTextEditorHelper() override;

    const TSLHelperAppTable &apps() const { return m_apps; }
    QVariantMap dictForBundleID(const QString &bundleID) const { return m_apps.dictForBundleID(bundleID); }
    QVariantMap integrationForBundleID(const QString &bundleID) const
    {
        return m_apps.integrationForBundleID(bundleID);
    }
    // The entry's "Name"; empty when none.
    QString nameForBundleID(const QString &bundleID) const;
    QIcon iconForBundleID(const QString &bundleID) const { return m_apps.iconForBundleID(bundleID); }
    // The first entry whose integration is marked "Built-In", in the table's key order.
    QString fallbackAppID() const;

    // The stored choice, unchecked; empty when none.
    QString preferredAppIDForSettings() const;
    // The editor in use (the stored one when its launcher is found, else the
    // built-in one); with the check it is looked up first when not cached.
    QString preferredAppIDWithCheck(bool check);
    QString preferredAppID() { return preferredAppIDWithCheck(true); }
    // The cached choice, or "N/A" when nothing has filled the cache yet.
    QString preferredAppID_Analytics();
    // Stores the choice (empty removes it), forgets the checked choice and
    // emits preferredTextEditorDidChange.
    void setPreferredAppID(const QString &bundleID);
    // The name of the editor in use; empty when none is installed.
    QString nameOfPreferredApp();
    bool editorAvailable() { return !nameOfPreferredApp().isEmpty(); }
    // The same, answered at once for a window that must not wait on a login
    // shell: empty until a look-up has been made, in which case one starts on
    // the check pool (prefetchPreferredApp), unless look-ups are held, and
    // preferredAppLookedUp tells when it is done.
    std::optional<bool> editorAvailableIfKnown();
    // The questions of the windows start no look-up until the next
    // prefetchPreferredApp: the start-up holds them until the first
    // comparison is on screen, since a login shell run meanwhile takes the
    // processor from the first window's making and painting.
    void holdLookUpsUntilPrefetch();
    // Fills the cache of the editor in use when it is empty; while a
    // prefetch fills it, waits for that one (at most 1 second) instead.
    void checkAndCacheIfNeeded();
    // Starts the look-up of the editor in use on the check pool and returns
    // at once, and ends a hold: the start-up calls it once the first
    // comparison is on screen; the window's toolbar, which asked meanwhile,
    // is told by preferredAppLookedUp.
    void prefetchPreferredApp();
    // The editor's launcher from the last listing, else from a check waited
    // for at most 1 second; empty when none is usable or it takes longer.
    QUrl getCommandURLForAppID(const QString &bundleID);
    QUrl preferredAppCommandURL() { return getCommandURLForAppID(preferredAppIDWithCheck(false)); }

    // The records of every editor of the table, in sortString order: the
    // cached listing when complete, else a fresh one. The handler runs on the
    // main thread, later.
    void supportedAppsWithCompletionHandler(const std::function<void(const QList<TSLHelperApp> &)> &completionHandler);
    // Checks every editor at once and replaces the cached listing (on the
    // main thread), then calls the completion there.
    void refreshAllAvailableAppsWithCompletion(const std::function<void()> &completion);
    QList<TSLHelperApp> cachedApps() const;

    struct CheckResult
    {
        TSLHelperAppState state = TSLHelperAppStateCheckFailed;
        QUrl commandURL;
        std::optional<PLError> error;
    };
    // Checks one editor on the checks' pool; the handler runs there.
    void checkAvailabilityOfAppID(const QString &bundleID,
                                  const std::function<void(const CheckResult &)> &completionHandler);
    // The check itself, on the calling thread (which it blocks while the
    // launcher and `which` run).
    CheckResult checkAvailabilityOfAppIDNow(const QString &bundleID) const;

    // The executable at the path inside the application's folder; empty when none.
    static QUrl URLForCommandPathInBundle(const QString &commandPathInBundle, const QString &applicationFolder);
    struct CommandSearch
    {
        QUrl url;
        std::optional<PLError> error;
    };
    // `which COMMAND` under the tools' launch environment; blocks.
    static CommandSearch URLForCommand(const QString &command);
    struct VersionCheck
    {
        TSLHelperAppState state = TSLHelperAppStateCheckFailed;
        std::optional<PLError> error;
    };
    // Runs the launcher with the query and matches its reply; blocks.
    static VersionCheck runCheckCommand(const QUrl &launcher, const QString &query, const QString &expectedReplyPattern,
                                        const QString &minVersion);
    // Whether the version is below the minimum, comparing runs of digits as numbers (9.9 < 10.2, 1.9.0 < 1.10).
    static bool versionIsLower(const QString &version, const QString &minimum);
    // One argument per template, its placeholders filled in one pass ("{file}",
    // "{line}", "{column}", "{length}", "{column_start}", "{column_end}"), so
    // that a placeholder inside the file's path stays as it is.
    static QStringList prepareArguments(const QStringList &templates, const QUrl &file, quint64 line, quint64 column,
                                        quint64 length);
    // Starts the editor in use on the file, detached. The handler runs before
    // this returns: true once started; false with no error when no editor or
    // launcher is usable, or with the start's error.
    void openFileURL(const QUrl &file, quint64 line, quint64 column, quint64 length,
                     const std::function<void(bool, const std::optional<PLError> &)> &completionHandler);

    // Forgets every result, so the next use checks afresh.
    void applicationDidResignActive();

    // A flag of the table: only a true boolean or a non-zero number counts, never a text.
    static bool integrationFlag(const QVariantMap &integration, const QString &key);
    // The error of this helper's domain.
    static PLError editorError(qint64 code, const QString &description);

signals:
    // The user's choice changed ("TSLPreferredTextEditorDidChangeNotification").
    void preferredTextEditorDidChange();
    // A look-up of prefetchPreferredApp is done; emitted on the helper's thread.
    void preferredAppLookedUp();

private:
    TSLHelperApp recordForCheck(const QString &bundleID, const CheckResult &result) const;
    // Under m_cacheMutex: the editor in use, its launcher and its name are all known.
    bool preferredAppCached() const;
    // Looks the editor in use up and caches what it found.
    void fillPreferredAppCache();

    TSLHelperAppTable m_apps;
    PLUserDefaults &m_defaults;
    QThreadPool *m_checkPool;
    QThreadPool *m_synchronizationQueue;
    mutable QMutex m_cacheMutex;
    QList<TSLHelperApp> m_cachedApps;
    QString m_cachedPreferredAppID;
    QUrl m_cachedCommandURL;
    QString m_cachedNameOfPreferredApp;
    // The prefetch's run; invalid before the first one.
    std::shared_future<void> m_prefetch;
    bool m_lookUpsHeld = false;
};
