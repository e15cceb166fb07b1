#include "ConcurrencyTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

bool spinMainLoopUntil(const std::function<bool()> &done)
{
    // The timer wakes the wait below now and then, so that the deadline is looked at.
    QTimer wake;
    wake.start(100);
    const QDeadlineTimer deadline(kGenerousDeadline);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The main-thread tests need an application object on this thread.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
