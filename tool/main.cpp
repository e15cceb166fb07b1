#include "TSCLIApplicationLocator.h"
#include "TSCLIConnectedInvocationSender.h"
#include "TSCLIConnectionPath.h"
#include "TSCLIEntryPoint.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <vector>

// The tool's path as it was called, links unresolved: the application may be
// installed beside a link to the tool as well as beside the tool itself.
static QString toolExecutablePath(const char *argument0)
{
    const QString called = QString::fromLocal8Bit(argument0);
    if (called.contains(u'/'))
        return QFileInfo(called).absoluteFilePath();
    const QString found = QStandardPaths::findExecutable(called);
    return found.isEmpty() ? QCoreApplication::applicationFilePath() : found;
}

int main(int argc, char **argv)
{
    // The application object may take arguments meant for Qt out of argv; the
    // tool reads its own copy.
    std::vector<char *> arguments(argv, argv + argc);
    QCoreApplication application(argc, argv);
    TSCLIConnectedInvocationSender sender(
        TSCLIApplicationLocator(TSCLIConnectionPath::socketPath(), toolExecutablePath(arguments.front())));
    return TSCLIEntryPoint(int(arguments.size()), arguments.data(), sender);
}
