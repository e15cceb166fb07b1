// A folder comparison in its window on a real X server: two folders kept
// outside the temporary folders (those compare as snapshots) are opened
// through the application; filters, search, the staging gutter, the
// confirmation sheet, the copy with its progress panel and the guards that
// hold closing and quitting back while a copy runs. Screenshots go to
// $TS_SCREENSHOT_DIR.

#include "FolderComparisonScreenFixture.h"

#include "FolderCopyTestSupport.h"
#include "FolderIgnorePatternEditor.h"
#include "FolderIgnorePatternsView.h"
#include "FoldersPane.h"
#include "PLUserDefaults.h"
#include "TSDocumentCloseCheck.h"
#include "TSFolderOutlineView.h"
#include "TSFolderScopeViewController.h"
#include "TSFolderStagingGutterTableCellView.h"
#include "TSFolderToolbarCopyControl.h"
#include "TSFolderToolbarViewController.h"
#include "TSFolderViewController.h"
#include "TSLFolderConfirmationSheetViewController.h"
#include "TSLFolderGutterDirectionControl.h"
#include "TSLPreviewPanel.h"
#include "TSLSettingsController.h"
#include "TSLSettingsWindow.h"
#include "TSLSoftwareUpdateFramework.h"
#include "TSLSoftwareUpdateManager.h"
#include "TSMainMenuIdentifiers.h"
#include "TSRecordedAnalytics.h"
#include "TSScreenshotPath.h"
#include "TSToolbarSegmentedControlSegment.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <QDragEnterEvent>
#include <QDropEvent>

#include <gtest/gtest.h>

#include <iostream>
#include <sys/stat.h>

namespace {

using TSFolderComparisonScreenTest = FolderComparisonScreenFixture;

} // namespace

