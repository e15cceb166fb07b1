// The General, Files, Privacy, Git, Text, Images and Folders settings panes
// (and Advanced and Develop in debug mode) in the settings window
// of the running application on a real X server, with a configuration folder
// of the test's own. For a table of controls, a user's change reaches the
// settings file on disk at once, and a value another process writes into
// that file shows in the open pane. Each pane is saved as a picture.
#include "TSApplicationCommandLine.h"
#include "TSResourceTypeKeys.h"
#include "TSRunningApplicationTestSupport.h"

#include "AdvancedPane.h"
#include "DevelopPane.h"
#include "FilesPane.h"
#include "FoldersPane.h"
#include "GeneralAppearancePicker.h"
#include "GeneralPane.h"
#include "GitPane.h"
#include "ImagesPane.h"
#include "InsetExplanationLabel.h"
#include "OptionRow.h"
#include "PrivacyPane.h"
#include "TSLCrashReporter.h"
#include "TSLLanternLauncherController.h"
#include "TSLPreferenceKeys.h"
#include "TSLSegmentedPicker.h"
#include "TSLSettingsController.h"
#include "TSLSettingsWindow.h"
#include "TSMainMenu.h"
#include "TessellariumLanternView.h"
#include "TextOptionsViews.h"
#include "TextPane.h"
#include "TextThemeView.h"
#include "TokenFieldRepresentable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The text a key has in the settings file as it lies on disk; empty when the file does not hold it.
QString textOnDisk(const QString &key)
{
    // Reads the bytes of the file instead of asking PLUserDefaults for the value, so a change that
    // has not yet been written out cannot satisfy a test. The file is opened anew on each call,
    // which lets callers poll this function.
    QFile file(PLUserDefaults::standardUserDefaults().filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The '=' belongs to the prefix so that a key which merely begins another key does not match:
    // "Zoom=" does not match the line "ZoomLevel=1".
    const QByteArray prefix = key.toUtf8() + '=';
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The first matching line wins. Only the prefix is cut off, so a value that itself
        // contains '=' stays whole; the trimming takes off blanks and a carriage return at the
        // end.
        if (line.startsWith(prefix))
            return QString::fromUtf8(line.mid(prefix.size())).trimmed();
    }
    // An unreadable file, an absent key and a key with an empty value all give the same empty
    // string, so callers cannot tell them apart.
    return {};
}

