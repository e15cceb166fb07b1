// Times what a repository's detail page asks of the Git service, through the
// repository facade: the working copy's changed, unstaged and staged counts,
// and the latest 100 and 1000 commits of HEAD as the commit history streams
// them. Prints "<name> <first ms> <median ms> <count>" for each.
// run_repository_browser.sh runs the git commands that answer the same beside it.

#include "TSBenchFirstAndMedian.h"
#include "TSBenchGitRepository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <functional>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Usage: repository-browser-bench REPOSITORY [REPEATS]\n");
        return 2;
    }
    const int repeats = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const std::shared_ptr<TSLGitRepository> repository = tsBenchOpenRepository("repository-browser-bench", argv[1]);
    if (!repository)
        return 1;
    tsBenchMeasureFirstAndMedian("counts", repeats, [&repository] {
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
        tsBenchMeasureFirstAndMedian(name.constData(), repeats, [&repository, limit] {
            const std::shared_ptr<TSLGitCommitHistory> history = std::make_shared<TSLGitCommitHistory>(repository);
            TSBenchFinishedHistory waiter;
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
