/*
 * Picks a terminal from the table and starts it in a folder. The identifier comes from the stored
 * choice, an older integer setting or the table's built-in entry, in that order, and is worked out
 * again at each call. openFileURL takes that identifier, locates its program, builds the arguments
 * with launchForFolder and starts the process detached. For the settings list, supportedApps turns
 * the sorted identifiers into records with their icons and install states.
 */
#include "TSLTerminalHelper.h"

#include "PLUserDefaults.h"
#include "TSLTaskLaunchEnvironment.h"

#include <QCollator>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

TSLTerminalHelper &TSLTerminalHelper::shared()
{
    static TSLTerminalHelper helper(TSLHelperAppTable::fromResource(QStringLiteral("TSLTerminalApps")),
                                    PLUserDefaults::standardUserDefaults());
    return helper;
}

TSLTerminalHelper::TSLTerminalHelper(TSLHelperAppTable apps, PLUserDefaults &defaults)
    : m_apps(std::move(apps))
    , m_defaults(defaults)
{
}

// The substitute is for messages and labels; sorting and supportedApps read the entry's own
// "Name", which may be empty.
QString TSLTerminalHelper::nameForBundleID(const QString &bundleID) const
{
    const QString name = dictForBundleID(bundleID).value(QStringLiteral("Name")).toString();
    return name.isEmpty() ? NotAvailableName : name;
}

bool TSLTerminalHelper::isAppInstalled(const QString &bundleID) const
{
    return m_apps.locateApplication(bundleID).has_value();
}

QIcon TSLTerminalHelper::iconForBundleID(const QString &bundleID) const
{
    return m_apps.iconForBundleID(bundleID);
}

QUrl TSLTerminalHelper::downloadURLForBundleID(const QString &bundleID) const
{
    return QUrl(dictForBundleID(bundleID).value(QStringLiteral("DownloadPage")).toString());
}

QString TSLTerminalHelper::fallbackAppID() const
{
    // The mark is read from the entry itself, not from its integration. The identifiers come in
    // sorted order, so with two marked entries the lower identifier wins.
    for (const QString &bundleID : m_apps.bundleIDs()) {
        if (dictForBundleID(bundleID).value(QStringLiteral("Built-In")).toBool())
            return bundleID;
    }
    return QString();
}

// The identifier returned need not be in the table; preferredAppIDWithCheck sorts that out when
// asked to check.
QString TSLTerminalHelper::appIDForPreviousDefaults() const
{
    switch (m_defaults.integerForKey(PreviousTerminalAppKey)) {
    case 1:
        return QStringLiteral("com.googlecode.iterm2");
    case 2:
        return QStringLiteral("dev.warp.Warp");
    case 3:
        return QStringLiteral("com.mitchellh.ghostty");
    default:
        return fallbackAppID();
    }
}

QString TSLTerminalHelper::preferredAppIDWithCheck(bool check) const
{
    // The older setting is read only while no new choice is stored, so one stored choice is enough
    // to overrule it.
    const QString stored = m_defaults.hasStoredValueForKey(TerminalAppKey) ? m_defaults.stringForKey(TerminalAppKey)
                                                                           : appIDForPreviousDefaults();
    // Unchecked, the answer is the bare choice, which may name a program that has since been
    // removed.
    if (!check)
        return stored;
    if (m_apps.bundleIDs().contains(stored) && isAppInstalled(stored))
        return stored;
    // The stored choice is not overwritten, so it counts again as soon as its program is back. The
    // fallback itself is not checked for being installed, which is why openFileURL still has to
    // handle a program it cannot locate.
    return fallbackAppID();
}

void TSLTerminalHelper::setPreferredAppID(const QString &bundleID)
{
    m_defaults.setObject(bundleID, TerminalAppKey);
    m_defaults.removeObjectForKey(PreviousTerminalAppKey);
}

QStringList TSLTerminalHelper::supportedAppBundleIdentifiers() const
{
    QStringList bundleIDs = m_apps.bundleIDs();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The collator compares by the rules of the locale and without regard to case, so "kitty"
    // comes before "Konsole". Entries with equal names keep the table's key order, because the
    // sort is stable.
    std::stable_sort(bundleIDs.begin(), bundleIDs.end(), [&](const QString &a, const QString &b) {
        return collator.compare(dictForBundleID(a).value(QStringLiteral("Name")).toString(),
                                dictForBundleID(b).value(QStringLiteral("Name")).toString())
            < 0;
    });
    return bundleIDs;
}

