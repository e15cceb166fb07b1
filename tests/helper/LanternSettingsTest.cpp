/*
 * Checks the helper's settings inside the test process: the stored keys and their defaults, the
 * three panes, the shortcut recorders, the window's own keys and what a tray click does. Most
 * tests build a LanternDefaultsFixture and hand its store to the object under test, so that store
 * is what widgets and assertions share. Some steps drive a widget and then read the key, others
 * write the key and expect a live object to follow.
 */
#include "AboutSettingsViewController.h"
#include "AppDelegate.h"
#include "GeneralSettingsViewController.h"
#include "KeyboardShortcuts.h"
#include "LanternUserDefaults.h"
#include "PLUserDefaults.h"
#include "SettingsWindowController.h"
#include "ShortcutSettingsViewController.h"
#include "StatusItemController.h"

#include "LanternTestSupport.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// The order of the members matters: the store's path comes from the folder, so the folder is built
// first and, destroyed in reverse order, is removed only after the store is gone.
struct LanternDefaultsFixture
{
    QTemporaryDir folder;
    PLUserDefaults defaults{folder.filePath("lantern.ini")};
};

TEST(LanternSettingsTest, AFreshInstallationReadsTheRegisteredDefaults)
{
    LanternDefaultsFixture fixture;
    AppDelegate delegate(fixture.defaults);
    EXPECT_FALSE(LanternUserDefaults::dropPanelVisible(fixture.defaults));
    EXPECT_TRUE(LanternUserDefaults::showStatusItem(fixture.defaults));
    EXPECT_FALSE(LanternUserDefaults::statusItemClickTogglesPanel(fixture.defaults));
    LanternUserDefaults::setDropPanelVisible(fixture.defaults, true);
    // Read through a second object on the same file, so the value has to be visible outside the
    // object that wrote it.
    EXPECT_TRUE(PLUserDefaults(fixture.defaults.filePath()).boolForKey("DropPanelVisible"));
    // Only 1 toggles the panel; values outside the known choices, such as -1, fall back to the
    // menu. The first pair spells out its type because the braces after it take theirs from it.
    for (const auto &[value, toggles] : {std::pair{0, false}, {1, true}, {2, false}, {-1, false}}) {
        fixture.defaults.setObject(value, "StatusItemClickBehavior");
        EXPECT_EQ(LanternUserDefaults::statusItemClickTogglesPanel(fixture.defaults), toggles) << value;
    }
}

TEST(LanternSettingsTest, TheVersionLineNeedsBothValues)
{
    const struct
    {
        QString shortVersion;
        QString build;
        std::optional<QString> line;
    } rows[] = {{"4.3", "1234", QString("Version 4.3 (1234)")}, {"4.3", "", std::nullopt}, {"", "1234", std::nullopt}};
    for (const auto &row : rows) {
        EXPECT_EQ(AboutSettingsViewController::versionLine(row.shortVersion, row.build), row.line);
        AboutSettingsViewController pane(row.shortVersion, row.build);
        // A missing line shows as empty text, so a lone version or a lone build number never
        // appears half formatted.
        EXPECT_EQ(pane.versionTextField()->text(), row.line.value_or(QString()));
    }
    AboutSettingsViewController pane("4.0", "1");
    EXPECT_TRUE(pane.aboutTextView()->toPlainText().startsWith("Tessellarium Lantern"));
}

TEST(LanternSettingsTest, TheWindowHasThreePanesAndRecordersOfTheirWidth)
{
    LanternDefaultsFixture fixture;
    SettingsWindowController window(fixture.defaults);
    QStringList identifiers;
    QStringList titles;
    for (const SettingsPane *pane : window.settings()) {
        identifiers << pane->paneIdentifier();
        titles << pane->paneTitle();
    }
    EXPECT_EQ(identifiers, QStringList({"general", "shortcuts", "about"}));
    EXPECT_EQ(titles, QStringList({"General", "Shortcuts", "About"}));
    EXPECT_FALSE(window.toolbar()->isHidden());
    EXPECT_EQ(window.windowTitle(), "General");
    // The cast is unchecked and relies on the shortcuts pane being second, the order expected
    // above.
    const auto *shortcuts = static_cast<ShortcutSettingsViewController *>(window.settings().at(1));
    for (const QString &name : KeyboardShortcuts::names()) {
        QKeySequenceEdit *recorder = shortcuts->recorder(name);
        ASSERT_NE(recorder, nullptr) << name.toStdString();
        EXPECT_EQ(recorder->width(), 160);
        EXPECT_EQ(recorder->maximumWidth(), 160);
    }
}

