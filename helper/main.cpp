#include "AppDelegate.h"
#include "DropHandler.h"
#include "DropPanelController.h"
#include "KeyboardShortcuts.h"
#include "LanternAppearance.h"
#include "LanternApplicationWatch.h"
#include "LanternBusService.h"
#include "LanternCommandLine.h"
#include "PLUserDefaults.h"

#include <QApplication>

#include <cstdio>
#include <syslog.h>

static void printLanternUsage(FILE *stream)
{
    std::fprintf(stream,
                 "Usage: TessellariumLantern [ACTION]\n"
                 "Runs the Tessellarium Lantern helper in the system tray, or hands one action to it:\n");
    for (const LanternCommandLine::Entry &entry : LanternCommandLine::entries())
        std::fprintf(stream, "  %-24s %s\n", entry.option, entry.description);
    std::fprintf(stream, "  %-24s %s\n", "--compare-files FILE...", "compare the files (the file manager's selection)");
}

// A start that hands over one request says what became of it in one line of
// its own: the helper's and the toolkit's messages go to the system log,
// never to the terminal or the desktop entry's caller.
static void sendMessagesToSystemLog()
{
    openlog("TessellariumLantern", LOG_PID, LOG_USER);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        syslog(type == QtDebugMsg || type == QtInfoMsg ? LOG_INFO : LOG_WARNING, "%s", qUtf8Printable(message));
    });
}

// The file manager's "Compare in Tessellarium": one request, then this start ends.
static int compareFiles(const QStringList &files)
{
    QList<QUrl> urls;
    for (const QString &file : files)
        urls.append(QUrl::fromLocalFile(file));
    std::optional<QString> failure;
    if (!DropHandler::shared().sendURLs(
            urls, [&failure](bool handled, const QString &reason) { failure = handled ? QString() : reason; })) {
        std::fprintf(stderr, "TessellariumLantern: there was nothing to send.\n");
        return 1;
    }
    while (!failure)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    DropHandler::shared().releasePasteboards();
    if (failure->isEmpty())
        return 0;
    std::fprintf(stderr, "TessellariumLantern: Tessellarium did not take the files: %s\n", qPrintable(*failure));
    return 1;
}

// An action that sends the clipboard, run while no helper runs: this start
// sends it itself and ends, so that its exit status says whether
// Tessellarium took it.
static int performOnce(AppDelegate &delegate, const QString &shortcut)
{
    std::optional<QString> failure;
    if (!delegate.performShortcut(
            shortcut, [&failure](bool handled, const QString &reason) { failure = handled ? QString() : reason; }))
        failure = QStringLiteral("No action %1.").arg(shortcut);
    while (!failure)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    DropHandler::shared().releasePasteboards();
    if (failure->isEmpty())
        return 0;
    std::fprintf(stderr, "TessellariumLantern: %s\n", qPrintable(*failure));
    return 1;
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tessellarium"));
    QCoreApplication::setApplicationName(QStringLiteral("TessellariumLantern"));
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        printLanternUsage(stdout);
        return 0;
    }
    QString error;
    const std::optional<QStringList> files = LanternCommandLine::filesToCompare(arguments, &error);
    if (files) {
        sendMessagesToSystemLog();
        return compareFiles(*files);
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "TessellariumLantern: %s\n", qPrintable(error));
        return 1;
    }
    const std::optional<QString> shortcut = LanternCommandLine::shortcutForArguments(arguments, &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "TessellariumLantern: %s\n", qPrintable(error));
        printLanternUsage(stderr);
        return 1;
    }

    AppDelegate delegate(PLUserDefaults::standardUserDefaults());
    if (shortcut && *shortcut != KeyboardShortcuts::ToggleLauncherDropPanel && !LanternBusService::helperRuns()) {
        sendMessagesToSystemLog();
        return performOnce(delegate, *shortcut);
    }
    PLUserDefaults applicationDefaults(LanternAppearance::applicationSettingsPath());
    // Watching before the name is taken: whoever sees the helper on the bus may count on the watch.
    const LanternApplicationWatch applicationWatch(applicationDefaults, [] { QCoreApplication::quit(); });
    LanternBusService busService([] { QCoreApplication::quit(); },
                                 [&delegate](const QString &name, LanternBusService::ShortcutDone done) {
                                     return delegate.performShortcut(name, std::move(done));
                                 });
    if (!busService.registerOnSessionBus()) {
        // Another helper runs: it takes the action, and this start ends.
        if (!shortcut)
            return 0;
        const QString failure = LanternBusService::performShortcutInRunningHelper(*shortcut);
        if (failure.isEmpty())
            return 0;
        std::fprintf(stderr, "TessellariumLantern: %s\n", qPrintable(failure));
        return 1;
    }
    const LanternAppearance appearance(applicationDefaults);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    delegate.applicationDidFinishLaunching();
    // A start made to show the panel leaves it shown where launching already did.
    const QWidget *panel = delegate.dropPanelController()->loadedWindow();
    const bool panelShown = panel && panel->isVisible();
    if (shortcut && !(*shortcut == KeyboardShortcuts::ToggleLauncherDropPanel && panelShown))
        delegate.performShortcut(*shortcut);
    return application.exec();
}
