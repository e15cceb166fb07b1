#pragma once

#include "GitToolScreenFixture.h"
#include "TSDominantColour.h"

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
    void TearDown() override
    {
        m_difftool.kill();
        m_difftool.waitForFinished();
        if (processExists(m_applicationPID)) {
            ::kill(pid_t(m_applicationPID), SIGTERM);
            EXPECT_TRUE(waitUntil([&] { return !processExists(m_applicationPID); }, 20000)) << "the application did not quit";
        }
    }

    QProcess m_difftool;
    qint64 m_applicationPID = 0;
};
