#include "PipelineTestSupport.h"

#include "TSProcessingPipeline.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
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

// The pipeline reports on the main thread: the tests need an application object on this one.
int main(int argc, char **argv)
{
    // Resources read the user's settings: point them at a folder of the test's own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Without a turn of exec() the application never says it quits: stop the shared workers here.
    TSProcessingPipeline::sharedProcessingPipeline().shutDown();
    return result;
}
