/*
 * Queues copies, moves and trashings on a single shared work thread and hands their results back
 * to the manager's own thread. The copy, move and delete calls go through performOperation(),
 * which counts the operation as pending before queueing it and returns a token that shares its
 * ownership. The queued task calls the hook, runs the operation, posts the completion and lowers
 * the count last. The destructor relies on that count: it cancels, then waits for zero, so a task
 * can use the manager's members up to its final step.
 */
#include "GRNLFileManager.h"

#include "TSCoreAdditions.h"
#include "TSFileHashCache.h"

#include <QPointer>
#include <QThreadPool>

namespace {

// Every file operation of the application runs on this one thread, so that
// copies never compete with each other for the disk.
QThreadPool &fileOperationThread()
{
    // Allocated once and never deleted, so no static destructor tears the pool down at exit.
    static QThreadPool *pool = [] {
        auto *threads = new QThreadPool;
        threads->setMaxThreadCount(1);
        // A negative timeout keeps the one thread alive between operations.
        threads->setExpiryTimeout(-1);
        threads->setObjectName(QStringLiteral("fileOperationRunLoopThread"));
        return threads;
    }();
    return *pool;
}

std::mutex hookLock;
GRNLFileManager::OperationStartHook operationStartHook;

} // namespace

GRNLFileManager::GRNLFileManager(QObject *parent)
    : QObject(parent)
{
}

GRNLFileManager::~GRNLFileManager()
{
    // Cancelling comes before waiting; otherwise the wait would last until each queued operation
    // had done its full work.
    for (const auto &weakOperation : std::as_const(m_operations)) {
        if (const auto operation = weakOperation.lock())
            operation->cancel();
    }
    waitForOperations();
}

void GRNLFileManager::setOperationStartHook(OperationStartHook hook)
{
    std::lock_guard lock(hookLock);
    operationStartHook = std::move(hook);
}

GRNLFileManagerOperationToken GRNLFileManager::copyItemAtURL(const QUrl &fromURL, const QUrl &toURL,
                                                             ProgressBlock progress, CompletionBlock completion)
{
    return performOperation(GRNLFileOperation::Copy, fromURL, toURL, std::move(progress), std::move(completion));
}

GRNLFileManagerOperationToken GRNLFileManager::moveItemAtURL(const QUrl &fromURL, const QUrl &toURL,
                                                             ProgressBlock progress, CompletionBlock completion)
{
    return performOperation(GRNLFileOperation::Move, fromURL, toURL, std::move(progress), std::move(completion));
}

GRNLFileManagerOperationToken GRNLFileManager::deleteItemAtURL(const QUrl &url, ProgressBlock progress,
                                                               CompletionBlock completion)
{
    return performOperation(GRNLFileOperation::Trash, url, QUrl(), std::move(progress), std::move(completion));
}

GRNLFileManagerOperationToken GRNLFileManager::performOperation(GRNLFileOperation::Type type, const QUrl &fromURL,
                                                                const QUrl &toURL, ProgressBlock progress,
                                                                CompletionBlock completion)
{
    Q_ASSERT_X(!fromURL.isEmpty(), "GRNLFileManager", "nil fromURL");
    Q_ASSERT_X(type == GRNLFileOperation::Trash || !toURL.isEmpty(), "GRNLFileManager", "nil toURL");
    auto operation = std::make_shared<GRNLFileOperation>(
        type, TSNativePathOfFileURL(fromURL),
        type == GRNLFileOperation::Trash ? QByteArray() : TSNativePathOfFileURL(toURL));
    // Only weak references are kept, so finished operations whose tokens are gone have expired and
    // are dropped here instead of piling up.
    m_operations.removeIf([](const std::weak_ptr<GRNLFileOperation> &entry) { return entry.expired(); });
    m_operations.append(operation);
    {
        // Counted before the task is queued: a quick task could otherwise lower the count first,
        // and a waiter would see a wrong value.
        std::lock_guard lock(m_pendingLock);
        ++m_pendingOperations;
    }
    QPointer<GRNLFileManager> manager(this);
    fileOperationThread().start(
        [this, manager, operation, progress = std::move(progress), completion = std::move(completion)] {
            // The hook is copied under the lock but called outside it, so it may itself replace
            // the hook without a deadlock.
            const OperationStartHook hook = [] {
                std::lock_guard lock(hookLock);
                return operationStartHook;
            }();
            if (hook)
                hook(*operation);
            // Only a copy sets a folder: copying to /b/x.txt ignores /b until run() returns,
            // whether it succeeds or fails.
            const QByteArray ignoredFolder = operation->type() == GRNLFileOperation::Copy
                ? GRNLFileOperation::parentPath(operation->toPath())
                : QByteArray();
            if (!ignoredFolder.isEmpty())
                TSFileHashCache::sharedCache().addToIgnoreList(ignoredFolder);
            operation->run([manager, progress](qint64 completed, qint64 total) {
                if (!progress)
                    return;
                QMetaObject::invokeMethod(
                    manager.data(),
                    [manager, progress, completed, total] {
                        if (manager)
                            progress(completed, total);
                    },
                    Qt::QueuedConnection);
            });
            if (!ignoredFolder.isEmpty())
                TSFileHashCache::sharedCache().removeFromIgnoreList(ignoredFolder);
            const PLError error = operation->error();
            if (completion) {
                // Posted to the same receiver after the progress calls, so the completion arrives
                // behind the last of them.
                QMetaObject::invokeMethod(
                    manager.data(),
                    [manager, completion, error] {
                        if (manager)
                            completion(error);
                    },
                    Qt::QueuedConnection);
            }
            // The manager waits for this in its destructor, so it is still alive here.
            operationDidFinish();
        });
    return GRNLFileManagerOperationToken(operation);
}

void GRNLFileManager::operationDidFinish()
{
    // Notifying under the lock keeps the condition variable alive: a waiting destructor cannot go
    // on until the lock is released.
    std::lock_guard lock(m_pendingLock);
    --m_pendingOperations;
    m_pendingDone.notify_all();
}

void GRNLFileManager::waitForOperations()
{
    std::unique_lock lock(m_pendingLock);
    m_pendingDone.wait(lock, [this] { return m_pendingOperations == 0; });
}
