// Open Changeset on a merge commit, from the commit history of a `git
// difftool` changeset window, with real input on an X server managed by
// openbox: the commit's details come up in their popover above the window,
// its Open Changeset button offers the merge's parents, and the parent chosen
// with the keys opens its changeset against the merge. An author's name too
// long for its row ends at its last whole word that fits and an ellipsis.

#include "DifftoolRunScreenFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class TSDifftoolMergeCommitScreenTest : public DifftoolRunScreenFixture
{
protected:
    // The short form a window title gives a commit.
    QString shortHash(const QString &revision)
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.setWorkingDirectory(path("repository"));
        process.start(QStringLiteral("git"), {QStringLiteral("rev-parse"), QStringLiteral("--short=8"), revision});
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    static bool xdotool(const QStringList &arguments)
    {
        return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
    }
    static bool click(xcb_window_t window, QPoint point)
    {
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                        QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"),
                        QStringLiteral("1")});
    }
    static bool key(const QString &keys) { return xdotool({QStringLiteral("key"), keys}); }
    // The graph's coloured lane runs down the sidebar's leading strip past
    // its rows; the file list has coloured symbols only in a few rows.
    static bool showsCommitGraph(const QImage &image)
    {
        int markedRows = 0;
        for (int y = 100; y < std::min(400, image.height()); ++y) {
            for (int x = 0; x < 40; ++x) {
                const QRgb colour = image.pixel(x, y);
                const int spread = std::max({qRed(colour), qGreen(colour), qBlue(colour)})
                    - std::min({qRed(colour), qGreen(colour), qBlue(colour)});
                if (spread > 90) {
                    ++markedRows;
                    break;
                }
            }
        }
        return markedRows > 120;
    }
    // Shows the commit history in the sidebar: the comparison takes the
    // keyboard, and its window's View item is pressed again only while the
    // keys reached no active window yet.
    bool showCommitHistory(xcb_window_t window)
    {
        return waitUntil(
            [&] {
                if (showsCommitGraph(grab(window)))
                    return true;
                click(window, QPoint(1000, 500));
                key(QStringLiteral("ctrl+alt+3"));
                return waitUntil([&] { return showsCommitGraph(grab(window)); }, 5000);
            },
            30000);
    }
    static bool isInk(QRgb colour) { return qGray(colour) < 110; }
    // The rows, from the top, of the first line of text in the history that
    // runs from the author's column to the time at the row's end: the newest
    // commit's author, hash chip and time.
    static std::optional<std::pair<int, int>> newestAuthorLine(const QImage &image)
    {
        const auto inkIn = [&](int y, int left, int right) {
            for (int x = left; x < right; ++x) {
                if (isInk(image.pixel(x, y)))
                    return true;
            }
            return false;
        };
        for (int y = 100; y < std::min(400, image.height()); ++y) {
            if (!inkIn(y, AuthorColumn, AuthorColumn + 40) || !inkIn(y, 200, 275))
                continue;
            int top = y;
            while (top > 0 && inkIn(top - 1, AuthorColumn, 275))
                --top;
            int bottom = y;
            while (bottom + 1 < image.height() && inkIn(bottom + 1, AuthorColumn, 275))
                ++bottom;
            return std::pair{top, bottom};
        }
        return std::nullopt;
    }
    // The ink of the line's first stretch of text (up to a gap wider than a
    // space), in columns each with its highest inked row.
    static QList<std::pair<int, int>> firstTextColumns(const QImage &image, std::pair<int, int> line)
    {
        QList<std::pair<int, int>> columns;
        int gap = 0;
        for (int x = AuthorColumn; x < 275 && gap < 7; ++x) {
            int highest = -1;
            for (int y = line.first; y <= line.second && highest < 0; ++y) {
                if (isInk(image.pixel(x, y)))
                    highest = y;
            }
            gap = highest < 0 ? gap + 1 : 0;
            if (highest >= 0)
                columns.append({x, highest});
        }
        return columns;
    }
    // The lane's dots lie left of this column, the author's name right of it.
    static constexpr int AuthorColumn = 20;

    // A window of the application beside its document window: the details popover.
    std::optional<xcb_window_t> popoverBeside(xcb_window_t window)
    {
        for (xcb_window_t shown : m_windows.windowsOfProcess(m_applicationPID)) {
            if (shown != window)
                return shown;
        }
        return std::nullopt;
    }
};

