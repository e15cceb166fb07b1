// The application program: a second instance hands its files to the one
// that runs and ends with 0 once they are shown, 1 when they cannot be; the
// first one starts up, opens the files it was given and runs until it quits,
// or until a signal asks it to end.

#include "TSApplication.h"
#include "TSApplicationCommandLine.h"
#include "TSApplicationController.h"
#include "TSApplicationSignalWatcher.h"
#include "TSCLIConnectionPath.h"
#include "TSCLIProxy.h"
#include "TSCLIProxyProtocol.h"
#include "TSDocumentController.h"
#include "TSLApplicationBusObject.h"
#include "TSTextFileReadAhead.h"

#include <QDir>
#include <QTimer>

#include <cstdio>

// Closes what is still open while the application object exists, so that
// waiting tools hear that their tabs closed and no window outlives it.
static void closeRemainingDocuments()
{
    TSDocumentController &controller = TSDocumentController::sharedDocumentController();
    for (TSDocument *document : QList(controller.documents()))
        controller.removeDocument(document);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int main(int argc, char **argv)
{
    // Before the application object, whose making takes a good part of the start-up.
    TSApplicationCommandLine::readAheadTextFiles(TSApplicationCommandLine::urlsFromArguments(
        TSApplicationCommandLine::argumentsOf(argc, argv), QDir::currentPath()));
    TSApplication application(argc, argv);
    QTimer::singleShot(TSApplicationCommandLine::ReadAheadLifetimeMilliseconds, &application,
                       &TSTextFileReadAhead::discardUntaken);
    QList<QUrl> urls = TSApplicationCommandLine::urlsFromArguments(QCoreApplication::arguments().mid(1), QDir::currentPath());
    // The tool's socket carries files only: links go to a running instance over the bus.
    const qsizetype urlCount = urls.size();
    TSApplicationCommandLine::handOverOtherURLsToRunningInstance(urls, TSCLIProxyProtocol::ApplicationBundleIdentifier,
                                                                 TSLApplicationBusObject::ObjectPath);
    if (urlCount > 0 && urls.isEmpty())
        return 0;
    const QString launcherAction = TSApplicationCommandLine::launcherActionFromArguments(QCoreApplication::arguments());
    if (!launcherAction.isEmpty()
        && TSApplicationCommandLine::handOverLauncherActionToRunningInstance(
            launcherAction, TSCLIProxyProtocol::ApplicationBundleIdentifier, TSLApplicationBusObject::ObjectPath))
        return 0;
    const TSApplicationCommandLine::HandOver handOver =
        TSApplicationCommandLine::handOverToRunningInstance(urls, TSCLIConnectionPath::socketPath());
    if (handOver.outcome == TSApplicationCommandLine::HandOver::Shown)
        return 0;
    if (handOver.outcome == TSApplicationCommandLine::HandOver::Failed) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(handOver.error));
        return 1;
    }

    TSApplicationSignalWatcher signalWatcher;
    // The delegate ends the application once no document is left; a request
    // on its way when the last window closes keeps it running.
    QApplication::setQuitOnLastWindowClosed(false);
    TSApplicationController::initialize();
    TSApplicationController delegate;
    delegate.setDebugMode(TSApplicationCommandLine::debugModeFromArguments(QCoreApplication::arguments()));
    application.setDelegate(&delegate);
    QObject::connect(&signalWatcher, &TSApplicationSignalWatcher::terminationRequested, &delegate,
                     &TSApplicationController::terminateForSignal);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                     &TSApplicationController::applicationWillTerminate);

    delegate.applicationWillFinishLaunching();
    if (!urls.isEmpty())
        delegate.openURLs(urls, TSApplicationController::FileOrder::AsGiven);
    delegate.applicationDidFinishLaunching();
    if (!launcherAction.isEmpty())
        QTimer::singleShot(0, &delegate, [&delegate, launcherAction] { delegate.runLauncherAction(launcherAction); });
    const int status = application.exec();

    application.setDelegate(nullptr);
    closeRemainingDocuments();
    // Without the event loop nothing else would write out the tools' last events.
    if (TSCLIProxy *proxy = delegate.cliProxy())
        proxy->closeConnections();
    // Calls still queued may own the last reference to a repository, whose
    // teardown posts events of its own: dropped here, that is harmless; left
    // to the application object's destructor, which holds the queue's lock
    // while it drops them, the process never ends.
    QCoreApplication::removePostedEvents(nullptr);
    return status;
}