// A click where a check box's box and label are, as a user aims.
void clickCheckBox(QCheckBox *box)
{
    // The point is 8 pixels from the left edge at half the height. The middle of a box that the
    // layout has stretched may lie beyond its label, where a QCheckBox does not take the click.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// Picks the item with the keyboard, as a user does in a focused pop-up.
void chooseWithKeyboard(QComboBox *comboBox, const QString &text)
{
    comboBox->setFocus();
    const int target = comboBox->findText(text);
    // findText() gives -1 for a missing item. The ASSERT leaves only this helper, not the test
    // that called it; the test then fails later, when the expected text does not reach the file.
    ASSERT_GE(target, 0) << text.toStdString();
    // Moves one item per key press: from index 0 to target 2 it presses Down twice, from 3 to 1 it
    // presses Up twice. The current index may be -1 when nothing is chosen, and then Down leads
    // into the list. The bound of count() steps ends the loop if the keys do not move the
    // selection. Items in between become current on the way, so a caller has to wait for the final
    // value rather than check the first one.
    for (int step = 0; step < comboBox->count() && comboBox->currentIndex() != target; ++step)
        QTest::keyClick(comboBox,
                        comboBox->currentIndex() < target || comboBox->currentIndex() < 0 ? Qt::Key_Down : Qt::Key_Up);
}

// One line of the table that drives ChangesReachTheFileAndOutsideChangesShow: change() acts on the
// pane, storedText must then be on disk, outsideText is written by another process, and
// showsOutsideValue() must become true. The two texts have to differ, or the last step would
// already hold before the outside write.
struct ControlRow
{
    // Names the row in the trace of a failure, since all rows run through the same assertions.
    const char *name;
    QString paneIdentifier;
    QString key;
    // What the user does in the pane.
    std::function<void(QWidget *pane)> change;
    // Compared exactly with what textOnDisk() returns, so it is the file's spelling of the value:
    // "true", "2" or "SVG, txt".
    QString storedText;
    // What another process writes, and whether the pane shows it.
    QString outsideText;
    // Called again and again while the test waits, so it may only look at the pane and must not
    // change it.
    std::function<bool(QWidget *pane)> showsOutsideValue;
};

// Casts a pane to its class and records a failure when it is of another class. It uses EXPECT
// because the ASSERT macros return without a value and so do not compile in a function that
// returns a pointer.
template <typename Pane> Pane *as(QWidget *pane)
{
    auto *typed = qobject_cast<Pane *>(pane);
    EXPECT_NE(typed, nullptr);
    return typed;
}

// Runs the settings window inside the running application of the base fixture, with the keys under
// test cleared before and after each test. A test opens the window with openSettings(), brings up
// a pane with showPane(), and then compares the pane with the file through textOnDisk() and
// writeFromAnotherProcess(). The settings controller and the user defaults are shared by the whole
// process and outlive a test, so whatever a test leaves in them has to be undone here.
class TSSettingsPanesScreenTest : public TSRunningApplicationTest
{
protected:
    void SetUp() override
    {
        // The keys are cleared before the base class launches the application, so that the launch
        // already sees the defaults and not values left by an earlier run.
        clearKeys();
        // This value is static and outlives a test. The restart warning depends on how the Git
        // switch stood at first, so a value left by an earlier test would make the warning appear
        // or stay away wrongly.
        GitSessionState::initialGitIntegrationEnabled.reset();
        TSRunningApplicationTest::SetUp();
    }
    void TearDown() override
    {
        // The window belongs to the shared controller, not to the fixture, so it is closed here
        // while the delegate still exists. It is null when the test never got as far as opening
        // it.
        if (TSLSettingsWindow *window = TSLSettingsController::sharedController().settingsWindow())
            window->close();
        TSRunningApplicationTest::TearDown();
        // No event loop runs between tests, so objects waiting for deleteLater() are deleted by
        // hand. This happens before the keys are cleared, so that no such widget is left to react
        // to the clearing or to be found by the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clearKeys();
    }
    static void clearKeys()
    {
        // Every key that a test here changes, or expects to find absent, has to stand in this
        // list. A new row in the table needs its key added, or its value carries over into the
        // next test, where a click on a check box would then store the opposite of what the row
        // expects.
        for (const QString &key : {AppearanceOverrideKey,
                                   KeepWelcomeWindowOpenKey,
                                   TSLLanternLauncherController::LaunchOptionKey,
                                   TSLFileShelfBehaviorKey,
                                   TSLOverrideFileTypesKey,
                                   TSLInterpretSVGAsImageKey,
                                   TSLInterpretUnknownFilesAsTextKey,
                                   UseGravatarKey,
                                   DisableDiagnosticsKey,
                                   DisableAnalyticsKey,
                                   DisableGitRepositoriesKey,
                                   TSLFileHistoryShowSidebarKey,
                                   TSLFileHistoryAutoCompareKey,
                                   TSLSidebarViewModeKey,
                                   TSLSidebarIconSizeModeKey,
                                   TSShowLineNumbersUserDefaultsKey,
                                   TSHighlightSyntaxUserDefaultsKey,
                                   TSImageScopeAutoShowNavigatorKey,
                                   ImageScopeZoomBehaviorKey,
                                   ImageScopeBackgroundRenderingKey,
                                   TSFolderScopeAlternatingRowsKey,
                                   TSFolderScopeHashLastLargeFileLimitKey,
                                   TSTextScopeThemeTextStyleTagUserDefaultsKey,
                                   TSTextScopeDiffingTimeoutKey,
                                   QStringLiteral("VLTextViewTabWidthUserDefaultsKey"),
                                   QStringLiteral("TSFolderScopeHashLargeFileLimit"),
                                   QStringLiteral("TSFileSystemItemRepScanHiddenFilesKey"),
                                   QStringLiteral("TSPlainTextRepLargeFileThreshold")})
            PLUserDefaults::standardUserDefaults().removeObjectForKey(key);
        // The tests read the file itself, so the removals must reach it too and not just the
        // values in memory.
        PLUserDefaults::standardUserDefaults().synchronize();
    }
    // Opens the settings window through its menu command, as a user does.
    TSLSettingsWindow *openSettings()
    {
        QAction *settings = nullptr;
        for (QAction *candidate : delegate.mainMenu()->editMenu()->actions()) {
            // The command is found by its visible text, which ends in the single character U+2026
            // and not in three full stops.
            if (candidate->text() == QStringLiteral("Settings\u2026"))
                settings = candidate;
        }
        EXPECT_NE(settings, nullptr);
        if (!settings)
            return nullptr;
        // trigger() runs the connected slots before it returns, so the window can be asked for on
        // the next line. Only its appearance on the screen has to be waited for.
        settings->trigger();
        TSLSettingsWindow *window = TSLSettingsController::sharedController().settingsWindow();
        EXPECT_NE(window, nullptr);
        if (window)
            spinUntil([window] { return window->isVisible(); }, 5000);
        // The window is returned even if it did not become visible in time; callers check for
        // null.
        return window;
    }
    // Clicks the toolbar button whose action carries the identifier as its data and returns that
    // pane's content. An identifier without a button clicks nothing, and the comparison with the
    // selected pane then fails.
    QWidget *showPane(TSLSettingsWindow *window, const QString &identifier)
    {
        for (QAction *action : window->toolbar()->actions()) {
            if (action->data().toString() == identifier)
                QTest::mouseClick(window->toolbar()->widgetForAction(action), Qt::LeftButton);
        }
        EXPECT_EQ(window->selectedPaneIdentifier(), identifier);
        QWidget *pane = window->contentOfPane(identifier);
        spinUntil([pane] { return pane->isVisible(); }, 5000);
        return pane;
    }
    // Changes one key in the settings file through a helper program, so this process can learn of
    // the new value only from the file.
    void writeFromAnotherProcess(const QString &key, const QString &text)
    {
        QProcess writer;
        writer.start(QStringLiteral(PL_USER_DEFAULTS_WRITER),
                     {PLUserDefaults::standardUserDefaults().filePath(), key, text});
        // This wait also fails when the program cannot be started. It blocks without running the
        // event loop, so the application gets to react only when the caller spins afterwards.
        ASSERT_TRUE(writer.waitForFinished(30000));
        ASSERT_EQ(writer.exitCode(), 0);
    }
};

// All rows share one window and run in order, so a row finds its pane as the rows before it left
// it. Each row uses a key of its own, which keeps its starting value at the default.
TEST_F(TSSettingsPanesScreenTest, ChangesReachTheFileAndOutsideChangesShow)
{
    // For a check box, storedText also tells the default, because one click turns it over:
    // "gravatar" expects "false" and so starts checked, while "analytics" expects "true" and so
    // starts unchecked. Changing a default in the application therefore means changing its row.
    const ControlRow rows[] = {
        {"appearance", QStringLiteral("General"), AppearanceOverrideKey,
         [](QWidget *pane) {
             QTest::mouseClick(as<GeneralPane>(pane)->appearancePicker()->tile(AppearanceOverride::dark),
                               Qt::LeftButton);
         },
         QStringLiteral("2"), QStringLiteral("1"),
         [](QWidget *pane) {
             return as<GeneralPane>(pane)->appearancePicker()->tile(AppearanceOverride::light)->isSelectedTile();
         }},
        {"welcome window", QStringLiteral("General"), KeepWelcomeWindowOpenKey,
         [](QWidget *pane) { clickCheckBox(as<GeneralPane>(pane)->keepWelcomeWindowOpenBox()); },
         QStringLiteral("true"), QStringLiteral("false"),
         [](QWidget *pane) { return !as<GeneralPane>(pane)->keepWelcomeWindowOpenBox()->isChecked(); }},
        {"lantern", QStringLiteral("General"), TSLLanternLauncherController::LaunchOptionKey,
         [](QWidget *pane) {
             chooseWithKeyboard(as<GeneralPane>(pane)->lanternView()->picker(), QStringLiteral("Start on Login"));
         },
         QStringLiteral("2"), QStringLiteral("0"),
         [](QWidget *pane) {
             TessellariumLanternView *lantern = as<GeneralPane>(pane)->lanternView();
             // The text alone is not enough here: with automatic starting off, the pane must also
             // offer the button for starting by hand.
             return lantern->picker()->currentText() == QStringLiteral("Don't Start Automatically")
                 && lantern->startButton()->isVisible();
         }},
        {"file shelf", QStringLiteral("Files"), TSLFileShelfBehaviorKey,
         [](QWidget *pane) {
             chooseWithKeyboard(as<FilesPane>(pane)->fileShelfPicker(), QStringLiteral("Always Show"));
         },
         QStringLiteral("1"), QStringLiteral("2"),
         [](QWidget *pane) {
             return as<FilesPane>(pane)->fileShelfPicker()->currentText() == QStringLiteral("Keep Closed");
         }},
        {"svg", QStringLiteral("Files"), TSLInterpretSVGAsImageKey,
         [](QWidget *pane) {
             chooseWithKeyboard(as<FilesPane>(pane)->fileTypesView()->svgPicker(), QStringLiteral("Text"));
         },
         QStringLiteral("false"), QStringLiteral("true"),
         [](QWidget *pane) {
             return as<FilesPane>(pane)->fileTypesView()->svgPicker()->currentText() == QStringLiteral("Image");
         }},
        {"type overrides", QStringLiteral("Files"), TSLOverrideFileTypesKey,
         [](QWidget *pane) {
             QLineEdit *edit = as<FilesPane>(pane)->overridesView()->tokenField()->lineEdit();
             QTest::mouseClick(edit, Qt::LeftButton);
             // The input covers the clean-up of tokens: ".SVG, txt" is stored as "SVG, txt", so
             // the leading dot goes, the capitals stay and the comma separates. Return ends the
             // last token, which has no comma after it.
             QTest::keyClicks(edit, QStringLiteral(".SVG, txt"));
             QTest::keyClick(edit, Qt::Key_Return);
         },
         QStringLiteral("SVG, txt"), QStringLiteral("md"),
         [](QWidget *pane) {
             return as<FilesPane>(pane)->overridesView()->tokenField()->fieldTokens() == QStringList{"md"};
         }},
        {"unknown files as text", QStringLiteral("Files"), TSLInterpretUnknownFilesAsTextKey,
         [](QWidget *pane) { clickCheckBox(as<FilesPane>(pane)->overridesView()->unknownFilesAsTextBox()); },
         QStringLiteral("true"), QStringLiteral("false"),
         [](QWidget *pane) { return !as<FilesPane>(pane)->overridesView()->unknownFilesAsTextBox()->isChecked(); }},
        {"gravatar", QStringLiteral("Privacy"), UseGravatarKey,
         [](QWidget *pane) { clickCheckBox(as<PrivacyPane>(pane)->useGravatarBox()); }, QStringLiteral("false"),
         QStringLiteral("true"), [](QWidget *pane) { return as<PrivacyPane>(pane)->useGravatarBox()->isChecked(); }},
        {"diagnostics", QStringLiteral("Privacy"), DisableDiagnosticsKey,
         [](QWidget *pane) { clickCheckBox(as<PrivacyPane>(pane)->disableDiagnosticsBox()); }, QStringLiteral("true"),
         QStringLiteral("false"),
         [](QWidget *pane) { return !as<PrivacyPane>(pane)->disableDiagnosticsBox()->isChecked(); }},
        {"analytics", QStringLiteral("Privacy"), DisableAnalyticsKey,
         [](QWidget *pane) { clickCheckBox(as<PrivacyPane>(pane)->disableAnalyticsBox()); }, QStringLiteral("true"),
         QStringLiteral("false"),
         [](QWidget *pane) { return !as<PrivacyPane>(pane)->disableAnalyticsBox()->isChecked(); }},
        {"git switch", QStringLiteral("Git"), DisableGitRepositoriesKey,
         [](QWidget *pane) { clickCheckBox(as<GitPane>(pane)->gitIntegrationSwitch()); }, QStringLiteral("true"),
         QStringLiteral("false"),
         [](QWidget *pane) {
             // The key says "disable" while the switch says "enabled", so a click that turns the
             // switch off stores "true" and an outside "false" turns it on again. That is the
             // state the session began with, so the restart warning must be gone and the file
             // history column usable.
             GitPane *git = as<GitPane>(pane);
             return git->gitIntegrationSwitch()->isChecked() && !git->restartWarningShown()
                 && git->fileHistoryColumn()->isEnabled();
         }},
        {"file history", QStringLiteral("Git"), TSLFileHistoryShowSidebarKey,
         [](QWidget *pane) { clickCheckBox(as<GitPane>(pane)->loadAndShowFileHistoryBox()); }, QStringLiteral("false"),
         QStringLiteral("true"),
         [](QWidget *pane) { return as<GitPane>(pane)->loadAndShowFileHistoryBox()->isChecked(); }},
        {"auto compare", QStringLiteral("Git"), TSLFileHistoryAutoCompareKey,
         [](QWidget *pane) { clickCheckBox(as<GitPane>(pane)->autoCompareBox()); }, QStringLiteral("true"),
         QStringLiteral("false"), [](QWidget *pane) { return !as<GitPane>(pane)->autoCompareBox()->isChecked(); }},
        {"sidebar mode", QStringLiteral("Git"), TSLSidebarViewModeKey,
         [](QWidget *pane) {
             TSLSegmentedPicker *picker = as<GitPane>(pane)->sidebarViewModePicker();
             // The picker is one widget that draws its segments itself, so the place of the click
             // decides the choice. Segments count from 0: segment 1 is the second one and stores
             // "1".
             QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, picker->segmentRect(1).center().toPoint());
         },
         QStringLiteral("1"), QStringLiteral("0"),
         [](QWidget *pane) { return as<GitPane>(pane)->sidebarViewModePicker()->selection().toLongLong() == 0; }},
        {"item size", QStringLiteral("Git"), TSLSidebarIconSizeModeKey,
         [](QWidget *pane) {
             chooseWithKeyboard(as<GitPane>(pane)->sidebarIconSizePicker(), QStringLiteral("Medium"));
         },
         QStringLiteral("2"), QStringLiteral("3"),
         [](QWidget *pane) {
             return as<GitPane>(pane)->sidebarIconSizePicker()->currentText() == QStringLiteral("Large");
         }},
        {"line numbers", QStringLiteral("Text"), TSShowLineNumbersUserDefaultsKey,
         [](QWidget *pane) { clickCheckBox(as<TextPane>(pane)->viewOptionsView()->showLineNumbersRow()->checkBox()); },
         QStringLiteral("false"), QStringLiteral("true"),
         [](QWidget *pane) { return as<TextPane>(pane)->viewOptionsView()->showLineNumbersRow()->isOn(); }},
        {"tab width", QStringLiteral("Text"), QStringLiteral("VLTextViewTabWidthUserDefaultsKey"),
         [](QWidget *pane) {
             QLineEdit *field = as<TextPane>(pane)->tabWidthField();
             QTest::mouseClick(field, Qt::LeftButton);
             // Without the selection the typed digit would join the old text, so that a field
             // holding 4 would read 48 or 84. No Return follows, so the value has to be stored
             // from the typing alone.
             field->selectAll();
             QTest::keyClicks(field, QStringLiteral("8"));
         },
         QStringLiteral("8"), QStringLiteral("3"),
         [](QWidget *pane) { return as<TextPane>(pane)->tabWidthStepper()->value() == 3; }},
        {"syntax colouring", QStringLiteral("Text"), TSHighlightSyntaxUserDefaultsKey,
         [](QWidget *pane) { clickCheckBox(as<TextPane>(pane)->highlightSyntaxView()->toggle()); },
         QStringLiteral("false"), QStringLiteral("true"),
         [](QWidget *pane) { return as<TextPane>(pane)->highlightSyntaxView()->toggle()->isChecked(); }},
        {"navigator", QStringLiteral("Images"), TSImageScopeAutoShowNavigatorKey,
         [](QWidget *pane) { clickCheckBox(as<ImagesPane>(pane)->showNavigatorBox()); }, QStringLiteral("false"),
         QStringLiteral("true"), [](QWidget *pane) { return as<ImagesPane>(pane)->showNavigatorBox()->isChecked(); }},
        {"zoom", QStringLiteral("Images"), ImageScopeZoomBehaviorKey,
         [](QWidget *pane) {
             TSLSegmentedPicker *picker = as<ImagesPane>(pane)->zoomView()->picker();
             // Segment 2 is the third one and stores "2"; the outside value "0" must move the
             // selection back to the first.
             QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, picker->segmentRect(2).center().toPoint());
         },
         QStringLiteral("2"), QStringLiteral("0"),
         [](QWidget *pane) { return as<ImagesPane>(pane)->zoomView()->picker()->selection().toLongLong() == 0; }},
        {"hidden files", QStringLiteral("Folders"), QStringLiteral("TSFileSystemItemRepScanHiddenFilesKey"),
         [](QWidget *pane) { clickCheckBox(as<FoldersPane>(pane)->hiddenFilesBox()); }, QStringLiteral("true"),
         QStringLiteral("false"), [](QWidget *pane) { return !as<FoldersPane>(pane)->hiddenFilesBox()->isChecked(); }},
        {"large file limit", QStringLiteral("Folders"), QStringLiteral("TSFolderScopeHashLargeFileLimit"),
         [](QWidget *pane) { clickCheckBox(as<FoldersPane>(pane)->performanceView()->limitSwitch()); },
         QStringLiteral("-1"), QStringLiteral("100"),
         [](QWidget *pane) {
             // Turning the switch off stores -1. The outside value 100 therefore has to do two
             // things: turn the switch on again and choose the menu entry whose data is 100.
             FolderPerformanceView *performance = as<FoldersPane>(pane)->performanceView();
             return performance->limitSwitch()->isChecked()
                 && performance->limitMenu()->currentData().toLongLong() == 100;
         }},
        {"alternating rows", QStringLiteral("Folders"), TSFolderScopeAlternatingRowsKey,
         [](QWidget *pane) { clickCheckBox(as<FoldersPane>(pane)->displayView()->alternatingRowsBox()); },
         QStringLiteral("false"), QStringLiteral("true"),
         [](QWidget *pane) { return as<FoldersPane>(pane)->displayView()->alternatingRowsBox()->isChecked(); }},
    };
    TSLSettingsWindow *window = openSettings();
    ASSERT_NE(window, nullptr);
    for (const ControlRow &row : rows) {
        SCOPED_TRACE(row.name);
        // A row for the pane already shown clicks its button again, which must leave that pane
        // selected.
        QWidget *pane = showPane(window, row.paneIdentifier);
        ASSERT_NE(pane, nullptr);
        row.change(pane);
        // Nothing is stored before the user acts, and the change is on disk once the event loop has turned.
        EXPECT_TRUE(spinUntil([&] { return textOnDisk(row.key) == row.storedText; }, 5000))
            << textOnDisk(row.key).toStdString();
        // Written only after the pane's own change has been seen on disk. In the other order the
        // application's later write could replace the outside value, and the pane would never show
        // it.
        writeFromAnotherProcess(row.key, row.outsideText);
        EXPECT_TRUE(spinUntil([&] { return row.showsOutsideValue(pane); }, 10000));
    }
}