// Runs one comparison from listing to finished copy, and each stage relies on what the one before
// left behind. The filter and the search are undone before staging, the preview panel is hidden
// before Apply is clicked, and the two choices staged in the gutter are the ones the files are
// checked for at the end.
TEST_F(TSFolderComparisonScreenTest, FilterStageConfirmAndCopy)
{
    TSFolderScopeViewController *scope = open();
    ASSERT_NE(scope, nullptr) << delegate.events.join(QLatin1Char('\n')).toStdString();
    // The folders are compared where they are, not as copies.
    const QList<std::shared_ptr<TSResource>> folders = scope->document()->resources();
    // An assertion rather than an expectation, since the lines below index both entries.
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders.at(0)->dataURL(), QUrl::fromLocalFile(QDir(fixtures.path()).filePath(QStringLiteral("A"))));
    EXPECT_EQ(folders.at(1)->dataURL(), QUrl::fromLocalFile(QDir(fixtures.path()).filePath(QStringLiteral("B"))));
    EXPECT_FALSE(folders.at(0)->isTemporaryResource());
    // Contents are hashed after the first listing: the counts settle then.
    EXPECT_TRUE(spinUntil(
        [scope] {
            // The four rows add up as follows: changed.txt is the different one, same.txt the
            // equal one, and only-a.txt and only-b.txt the two unmatched.
            return scope->document()->names().subtitle() == QStringLiteral("1 Different, 1 Equal, 2 Unmatched");
        },
        15000))
        << scope->document()->names().subtitle().toStdString();
    EXPECT_EQ(shownNames(scope), (QStringList{"changed.txt", "only-a.txt", "only-b.txt", "same.txt"}));
    saveScreenshot(window, QStringLiteral("folder-comparison.png"));

    // The action is built here and carries only the title and the tag, so filterAction() is driven
    // without opening a menu. Calling it twice with the same action hides the unmatched rows and
    // then shows them again.
    QAction unmatched(QStringLiteral("Show Unmatched Items"));
    TSSetMenuItemTag(&unmatched, 202);
    scope->filterAction(&unmatched);
    spinFor(300);
    EXPECT_EQ(shownNames(scope), (QStringList{"changed.txt", "same.txt"}));
    EXPECT_EQ(scope->document()->names().subtitle(), QStringLiteral("1 Different, 1 Equal, 2 Unmatched (not shown)"));
    scope->filterAction(&unmatched);
    // The search is typed in capitals and must still find the lower-case names, so matching
    // ignores case. It also proves that the second filter call worked, because both names it finds
    // are unmatched rows.
    scope->applySearchFilterString(QStringLiteral("ONLY"));
    spinFor(300);
    EXPECT_EQ(shownNames(scope), (QStringList{"only-a.txt", "only-b.txt"}));
    scope->applySearchFilterString(QString());
    spinFor(300);

    // This row was hidden by the search a moment ago, so its gutter control is looked up only
    // after the search has been taken off.
    TSLFolderGutterDirectionControl *changed = control(scope, QStringLiteral("changed.txt"));
    ASSERT_NE(changed, nullptr);
    QList<TSFolderMergeChoice> shown;
    // The choice is read after each click, so the list holds the whole cycle: the first click
    // gives 1, the second 2 and the third returns to 0.
    for (int click = 0; click < 3; ++click) {
        QTest::mouseClick(changed, Qt::LeftButton, {}, changed->rect().center());
        shown << TSMergeDirection(changed->mergeChoice());
    }
    EXPECT_EQ(shown, (QList<TSFolderMergeChoice>{1, 2, 0})) << "none → A to B → B to A → none";
    // The three clicks above ended at 0, so this fourth one lands on 1 again and leaves
    // changed.txt staged from A to B for the copy further down.
    QTest::mouseClick(changed, Qt::LeftButton, {}, changed->rect().center());
    TSLFolderGutterDirectionControl *onlyA = control(scope, QStringLiteral("only-a.txt"));
    ASSERT_NE(onlyA, nullptr);
    QTest::mouseClick(onlyA, Qt::LeftButton, {}, onlyA->rect().center());
    QWidget *gutterView = scope->detailViewController()->stagingGutterViewController()->view();
    // The control and the gutter are separate widgets with their own coordinates, so both are
    // mapped to the screen before they are compared.
    const QPoint centre = onlyA->mapToGlobal(onlyA->rect().center());
    EXPECT_TRUE(QRect(gutterView->mapToGlobal(QPoint()), gutterView->size()).contains(centre))
        << "the control lies inside the gutter";
    // One choice each for changed.txt and only-a.txt. The clicks that cycled changed.txt do not
    // add up, and only-b.txt is left unstaged on purpose.
    EXPECT_EQ(scope->dataController().mergeChoiceCount(), 2u);
    TSFolderToolbarViewController *bottomBar = scope->bottomToolbarController();
    ASSERT_TRUE(bottomBar->view()->isVisible());
    // The data controller has the count at once, but the label is polled because it may follow
    // only after events have been handled.
    EXPECT_TRUE(spinUntil([bottomBar] {
        return bottomBar->commitStagedChoicesLabel()->text() == QStringLiteral("2 items to copy");
    })) << bottomBar->commitStagedChoicesLabel()->text().toStdString();
    TSToolbarSegmentedControlSegment *apply = bottomBar->commitStagedChoicesControl()->segmentAtIndex(0);
    // The ellipsis goes with the confirmation sheet. In the tests that turn
    // ShowCopyConfirmationKey off, the same segment reads plain "Apply".
    EXPECT_EQ(apply->label(), QStringLiteral("Apply…"));
    ASSERT_TRUE(apply->isVisible() && apply->isEnabled());
    saveScreenshot(window, QStringLiteral("folder-comparison-staged.png"));

    // Space on a selected row previews this side's file in the application's own panel.
    TSFolderViewController *sideA = scope->detailViewController()->viewControllerA();
    // The first item of the contents is changed.txt, which is why the panel is expected to hold
    // A/changed.txt. The selection is made on side A, so B's file must not appear.
    sideA->setSelectedRowItems({scope->dataController().contents()->first()});
    sideA->makeTableViewFirstResponder();
    QTest::keyClick(sideA->outlineView(), Qt::Key_Space);
    ASSERT_TRUE(spinUntil([] {
        // The existence check comes first, so the poll asks for the shared panel only once there
        // is one.
        return TSLPreviewPanel::sharedPreviewPanelExists() && TSLPreviewPanel::sharedPreviewPanel()->isVisible();
    }));
    EXPECT_EQ(TSLPreviewPanel::sharedPreviewPanel()->previewItems(),
              QList<QUrl>{QUrl::fromLocalFile(QDir(fixtures.path()).filePath(QStringLiteral("A/changed.txt")))});
    saveScreenshot(TSLPreviewPanel::sharedPreviewPanel(), QStringLiteral("folder-comparison-preview.png"));
    TSLPreviewPanel::sharedPreviewPanel()->hide();

    QTest::mouseClick(apply, Qt::LeftButton, {}, apply->rect().center());
    // The pointer is set inside the polled condition, so the lookup that ends the wait is also the
    // one that supplies the sheet.
    TSLFolderConfirmationSheetViewController *sheet = nullptr;
    ASSERT_TRUE(
        spinUntil([&sheet] { return (sheet = shownWindow<TSLFolderConfirmationSheetViewController>()) != nullptr; }));
    // Two files are staged, yet the outline has a single top-level entry, so top-level entries do
    // not stand for single files.
    EXPECT_EQ(sheet->outlineView()->topLevelItemCount(), 1);
    saveScreenshot(window, QStringLiteral("folder-comparison-sheet.png"));
    // Confirms the sheet directly instead of clicking its button; the copy begins from here.
    sheet->startAction();
    ASSERT_TRUE(
        spinUntil([scope] { return !scope->isCopying() && !scope->copying().stagingProgressViewController(); }, 15000));

    // Both files were staged from A to B, so B must now agree with A. The next two checks cover
    // the reverse: only-b.txt was not staged and must not turn up in A.
    EXPECT_TRUE(diffAgrees(native("A/changed.txt"), native("B/changed.txt")));
    EXPECT_TRUE(diffAgrees(native("A/only-a.txt"), native("B/only-a.txt")));
    EXPECT_FALSE(itemExists(native("A/only-b.txt"))) << "not staged";
    // Replacing B/changed.txt must put the old file in the Trash, listed under the path it came
    // from. only-a.txt had nothing to replace in B, so nothing is looked for there.
    EXPECT_TRUE(trashListing().contains(QDir(fixtures.path()).filePath(QStringLiteral("B/changed.txt"))))
        << trashListing().toStdString();
    spinFor(500);
    saveScreenshot(window, QStringLiteral("folder-comparison-copied.png"));
}

// A socket on each side is listed as what it is and never opened: the scan
// finishes, every other row is compared by content, and the socket, whose
// traffic cannot be compared, counts as different, as diff -rq has it.
TEST_F(TSFolderComparisonScreenTest, SocketsAreListedAndTheComparisonFinishes)
{
    // mknod() makes the socket's directory entry without any process listening on it, and Linux
    // asks no special privilege for this type. Both are made before open(), so the first scan
    // already meets them.
    for (const char *side : {"A/sock", "B/sock"})
        ASSERT_EQ(::mknod(native(side).constData(), S_IFSOCK | 0644, 0), 0) << side;
    TSFolderScopeViewController *scope = open();
    ASSERT_NE(scope, nullptr) << "the comparison never finished";
    EXPECT_TRUE(spinUntil(
        [scope] {
            // Five rows now: changed.txt and sock are the two different ones. The progress label
            // is awaited as well, since the counts can be right before the comparison has reported
            // that it is done.
            return scope->document()->names().subtitle() == QStringLiteral("2 Different, 1 Equal, 2 Unmatched")
                && scope->progressLabel() == TSFolderScopeViewController::DoneProgressLabel;
        },
        15000))
        << scope->document()->names().subtitle().toStdString() << " / " << scope->progressLabel().toStdString();
    EXPECT_EQ(shownNames(scope), (QStringList{"changed.txt", "only-a.txt", "only-b.txt", "same.txt", "sock"}));
    saveScreenshot(window, QStringLiteral("folder-comparison-socket.png"));
}

