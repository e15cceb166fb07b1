/*
 * Drives a software update manager through its states by calling its delegate-style methods
 * directly, with a fake updater beneath, and checks what the page shows after each call. The
 * fixture's page is visible from construction, so a call on the manager is followed by reads of
 * the page's title, subtitle, toolbar, panel and labels. Order matters within a test, since each
 * step starts from the state the previous one left. The last two tests need no fixture: they pass
 * strings to static functions of the page and compare the returned HTML.
 */
#include "SoftwareUpdatePageFixtures.h"

#include <TSLWelcomeIdentifiers.h>
#include <TSLWelcomeSoftwareUpdateViewController.h>

#include <PLUserDefaults.h>

#include <QLabel>
#include <QProgressBar>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

using UpdatePage = TSLWelcomeSoftwareUpdateViewController;

class TSLWelcomeSoftwareUpdatePageTest : public ::testing::Test
{
protected:
    TSLWelcomeSoftwareUpdatePageTest()
        : page(&manager)
    {
        // Stored before startUpdater() so that the updater starts with build 300 already on record
        // as the last one run.
        PLUserDefaults::standardUserDefaults().setObject(QStringLiteral("300"), TSLSoftwareUpdateKeys::LastRunBuild);
        manager.startUpdater();
        page.view()->resize(800, 600);
        page.view()->show(); // the page appears: it follows the manager from now on
    }

    // Declaration order is initialization order: fake and manager are taken from managed, and page
    // receives &manager, so page must stay last. It is then also destroyed first, while the
    // manager it points to still exists.
    TSManagerOverFakeUpdater managed{softwareUpdateTestBundle()};
    TSFakeSoftwareUpdater *fake = managed.updater;
    TSLSoftwareUpdateManager &manager = managed.manager;
    UpdatePage page;
};

} // namespace

// Walks one page through a whole update: idle, checking, nothing found, found, downloading,
// extracting, waiting for quit, installing. Steps can't be reordered freely, because several
// expectations depend on what earlier calls left in the manager.
TEST_F(TSLWelcomeSoftwareUpdatePageTest, titlesSubtitlesAndPanelsFollowTheState)
{
    EXPECT_EQ(page.windowTitle(), "What's New");
    EXPECT_EQ(page.subtitle(), "");
    EXPECT_EQ(page.toolbarIdentifier(), TSLWelcomeIdentifiers::SoftwareUpdateCheckToolbar);
    EXPECT_EQ(page.shownPanel(), UpdatePage::Panel::None);

    manager.checkForUpdatesWithCompletion(nullptr);
    EXPECT_EQ(page.subtitle(), "Checking…");
    EXPECT_EQ(page.toolbarIdentifier(), TSLWelcomeIdentifiers::SoftwareUpdateProgressToolbar);
    // A NoUpdate error is a normal outcome, so the page reports being up to date and not an update
    // error.
    manager.showUpdateNotFound(PLError(TSLSoftwareUpdateErrors::Domain, TSLSoftwareUpdateErrors::NoUpdate), [] {});
    EXPECT_EQ(page.windowTitle(), "You're up to date");
    EXPECT_EQ(page.subtitle(), "Tessellarium 4.0 is the latest version.");
    page.view()->hide(); // leaving acknowledges the check
    EXPECT_EQ(manager.state(), TSLSoftwareUpdateStateIdle);
    // Shown again because the steps below need a page that follows the manager.
    page.view()->show();

    manager.showUpdateFound(softwareUpdateTestItem(), [](qint64) {});
    EXPECT_EQ(page.windowTitle(), "Update to Tessellarium 4.1");
    EXPECT_EQ(page.subtitle(), "Currently running version 4.0");
    EXPECT_EQ(page.shownPanel(), UpdatePage::Panel::Buttons);
    EXPECT_EQ(page.toolbarIdentifier(), TSLWelcomeIdentifiers::SoftwareUpdate);

    manager.willDownloadUpdate(softwareUpdateTestItem());
    EXPECT_EQ(page.subtitle(), "Downloading…");
    EXPECT_EQ(page.shownPanel(), UpdatePage::Panel::Progress);
    EXPECT_EQ(page.infoLabel()->text(), "52.4 MB");
    // The expected length is the 100 % mark: 100 of 400 bytes gives the value 25 on a bar that
    // runs to 100.
    manager.showDownloadDidReceiveExpectedContentLength(400);
    manager.showDownloadDidReceiveData(100);
    EXPECT_EQ(page.progressLabel()->text(), "**Downloading** Tessellarium-4.1-312.tar.gz…");
    EXPECT_EQ(page.progressIndicator()->maximum(), 100);
    EXPECT_EQ(page.progressIndicator()->value(), 25);
    manager.showDownloadDidStartExtractingUpdate();
    EXPECT_EQ(page.progressLabel()->text(), "**Preparing…**");
    // Qt draws a bar whose minimum and maximum are both 0 as a busy indicator.
    EXPECT_EQ(page.progressIndicator()->maximum(), 0) << "extraction is indeterminate";

    // The same call is made twice with different results. With installsOnQuit() false the page
    // keeps the progress panel; after the two calls in between have turned it on, the page offers
    // the single button and the text about quitting.
    manager.didExtractUpdate(softwareUpdateTestItem());
    EXPECT_TRUE(manager.installsOnQuit() == false);
    EXPECT_EQ(page.shownPanel(), UpdatePage::Panel::Progress) << "state 7 without install-on-quit prepares";
    manager.shouldPostponeRelaunchForUpdate(softwareUpdateTestItem(), [] {});
    manager.didFindValidUpdate(softwareUpdateTestItem()); // installsOnQuit becomes YES, state 5
    manager.didExtractUpdate(softwareUpdateTestItem());
    EXPECT_EQ(page.shownPanel(), UpdatePage::Panel::SingleButton);
    EXPECT_EQ(page.singleButtonLabel()->text(),
              "**Tessellarium 4.1** has been downloaded and will be installed on quit.");

    manager.willInstallUpdate(softwareUpdateTestItem());
    EXPECT_EQ(page.subtitle(), "Installing…");
    EXPECT_EQ(page.progressLabel()->text(), "**Installing Update…**");
}

