#pragma once

#include "GRNLFileManagerOperationToken.h"
#include "PLError.h"

#include <QObject>
#include <QUrl>

#include <condition_variable>
#include <functional>
#include <mutex>

// Copies, moves and moves to the freedesktop Trash single file-system items
// in the background (GRNLFileOperation), one operation after another on a
// work thread that all managers share, and reports byte progress and the
// completion on the thread the manager lives on (the main thread), through
// its event loop. Callbacks of a manager that was destroyed are dropped.
// While a copy runs, its destination folder is on the file hash cache's
// ignore list. Main thread.
class GRNLFileManager : public QObject
{
    Q_OBJECT

public:
    using ProgressBlock = std::function<void(qint64 completed, qint64 total)>;
    using CompletionBlock = std::function<void(const PLError &error)>;
    // Called on the work thread just before an operation starts its work.
    using OperationStartHook = std::function<void(GRNLFileOperation &operation)>;

    explicit GRNLFileManager(QObject *parent = nullptr);
    // Cancels this manager's operations and waits until none runs.
    ~GRNLFileManager() override;

    // Copies the source item to the destination item's place, never replacing it.
    GRNLFileManagerOperationToken copyItemAtURL(const QUrl &fromURL, const QUrl &toURL, ProgressBlock progress,
                                                CompletionBlock completion);
    // Renames the item to the destination's place, never replacing it.
    GRNLFileManagerOperationToken moveItemAtURL(const QUrl &fromURL, const QUrl &toURL, ProgressBlock progress,
                                                CompletionBlock completion);
    // Moves the item to the Trash; a missing item completes with GRNLFileManagerItemNotFoundCode.
    GRNLFileManagerOperationToken deleteItemAtURL(const QUrl &url, ProgressBlock progress, CompletionBlock completion);
    GRNLFileManagerOperationToken performOperation(GRNLFileOperation::Type type, const QUrl &fromURL, const QUrl &toURL,
                                                   ProgressBlock progress, CompletionBlock completion);

    // Blocks until every operation of this manager has run; their callbacks stay queued.
    void waitForOperations();

    // For tests that need to act at a given step (to cancel there, for instance).
    static void setOperationStartHook(OperationStartHook hook);

private:
    void operationDidFinish();

    std::mutex m_pendingLock;
    std::condition_variable m_pendingDone;
    int m_pendingOperations = 0;
    QList<std::weak_ptr<GRNLFileOperation>> m_operations;
};
