// The Folders and Images panes over the test's own standard user defaults:
// the ignore patterns' stored form and scan list, the table's edits, the
// pattern editor, the large-file switch, colour text and the colour
// pickers, the transparency preview and the grey percentage.
#include "FolderIgnorePattern.h"
#include "FolderIgnorePatternEditor.h"
#include "FolderIgnorePatternsView.h"
#include "FoldersPane.h"
#include "HelpButtonWithPopover.h"
#include "ImagesColorPicker.h"
#include "ImagesPane.h"
#include "ImagesTransparencyView.h"
#include "TSLPreferenceKeys.h"
#include "TSLPreferences.h"
#include "colorFromHexText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drives the settings views and their stores against the process-wide standard user defaults,
// which are the state the tests share. The fixture removes the stored keys around each of its
// tests; a test then writes preferences or clicks widgets and reads the outcome back through the
// same preferences. The ignore-pattern tests watch two stored values together: the user's pattern
// list, and the scan list of expressions that decides which patterns are on. The plain tests of
// colour text and the colour picker store nothing themselves and so run without the fixture.
PLUserDefaults &folderPaneDefaults()
{
    return PLUserDefaults::standardUserDefaults();
}

// Returns the expressions that are switched on, in stored order. A pattern's stored form has no
// enabled field, so this list is where a test sees its switch.
QStringList scanList()
{
    return TSLPreferences::TSFileSystemItemRepScanIgnoredFileNamesKey().value();
}

// Writes the list directly, past FolderIgnorePatternStore, so that a test can start from
// duplicates or from entries that belong to no pattern.
void setScanList(const QStringList &names)
{
    TSLPreferences::TSFileSystemItemRepScanIgnoredFileNamesKey().setValue(names);
}

// Clears before each test so that it starts from the registered defaults, and after it so that
// nothing stays behind for tests without this fixture.
class FolderAndImageSettingsPanesTest : public ::testing::Test
{
protected:
    void SetUp() override { clearKeys(); }
    void TearDown() override { clearKeys(); }
    static void clearKeys()
    {
        // Removing a key, rather than writing a value, lets the next read fall back to its
        // default, and several tests rely on those defaults, such as the limit of 30. A test that
        // stores under a further key has to add it here, or its value carries over into later
        // tests.
        for (const QString &key :
             {FolderScopeIgnorePatternsKey, TSLPreferences::TSFileSystemItemRepScanIgnoredFileNamesKey().name(),
              TSLPreferences::TSFolderScopeHashLargeFileLimit().name(), TSFolderScopeHashLastLargeFileLimitKey,
              ImageScopeBackgroundRenderingKey, ImageScopeBackgroundGrayValueKey, TSImageScopeTransparencyRenditionKey,
              TSImageScopeTransparencyPrimaryCheckerColorKey, TSImageScopeTransparencySolidColorKey,
              TSImageScopeDifferenceMaskDifferenceHighlightColorKey, TSImageScopeAutoShowPixelInspectorKey,
              TSLFileHistoryShowSidebarKey})
            folderPaneDefaults().removeObjectForKey(key);
    }
};