// The bar's copy button, started by a real click on the X server: while the
// copy is held at its copying stage, a click on the bar's "Cancel", and then
// in a second run the Escape key, stops it as the menu's Cancel Copying
// does, and nothing is left half-written.
TEST_F(TSFolderComparisonScreenTest, ARealClickOnTheBarsCancelOrEscapeStopsTheCopy)
{
    // Checked before any setting is changed or folder opened, so a skipped run leaves nothing
    // behind.
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    // With the confirmation off, the click on Apply starts the copy straight away and no sheet
    // stands between the click and the gate.
    PLUserDefaults::standardUserDefaults().setObject(false, TSFolderScopeViewController::ShowCopyConfirmationKey);
    TSFolderScopeViewController *scope = open();
    ASSERT_NE(scope, nullptr);
    // The same segment serves as Apply and as Cancel, so one pointer is enough for both clicks.
    // Its label tells which of the two it is at the moment.
    TSToolbarSegmentedControlSegment *button
        = scope->bottomToolbarController()->commitStagedChoicesControl()->segmentAtIndex(0);
    // Sends the click through the X server, so window stacking and position count as they do for a
    // user. The centre is worked out after the pause, when the layout has settled. True means only
    // that xdotool ran without error; whether the click did anything has to be checked by the
    // caller.
    const auto click = [button] {
        spinFor(200);
        const QPoint centre = button->mapToGlobal(button->rect().center());
        return QProcess::execute(QStringLiteral("xdotool"),
                                 {QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
                                  QStringLiteral("click"), QStringLiteral("1")})
            == 0;
    };
    // The key goes to whichever window has the keyboard focus on the X server, not to a chosen
    // widget, so the comparison window has to be active beforehand.
    const auto pressEscape = [] {
        spinFor(200);
        return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}) == 0;
    };
    // Both rounds use the same open comparison. The second can start from the same files only
    // because the first cancel leaves B/changed.txt with its old text.
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "the bar's Cancel");
        // Staging waits for final contents in each round, and the gutter control is looked up
        // again instead of being kept from the round before.
        ASSERT_TRUE(spinUntil([scope] { return scope->dataController().finalizedContents(); }, 15000));
        TSLFolderGutterDirectionControl *changed = control(scope, QStringLiteral("changed.txt"));
        ASSERT_NE(changed, nullptr);
        QTest::mouseClick(changed, Qt::LeftButton, {}, changed->rect().center());
        ASSERT_EQ(scope->dataController().mergeChoiceCount(), 1u);
        window->activateWindow();
        // Escape reaches the comparison only while its window is active, so the round stops here
        // if activation fails.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));

        // The gate has to stand before the click, or a copy this small could be through its
        // copying stage before anything held it. It is made anew in each round.
        FileOperationGate gate(GRNLFileOperation::Copy);
        // Besides showing that no sheet will follow, this makes the second round wait until the
        // button has turned back from "Cancel".
        ASSERT_TRUE(spinUntil([button] { return button->label() == QStringLiteral("Apply"); }));
        ASSERT_TRUE(click());
        ASSERT_TRUE(spinUntil([&gate] { return gate.reached(); })) << "the click on Apply started no copy";
        // The label alone is not enough, since a click on a segment that is still disabled would
        // be lost.
        ASSERT_TRUE(spinUntil([button] { return button->label() == QStringLiteral("Cancel") && button->isEnabled(); }));
        saveScreenshot(window, QStringLiteral("folder-comparison-bar-cancel.png"));
        ASSERT_TRUE(byEscape ? pressEscape() : click());
        // The cancel is looked for while the gate still holds the copy, so it is seen as a request
        // that has arrived and not as a copy that happened to end.
        EXPECT_TRUE(spinUntil([scope] { return scope->copying().isCancelingCommit(); }, 5000))
            << "the cancel did nothing";
        // Released only after the wait for the cancel. Let go earlier, the copy could finish first
        // and B/changed.txt would hold A's text.
        gate.release();
        ASSERT_TRUE(spinUntil(
            [scope] { return !scope->isCopying() && !scope->copying().stagingProgressViewController(); }, 15000));
        // An error box could come up a little after the copy ends. Without this pause the check
        // that there is none could pass too early.
        spinFor(300);
        EXPECT_EQ(shownWindow<QMessageBox>(), nullptr) << "a cancel shows no error";
        EXPECT_EQ(fileContents(native("B/changed.txt")), "old text\n") << "untouched";
        EXPECT_TRUE(temporaryCopiesBelow(native("B")).isEmpty());
    }
}