// Filling pickers and boxes with their defaults must not count as a change by the user. The Text
// pane is left out because showing it does store a value, the text style.
TEST_F(TSSettingsPanesScreenTest, OpeningThePanesStoresNothing)
{
    TSLSettingsWindow *window = openSettings();
    ASSERT_NE(window, nullptr);
    for (const QString &identifier :
         {QStringLiteral("General"), QStringLiteral("Files"), QStringLiteral("Privacy"), QStringLiteral("Git")})
        showPane(window, identifier);
    // That nothing is written cannot be waited for as a condition, so a fixed time is given in
    // which a delayed write would reach the file.
    spinFor(300);
    for (const QString &key : {AppearanceOverrideKey, TSLSidebarViewModeKey, TSLSidebarIconSizeModeKey,
                               TSLFileShelfBehaviorKey, DisableGitRepositoriesKey, TSLOverrideFileTypesKey})
        EXPECT_TRUE(textOnDisk(key).isEmpty()) << key.toStdString();
}

TEST_F(TSSettingsPanesScreenTest, PicturesOfThePanes)
{
    // Both values are set before the window opens, so the panes are made with them: the overrides
    // field holds two tokens and the Git switch starts off.
    PLUserDefaults::standardUserDefaults().setObject(QStringList{"SVG", "txt"}, TSLOverrideFileTypesKey);
    PLUserDefaults::standardUserDefaults().setObject(true, DisableGitRepositoriesKey);
    TSLSettingsWindow *window = openSettings();
    ASSERT_NE(window, nullptr);
    // The Git switch was off when the pane was first made; turning it on shows the restart warning.
    QWidget *git = showPane(window, QStringLiteral("Git"));
    clickCheckBox(as<GitPane>(git)->gitIntegrationSwitch());
    EXPECT_TRUE(as<GitPane>(git)->restartWarningShown());
    // The Git pane is shown again in this loop, so its picture is taken after the click above,
    // with the switch turned on.
    for (const QString &identifier :
         {QStringLiteral("General"), QStringLiteral("Files"), QStringLiteral("Privacy"), QStringLiteral("Git")}) {
        showPane(window, identifier);
        saveScreenshot(window, QStringLiteral("settings-%1.png").arg(identifier.toLower()));
    }
}

