/*
 * Shows the terminal and the editor row in a real window and takes pictures of their open menus
 * and of the editor check. Small stub programs with desktop entries stand for the installed apps,
 * and the helper tables decide which of them can be picked. The order matters: stubs and entries
 * have to exist before the rows load, the editor row has to finish loading before its menu is
 * opened, and each menu is closed before the next step.
 */
#include "AppPickerButton.h"
#include "HelpButton.h"
#include "PLUserDefaults.h"
#include "TSLTerminalHelper.h"
#include "TSLTextEditorHelper.h"
#include "TSScreenshotPath.h"
#include "TerminalAppView.h"
#include "TextEditorDebugView.h"
#include "TextEditorView.h"
#include "ToolHelpersTestFixtures.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Takes the whole screen instead of one widget, because menus and sheets are windows of their own
// and would be missing from a picture of the row. Pending events are handled first so that the
// latest painting is included.
void saveScreen(const QString &name)
{
    QCoreApplication::processEvents();
    QApplication::primaryScreen()->grabWindow(0).save(screenshotPath(name));
}

// Where a click would open it (a click runs the menu in a loop of its own).
QMenu *openPickerMenu(AppPickerButton *picker)
{
    QMenu *menu = picker->pickerMenu();
    // popup() returns at once, unlike exec(), so the test can go on while the menu is open. The
    // null result after five seconds without a menu is left for the caller to assert.
    menu->popup(picker->mapToGlobal(QPoint(0, picker->height())));
    return QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000) ? menu : nullptr;
}

} // namespace

