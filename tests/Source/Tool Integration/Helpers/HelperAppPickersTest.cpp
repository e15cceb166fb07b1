/*
 * Checks the terminal and editor rows, the grouping of the editor menu, the help button and the
 * editor check with its report. The fixture installs stub programs with desktop entries and gives
 * each test its own settings file, which helpers and rows share: a test stores a choice there,
 * loads a row, triggers menu entries and reads the settings back. Terminal rows are filled by
 * reload() at once, while editor rows load in the background and have to be waited for. Grouping
 * and report text are tested on plain values without the fixture.
 */
#include "AppPickerButton.h"
#include "EditorMenuItem.h"
#include "HelpButton.h"
#include "PLUserDefaults.h"
#include "TSLTerminalHelper.h"
#include "TSLTextEditorHelper.h"
#include "TerminalAppView.h"
#include "TextEditorDebugReport.h"
#include "TextEditorDebugView.h"
#include "TextEditorView.h"
#include "ToolHelpersTestFixtures.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds an app without a path or an error. The name is the identifier in capitals, so a test that
// mixes up the two fails.
TSLHelperApp pickerApp(const QString &bundleID, const QString &group,
                       TSLHelperAppState state = TSLHelperAppStateAvailable)
{
    return TSLHelperApp(bundleID, group, bundleID.toUpper(), QIcon(), state, QUrl(), bundleID + QStringLiteral(" tip"),
                        std::nullopt);
}

// Writes a menu as short texts that can be compared in one step. A submenu follows its title in
// square brackets, "*" marks a checked entry and "-" one that cannot be picked. "Suite[Editor
// B,Editor A*]" is a group of two whose second member is selected.
QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        QString text = action->text();
        if (action->menu())
            text += QStringLiteral("[") + menuTexts(action->menu()).join(u',') + u']';
        if (action->isChecked())
            text += u'*';
        if (!action->isEnabled())
            text += u'-';
        texts.append(text);
    }
    return texts;
}

// Searches submenus too, depth first, and returns the first entry with exactly this text. The
// result is null when there is none, so callers that use it directly rely on the entry being
// there.
QAction *menuAction(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            if (QAction *inner = menuAction(action->menu(), text))
                return inner;
    }
    return nullptr;
}

} // namespace

TEST(EditorMenuItemTest, GroupsByTrimmedNameWhereTheFirstMemberStands)
{
    // The names of b, d and f all trim to "KDE", so they form one group at the place of b, in
    // front of c. The blank name of c trims to nothing, so c stands alone like a. GNOME stays a
    // group although it has one member.
    const QList<TSLHelperApp> apps = {
        pickerApp(QStringLiteral("a"), QString()),
        pickerApp(QStringLiteral("b"), QStringLiteral("KDE")),
        pickerApp(QStringLiteral("c"), QStringLiteral("   ")),
        pickerApp(QStringLiteral("d"), QStringLiteral(" KDE\n")),
        pickerApp(QStringLiteral("e"), QStringLiteral("GNOME")),
        pickerApp(QStringLiteral("f"), QStringLiteral("KDE")),
    };
    QStringList shape;
    for (const EditorMenuItem &item : editorMenuItems(apps)) {
        // The identity begins with "app:" or "group:". The members are added behind it, so a
        // single app shows that its group list is empty.
        QString text = item.identity();
        for (const TSLHelperApp &member : item.group.apps)
            text += u' ' + member.bundleID();
        shape.append(text);
    }
    EXPECT_EQ(shape,
              (QStringList{QStringLiteral("app:a"), QStringLiteral("group:KDE b d f"), QStringLiteral("app:c"),
                           QStringLiteral("group:GNOME e")}));
    EXPECT_TRUE(editorMenuItems({}).isEmpty());
}