// One copy is held at the gate while three things are tried on it in turn. Closing and quitting
// are both answered with "continue", so the copy must still be running after each. Escape comes
// last because it is the one that ends it.
TEST_F(TSFolderComparisonScreenTest, ClosingOrQuittingMidCopyAsksAndEscapeCancelsCleanly)
{
    PLUserDefaults::standardUserDefaults().setObject(false, TSFolderScopeViewController::ShowCopyConfirmationKey);
    TSFolderScopeViewController *scope = open();
    ASSERT_NE(scope, nullptr);
    TSLFolderGutterDirectionControl *changed = control(scope, QStringLiteral("changed.txt"));
    ASSERT_NE(changed, nullptr);
    QTest::mouseClick(changed, Qt::LeftButton, {}, changed->rect().center());
    // Set up before the copy starts, so the copy is sure to stop at its copying stage and stay
    // there for as long as the questions below take.
    FileOperationGate gate(GRNLFileOperation::Copy);
    scope->copyFolderScopeFiles(nullptr);
    ASSERT_TRUE(spinUntil([&gate] { return gate.reached(); }));
    saveScreenshot(window, QStringLiteral("folder-comparison-copying.png"));

    // Closing the tab: the document stays and offers to stop.
    scope->document()->closeCheck().closeAfterCheck();
    QMessageBox *refusal = nullptr;
    // closeAfterCheck() returns without waiting for an answer, so the box is polled for here. The
    // quit alert further down blocks its caller and has to be handled the other way round.
    ASSERT_TRUE(spinUntil([&refusal] { return (refusal = shownWindow<QMessageBox>()) != nullptr; }));
    EXPECT_TRUE(refusal->text().startsWith(QStringLiteral("Tessellarium is still copying files.")));
    // Only its presence is checked. Pressing it would end the copy that the rest of the test
    // needs.
    ASSERT_NE(buttonTitled(refusal, QStringLiteral("Stop Copying")), nullptr);
    QPushButton *keepOn = buttonTitled(refusal, QStringLiteral("Continue"));
    ASSERT_NE(keepOn, nullptr);
    saveScreenshot(window, QStringLiteral("folder-comparison-close-refused.png"));
    keepOn->click();
    // Gives the answer time to take effect, so that a copy wrongly stopped by it would show up in
    // the next check.
    spinFor(100);
    EXPECT_TRUE(scope->isCopying());

    // Quitting: the alert runs modally, so it is answered from a timer.
    QString quitText;
    // Started before the call that opens the alert, because that call does not return until the
    // alert is answered; the timer fires inside the alert's own event loop. If no alert is found,
    // quitText stays empty and the text check below fails.
    QTimer::singleShot(300, [&quitText] {
        if (auto *alert = shownWindow<QMessageBox>()) {
            quitText = alert->text();
            if (QPushButton *button = buttonTitled(alert, QStringLiteral("Continue Copying")))
                button->click();
        }
    });
    // False means that the application must not quit, which is what "Continue Copying" has to lead
    // to.
    EXPECT_FALSE(TSFolderScopeCopying::applicationShouldTerminate());
    EXPECT_TRUE(quitText.contains(QStringLiteral("If you quit Tessellarium")));
    EXPECT_TRUE(scope->isCopying());

    // Escape while the copy is held at its copying stage: the panel holds the focus.
    window->activateWindow();
    // The two message boxes took the activation away from the window, so it is asked for again
    // before the key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    // Read without waiting: the gate still holds the copy, so the cancel can only be pending here,
    // and the bar must already say so.
    EXPECT_TRUE(scope->copying().isCancelingCommit());
    EXPECT_EQ(scope->bottomToolbarController()->commitStagedChoicesLabel()->text(), QStringLiteral("Cancelling"));
    gate.release();
    ASSERT_TRUE(spinUntil([scope] { return !scope->isCopying(); }, 15000));
    spinFor(300);
    // Looked for only after the copy has ended and a short pause, when a late box would have had
    // time to appear.
    EXPECT_EQ(shownWindow<QMessageBox>(), nullptr) << "a cancel shows no error";
    EXPECT_EQ(fileContents(native("B/changed.txt")), "old text\n") << "untouched";
    EXPECT_TRUE(temporaryCopiesBelow(native("B")).isEmpty());
}

// Stages two files and makes the first one fail. The copy must then stop as a whole: the failing
// file keeps its old text, the one after it is not begun, and the error names both.
TEST_F(TSFolderComparisonScreenTest, FailingItemShowsTheErrorAndLeavesEveryItemWholeOrUntouched)
{
    PLUserDefaults::standardUserDefaults().setObject(false, TSFolderScopeViewController::ShowCopyConfirmationKey);
    TSFolderScopeViewController *scope = open();
    ASSERT_NE(scope, nullptr);
    for (const char *name : {"changed.txt", "only-a.txt"}) {
        // The local variable has the same name as the fixture's method and hides it, hence the
        // call through this.
        TSLFolderGutterDirectionControl *control = this->control(scope, QLatin1String(name));
        ASSERT_NE(control, nullptr) << name;
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }
    ASSERT_EQ(scope->dataController().mergeChoiceCount(), 2u);
    // A Trash that cannot be made: replacing changed.txt fails before anything is moved.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // The user's Trash lies below XDG_DATA_HOME. Pointing that at a plain file means no folder can
    // be made under it. The file sits beside A and B, not inside them, so it adds no row to the
    // comparison.
    const QString notAFolder = QDir(fixtures.path()).filePath(QStringLiteral("not-a-folder"));
    write("not-a-folder", "");
    qputenv("XDG_DATA_HOME", QFile::encodeName(notAFolder));
    scope->copyFolderScopeFiles(nullptr);
    QMessageBox *error = nullptr;
    // The result is kept and not asserted at once. A failed assertion leaves the test immediately,
    // and the changed XDG_DATA_HOME would then stay in place for the tests that follow.
    const bool shown = spinUntil([&error] { return (error = shownWindow<QMessageBox>()) != nullptr; }, 15000);
    qputenv("XDG_DATA_HOME", dataHome);
    ASSERT_TRUE(shown);
    // The text has to name the item that failed, while the further text below lists everything
    // that was not done, one name to a line: changed.txt, which failed, and only-a.txt, which came
    // after it.
    EXPECT_TRUE(error->text().startsWith(QStringLiteral("Tessellarium could not copy "))
                && error->text().contains(QStringLiteral("changed.txt")))
        << error->text().toStdString();
    EXPECT_TRUE(error->informativeText().contains(QStringLiteral("Not carried out:\nchanged.txt\nonly-a.txt")))
        << error->informativeText().toStdString();
    saveScreenshot(window, QStringLiteral("folder-comparison-copy-failed.png"));
    EXPECT_TRUE(scope->copying().stagingProgressViewController()) << "the panel stays until the error is read";
    error->button(QMessageBox::Ok)->click();
    // Reading the error is what lets the copy end, so this wait can only succeed after the click
    // on Ok.
    ASSERT_TRUE(
        spinUntil([scope] { return !scope->isCopying() && !scope->copying().stagingProgressViewController(); }, 15000));
    EXPECT_EQ(fileContents(native("B/changed.txt")), "old text\n") << "untouched";
    // Copying only-a.txt would have needed no Trash, as B has no such file. Its absence shows that
    // the run stopped at the first failure.
    EXPECT_FALSE(itemExists(native("B/only-a.txt"))) << "not carried out";
    EXPECT_TRUE(temporaryCopiesBelow(native("B")).isEmpty());
}

