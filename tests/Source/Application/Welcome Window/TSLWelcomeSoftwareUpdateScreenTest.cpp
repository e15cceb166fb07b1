/*
 * Runs the update page inside the real welcome window and saves screenshots of it. The suite
 * installs a fake updater factory and starts the shared manager once; each test then opens the
 * window, feeds the manager an update or an error, checks the page's text and takes a picture. The
 * manager outlives each test, so TearDown closes the window and resets the updater before the next
 * test begins.
 */
#include "SoftwareUpdatePageFixtures.h"
#include "TSScreenshotPath.h"

#include <TSLSoftwareUpdateSettingsViewController.h>
#include <TSLWelcomeSoftwareUpdateViewController.h>
#include <TSLWelcomeWindowController.h>

#include <PLUserDefaults.h>

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

// The shared manager over a fake framework, in the welcome window.
class TSLWelcomeSoftwareUpdateScreenTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The factory is set before this suite first asks for shared(), so that the manager
        // started below runs on the fake.
        TSLSoftwareUpdateManager::setSharedUpdaterFactory([](TSLSoftwareUpdateManager *) {
            return std::unique_ptr<TSLSoftwareUpdater>(std::make_unique<TSFakeSoftwareUpdater>());
        });
        PLUserDefaults::standardUserDefaults().setObject(QStringLiteral("11016"), TSLSoftwareUpdateKeys::LastRunBuild);
        TSLSoftwareUpdateManager::shared().startUpdater();
    }

    TSLSoftwareUpdateManager &manager() { return TSLSoftwareUpdateManager::shared(); }

    // Opens the window, waits until it is exposed, then searches its object tree for the page. It
    // returns null when no page is found, so callers assert on the result before using it. The
    // wait uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a
    // value.
    TSLWelcomeSoftwareUpdateViewController *showPage()
    {
        controller = TSLWelcomeWindowController::showSoftwareUpdate();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        for (QObject *object : controller->findChildren<QObject *>())
            if (auto *found = qobject_cast<TSLWelcomeSoftwareUpdateViewController *>(object))
                return found;
        return nullptr;
    }

    // The whole screen, as the user sees it.
    void shoot(const QString &name)
    {
        // Gives the event loop 300 ms to lay out and paint before the screen is grabbed.
        QTest::qWait(300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(name));
    }

    void TearDown() override
    {
        // The QPointer turns null if the controller has been destroyed, and it is null when a test
        // never called showPage().
        if (controller)
            controller->window()->close();
        // Lets the close be processed before the updater is reset, so that the window is not still
        // closing while its manager changes.
        QTest::qWait(100);
        manager().resetUpdater();
    }

    QPointer<TSLWelcomeWindowController> controller;
};

} // namespace

TEST_F(TSLWelcomeSoftwareUpdateScreenTest, aFoundUpdateOffersItsChoiceAndTheSettingsSheet)
{
    TSLWelcomeSoftwareUpdateViewController *page = showPage();
    ASSERT_NE(page, nullptr);
    TSLUpdateItem item = softwareUpdateTestItem();
    // The update comes first and its notes second, as two separate calls. The page is then told to
    // refresh directly, so the checks below read it with both in place.
    manager().showUpdateFound(item, [](qint64) {});
    manager().showUpdateReleaseNotes({QByteArray("<h2>Tessellarium 4.1</h2><ul><li>Faster folder comparisons.</li>"
                                                 "<li>Merged text keeps its line endings.</li></ul>"),
                                      QStringLiteral("text/html"), QStringLiteral("utf-8"), item.releaseNotesURL});
    page->updateStateDidChange(false);
    EXPECT_EQ(controller->window()->windowTitle(), "Update to Tessellarium 4.1");
    EXPECT_EQ(page->shownPanel(), TSLWelcomeSoftwareUpdateViewController::Panel::Buttons);
    EXPECT_TRUE(page->webView()->toPlainText().contains("Faster folder comparisons."));
    QPushButton *installNow = nullptr;
    // Visibility is checked as well as the text, so a button with the same title on a hidden panel
    // doesn't count.
    for (QPushButton *button : page->view()->findChildren<QPushButton *>())
        if (button->text() == "Install and Relaunch" && button->isVisible())
            installNow = button;
    ASSERT_NE(installNow, nullptr);
    // A button can be visible and still be squeezed to nothing by the layout, hence the check on
    // its width.
    EXPECT_GT(installNow->width(), 0);
    shoot(QStringLiteral("software-update-found.png"));

    page->showSettingsAction();
    // The sheet is searched for among the window's children, so this also proves that it belongs
    // to the welcome window.
    auto *sheet = controller->window()->findChild<TSLSoftwareUpdateSettingsViewController *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_TRUE(sheet->descriptionLabel()->text().startsWith("Checks will happen every 1 day."));
    shoot(QStringLiteral("software-update-settings-sheet.png"));
    // Answers the sheet before TearDown closes the window it belongs to.
    sheet->okButtonAction();
}

TEST_F(TSLWelcomeSoftwareUpdateScreenTest, anErrorShowsTheErrorPage)
{
    TSLWelcomeSoftwareUpdateViewController *page = showPage();
    ASSERT_NE(page, nullptr);
    // The error is nested: InstallationFailed outside with ValidationFailed beneath it. For this
    // pair the page must say "Update Data Invalid", and it shows no button panel.
    manager().showUpdaterError(
        PLError(TSLSoftwareUpdateErrors::Domain, TSLSoftwareUpdateErrors::InstallationFailed,
                {{PLError::LocalizedDescriptionKey, QStringLiteral("The update is not signed by the release key.")}})
            .withUnderlyingError(PLError(TSLSoftwareUpdateErrors::Domain, TSLSoftwareUpdateErrors::ValidationFailed)),
        [] {});
    EXPECT_EQ(controller->window()->windowTitle(), "Software Update");
    EXPECT_EQ(page->shownPanel(), TSLWelcomeSoftwareUpdateViewController::Panel::None);
    EXPECT_TRUE(page->webView()->toPlainText().contains("Update Data Invalid"));
    shoot(QStringLiteral("software-update-error.png"));
}

// Check for Updates in a copy without a feed: the page says updates are not
// configured here and asks nobody to report it.
TEST_F(TSLWelcomeSoftwareUpdateScreenTest, withoutAFeedThePageSaysUpdatesAreNotConfigured)
{
    TSLWelcomeSoftwareUpdateViewController *page = showPage();
    ASSERT_NE(page, nullptr);
    manager().showUpdaterError(PLError(TSLSoftwareUpdateErrors::Domain, TSLSoftwareUpdateErrors::NotConfigured,
                                       {{PLError::LocalizedDescriptionKey,
                                         QStringLiteral("No update feed is configured. This copy is updated by "
                                                        "the package manager or by whoever installed it.")}}),
                               [] {});
    // Two texts must be present and two absent. The absent ones belong to other errors: the
    // support link appears for a failed download, and the invalid data text for a failed
    // validation.
    const QString shown = page->webView()->toPlainText();
    EXPECT_TRUE(shown.contains("Updates Not Configured")) << qPrintable(shown);
    EXPECT_TRUE(shown.contains("package manager")) << qPrintable(shown);
    EXPECT_FALSE(shown.contains("Contact Support")) << qPrintable(shown);
    EXPECT_FALSE(shown.contains("Update Data Invalid")) << qPrintable(shown);
    shoot(QStringLiteral("software-update-not-configured.png"));
}
