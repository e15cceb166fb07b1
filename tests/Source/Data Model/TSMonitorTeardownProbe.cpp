#include "TSFileSystemEventsMonitor.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

// The second process of the monitor's teardown test. A call queued for the
// main thread after its loop ended (a repository's answer, say) may own the
// last reference to a watching monitor; the application drops it in its
// destructor, and the process must end. Exit status 0 once it has; 2 when
// the folder could not be watched.
int main(int argc, char **argv)
{
    QTemporaryDir folder;
    QCoreApplication application(argc, argv);
    auto monitor = std::make_shared<TSFileSystemEventsMonitor>(nullptr, QStringList{folder.path()});
    if (!monitor->startWatchingPaths())
        return 2;
    QMetaObject::invokeMethod(
        &application, [monitor] {}, Qt::QueuedConnection);
    return 0;
}
