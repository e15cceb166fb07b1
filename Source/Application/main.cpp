// The application program: the one instance of a user and runtime folder is
// the process that holds the instance lock. A start while another holds it
// hands its files and links to that one (waiting while it starts up) and
// ends with 0 once they are shown, 1 when they cannot be; the instance
// starts up, opens the files it was given and runs until it quits, or until
// a signal asks it to end.

#include "PLUserDefaults.h"
#include "TSApplication.h"
#include "TSApplicationCommandLine.h"
#include "TSApplicationController.h"
#include "TSApplicationInstanceLock.h"
#include "TSApplicationSignalWatcher.h"
#include "TSCLIConnectionPath.h"
#include "TSCLIProxy.h"
#include "TSCLIProxyProtocol.h"
#include "TSComparisonPaints.h"
#include "TSDocumentController.h"
#include "TSLApplicationBusObject.h"
#include "TSTextFileReadAhead.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <optional>

// How long a second start waits for the instance that holds the lock to serve.
static constexpr int InstanceStartWaitMilliseconds = 60000;

// Closes what is still open while the application object exists, so that
// waiting tools hear that their tabs closed and no window outlives it.
static void closeRemainingDocuments()
{
    TSDocumentController &controller = TSDocumentController::sharedDocumentController();
    for (TSDocument *document : QList(controller.documents()))
        controller.removeDocument(document);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The request goes to the instance that runs: links and actions over the
// bus to the owner of its name, files over the tool's socket. Links taken
// leave the list. The status this process ends with; nothing while nobody
// takes what is left.
static std::optional<int> handOverRequest(QList<QUrl> &urls, const QString &launcherAction)
{
    const qsizetype urlCount = urls.size();
    TSApplicationCommandLine::handOverOtherURLsToRunningInstance(urls, TSCLIProxyProtocol::ApplicationBundleIdentifier,
                                                                 TSLApplicationBusObject::ObjectPath);
    if (urlCount > 0 && urls.isEmpty())
        return 0;
    if (!launcherAction.isEmpty()
        && TSApplicationCommandLine::handOverLauncherActionToRunningInstance(
            launcherAction, TSCLIProxyProtocol::ApplicationBundleIdentifier, TSLApplicationBusObject::ObjectPath))
        return 0;
    const TSApplicationCommandLine::HandOver handOver = TSApplicationCommandLine::handOverToRunningInstance(
        urls, QFile::decodeName(QByteArray::fromStdString(TSCLIConnectionPath::socketPath())));
    if (handOver.outcome == TSApplicationCommandLine::HandOver::Shown) {
        // Started again without files, the program brings the one that runs
        // forward, with its welcome window when it shows nothing.
        if (urlCount == 0 && launcherAction.isEmpty())
            TSApplicationCommandLine::activateRunningInstance(TSCLIProxyProtocol::ApplicationBundleIdentifier,
                                                              TSLApplicationBusObject::ObjectPath);
        return 0;
    }
    if (handOver.outcome == TSApplicationCommandLine::HandOver::Failed) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(handOver.error));
        return 1;
    }
    return std::nullopt;
}

int main(int argc, char **argv)
{
    // Before anything else: only the holder of the lock listens on the socket and owns the bus name.
    TSApplicationInstanceLock instance(
        QFile::decodeName(QByteArray::fromStdString(TSCLIConnectionPath::privateFolderPath())));
    // Before the application object, whose making takes a good part of the start-up.
    if (instance.isHeld())
        TSApplicationCommandLine::readAheadTextFiles(TSApplicationCommandLine::urlsFromArguments(
            TSApplicationCommandLine::argumentsOf(argc, argv), QDir::currentPath()));
    TSApplication application(argc, argv);
    QTimer::singleShot(TSApplicationCommandLine::ReadAheadLifetimeMilliseconds, &application,
                       &TSTextFileReadAhead::discardUntaken);
    QList<QUrl> urls
        = TSApplicationCommandLine::urlsFromArguments(QCoreApplication::arguments().mid(1), QDir::currentPath());
    const QString launcherAction = TSApplicationCommandLine::launcherActionFromArguments(QCoreApplication::arguments());
    // The holder of the lock that is still starting serves soon; one that
    // ended lets this process take its place.
    const QDeadlineTimer deadline(InstanceStartWaitMilliseconds);
    for (;;) {
        if (const std::optional<int> status = handOverRequest(urls, launcherAction))
            return *status;
        if (instance.isHeld())
            break;
        if (deadline.hasExpired()) {
            std::fprintf(stderr, "Tessellarium did not answer.\n");
            return 1;
        }
        QThread::msleep(50);
    }

    TSComparisonPaints comparisonPaints;
    if (const QString stampFile = qEnvironmentVariable(TSComparisonPaints::StampFileEnvironmentKey);
        !stampFile.isEmpty() && !comparisonPaints.stampInto(stampFile))
        qWarning("Cannot write the paint moments to %s", qUtf8Printable(stampFile));
    TSApplicationSignalWatcher signalWatcher;
    // The delegate ends the application once no document is left; a request
    // on its way when the last window closes keeps it running.
    QApplication::setQuitOnLastWindowClosed(false);
    // The start writes a few settings on its way; the disk waits until the
    // first comparison is on screen (the deferred work releases them).
    PLUserDefaults::standardUserDefaults().holdWrites();
    TSApplicationController::initialize();
    TSApplicationController delegate;
    delegate.setDebugMode(TSApplicationCommandLine::debugModeFromArguments(QCoreApplication::arguments()));
    application.setDelegate(&delegate);
    delegate.startDeferredWorkWhenShown(&comparisonPaints);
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