TEST(TextEditorDebugReportTest, ReportBytes)
{
    // The heading ends without a line break: every row brings its own in front, and two close the
    // report. This keeps an empty report to the heading and those two breaks.
    const QString head = QStringLiteral(
        "### Text Editing Apps\n\n* Date: 1/2/27, 9:05\u202fAM\n* Machine: host\n* Tessellarium Version: 4.1 (4.1)"
        "\n\n\n| App | Path | State | Error | Version | Tool Path |\n| ----| "
        "-----|-------|-------|---------|-----------|");
    // Date, machine and versions are passed in, which makes the whole text predictable. The
    // versions are both 4.1, hence "4.1 (4.1)".
    const auto report = [](const QList<TextEditorDebugReportRow> &rows) {
        return textEditorDebugReport(rows, QStringLiteral("1/2/27, 9:05\u202fAM"), QStringLiteral("host"),
                                     QStringLiteral("4.1"), QStringLiteral("4.1"));
    };
    EXPECT_EQ(report({}), head + QStringLiteral("\n\n"));
    // The error is empty here. An empty cell is written as one space between the usual two, so it
    // reads "|   |" and the table keeps its columns.
    const TextEditorDebugReportRow gedit{QStringLiteral("gedit"),     QStringLiteral("/usr/bin/gedit"),
                                         QStringLiteral("Available"), QString(),
                                         QStringLiteral("44.2-1"),    QStringLiteral("/usr/bin/gedit")};
    EXPECT_EQ(report({gedit}),
              head + QStringLiteral("\n| gedit | /usr/bin/gedit | Available |   | 44.2-1 | /usr/bin/gedit |\n\n"));
    // Mixes empty cells with one that already holds a space; both have to come out the same in the
    // report.
    const TextEditorDebugReportRow missing{QStringLiteral("Kate"),
                                           QString(),
                                           QStringLiteral("App not installed"),
                                           QStringLiteral("App with BundleID org.kde.kate not found"),
                                           QStringLiteral(" "),
                                           QString()};
    const TextEditorDebugReportRow old{
        QStringLiteral("Code"),    QStringLiteral("/usr/bin/code"), QStringLiteral("Incompatible version"),
        QStringLiteral("too old"), QStringLiteral("1.2"),           QStringLiteral("/usr/bin/code")};
    EXPECT_EQ(
        report({gedit, missing, old}),
        head
            + QStringLiteral("\n| gedit | /usr/bin/gedit | Available |   | 44.2-1 | /usr/bin/gedit |"
                             "\n| Kate |   | App not installed | App with BundleID org.kde.kate not found |   |   |"
                             "\n| Code | /usr/bin/code | Incompatible version | too old | 1.2 | /usr/bin/code |\n\n"));
}

