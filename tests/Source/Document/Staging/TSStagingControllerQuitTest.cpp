// The staging queue at the application's quit. A program of its own: once
// the shared controller has finished for the quit, it stages nothing more.
#include "TSStagingController.h"
#include "VLBlockOperation.h"
#include "VLMainThread.h"
#include "VLOperationQueue.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

TEST(StagingAtQuit, WorkUnderWayIsServedAndWaitingWorkNeverRunsBeforeTheQueueIsEmpty)
{
    TSStagingController &staging = TSStagingController::sharedController();
    // Under way when the quit comes, and about to ask the main thread.
    std::atomic<bool> started = false;
    std::atomic<bool> proceed = false;
    bool served = false;
    auto underWay = VLBlockOperation::make([&] {
        started = true;
        while (!proceed)
            QThread::msleep(1);
        VL_performBlockOnMainThreadAndWait([&] { served = true; });
    });
    // Still waiting for its files' types, which never come.
    auto typeDetection = VLBlockOperation::make([] {});
    std::atomic<bool> waitingRan = false;
    auto waiting = VLBlockOperation::make([&] { waitingRan = true; });
    waiting->addDependency(typeDetection);
    staging.stagingQueue().addOperation(underWay);
    staging.stagingQueue().addOperation(waiting);
    while (!started)
        QThread::msleep(1);

    proceed = true;
    staging.finishBeforeQuit();
    EXPECT_EQ(staging.stagingQueue().operationCount(), 0);
    EXPECT_TRUE(underWay->isFinished());
    EXPECT_TRUE(served);
    EXPECT_TRUE(waiting->isFinished());
    EXPECT_FALSE(waitingRan);
}
