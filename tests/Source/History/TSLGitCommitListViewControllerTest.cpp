#include "TSLGitCommitListViewController.h"
#include "HistoryTestSupport.h"
#include "TSLCommitGraphCellView.h"
#include "TSLCommitGraphView.h"
#include "TSLGitHistoryTableView.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using CommitList = QList<std::shared_ptr<TSLGitCommit>>;

QString commitListHash(const QString &name)
{
    return (name + QString(40, QLatin1Char('0'))).left(40);
}

std::shared_ptr<TSLGitCommit> listCommit(const QString &name, const QStringList &parents, int day)
{
    TGICommitInformation information;
    information.commitHash = commitListHash(name);
    for (const QString &parent : parents)
        information.parentHashes.append(commitListHash(parent));
    information.firstParentHash = information.parentHashes.value(0);
    information.summary = QStringLiteral("Commit ") + name;
    information.message = information.summary;
    information.authorName = QStringLiteral("Ada");
    information.committerDate = QDateTime(QDate(2024, 5, 1).addDays(day), QTime(12, 0));
    return historyTestCommit(information);
}

// Three tips forked from one base at the top, then a long straight line.
CommitList forkedThenStraightHistory()
{
    CommitList commits = {listCommit("a1", {"b0"}, 60), listCommit("c1", {"b0"}, 59), listCommit("d1", {"b0"}, 58),
                          listCommit("b0", {"e0"}, 57)};
    for (int index = 0; index < 30; ++index)
        commits.append(listCommit(QStringLiteral("e%1").arg(index),
                                  index < 29 ? QStringList{QStringLiteral("e%1").arg(index + 1)} : QStringList{},
                                  56 - index));
    return commits;
}

qint64 widestLaneCountOfRows(const TSLGitCommitListPresentation &presentation, int first, int last)
{
    qint64 lanes = 1;
    for (int row = first; row <= last && row < presentation.rows.size(); ++row)
        if (presentation.rows.at(row).graphRow)
            lanes = std::max(lanes, presentation.rows.at(row).graphRow->laneCount());
    return lanes;
}

} // namespace

TEST(CommitList, GutterFollowsTheLanesOfTheVisibleRows)
{
    TSLGitCommitListViewController list;
    list.view()->resize(320, 300);
    list.view()->show();
    list.setCommits(forkedThenStraightHistory());
    QApplication::processEvents();
    TSLGitHistoryTableView *table = list.tableView();
    const int lastVisible = table->rowAt(table->viewport()->height() - 1);
    ASSERT_GE(lastVisible, 2);
    ASSERT_EQ(widestLaneCountOfRows(list.presentation(), 0, lastVisible), 3);
    EXPECT_EQ(list.currentGraphGutterWidth(), 35);

    table->scrollToBottom();
    QApplication::processEvents();
    const int firstVisible = table->rowAt(0);
    ASSERT_EQ(widestLaneCountOfRows(list.presentation(), firstVisible, int(list.presentation().rows.size()) - 1), 1);
    EXPECT_EQ(list.currentGraphGutterWidth(), 15);
    // Header rows are 24 high and commit rows 70.
    for (int row = 0; row < list.presentation().rows.size(); ++row) {
        const bool header = list.presentation().rows.at(row).kind == TSLGitCommitListRowItem::Header;
        EXPECT_EQ(table->rowHeight(row), header ? 24 : 70) << row;
    }
}

