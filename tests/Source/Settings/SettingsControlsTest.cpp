/*
 * Builds the small settings widgets directly and drives them with clicks, then reads their state
 * back through accessors such as showHelp() and separatorColor(). Clicks on the help and restart
 * buttons open popovers, which the tests reach through openPopup() and dismiss through
 * closePopups(), so that a later test does not find a popup still open. One test leaves the
 * widgets aside and runs the relaunch command against real processes. The segmented picker is
 * checked mostly by geometry and colours at a fixed size, so its expected rectangles are exact
 * pixel values.
 */
#include "HelpButton.h"
#include "HelpButtonWithPopover.h"
#include "OptionRow.h"
#include "RestartPopover.h"
#include "RestartWarningButton.h"
#include "SectionHeader.h"
#include "TSLPopover.h"
#include "TSLSegmentedPicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Returns the popup Qt currently has on top, or null when none is open, so the tests assert on the
// result before searching inside it.
QWidget *openPopup()
{
    return QApplication::activePopupWidget();
}

// Closing the top popup makes the one below it active, hence the loop: it ends only when no popup
// is left.
void closePopups()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    // No event loop runs between the steps of a test, so widgets handed to deleteLater() would
    // linger; this destroys them now.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(SettingsControlsTest, SectionHeaderIsBoldWithAColon)
{
    const SectionHeader header(QStringLiteral("Comparison"));
    EXPECT_EQ(header.text(), QStringLiteral("Comparison:"));
    EXPECT_TRUE(header.font().bold());
}

// Fields left out of the braces keep their defaults, so each of the three rows switches on only
// the parts it is about.
TEST(SettingsControlsTest, OptionRowParts)
{
    OptionRow plain({.isOn = true,
                     .imageName = QStringLiteral("eye"),
                     .label = QStringLiteral("Show"),
                     .tooltip = QStringLiteral("Shows it")});
    EXPECT_EQ(plain.helpButton(), nullptr);
    EXPECT_NE(plain.iconLabel(), nullptr);
    EXPECT_EQ(plain.toolTip(), QStringLiteral("Shows it"));
    EXPECT_EQ(plain.checkBox()->text(), QStringLiteral("Show"));

    // An image name is given on purpose: an inset row must ignore it, with neither an icon label
    // nor a valid icon colour.
    OptionRow inset({.inset = true, .imageName = QStringLiteral("eye"), .helpStrings = {QStringLiteral("**Why**")}});
    EXPECT_EQ(inset.iconLabel(), nullptr);
    EXPECT_FALSE(inset.iconColor().isValid());
    EXPECT_NE(inset.helpButton(), nullptr);

    // Disabling the option must not disable its help, which a user may want to read precisely
    // because the box is greyed out.
    OptionRow disabled({.isOn = true, .enabled = false, .helpStrings = {QStringLiteral("text")}});
    EXPECT_FALSE(disabled.checkBox()->isEnabled());
    EXPECT_TRUE(disabled.helpButton()->isEnabled());
}

TEST(SettingsControlsTest, OptionRowIconIsAccentOnlyWhenOnInAnActiveWindow)
{
    OptionRow row({.isOn = false, .imageName = QStringLiteral("eye")});
    // The secondary colour is the palette's text colour for disabled widgets, although the row
    // itself is enabled.
    const QColor secondary = row.palette().color(QPalette::Disabled, QPalette::WindowText);
    EXPECT_EQ(row.iconColor(), secondary);
    QList<bool> toggles;
    QObject::connect(&row, &OptionRow::toggled, [&](bool on) { toggles.append(on); });
    row.checkBox()->click();
    EXPECT_EQ(toggles, QList<bool>{true});
    EXPECT_TRUE(row.isOn());
    // On, but in a window that is not active: still the secondary colour.
    ASSERT_FALSE(row.isActiveWindow());
    EXPECT_EQ(row.iconColor(), secondary);
    row.show();
    // show() alone does not make the window active at once, and the accent colour needs both
    // conditions: switched on and in the active window.
    QApplication::setActiveWindow(&row);
    ASSERT_TRUE(row.isActiveWindow());
    EXPECT_EQ(row.iconColor(), row.palette().color(QPalette::Active, QPalette::Highlight));
    row.setOn(false);
    EXPECT_EQ(row.iconColor(), secondary);
}