namespace {

// A new object is made for every test, and with it a new settings folder, so no stored choice
// carries over from one test to the next.
class HelperAppPickersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what may be left from an earlier run before the stubs are written again.
        removeStubs();
        writeStubProgram(QStringLiteral("picker-terminal"), QStringLiteral("exit 0"));
        writeDesktopEntry(QStringLiteral("org.test.Terminal"), QStringLiteral("picker-terminal"));
        // The reply has to match the pattern in editors(): "editor 2.0" gives the version 2.0.
        // Both editors share this one program and differ only in their desktop entries.
        writeStubProgram(QStringLiteral("picker-editor"), QStringLiteral("echo 'editor 2.0'"));
        writeDesktopEntry(QStringLiteral("org.test.EditorA"), QStringLiteral("picker-editor"));
        writeDesktopEntry(QStringLiteral("org.test.EditorB"), QStringLiteral("picker-editor"));
    }
    void TearDown() override { removeStubs(); }

    // Test Terminal is the built-in one and has a desktop entry from SetUp(). Other Terminal has
    // none, so it is listed as not installed.
    static TSLHelperAppTable terminals()
    {
        return TSLHelperAppTable({
            {QStringLiteral("org.test.Terminal"),
             helperTableEntry(QStringLiteral("Test Terminal"), QString(), {}, true)},
            {QStringLiteral("org.test.Other"), helperTableEntry(QStringLiteral("Other Terminal"), QString(), {})},
        });
    }
    // Editor A is the built-in one, and Gone has no desktop entry. The group of Editor B begins
    // with a space: it is trimmed for the grouping but still counts when the list is sorted.
    static TSLHelperAppTable editors()
    {
        const QVariantMap checked{{QStringLiteral("Command"), QStringLiteral("picker-editor")},
                                  {QStringLiteral("CheckQuery"), QStringLiteral("--version")},
                                  {QStringLiteral("CheckReplyPattern"), QStringLiteral("editor ([0-9.]+)")}};
        QVariantMap builtIn = checked;
        builtIn.insert(QStringLiteral("Built-In"), true);
        return TSLHelperAppTable({
            {QStringLiteral("org.test.EditorA"),
             helperTableEntry(QStringLiteral("Editor A"), QStringLiteral("Suite"), builtIn)},
            {QStringLiteral("org.test.EditorB"),
             helperTableEntry(QStringLiteral("Editor B"), QStringLiteral(" Suite"), checked)},
            {QStringLiteral("org.test.Gone"), helperTableEntry(QStringLiteral("Gone"), QString(), checked)},
        });
    }

    // Declared before the settings because their path comes from it. Members are destroyed in
    // reverse, so the folder also outlives them.
    QTemporaryDir m_settingsFolder;
    PLUserDefaults m_defaults{m_settingsFolder.filePath(QStringLiteral("settings.ini"))};
};

} // namespace

TEST_F(HelperAppPickersTest, TerminalPickerListsPicksAndFallsBack)
{
    TSLTerminalHelper empty(TSLHelperAppTable(), m_defaults);
    TerminalAppView none(empty, 240);
    none.reload();
    // isHidden() tells whether the widget itself was hidden. The row is not shown in this test, so
    // isVisible() would be false for everything in it.
    EXPECT_FALSE(none.findChild<QLabel *>()->isHidden());
    EXPECT_EQ(none.findChild<QLabel *>()->text(), QStringLiteral("No terminal apps found"));
    EXPECT_TRUE(none.picker()->isHidden());

    TSLTerminalHelper helper(terminals(), m_defaults);
    m_defaults.setObject(QStringLiteral("org.test.Other"), TSLTerminalHelper::TerminalAppKey);
    // An older choice, stored so that the end of the test can check that picking a terminal
    // removes it.
    m_defaults.setObject(3, TSLTerminalHelper::PreviousTerminalAppKey);
    TerminalAppView view(helper, 240);
    view.reload();
    // The stored terminal is not installed: the built-in one shows.
    EXPECT_EQ(view.picker()->titleText(), QStringLiteral("Test Terminal"));
    // The stored Other Terminal stays in the list but is disabled, and the mark is at the terminal
    // actually in use.
    EXPECT_EQ(menuTexts(view.picker()->pickerMenu()),
              (QStringList{QStringLiteral("Other Terminal-"), QStringLiteral("Test Terminal*")}));
    EXPECT_EQ(menuAction(view.picker()->pickerMenu(), QStringLiteral("Other Terminal"))->toolTip(),
              QStringLiteral("Other Terminal is not installed"));

    m_defaults.removeObjectForKey(TSLTerminalHelper::TerminalAppKey);
    // The same terminal without the built-in mark. With the stored choice gone as well there is
    // nothing to fall back on, so the row asks for a selection.
    TSLTerminalHelper withoutBuiltIn(TSLHelperAppTable({{QStringLiteral("org.test.Terminal"),
                                                         helperTableEntry(QStringLiteral("Test Terminal"), {}, {})}}),
                                     m_defaults);
    TerminalAppView unselected(withoutBuiltIn, 240);
    unselected.reload();
    EXPECT_EQ(unselected.picker()->titleText(), QStringLiteral("Select Terminal App"));
    EXPECT_EQ(menuTexts(unselected.picker()->pickerMenu()), (QStringList{QStringLiteral("Test Terminal")}));
    menuAction(unselected.picker()->pickerMenu(), QStringLiteral("Test Terminal"))->trigger();
    // Lets anything the pick has queued run before the row and the settings are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(unselected.picker()->titleText(), QStringLiteral("Test Terminal"));
    EXPECT_EQ(m_defaults.stringForKey(TSLTerminalHelper::TerminalAppKey), QStringLiteral("org.test.Terminal"));
    // The new choice replaces the old setting instead of standing beside it.
    EXPECT_FALSE(m_defaults.hasStoredValueForKey(TSLTerminalHelper::PreviousTerminalAppKey));
}

