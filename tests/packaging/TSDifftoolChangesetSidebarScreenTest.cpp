// The changeset sidebar of a `git difftool` run on a real X server: a commit
// that changes two files, adds one and deletes one, run from a "terminal"
// (the test program, named by a desktop entry of a known terminal). The
// header shows the Git logo and the counts; typing into the filter field
// narrows the list, "\!" inverts it, and turning the added files' toggle off
// hides the added file. A `git difftool` of the whole working copy opens the
// live changeset instead, whose list follows edits, staging and commits; in
// the folder outline it keeps the folders the user closed closed, opens the
// one a new change lands in, and opens none for an untracked file.

#include "DifftoolRunScreenFixture.h"
#include "TSScreenshotPath.h"
#include "XDoubleClick.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The sidebar lies at the window's leading edge, at least this wide.
constexpr int SidebarScreenWidth = 250;

class TSDifftoolChangesetSidebarScreenTest : public DifftoolRunScreenFixture
{
protected:
    void makeRepository()
    {
        configurePartialChangesetDifftool();
        // The test program stands in for a terminal the desktop knows.
        QDir().mkpath(path("data/applications"));
        writeFile(path("data/applications/debian-xterm.desktop"),
                  "[Desktop Entry]\nType=Application\nName=XTerm\nExec="
                      + QCoreApplication::applicationFilePath().toUtf8() + "\n");
        ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
        QDir(path("repository")).mkpath(QStringLiteral("docs"));
        QDir(path("repository")).mkpath(QStringLiteral("src"));
        for (const char *file : {"docs/alpha.txt", "docs/beta.txt", "src/delta.txt"})
            writeFile(path("repository/") + QLatin1String(file), QByteArray("first\nsecond\n") + file + "\n");
        ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral(".")}), 0);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")}),
                  0);
        for (const char *file : {"docs/alpha.txt", "docs/beta.txt"})
            writeFile(path("repository/") + QLatin1String(file), QByteArray("first\nSECOND\n") + file + "\n");
        writeFile(path("repository/src/gamma.txt"), "a new file\n");
        ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral("-A")}), 0);
        ASSERT_EQ(git({QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral("src/delta.txt")}), 0);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("second")}),
                  0);
    }

    static bool isHue(QRgb colour, int red, int green, int blue)
    {
        return std::abs(qRed(colour) - red) < 40 && std::abs(qGreen(colour) - green) < 40
            && std::abs(qBlue(colour) - blue) < 40;
    }
    // The first row (from the top) in the sidebar's leading part with the Git logo's orange; -1 for none.
    static int gitLogoRow(const QImage &image)
    {
        for (int y = 0; y < image.height() / 2; ++y) {
            int count = 0;
            for (int x = 0; x < 60; ++x)
                count += isHue(image.pixel(x, y), 228, 87, 46);
            if (count >= 3)
                return y;
        }
        return -1;
    }
    static int countPixels(const QImage &image, const QRect &area, int red, int green, int blue)
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += isHue(image.pixel(x, y), red, green, blue);
        return count;
    }
    static bool isSaturated(QRgb colour)
    {
        return std::max({qRed(colour), qGreen(colour), qBlue(colour)})
            - std::min({qRed(colour), qGreen(colour), qBlue(colour)})
            > 90;
    }
    // Bands of rows holding a status symbol in the list's leading strip, between the header and the filter field.
    static int symbolRows(const QImage &image, int top) { return int(symbolBands(image, top).size()); }
    // The middle of each such band, from the top.
    static QList<int> symbolBands(const QImage &image, int top)
    {
        QList<int> bands;
        int start = -1;
        for (int y = top; y < image.height() - 50; ++y) {
            int count = 0;
            for (int x = 0; x < 60; ++x)
                count += isSaturated(image.pixel(x, y));
            const bool marked = count >= 3;
            if (marked && start < 0)
                start = y;
            if (!marked && start >= 0) {
                bands.append((start + y) / 2);
                start = -1;
            }
        }
        return bands;
    }
    // The menu bar's first title ("File"): dark text on the light bar at the
    // window's top left (a window not yet drawn grabs all black).
    static bool showsMenuBar(const QImage &image)
    {
        int dark = 0;
        int light = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 40; ++x) {
                dark += qGray(image.pixel(x, y)) < 100;
                light += qGray(image.pixel(x, y)) > 200;
            }
        }
        return dark >= 10 && light >= 400;
    }
    static bool run(const QString &program, const QStringList &arguments)
    {
        return QProcess::execute(program, arguments) == 0;
    }
    static bool click(xcb_window_t window, int x, int y)
    {
        return run(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                    QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    }
    static bool type(const QString &text)
    {
        return run(QStringLiteral("xdotool"),
                   {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }
    static bool key(const QString &keys) { return run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}); }
    // A new repository whose first commit holds these files.
    void commitFiles(std::initializer_list<const char *> files)
    {
        ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
        for (const char *file : files) {
            const QString filePath = path("repository/") + QLatin1String(file);
            QDir().mkpath(QFileInfo(filePath).absolutePath());
            writeFile(filePath, QByteArray("first\nsecond\n") + file + "\n");
        }
        ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral(".")}), 0);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")}),
                  0);
    }
};