TEST(SettingsControlsTest, OptionRowHelpShowsInAPopover)
{
    OptionRow row({.label = QStringLiteral("Option"), .helpStrings = {QStringLiteral("One"), QStringLiteral("Two")}});
    row.show();
    EXPECT_FALSE(row.showHelp());
    row.helpButton()->click();
    EXPECT_TRUE(row.showHelp());
    QWidget *popup = openPopup();
    ASSERT_NE(popup, nullptr);
    // The search starts at the popup, not at the row, so the row's own labels are not counted: two
    // help strings give exactly two labels.
    const QList<QLabel *> texts = popup->findChildren<QLabel *>();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.at(0)->wordWrap());
    closePopups();
    EXPECT_FALSE(row.showHelp());
}

// A click sets the flag and does not toggle it, so it is still true after the second click.
TEST(SettingsControlsTest, HelpButtonOnlySetsItsFlag)
{
    HelpButton button;
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Help"));
    button.click();
    EXPECT_TRUE(button.showHelp());
    button.click();
    EXPECT_TRUE(button.showHelp());
}

TEST(SettingsControlsTest, HelpButtonWithPopoverShowsItsContentAtItsWidth)
{
    // Counts the runs of the content factory. It is captured by reference, so the count can be
    // read after each opening.
    int made = 0;
    HelpButtonWithPopover help(250, [&made] {
        ++made;
        return new QLabel(QStringLiteral("Explanation"));
    });
    help.show();
    help.button()->click();
    QWidget *popup = openPopup();
    ASSERT_NE(popup, nullptr);
    QLabel *content = popup->findChild<QLabel *>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->width(), 250);
    EXPECT_TRUE(help.showHelp());
    closePopups();
    EXPECT_FALSE(help.showHelp());
    // The content is not kept between openings: the second click runs the factory again, which
    // brings the count to 2.
    help.button()->click();
    EXPECT_EQ(made, 2);
    closePopups();
}

TEST(SettingsControlsTest, RestartPopoverStaysUsableUnderADisabledPane)
{
    QWidget pane;
    auto *warning = new RestartWarningButton(&pane);
    pane.show();
    warning->click();
    EXPECT_TRUE(warning->showRestartPopover());
    QWidget *popup = openPopup();
    ASSERT_NE(popup, nullptr);
    // Qt passes a widget's disabled state on to its children. The pane is disabled while the
    // popover is already open, and the restart button must still be clickable.
    pane.setEnabled(false);
    auto *restart = popup->findChild<RestartPopover *>();
    ASSERT_NE(restart, nullptr);
    EXPECT_TRUE(restart->restartButton()->isEnabled());
    EXPECT_TRUE(restart->restartButton()->isDefault());
    EXPECT_EQ(restart->restartButton()->text(), QStringLiteral("Restart Now"));
    closePopups();
    EXPECT_FALSE(warning->showRestartPopover());
}

// The relaunch waits for the old process to end, so the new instance never
// meets it; the program's arguments reach it unchanged.
TEST(SettingsControlsTest, TheRelaunchRunsOnlyAfterTheOldProcessEnded)
{
    QTemporaryDir folder;
    // The space, the command substitution and the quotes would all change if a shell expanded the
    // argument. The file exists under this exact name only when the argument arrived untouched.
    const QString marker = QDir(folder.path()).filePath(QStringLiteral("it ran $(true) \"quoted\""));
    QProcess oldInstance;
    oldInstance.start(QStringLiteral("sleep"), {QStringLiteral("1")});
    ASSERT_TRUE(oldInstance.waitForStarted());
    const QStringList command
        = RestartPopover::relaunchAfterExitCommand(oldInstance.processId(), QStringLiteral("touch"), {marker});
    QProcess waiter;
    waiter.start(command.first(), command.mid(1));
    ASSERT_TRUE(waiter.waitForStarted());
    // 300 ms lie well inside the one second that the old process sleeps, so a marker found here
    // would mean that the command did not wait.
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(marker));
    ASSERT_TRUE(oldInstance.waitForFinished(10000));
    ASSERT_TRUE(waiter.waitForFinished(10000));
    EXPECT_EQ(waiter.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(marker));
}