// Each pane, after a taller or a shorter one, gets a window as high as its
// content: nothing cut off, no empty band below it, and the window stays on
// the screen.
TEST_F(TSSettingsPanesScreenTest, TheWindowFitsEachPaneWithinTheScreen)
{
    delegate.setDebugMode(
        TSApplicationCommandLine::debugModeFromArguments({QStringLiteral("Tessellarium"), QStringLiteral("--debug")}));
    TSLSettingsWindow *window = openSettings();
    // The debug panes are chosen when the window is made and stay in it, so the mode is needed
    // only while it opens. It is set back before the ASSERT, which could otherwise leave the test
    // with the mode still on.
    delegate.setDebugMode(false);
    ASSERT_NE(window, nullptr);
    // The available geometry leaves out the room taken by panels, so a window that reaches under
    // one counts as too high.
    const QRect room = window->screen()->availableGeometry();
    for (const QString &identifier :
         {QStringLiteral("Images"), QStringLiteral("General"), QStringLiteral("Folders"), QStringLiteral("Git"),
          QStringLiteral("Text"), QStringLiteral("Files"), QStringLiteral("Development"), QStringLiteral("Privacy"),
          QStringLiteral("Advanced")}) {
        SCOPED_TRACE(identifier.toStdString());
        QWidget *pane = showPane(window, identifier);
        ASSERT_NE(pane, nullptr);
        // A QScrollArea puts its content into its viewport, so the pane's parent is the viewport
        // and the parent of that is the scroll area.
        const auto *scroller = qobject_cast<QScrollArea *>(pane->parentWidget()->parentWidget());
        ASSERT_NE(scroller, nullptr);
        // Worked out anew on each call, because the height a pane asks for can change while the
        // window is still being resized.
        const auto wanted = [pane] { return pane->sizeHint().expandedTo(pane->minimumSizeHint()).height(); };
        // A view may be up to 4 pixels higher than the pane wants, and lower only if a scroll bar
        // shows. With 400 wanted, 400 to 404 fits, 380 fits only with the scroll bar, and 410
        // leaves an empty band.
        const auto fits = [&] {
            const int height = scroller->viewport()->height();
            return (scroller->verticalScrollBar()->isVisible() || height >= wanted()) && height <= wanted() + 4;
        };
        // The window manager answers the window's request for its new size
        // in its own time: seconds on a loaded machine.
        spinUntil(fits, 10000);
        const int shown = scroller->viewport()->height();
        // The frame geometry includes the title bar and borders, which must be on the screen as
        // well.
        EXPECT_TRUE(room.contains(window->frameGeometry()))
            << "window " << window->frameGeometry().height() << " px high";
        if (!scroller->verticalScrollBar()->isVisible()) {
            EXPECT_GE(shown, wanted());
        }
        EXPECT_LE(shown, wanted() + 4) << "an empty band below the pane";
    }
}

