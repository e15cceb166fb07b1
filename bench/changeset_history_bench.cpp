// Times the commits between a changeset's two sides: two branches that
// parted long ago, loaded as a changeset window loads them, with the right
// side's own commits only and with both sides' commits. Prints "<name>
// <first ms> <best ms> <count>"; run_changeset_history.sh runs git rev-list
// beside it.

#include "TSBenchFirstAndBest.h"
#include "TSBenchGitRepository.h"

#include "TGCDifftoolConfiguration.h"
#include "TSLChangesetCommitHistoryLoader.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "Usage: changeset-history-bench REPOSITORY LEFT RIGHT REPEATS\n");
        return 2;
    }
    const std::shared_ptr<TSLGitRepository> repository = tsBenchOpenRepository("changeset-history-bench", argv[1]);
    if (!repository)
        return 1;
    const auto configuration = TGCDifftoolConfiguration::makeWithURL(
        repository->workingCopyURL(), {QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])});
    const int repeats = std::max(1, atoi(argv[4]));
    const auto load = [&](TSLChangesetCommitHistoryComparisonMode mode) {
        QEventLoop loop;
        qint64 count = -1;
        TSLChangesetCommitHistoryLoader::loadHistoryForConfiguration(
            configuration, mode, [&](const TSLChangesetCommitHistoryLoader::ResultPointer &result) {
                count = result->commits.size();
                loop.quit();
            });
        loop.exec();
        return count;
    };
    tsBenchMeasureFirstAndBest("right-side", repeats, [&] { return load(TSLChangesetCommitHistoryComparisonMode::RightSideOnly); });
    tsBenchMeasureFirstAndBest("both-sides", repeats, [&] { return load(TSLChangesetCommitHistoryComparisonMode::BothSides); });
    return 0;
}