namespace {

// A window beside the comparison that records the files dropped on it.
class DropRecorder : public QWidget
{
public:
    // Without this Qt delivers no drag events to the widget at all.
    DropRecorder() { setAcceptDrops(true); }
    // One entry for each drop, holding its addresses in the order the drag gave them. The test
    // compares that order too.
    QList<QList<QUrl>> drops;

protected:
    // A drag that is not accepted on entering gets no drop, so this has to accept even though
    // nothing is recorded yet.
    void dragEnterEvent(QDragEnterEvent *event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent *event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent *event) override
    {
        // The addresses are taken out during the event, because the mime data belongs to the drag
        // and is not to be kept after it.
        drops << event->mimeData()->urls();
        event->acceptProposedAction();
    }
};

// The document comparing the file, other than the folder comparison; null when none.
TSDocument *documentComparing(const QString &path)
{
    // Matches a document when one of its resources has exactly this local path. The folder
    // comparison's own resources are the folders A and B, so a path to a file inside them does not
    // find it.
    for (TSDocument *document : TSDocumentController::sharedDocumentController().documents()) {
        for (const auto &resource : document->resources()) {
            if (resource->dataURL().toLocalFile() == path)
                return document;
        }
    }
    return nullptr;
}

} // namespace

// Goes through everything a row on side A offers, in one window. Opening a pair brings another
// document to the front, so the folder comparison is selected again and its outline awaited before
// the next step that needs its rows.
TEST_F(TSFolderComparisonScreenTest, RowsOpenAsComparisonsShowTheirMenuPreviewAndDragOut)
{
    TSFolderScopeViewController *scope = open();
    ASSERT_NE(scope, nullptr);
    ASSERT_TRUE(spinUntil(
        [scope] {
            return scope->document()->names().subtitle() == QStringLiteral("1 Different, 1 Equal, 2 Unmatched");
        },
        15000));
    TSFolderViewController *sideA = scope->detailViewController()->viewControllerA();
    TSFolderOutlineView *outlineA = sideA->outlineView();
    const QStringList names = shownNames(scope);
    // The rows are addressed by index from here on, 0 for changed.txt and 3 for same.txt, so the
    // order is asserted first.
    ASSERT_EQ(names, (QStringList{"changed.txt", "only-a.txt", "only-b.txt", "same.txt"}));
    // Gives a point in the viewport's coordinates, 20 pixels to the right of the middle of the
    // row's rectangle. The visible rows are asked for on every call, so the point follows the
    // current layout.
    const auto rowCentre = [outlineA](int row) {
        return outlineA->visualRect(outlineA->visibleRows().at(row)).center() + QPoint(20, 0);
    };

    // A right click on an unselected row selects it alone; its menu ends with the file's own entries.
    QMenu *shownMenu = nullptr;
    QStringList menuTitles;
    // The menu runs its own event loop inside the sendEvent() call below, so the inspection is
    // scheduled beforehand. The captured references stay valid because sendEvent() returns only
    // once the menu has been closed.
    QTimer::singleShot(500, [&] {
        shownMenu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!shownMenu)
            return;
        // The texts are gathered while the menu is open; afterwards shownMenu is only compared
        // with null. A separator becomes "-" and a disabled entry gets a suffix, so a disabled
        // "Clone A to B" is recorded as "Clone A to B (off)".
        for (QAction *item : shownMenu->actions())
            menuTitles << (item->isSeparator() ? QStringLiteral("-")
                                               : item->text() + (item->isEnabled() ? "" : " (off)"));
        saveScreenshot(window, QStringLiteral("folder-side-context-menu.png"));
        shownMenu->close();
    });
    // Carries the same point twice, in the viewport's coordinates and in the screen's. Nothing was
    // selected before, so the selection found afterwards comes from this event.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, rowCentre(0),
                                 outlineA->viewport()->mapToGlobal(rowCentre(0)));
    QApplication::sendEvent(outlineA->viewport(), &rightClick);
    ASSERT_NE(shownMenu, nullptr);
    EXPECT_EQ(sideA->selectedRowItems().size(), 1u);
    EXPECT_EQ(sideA->selectedRowItems().first()->fileName(), QStringLiteral("changed.txt"));
    EXPECT_TRUE(menuTitles.contains(QStringLiteral("Copy A to B")));
    EXPECT_TRUE(menuTitles.contains(QStringLiteral("Clone A to B (off)"))) << menuTitles.join(" | ").toStdString();
    EXPECT_TRUE(menuTitles.contains(QStringLiteral("Reveal in File Manager"))) << menuTitles.join(" | ").toStdString();

    // Space opens the preview beside the row's icon; Space again closes it.
    outlineA->setFocus();
    // No row is selected here, because the right click above already left changed.txt as the only
    // selected one.
    QTest::keyClick(outlineA, Qt::Key_Space);
    TSLPreviewPanel *panel = TSLPreviewPanel::sharedPreviewPanel();
    ASSERT_TRUE(spinUntil([panel] { return panel->isVisible(); }));
    EXPECT_EQ(panel->previewItems(), QList<QUrl>{QUrl::fromLocalFile(QDir(fixtures.path()).filePath("A/changed.txt"))});
    // The panel's source frame is in screen coordinates, so the outline's rectangle is mapped to
    // the screen before the two are compared.
    EXPECT_TRUE(QRect(outlineA->mapToGlobal(QPoint()), outlineA->size()).contains(panel->sourceFrame().center()))
        << "it opens from the row's icon";
    saveScreenshot(panel, QStringLiteral("folder-side-preview.png"));
    // The second Space goes to the panel and not to the outline, so the panel has to handle the
    // key itself.
    QTest::keyClick(panel, Qt::Key_Space);
    EXPECT_FALSE(panel->isVisible());

    // A double click opens the pair as a comparison inside the folder comparison's window; with Alt, in a new one.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::mouseDClick(outlineA->viewport(), Qt::LeftButton, {}, rowCentre(0));
    const QString changedA = QDir(fixtures.path()).filePath(QStringLiteral("A/changed.txt"));
    TSDocument *pairDocument = nullptr;
    // Looked up by the path of A's file, which no open document had as a resource until now.
    ASSERT_TRUE(spinUntil([&] { return (pairDocument = documentComparing(changedA)) != nullptr; }, 15000));
    EXPECT_TRUE(pairDocument->hasParentDocument());
    EXPECT_EQ(resourceNames(pairDocument), (QStringList{"changed.txt", "changed.txt"}));
    spinFor(1000);
    saveScreenshot(window, QStringLiteral("folder-side-opened-pair.png"));
    // Counted once the pair is open. A second double click on the same row must leave the number
    // unchanged, and the pause after it gives an unwanted extra document time to appear.
    const qsizetype documentsBefore = TSDocumentController::sharedDocumentController().documents().size();
    QTest::mouseDClick(outlineA->viewport(), Qt::LeftButton, {}, rowCentre(0));
    spinFor(500);
    EXPECT_EQ(TSDocumentController::sharedDocumentController().documents().size(), documentsBefore)
        << "the open comparison comes forward";

    // The pair now covers the folder comparison in the same window, so its outline has to be
    // brought back before it can be clicked.
    TSDocumentController::sharedDocumentController().selectDocument(scope->document());
    ASSERT_TRUE(spinUntil([outlineA] { return outlineA->isVisible(); }));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The first click of a double click selects the row; the test's double click sends no such click.
    sideA->setSelectedRowItems(
        {scope->detailViewController()->outlineModel().sharedRowItem(outlineA->visibleRows().at(3))});
    // Uses same.txt, whose pair is not open yet. With changed.txt the comparison already open
    // could simply have come forward, and Alt would not have been tested.
    QTest::mouseDClick(outlineA->viewport(), Qt::LeftButton, Qt::AltModifier, rowCentre(3));
    const QString sameA = QDir(fixtures.path()).filePath(QStringLiteral("A/same.txt"));
    TSDocument *newWindowDocument = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (newWindowDocument = documentComparing(sameA)) != nullptr; }, 15000));
    // This is what sets it apart from the pair opened without Alt, which has the folder comparison
    // as its parent.
    EXPECT_FALSE(newWindowDocument->hasParentDocument());

    // A drag of changed.txt from side A carries both sides' files; with Shift only A's.
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    // The tool is asked for this late so that a machine without it still runs everything above and
    // leaves out only the drags.
    TSDocumentController::sharedDocumentController().selectDocument(scope->document());
    ASSERT_TRUE(spinUntil([outlineA] { return outlineA->isVisible(); }));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    DropRecorder recorder;
    recorder.setWindowTitle(QStringLiteral("Drop Recorder"));
    recorder.resize(200, 200);
    // On the screen's right, kept above the comparison window that the drags
    // start from, which the window manager would otherwise stack over it.
    recorder.setWindowFlag(Qt::WindowStaysOnTopHint);
    const QRect screenArea = window->screen()->availableGeometry();
    // The recorder is 200 pixels wide, so starting 240 from the right edge leaves a margin of
    // about 40. With a right edge of 1919 it starts at 1679 and ends at 1878.
    recorder.move(screenArea.right() - 240, screenArea.top() + 200);
    recorder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&recorder));
    window->activateWindow();
    // The last selection was same.txt. It is set back to changed.txt so that the drag carries this
    // row.
    sideA->setSelectedRowItems(
        {scope->detailViewController()->outlineModel().sharedRowItem(outlineA->visibleRows().at(0))});
    const QPoint from = outlineA->viewport()->mapToGlobal(rowCentre(0));
    const QPoint to = recorder.mapToGlobal(recorder.rect().center());
    for (bool shift : {false, true}) {
        // All steps go to a single xdotool run, which carries them out in order. The pauses
        // between them leave the application time to handle each one.
        QStringList arguments = {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                                 QStringLiteral("sleep"), QStringLiteral("0.3")};
        // Shift is pressed before the mouse button, so it is already down when the drag begins.
        if (shift)
            arguments << QStringLiteral("keydown") << QStringLiteral("shift");
        // The first short move, 30 pixels across and 5 down, goes beyond Qt's usual start distance
        // for a drag. The pointer then goes to the recorder and moves 3 more pixels there, so the
        // target sees a move after the entry and before the button is released.
        arguments << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep")
                  << QStringLiteral("0.3") << QStringLiteral("mousemove") << QString::number(from.x() + 30)
                  << QString::number(from.y() + 5) << QStringLiteral("sleep") << QStringLiteral("0.3")
                  << QStringLiteral("mousemove") << QString::number(to.x()) << QString::number(to.y())
                  << QStringLiteral("sleep") << QStringLiteral("0.5") << QStringLiteral("mousemove")
                  << QString::number(to.x() + 3) << QString::number(to.y() + 3) << QStringLiteral("sleep")
                  << QStringLiteral("0.5") << QStringLiteral("mouseup") << QStringLiteral("1");
        // Let go after the drop. Otherwise the X server would keep Shift pressed for whatever
        // comes next.
        if (shift)
            arguments << QStringLiteral("keyup") << QStringLiteral("shift");
        QProcess drag;
        // Started without waiting for it, because the drag itself needs this process to keep
        // handling events while xdotool moves the pointer.
        drag.start(QStringLiteral("xdotool"), arguments);
        // Still in time although the tool is already running, as no events are handled between the
        // start and this line and so no drop can have been recorded.
        const qsizetype dropsBefore = recorder.drops.size();
        // Waits for the drop and also for the tool to end, since the release of Shift comes after
        // the drop.
        ASSERT_TRUE(spinUntil(
            [&] { return recorder.drops.size() > dropsBefore && drag.state() == QProcess::NotRunning; }, 15000))
            << (shift ? "with Shift" : "without Shift");
        // Without Shift the drop must list A's file first and B's second; a list in the other
        // order would fail.
        const QList<QUrl> expected = shift
            ? QList<QUrl>{QUrl::fromLocalFile(changedA)}
            : QList<QUrl>{QUrl::fromLocalFile(changedA),
                          QUrl::fromLocalFile(QDir(fixtures.path()).filePath("B/changed.txt"))};
        EXPECT_EQ(recorder.drops.last(), expected) << (shift ? "with Shift" : "without Shift");
        window->activateWindow();
        spinFor(300);
    }
}

