// The application delegate's share of files and URLs handed to the
// application, and of the files that a request left out.

#include "TSApplicationController.h"

#include "TSCLISerializedDiffInvocation.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSIgnoredFilesWindowController.h"
#include "TSMainWindowController.h"
#include "TSResource.h"
#include "TSResourceManager.h"
#include "TSStagingController.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <utility>

void TSApplicationController::openURLs(const QList<QUrl> &urls, FileOrder order)
{
    if (urls.size() == 1 && urls.first().scheme().toLower() == SchemeString) {
        if (!m_urlHandler || !m_urlHandler(urls.first()))
            beep();
        return;
    }
    QList<QUrl> fileURLs;
    QList<QUrl> otherURLs;
    for (const QUrl &url : urls)
        (url.isLocalFile() ? fileURLs : otherURLs).append(url);
    if (!otherURLs.isEmpty())
        processOpenOtherURLs(otherURLs);
    if (fileURLs.isEmpty())
        return;
    const Clock::time_point now = Clock::now();
    processOpenFileURLs(fileURLs, shouldTryToAddToFrontDocument(m_lastFileBatchTime, now), order);
    m_lastFileBatchTime = Clock::now();
}

bool TSApplicationController::shouldTryToAddToFrontDocument(std::optional<Clock::time_point> previousBatch,
                                                            Clock::time_point now)
{
    return previousBatch && now - *previousBatch < AddToFrontDocumentInterval;
}

// Drops the files that cannot become resources and, unless the order was
// given, puts the rest oldest first.
static bool validateOpenedURLs(std::optional<QList<QUrl>> *urls, TSApplicationController::FileOrder order,
                               PLError *error)
{
    return order == TSApplicationController::FileOrder::AsGiven
        ? TSResourceManager::validateURLsForResourceCreation(urls, true, error)
        : TSResourceManager::validateAndReorderURLsForResourceCreation(urls, true, error);
}

void TSApplicationController::processOpenFileURLs(const QList<QUrl> &urls, bool tryToAddToFrontDocument,
                                                  FileOrder order)
{
    std::optional<QList<QUrl>> valid = urls;
    if (valid->isEmpty())
        return;
    PLError error;
    if (!validateOpenedURLs(&valid, order, &error) && !error.isNull())
        runApplicationModalAlert(error.localizedDescription(), QString());
    if (valid && !valid->isEmpty())
        TSStagingController::sharedController().addURLsTryToAddToFrontDocument(*valid, tryToAddToFrontDocument,
                                                                               TSOrigin::OpenEvent);
}

void TSApplicationController::processOpenOtherURLs(QList<QUrl> urls)
{
    if (m_otherURLsHandler)
        m_otherURLsHandler(urls);
    for (const QUrl &url : std::as_const(urls))
        showOpenErrorFor(url.toString(QUrl::FullyEncoded));
}

void TSApplicationController::showOpenErrorFor(const QString &absoluteString)
{
    runApplicationModalAlert(CannotOpenURLMessage, CannotOpenURLInformativeFormat.arg(absoluteString));
}

void TSApplicationController::runApplicationModalAlert(const QString &messageText, const QString &informativeText)
{
    QMessageBox alert(QMessageBox::Warning, QStringLiteral("Tessellarium"), messageText);
    alert.setInformativeText(informativeText);
    alert.setWindowModality(Qt::ApplicationModal);
    alert.exec();
}

void TSApplicationController::beep()
{
    QApplication::beep();
}

void TSApplicationController::handleUnsupportedFiles(const QList<std::shared_ptr<TSResource>> &unsupportedFiles,
                                                     const QHash<TSResource *, PLError> &unsupportedFilesErrors,
                                                     const QList<std::shared_ptr<TSResource>> &outOfScopeFiles,
                                                     TSMainWindowController *windowController)
{
    const TSIgnoredFiles ignoredFiles{unsupportedFiles, unsupportedFilesErrors, outOfScopeFiles};
    QPointer<TSMainWindowController> window(windowController);
    QMetaObject::invokeMethod(
        this, [this, ignoredFiles, window] { handleIgnoredFiles(ignoredFiles, window); }, Qt::QueuedConnection);
}

void TSApplicationController::handleIgnoredFiles(const TSIgnoredFiles &ignoredFiles,
                                                 TSMainWindowController *windowController)
{
    if (ignoredFiles.isEmpty())
        return;
    showIgnoredFiles(ignoredFiles, windowController);
}

void TSApplicationController::showIgnoredFiles(const TSIgnoredFiles &ignoredFiles,
                                               TSMainWindowController *windowController)
{
    auto *controller = new TSIgnoredFilesWindowController(ignoredFiles, windowController, this);
    controller->setDelegate(this);
    m_ignoredFilesWindowControllers.insert(controller);
    emit ignoredFilesWindowControllersChanged();
    QPointer<TSIgnoredFilesWindowController> ignored(controller);
    QPointer<TSMainWindowController> main(windowController);
    QTimer::singleShot(0, this, [this, ignored, main] {
        if (ignored)
            presentIgnoredFilesWindow(ignored, main);
    });
}

