#pragma once

#include <QUrl>

class TSLGitRepositoryMonitor;

// Told which file of a watched repository changed; on the main thread.
class TSLGitRepositoryMonitorDelegate
{
public:
    virtual ~TSLGitRepositoryMonitorDelegate() = default;
    virtual void repositoryMonitorDidDetectChange(TSLGitRepositoryMonitor *monitor, const QUrl &fileURL) = 0;
};
