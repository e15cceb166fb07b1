// The report panel on a real X server through a support request: the
// question, the preparation, the ready report and "Almost Done", at one size
// throughout. Screenshots go to $TS_SCREENSHOT_DIR.
#include "SupportTestDesktop.h"
#include "TSScreenshotPath.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Keeps the event loop turning for the whole time given and does not stop early, so that layout,
// painting and the window system have settled before a size or a picture is taken.
void supportScreenSettle(int milliseconds = 300)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TEST(SupportReportPanelScreenTest, EveryStateShowsAtOneSize)
{
    QTemporaryDir folder;
    // Starts at zero, so the preparation is held back and the progress state stays on screen until
    // release().
    QSemaphore gate;
    SupportRecordedDesktop desktop;
    desktop.savePath = folder.filePath(QStringLiteral("tessellarium.txt"));
    auto provider = std::make_shared<SupportTestProvider>();
    provider->offers = true;
    provider->preparationGate = &gate;
    auto *delivery = TSLSupportMailDelivery::deliver(provider, SupportMessageKind::SupportRequest, desktop.services());
    TSLSupportReportPanel *panel = delivery->panel();
    supportScreenSettle();
    ASSERT_TRUE(panel->isVisible());
    // The size of the first state is the measure for all later ones.
    const QSize size = panel->size();
    EXPECT_EQ(size.width(), TSLSupportReportPanel::ContentWidth);
    EXPECT_GE(size.height(), TSLSupportReportPanel::FirstHeight);
    EXPECT_EQ(panel->optionButtons().size(), 3);
    EXPECT_TRUE(panel->grab().save(screenshotPath(QStringLiteral("support-question.png"))));

    panel->optionButtons().at(0)->click();
    supportScreenSettle();
    EXPECT_EQ(delivery->model()->title(), QString::fromUtf8("Preparing Data\u2026"));
    EXPECT_TRUE(panel->optionButtons().isEmpty());
    // findChildren also counts hidden widgets, so there must be no second bar left over anywhere
    // in the panel.
    EXPECT_EQ(panel->findChildren<QProgressBar *>().size(), 1);
    EXPECT_EQ(panel->size(), size);
    EXPECT_TRUE(panel->grab().save(screenshotPath(QStringLiteral("support-preparing.png"))));

    gate.release();
    ASSERT_TRUE(supportWaitForQuestion(*delivery->model(), SupportTexts::ReadyTitle));
    supportScreenSettle();
    EXPECT_EQ(panel->size(), size);
    EXPECT_EQ(supportOptionTitles(*delivery->model()),
              (QStringList{"Email Support*", QString::fromUtf8("Save Log File\u2026"), "Cancel"}));
    EXPECT_TRUE(panel->grab().save(screenshotPath(QStringLiteral("support-ready.png"))));

    // Button 1 saves the log instead of mailing it, which leads to the final question.
    panel->optionButtons().at(1)->click();
    supportScreenSettle();
    EXPECT_EQ(delivery->model()->title(), SupportTexts::FinalTitle);
    EXPECT_EQ(panel->size(), size);
    EXPECT_TRUE(QFile::exists(desktop.savePath));
    EXPECT_TRUE(panel->grab().save(screenshotPath(QStringLiteral("support-almost-done.png"))));

    // The last answer may delete the panel or only hide it. The QPointer allows for both, where
    // the plain pointer could dangle.
    QPointer<TSLSupportReportPanel> watched = panel;
    panel->optionButtons().at(0)->click();
    supportScreenSettle();
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());
}
