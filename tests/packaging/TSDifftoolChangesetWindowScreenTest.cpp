// A per-file `git difftool` over a commit that changes four files in two
// folders, with the built tool on a real X server: one changeset window
// listing the files under their folders beside the selected file's
// comparison; a click on another row shows that file while the list keeps
// the keyboard, a click on the comparison gives it the keyboard, stepping on
// from the last change of the last file wraps to the first file, git returns 0 once
// every file is handed over, and closing the window closes the document.

#include "DifftoolRunScreenFixture.h"
#include "TSScreenshotPath.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The left strip of the window, where the file list lies.
constexpr int ChangesetScreenSidebarWidth = 250;

class TSDifftoolChangesetWindowScreenTest : public DifftoolRunScreenFixture
{
protected:
    void makeRepository()
    {
        configurePartialChangesetDifftool();
        // Stepping past a file's last change goes on to the next file, and from the last to the first.
        QDir().mkpath(path("config/Tessellarium"));
        writeFile(path("config/Tessellarium/Tessellarium.ini"),
                  QByteArray(NotFirstLaunchSettings)
                      + "TSCrossFileNavigateUserDefaultsKey=true\nTSWrapAroundUserDefaultsKey=true\n");
        ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
        QDir(path("repository")).mkpath(QStringLiteral("docs"));
        QDir(path("repository")).mkpath(QStringLiteral("src"));
        for (const char *file : {"docs/alpha.txt", "docs/beta.txt", "src/delta.txt", "src/gamma.txt"})
            writeFile(path("repository/") + QLatin1String(file), QByteArray("first\nsecond\nthird\n") + file + "\n");
        ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral(".")}), 0);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")}),
                  0);
        for (const char *file : {"docs/alpha.txt", "docs/beta.txt", "src/delta.txt", "src/gamma.txt"})
            writeFile(path("repository/") + QLatin1String(file),
                      QByteArray("first\nSECOND of ") + file + "\nthird\n" + file + "\n");
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-a"), QStringLiteral("-m"),
                       QStringLiteral("second")}),
                  0);
    }

    // The rows of the list's selected row: its background differs from the list's own at the strip's right edge.
    static std::pair<int, int> selectedRowBand(const QImage &image)
    {
        const int x = ChangesetScreenSidebarWidth - 20;
        const QRgb background = image.pixel(x, image.height() - 3);
        int first = -1;
        int last = -1;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb colour = image.pixel(x, y);
            const int distance = std::abs(qRed(colour) - qRed(background))
                + std::abs(qGreen(colour) - qGreen(background)) + std::abs(qBlue(colour) - qBlue(background));
            if (distance > 90 && qBlue(colour) > qRed(colour) + 40) {
                if (first < 0)
                    first = y;
                last = y;
            } else if (first >= 0) {
                break;
            }
        }
        return {first, last};
    }
    // The blue of a changed file's symbol in the rows that are not selected (the selection is blue too).
    static bool hasStatusSymbols(const QImage &image)
    {
        const auto [selectedTop, selectedBottom] = selectedRowBand(image);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            if (y >= selectedTop && y <= selectedBottom)
                continue;
            for (int x = 0; x < 40; ++x) {
                const QRgb colour = image.pixel(x, y);
                count += qBlue(colour) > 150 && qRed(colour) < 90 && qGreen(colour) > 60 && qGreen(colour) < 180;
            }
        }
        return count > 40;
    }
    static bool click(xcb_window_t window, int x, int y)
    {
        return QProcess::execute(QStringLiteral("xdotool"),
                                 {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                                  QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("1")})
            == 0;
    }
    static bool key(const QString &keys)
    {
        return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
    }
};