TEST_F(HelperAppPickersTest, EditorPickerLoadsGroupsAndFollowsTheHelper)
{
    TSLTextEditorHelper helper(editors(), m_defaults);
    m_defaults.setObject(QStringLiteral("org.test.Gone"), TSLTextEditorHelper::TextEditorKey);
    TextEditorView view(helper, 240, QUrl());
    // Returns while the editors are still being checked. Until they are done a disabled
    // placeholder takes the place of the picker, which is why the picker is hidden here.
    view.load();
    EXPECT_TRUE(view.isLoading());
    EXPECT_FALSE(view.loadingPlaceholder()->isHidden());
    EXPECT_FALSE(view.loadingPlaceholder()->isEnabled());
    EXPECT_EQ(view.loadingPlaceholder()->titleText(), QStringLiteral("Loading…"));
    EXPECT_TRUE(view.picker()->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isLoading(); }, 20000));

    // "Gone" cannot be used: the helper answers with its built-in editor. The
    // list comes in sortString order (" Suite - Editor B" first), and the
    // group stands where its first member does.
    EXPECT_EQ(view.selectedEditorAppID(), QStringLiteral("org.test.EditorA"));
    EXPECT_EQ(view.picker()->titleText(), QStringLiteral("Editor A"));
    // Sorted, the list is " Suite - Editor B", "Gone", "Suite - Editor A", with Gone between the
    // two. The group takes the place of Editor B and draws Editor A to it, so Gone comes after the
    // group.
    EXPECT_EQ(menuTexts(view.picker()->pickerMenu()),
              (QStringList{QStringLiteral("Suite[Editor B,Editor A*]"), QStringLiteral("Gone-")}));
    EXPECT_EQ(menuAction(view.picker()->pickerMenu(), QStringLiteral("Gone"))->toolTip(),
              QStringLiteral("Gone is not installed"));

    // The entry sits in the submenu, which menuAction() searches as well.
    menuAction(view.picker()->pickerMenu(), QStringLiteral("Editor B"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_defaults.stringForKey(TSLTextEditorHelper::TextEditorKey), QStringLiteral("org.test.EditorB"));
    EXPECT_EQ(view.picker()->titleText(), QStringLiteral("Editor B"));

    // A change made elsewhere shows at once.
    helper.setPreferredAppID(QStringLiteral("org.test.EditorA"));
    EXPECT_EQ(view.selectedEditorAppID(), QStringLiteral("org.test.EditorA"));
    EXPECT_EQ(menuTexts(view.picker()->pickerMenu()),
              (QStringList{QStringLiteral("Suite[Editor B,Editor A*]"), QStringLiteral("Gone-")}));
}

