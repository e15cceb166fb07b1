#include "AppDelegate.h"
#include "LanternBusService.h"
#include "LanternCommandLine.h"
#include "PLUserDefaults.h"

#include <QApplication>

#include <cstdio>

static void printLanternUsage(FILE *stream)
{
    std::fprintf(stream, "Usage: TessellariumLantern [ACTION]\n"
                         "Runs the Tessellarium Lantern helper in the system tray, or hands one action to it:\n");
    for (const LanternCommandLine::Entry &entry : LanternCommandLine::entries())
        std::fprintf(stream, "  %-24s %s\n", entry.option, entry.description);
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
    const std::optional<QString> shortcut = LanternCommandLine::shortcutForArguments(arguments, &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "TessellariumLantern: %s\n", qPrintable(error));
        printLanternUsage(stderr);
        return 1;
    }

    AppDelegate delegate(PLUserDefaults::standardUserDefaults());
    LanternBusService busService([] { QCoreApplication::quit(); },
                                 [&delegate](const QString &name) { return delegate.performShortcut(name); });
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
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    delegate.applicationDidFinishLaunching();
    if (shortcut)
        delegate.performShortcut(*shortcut);
    return application.exec();
}
