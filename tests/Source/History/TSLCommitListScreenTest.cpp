/*
 * Puts the commit list in a real window and checks what ends up on screen: the graph's lanes and
 * the tooltip of its tip, row selection by a click on message text, and room for a two-line
 * message at three font sizes. The tests share one made-up history from screenHistory, hand it to
 * a new list controller and look at cells only after the window is exposed. Cells can appear later
 * than the window, so some lookups are repeated until they succeed. The tests need a running
 * display, and the click test needs the xdotool program as well.
 */
#include "HistoryTestSupport.h"
#include "TSLCommitGraphView.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitListViewController.h"
#include "TSLGitHistoryCellView.h"
#include "TSLGitHistoryTableView.h"
#include "TSLGitRepository.h"
#include "TSScreenshotPath.h"
#include "VLOperationQueue.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// A topic merged into main, an unmerged feature beside it, over two months.
TSLCommitGraphLayout::CommitList screenHistory()
{
    // Parents are given as padded hashes already, while the hash field holds the short name that
    // the loop below pads. The day counts from 1 January 2024, so 40 is 10 February.
    struct Entry
    {
        const char *hash;
        QStringList parents;
        const char *summary;
        int day;
    };
    // Pads a short name with zeros to the 40 characters of a full hash: "c1" plus 40 zeros is 42
    // characters, cut to "c1" and 38 zeros.
    const auto hash
        = [](const char *name) { return (QString::fromLatin1(name) + QString(40, QLatin1Char('0'))).left(40); };
    // Newest first, with each child above its parents. The main line is c1, b2, b1, a1; the topic
    // d3, d2, d1 joins at b2; the feature f2, f1 is merged nowhere. Between b2 and d1 the three
    // lines run side by side, which is where the expected lane count of 3 comes from.
    const Entry entries[] = {
        {"c1", {hash("b2")}, "Tidy the parser", 40},
        {"f2", {hash("f1")}, "Feature: second step", 38},
        {"b2", {hash("b1"), hash("d3")}, "Merge branch 'topic' into main", 36},
        {"d3", {hash("d2")}, "Topic: finish", 34},
        {"f1", {hash("a1")}, "Feature: first step", 30},
        {"d2", {hash("d1")}, "Topic: tests", 28},
        {"b1",
         {hash("a1")},
         "Fix a crash on empty input when the reader meets a file that ends without its last line break",
         20},
        {"d1", {hash("a1")}, "Topic: start", 15},
        {"a1", {}, "Initial commit", 1},
    };
    TSLCommitGraphLayout::CommitList commits;
    for (const Entry &entry : entries) {
        TGICommitInformation information;
        information.commitHash = hash(entry.hash);
        information.parentHashes = entry.parents;
        // For "a1", which has no parents, value(0) gives an empty string, where at(0) would be out
        // of range.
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
    // Lets this thread handle what the finished operations posted to it, so that nothing of theirs
    // is delivered after the names set next.
    QCoreApplication::processEvents();
    // The generation is read after setCommits, so the names count as the answer to the current
    // lookup. Index 0 is c1, the tip of main, and index 1 is f2, the tip of the feature.
    list.applyRefNames(list.refNameLookupGeneration(),
                       {{commits.at(0)->commitHash(), QStringLiteral("main")},
                        {commits.at(1)->commitHash(), QStringLiteral("feature")}});

    QWidget *view = list.view();
    view->setWindowTitle(QStringLiteral("Commits"));
    view->resize(520, 560);
    view->move(40, 40);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_EQ(list.presentation().graphLaneCount, 3);

    // The graph of the top commit row: the one nearest the list's top.
    TSLCommitGraphView *topGraph = nullptr;
    // The lambda is run again, with events handled in between, until a graph is visible. Heights
    // are compared in the window's coordinates because each graph's own position is relative to
    // its parent, and findChildren promises no order from top to bottom.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (TSLCommitGraphView *graph : view->findChildren<TSLCommitGraphView *>()) {
            if (graph->isVisible()
                && (!topGraph || graph->mapTo(view, QPoint()).y() < topGraph->mapTo(view, QPoint()).y()))
                topGraph = graph;
        }
        return topGraph != nullptr;
    }));

    // Pointing at the top row's node shows its line's name.
    const QPoint node(int(TSLCommitGraphView::xForLane(0)), topGraph->height() / 2);
    // Two moves, the first ending four pixels to the left, so that the second is a real movement
    // onto the node wherever the pointer was before.
    QTest::mouseMove(topGraph, node - QPoint(4, 0));
    QTest::mouseMove(topGraph, node);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("main (tip)"));
    QTest::qWait(200);
    // Window 0 stands for the whole screen. The tooltip is a window of its own and would be absent
    // from a picture of the list alone.
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(QStringLiteral("commit-list.png")));
    QToolTip::hideText();
}

