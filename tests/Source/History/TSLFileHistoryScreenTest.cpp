#include "HistoryPanelTestSupport.h"
#include "TSLGitHistoryReferencePicker.h"
#include "TSLGitHistoryTableView.h"
#include "TSLGitReferenceFilterPopup.h"
#include "TSLGitReferencePopUpButtonController.h"
#include "TSLPopUpButton.h"
#include "TSLRevisionTokenViewFactory.h"
#include "TSScreenshotPath.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>

#include <gtest/gtest.h>

// The panel on a real X server beside a stand-in for the comparison: its
// versions with A and B marked, "a" and "b" moving the marks, the branch
// picker's filter and the picked branch's history. Screenshots go to
// $TS_SCREENSHOT_DIR.
TEST(FileHistoryScreen, MarksStepsAndPicksAnotherBranch)
{
    HistoryPanelFixture fixture;
    ASSERT_TRUE(fixture.loaded(5));
    QWidget window;
    window.setWindowTitle(QStringLiteral("f.txt"));
    auto *layout = new QHBoxLayout(&window);
    auto *comparison = new QLabel(QStringLiteral("comparison of f.txt"));
    comparison->setAlignment(Qt::AlignCenter);
    layout->addWidget(comparison, 1);
    layout->addWidget(fixture.panel.view());
    window.resize(760, 620);
    window.move(40, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    fixture.panel.showEntryInSelectionSpot(fixture.entryWithSummary("Second"), 2);
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(QStringLiteral("file-history-marks.png")));

    fixture.panel.selectRow(fixture.rowOf("Rename"));
    fixture.panel.tableView()->setFocus();
    QTest::keyClick(fixture.panel.tableView(), Qt::Key_B);
    fixture.panel.selectRow(fixture.rowOf("Third"));
    QTest::keyClick(fixture.panel.tableView(), Qt::Key_A);
    QTest::qWait(300);
    EXPECT_EQ(fixture.summaryInSpot(2), "Rename");
    EXPECT_EQ(fixture.summaryInSpot(1), "Third");
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(QStringLiteral("file-history-keys.png")));

    fixture.panel.referencePicker().updateMenu();
    TSLGitReferencePopUpButtonController *picker = fixture.panel.referencePicker().popUpButtonController();
    ASSERT_TRUE(picker);
    picker->startFilterWithText(QStringLiteral("f"));
    ASSERT_TRUE(picker->filterPopup());
    picker->filterPopup()->searchField()->setText(QStringLiteral("fea"));
    // The pop-up is drawn by itself rather than waited for on the screen: on a
    // loaded server without a window manager a late focus change can make the
    // application inactive, and that closes every pop-up.
    QCoreApplication::sendPostedEvents();
    picker->filterPopup()->grab().save(screenshotPath(QStringLiteral("file-history-branch-filter.png")));
    QTest::keyClick(picker->filterPopup()->searchField(), Qt::Key_Return);
    EXPECT_EQ(fixture.panel.referenceName(), "refs/heads/feature");
    ASSERT_TRUE(waitForHistory([&] {
        return !fixture.panel.isProgressShown() && fixture.entryWithSummary("On the feature")
            && fixture.entryWithSummary("On the feature")->type() == TSLGitHistoryTableEntry::History;
    }));
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath(QStringLiteral("file-history-feature.png")));
}