TEST_F(TSDifftoolChangesetSidebarScreenTest, HeaderCountsAndTheFilterFieldNarrowTheList)
{
    makeRepository();
    startGit(m_difftool,
             {QStringLiteral("difftool"), QStringLiteral("-y"), QStringLiteral("HEAD~1"), QStringLiteral("HEAD")});
    const std::optional<xcb_window_t> window = windowShownDuring(m_difftool, QStringLiteral("repository"));
    ASSERT_TRUE(window.has_value()) << "no changeset window; git: " << m_difftool.readAllStandardError().constData();
    m_applicationPID = m_windows.processID(*window);
    ASSERT_TRUE(m_difftool.waitForFinished(60000));

    QImage screen;
    int logo = -1;
    const bool shown = waitUntil(
        [&] {
            screen = grab(*window);
            logo = gitLogoRow(screen);
            return logo >= 0 && symbolRows(screen, logo + 40) == 4;
        },
        30000);
    save(screen, "changeset-sidebar-header.png");
    ASSERT_TRUE(shown) << "no header with the Git logo above four files; see "
                       << screenshotPath(QStringLiteral("changeset-sidebar-header.png")).toStdString();
    // The counts row: two modified (blue), one added (green), one deleted (red).
    const QRect header(0, logo - 10, SidebarScreenWidth, 45);
    EXPECT_GT(countPixels(screen, header, 36, 178, 60), 5) << "the added count";
    EXPECT_GT(countPixels(screen, header, 217, 74, 65), 5) << "the deleted count";
    const int listTop = logo + 40;

    // The filter field lies along the sidebar's bottom edge.
    ASSERT_TRUE(click(*window, 60, screen.height() - 20));
    ASSERT_TRUE(type(QStringLiteral("alpha")));
    EXPECT_TRUE(waitUntil([&] { return symbolRows(screen = grab(*window), listTop) == 1; }, 10000))
        << symbolRows(screen, listTop);
    save(screen, "changeset-sidebar-typed.png");

    ASSERT_TRUE(key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(type(QStringLiteral("\\!alpha")));
    EXPECT_TRUE(waitUntil([&] { return symbolRows(screen = grab(*window), listTop) == 3; }, 10000))
        << symbolRows(screen, listTop);
    save(screen, "changeset-sidebar-inverted.png");

    ASSERT_TRUE(key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(key(QStringLiteral("BackSpace")));
    ASSERT_TRUE(waitUntil([&] { return symbolRows(screen = grab(*window), listTop) == 4; }, 10000));
    // The added toggle: the green at the field's trailing end.
    const QRect field(0, screen.height() - 40, SidebarScreenWidth, 40);
    int greenX = -1;
    int greenY = -1;
    for (int y = field.top(); y <= field.bottom() && greenX < 0; ++y)
        for (int x = field.right(); x >= field.left() && greenX < 0; --x)
            if (isHue(screen.pixel(x, y), 36, 178, 60))
                greenX = x, greenY = y + 3;
    ASSERT_GE(greenX, 0) << "no toggle for added files";
    ASSERT_TRUE(click(*window, greenX - 3, greenY));
    EXPECT_TRUE(waitUntil([&] { return symbolRows(screen = grab(*window), listTop) == 3; }, 10000))
        << symbolRows(screen, listTop);
    save(screen, "changeset-sidebar-added-off.png");
}

TEST_F(TSDifftoolChangesetSidebarScreenTest, LiveWorkingCopyFollowsEditsStagingAndCommits)
{
    configurePartialChangesetDifftool();
    commitFiles({"docs/alpha.txt", "docs/beta.txt"});
    writeFile(path("repository/docs/alpha.txt"), "first\nSECOND\n");

    startGit(m_difftool, {QStringLiteral("difftool"), QStringLiteral("HEAD")});
    std::optional<xcb_window_t> window;
    ASSERT_TRUE(
        waitUntil([&] { return (window = m_windows.windowNamed(QStringLiteral("Working Copy"))).has_value(); }, 60000))
        << "no live changeset window; git: " << m_difftool.readAllStandardError().constData();
    m_applicationPID = m_windows.processID(*window);
    // Git may already have ended by the time the window shows.
    EXPECT_TRUE(m_difftool.state() == QProcess::NotRunning || m_difftool.waitForFinished(60000))
        << "git waits for nothing: the live changeset took its run";

    QImage screen;
    auto listTop = [&] {
        const int logo = gitLogoRow(screen);
        return logo >= 0 ? logo + 40 : 40;
    };
    auto rowsBecome = [&](int rows, const char *shot) {
        const bool reached = waitUntil([&] { return symbolRows(screen = grab(*window), listTop()) == rows; }, 20000);
        save(screen, shot);
        return reached;
    };
    EXPECT_TRUE(rowsBecome(1, "live-changeset-edited.png")) << symbolRows(screen, listTop());
    writeFile(path("repository/docs/beta.txt"), "first\nSECOND\n");
    EXPECT_TRUE(rowsBecome(2, "live-changeset-two-edits.png")) << symbolRows(screen, listTop());
    ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral("docs/alpha.txt")}), 0);
    EXPECT_TRUE(rowsBecome(2, "live-changeset-staged.png"));
    ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"), QStringLiteral("second")}),
              0);
    EXPECT_TRUE(rowsBecome(0, "live-changeset-committed.png")) << symbolRows(screen, listTop());
}