TEST_F(TSDifftoolMergeCommitScreenTest, OpenChangesetOnAMergeOpensTheChosenParent)
{
    configurePartialChangesetDifftool();
    ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
    writeFile(path("repository/a.txt"), "a\n");
    ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral(".")}), 0);
    ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("first")}), 0);
    ASSERT_EQ(git({QStringLiteral("checkout"), QStringLiteral("-qb"), QStringLiteral("topic")}), 0);
    writeFile(path("repository/t.txt"), "t\n");
    ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral(".")}), 0);
    ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("topic work")}), 0);
    ASSERT_EQ(git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")}), 0);
    writeFile(path("repository/a.txt"), "a\nb\n");
    ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-qam"), QStringLiteral("main work")}), 0);
    ASSERT_EQ(git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("--no-ff"), QStringLiteral("topic"),
                   QStringLiteral("-m"), QStringLiteral("Merge topic")}),
              0);
    writeFile(path("repository/a.txt"), "a\nb\nc\n");
    ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-qam"), QStringLiteral("after merge")}), 0);
    const QString merge = shortHash(QStringLiteral("HEAD~1"));
    const QString topicParent = shortHash(QStringLiteral("HEAD~1^2"));

    startGit(m_difftool,
             {QStringLiteral("difftool"), QStringLiteral("-y"), QStringLiteral("HEAD~3"), QStringLiteral("HEAD")});
    const std::optional<xcb_window_t> window = windowShownDuring(m_difftool, QStringLiteral("repository"));
    ASSERT_TRUE(window.has_value()) << "no changeset window; git: " << m_difftool.readAllStandardError().constData();
    m_applicationPID = m_windows.processID(*window);
    ASSERT_TRUE(m_difftool.state() == QProcess::NotRunning || m_difftool.waitForFinished(60000));

    const bool historyShown = showCommitHistory(*window);
    save(grab(0), "merge-commit-history.png");
    ASSERT_TRUE(historyShown) << "no commit history in the sidebar";

    // Newest first: "after merge", then the merge, whose hash chip shows its details.
    constexpr QPoint MergeHashChip(91, 192);
    std::optional<xcb_window_t> popover;
    const bool detailsShown = waitUntil(
        [&] {
            if ((popover = popoverBeside(*window)))
                return true;
            click(*window, MergeHashChip);
            return waitUntil([&] { return (popover = popoverBeside(*window)).has_value(); }, 3000);
        },
        30000);
    save(grab(0), "merge-commit-details.png");
    ASSERT_TRUE(detailsShown) << "no commit details popover above the window";
    const std::optional<QRect> popoverFrame = m_windows.frameGeometry(*popover);
    ASSERT_TRUE(popoverFrame.has_value());

    // Open Changeset stands at the popover's bottom right; on a merge it offers the parents, the topic's second.
    const QPoint openChangeset = popoverFrame->bottomRight() - QPoint(106, 37);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(openChangeset.x()),
                         QString::number(openChangeset.y()), QStringLiteral("click"), QStringLiteral("1")}));
    QThread::msleep(500);
    save(grab(0), "merge-commit-parents.png");
    ASSERT_TRUE(key(QStringLiteral("Down")));
    ASSERT_TRUE(key(QStringLiteral("Down")));
    ASSERT_TRUE(key(QStringLiteral("Return")));
    const QString opened = QStringLiteral("[%1][%2]").arg(topicParent, merge);
    const bool changesetOpened = waitUntil([&] { return m_windows.windowNamed(opened).has_value(); }, 30000);
    save(grab(0), "merge-commit-parent-changeset.png");
    EXPECT_TRUE(changesetOpened) << "no changeset window titled " << opened.toStdString();
}

TEST_F(TSDifftoolMergeCommitScreenTest, ALongAuthorNameEndsAtAWholeWordAndAnEllipsis)
{
    configurePartialChangesetDifftool();
    ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
    for (const char *file : {"a.txt", "b.txt"})
        writeFile(path("repository/") + QLatin1String(file), "first\n");
    ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral(".")}), 0);
    ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("first")}), 0);
    // Enough commits for the graph's lane to run down the sidebar; the newest has the long name.
    for (const char *text : {"two\n", "three\n", "four\n"}) {
        writeFile(path("repository/a.txt"), text);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-qam"), QLatin1String(text)}), 0);
    }
    writeFile(path("repository/b.txt"), "five\n");
    ASSERT_EQ(git({QStringLiteral("-c"), QStringLiteral("user.name=Maximiliana Bartholomew Wolfeschlegelsteinhausen"),
                   QStringLiteral("commit"), QStringLiteral("-qam"), QStringLiteral("five")}),
              0);

    startGit(m_difftool,
             {QStringLiteral("difftool"), QStringLiteral("-y"), QStringLiteral("HEAD~4"), QStringLiteral("HEAD")});
    const std::optional<xcb_window_t> window = windowShownDuring(m_difftool, QStringLiteral("repository"));
    ASSERT_TRUE(window.has_value()) << "no changeset window; git: " << m_difftool.readAllStandardError().constData();
    m_applicationPID = m_windows.processID(*window);
    ASSERT_TRUE(showCommitHistory(*window)) << "no commit history in the sidebar";

    // The name's text ends in the three dots of "…", which sit on the
    // baseline; a name cut mid-word ends in part of a letter that rises to
    // the height of the small letters or above.
    QImage screen;
    QList<std::pair<int, int>> columns;
    std::optional<std::pair<int, int>> line;
    const bool elided = waitUntil(
        [&] {
            screen = grab(*window);
            line = newestAuthorLine(screen);
            if (!line)
                return false;
            columns = firstTextColumns(screen, *line);
            const int height = line->second - line->first + 1;
            int dots = 0;
            for (qsizetype index = columns.size() - 1; index >= 0 && dots < 3; --index) {
                if (columns.at(index).second < line->first + height * 6 / 10)
                    return false;
                const bool blobStarts = index == 0 || columns.at(index - 1).first != columns.at(index).first - 1;
                dots += blobStarts;
            }
            return dots == 3;
        },
        20000);
    save(screen, "history-long-author.png");
    EXPECT_TRUE(elided) << "the author's name does not end in an ellipsis on the baseline; see "
                        << screenshotPath(QStringLiteral("history-long-author.png")).toStdString();
}

} // namespace