// The comparison window as it stands on screen (its tab group's window while it is a tab).
static QWidget *sheetParentWindow(TSMainWindowController *windowController)
{
    if (!windowController || !windowController->isWindowLoaded())
        return nullptr;
    return windowController->window()->window();
}

static bool hasAttachedSheet(const QWidget *window)
{
    const auto children = window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    return std::any_of(children.begin(), children.end(), [](const QWidget *child) {
        return child->isWindow() && child->isVisible() && child->windowModality() == Qt::WindowModal;
    });
}

namespace {

// Calls its function once, when the watched window shows or goes without
// having shown; the call comes on a later turn of the event loop, on the
// context object's thread.
class WindowShowWaiter : public QObject
{
public:
    WindowShowWaiter(QWidget *window, QObject *context, std::function<void()> call)
        : QObject(window)
        , m_context(context)
        , m_call(std::move(call))
    {
        window->installEventFilter(this);
    }
    ~WindowShowWaiter() override { callOnce(); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_call) {
            callOnce();
            deleteLater();
        }
        return false;
    }

private:
    void callOnce()
    {
        if (m_call && m_context)
            QTimer::singleShot(0, m_context, std::exchange(m_call, {}));
    }

    QPointer<QObject> m_context;
    std::function<void()> m_call;
};

} // namespace

void TSApplicationController::presentIgnoredFilesWindow(TSIgnoredFilesWindowController *controller,
                                                        TSMainWindowController *windowController, bool mayAwaitWindow)
{
    QWidget *window = sheetParentWindow(windowController);
    // The comparison's window is still on its way: the alert waits to open
    // over it, not alone somewhere on the screen.
    if (window && !window->isVisible() && mayAwaitWindow) {
        QPointer<TSIgnoredFilesWindowController> ignored(controller);
        QPointer<TSMainWindowController> main(windowController);
        new WindowShowWaiter(window, this, [this, ignored, main] {
            if (ignored)
                presentIgnoredFilesWindow(ignored, main, false);
        });
        return;
    }
    if (window && window->isVisible() && !hasAttachedSheet(window))
        controller->runAsSheetForWindow(window);
    else
        controller->runModal();
}

void TSApplicationController::ignoredFilesWindowControllerWindowModalSessionDidEnd(
    TSIgnoredFilesWindowController *controller)
{
    controller->setDelegate(nullptr);
    m_ignoredFilesWindowControllers.remove(controller);
    emit ignoredFilesWindowControllersChanged();

    // A window made only for files that were all ignored goes with them.
    TSMainWindowController *windowController = controller->mainWindowController();
    TSDocument *document = windowController ? windowController->document() : nullptr;
    if (document && document->isEmptyDocument() && document->initialDocumentResources() == controller->ignoredFiles())
        TSDocumentController::sharedDocumentController().removeDocument(document);

    openWindowIfNeeded();

    TSResourceManager &manager = TSResourceManager::sharedManager();
    for (const auto &file : controller->ignoredFiles()) {
        if (manager.containsResource(file.get()))
            manager.removeResource(file);
    }
    controller->deleteLater();
}

std::optional<QString>
TSApplicationController::GUIDForDocumentWithTSDiffInvocation(const TSCLISerializedDiffInvocation &invocation)
{
    holdSettingsWritesUntilChangesShown();
    return TSStagingController::sharedController().GUIDForDocumentWithTSDiffInvocation(invocation);
}

std::optional<QString> TSApplicationController::openFilesHandedOver(const QStringList &paths, QString *error)
{
    // The same road as files opened with the application, answered only once
    // a document shows them, so that the second instance can say whether they are.
    holdSettingsWritesUntilChangesShown();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    std::optional<QList<QUrl>> valid = urls;
    PLError validationError;
    validateOpenedURLs(&valid, FileOrder::AsGiven, &validationError);
    const auto validationFailure = [&] {
        const QUrl failed = validationError.userInfo().value(TSResourceManager::NSURLErrorKey).toUrl();
        const QString reason
            = validationError.hasLocalizedDescription() ? validationError.localizedDescription() : NoSuchFileMessage;
        return failed.isEmpty() ? NoFileShownMessage : QStringLiteral("%1: %2").arg(failed.toLocalFile(), reason);
    };
    if (!valid || valid->isEmpty()) {
        *error = validationFailure();
        return std::nullopt;
    }
    const Clock::time_point now = Clock::now();
    TSDocument *document = TSStagingController::sharedController().addURLsTryToAddToFrontDocument(
        *valid, shouldTryToAddToFrontDocument(m_lastFileBatchTime, now), TSOrigin::OpenEvent);
    m_lastFileBatchTime = Clock::now();
    if (!document) {
        *error = NoFileShownMessage;
        return std::nullopt;
    }
    TSDocumentController::sharedDocumentController().selectDocument(document);
    // The files that could be shown are; the second instance still ends with
    // the reason for the one that could not, rather than as if all were shown.
    if (valid->size() < urls.size()) {
        *error = validationFailure();
        return std::nullopt;
    }
    return document->guid();
}

void TSApplicationController::markChangesetWithUUIDAsClosed(const QString &identifier)
{
    TSStagingController::sharedController().markChangesetWithUUIDAsClosed(identifier);
}