TEST_F(TSDifftoolChangesetSidebarScreenTest, LiveWorkingCopyOutlineKeepsWhatTheUserClosed)
{
    configurePartialChangesetDifftool();
    QDir().mkpath(path("config/Tessellarium"));
    writeFile(path("config/Tessellarium/Tessellarium.ini"),
              QByteArray(NotFirstLaunchSettings) + "TSLSidebarViewMode=1\n");
    commitFiles({"docs/alpha.txt", "docs/beta.txt", "src/gamma.txt", "src/delta.txt"});
    writeFile(path("repository/docs/alpha.txt"), "first\nSECOND\n");
    writeFile(path("repository/src/gamma.txt"), "first\nSECOND\n");

    startGit(m_difftool, {QStringLiteral("difftool"), QStringLiteral("HEAD")});
    std::optional<xcb_window_t> window;
    ASSERT_TRUE(
        waitUntil([&] { return (window = m_windows.windowNamed(QStringLiteral("Working Copy"))).has_value(); }, 60000))
        << "no live changeset window; git: " << m_difftool.readAllStandardError().constData();
    m_applicationPID = m_windows.processID(*window);

    QImage screen;
    auto listTop = [&] {
        const int logo = gitLogoRow(screen);
        return logo >= 0 ? logo + 40 : 40;
    };
    auto rowsBecome = [&](int rows, const char *shot) {
        const bool reached = waitUntil([&] { return symbolRows(screen = grab(*window), listTop()) == rows; }, 20000);
        save(screen, shot);
        return reached;
    };
    // The window gets its menu bar when it first becomes active, which moves
    // every row down; the rows are found where they are after that.
    ASSERT_TRUE(waitUntil([&] { return showsMenuBar(screen = grab(*window)); }, 20000))
        << "the window never became active";
    // Fully expanded: docs, alpha.txt, src, gamma.txt; the folders' symbols are grey.
    ASSERT_TRUE(rowsBecome(2, "live-outline-expanded.png")) << symbolRows(screen, listTop());
    // The window selects the first file, opening the folders above it; the
    // user closes docs after that.
    constexpr int RowHeight = 24;
    const bool firstFileSelected = waitUntil(
        [&] {
            const QList<int> bands = symbolBands(screen = grab(*window), listTop());
            return bands.size() == 2 && countPixels(screen, QRect(100, bands.first() - 4, 140, 8), 48, 140, 198) > 500;
        },
        20000);
    save(screen, "live-outline-first-selected.png");
    ASSERT_TRUE(firstFileSelected) << "alpha.txt never selected";
    // A folder's row lies just above its first file's row; a double click closes it.
    ASSERT_TRUE(sendDoubleClick(*window, 120, symbolBands(screen, listTop()).first() - RowHeight));
    ASSERT_TRUE(rowsBecome(1, "live-outline-docs-closed.png")) << symbolRows(screen, listTop());
    // A listed file changing again is no new change: the selected alpha.txt stays hidden.
    writeFile(path("repository/src/gamma.txt"), "first\nSECOND\nTHIRD\n");
    QThread::msleep(1500);
    EXPECT_EQ(symbolRows(screen = grab(*window), listTop()), 1) << "docs stays closed";
    save(screen, "live-outline-listed-file-changed.png");

    writeFile(path("repository/docs/beta.txt"), "first\nSECOND\n");
    EXPECT_TRUE(rowsBecome(3, "live-outline-docs-opened-by-a-change.png")) << symbolRows(screen, listTop());

    ASSERT_TRUE(sendDoubleClick(*window, 120, symbolBands(screen, listTop()).last() - RowHeight));
    ASSERT_TRUE(rowsBecome(2, "live-outline-src-closed.png")) << symbolRows(screen, listTop());
    // The untracked file at the top shows (its pale symbol is not counted, but
    // its row pushes the others down); the one in the closed folder opens nothing.
    const int alphaBefore = symbolBands(screen, listTop()).first();
    writeFile(path("repository/src/new.txt"), "new\n");
    writeFile(path("repository/notes.txt"), "notes\n");
    const bool pushedDown = waitUntil(
        [&] {
            const QList<int> bands = symbolBands(screen = grab(*window), listTop());
            return !bands.isEmpty() && std::abs(bands.first() - (alphaBefore + RowHeight)) <= 2;
        },
        20000);
    save(screen, "live-outline-untracked.png");
    EXPECT_TRUE(pushedDown) << "no row above docs for the new untracked file";
    QThread::msleep(1500);
    EXPECT_EQ(symbolRows(screen = grab(*window), listTop()), 2) << "src stays closed";
    save(screen, "live-outline-untracked-later.png");
}

} // namespace
