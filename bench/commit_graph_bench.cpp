// The commit list of a long history: its commits read once through the
// repository's commit history, then, each timed REPEATS times (the median), the graph
// layout alone, a commit list's rows from scratch (sorting, sections, texts,
// layout), one filter keystroke on the built list (the layout kept) and a
// commit list taking the history batch by batch as the Git service streams it.
// Prints "<name> <first ms> <median ms> <count>"; run_commit_graph.sh runs
// git log beside it.

#include "TSLCommitGraphLayout.h"
#include "TSLGitCommitListRowBuilder.h"
#include "TSLGitCommitListViewController.h"

#include "TSBenchFirstAndMedian.h"
#include "TSBenchGitRepository.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Usage: commit-graph-bench REPOSITORY [REPEATS] [FILTER]\n");
        return 2;
    }
    const int repeats = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const QString filter = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("topic 12");
    const std::shared_ptr<TSLGitRepository> repository = tsBenchOpenRepository("commit-graph-bench", argv[1]);
    if (!repository)
        return 1;

    TSLCommitGraphLayout::CommitList commits;
    tsBenchMeasureFirstAndMedian("read", 1, [&] {
        commits = tsBenchReadCommitHistory(repository);
        return qint64(commits.size());
    });
    const TSLCommitGraphLayout::CommitList sorted = TSLGitCommitListRowBuilder::sortedCommits(commits);

    tsBenchMeasureFirstAndMedian("graph-layout", repeats, [&] {
        const TSLCommitGraphLayout layout(sorted);
        return layout.laneCount();
    });
    const auto array = std::make_shared<const TSLCommitGraphLayout::CommitList>(commits);
    tsBenchMeasureFirstAndMedian("rows", repeats, [&] {
        TSLGitCommitListRowBuilder builder;
        return qint64(builder.presentation(array, {}, nullptr, nullptr, QString()).rows.size());
    });
    TSLGitCommitListRowBuilder builder;
    builder.presentation(array, {}, nullptr, nullptr, QString());
    tsBenchMeasureFirstAndMedian("filter-keystroke", repeats, [&] {
        return qint64(builder.presentation(array, {}, nullptr, nullptr, filter).rows.size());
    });
    // The service's batches: 100 commits, then four times more each, at most 4,000; then the
    // complete list once more, as its end says it.
    tsBenchMeasureFirstAndMedian("streamed-list", repeats, [&] {
        TSLGitCommitListViewController list;
        qsizetype end = 0;
        for (qsizetype batch = 100; end < commits.size(); batch = std::min<qsizetype>(batch * 4, 4000)) {
            end = std::min(commits.size(), end + batch);
            list.setCommits(commits.mid(0, end));
        }
        list.setCommits(commits);
        return qint64(list.presentation().rows.size());
    });
    return 0;
}
