/*
 * Shows an alert for the files a request left out and tidies up once it ends. A report is queued,
 * becomes a window controller kept in m_windowControllers, and a turn later opens as a sheet on
 * the comparison's window or, failing that, as a modal window of its own. If the comparison's
 * window exists but is not visible yet, a WindowShowWaiter puts the opening off. The controller
 * reports the end through its delegate, and that handler drops the controller, an emptied document
 * and the ignored files, in that order.
 */
#include "TSIgnoredFilesPresenter.h"

#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSMainWindowController.h"
#include "TSResource.h"
#include "TSResourceManager.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>

TSIgnoredFilesPresenter::TSIgnoredFilesPresenter(std::function<void()> alertEnded, QObject *parent)
    : QObject(parent)
    , m_alertEnded(std::move(alertEnded))
{
}

void TSIgnoredFilesPresenter::reportUnsupportedFiles(const QList<std::shared_ptr<TSResource>> &unsupportedFiles,
                                                     const QHash<TSResource *, PLError> &unsupportedFilesErrors,
                                                     const QList<std::shared_ptr<TSResource>> &outOfScopeFiles,
                                                     TSMainWindowController *windowController)
{
    // This copy keeps the files alive until the queued call runs, which also keeps the raw
    // pointers that key the errors valid for the files in its lists.
    const TSIgnoredFiles ignoredFiles{unsupportedFiles, unsupportedFilesErrors, outOfScopeFiles};
    // The comparison's controller may be gone before the queued call runs; the pointer is then
    // null and the alert opens on its own.
    QPointer<TSMainWindowController> window(windowController);
    // Queued even on the presenter's own thread, so the caller returns before any alert opens; the
    // call is dropped if the presenter is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, ignoredFiles, window] {
            if (!ignoredFiles.isEmpty())
                show(ignoredFiles, window);
        },
        Qt::QueuedConnection);
}

void TSIgnoredFilesPresenter::show(const TSIgnoredFiles &ignoredFiles, TSMainWindowController *windowController)
{
    auto *controller = new TSIgnoredFilesWindowController(ignoredFiles, windowController, this);
    // The delegate must be set before the alert runs, because the cleanup hangs on its report of
    // the end.
    controller->setDelegate(this);
    m_windowControllers.insert(controller);
    QPointer<TSIgnoredFilesWindowController> ignored(controller);
    QPointer<TSMainWindowController> main(windowController);
    QTimer::singleShot(0, this, [this, ignored, main] {
        if (ignored)
            present(ignored, main);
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
    // A sheet is a direct child that is itself a window, visible and window-modal; a hidden dialog
    // left under the window does not count.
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
    // Being a child of the window, the waiter is destroyed with it, and its destructor then makes
    // the call for a window that never showed.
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
        // After the first Show m_call is empty, so another Show before the deferred deletion does
        // nothing.
        if (event->type() == QEvent::Show && m_call) {
            callOnce();
            deleteLater();
        }
        return false;
    }

private:
    void callOnce()
    {
        // The exchange empties m_call as it hands the function over, so the destructor that
        // follows deleteLater() cannot call it a second time. If the context object is gone, the
        // call is dropped.
        if (m_call && m_context)
            QTimer::singleShot(0, m_context, std::exchange(m_call, {}));
    }

    QPointer<QObject> m_context;
    std::function<void()> m_call;
};

} // namespace

void TSIgnoredFilesPresenter::present(TSIgnoredFilesWindowController *controller,
                                      TSMainWindowController *windowController, bool mayAwaitWindow)
{
    QWidget *window = sheetParentWindow(windowController);
    // The comparison's window is still on its way: the alert waits to open
    // over it, not alone somewhere on the screen.
    if (window && !window->isVisible() && mayAwaitWindow) {
        QPointer<TSIgnoredFilesWindowController> ignored(controller);
        QPointer<TSMainWindowController> main(windowController);
        new WindowShowWaiter(window, this, [this, ignored, main] {
            // Passing false allows one wait only: if the window is hidden again by now, the alert
            // runs modally instead of waiting for another Show.
            if (ignored)
                present(ignored, main, false);
        });
        return;
    }
    // A window that already has a sheet does not get a second one; the alert then runs as a modal
    // window.
    if (window && window->isVisible() && !hasAttachedSheet(window))
        controller->runAsSheetForWindow(window);
    else
        controller->runModal();
}

void TSIgnoredFilesPresenter::ignoredFilesWindowControllerWindowModalSessionDidEnd(
    TSIgnoredFilesWindowController *controller)
{
    controller->setDelegate(nullptr);
    m_windowControllers.remove(controller);

    // A window made only for files that were all ignored goes with them.
    TSMainWindowController *windowController = controller->mainWindowController();
    TSDocument *document = windowController ? windowController->document() : nullptr;
    // Both tests are needed: a document opened for A and B of which only B was ignored has a
    // different initial list, so it stays.
    if (document && document->isEmptyDocument() && document->initialDocumentResources() == controller->ignoredFiles())
        TSDocumentController::sharedDocumentController().removeDocument(document);

    // Runs after the document is removed but before the files leave the resource manager.
    if (m_alertEnded)
        m_alertEnded();

    TSResourceManager &manager = TSResourceManager::sharedManager();
    for (const auto &file : controller->ignoredFiles()) {
        // A file the manager does not hold, for instance because it is listed twice and was
        // removed a moment ago, is skipped.
        if (manager.containsResource(file.get()))
            manager.removeResource(file);
    }
    // The controller is the one reporting here, so it is deleted on a later turn rather than
    // during its own call.
    controller->deleteLater();
}