TEST(CommitListScreen, AClickOnACommitsMessageSelectsItsRow)
{
    TSLGitCommitListViewController list;
    list.setCommits(screenHistory());
    QWidget *window = list.view();
    window->resize(420, 500);
    window->move(40, 40);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    TSLGitHistoryTableView *table = list.tableView();
    int row = -1;
    QLabel *message = nullptr;
    // The search takes the first row from 2 onwards whose message is visible. A row may have no
    // cell at the moment, or a cell without a history view, and both are passed over.
    for (int candidate = 2; candidate < table->model()->rowCount() && !message; ++candidate) {
        QWidget *cell = table->existingCellForRow(candidate);
        auto *history = cell ? cell->findChild<TSLGitHistoryCellView *>() : nullptr;
        if (history && history->messageLabel()->isVisible()) {
            row = candidate;
            message = history->messageLabel();
        }
    }
    ASSERT_TRUE(message) << "no commit row with its message on screen";
    // If the row were selected already, the wait at the end would succeed without the click having
    // done anything.
    ASSERT_NE(table->selectedRow(), row);

    // A real pointer click through the X server on the message's text.
    const QPoint inWindow = message->mapTo(window, QPoint(12, message->height() / 2));
    // This blocks until xdotool exits. A program that can't be started gives a negative result, so
    // its absence fails here and not as a missing selection. The click itself is handled later,
    // while qWaitFor runs the event loop.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                 QString::number(window->winId()), QString::number(inWindow.x()),
                                 QString::number(inWindow.y()), QStringLiteral("click"), QStringLiteral("1")}),
              0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->selectedRow() == row; }, 5000))
        << "selected row " << table->selectedRow() << ", clicked row " << row;
}

static void expectBothMessageLinesShown();

// A message too long for one line shows its second line whole within the
// row, with the desktop's font at its usual sizes and at a large one.
TEST(CommitListScreen, ARowShowsBothLinesOfItsMessage)
{
    const QFont desktopFont = QApplication::font();
    for (const qreal pointSize : {10.0, 13.0, 16.0}) {
        SCOPED_TRACE(pointSize);
        QFont font = desktopFont;
        font.setPointSizeF(pointSize);
        // The font is set before the helper builds its list, so the rows are laid out with this
        // size from the start.
        QApplication::setFont(font);
        expectBothMessageLinesShown();
    }
    // The font belongs to the whole application, so it is put back for later tests. A failed
    // ASSERT in the helper leaves only the helper, and this line still runs.
    QApplication::setFont(desktopFont);
}

// Builds a narrow list, finds the row with the long message and compares the label with the font's
// line spacing and with the row's lower edge.
static void expectBothMessageLinesShown()
{
    TSLGitCommitListViewController list;
    list.setCommits(screenHistory());
    QWidget *window = list.view();
    window->resize(360, 700);
    window->move(40, 40);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    TSLGitHistoryTableView *table = list.tableView();
    TSLGitHistoryCellView *wrapped = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (int row = 0; row < table->model()->rowCount() && !wrapped; ++row) {
            QWidget *cell = table->existingCellForRow(row);
            auto *history = cell ? cell->findChild<TSLGitHistoryCellView *>() : nullptr;
            if (history && history->messageLabel()->text().startsWith(QStringLiteral("Fix a crash")))
                wrapped = history;
        }
        return wrapped != nullptr;
    }));
    QTest::qWait(200);
    QLabel *message = wrapped->messageLabel();
    const int lineSpacing = message->fontMetrics().lineSpacing();
    // The check below means something only if the text really wraps at this width.
    ASSERT_GT(message->heightForWidth(message->width()), lineSpacing) << "the message fits one line; make it longer";
    EXPECT_GE(message->height(), 2 * lineSpacing) << "the second line is cut";
    // The label's place is converted to the viewport's coordinates, which rowAt and
    // rowViewportPosition use too.
    const QRect inRow(message->mapTo(table->viewport(), QPoint()), message->size());
    const int row = table->rowAt(inRow.top());
    // QRect::bottom() is the last pixel inside, hence the 1 taken off: a row at 100 that is 50
    // high ends at pixel 149.
    EXPECT_LE(inRow.bottom(), table->rowViewportPosition(row) + table->rowHeight(row) - 1)
        << "the label runs past its row";
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        screenshotPath(QStringLiteral("commit-list-two-lines-%1pt.png").arg(QApplication::font().pointSizeF())));
}
