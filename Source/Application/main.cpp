// The application program: a second instance hands its files to the one
// that runs; the first one starts up, opens the files it was given and runs
// until it quits.

#include "TSApplication.h"
#include "TSApplicationCommandLine.h"
#include "TSApplicationController.h"
#include "TSCLIConnectionPath.h"
#include "TSDocumentController.h"

#include <QDir>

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
    TSApplication application(argc, argv);
    const QList<QUrl> urls =
        TSApplicationCommandLine::urlsFromArguments(QCoreApplication::arguments().mid(1), QDir::currentPath());
    if (TSApplicationCommandLine::forwardToRunningInstance(urls, TSCLIConnectionPath::socketPath()))
        return 0;

    TSApplicationController::initialize();
    TSApplicationController delegate;
    application.setDelegate(&delegate);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                     &TSApplicationController::applicationWillTerminate);

    delegate.applicationWillFinishLaunching();
    if (!urls.isEmpty())
        delegate.openURLs(urls);
    delegate.applicationDidFinishLaunching();
    const int status = application.exec();

    application.setDelegate(nullptr);
    closeRemainingDocuments();
    return status;
}