// A comparison reports its rows once, at its first "Done"; the sheet that
// Apply… opens reports the number and size of what it would copy.
TEST_F(TSFolderComparisonScreenTest, TheFirstCompletionAndTheConfirmationSheetAreReported)
{
    // Made before the comparison opens, so that the report of its first completion cannot be
    // missed.
    TSRecordedAnalytics analytics;
    // Written before open() as well, so the scan sees the size that the sheet is later expected to
    // report.
    write("A/only-a.txt", QByteArray(3000, 'a'));
    TSFolderScopeViewController *scope = open();
    ASSERT_NE(scope, nullptr) << delegate.events.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(spinUntil(
        [scope] {
            return scope->document()->names().subtitle() == QStringLiteral("1 Different, 1 Equal, 2 Unmatched");
        },
        15000))
        << scope->document()->names().subtitle().toStdString();
    // The subtitle shows the counts as soon as the difference is in; "Done"
    // (and with it the report) can follow a moment later, when the rows'
    // contents are made.
    ASSERT_TRUE(spinUntil(
        [&analytics] { return !analytics.propertiesOf(QStringLiteral("FolderComparison Completed")).isEmpty(); },
        15000));
    const QList<QVariantMap> completed = analytics.propertiesOf(QStringLiteral("FolderComparison Completed"));
    // Exactly one report, and first() below depends on there being one.
    ASSERT_EQ(completed.size(), 1);
    // The rows listed at the first "Done": on a busy machine that can come
    // before the last row of the four is in.
    const qint64 totalItems = completed.first().value(QStringLiteral("Total Items")).toLongLong();
    EXPECT_GE(totalItems, 1);
    EXPECT_LE(totalItems, 4);

    TSLFolderGutterDirectionControl *onlyA = control(scope, QStringLiteral("only-a.txt"));
    ASSERT_NE(onlyA, nullptr);
    QTest::mouseClick(onlyA, Qt::LeftButton, {}, onlyA->rect().center());
    TSToolbarSegmentedControlSegment *apply
        = scope->bottomToolbarController()->commitStagedChoicesControl()->segmentAtIndex(0);
    ASSERT_TRUE(spinUntil([apply] { return apply->isVisible() && apply->isEnabled(); }));
    QTest::mouseClick(apply, Qt::LeftButton, {}, apply->rect().center());
    TSLFolderConfirmationSheetViewController *sheet = nullptr;
    ASSERT_TRUE(
        spinUntil([&sheet] { return (sheet = shownWindow<TSLFolderConfirmationSheetViewController>()) != nullptr; }));
    const QList<QVariantMap> shown = analytics.propertiesOf(QStringLiteral("FolderConfirmation Shown"));
    ASSERT_EQ(shown.size(), 1);
    // Only only-a.txt is staged, so the sheet counts one item although four rows are listed.
    EXPECT_EQ(shown.first().value(QStringLiteral("Item Count")).toULongLong(), 1u);
    // 3000 divided by 1024 is about 2.9 and is cut down to 2. Dividing by 1000 would give 3, so
    // the check fixes both the unit and the rounding.
    EXPECT_EQ(shown.first().value(QStringLiteral("Total Size (KB)")).toULongLong(), 2u) << "3000 bytes";
    sheet->cancelAction();
    spinFor(500);
    // The sheet has been opened and cancelled since the first report, and neither may count as
    // another completion.
    EXPECT_EQ(analytics.propertiesOf(QStringLiteral("FolderComparison Completed")).size(), 1) << "reported again";
}