TEST_F(FolderAndImageSettingsPanesTest, StoredFormHasExactlyThreeStringsAndReadsBackSwitchedOn)
{
    const FolderIgnorePattern pattern{QUuid::createUuid(), true, QStringLiteral("Logs"), QStringLiteral(R"(\.log$)"),
                                      false};
    // Neither flag is part of the stored map, so the preset and enabled values checked after
    // reading back come from deserialize alone.
    const QVariantMap stored = FolderIgnorePatternBridge::serialize(pattern);
    // QVariantMap keeps its keys sorted, so the order here does not depend on how serialize
    // inserts them; a fourth key would fail the comparison.
    EXPECT_EQ(stored.keys(),
              QStringList({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("regexString")}));
    const QString id = stored.value(QStringLiteral("id")).toString();
    // 32 hex digits and 4 hyphens make 36. QUuid's own toString gives 38 lower-case characters
    // with braces, so the stored form has to drop the braces and change the case.
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(id)
                    .hasMatch());

    const std::optional<FolderIgnorePattern> read = FolderIgnorePatternBridge::deserialize(stored);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id, pattern.id);
    EXPECT_EQ(read->name, pattern.name);
    EXPECT_EQ(read->regexString, pattern.regexString);
    EXPECT_FALSE(read->isPreset);
    EXPECT_TRUE(read->isEnabled);

    QVariantMap badId = stored;
    badId.insert(QStringLiteral("id"), QStringLiteral("not a uuid"));
    // A bad id does not cost the user the pattern: it is read with a new, non-null id. A missing
    // expression, below, makes the whole element unreadable.
    const std::optional<FolderIgnorePattern> renewed = FolderIgnorePatternBridge::deserialize(badId);
    ASSERT_TRUE(renewed);
    EXPECT_FALSE(renewed->id.isNull());

    QVariantMap noRegex = stored;
    noRegex.remove(QStringLiteral("regexString"));
    EXPECT_FALSE(FolderIgnorePatternBridge::deserialize(noRegex));
    EXPECT_FALSE(FolderIgnorePatternBridge::deserialize(QVariantMap()));
    EXPECT_FALSE(FolderIgnorePatternBridge::deserialize(QStringLiteral("text")));

    // Unreadable elements are dropped from the user's list.
    TSLPreferences::FolderScopeIgnorePatterns().setValue({stored, noRegex, QStringLiteral("text")});
    // Of the three elements only the complete map survives; the one without an expression and the
    // plain string are skipped.
    EXPECT_EQ(FolderIgnorePatternStore::userPatterns().size(), 1);
}

TEST_F(FolderAndImageSettingsPanesTest, PresetsAreTheSixExpressionsAllOffAtFirst)
{
    QStringList expressions;
    for (const FolderIgnorePattern &preset : FolderIgnorePattern::presets()) {
        EXPECT_TRUE(preset.isPreset);
        // The scan list is empty after SetUp, and a preset counts as on only while its expression
        // is in that list.
        EXPECT_FALSE(FolderIgnorePatternStore::isEnabled(preset));
        expressions << preset.regexString;
    }
    // The order counts as well: another test picks the .DS_Store preset by its index 3.
    EXPECT_EQ(expressions,
              QStringList({QStringLiteral(R"(.*\.h$)"), QStringLiteral(R"(/\.(git|hg|svn))"),
                           QStringLiteral(R"(/(thumbs\.db|desktop\.ini)$)"), QStringLiteral(R"(/\.DS_Store$)"),
                           QStringLiteral("/build"), QStringLiteral(R"(.*\.app$)")}));
    // Guards against a parenthesis lost between the pattern and the raw literal's own delimiters:
    // 2 for "/(", 12 - 2 = 10 for "thumbs\.db", 1 for the bar, 12 for "desktop\.ini" and 2 for
    // ")$" give 27.
    EXPECT_EQ(expressions.at(2).size(), 27);
}