TEST_F(TSLWelcomeSoftwareUpdatePageTest, aFoundBuildOfTheRunningVersionNamesBothBuilds)
{
    // The found item has the running version's number, 4.0, so the version alone can't tell them
    // apart. Title and subtitle therefore add the builds, 312 and 300, which they leave out when
    // 4.1 is offered.
    manager.showUpdateFound(softwareUpdateTestItem(QStringLiteral("4.0")), [](qint64) {});
    EXPECT_EQ(page.windowTitle(), "Update to Tessellarium 4.0 (312)");
    EXPECT_EQ(page.subtitle(), "Currently running version 4.0 (300)");
    // Back to the start before the second round, so that the same item is found afresh under the
    // automatic setting. That setting alone turns the outcome into the single button panel.
    manager.resetState();
    manager.setAutomaticallyInstallsUpdates(true);
    manager.showUpdateFound(softwareUpdateTestItem(QStringLiteral("4.0")), [](qint64) {});
    EXPECT_EQ(page.shownPanel(), UpdatePage::Panel::SingleButton);
    EXPECT_EQ(page.singleButtonLabel()->text(),
              "**Tessellarium 4.0** (312) has been downloaded and will be installed on quit.");
}

TEST_F(TSLWelcomeSoftwareUpdatePageTest, anErrorShowsItsEscapedTextsOnTheErrorPage)
{
    // The description holds markup on purpose. toPlainText() drops tags that were parsed, so
    // inserted raw it would read "Host gone"; the literal <b> survives only if the page escaped
    // it.
    manager.showUpdaterError(PLError(TSLSoftwareUpdateErrors::Domain, TSLSoftwareUpdateErrors::DownloadFailed,
                                     {{PLError::LocalizedDescriptionKey, QStringLiteral("Host <b>gone</b>")}}),
                             [] {});
    EXPECT_EQ(page.windowTitle(), "Software Update");
    EXPECT_EQ(page.subtitle(), "Update Error");
    EXPECT_EQ(page.toolbarIdentifier(), TSLWelcomeIdentifiers::SoftwareUpdate);
    const QString shown = page.webView()->toPlainText();
    EXPECT_TRUE(shown.contains("Unable to Download")) << qPrintable(shown);
    EXPECT_TRUE(shown.contains("Host <b>gone</b>")) << "the error's own text is shown as text, not markup";
    EXPECT_TRUE(shown.contains("Contact Support…"));

    page.checkForUpdatesAction();
    EXPECT_EQ(manager.state(), TSLSoftwareUpdateStateIdle) << "the error is acknowledged first";
    // The action itself only brings the manager back to idle. The new check starts from the event
    // loop, so events must run before the checking state and the fake's count of one can be seen.
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.state(), TSLSoftwareUpdateStateChecking);
    EXPECT_EQ(fake->explicitChecks, 1);
}

TEST(TSLWelcomeSoftwareUpdatePage, installedBuildIsMarkedInTheReleaseNotes)
{
    // The two entries carry their attributes in opposite order, class first and data-version
    // first.
    const QString notes = QStringLiteral("<div class=\"release\" data-version=\"312\"><h2>4.1</h2></div>"
                                         "<div data-version=\"300\" class=\"release\"><h2>4.0</h2></div>");
    // A trailing M on the build is ignored: 300M matches data-version 300. That entry gains a
    // class and a label ahead of its heading, while the entry for 312 stays as it was.
    const QString marked
        = UpdatePage::markedReleaseNotes(notes, QStringLiteral("300M"), QStringLiteral("Updated From:"));
    EXPECT_EQ(marked,
              "<div class=\"release\" data-version=\"312\"><h2>4.1</h2></div>"
              "<div data-version=\"300\" class=\"release installed-version\"><p class=\"installed-label\"><b>Updated "
              "From:</b></p>"
              "<h2>4.0</h2></div>");
    EXPECT_EQ(UpdatePage::markedReleaseNotes(notes, QStringLiteral("300b"), QStringLiteral("Updated From:")), notes)
        << "a build with a letter besides M marks nothing";
    // The whole number must match: 30 is a prefix of 300 and still marks nothing, so the notes
    // come back unchanged.
    EXPECT_EQ(UpdatePage::markedReleaseNotes(notes, QStringLiteral("30"), QStringLiteral("Updated From:")), notes);
}

TEST(TSLWelcomeSoftwareUpdatePage, errorPageIsFilledInOnePass)
{
    // Three placeholders meet two values. The first value is escaped and the second goes in as
    // HTML. The %@ inside each value stays as text, since a second pass over the result would fill
    // it by mistake, and the third placeholder is left in place.
    EXPECT_EQ(UpdatePage::filledErrorPage(QStringLiteral("<h1>%@</h1><p>%@</p>%@"), QStringLiteral("A %@ <title>"),
                                          QStringLiteral("<i>%@</i>")),
              "<h1>A %@ &lt;title&gt;</h1><p><i>%@</i></p>%@");
}