// The explanations under the Privacy switches read whole, also where the
// reports folder's path wraps over several lines: each is given at least the
// height its text needs at the width it is drawn, and stands inside the part
// of the window that shows the pane. The path is made as long as it takes
// to need one line more at the explanation's own width than at the wider
// width of the grid's cell around it.
TEST_F(TSSettingsPanesScreenTest, ThePrivacyExplanationsReadWholeWithALongReportsFolder)
{
    TSLSettingsWindow *window = openSettings();
    ASSERT_NE(window, nullptr);
    QWidget *pane = showPane(window, QStringLiteral("Privacy"));
    ASSERT_NE(pane, nullptr);
    // Word wrap tells the explanations from the other labels of the pane, which stay on one line.
    const auto explanationsOf = [](QWidget *shown) {
        QList<QLabel *> explanations;
        for (QLabel *label : shown->findChildren<QLabel *>()) {
            if (label->wordWrap())
                explanations.append(label);
        }
        return explanations;
    };
    const QString folder = TSLCrashReporter::reportsFolderPath();
    QLabel *diagnostics = nullptr;
    for (QLabel *label : explanationsOf(pane)) {
        if (label->text().contains(folder))
            diagnostics = label;
    }
    ASSERT_NE(diagnostics, nullptr);
    // A child widget that no layout has placed yet is 100 pixels wide, so a greater width shows
    // that the label has its real size. The measurements below depend on it.
    spinUntil([diagnostics] { return diagnostics->width() > 100; }, 5000);
    const int cellWidth = diagnostics->parentWidget()->parentWidget()->parentWidget()->width();
    // The width the label would have if its surrounding box filled the cell: the cell less the
    // space the box keeps beside the label. With a cell of 500, a box of 440 and a label of 420,
    // that is 480.
    const int wider = cellWidth - (diagnostics->parentWidget()->width() - diagnostics->width());
    // If both widths were equal, no path could need more lines at one than at the other, and the
    // search below would find nothing.
    ASSERT_GT(wider, diagnostics->width()) << "the explanation is as wide as its cell";
    // A label without a parent that only measures text, so the search does not disturb the layout
    // of the open window.
    std::unique_ptr<QLabel> probe(makeSecondaryCalloutLabel(QString()));
    QString stateHome;
    // Lengthens the folder name one letter at a time and stops at the first path that needs more
    // height at the real width than at the wider one. A layout that asked for the height at the
    // wrong width would cut off exactly such a text.
    for (int length = 1; length < 200 && stateHome.isEmpty(); ++length) {
        const QString candidate = QDir::homePath() + QStringLiteral("/.local/state/") + QString(length, u'x')
            + QStringLiteral("/and-a-folder-below-it");
        probe->setText(
            diagnostics->text().replace(folder, candidate + folder.mid(qEnvironmentVariable("XDG_STATE_HOME").size())));
        if (probe->heightForWidth(diagnostics->width()) > probe->heightForWidth(wider))
            stateHome = candidate;
    }
    ASSERT_FALSE(stateHome.isEmpty());
    window->close();
    // The closed window has to be really gone, so that the next openSettings() builds new labels
    // with the new path. From here on, the old pane and the label in diagnostics must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QByteArray savedStateHome = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome));
    window = openSettings();
    // The path is read while the window is being made, so the variable is put back at once, before
    // an ASSERT can leave the test and let the long path reach later ones.
    qputenv("XDG_STATE_HOME", savedStateHome);
    ASSERT_NE(window, nullptr);
    pane = showPane(window, QStringLiteral("Privacy"));
    ASSERT_NE(pane, nullptr);
    const auto *scroller = qobject_cast<QScrollArea *>(pane->parentWidget()->parentWidget());
    ASSERT_NE(scroller, nullptr);
    // Collected again from the new pane, since the earlier labels belonged to the closed window.
    const QList<QLabel *> explanations = explanationsOf(pane);
    // The label's place in the coordinates of the viewport, so that it can be compared with the
    // part of the pane that is in view.
    const auto shownRect = [scroller](const QLabel *label) {
        return QRect(label->mapTo(scroller->viewport(), QPoint()), label->size());
    };
    const auto readsWhole = [&](const QLabel *label) {
        return label->height() >= label->heightForWidth(label->width())
            && scroller->viewport()->rect().contains(shownRect(label));
    };
    // The window manager answers the window's request for its new size in its own time.
    spinUntil([&] { return std::all_of(explanations.begin(), explanations.end(), readsWhole); }, 10000);
    // The same two conditions as in readsWhole, now checked one by one, so that a failure tells
    // which label is wrong and whether it is too low or out of view.
    for (const QLabel *label : explanations) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_TRUE(scroller->viewport()->rect().contains(shownRect(label)))
            << "viewport " << scroller->viewport()->height() << " px high, label ends at " << shownRect(label).bottom();
    }
    saveScreenshot(window, QStringLiteral("settings-privacy-long-folder.png"));
}

