// Times what a repository's detail page asks of the Git service, through the
// repository facade: the working copy's changed, unstaged and staged counts,
// and the latest 100 and 1000 commits of HEAD as the commit history streams
// them. Prints "<name> <first ms> <best ms> <count>" for each.
// run_repository_browser.sh runs the git commands that answer the same beside it.

#include "TSLGitCommitHistory.h"
#include "TSLGitRepository.h"
#include "TSLGitServiceLauncher.h"

#include "TSBenchFirstAndBest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <functional>

namespace {


// Waits in the event loop for the history's final list.
class FinishedHistory : public TSLGitCommitHistoryDelegate
{
public:
    void commitHistoryDidUpdate(TSLGitCommitHistory *, const QList<std::shared_ptr<TSLGitCommit>> &) override {}
    void commitHistoryDidFinishUpdating(TSLGitCommitHistory *) override { loop.quit(); }
    QEventLoop loop;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Usage: repository-browser-bench REPOSITORY [REPEATS]\n");
        return 2;
    }
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int repeats = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    TSLGitServiceLauncher::setProgramPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/TessellariumGitService")));
    const std::shared_ptr<TSLGitRepository> repository = TSLGitRepository::makeWithURL(QUrl::fromLocalFile(path), false);
    if (!repository) {
        std::fprintf(stderr, "repository-browser-bench: %s is not a working copy\n", qPrintable(path));
        return 1;
    }
    tsBenchMeasureFirstAndBest("counts", repeats, [&repository] {
        QEventLoop loop;
        qint64 changed = 0;
        repository->numberOfChangedFilesWithCompletion([&](quint64, quint64, quint64 all) {
            changed = qint64(all);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        return changed;
    });
    for (const int limit : {100, 1000}) {
        const QByteArray name = "history" + QByteArray::number(limit);
        tsBenchMeasureFirstAndBest(name.constData(), repeats, [&repository, limit] {
            const std::shared_ptr<TSLGitCommitHistory> history = std::make_shared<TSLGitCommitHistory>(repository);
            FinishedHistory waiter;
            history->setDelegate(&waiter);
            history->setLimit(quint64(limit));
            history->start();
            waiter.loop.exec();
            history->setDelegate(nullptr);
            return qint64(history->commitHistory().size());
        });
    }
    return 0;
}
