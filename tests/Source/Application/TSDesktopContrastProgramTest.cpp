// The desktop's high-contrast setting in the shipped application: a settings
// portal of the test's own on the private bus answers "off" at the start,
// then announces "on" and "off" again; the comparison window's bar of
// segmented controls on the X server (view options, merge choices, change
// stepper) draws their border and separators while it is on and goes back to
// its first picture when it is off.
#include "TSApplicationProgramSupport.h"

#include "../Controls/FakeSettingsPortal.h"
#include "TSScreenshotPath.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QString ContrastSchema = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString ContrastKey = QStringLiteral("high-contrast");

// How far apart two pictures of the bar are, pixel by pixel.
struct BarChange
{
    int changedPixels = 0; // pixels differing by more than antialiasing noise
    int darkenedPixels = 0; // of those, pixels the second picture draws darker by a clear margin
};

int brightness(QRgb colour)
{
    return (qRed(colour) * 299 + qGreen(colour) * 587 + qBlue(colour) * 114) / 1000;
}

BarChange changeBetween(const QImage &before, const QImage &after)
{
    BarChange change;
    if (before.size() != after.size())
        return {before.width() * before.height(), 0};
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const int difference = brightness(after.pixel(x, y)) - brightness(before.pixel(x, y));
            change.changedPixels += std::abs(difference) > 8;
            change.darkenedPixels += difference < -40;
        }
    }
    return change;
}

class DesktopContrastProgramTest : public ::testing::Test, public TSApplicationProgramFixture
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (the test runs under dbus-run-session)";
    }

    static QString windowNamed(const QString &text)
    {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), text});
        if (!search.waitForFinished(5000) || search.exitCode() != 0)
            return {};
        return QString::fromLatin1(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).value(0);
    }

    // The bottom of the window as the X server shows it: the text's bar of segmented controls.
    QImage controlBar() const
    {
        QProcess import;
        import.start(QStringLiteral("import"), {QStringLiteral("-window"), window, QStringLiteral("png:-")});
        if (!import.waitForFinished(20000) || import.exitCode() != 0)
            return {};
        const QImage shot
            = QImage::fromData(import.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
        return shot.copy(0, std::max(0, shot.height() - BarHeight), shot.width(), std::min(shot.height(), BarHeight));
    }

    // Waits until the bar holds still for a moment (a redraw may come in pieces).
    QImage settledBar(const std::function<bool(const QImage &)> &condition) const
    {
        QImage last;
        spinUntil(
            [&] {
                const QImage shot = controlBar();
                const bool settled = !shot.isNull() && shot == last && condition(shot);
                last = shot;
                return settled;
            },
            30000);
        return last;
    }

    static constexpr int BarHeight = 60;
    QString window;
};

TEST_F(DesktopContrastProgramTest, TheSegmentedControlsFollowTheAnnouncedHighContrastSetting)
{
    PortalOnTheBus desktop(false);
    writeFile(file(QStringLiteral("a.txt")), "one\ntwo\n");
    writeFile(file(QStringLiteral("b.txt")), "one\nthree\n");
    ASSERT_TRUE(startApplication({file(QStringLiteral("a.txt")), file(QStringLiteral("b.txt"))}))
        << "the application did not start";
    ASSERT_TRUE(spinUntil([&] { return !(window = windowNamed(QStringLiteral("a.txt"))).isEmpty(); }, 30000))
        << "no comparison window";
    ASSERT_TRUE(spinUntil([&] { return !desktop.portal.asked.isEmpty(); }, 30000))
        << "the application did not ask the portal";
    EXPECT_EQ(desktop.portal.asked.first(), ContrastSchema + u' ' + ContrastKey);

    const QImage plain = settledBar([](const QImage &) { return true; });
    ASSERT_FALSE(plain.isNull()) << "no picture of the window";
    plain.save(screenshotPath("desktop-contrast-off.png"));

    // A clear line of darker pixels: the border round each control and a separator between every segment.
    desktop.announce(ContrastSchema, ContrastKey, true);
    const auto bordered
        = [&](const QImage &shot) { return changeBetween(plain, shot).darkenedPixels >= 2 * BarHeight; };
    const QImage contrasted = settledBar(bordered);
    contrasted.save(screenshotPath("desktop-contrast-on.png"));
    const BarChange change = changeBetween(plain, contrasted);
    EXPECT_GE(change.darkenedPixels, 2 * BarHeight)
        << "the bar did not draw its border and separators (" << change.changedPixels << " pixels changed, "
        << change.darkenedPixels << " darker)";

    // Off again: the first picture comes back.
    desktop.announce(ContrastSchema, ContrastKey, false);
    const QImage back = settledBar([&](const QImage &shot) { return changeBetween(plain, shot).changedPixels == 0; });
    back.save(screenshotPath("desktop-contrast-off-again.png"));
    EXPECT_EQ(changeBetween(plain, back).changedPixels, 0) << "the bar did not go back to its picture without contrast";
}

} // namespace
