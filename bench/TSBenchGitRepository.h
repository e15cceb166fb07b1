#pragma once

// What the benchmarks on a Git repository share: the repository opened
// through the service this build made, and a delegate that waits for a
// commit history's final list.

#include "TSLGitCommitHistory.h"
#include "TSLGitRepository.h"
#include "TSLGitServiceLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QUrl>

#include <cstdio>
#include <memory>

// Waits in its event loop for the history's final list.
class TSBenchFinishedHistory : public TSLGitCommitHistoryDelegate
{
public:
    void commitHistoryDidUpdate(TSLGitCommitHistory *, const QList<std::shared_ptr<TSLGitCommit>> &) override { }
    void commitHistoryDidFinishUpdating(TSLGitCommitHistory *) override { loop.quit(); }
    QEventLoop loop;
};

// The working copy at the path, through the service beside this program;
// null, with a message naming the program, when it is none.
inline std::shared_ptr<TSLGitRepository> tsBenchOpenRepository(const char *program, const char *pathArgument)
{
    const QString path = QDir(QString::fromLocal8Bit(pathArgument)).absolutePath();
    TSLGitServiceLauncher::setProgramPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/TessellariumGitService")));
    std::shared_ptr<TSLGitRepository> repository = TSLGitRepository::makeWithURL(QUrl::fromLocalFile(path), false);
    if (!repository)
        std::fprintf(stderr, "%s: %s is not a working copy\n", program, qPrintable(path));
    return repository;
}

// The repository's commit history as the application streams it, read to its end.
inline QList<std::shared_ptr<TSLGitCommit>>
tsBenchReadCommitHistory(const std::shared_ptr<TSLGitRepository> &repository)
{
    TSLGitCommitHistory history(repository);
    TSBenchFinishedHistory end;
    history.setDelegate(&end);
    history.start();
    end.loop.exec();
    history.setDelegate(nullptr);
    return history.unfilteredCommitHistory();
}