TEST(CommitList, FiltersOnlyListsOfMoreThanOneRowAndKeepsTheSelectedHash)
{
    TSLGitCommitListViewController list;
    list.view()->resize(320, 400);
    list.setCommits({listCommit("f1", {}, 1)});
    list.setFilterString("zzz");
    EXPECT_EQ(list.filterString(), "");
    EXPECT_FALSE(list.isNoResultsOverlayShown());

    list.setCommits({listCommit("f3", {"f2"}, 3), listCommit("f2", {"f1"}, 2), listCommit("f1", {}, 1)});
    list.setSelectedCommitHash(commitListHash("f2"));
    const int rowOfF2 = list.tableView()->selectedRow();
    ASSERT_GE(rowOfF2, 0);
    const int rebuilds = list.rebuildCount();
    list.setFilterString("commit f3");
    list.setFilterString("commit f3");
    EXPECT_EQ(list.rebuildCount(), rebuilds + 1);
    EXPECT_EQ(list.tableView()->selectedRow(), -1);
    EXPECT_EQ(list.selectedCommitHash(), commitListHash("f2"));
    list.setFilterString("no such commit");
    EXPECT_TRUE(list.isNoResultsOverlayShown());
    EXPECT_EQ(list.noResultsLabel()->text(), "No Filter Results");
    list.setFilterString(QString());
    EXPECT_FALSE(list.isNoResultsOverlayShown());
    EXPECT_EQ(list.tableView()->selectedRow(), rowOfF2);

    // Choosing a row with the keyboard tells the handler once.
    QStringList chosen;
    list.setSelectionHandler([&](const std::shared_ptr<TSLGitCommit> &commit) { chosen.append(commit->commitHash()); });
    list.tableView()->selectRowAlone(rowOfF2 + 1);
    EXPECT_EQ(chosen, QStringList({commitListHash("f1")}));
    EXPECT_EQ(list.selectedCommitHash(), commitListHash("f1"));
}

TEST(CommitList, DropsNamesForAReplacedListAndNamesTheComparedLines)
{
    TSLGitCommitListViewController list;
    list.setCommits({listCommit("g2", {"g1"}, 2), listCommit("g1", {}, 1)});
    const quint64 first = list.refNameLookupGeneration();
    // The topic's own commit is on the second side, the base's own on the first; the root is shared.
    list.setCommitSideByHash({{commitListHash("h3"), 1}, {commitListHash("h2"), 0}});
    list.setComparisonRefNames({"main", "topic"});
    list.setCommits({listCommit("h3", {"h1"}, 3), listCommit("h2", {"h1"}, 2), listCommit("h1", {}, 1)});
    ASSERT_GT(list.refNameLookupGeneration(), first);
    list.applyRefNames(first, {{commitListHash("g2"), "old"}});
    EXPECT_TRUE(list.refNamesByCommitHash().isEmpty());

    list.applyRefNames(list.refNameLookupGeneration(), {{commitListHash("h3"), "feature"}});
    EXPECT_EQ(list.refNamesByCommitHash().value(commitListHash("h3")), "feature");
    // The base and branch lines take the compared revisions' names.
    int namedLines = 0;
    QStringList lines;
    for (const TSLCommitGraphBranch &branch : list.graphBranches()) {
        lines.append(QStringLiteral("%1:%2:%3").arg(branch.lane).arg(qint64(branch.role)).arg(branch.name));
        if (branch.role == TSLCommitGraphBranch::RoleOther)
            continue;
        EXPECT_EQ(list.branchNameByLane().value(branch.lane),
                  branch.role == TSLCommitGraphBranch::RoleBase ? "main" : "topic");
        ++namedLines;
    }
    EXPECT_EQ(namedLines, 2) << lines.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(TSLGitCommitListViewController::tipHashesForCommits(
                  {listCommit("m", {"p", "q"}, 3), listCommit("q", {"p"}, 2), listCommit("p", {}, 1)}),
              QStringList({commitListHash("m"), commitListHash("q")}));
}