// Every pane's button stands in the toolbar's one row, the debug panes'
// included: none waits behind a » button, whose second row would lie over
// the top of the pane (Develop's "Text Collapse Context").
TEST_F(TSSettingsPanesScreenTest, TheToolbarRowHoldsEveryPaneAndCoversNoPane)
{
    delegate.setDebugMode(
        TSApplicationCommandLine::debugModeFromArguments({QStringLiteral("Tessellarium"), QStringLiteral("--debug")}));
    TSLSettingsWindow *window = openSettings();
    delegate.setDebugMode(false);
    ASSERT_NE(window, nullptr);
    QWidget *pane = showPane(window, QStringLiteral("Development"));
    ASSERT_NE(pane, nullptr);
    QLabel *firstSection = nullptr;
    // Matched by its beginning, so further text after the title does not matter.
    for (QLabel *label : pane->findChildren<QLabel *>())
        if (label->text().startsWith(QStringLiteral("Text Collapse Context")))
            firstSection = label;
    ASSERT_NE(firstSection, nullptr);
    QToolBar *toolbar = window->toolbar();
    // The window manager answers the window's new size in its own time.
    spinUntil([&] { return toolbar->width() >= toolbar->sizeHint().width(); }, 10000);
    // This is the name Qt itself gives to a toolbar's extension button. A toolbar with room for
    // all its actions may have no such button or a hidden one, and both are fine.
    auto *more = toolbar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_TRUE(!more || !more->isVisible()) << "the toolbar hides panes behind its » button";
    for (QAction *paneItem : toolbar->actions())
        EXPECT_TRUE(toolbar->widgetForAction(paneItem)->isVisible())
            << paneItem->text().toStdString() << " is not in the row";
    saveScreenshot(window, QStringLiteral("settings-development-toolbar.png"));
    // The toolbar and the label have different parents, so they are compared in screen
    // coordinates. This is the first pixel row below the toolbar: with its top at 100 and a height
    // of 50 it is 150, and a label starting at 150 passes while one at 149 does not.
    const int toolbarBottom = toolbar->mapToGlobal(QPoint(0, toolbar->height())).y();
    EXPECT_GE(firstSection->mapToGlobal(QPoint(0, 0)).y(), toolbarBottom)
        << "the toolbar lies over \"Text Collapse Context\"";
}

