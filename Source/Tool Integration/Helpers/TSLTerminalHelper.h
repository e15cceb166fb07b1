#pragma once

#include "PLError.h"
#include "TSLHelperApp.h"
#include "TSLHelperAppTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class PLUserDefaults;

// The terminal the user prefers, from the table of supported terminals
// (TSLTerminalApps), with the built-in one as the fallback, and opening a
// folder in it. Nothing is cached but the table: a stored choice counts at
// the next call everywhere. Any thread (the user interface calls it on the
// main thread); supportedApps on the main thread only (icons).
class TSLTerminalHelper
{
public:
    static inline const QString TerminalAppKey = QStringLiteral("TerminalApp");
    static inline const QString PreviousTerminalAppKey = QStringLiteral("TSLTerminalApp");
    static inline const QString RecoverySuggestionErrorKey = QStringLiteral("NSLocalizedRecoverySuggestion");
    static inline const QString RecoveryOptionsErrorKey = QStringLiteral("NSLocalizedRecoveryOptions");
    static inline const QString URLErrorKey = QStringLiteral("NSURL");
    static inline const QString NotAvailableName = QStringLiteral("N/A");

    // The table shipped with the application and the standard user defaults.
    static TSLTerminalHelper &shared();
    TSLTerminalHelper(TSLHelperAppTable apps, PLUserDefaults &defaults);

    const TSLHelperAppTable &apps() const { return m_apps; }
    QVariantMap dictForBundleID(const QString &bundleID) const { return m_apps.dictForBundleID(bundleID); }
    // The entry's "Name", or "N/A".
    QString nameForBundleID(const QString &bundleID) const;
    bool isAppInstalled(const QString &bundleID) const;
    QIcon iconForBundleID(const QString &bundleID) const;
    // The entry's "DownloadPage"; empty when it has none.
    QUrl downloadURLForBundleID(const QString &bundleID) const;
    // The first entry marked "Built-In", in the table's key order; empty when none is.
    QString fallbackAppID() const;
    // What the older integer setting "TSLTerminalApp" stands for: 2 Warp,
    // 3 Ghostty, 1 a terminal of the other platform; anything else the built-in one.
    QString appIDForPreviousDefaults() const;
    // The stored choice (else the older setting's); with the check, the
    // built-in terminal instead when the choice is not in the table or not installed.
    QString preferredAppIDWithCheck(bool check) const;
    QString preferredAppID() const { return preferredAppIDWithCheck(true); }
    QString preferredAppID_Analytics() const { return preferredAppIDWithCheck(false); }
    QString nameOfPreferredApp() const { return nameForBundleID(preferredAppID()); }
    // Stores the choice and drops the older setting.
    void setPreferredAppID(const QString &bundleID);

    // One record per entry, ordered by name (case-insensitively, in the user's locale).
    QList<TSLHelperApp> supportedApps() const;
    QStringList supportedAppBundleIdentifiers() const;

    // The program and arguments that open the folder in the terminal: the
    // integration's "Arguments" with "{folder}" filled in, each template one
    // argument. The folder is also the working folder of the program.
    struct Launch
    {
        QString program;
        QStringList arguments;
    };
    Launch launchForFolder(const QString &bundleID, const QString &program, const QString &folder) const;
    // Starts the preferred terminal, detached, in the folder (a file's own
    // folder for a file). The handler runs before this returns: true, or
    // false with the error "Cannot open folder in %@." when the terminal is
    // missing, or the start's error.
    void openFileURL(const QUrl &url, const std::function<void(bool, const PLError &)> &completionHandler) const;

private:
    PLError cannotOpenError(const QString &bundleID) const;

    TSLHelperAppTable m_apps;
    PLUserDefaults &m_defaults;
};
