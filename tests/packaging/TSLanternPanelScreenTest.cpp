// The helper as the application starts it beside a comparison on a desktop
// with no tray: its drop panel, which stays above every window, keeps out of
// sight at a fresh start and, when the user shows it, stands where it covers
// no part of the comparison.
#include "GitToolScreenFixture.h"
#include "TSScreenshotPath.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>

namespace {

const QString HelperBusName = QStringLiteral("app.tessellarium.v4.TessellariumLantern");
const QString PanelTitle = QStringLiteral("Tessellarium Lantern");

class TSLanternPanelScreenTest : public GitToolScreenFixture
{
protected:
    void SetUp() override
    {
        GitToolScreenFixture::SetUp();
        // A helper left by an earlier test of this bus would answer in place of a fresh one.
        endHelper();
    }

    void TearDown() override
    {
        m_application.terminate();
        if (!m_application.waitForFinished(10000))
            m_application.kill();
        m_application.waitForFinished();
        endHelper();
    }

    static qint64 helperProcessID()
    {
        const QString answer = QString::fromLatin1(askBus("GetConnectionUnixProcessID", HelperBusName));
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("uint32 (\\d+)")).match(answer);
        return match.hasMatch() ? match.captured(1).toLongLong() : 0;
    }

    void endHelper()
    {
        const qint64 helper = helperProcessID();
        if (!processExists(helper))
            return;
        ::kill(pid_t(helper), SIGTERM);
        EXPECT_TRUE(waitUntil([&] { return !processExists(helper); }, 20000)) << "the helper did not quit";
    }

    QString helperProgram() const
    {
        return QFileInfo(Application).dir().filePath(QStringLiteral("TessellariumLantern"));
    }

    QProcess m_application;
};

TEST_F(TSLanternPanelScreenTest, ThePanelStaysHiddenAtAFreshStartAndShowsClearOfTheComparison)
{
    writeFile(path("home/left.txt"), "alpha\nbravo\ncharlie\n");
    writeFile(path("home/right.txt"), "alpha\nBRAVO\ncharlie\n");
    m_application.setProcessEnvironment(m_environment);
    m_application.start(Application, {path("home/left.txt"), path("home/right.txt")});
    ASSERT_TRUE(m_application.waitForStarted());

    std::optional<xcb_window_t> comparison;
    ASSERT_TRUE(
        waitUntil([&] { return (comparison = m_windows.windowNamed(QStringLiteral("left.txt"))).has_value(); }, 30000))
        << "no comparison window";
    // The application starts its helper as it starts.
    ASSERT_TRUE(waitUntil([&] { return ownsBusName(HelperBusName); }, 30000)) << "the application started no helper";

    // The toggle reaches the helper once its start is over: a panel that the
    // start showed would be hidden by it and never come back.
    QProcess toggle;
    toggle.setProcessEnvironment(m_environment);
    toggle.start(helperProgram(), {QStringLiteral("--toggle-panel")});
    ASSERT_TRUE(toggle.waitForFinished(30000));
    EXPECT_EQ(toggle.exitCode(), 0) << toggle.readAllStandardError().constData();
    std::optional<xcb_window_t> panel;
    ASSERT_TRUE(waitUntil([&] { return (panel = m_windows.windowNamed(PanelTitle)).has_value(); }, 20000))
        << "the panel was already shown at the start, or the toggle did not show it";

    std::optional<QRect> panelFrame;
    std::optional<QRect> comparisonFrame;
    // The panel is placed as it is mapped; its place settles with the window manager's answer.
    waitUntil(
        [&] {
            panelFrame = m_windows.frameGeometry(*panel);
            comparisonFrame = m_windows.frameGeometry(*comparison);
            return panelFrame && comparisonFrame && !panelFrame->intersects(*comparisonFrame);
        },
        5000);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        screenshotPath(QStringLiteral("lantern-panel-beside-comparison.png")));
    ASSERT_TRUE(panelFrame && comparisonFrame);
    EXPECT_FALSE(panelFrame->intersects(*comparisonFrame))
        << "panel " << panelFrame->x() << "," << panelFrame->y() << " " << panelFrame->width() << "x"
        << panelFrame->height() << " over comparison " << comparisonFrame->x() << "," << comparisonFrame->y() << " "
        << comparisonFrame->width() << "x" << comparisonFrame->height();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(*panelFrame));
}

} // namespace