// The one-time note on exact copying shows after an update from a build
// before exact copies, never to a new user or after a later build.
TEST_F(TSFolderComparisonScreenTest, TheCopyingNoteShowsOnlyAfterAnUpdateFromAnEarlierBuild)
{
    // One round of the loop. A null previousBuild stands for a user with no build on record, and
    // the setting is then removed instead of written.
    struct Case
    {
        const char *name;
        const char *previousBuild;
        bool shown;
    };
    // Runs on every way out, a failed assertion included. It removes the build on record and
    // stores 2, the value that closing the note leaves, so the note does not appear in later
    // tests.
    const auto defaults = qScopeGuard([] {
        PLUserDefaults::standardUserDefaults().removeObjectForKey(TSLSoftwareUpdateKeys::LastRunBuild);
        PLUserDefaults::standardUserDefaults().setObject(2, TSFolderUpdateNote::UpdateNoteKey);
    });
    // The two builds lie on either side of the one that decides: 8000 must bring up the note, 9000
    // must not.
    for (const Case &c : {Case{"updated from an earlier build", "8000", true},
                          Case{"updated from a later build", "9000", false}, Case{"a first run", nullptr, false}}) {
        SCOPED_TRACE(c.name);
        PLUserDefaults &settings = PLUserDefaults::standardUserDefaults();
        // Closing the note in an earlier round leaves 2 here, which would keep it from showing in
        // this one.
        settings.removeObjectForKey(TSFolderUpdateNote::UpdateNoteKey);
        if (c.previousBuild)
            settings.setObject(QString::fromLatin1(c.previousBuild), TSLSoftwareUpdateKeys::LastRunBuild);
        else
            settings.removeObjectForKey(TSLSoftwareUpdateKeys::LastRunBuild);
        // Called after the previous build has been stored and before the comparison opens, so each
        // round goes through the same order of steps.
        TSLSoftwareUpdateManager::shared().startUpdater();
        TSFolderScopeViewController *scope = open();
        ASSERT_NE(scope, nullptr);
        QDialog *note = nullptr;
        const bool appeared = spinUntil(
            [&note] {
                // The note has no handle of its own here, so it is recognised as a visible dialog
                // whose first label begins with the expected words.
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    auto *dialog = qobject_cast<QDialog *>(widget);
                    const QLabel *text = dialog ? dialog->findChild<QLabel *>() : nullptr;
                    if (dialog && dialog->isVisible() && text
                        && text->text().startsWith(QStringLiteral("Folder comparisons now copy")))
                        note = dialog;
                }
                return note != nullptr;
            },
            c.shown ? 5000 : 2500);
        // The round that expects the note stops waiting as soon as it appears. The other two have
        // to sit out their full 2500 milliseconds, because only time can show that nothing comes.
        EXPECT_EQ(appeared, c.shown);
        if (note) {
            saveScreenshot(window, QStringLiteral("folder-copying-note.png"));
            QPushButton *close = nullptr;
            // Goes through every button and keeps the one titled "Close"; the others leave the
            // pointer as it was, so it stays null if there is none.
            for (QPushButton *button : note->findChildren<QPushButton *>())
                close = button->text() == QStringLiteral("Close") ? button : close;
            ASSERT_NE(close, nullptr);
            QTest::mouseClick(close, Qt::LeftButton);
            EXPECT_EQ(settings.integerForKey(TSFolderUpdateNote::UpdateNoteKey), 2) << "dismissed for good";
        }
        // The next round has to open a fresh comparison, as the note is looked for when one opens.
        closeAllDocuments();
        spinFor(300);
    }
}