TEST_F(TSDifftoolChangesetWindowScreenTest, FourFilesInTwoFoldersAreOneWindowToStepThrough)
{
    makeRepository();
    startGit(m_difftool,
             {QStringLiteral("difftool"), QStringLiteral("-y"), QStringLiteral("HEAD~1"), QStringLiteral("HEAD")});
    const std::optional<xcb_window_t> window = windowShownDuring(m_difftool, QStringLiteral("repository"));
    ASSERT_TRUE(window.has_value()) << "no changeset window; git: " << m_difftool.readAllStandardError().constData();
    m_applicationPID = m_windows.processID(*window);

    ASSERT_TRUE(m_difftool.waitForFinished(60000)) << "git waits although every file was handed over";
    EXPECT_EQ(m_difftool.exitCode(), 0) << m_difftool.readAllStandardError().constData();
    EXPECT_EQ(m_windows.countOfWindowsNamed(QStringLiteral("repository")), 1) << "the whole run is one changeset";

    QImage screen;
    const bool shown = waitUntil(
        [&] {
            screen = grab(*window);
            return hasStatusSymbols(screen) && hasTintedRows(screen) && selectedRowBand(screen).first >= 0;
        },
        30000);
    save(screen, "changeset-window-first-file.png");
    ASSERT_TRUE(shown) << "no file list with symbols and a selected file beside a comparison; see "
                       << screenshotPath(QStringLiteral("changeset-window-first-file.png")).toStdString();

    // Rows: docs, alpha.txt (selected), beta.txt, src, delta.txt, gamma.txt.
    const auto [firstTop, firstBottom] = selectedRowBand(screen);
    const int rowHeight = firstBottom - firstTop + 1;
    const int firstRowMiddle = (firstTop + firstBottom) / 2;
    const QImage firstComparison = screen.copy(ChangesetScreenSidebarWidth + 40, 0,
                                               screen.width() - ChangesetScreenSidebarWidth - 40, screen.height());
    ASSERT_TRUE(click(*window, 120, firstRowMiddle + rowHeight));
    const bool second = waitUntil(
        [&] {
            screen = grab(*window);
            const QImage comparison = screen.copy(ChangesetScreenSidebarWidth + 40, 0,
                                                  screen.width() - ChangesetScreenSidebarWidth - 40, screen.height());
            return selectedRowBand(screen).first > firstBottom && comparison != firstComparison
                && hasTintedRows(comparison);
        },
        20000);
    save(screen, "changeset-window-second-file.png");
    EXPECT_TRUE(second) << "the clicked file's comparison is not shown";

    // The list keeps the keyboard while the clicked file's comparison comes:
    // Meta+J moves on in the list (the comparison would select its change).
    const int secondTop = selectedRowBand(screen).first;
    ASSERT_TRUE(key(QStringLiteral("super+j")));
    const bool movedOn
        = waitUntil([&] { return selectedRowBand(screen = grab(*window)).first > secondTop + rowHeight; }, 5000);
    save(screen, "changeset-window-list-kept-keys.png");
    EXPECT_TRUE(movedOn) << "the comparison took the keyboard from the list";

    // The last file, then on past its only change: around to the first file.
    ASSERT_TRUE(click(*window, 120, firstRowMiddle + 4 * rowHeight));
    ASSERT_TRUE(waitUntil([&] { return selectedRowBand(grab(*window)).first > firstTop + 3 * rowHeight; }, 20000));
    QThread::msleep(500);
    ASSERT_TRUE(click(*window, screen.width() / 2 + 150, screen.height() / 2));
    bool wrapped = false;
    for (int press = 0; press < 4 && !wrapped; ++press) {
        ASSERT_TRUE(key(QStringLiteral("super+j")));
        wrapped
            = waitUntil([&] { return std::abs(selectedRowBand(screen = grab(*window)).first - firstTop) <= 2; }, 5000);
    }
    save(screen, "changeset-window-wrapped.png");
    EXPECT_TRUE(wrapped) << "stepping on from the last file did not reach the first";

    m_windows.askToClose(*window);
    EXPECT_TRUE(waitUntil([&] { return m_windows.countOfWindowsNamed(QStringLiteral("repository")) == 0; }, 20000))
        << "the changeset window stays open";
}

} // namespace