QList<TSLHelperApp> TSLTerminalHelper::supportedApps() const
{
    QList<TSLHelperApp> apps;
    for (const QString &bundleID : supportedAppBundleIdentifiers()) {
        const QVariantMap entry = dictForBundleID(bundleID);
        const QString name = entry.value(QStringLiteral("Name")).toString();
        const bool installed = isAppInstalled(bundleID);
        QIcon icon = installed ? iconForBundleID(bundleID) : QIcon();
        // Covers two cases: a terminal that is not installed, and an installed one whose desktop
        // entry gives no usable icon.
        if (icon.isNull())
            icon = TSLHelperApp::iconForMissingApp();
        // The command URL stays empty, since openFileURL locates the program anew when it is
        // needed.
        apps.append(TSLHelperApp(bundleID, entry.value(QStringLiteral("Group")).toString(), name, icon,
                                 installed ? TSLHelperAppStateAvailable : TSLHelperAppStateAppNotInstalled, QUrl(),
                                 installed ? name : QStringLiteral("%1 is not installed").arg(name), std::nullopt));
    }
    return apps;
}

// No shell is involved and nothing is split at spaces: "--dir={folder}" with the folder
// /home/me/My Files gives the single argument "--dir=/home/me/My Files". An integration without
// templates gives an empty list, and the terminal then learns the folder only from its working
// directory.
TSLTerminalHelper::Launch TSLTerminalHelper::launchForFolder(const QString &bundleID, const QString &program,
                                                             const QString &folder) const
{
    Launch launch{program, {}};
    const QVariantList templates = m_apps.integrationForBundleID(bundleID).value(QStringLiteral("Arguments")).toList();
    for (const QVariant &argumentTemplate : templates)
        launch.arguments.append(argumentTemplate.toString().replace(QStringLiteral("{folder}"), folder));
    return launch;
}

// Carries what a dialog needs beyond the message: a suggestion, the download page and two button
// titles. Both places in the suggestion are filled by the one arg(name) call.
PLError TSLTerminalHelper::cannotOpenError(const QString &bundleID) const
{
    const QString name = nameForBundleID(bundleID);
    return PLError(
        PLError::CocoaDomain, 1,
        {{PLError::LocalizedDescriptionKey, QStringLiteral("Cannot open folder in %1.").arg(name)},
         {RecoverySuggestionErrorKey,
          QStringLiteral("Tessellarium cannot find %1 on your system. Select a different "
                         "Terminal App in Settings, or download and install %1.")
              .arg(name)},
         {URLErrorKey, downloadURLForBundleID(bundleID)},
         {RecoveryOptionsErrorKey, QStringList{QStringLiteral("OK"), QStringLiteral("Open Download Page")}}});
}

void TSLTerminalHelper::openFileURL(const QUrl &url,
                                    const std::function<void(bool, const PLError &)> &completionHandler) const
{
    const QString bundleID = preferredAppID();
    const std::optional<QString> program = m_apps.locateApplication(bundleID);
    // Reached when the preferred terminal is gone and the built-in one cannot be found either, so
    // the error names the built-in one; if the table marks none, the name is "N/A".
    if (!program) {
        completionHandler(false, cannotOpenError(bundleID));
        return;
    }
    const QFileInfo info(url.toLocalFile());
    // For /home/me/notes.txt this is /home/me, and for the folder /home/me it is /home/me itself.
    // A path that does not exist is treated like a file, so its parent is used.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    const Launch launch = launchForFolder(bundleID, *program, folder);
    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(TSL_defaultTessellariumTaskLaunchEnvironment());
    process.setStandardInputFile(QProcess::nullDevice());
    // A detached program outlives the local QProcess, and success means only that it was started.
    // The error code is the same for each failure; the reason is in the text from errorString().
    if (!process.startDetached()) {
        completionHandler(
            false,
            PLError(PLError::POSIXDomain, 2,
                    {{PLError::LocalizedDescriptionKey,
                      QStringLiteral("%1 could not be started: %2").arg(launch.program, process.errorString())}}));
        return;
    }
    completionHandler(true, PLError());
}
