/*
 * Sends blocks to the thread that owns the application object by way of Qt's queued calls. The
 * functions that may run a block at once ask VL_isMainThread() first and queue only from other
 * threads, so a caller on the main thread gets its block run before the call returns.
 */
#include "VLMainThread.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

static QCoreApplication *mainThreadApplication()
{
    QCoreApplication *application = QCoreApplication::instance();
    Q_ASSERT_X(application, "VLMainThread", "the main thread is known only once the application object exists");
    return application;
}

bool VL_isMainThread()
{
    // Kept from the first call: a worker may still ask once the application
    // object is gone at the program's end.
    static const QThread *const mainThread = mainThreadApplication()->thread();
    return QThread::currentThread() == mainThread;
}

bool VL_performBlockOnMainThreadIsAsynchronous(std::function<void()> block)
{
    if (VL_isMainThread()) {
        block();
        return false;
    }
    VL_dispatchAsyncOnMainThread(std::move(block));
    return true;
}

void VL_dispatchAsyncOnMainThread(std::function<void()> block)
{
    QMetaObject::invokeMethod(mainThreadApplication(), std::move(block), Qt::QueuedConnection);
}

void VL_performBlockOnMainThreadAndWait(std::function<void()> block)
{
    if (VL_isMainThread()) {
        block();
        return;
    }
    QMetaObject::invokeMethod(mainThreadApplication(), std::move(block), Qt::BlockingQueuedConnection);
}

void VL_releaseBlockOffMainThread(std::function<void()> release)
{
    // The application is tested first, since a first call of VL_isMainThread() needs it to find
    // the main thread.
    if (QCoreApplication::instance() && VL_isMainThread())
        QThreadPool::globalInstance()->start(std::move(release));
}