TEST(CommitList, ALineOfTheRightSidesCommitsAloneTakesTheRightSidesName)
{
    // The right side's own commits only (no sides): a straight line and a fork.
    TSLGitCommitListViewController list;
    list.setComparisonRefNames({"main", "topic"});
    list.setCommits({listCommit("k3", {"k2"}, 3), listCommit("j2", {"k1"}, 2), listCommit("k2", {"k1"}, 2),
                     listCommit("k1", {}, 1)});
    QStringList named;
    for (const TSLCommitGraphBranch &branch : list.graphBranches())
        named.append(list.branchNameByLane().value(branch.lane));
    EXPECT_TRUE(named.contains("topic")) << named.join(' ').toStdString();
    EXPECT_FALSE(named.contains("main")) << "no line holds the left side's commits";
    EXPECT_EQ(list.branchNameByLane().value(0), "topic");
}

TEST(CommitList, AsksTheTipsNamesOfTheRepositoryInOneRequest)
{
    // Kept to the end, as the cached repository is.
    static QTemporaryDir folder;
    const auto git = [&](const QStringList &arguments) {
        return QProcess::execute(QStringLiteral("git"), QStringList({"-C", folder.path()}) + arguments);
    };
    ASSERT_EQ(git({"init", "-q", "-b", "main"}), 0);
    for (const char *message : {"one", "two"})
        ASSERT_EQ(git({"-c", "user.name=Ada", "-c", "user.email=ada@example.org", "commit", "-q", "--allow-empty", "-m",
                       message}),
                  0);
    ASSERT_EQ(git({"checkout", "-q", "-b", "topic", "HEAD~1"}), 0);
    ASSERT_EQ(
        git({"-c", "user.name=Ada", "-c", "user.email=ada@example.org", "commit", "-q", "--allow-empty", "-m", "side"}),
        0);
    const auto repository
        = TSLGitRepositoryCache::sharedCache().repositoryForURL(QUrl::fromLocalFile(folder.path()), false, false);
    ASSERT_TRUE(repository);
    CommitList commits;
    for (const char *revision : {"topic", "main", "main~1"})
        commits.append(TSLGitCommit::commitForRevision(repository, QString::fromLatin1(revision)));
    ASSERT_TRUE(commits.at(0) && commits.at(1) && commits.at(2));

    // One request answers for every tip; a commit without a reference is left out.
    EXPECT_EQ(repository->references().firstMatchingReferenceShorthandsForCommitHashes(
                  {commits.at(0)->commitHash(), commits.at(2)->commitHash()}),
              (QHash<QString, QString>{{commits.at(0)->commitHash(), "topic"}}));

    TSLGitCommitListViewController list;
    list.setCommits(commits);
    QElapsedTimer timer;
    timer.start();
    while (list.refNamesByCommitHash().isEmpty() && timer.elapsed() < 10000)
        QTest::qWait(20);
    EXPECT_EQ(list.refNamesByCommitHash(),
              (QHash<QString, QString>{{commits.at(0)->commitHash(), "topic"}, {commits.at(1)->commitHash(), "main"}}));
}