TEST_F(FolderAndImageSettingsPanesTest, EnableDisableAndSync)
{
    const QList<FolderIgnorePattern> presets = FolderIgnorePattern::presets();
    const FolderIgnorePattern &mac = presets.at(3);
    // Has its own id and name but the preset's expression, so the two patterns can only be
    // switched together.
    const FolderIgnorePattern shared = FolderIgnorePattern::make(QStringLiteral("Also Mac"), mac.regexString, true);
    const FolderIgnorePattern logs
        = FolderIgnorePattern::make(QStringLiteral("Logs"), QStringLiteral(R"(\.log$)"), true);

    FolderIgnorePatternStore::setEnabled(mac, true);
    // Switching on what is already on must not add a second entry.
    FolderIgnorePatternStore::setEnabled(mac, true);
    EXPECT_EQ(scanList(), QStringList{mac.regexString});
    EXPECT_TRUE(FolderIgnorePatternStore::isEnabled(shared)) << "one expression, one switch";

    // The list starts as a foreign entry, the Mac expression, the log expression and the Mac
    // expression again. The sync rebuilds it in pattern order: logs, then shared, then the Mac
    // preset, which gives log, Mac, Mac.
    setScanList({QStringLiteral("left by another version"), mac.regexString, logs.regexString, mac.regexString});
    FolderIgnorePatternStore::syncIgnoredFileNames({logs, shared}, presets);
    EXPECT_EQ(scanList(), QStringList({logs.regexString, mac.regexString, mac.regexString}))
        << "user patterns first, an expression of two patterns twice, entries of no pattern gone";

    // Both copies have to go. If one stayed, the expression would still be ignored although its
    // switch was turned off.
    FolderIgnorePatternStore::setEnabled(shared, false);
    EXPECT_EQ(scanList(), QStringList{logs.regexString});
}

TEST_F(FolderAndImageSettingsPanesTest, TheTableAddsEditsAndRemovesPatterns)
{
    const FolderIgnorePattern first
        = FolderIgnorePattern::make(QStringLiteral("Logs"), QStringLiteral(R"(\.log$)"), true);
    FolderIgnorePatternStore::setUserPatterns({first});
    setScanList({first.regexString});
    FolderIgnorePatternsView view{QUrl()};
    view.show();
    // One user pattern, listed first, and the six presets.
    ASSERT_EQ(view.table()->rowCount(), 7);
    EXPECT_FALSE(view.removeButton()->isEnabled());
    EXPECT_FALSE(view.editButton()->isEnabled());

    // A preset row cannot stay selected; a user row can.
    view.table()->selectRow(3);
    EXPECT_FALSE(view.selectedRow());
    view.table()->selectRow(0);
    EXPECT_EQ(view.selectedRow(), first.id);
    EXPECT_TRUE(view.removeButton()->isEnabled());

    // A new pattern becomes the first row.
    const FolderIgnorePattern added
        = FolderIgnorePattern::make(QStringLiteral("Temp"), QStringLiteral(R"(\.tmp$)"), true);
    view.applyEditedPattern(added);
    // The id is not in the list yet, so applyEditedPattern inserts the pattern at the front; with
    // a known id it replaces the pattern in place.
    EXPECT_EQ(view.userPatterns().first().id, added.id);
    // The scan list follows the table's order, so the new expression comes before the older one.
    EXPECT_EQ(scanList(), QStringList({added.regexString, first.regexString}));

    // An edit keeps its row and gives up its old expression.
    FolderIgnorePattern edited = first;
    edited.regexString = QStringLiteral(R"(\.txt$)");
    // The copy still has the id of the Logs pattern, and that is how its row is found although the
    // expression has changed.
    view.applyEditedPattern(edited);
    EXPECT_EQ(view.userPatterns().at(1).id, first.id);
    EXPECT_EQ(view.userPatterns().at(1).regexString, edited.regexString);
    // The old expression has to leave the list, since no row would be left to switch it off.
    EXPECT_EQ(scanList(), QStringList({added.regexString, edited.regexString}));
    EXPECT_EQ(FolderIgnorePatternStore::userPatterns().size(), 2) << "stored at once";

    // The minus button takes the expression out of the scan list too.
    view.table()->selectRow(0);
    view.removeButton()->click();
    EXPECT_EQ(view.userPatterns().size(), 1);
    EXPECT_EQ(scanList(), QStringList{edited.regexString});
}