TEST_F(TSSettingsPanesScreenTest, PicturesOfTheComparisonPanesAndTheDebugPanes)
{
    // Stored before the window opens, so that the panes are made with values other than their
    // defaults and the checks at the end can tell that they were read.
    PLUserDefaults::standardUserDefaults().setObject(qint64(1), ImageScopeBackgroundRenderingKey);
    PLUserDefaults::standardUserDefaults().setObject(qint64(300000),
                                                     QStringLiteral("TSPlainTextRepLargeFileThreshold"));
    PLUserDefaults::standardUserDefaults().setObject(qint64(90), TSTextScopeDiffingTimeoutKey);
    // Started with --debug, the Settings command opens the window with the development panes.
    delegate.setDebugMode(
        TSApplicationCommandLine::debugModeFromArguments({QStringLiteral("Tessellarium"), QStringLiteral("--debug")}));
    TSLSettingsWindow *window = openSettings();
    delegate.setDebugMode(false);
    ASSERT_NE(window, nullptr);
    for (const QString &identifier : {QStringLiteral("Text"), QStringLiteral("Images"), QStringLiteral("Folders"),
                                      QStringLiteral("Advanced"), QStringLiteral("Development")}) {
        QWidget *pane = showPane(window, identifier);
        ASSERT_NE(pane, nullptr) << identifier.toStdString();
        // A visible pane is not necessarily painted or at its final size yet; the pause lets that
        // settle before the picture is taken.
        spinFor(200);
        saveScreenshot(window, QStringLiteral("settings-%1.png").arg(identifier.toLower()));
    }
    // The threshold is shown in steps: the stored 300000 appears as the step "500 KB" and not as
    // its own number.
    EXPECT_EQ(as<AdvancedPane>(window->contentOfPane(QStringLiteral("Advanced")))->thresholdView()->stepLabel()->text(),
              QStringLiteral("500 KB"));
    const auto *develop = as<DevelopPane>(window->contentOfPane(QStringLiteral("Development")));
    EXPECT_EQ(develop->diffingTimeoutSeconds(), 90);
    // Nothing stored: the plain texts wait for the comparison, as the box's tooltip says.
    EXPECT_FALSE(develop->initiallyShowPlainTextBox()->isChecked());
    EXPECT_EQ(develop->initiallyShowPlainTextBox()->toolTip(), QStringLiteral("Default is off"));
    // Showing the Text pane gave the text style its one-time value.
    EXPECT_EQ(textOnDisk(TSTextScopeThemeTextStyleTagUserDefaultsKey), QStringLiteral("2"));
}

} // namespace