TEST_F(HelperAppPickersTest, EditorPickerWithoutEditorsOrWithAForeignChoice)
{
    TSLTextEditorHelper empty(TSLHelperAppTable(), m_defaults);
    TextEditorView none(empty, 240, QUrl());
    none.load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !none.isLoading(); }, 5000));
    // An empty table ends the loading with a text in place of the picker, and the help button
    // stays within reach.
    EXPECT_FALSE(none.emptyText()->isHidden());
    EXPECT_TRUE(none.loadingPlaceholder()->isHidden());
    EXPECT_FALSE(none.helpButton()->isHidden());

    // Without a built-in editor, a choice that is not in the table leaves the row unselected.
    const QVariantMap integration{{QStringLiteral("Command"), QStringLiteral("picker-editor")},
                                  {QStringLiteral("SkipCheck"), true}};
    TSLTextEditorHelper helper(TSLHelperAppTable({{QStringLiteral("org.test.EditorA"),
                                                   helperTableEntry(QStringLiteral("Editor A"), {}, integration)}}),
                               m_defaults);
    m_defaults.setObject(QStringLiteral("org.test.NotListed"), TSLTextEditorHelper::TextEditorKey);
    TextEditorView view(helper, 240, QUrl());
    view.load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isLoading(); }, 20000));
    EXPECT_TRUE(view.selectedEditorAppID().isNull());
    EXPECT_EQ(view.picker()->titleText(), QStringLiteral("Select Editor"));
    // No star: the unknown choice is not matched to the only editor there is.
    EXPECT_EQ(menuTexts(view.picker()->pickerMenu()), (QStringList{QStringLiteral("Editor A")}));
}

namespace {

// Receives the pages that would otherwise open in a browser. QDesktopServices calls the handler by
// the name of its slot, so this has to be a QObject with Q_OBJECT, which in turn needs the moc
// file included at the end.
class HelpPageRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

TEST_F(HelperAppPickersTest, HelpButtonOpensThePageOrWithCtrlAltTheCheckWindow)
{
    HelpPageRecorder recorder;
    // Applies to the whole process until it is unset. That has to happen before the recorder goes,
    // since it lives only in this test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    TSLTextEditorHelper helper(editors(), m_defaults);
    TextEditorView view(helper, 240, QUrl(QStringLiteral("https://site.example/help/docs/text-editing")));
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isLoading(); }, 20000));

    QTest::mouseClick(view.helpButton(), Qt::LeftButton);
    EXPECT_EQ(recorder.opened, (QList<QUrl>{QUrl(QStringLiteral("https://site.example/help/docs/text-editing"))}));
    EXPECT_EQ(view.debugWindow(), nullptr);
    // The button must not stay in its help state once the page has been opened.
    EXPECT_FALSE(view.helpButton()->showHelp());

    QTest::mouseClick(view.helpButton(), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
    QWidget *first = view.debugWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Supported Editor Apps"));
    // With Shift added a new window opens instead of the existing one. The first is not replaced:
    // both remain and are closed separately at the end.
    QTest::mouseClick(view.helpButton(), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_NE(view.debugWindow(), first);
    // Still just the page from the plain click, so neither of the clicks with Ctrl+Alt opened one.
    EXPECT_EQ(recorder.opened.size(), 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    first->close();
    view.debugWindow()->close();
}

TEST_F(HelperAppPickersTest, EditorCheckShowsStatesErrorsAndWritesItsReport)
{
    TSLTextEditorHelper helper(editors(), m_defaults);
    // Made by hand instead of taken from the helper, to get three rows that do not depend on a
    // check: one available, one failed with an error, and one with a state outside the known
    // values.
    const QList<TSLHelperApp> apps = {
        TSLHelperApp(QStringLiteral("org.test.EditorA"), QString(), QStringLiteral("Editor A"), QIcon(),
                     TSLHelperAppStateAvailable,
                     QUrl::fromLocalFile(stubProgramFolder() + QStringLiteral("/picker-editor")), QString(),
                     std::nullopt),
        TSLHelperApp(QStringLiteral("org.test.Gone"), QString(), QStringLiteral("Gone"), QIcon(),
                     TSLHelperAppStateCheckFailed, QUrl(), QString(),
                     TSLTextEditorHelper::editorError(6, QStringLiteral("Unexpected output for gone: \"?\""))),
        TSLHelperApp(QStringLiteral("org.test.Odd"), QString(), QStringLiteral("Odd"), QIcon(), TSLHelperAppState(7),
                     QUrl(), QString(), std::nullopt),
    };
    TextEditorDebugView view(helper, apps);
    view.show();
    QTableWidget *table = view.table();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(0, 1)->text(), stubProgramFolder() + QStringLiteral("/picker-editor"));
    // A missing path shows as a single space, not as an empty cell.
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral(" "));
    EXPECT_EQ(table->item(0, 4)->text(), stubProgramFolder() + QStringLiteral("/picker-editor"));
    EXPECT_EQ(table->item(1, 4)->text(), QStringLiteral(" "));
    // A value that is not one of the states reads as a failed check, without a symbol.
    EXPECT_EQ(table->cellWidget(2, 2)->findChildren<QLabel *>().size(), 1);
    EXPECT_EQ(table->cellWidget(2, 2)->findChild<QLabel *>()->text(), QStringLiteral("Error during check"));

    // Only a state with an error to explain carries a link. The signal is emitted directly, so the
    // test does not have to find the link's place inside the label.
    auto *link = table->cellWidget(1, 2)->findChild<QLabel *>();
    ASSERT_TRUE(link->text().contains(QStringLiteral("<a ")));
    emit link->linkActivated(QStringLiteral("error"));
    QDialog *sheet = view.errorSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->findChild<QLabel *>()->text() == QStringLiteral("Error occurred while checking Gone:"));
    // The description is found by its object name, because the sheet has more than one label.
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("errorDescription"))->text(),
              QStringLiteral("Unexpected output for gone: \"?\""));
    QTest::keyClick(sheet, Qt::Key_Return);
    // The sheet may need a turn of the event loop before the view lets go of it.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.errorSheet(), nullptr);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("SupportedEditorApps.markdown"));
    ASSERT_TRUE(view.writeReport(path));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(report.startsWith(QStringLiteral("### Text Editing Apps\n\n* Date: ")));
    // The date and the first row depend on the run, so only the start and the last two rows are
    // compared. Both rows have the same state text, but only Gone has a reason in the error
    // column.
    EXPECT_TRUE(
        report.endsWith(QStringLiteral("\n| Gone |   | Error during check | Unexpected output for gone: \"?\" |   |   |"
                                       "\n| Odd |   | Error during check |   |   |   |\n\n")))
        << report.toStdString();
    // A folder that does not exist makes the write fail with false; it is not created.
    EXPECT_FALSE(view.writeReport(folder.filePath(QStringLiteral("missing/report.markdown"))));
}