TEST_F(FolderAndImageSettingsPanesTest, ClosingTheEditorWithoutSavingKeepsTheSwitch)
{
    // The expression was never put in the scan list, so the pattern is off whatever is passed to
    // make.
    const FolderIgnorePattern off
        = FolderIgnorePattern::make(QStringLiteral("Logs"), QStringLiteral(R"(\.log$)"), true);
    FolderIgnorePatternStore::setUserPatterns({off});
    FolderIgnorePatternsView view{QUrl()};
    view.show();
    view.openPatternEditor(view.userPatterns().first());
    FolderIgnorePatternEditor *editor = view.patternEditor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->enabledBox()->isChecked()) << "the editor starts from the pattern's state";
    editor->cancelButton()->click();
    // Lets work queued by the closing editor run before the list is checked and a second editor is
    // opened.
    QCoreApplication::processEvents();
    EXPECT_TRUE(scanList().isEmpty());

    view.openPatternEditor(view.userPatterns().first());
    // The editor is asked for anew after the second opening; the earlier pointer belongs to the
    // cancelled one.
    view.patternEditor()->enabledBox()->setChecked(true);
    view.patternEditor()->saveButton()->click();
    // The box takes effect through Save: the expression enters the scan list only now.
    EXPECT_EQ(scanList(), QStringList{off.regexString});
}

TEST_F(FolderAndImageSettingsPanesTest, TheEditorSavesOnlyANamedValidExpression)
{
    struct Row
    {
        const char *name;
        const char *regex;
        bool saveEnabled;
    };
    // The name only has to be non-empty, so a single space passes. The expression has to be
    // non-empty and has to compile, which "(" does not.
    const Row rows[] = {
        {"Logs", R"(\.log$)", true}, {" ", R"(\.log$)", true}, {"", R"(\.log$)", false},
        {"Logs", "", false},         {"Logs", "(", false},     {"Logs", "(a)", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.name) + " / " + row.regex);
        // A new editor for each row, so that no row depends on the text or error left by the one
        // before.
        FolderIgnorePatternEditor editor(std::nullopt);
        editor.nameField()->setText(QString::fromLatin1(row.name));
        editor.regexField()->setText(QString::fromLatin1(row.regex));
        EXPECT_EQ(editor.saveButton()->isEnabled(), row.saveEnabled);
    }

    FolderIgnorePatternEditor editor(std::nullopt);
    // For a new pattern the box is already checked but cannot be changed until an expression
    // compiles.
    EXPECT_FALSE(editor.enabledBox()->isEnabled()) << "nothing compiled yet";
    EXPECT_TRUE(editor.enabledBox()->isChecked());
    editor.regexField()->setText(QStringLiteral("a("));
    ASSERT_TRUE(editor.patternError());
    const QString errorText = editor.validityLabel()->text();
    // The label shows rich text, so the description appears in it escaped; comparing the raw text
    // would fail on a message with a quote or an angle bracket.
    EXPECT_TRUE(errorText.contains(editor.patternError()->localizedDescription().toHtmlEscaped()))
        << errorText.toStdString();
    EXPECT_TRUE(errorText.contains(QStringLiteral("background-color"))) << "the faulty place is marked";
    editor.regexField()->setText(QStringLiteral("a(b)"));
    EXPECT_FALSE(editor.patternError());
    EXPECT_TRUE(editor.validityLabel()->text().contains(QStringLiteral("Valid")));
    EXPECT_TRUE(editor.enabledBox()->isEnabled());

    // Save is disabled while the name is empty, and click() on a disabled button does nothing, so
    // without this line no pattern would be saved.
    editor.nameField()->setText(QStringLiteral("AB"));
    editor.saveButton()->click();
    ASSERT_TRUE(editor.savedPattern());
    EXPECT_EQ(editor.savedPattern()->regexString, QStringLiteral("a(b)"));
    EXPECT_FALSE(editor.savedPattern()->isPreset);
}