TEST(LanternSettingsTest, ARecordedKeyIsStoredAndAClearedOneRemoved)
{
    LanternDefaultsFixture fixture;
    KeyboardShortcuts shortcuts(fixture.defaults);
    std::unique_ptr<QKeySequenceEdit> recorder(shortcuts.makeRecorder(KeyboardShortcuts::SendPasteboardToNewChangeset));
    EXPECT_TRUE(recorder->keySequence().isEmpty());
    // Two chords go in and one is kept: "Ctrl+Alt+C, Ctrl+X" becomes "Ctrl+Alt+C", both in the
    // store and in the recorder itself.
    recorder->setKeySequence(QKeySequence("Ctrl+Alt+C, Ctrl+X"));
    // Setting the sequence from code does not emit this signal, which otherwise follows a user's
    // typing.
    emit recorder->editingFinished();
    EXPECT_EQ(shortcuts.shortcut(KeyboardShortcuts::SendPasteboardToNewChangeset), QKeySequence("Ctrl+Alt+C"));
    EXPECT_EQ(fixture.defaults.stringForKey("KeyboardShortcuts_sendPasteboardToNewChangeset"), "Ctrl+Alt+C");
    EXPECT_EQ(recorder->keySequence(), QKeySequence("Ctrl+Alt+C"));
    // No editingFinished this time: clearing alone must remove the key.
    recorder->clear();
    EXPECT_FALSE(fixture.defaults.hasStoredValueForKey("KeyboardShortcuts_sendPasteboardToNewChangeset"));
}

TEST(LanternSettingsTest, TheGeneralPaneWritesBothKeys)
{
    LanternDefaultsFixture fixture;
    // No AppDelegate exists in this test, so the defaults are registered by hand before the pane
    // reads its first state.
    LanternUserDefaults::registerStatusItemDefaults(fixture.defaults);
    GeneralSettingsViewController pane(fixture.defaults);
    EXPECT_TRUE(pane.showStatusItemCheckBox()->isChecked());
    EXPECT_FALSE(pane.clickTogglesPanelCheckBox()->isChecked());
    pane.showStatusItemCheckBox()->setChecked(false);
    pane.clickTogglesPanelCheckBox()->setChecked(true);
    EXPECT_FALSE(LanternUserDefaults::showStatusItem(fixture.defaults));
    EXPECT_EQ(fixture.defaults.integerForKey("StatusItemClickBehavior"), 1);
    // The other direction: a pane already built follows a change of the store.
    fixture.defaults.setObject(0, "StatusItemClickBehavior");
    EXPECT_FALSE(pane.clickTogglesPanelCheckBox()->isChecked());
}

// Delivers the key synchronously and straight to the window, so the result can be read on return
// and keyboard focus plays no part. The event may live on the stack because sendEvent does not
// take ownership.
void sendKey(QWidget *window, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(window, &press);
}

TEST(LanternSettingsTest, CtrlWHidesTheWindowAndCtrlQQuits)
{
    LanternDefaultsFixture fixture;
    SettingsWindowController window(fixture.defaults);
    // Shift or Alt beside Ctrl makes it another shortcut, while Meta is ignored.
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool hides;
    } rows[] = {{Qt::Key_W, Qt::ControlModifier, true},
                {Qt::Key_W, Qt::NoModifier, false},
                {Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, false},
                {Qt::Key_W, Qt::ControlModifier | Qt::AltModifier, false},
                {Qt::Key_W, Qt::ControlModifier | Qt::MetaModifier, true}};
    for (const auto &row : rows) {
        // Shown anew for each row, since the row before may have hidden it.
        window.showWindow();
        sendKey(&window, row.key, row.modifiers);
        EXPECT_EQ(window.isHidden(), row.hides) << row.modifiers.toInt();
    }
    window.showWindow();
    // Sent from inside the event loop, because a quit requested before exec() starts has no
    // effect.
    QTimer::singleShot(0, &window, [&window] { sendKey(&window, Qt::Key_Q, Qt::ControlModifier); });
    // Ends the loop with 1 if Ctrl+Q does not, so the test fails instead of hanging.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST(LanternSettingsTest, AClickOpensTheMenuOrTogglesThePanelByTheSetting)
{
    LanternDefaultsFixture fixture;
    AppDelegate delegate(fixture.defaults);
    StatusItemController *controller = delegate.statusItemController();
    controller->installStatusItem();
    ASSERT_NE(controller->attachedMenu(), nullptr);
    EXPECT_EQ(controller->statusItem()->contextMenu(), controller->attachedMenu());

    controller->statusItemClicked(Qt::NoModifier);
    EXPECT_EQ(controller->poppedUpMenu(), controller->attachedMenu());
    EXPECT_TRUE(waitForLantern([controller] { return controller->poppedUpMenu()->isVisible(); }));
    controller->poppedUpMenu()->hide();

    fixture.defaults.setObject(1, "StatusItemClickBehavior");
    // The controller still returns the last menu after it is hidden, so an unchanged pointer shows
    // that the click opened no other.
    QMenu *before = controller->poppedUpMenu();
    controller->statusItemClicked(Qt::NoModifier);
    EXPECT_EQ(controller->poppedUpMenu(), before) << "a plain click toggles the panel and opens no menu";
    controller->statusItemClicked(Qt::ControlModifier);
    EXPECT_NE(controller->poppedUpMenu(), controller->attachedMenu()) << "Ctrl+click opens a menu built anew";
    controller->poppedUpMenu()->close();

    // Checked without waiting: the icon has to go while the key is being written.
    fixture.defaults.setObject(false, "ShowStatusItem");
    EXPECT_EQ(controller->statusItem(), nullptr);
}

} // namespace