// The two rows on a real X server over stub programs: the menus open as
// windows of their own, an entry that cannot be picked is disabled with its
// reason, a group opens as a submenu, and Ctrl+Alt on the help button opens
// the editor check, whose error sheet closes with Return.
TEST(HelperAppPickersScreenTest, PickersMenusAndTheEditorCheck)
{
    // Also done at the start, because an assertion that fails leaves the test before the call at
    // its end.
    removeStubs();
    writeStubProgram(QStringLiteral("screen-terminal"), QStringLiteral("exit 0"));
    writeDesktopEntry(QStringLiteral("org.test.Terminal"), QStringLiteral("screen-terminal"));
    writeStubProgram(QStringLiteral("screen-editor"), QStringLiteral("echo 'screen 1.0'"));
    writeDesktopEntry(QStringLiteral("org.test.Editor"), QStringLiteral("screen-editor"));
    QTemporaryDir settings;
    // The settings live in a temporary file, so the choices of the user running the test are
    // neither read nor changed.
    PLUserDefaults defaults(settings.filePath(QStringLiteral("settings.ini")));
    TSLTerminalHelper terminals(
        TSLHelperAppTable(
            {{QStringLiteral("org.test.Terminal"), helperTableEntry(QStringLiteral("Test Terminal"), {}, {}, true)},
             {QStringLiteral("org.test.Missing"), helperTableEntry(QStringLiteral("Missing Terminal"), {}, {})}}),
        defaults);
    // The stub answers "screen 1.0", from which the pattern takes 1.0. That is below the minimum
    // of 2.0, so an installed app with this entry counts as incompatible.
    const QVariantMap checked{{QStringLiteral("Command"), QStringLiteral("screen-editor")},
                              {QStringLiteral("CheckQuery"), QStringLiteral("--version")},
                              {QStringLiteral("CheckReplyPattern"), QStringLiteral("screen ([0-9.]+)")},
                              {QStringLiteral("MinVersion"), QStringLiteral("2.0")}};
    QVariantMap builtIn = checked;
    // Without the minimum the same program and the same reply pass the check, which makes this the
    // editor that can be used.
    builtIn.remove(QStringLiteral("MinVersion"));
    builtIn.insert(QStringLiteral("Built-In"), true);
    TSLTextEditorHelper editors(
        TSLHelperAppTable(
            {{QStringLiteral("org.test.Editor"),
              helperTableEntry(QStringLiteral("Test Editor"), QStringLiteral("Suite"), builtIn)},
             {QStringLiteral("org.test.Old"),
              helperTableEntry(QStringLiteral("Old Editor"), QStringLiteral("Suite"), checked)},
             {QStringLiteral("org.test.Gone"), helperTableEntry(QStringLiteral("Gone Editor"), {}, checked)}}),
        defaults);
    // Without this entry Old Editor would be reported as not installed, like Gone Editor, and the
    // version check would not show.
    writeDesktopEntry(QStringLiteral("org.test.Old"), QStringLiteral("screen-editor"));

    QWidget window;
    auto *form = new QFormLayout(&window);
    auto *terminalRow = new TerminalAppView(terminals, 240, &window);
    auto *editorRow = new TextEditorView(editors, 240, QUrl(), &window);
    form->addRow(QStringLiteral("Terminal:"), terminalRow);
    form->addRow(QStringLiteral("Text Editor:"), editorRow);
    window.move(40, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The editors are checked by running their programs, so the row gets a long limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editorRow->isLoading(); }, 20000));

    QMenu *terminalMenu = openPickerMenu(terminalRow->picker());
    ASSERT_NE(terminalMenu, nullptr);
    const QList<QAction *> terminalItems = terminalMenu->actions();
    ASSERT_EQ(terminalItems.size(), 2);
    EXPECT_FALSE(terminalItems[0]->isEnabled());
    EXPECT_EQ(terminalItems[0]->toolTip(), QStringLiteral("Missing Terminal is not installed"));
    // Nothing was stored as the chosen terminal, so the mark stands at the built-in one.
    EXPECT_TRUE(terminalItems[1]->isChecked());
    saveScreen(QStringLiteral("helper-pickers-terminal-menu.png"));
    terminalMenu->close();

    QMenu *editorMenu = openPickerMenu(editorRow->picker());
    ASSERT_NE(editorMenu, nullptr);
    // The group comes second because "Gone Editor" sorts before "Suite". value(1) gives null for a
    // shorter menu, where operator[] would be out of range.
    QMenu *group = editorMenu->actions().value(1) ? editorMenu->actions()[1]->menu() : nullptr;
    ASSERT_NE(group, nullptr);
    editorMenu->setActiveAction(editorMenu->actions()[1]);
    // Opens the submenu at the upper right corner of its entry, where Qt would place it, without
    // depending on mouse movement.
    group->popup(editorMenu->mapToGlobal(editorMenu->actionGeometry(editorMenu->actions()[1]).topRight()));
    ASSERT_TRUE(QTest::qWaitFor([group] { return group->isVisible(); }, 5000));
    EXPECT_EQ(group->actions()[0]->text(), QStringLiteral("Old Editor"));
    EXPECT_FALSE(group->actions()[0]->isEnabled());
    EXPECT_EQ(group->actions()[0]->toolTip(),
              QStringLiteral("This version of Old Editor is not compatible with Tessellarium"));
    EXPECT_TRUE(group->actions()[1]->isChecked());
    saveScreen(QStringLiteral("helper-pickers-editor-menu.png"));
    // The submenu is closed before the menu it belongs to.
    group->close();
    editorMenu->close();

    QTest::mouseClick(editorRow->helpButton(), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
    // The cast gives null both when no window opened and when it is of another type, so one
    // assertion covers both.
    auto *check = qobject_cast<TextEditorDebugView *>(editorRow->debugWindow());
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(check));
    // Called directly, so the sheet appears without a click on a link in the table.
    check->showError(editorRow->supportedEditorApps().first());
    QDialog *sheet = check->errorSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    saveScreen(QStringLiteral("helper-pickers-editor-check.png"));
    QTest::keyClick(sheet, Qt::Key_Return);
    // The sheet counts as closed only when the view no longer holds it, which may take some turns
    // of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([check] { return check->errorSheet() == nullptr; }, 5000));
    check->close();
    removeStubs();
}