TEST_F(FolderAndImageSettingsPanesTest, TheEditorTestsTheWholePathIgnoringCase)
{
    FolderIgnorePatternEditor editor(std::nullopt);
    editor.testingDisclosure()->click();
    using State = FolderIgnorePatternEditor::MatchState;
    EXPECT_EQ(editor.matchState(), State::none);
    // The capitals show that case is ignored, and the match in the middle of the path shows that
    // the expression is searched for, not matched against the full text.
    editor.regexField()->setText(QStringLiteral(R"(/\.GIT/)"));
    editor.pathField()->setText(QStringLiteral("/home/me/project/.git/config"));
    EXPECT_EQ(editor.matchState(), State::matched);
    editor.regexField()->setText(QStringLiteral("^config$"));
    EXPECT_EQ(editor.matchState(), State::notMatched) << "the subject is the whole path, not the file name";

    // A dropped folder's path, without its trailing slash.
    editor.regexField()->setText(QStringLiteral("/build$"));
    // The slash has to be removed: "/build$" would not match "/tmp/build/".
    editor.dropFileURLs({QUrl::fromLocalFile(QStringLiteral("/tmp/build/"))});
    EXPECT_EQ(editor.pathField()->text(), QStringLiteral("/tmp/build"));
    EXPECT_EQ(editor.matchState(), State::matched);

    // Opening or closing the test clears it.
    editor.testingDisclosure()->click();
    EXPECT_TRUE(editor.pathField()->text().isEmpty());
    EXPECT_EQ(editor.matchState(), State::none);

    // A pattern that backtracks without end is reported, not waited for.
    editor.testingDisclosure()->click();
    // For 40 letters there are 2^39 ways to split the run between the two plus signs, and the
    // final "!" makes each of them fail at "$". The matcher has to give up at a limit.
    editor.regexField()->setText(QStringLiteral("(a+)+$"));
    QElapsedTimer timer;
    timer.start();
    editor.pathField()->setText(QString(40, QLatin1Char('a')) + QLatin1Char('!'));
    // Giving up counts as no match, and the error text is what tells it apart from an ordinary
    // mismatch.
    EXPECT_EQ(editor.matchState(), State::notMatched);
    EXPECT_FALSE(editor.matchErrorText().isEmpty());
    // A wide bound for slow machines, still far below the time that trying every split would take.
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST_F(FolderAndImageSettingsPanesTest, TheLimitSwitchKeepsTheLastLimit)
{
    // With the keys cleared the view shows the defaults: the switch on and a limit of 30.
    FolderPerformanceView view;
    EXPECT_TRUE(view.limitSwitch()->isChecked());
    EXPECT_EQ(view.limitMenu()->currentData().toLongLong(), 30);
    view.limitSwitch()->click();
    // Off is stored as -1 in the limit itself, so the old value has to be kept under a second key
    // or switching on again could not restore it.
    EXPECT_EQ(TSLPreferences::TSFolderScopeHashLargeFileLimit().value(), -1);
    EXPECT_EQ(TSLPreferences::TSFolderScopeHashLastLargeFileLimit().value(), 30);
    EXPECT_FALSE(view.limitMenu()->isEnabled());
    // The disabled menu goes on showing the kept limit, not the stored -1.
    EXPECT_EQ(view.limitMenu()->currentData().toLongLong(), 30);
    view.limitSwitch()->click();
    EXPECT_EQ(TSLPreferences::TSFolderScopeHashLargeFileLimit().value(), 30);

    // Stands in for the user's choice. Changing the index from code does not emit activated, and
    // emitting it does not move the menu's own index, so the value has to come from the signal's
    // argument.
    view.limitMenu()->activated(view.limitMenu()->findData(qint64(250)));
    EXPECT_EQ(TSLPreferences::TSFolderScopeHashLargeFileLimit().value(), 250);
    EXPECT_EQ(TSLPreferences::TSFolderScopeHashLastLargeFileLimit().value(), 250);
    // Off and on again: the limit returns to 250, the last choice, and not to the default of 30.
    view.limitSwitch()->click();
    view.limitSwitch()->click();
    EXPECT_EQ(TSLPreferences::TSFolderScopeHashLargeFileLimit().value(), 250);
}

TEST(ColorFromHexText, SixPlacesWithAnOptionalSign)
{
    // The colour returned for text that cannot be read.
    const QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f);
    const QColor green(0, 249, 0);
    // Outer white space and then one "#" are dropped, and exactly six places must remain. A sign
    // takes one of them: "+0f900" reads as 00f900, and "-00001" is -1, whose low 24 bits are all
    // set, hence white. "##00f900" and "# 00f900" keep seven places. The last row has six code
    // units, but its e carries a combining accent and is no hex digit.
    const std::pair<QString, QColor> rows[] = {
        {QStringLiteral("#00f900"), green},    {QStringLiteral("00f900"), green},
        {QStringLiteral(" #00F900\n"), green}, {QStringLiteral("+0f900"), green},
        {QStringLiteral("-00001"), Qt::white}, {QStringLiteral("#0f0"), grey},
        {QStringLiteral("#00f900ff"), grey},   {QString(), grey},
        {QStringLiteral("#"), grey},           {QStringLiteral("##00f900"), grey},
        {QStringLiteral("# 00f900"), grey},    {QStringLiteral("0x00f9"), grey},
        {QStringLiteral("+-0f90"), grey},      {QStringLiteral("00f9e\u0301"), grey},
    };
    for (const auto &[text, expected] : rows) {
        SCOPED_TRACE(text.toStdString());
        // Compares 16 bits per channel. The grey's 0.5 is about 32768, while 0x80 widens to 32896,
        // so a fallback of #808080 would not pass.
        EXPECT_EQ(colorFromHexText(text).rgba64(), expected.rgba64());
    }
}

