#include "HistoryTestSupport.h"
#include "TSLCommitGraphView.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitListViewController.h"
#include "TSLGitRepository.h"
#include "TSScreenshotPath.h"
#include "VLOperationQueue.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// A topic merged into main, an unmerged feature beside it, over two months.
TSLCommitGraphLayout::CommitList screenHistory()
{
    struct Entry
    {
        const char *hash;
        QStringList parents;
        const char *summary;
        int day;
    };
    const auto hash = [](const char *name) { return (QString::fromLatin1(name) + QString(40, QLatin1Char('0'))).left(40); };
    const Entry entries[] = {
        {"c1", {hash("b2")}, "Tidy the parser", 40},
        {"f2", {hash("f1")}, "Feature: second step", 38},
        {"b2", {hash("b1"), hash("d3")}, "Merge branch 'topic' into main", 36},
        {"d3", {hash("d2")}, "Topic: finish", 34},
        {"f1", {hash("a1")}, "Feature: first step", 30},
        {"d2", {hash("d1")}, "Topic: tests", 28},
        {"b1", {hash("a1")}, "Fix a crash on empty input", 20},
        {"d1", {hash("a1")}, "Topic: start", 15},
        {"a1", {}, "Initial commit", 1},
    };
    TSLCommitGraphLayout::CommitList commits;
    for (const Entry &entry : entries) {
        TGICommitInformation information;
        information.commitHash = hash(entry.hash);
        information.parentHashes = entry.parents;
        information.firstParentHash = entry.parents.value(0);
        information.summary = QString::fromLatin1(entry.summary);
        information.message = information.summary;
        information.authorName = QStringLiteral("Ada Lovelace");
        information.authorEmail = QStringLiteral("ada@example.org");
        information.committerDate = QDateTime(QDate(2024, 1, 1).addDays(entry.day), QTime(10, 30));
        commits.append(historyTestCommit(information));
    }
    return commits;
}

} // namespace

// The commit list the changeset window hosts, on screen: dated headers, each
// commit with its graph on its left, and the graph's tip named in the tooltip
// that pointing at it shows.
TEST(CommitListScreen, GraphBesideHistoryCells)
{
    TSLGitCommitListViewController list;
    const TSLGitCommitListViewController::CommitPointer tip = screenHistory().constFirst();
    QList<TSLGitCommitListViewController::CommitPointer> commits;
    for (const auto &commit : screenHistory())
        commits.append(commit);
    list.setCommits(commits);
    // The names come from the repository's worker; its own answer (none: the
    // commits are made up) is in before the list gets the names of its tips.
    commits.first()->repository()->workingQueue().waitUntilAllOperationsAreFinished();
    QCoreApplication::processEvents();
    list.applyRefNames(list.refNameLookupGeneration(),
                       {{commits.at(0)->commitHash(), QStringLiteral("main")}, {commits.at(1)->commitHash(), QStringLiteral("feature")}});

    QWidget *view = list.view();
    view->setWindowTitle(QStringLiteral("Commits"));
    view->resize(520, 560);
    view->move(40, 40);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_EQ(list.presentation().graphLaneCount, 3);

    // The graph of the top commit row: the one nearest the list's top.
    TSLCommitGraphView *topGraph = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (TSLCommitGraphView *graph : view->findChildren<TSLCommitGraphView *>()) {
            if (graph->isVisible() && (!topGraph || graph->mapTo(view, QPoint()).y() < topGraph->mapTo(view, QPoint()).y()))
                topGraph = graph;
        }
        return topGraph != nullptr;
    }));

    // Pointing at the top row's node shows its line's name.
    const QPoint node(int(TSLCommitGraphView::xForLane(0)), topGraph->height() / 2);
    QTest::mouseMove(topGraph, node - QPoint(4, 0));
    QTest::mouseMove(topGraph, node);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("main (tip)"));
    QTest::qWait(200);
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(QStringLiteral("commit-list.png")));
    QToolTip::hideText();
}
