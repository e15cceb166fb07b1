// Times the commits between a changeset's two sides: two branches that
// parted long ago, loaded as a changeset window loads them, with the right
// side's own commits only and with both sides' commits; then the right
// side's commits in the changeset window's commit-history sidebar (offscreen),
// fed as the window feeds it: the time to its first rows on screen while the
// history streams in, and to its complete list. Prints "<name> <first ms>
// <median ms> <count>"; run_changeset_history.sh runs git rev-list beside it.

#include "TSBenchFirstAndMedian.h"
#include "TSBenchGitRepository.h"

#include "TGCDifftoolConfiguration.h"
#include "TSLChangesetCommitHistoryLoader.h"
#include "TSLChangesetSidebarCommitHistoryViewController.h"
#include "TSLGitCommitListViewController.h"
#include "TSLGitHistoryTableView.h"

#include <QApplication>
#include <QEventLoop>

#include <cstdio>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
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
    tsBenchMeasureFirstAndMedian("right-side", repeats,
                                 [&] { return load(TSLChangesetCommitHistoryComparisonMode::RightSideOnly); });
    tsBenchMeasureFirstAndMedian("both-sides", repeats,
                                 [&] { return load(TSLChangesetCommitHistoryComparisonMode::BothSides); });

    struct SidebarTimes
    {
        double firstRows = 1e300;
        double complete = 1e300;
        qint64 rows = 0;
    };
    std::vector<double> firstRows;
    std::vector<double> completes;
    qint64 rows = 0;
    for (int round = 0; round < repeats; ++round) {
        TSLChangesetSidebarCommitHistoryViewController sidebar;
        sidebar.view()->resize(300, 900);
        sidebar.view()->show();
        sidebar.showLoadingText(QString());
        QApplication::processEvents();
        SidebarTimes times;
        QElapsedTimer clock;
        QEventLoop loop;
        const auto show = [&](const TSLChangesetCommitHistoryLoader::ResultPointer &result, bool complete) {
            sidebar.showCommitList(result->commits, result->contextItems, result->commitSideByHash,
                                   result->comparisonRefNames, complete);
            sidebar.view()->repaint();
            const double now = double(clock.nsecsElapsed()) / 1e6;
            times.firstRows = std::min(times.firstRows, now);
            if (complete) {
                times.complete = now;
                times.rows = sidebar.commitListViewController()->commits().size();
                loop.quit();
            }
        };
        clock.start();
        TSLChangesetCommitHistoryLoader::loadHistoryForConfiguration(
            configuration, TSLChangesetCommitHistoryComparisonMode::RightSideOnly,
            [&](const TSLChangesetCommitHistoryLoader::ResultPointer &result) { show(result, true); },
            [&](const TSLChangesetCommitHistoryLoader::ResultPointer &result) { show(result, false); });
        loop.exec();
        firstRows.push_back(times.firstRows);
        completes.push_back(times.complete);
        rows = times.rows;
    }
    tsBenchPrintFirstAndMedian("sidebar-first-rows", firstRows, rows);
    tsBenchPrintFirstAndMedian("sidebar-complete", completes, rows);
    return 0;
}
