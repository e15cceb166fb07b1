#pragma once

#include "GitToolScreenFixture.h"
#include "TSDominantColour.h"
#include "TSScreenshotPath.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <QImage>
#include <QProcess>

#include <algorithm>
#include <csignal>

// A change shows as a band of coloured (not grey) rows across the panes.
inline bool hasTintedRows(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const QRgb colour = dominantColour(image, y, y + 1);
        const int spread = std::max({qRed(colour), qGreen(colour), qBlue(colour)})
            - std::min({qRed(colour), qGreen(colour), qBlue(colour)});
        if (spread > 16)
            return true;
    }
    return false;
}

// A git difftool run and the application it started, both ended after the test.
class DifftoolRunScreenFixture : public GitToolScreenFixture
{
protected:
    // git difftool gathers its files into one changeset through the built tool.
    void configurePartialChangesetDifftool()
    {
        writeGitConfiguration(
            QStringLiteral("[diff]\n\ttool = tessellarium\n"
                           "[difftool]\n\tprompt = false\n\ttrustExitCode = true\n"
                           "[difftool \"tessellarium\"]\n\tcmd = \"%1\" --partial-changeset --relative-path "
                           "\"$MERGED\" -- \"$LOCAL\" \"$REMOTE\"\n"));
    }
    static QImage grab(xcb_window_t window)
    {
        return QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
    }
    static void save(const QImage &image, const char *name) { image.save(screenshotPath(QString::fromLatin1(name))); }

    void TearDown() override
    {
        m_difftool.kill();
        m_difftool.waitForFinished();
        if (processExists(m_applicationPID)) {
            ::kill(pid_t(m_applicationPID), SIGTERM);
            EXPECT_TRUE(waitUntil([&] { return !processExists(m_applicationPID); }, 20000))
                << "the application did not quit";
        }
    }

    QProcess m_difftool;
    qint64 m_applicationPID = 0;
};