// A history streaming in replaces the rows while the table's layout of them is still pending.
// The rows' widgets made then stood at the top of the list, over the first row, until the
// layout ran: the next paint showed them stacked there, and the replaced rows' widgets too.
// Every widget in the viewport stands in its row, and no other is left showing.
TEST(CommitList, ARowWidgetMadeForAStreamingListStandsInItsRowAtOnce)
{
    TSLGitCommitListViewController list;
    list.view()->resize(320, 400);
    list.view()->show();
    const CommitList all = forkedThenStraightHistory();
    list.setCommits(all.mid(0, 8));
    QApplication::processEvents();
    TSLGitHistoryTableView *table = list.tableView();
    for (const qsizetype shown : {qsizetype(20), all.size()}) {
        SCOPED_TRACE(shown);
        list.setCommits(all.mid(0, shown));
        // No event processed: what a paint now would show.
        ASSERT_TRUE(table->showsScreenOfRows());
        QList<const QWidget *> cells;
        for (int row : table->cellRows())
            cells.append(table->existingCellForRow(row));
        for (const QWidget *child : table->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(!child->isVisible() || cells.contains(child)) << "a replaced row's widget still shows";
    }
}

// A batch of a history streaming into a shown list adds its rows below the shown ones: those keep
// their widgets, the one whose graph changed (the old last row, whose line now goes on down)
// draws the new graph row at once, and a chosen commit among the new rows is selected.
TEST(CommitList, ABatchAddsRowsBelowTheShownOnesWithoutMakingThemAgain)
{
    CommitList line;
    for (int index = 0; index < 12; ++index)
        line.append(listCommit(QStringLiteral("s%1").arg(index),
                               index < 11 ? QStringList{QStringLiteral("s%1").arg(index + 1)} : QStringList{},
                               20 - index));
    TSLGitCommitListViewController list;
    list.view()->resize(320, 1000);
    list.view()->show();
    list.setCommits(line.mid(0, 5));
    QApplication::processEvents();
    TSLGitHistoryTableView *table = list.tableView();
    QList<const QWidget *> shown;
    for (int row = 0; row < 5; ++row)
        shown.append(table->existingCellForRow(row));
    ASSERT_FALSE(shown.contains(nullptr));
    const auto lastGraph = list.presentation().rows.at(4).graphRow;
    // Chosen before it is listed, as a commit's details can choose it.
    list.setSelectedCommitHash(line.at(8)->commitHash());
    EXPECT_EQ(table->selectedRow(), -1);

    list.setCommits(line);
    EXPECT_EQ(table->selectedRow(), list.presentation().rowIndexByCommitHash.value(line.at(8)->commitHash()));
    EXPECT_EQ(list.presentation().keptRowCount, 5);
    EXPECT_EQ(table->model()->rowCount(), 12);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(table->existingCellForRow(row), shown.at(row)) << row;
    const auto newGraph = list.presentation().rows.at(4).graphRow;
    ASSERT_TRUE(newGraph && lastGraph);
    EXPECT_FALSE(*newGraph == *lastGraph);
    const auto *graphCell = table->existingCellForRow(4)->findChild<TSLCommitGraphCellView *>();
    ASSERT_TRUE(graphCell);
    EXPECT_EQ(graphCell->graphView()->row(), newGraph);
    EXPECT_TRUE(table->showsScreenOfRows());
}

// A history streaming in says its context rows again with every batch and mostly adds commits
// below the same tips: neither rebuilds the list nor asks the tips' names again.
TEST(CommitList, BatchesOfAStreamingHistoryAskNamesOnlyForNewTips)
{
    TSLGitCommitListViewController list;
    const CommitList history = {listCommit("m", {"p", "q"}, 5), listCommit("p", {"r"}, 4), listCommit("q", {"r"}, 3),
                                listCommit("r", {"s"}, 2), listCommit("s", {}, 1)};
    const QList<TSLGitCommitListContextItem> rows = {{"Working Copy", "2 changes", "working copy"}};
    list.setCommits(history.mid(0, 1));
    list.setContextItems(rows);
    const quint64 asked = list.refNameLookupGeneration();
    const int rebuilds = list.rebuildCount();

    list.setCommits(history.mid(0, 2));
    list.setContextItems(rows);
    EXPECT_EQ(list.rebuildCount(), rebuilds + 1) << "the same context rows rebuild nothing";
    EXPECT_EQ(list.refNameLookupGeneration(), asked) << "the tip is the same";

    // The merged-in parent now listed is a tip of its own.
    list.setCommits(history.mid(0, 3));
    EXPECT_EQ(list.refNameLookupGeneration(), asked + 1);
    list.setCommits(history);
    EXPECT_EQ(list.refNameLookupGeneration(), asked + 1);
    list.setContextItems({});
    EXPECT_EQ(list.rebuildCount(), rebuilds + 4);

    // Another list with the same tip asks again: the names known were dropped with the old list.
    list.setCommits(history.mid(0, 1));
    EXPECT_EQ(list.refNameLookupGeneration(), asked + 2);
}