TEST(ImagesColorPickerTest, SelectionDotsAndTheOtherCircle)
{
    QStringList blackDots;
    for (const PresetColor &preset : PresetColor::standardPresets()) {
        // Collected in preset order, so the list below also fixes the order of the presets that
        // take a black dot.
        if (ColorCircle::selectionDotColor(preset.color()) == QColor(Qt::black))
            blackDots << preset.name;
    }
    EXPECT_EQ(blackDots,
              QStringList({QStringLiteral("White"), QStringLiteral("Blue"), QStringLiteral("Pink"),
                           QStringLiteral("Red"), QStringLiteral("Yellow"), QStringLiteral("Green")}));

    ImagesColorPicker picker(PresetColor::standardPresets());
    picker.setColor(colorFromHexText(QStringLiteral("#00f900")));
    // The colour equals the last preset, so that circle is selected and no extra one is needed.
    EXPECT_TRUE(picker.presetCircles().last()->isSelected());
    EXPECT_FALSE(picker.otherCircle());
    picker.setColor(colorFromHexText(QStringLiteral("#333333")));
    // #333333 is no preset, so the picker adds a further circle to show the selection.
    ASSERT_TRUE(picker.otherCircle());
    EXPECT_TRUE(picker.otherCircle()->isSelected());
    QColor chosen;
    QObject::connect(&picker, &ImagesColorPicker::colorChosen, [&](const QColor &color) { chosen = color; });
    picker.show();
    QTest::mouseClick(picker.presetCircles().at(3), Qt::LeftButton);
    EXPECT_EQ(chosen.rgba64(), colorFromHexText(QStringLiteral("#007aff")).rgba64());

    // Pure red has a saturation of 1, so the disabled circle keeps about a third of it.
    const QColor disabled = ColorCircle::disabledFillColor(colorFromHexText(QStringLiteral("#ff0000")));
    EXPECT_NEAR(disabled.hsvSaturationF(), 0.34, 0.01);
}