// Three items on a width of 100 that three does not divide. The title function upper-cases the
// items, so a title differs from the value it stands for.
class TSLSegmentedPickerTest : public ::testing::Test
{
protected:
    TSLSegmentedPickerTest()
        : picker({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                 [](const QVariant &item) { return item.toString().toUpper(); })
    {
        picker.resize(100, 22);
    }
    TSLSegmentedPicker picker;
};

TEST_F(TSLSegmentedPickerTest, SeparatorsNextToTheChoiceAreClear)
{
    // Three segments have two separators, number 0 between a and b and number 1 between b and c. A
    // separator is clear when it touches the chosen segment: b touches both, a only the first, and
    // a value no item has touches neither.
    struct Row
    {
        QVariant selection;
        bool firstClear;
        bool secondClear;
    };
    const Row rows[] = {
        {QStringLiteral("a"), true, false},
        {QStringLiteral("b"), true, true},
        {QStringLiteral("c"), false, true},
        {QStringLiteral("elsewhere"), false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.selection.toString().toStdString());
        picker.setSelection(row.selection);
        EXPECT_EQ(picker.separatorColor(0).alpha() == 0, row.firstClear);
        EXPECT_EQ(picker.separatorColor(1).alpha() == 0, row.secondClear);
    }
}

TEST_F(TSLSegmentedPickerTest, TheBlockIsAPlainShareOfTheWidth)
{
    EXPECT_TRUE(picker.selectionBlockRect().isEmpty());
    picker.setSelection(QStringLiteral("c"));
    // The share is rounded down: 100 / 3 gives 33, so the third block starts at 2 * 33 = 66 and
    // ends at 99, one pixel short of the full width.
    EXPECT_EQ(picker.selectionBlockRect(), QRect(66, 0, 33, 22));
    EXPECT_EQ(picker.labelColor(2), QColor(Qt::white));
    EXPECT_NE(picker.labelColor(0), QColor(Qt::white));
    // A selection that no item carries is accepted, but it leaves no block and takes the white
    // from the label chosen before.
    picker.setSelection(QStringLiteral("elsewhere"));
    EXPECT_TRUE(picker.selectionBlockRect().isEmpty());
    EXPECT_NE(picker.labelColor(2), QColor(Qt::white));
}

TEST_F(TSLSegmentedPickerTest, AClickChoosesItsSegment)
{
    QList<QVariant> chosen;
    QObject::connect(&picker, &TSLSegmentedPicker::selectionChanged,
                     [&](const QVariant &item) { chosen.append(item); });
    const QPointF middle = picker.segmentRect(1).center();
    // Both halves of the click are sent by hand. The last button argument is the state after the
    // event: left is held after the press, nothing after the release.
    QMouseEvent press(QEvent::MouseButtonPress, middle, picker.mapToGlobal(middle), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, middle, picker.mapToGlobal(middle), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&picker, &press);
    QApplication::sendEvent(&picker, &release);
    // Comparing the whole list also proves that press and release together report the choice once,
    // not twice.
    EXPECT_EQ(chosen, QList<QVariant>{QStringLiteral("b")});
    EXPECT_EQ(picker.selection(), QVariant(QStringLiteral("b")));
}

TEST(TSLSegmentedPickerSingleTest, OneItemHasNoSeparator)
{
    TSLSegmentedPicker picker({1}, [](const QVariant &item) { return item.toString(); });
    picker.resize(50, 22);
    picker.setSelection(1);
    // With a single item the share is the whole width, and nothing is taken off for a separator.
    EXPECT_EQ(picker.selectionBlockRect(), QRect(0, 0, 50, 22));
    EXPECT_EQ(picker.segmentRect(0), QRectF(0, 0, 50, 22));
}

} // namespace
