// The file history panel and the commit list on a long history, offscreen.
// The panel is opened for the file every commit changes: the time to its
// first rows, to the complete list, and the longest stretch in which the
// event loop did not answer while it loaded (a 5 ms timer's largest gap).
// Then a commit list of every commit: its first paint, one filter
// keystroke and the scroll to its end. Prints "<name> <first ms> <median ms>
// <count>" (the gap's count is its milliseconds); run_history_panel.sh runs
// git log beside it.

#include "TSBenchFirstAndMedian.h"
#include "TSBenchGitRepository.h"

#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLGitCommitListViewController.h"
#include "TSLGitFileHistory.h"
#include "TSLGitHistoryTableView.h"
#include "TSLGitHistoryViewController.h"
#include "TSResourceManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

namespace {

// The panel of the file from its creation to its complete list.
struct PanelLoadTimes
{
    double firstRows = 0;
    double complete = 0;
    double longestGap = 0;
    qint64 entries = 0;
};

PanelLoadTimes loadPanel(const QString &filePath, qint64 expected)
{
    TSFileArrayController files;
    const auto resource
        = TSResourceManager::sharedManager()
              .lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(filePath)}, false, TSOrigin::FileOpen)
              .first();
    files.addObject(resource, TSFileArrayController::SpotA);
    TSLGitHistoryViewController panel;
    panel.view()->resize(270, 900);
    panel.view()->show();
    PanelLoadTimes times;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        times.longestGap = std::max(times.longestGap, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    clock.start();
    sinceTick.start();
    ticker.start();
    panel.setFileArrayController(&files);
    panel.setFile(files.arrangedObjects().first());
    // Complete: the final list has come (the history holds it) and the indicator has stopped.
    const auto complete = [&] {
        return panel.fileHistory() && panel.fileHistory()->historyItems() && !panel.isProgressShown()
            && panel.fileHistoryEntries().size()
            >= std::min<qint64>(expected, qint64(panel.fileHistory()->historyItems()->size()));
    };
    while (!complete()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (times.firstRows == 0 && panel.rowCount() > 0) {
            panel.view()->repaint();
            times.firstRows = double(clock.nsecsElapsed()) / 1e6;
        }
        if (clock.elapsed() > 600000)
            break;
    }
    panel.view()->repaint();
    times.complete = double(clock.nsecsElapsed()) / 1e6;
    times.entries = panel.fileHistoryEntries().size();
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "Usage: history-panel-bench REPOSITORY FILE [REPEATS] [FILTER] [VERSIONS]\n");
        return 2;
    }
    const int repeats = argc > 3 ? std::max(1, atoi(argv[3])) : 3;
    const QString filter = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("topic 12");
    const std::shared_ptr<TSLGitRepository> repository = tsBenchOpenRepository("history-panel-bench", argv[1]);
    if (!repository)
        return 1;
    const QString filePath = QDir(QString::fromLocal8Bit(argv[1])).filePath(QString::fromLocal8Bit(argv[2]));

    const TSLCommitGraphLayout::CommitList commits = tsBenchReadCommitHistory(repository);
    // The number of versions git lists for the file; the panel is complete when it has as many.
    const qint64 expected = argc > 5 ? atoll(argv[5]) : 1;

    std::vector<double> firstRows;
    std::vector<double> complete;
    std::vector<double> longestGaps;
    qint64 entries = 0;
    for (int round = 0; round < repeats; ++round) {
        const PanelLoadTimes times = loadPanel(filePath, expected);
        firstRows.push_back(times.firstRows);
        complete.push_back(times.complete);
        longestGaps.push_back(times.longestGap);
        entries = times.entries;
    }
    tsBenchPrintFirstAndMedian("panel-first-rows", firstRows, entries);
    tsBenchPrintFirstAndMedian("panel-complete", complete, entries);
    tsBenchPrintFirstAndMedian("panel-longest-gap", longestGaps, qint64(tsBenchMedian(longestGaps)));

    TSLGitCommitListViewController list;
    list.view()->resize(320, 900);
    list.view()->show();
    tsBenchMeasureFirstAndMedian("list-first-paint", repeats, [&] {
        list.setCommits({});
        list.setCommits(commits);
        list.view()->repaint();
        return qint64(list.presentation().rows.size());
    });
    // Each round types one more character onto the filter, as a keystroke does.
    int typed = 0;
    tsBenchMeasureFirstAndMedian("list-filter-keystroke", repeats, [&] {
        list.setFilterString(filter.left(std::max(1, int(filter.size()) - repeats + 1 + typed++)));
        list.view()->repaint();
        return qint64(list.presentation().rows.size());
    });
    list.setFilterString(QString());
    tsBenchMeasureFirstAndMedian("list-scroll-to-end", repeats, [&] {
        list.tableView()->scrollToTop();
        QApplication::processEvents();
        list.tableView()->scrollToBottom();
        list.view()->repaint();
        return qint64(list.tableView()->verticalScrollBar()->value());
    });
    return 0;
}
