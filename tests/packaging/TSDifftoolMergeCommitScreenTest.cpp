// Open Changeset on a merge commit, from the commit history of a `git
// difftool` changeset window, with real input on an X server managed by
// openbox: the commit's details come up in their popover above the window,
// its Open Changeset button offers the merge's parents, and the parent chosen
// with the keys opens its changeset against the merge.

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

    // The comparison takes the keyboard; its window's View item shows the commit history in the sidebar,
    // pressed again only while the keys reached no active window yet.
    const bool historyShown = waitUntil(
        [&] {
            if (showsCommitGraph(grab(*window)))
                return true;
            click(*window, QPoint(1000, 500));
            key(QStringLiteral("ctrl+alt+3"));
            return waitUntil([&] { return showsCommitGraph(grab(*window)); }, 5000);
        },
        30000);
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

} // namespace