// A pattern saved in the Folders pane's editor reaches the folder scan
// through the settings: the open comparison is listed again without what it
// matches, and switching it off brings the items back.
TEST_F(TSFolderComparisonScreenTest, AnIgnorePatternSavedInTheSettingsRescansTheOpenComparison)
{
    TSFolderScopeViewController *scope = open();
    ASSERT_NE(scope, nullptr) << delegate.events.join(QLatin1Char('\n')).toStdString();
    // The full list is checked first, so that the shorter one below can be put down to the
    // pattern.
    EXPECT_EQ(shownNames(scope), (QStringList{"changed.txt", "only-a.txt", "only-b.txt", "same.txt"}));

    TSLSettingsController::sharedController().showSettingsWindow(nullptr, false);
    TSLSettingsWindow *settings = TSLSettingsController::sharedController().settingsWindow();
    ASSERT_NE(settings, nullptr);
    settings->selectPane(QStringLiteral("Folders"));
    auto *pane = qobject_cast<FoldersPane *>(settings->contentOfPane(QStringLiteral("Folders")));
    ASSERT_NE(pane, nullptr);
    spinUntil([pane] { return pane->isVisible(); }, 5000);
    FolderIgnorePatternsView *patterns = pane->ignorePatternsView();
    // No existing pattern is handed over, so saving adds a new one, which is taken up again below
    // as the first of the user's patterns.
    patterns->openPatternEditor(std::nullopt);
    FolderIgnorePatternEditor *editor = patterns->patternEditor();
    ASSERT_NE(editor, nullptr);
    spinUntil([editor] { return editor->isVisible(); }, 5000);
    QTest::keyClicks(editor->nameField(), QStringLiteral("Only One Side"));
    // The slash and the dollar sign tie the pattern to a whole file name at the end of a path, and
    // [ab] covers both files. It is written in capitals, so it can match only-a.txt only if case
    // is ignored.
    QTest::keyClicks(editor->regexField(), QStringLiteral("/ONLY-[ab]\\.txt$"));
    // Read before saving, so the editor has to judge the expression while it is being typed.
    EXPECT_TRUE(editor->validityLabel()->text().contains(QStringLiteral("Valid")));
    saveScreenshot(editor, QStringLiteral("settings-folders-pattern-editor.png"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    saveScreenshot(settings, QStringLiteral("settings-folders-with-pattern.png"));

    EXPECT_TRUE(spinUntil(
        [&] {
            // The two only- files must be gone from the comparison, with no call from here to list
            // it again. The change has to arrive through the settings.
            return comparedNames(scope) == QStringList({"changed.txt", "same.txt"});
        },
        15000))
        << comparedNames(scope).join(QLatin1Char(' ')).toStdString();
    // Switched off in the store and not through the pane, so the open comparison has to notice the
    // stored change itself and get back to four rows.
    FolderIgnorePatternStore::setEnabled(patterns->userPatterns().first(), false);
    EXPECT_TRUE(spinUntil([&] { return comparedNames(scope).size() == 4; }, 15000))
        << comparedNames(scope).join(QLatin1Char(' ')).toStdString();
}
