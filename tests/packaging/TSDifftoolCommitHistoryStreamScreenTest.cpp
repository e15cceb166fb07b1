// The commit history of a `git difftool --dir-diff` changeset window over a
// history long enough to arrive in several batches, on a real X server
// managed by openbox: Ctrl+Alt+3 shows it in the sidebar, and from the moment
// the program says a screenful of rows is on screen until the whole list is,
// every grab of the list's first rows shows the very rows of the complete
// list: no row drawn over another, no date shown twice.

#include "DifftoolRunScreenFixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

class TSDifftoolCommitHistoryStreamScreenTest : public DifftoolRunScreenFixture
{
protected:
    static constexpr int Commits = 8000;
    // The list's first rows, left of its scroll bar.
    static constexpr int ComparedWidth = 220;
    static constexpr int ComparedHeight = 220;

    // A linear history: one commit a day, each changing the one file, so that neighbouring rows
    // differ in their message, their author and their date.
    void writeHistory()
    {
        QByteArray stream;
        for (int commit = 1; commit <= Commits; ++commit) {
            const QByteArray number = QByteArray::number(commit);
            const QByteArray message = "change " + number + "\n";
            const QByteArray content = "commit " + number + "\n";
            stream += "commit refs/heads/main\nmark :" + number + "\n";
            stream += "author Author " + QByteArray::number(commit % 37) + " <a@example.org> "
                + QByteArray::number(1500000000 + qint64(commit) * 86400) + " +0000\n";
            stream += "committer Test <test@example.com> " + QByteArray::number(1500000000 + qint64(commit) * 86400)
                + " +0000\n";
            stream += "data " + QByteArray::number(message.size()) + "\n" + message;
            if (commit > 1)
                stream += "from :" + QByteArray::number(commit - 1) + "\n";
            stream += "M 644 inline history.txt\ndata " + QByteArray::number(content.size()) + "\n" + content + "\n";
        }
        writeFile(path("history.fi"), stream);
        ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
        QProcess import;
        import.setProcessEnvironment(m_environment);
        import.setWorkingDirectory(path("repository"));
        import.setStandardInputFile(path("history.fi"));
        import.start(QStringLiteral("git"), {QStringLiteral("fast-import"), QStringLiteral("--quiet")});
        ASSERT_TRUE(import.waitForFinished(120000));
        ASSERT_EQ(import.exitCode(), 0) << import.readAllStandardError().constData();
        ASSERT_EQ(git({QStringLiteral("checkout"), QStringLiteral("-qf"), QStringLiteral("main")}), 0);
    }

    bool stamped(const char *moment) const
    {
        QFile stamps(path("stamps"));
        return stamps.open(QIODevice::ReadOnly) && stamps.readAll().contains(QByteArray("\n") + moment + ' ');
    }

    static bool key(const QString &keys)
    {
        return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
    }
    static bool activate(xcb_window_t window)
    {
        return QProcess::execute(QStringLiteral("xdotool"),
                                 {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)})
            == 0;
    }
    // The top of the list: below the sidebar's grey summary, the first row that is white across.
    static int listTop(const QImage &image)
    {
        for (int y = 60; y < image.height() / 2; ++y) {
            bool white = true;
            for (int x = 30; x < ComparedWidth && white; ++x)
                white = qGray(image.pixel(x, y)) > 250;
            if (white)
                return y;
        }
        return -1;
    }
    // The list's first rows as they show; null when no list shows.
    static QImage firstRows(const QImage &screen)
    {
        const int top = listTop(screen);
        return top < 0 || top + ComparedHeight > screen.height() ? QImage()
                                                                 : screen.copy(0, top, ComparedWidth, ComparedHeight);
    }
    // Pixels that differ by more than a trace of antialiasing.
    static int differingPixels(const QImage &a, const QImage &b)
    {
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                count += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))
                    > 60;
            }
        }
        return count;
    }
};

TEST_F(TSDifftoolCommitHistoryStreamScreenTest, RowsStayInTheirPlacesWhileTheHistoryStreamsIn)
{
    writeHistory();
    writeGitConfiguration(QStringLiteral("[difftool]\n\tprompt = false\n"
                                         "[difftool \"tessellarium\"]\n\tcmd = \"%1\" -w \"$LOCAL\" \"$REMOTE\"\n"));
    m_environment.insert(QStringLiteral("TESSELLARIUM_PAINT_STAMPS"), path("stamps"));
    writeFile(path("stamps"), "\n");
    startGit(m_difftool,
             {QStringLiteral("difftool"), QStringLiteral("--dir-diff"), QStringLiteral("-y"), QStringLiteral("-t"),
              QStringLiteral("tessellarium"), QStringLiteral("main~") + QString::number(Commits - 1),
              QStringLiteral("main")});
    const std::optional<xcb_window_t> window = windowShownDuring(m_difftool, QStringLiteral("repository"));
    ASSERT_TRUE(window.has_value()) << "no changeset window; git: " << m_difftool.readAllStandardError().constData();
    m_applicationPID = m_windows.processID(*window);
    ASSERT_TRUE(waitUntil([&] { return stamped("changes"); }, 60000)) << "the file's changes never showed";
    ASSERT_TRUE(activate(*window));
    ASSERT_TRUE(key(QStringLiteral("ctrl+alt+3")));

    // As often as the screen can be grabbed, from the first screen of rows to the complete list.
    std::vector<QImage> loading;
    QElapsedTimer clock;
    clock.start();
    while (!stamped("history-complete") && clock.elapsed() < 60000) {
        const bool rowsShown = stamped("history-rows");
        const QImage screen = grab(*window);
        if (rowsShown && loading.size() < 400)
            loading.push_back(firstRows(screen));
    }
    ASSERT_TRUE(stamped("history-complete")) << "the complete list never showed";
    // Whatever arrives after the list (the tips' names) settles too.
    QThread::msleep(1000);
    const QImage screen = grab(*window);
    save(screen, "commit-history-stream-complete.png");
    const QImage complete = firstRows(screen);
    ASSERT_FALSE(complete.isNull()) << "no list on screen";
    ASSERT_FALSE(loading.empty()) << "no grab while the list loaded";

    for (size_t index = 0; index < loading.size(); ++index) {
        const int differing = loading[index].isNull() ? -1 : differingPixels(loading[index], complete);
        if (differing >= 0 && differing <= 20)
            continue;
        save(loading[index], "commit-history-stream-loading.png");
        ADD_FAILURE() << "grab " << index + 1 << " of " << loading.size() << " while loading shows other first rows ("
                      << differing << " pixels differ; -1: no list); see "
                      << screenshotPath(QStringLiteral("commit-history-stream-loading.png")).toStdString() << " and "
                      << screenshotPath(QStringLiteral("commit-history-stream-complete.png")).toStdString();
        break;
    }
}

} // namespace
