#include "TSScreenshotPath.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

QString demoLine(const QStringList &lines, const QString &prefix)
{
    for (const QString &line : lines)
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return QString();
}

// The demo on this virtual screen plays its pointer moves over both images:
// both sides and their difference fill in, the lock keeps them while the
// pointer moves on, and the options menu flips its two settings. The screen
// with the options menu open is kept as a screenshot for a look.
TEST(PixelInspectorDemoScreen, HoverLockAndOptions)
{
    QProcess demo;
    demo.start(QStringLiteral(PIXEL_INSPECTOR_DEMO_PROGRAM), {QStringLiteral("--moves")});
    ASSERT_TRUE(demo.waitForStarted(10000));
    QStringList lines;
    while (demoLine(lines, QStringLiteral("settled: ")).isEmpty() && demo.waitForReadyRead(30000))
        lines += QString::fromUtf8(demo.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(QStringLiteral("pixel-inspector-demo.png")));
    demo.kill();
    demo.waitForFinished(5000);

    const QString moved = demoLine(lines, QStringLiteral("moved: "));
    ASSERT_FALSE(moved.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
    // The second move, at (90, 60) of B: a document point 120 from the bottom.
    EXPECT_TRUE(moved.startsWith(QStringLiteral("Coordinates: (90.00, 120.00)"))) << moved.toStdString();
    EXPECT_EQ(moved.count(QLatin1Char('#')), 2) << moved.toStdString();
    EXPECT_FALSE(moved.endsWith(QStringLiteral("delta -"))) << moved.toStdString();
    EXPECT_EQ(demoLine(lines, QStringLiteral("locked: ")), moved);
    EXPECT_EQ(demoLine(lines, QStringLiteral("settled: ")), moved);
    EXPECT_EQ(lines.filter(QStringLiteral("option: ")),
              (QStringList{QStringLiteral("option: Prefer Float Color Values now on"),
                           QStringLiteral("option: Auto-Collapse Info Views now on")}));
}

} // namespace