TEST_F(FolderAndImageSettingsPanesTest, TransparencyPreviewAndGreyPercentages)
{
    const QColor primary(Qt::red), light(Qt::white), dark(0x33, 0x33, 0x33);
    using Rendering = ImageScopeBackgroundRendering;
    // With a specific value the user's colour wins and the appearance flag has no effect. When
    // following the appearance the user's colour is ignored, and the flag picks dark for true and
    // light for false.
    EXPECT_EQ(ImagesTransparencyView::effectiveCheckerPatternPrimaryColor(Rendering::specificValue, true, primary,
                                                                          light, dark),
              primary);
    EXPECT_EQ(ImagesTransparencyView::effectiveCheckerPatternPrimaryColor(Rendering::specificValue, false, primary,
                                                                          light, dark),
              primary);
    EXPECT_EQ(ImagesTransparencyView::effectiveCheckerPatternPrimaryColor(Rendering::followAppearance, true, primary,
                                                                          light, dark),
              dark);
    EXPECT_EQ(ImagesTransparencyView::effectiveCheckerPatternPrimaryColor(Rendering::followAppearance, false, primary,
                                                                          light, dark),
              light);

    EXPECT_EQ(ImagesBackgroundView::grayPercentageText(0), QStringLiteral("0%"));
    EXPECT_EQ(ImagesBackgroundView::grayPercentageText(0.5), QStringLiteral("50%"));
    EXPECT_EQ(ImagesBackgroundView::grayPercentageText(1), QStringLiteral("100%"));

    ImagesTransparencyView view;
    EXPECT_TRUE(view.checkerPatternButton()->isChecked());
    // The default follows the appearance, so there is no colour to pick yet.
    EXPECT_FALSE(view.colorPicker()->isEnabled());
    EXPECT_EQ(view.colorRow()->toolTip(), QStringLiteral("Color is set to follow appearance"));
    EXPECT_TRUE(view.checkerTiles().last()->isSelected());
    view.solidColorButton()->click();
    // The click stores the choice at once, without a separate save.
    EXPECT_EQ(TSLPreferences::TSImageScopeTransparencyRendition().value(), ImageScopeRenderTransparency::solidColor);
    EXPECT_FALSE(view.patternSizeRow()->isEnabled());
    EXPECT_EQ(view.patternSizeRow()->toolTip(), QStringLiteral("Size is only applicable when using Checker Pattern"));

    // With fixed colours the picker edits the solid colour while it is chosen.
    TSLPreferences::ImageScopeBackgroundRendering().setValue(Rendering::specificValue);
    // The view is not rebuilt and no events are processed in between, so it has to react to the
    // preference change itself.
    EXPECT_TRUE(view.colorPicker()->isEnabled());
    QTest::mouseClick(view.colorPicker()->presetCircles().at(5), Qt::LeftButton);
    // The same picker serves the checker colour too; the choice goes under the solid colour's key
    // because that button is checked.
    EXPECT_EQ(TSLPreferences::TSImageScopeTransparencySolidColor().value().rgba64(),
              colorFromHexText(QStringLiteral("#e61e22")).rgba64());
    // The count is squares in the preview, so it falls as the pattern's squares grow.
    EXPECT_EQ(CheckerView::squaresForSize(ImageScopeCheckerPatternSize::small), 6);
    EXPECT_EQ(CheckerView::squaresForSize(ImageScopeCheckerPatternSize::medium), 4);
    EXPECT_EQ(CheckerView::squaresForSize(ImageScopeCheckerPatternSize::large), 3);
}

TEST_F(FolderAndImageSettingsPanesTest, PixelComparisonHelpOnlyWhileBothKeysAreOn)
{
    ImagesPane pane(320, 290);
    pane.show();
    // Both keys are on by default. The pane has to be shown first, because isVisible is false for
    // a child of a hidden window.
    EXPECT_TRUE(pane.pixelComparisonHelp()->isVisible());
    pane.showPixelInspectorBox()->click();
    EXPECT_FALSE(pane.pixelComparisonHelp()->isVisible());
    // Switches the inspector back on, so that the sidebar key alone accounts for the help
    // disappearing below.
    pane.showPixelInspectorBox()->click();
    // Written to the preferences and not through a control of this pane, so the pane has to follow
    // changes made elsewhere.
    TSLPreferences::TSLFileHistoryShowSidebar().setValue(false);
    EXPECT_FALSE(pane.pixelComparisonHelp()->isVisible());
}

} // namespace
