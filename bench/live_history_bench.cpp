// Times what follows a repository as the application does: the live
// working-copy changeset's snapshot of the working copy (status, staged
// state, HEAD's contents of the changed files) until the changeset holds
// its items, and the commit history of HEAD streamed to its first 1000
// commits and to its end. Prints "<name> <first ms> <median ms> <count>".
// run_live_history.sh runs the git commands that answer the same beside it.

#include "TSChangesetDocument.h"
#include "TSChangesetModel.h"
#include "TSLGitCommitHistory.h"
#include "TSLGitRepository.h"
#include "TSLGitServiceLauncher.h"
#include "TSLGitWorktree.h"
#include "TSWorkingCopyChangesetSource.h"

#include "TSBenchFirstAndMedian.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstring>

namespace {

// Notes when the streamed history first holds 1000 commits and when it ends.
class HistoryMilestones : public TSLGitCommitHistoryDelegate
{
public:
    void commitHistoryDidUpdate(TSLGitCommitHistory *, const QList<std::shared_ptr<TSLGitCommit>> &commits) override
    {
        if (firstThousandMilliseconds < 0 && commits.size() >= 1000)
            firstThousandMilliseconds = double(clock.nsecsElapsed()) / 1e6;
    }
    void commitHistoryDidFinishUpdating(TSLGitCommitHistory *) override { loop.quit(); }

    QElapsedTimer clock;
    double firstThousandMilliseconds = -1;
    QEventLoop loop;
};

// The live changeset's first snapshot: from starting the source until the
// changeset holds an item per change.
qint64 liveSnapshot(const std::shared_ptr<TSLGitRepository> &repository, qint64 expectedItems)
{
    TSChangesetDocument document;
    auto model = std::make_shared<TSChangesetModel>(qint32(QCoreApplication::applicationPid()));
    model->setStatus(TSChangesetModel::Finished);
    model->setLiveWorkingCopyURL(repository->workingCopyURL());
    document.setChangesetModel(model);
    const auto source
        = TSWorkingCopyChangesetSource::make(&document, TSLGitWorktree(repository, repository->workingCopyURL()));
    if (!source)
        return -1;
    source->startProducingInto(model);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (model->changesetItems().size() >= expectedItems)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    const qint64 items = model->changesetItems().size();
    source->stop();
    return items;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 4 || (std::strcmp(argv[2], "live") != 0 && std::strcmp(argv[2], "history") != 0)) {
        std::fprintf(stderr,
                     "Usage: live-history-bench REPOSITORY live CHANGED-FILES [REPEATS]\n"
                     "       live-history-bench REPOSITORY history REPEATS\n");
        return 2;
    }
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    TSLGitServiceLauncher::setProgramPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/TessellariumGitService")));
    TSWorkingCopyChangesetSource::registerDefaults();
    const std::shared_ptr<TSLGitRepository> repository
        = TSLGitRepository::makeWithURL(QUrl::fromLocalFile(path), false);
    if (!repository) {
        std::fprintf(stderr, "live-history-bench: %s is not a working copy\n", qPrintable(path));
        return 1;
    }
    if (std::strcmp(argv[2], "live") == 0) {
        const qint64 changed = std::max(1, atoi(argv[3]));
        const int repeats = argc > 4 ? std::max(1, atoi(argv[4])) : 5;
        const QByteArray name = "live" + QByteArray::number(changed);
        tsBenchMeasureFirstAndMedian(name.constData(), repeats, [&] { return liveSnapshot(repository, changed); });
        return 0;
    }
    const int repeats = std::max(1, atoi(argv[3]));
    std::vector<double> firstThousand;
    tsBenchMeasureFirstAndMedian("history-all", repeats, [&] {
        TSLGitCommitHistory history(repository);
        HistoryMilestones milestones;
        history.setDelegate(&milestones);
        milestones.clock.start();
        history.start();
        milestones.loop.exec();
        history.setDelegate(nullptr);
        if (milestones.firstThousandMilliseconds >= 0) {
            firstThousand.push_back(milestones.firstThousandMilliseconds);
        }
        return qint64(history.unfilteredCommitHistory().size());
    });
    std::printf("history-1000 - %.1f %lld\n", tsBenchMedian(firstThousand), firstThousand.empty() ? 0LL : 1000LL);
    return 0;
}
