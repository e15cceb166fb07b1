#include "TSLOpenCV.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

static QString mappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(maps.readAll()) : QString();
}

// A program that links the image processing starts without OpenCV and what
// it pulls in; they come with the module, on the first image that needs them.
TEST(TSLOpenCV, LoadsWithTheFirstImageNotWithTheProgram)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(ldd.waitForFinished(60000));
    const QString linked = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(linked.contains(QStringLiteral("libQt6Gui"))) << linked.toStdString();
    for (const char *library : {"libopencv", "liblapack", "libblas", "libtbb"})
        EXPECT_FALSE(linked.contains(QLatin1String(library))) << library;

    QImage pixels(2, 1, QImage::Format_RGBA8888);
    pixels.setPixelColor(0, 0, QColor(255, 0, 0));
    pixels.setPixelColor(1, 0, QColor(0, 0, 255));
    EXPECT_EQ(TSLOpenCV().meanOfChannels(pixels), (std::array<double, 4>{127.5, 0, 127.5, 255}));
    EXPECT_TRUE(mappedFiles().contains(QStringLiteral("libopencv_core"))) << "the module was not loaded";
}

// OpenCV's own exceptions reach the callers as the one type they know.
TEST(TSLOpenCV, OpenCVFailuresArriveAsOurError)
{
    QImage target(4, 4, QImage::Format_RGBA8888_Premultiplied);
    try {
        TSLOpenCV().warpPerspective(QImage(), target, QTransform());
        FAIL() << "warping an empty image succeeded";
    } catch (const TSLOpenCVError &error) {
        EXPECT_NE(error.code, 0);
        EXPECT_STRNE(error.what(), "");
    }
}
