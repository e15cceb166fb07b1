/*
 * Drives the software update sheet over a fake updater and checks its sentence, its switch and the
 * response of its OK button. The tests shift the fake's lastCheck instead of waiting, and each
 * call to checkDescription works the sentence out again from that date.
 */
#include "TSLSoftwareUpdateSettingsViewController.h"

#include "TSFakeSoftwareUpdater.h"

#include <TSLSoftwareUpdateManager.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(TSLSoftwareUpdateSettingsViewController, SentenceNamesTheIntervalAndTheNextCheck)
{
    TSManagerOverFakeUpdater scheduled;
    TSLSoftwareUpdateSettingsViewController sheet(&scheduled.manager);
    // A little under an hour ago, so that the clock moving on keeps 23 hours.
    scheduled.updater->lastCheck = QDateTime::currentDateTimeUtc().addSecs(-3590);
    EXPECT_EQ(sheet.checkDescription(), "Checks will happen every 1 day. The next check is scheduled in 23 hours.");

    // With an interval of one day (86400 seconds), the next check was due 2 hours and 1 minute
    // ago. The spare minute keeps the result clear of the two-hour boundary.
    scheduled.updater->lastCheck = QDateTime::currentDateTimeUtc().addSecs(-86400 - 2 * 3600 - 60);
    EXPECT_EQ(sheet.checkDescription(), "Checks will happen every 1 day. The next check is scheduled 2 hours ago.")
        << "an overdue check lies in the past";

    sheet.checkSwitch()->setChecked(false);
    EXPECT_FALSE(scheduled.updater->automaticChecks) << "the switch writes the manager's setting";
    EXPECT_EQ(sheet.checkDescription(), TSLSoftwareUpdateSettingsViewController::NoChecksDescription);
    EXPECT_EQ(sheet.descriptionLabel()->text(), TSLSoftwareUpdateSettingsViewController::NoChecksDescription)
        << "turning the switch refreshes the sentence at once";
}

TEST(TSLSoftwareUpdateSettingsViewController, OKEndsTheSheetWithResponseOne)
{
    QMainWindow window;
    window.show();
    // Differs from the expected 1, so a callback that never runs fails the test.
    int response = -1;
    TSLSoftwareUpdateSettingsViewController *sheet
        = TSLSoftwareUpdateSettingsViewController::showInWindow(&window, [&](int answer) { response = answer; });
    EXPECT_EQ(sheet->windowTitle(), "Software Update Settings");
    EXPECT_EQ(sheet->parentWidget(), &window);
    sheet->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(response, 1);
}