// The versions come from the package database, asked once for all programs.
TEST(TextEditorDebugViewTest, VersionsOfTheProgramsPackages)
{
    // Asks the package database directly for the version to expect, so the test needs a system
    // with dpkg but no fixed version number.
    QProcess dpkg;
    dpkg.start(QStringLiteral("dpkg-query"),
               {QStringLiteral("--show"), QStringLiteral("--showformat=${Version}"), QStringLiteral("dpkg")});
    ASSERT_TRUE(dpkg.waitForFinished());
    const QString version = QString::fromUtf8(dpkg.readAllStandardOutput());
    ASSERT_FALSE(version.isEmpty());
    // One text comes back for each path, in the order given. dpkg-query belongs to the package
    // dpkg and appears twice, so both places get its version, while the empty path and the unknown
    // program give a single space.
    EXPECT_EQ(TextEditorDebugView::versionTexts({QStringLiteral("/usr/bin/dpkg-query"), QString(),
                                                 QStringLiteral("/nonexistent/editor"),
                                                 QStringLiteral("/usr/bin/dpkg-query")}),
              (QStringList{version, QStringLiteral(" "), QStringLiteral(" "), version}));
    EXPECT_EQ(TextEditorDebugView::versionTexts({}), QStringList());
}

#include "HelperAppPickersTest.moc"
