// git difftool on a changed PNG, with the built tsdiff as its tool: the
// application opens the image comparison (not a placeholder) with the image
// sizes as the window's subtitle, and git returns 0 once the window closes;
// a picture that cannot be decoded ends the run with its reason instead.
#include "DifftoolRunScreenFixture.h"
#include "TSScreenshotPath.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <optional>

namespace {

const QColor ChangedBlock(0xc0, 0x30, 0x30);

QImage picture(bool changed)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(0x80, 0x80, 0x80));
    if (changed) {
        QPainter painter(&image);
        painter.fillRect(QRect(250, 150, 100, 100), ChangedBlock);
    }
    return image;
}

bool showsChangedBlock(const QImage &screen)
{
    qsizetype matching = 0;
    for (int y = 0; y < screen.height(); y += 2)
        for (int x = 0; x < screen.width(); x += 2) {
            const QColor colour = screen.pixelColor(x, y);
            if (std::abs(colour.red() - ChangedBlock.red()) < 12 && std::abs(colour.green() - ChangedBlock.green()) < 12
                && std::abs(colour.blue() - ChangedBlock.blue()) < 12)
                ++matching;
        }
    // A block of 100 × 100 pixels, every fourth one sampled, at whatever zoom fits it.
    return matching > 200;
}

class TSDifftoolImageScreenTest : public DifftoolRunScreenFixture
{
protected:
    // A repository whose logo.png is committed unchanged and then changed
    // in the working copy, with git difftool waiting on the built tsdiff.
    void commitPicture()
    {
        writeGitConfiguration(
            QStringLiteral("[diff]\n\ttool = tessellarium\n"
                           "[difftool]\n\tprompt = false\n\ttrustExitCode = true\n"
                           "[difftool \"tessellarium\"]\n\tcmd = \"%1\" -w \"$LOCAL\" \"$REMOTE\"\n"));
        ASSERT_EQ(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
        ASSERT_TRUE(picture(false).save(path("repository/logo.png")));
        ASSERT_EQ(git({QStringLiteral("add"), QStringLiteral("logo.png")}), 0);
        ASSERT_EQ(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("logo")}),
                  0);
    }
};

TEST_F(TSDifftoolImageScreenTest, DifftoolOnAChangedPictureShowsTheImageComparison)
{
    ASSERT_NO_FATAL_FAILURE(commitPicture());
    ASSERT_TRUE(picture(true).save(path("repository/logo.png")));

    startGit(m_difftool, {QStringLiteral("difftool")});
    const std::optional<xcb_window_t> window = windowShownDuring(m_difftool, QStringLiteral("logo.png"));
    ASSERT_TRUE(window.has_value()) << "no comparison window; git: " << m_difftool.readAllStandardError().constData();
    m_applicationPID = m_windows.processID(*window);

    QImage screen;
    const bool shown = waitUntil(
        [&] {
            screen
                = QGuiApplication::primaryScreen()->grabWindow(*window).toImage().convertToFormat(QImage::Format_RGB32);
            return showsChangedBlock(screen);
        },
        20000);
    screen.save(screenshotPath(QStringLiteral("difftool-image.png")));
    EXPECT_TRUE(shown) << "no changed picture on the screen; see "
                       << screenshotPath(QStringLiteral("difftool-image.png")).toStdString();

    m_windows.askToClose(*window);
    ASSERT_TRUE(m_difftool.waitForFinished(20000));
    EXPECT_EQ(m_difftool.exitCode(), 0) << m_difftool.readAllStandardError().constData();
}

// The working copy's picture is cut short: the committed one shows, and
// once the user has closed the alert and the window, git hears that a file
// was not shown and why.
TEST_F(TSDifftoolImageScreenTest, APictureCutShortEndsTheDifftoolWithItsReasonOnceTheWindowCloses)
{
    ASSERT_NO_FATAL_FAILURE(commitPicture());
    QFile logo(path("repository/logo.png"));
    ASSERT_TRUE(logo.open(QIODevice::ReadWrite));
    ASSERT_TRUE(logo.resize(logo.size() / 2));
    logo.close();

    startGit(m_difftool, {QStringLiteral("difftool")});
    const std::optional<xcb_window_t> window = windowShownDuring(m_difftool, QStringLiteral("logo.png"));
    ASSERT_TRUE(window.has_value()) << "no comparison window; git: " << m_difftool.readAllStandardError().constData();
    m_applicationPID = m_windows.processID(*window);
    std::optional<xcb_window_t> alert;
    ASSERT_TRUE(waitUntil(
        [&] { return (alert = m_windows.windowNamedExactly(QStringLiteral("Tessellarium"))).has_value(); }, 20000))
        << "no alert";
    m_windows.askToClose(*alert);
    ASSERT_TRUE(waitUntil([&] { return !m_windows.windowNamedExactly(QStringLiteral("Tessellarium")); }, 20000));
    // The tool waits for the window, as for any file.
    EXPECT_EQ(m_difftool.state(), QProcess::Running);

    m_windows.askToClose(*window);
    ASSERT_TRUE(m_difftool.waitForFinished(20000));
    EXPECT_NE(m_difftool.exitCode(), 0);
    const QString error = QString::fromUtf8(m_difftool.readAllStandardError());
    EXPECT_TRUE(error.contains(
        QStringLiteral("tsdiff: “%1” could not be shown. The file is cut short: it ends before its image data does.\n")
            .arg(QFileInfo(path("repository/logo.png")).canonicalFilePath())))
        << error.toStdString();
}

} // namespace
