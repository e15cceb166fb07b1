/*
 * Checks the status menu the delegate builds: its lines, their enabled states for a given
 * clipboard, the shortcuts they show and the requests they send. Each test makes its own fixture,
 * whose delegate reads a plain list in place of the system clipboard, and then a menu that is
 * destroyed before that fixture. The shared shortcuts and the shared drop handler outlive the
 * fixtures, so tests that use them first set the state they start from.
 */
#include "AppDelegate.h"
#include "KeyboardShortcuts.h"

#include "LanternTestSupport.h"
#include "PLUserDefaults.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct StatusMenuFixture
{
    // Members are made in this order: the settings file needs the folder, and the delegate needs
    // the settings.
    QTemporaryDir folder;
    PLUserDefaults defaults{folder.filePath("lantern.ini")};
    AppDelegate delegate{defaults};
    QList<PasteboardItem> clipboard;

    StatusMenuFixture()
    {
        // Reads the list at each call, so a test may fill it after the delegate is made.
        delegate.setPasteboardReader([this] { return clipboard; });
    }
};

struct MenuLine
{
    QString title;
    int indentation;
    bool separator;
};

// Takes title and indentation from the item's properties, because its text already has the
// indentation mixed in as leading spaces.
QList<MenuLine> menuLines(QMenu *menu)
{
    QList<MenuLine> lines;
    for (QAction *item : menu->actions())
        lines.append({item->property(AppDelegate::TitleProperty).toString(),
                      item->property(AppDelegate::IndentationLevelProperty).toInt(), item->isSeparator()});
    return lines;
}

TEST(StatusMenuTest, TitlesOrderAndIndentation)
{
    StatusMenuFixture fixture;
    const std::unique_ptr<QMenu> menu(fixture.delegate.makeStatusMenu(true));
    EXPECT_EQ(menu->title(), "Tessellarium Lantern");
    const QList<MenuLine> expected = {
        {"Show Lantern", 0, false},
        {"", 0, true},
        {"Send Clipboard", 0, false},
        {u"\u2026to Front Document"_qs, 2, false},
        {u"\u2026to New Comparison"_qs, 2, false},
        {u"\u2026to New Changeset"_qs, 2, false},
        {"", 0, true},
        {u"Settings\u2026"_qs, 0, false},
        {"Open Tessellarium", 0, false},
        {"", 0, true},
        {"Quit", 0, false},
    };
    const QList<MenuLine> lines = menuLines(menu.get());
    // Stops the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype index = 0; index < lines.size(); ++index) {
        SCOPED_TRACE(expected[index].title.toStdString());
        EXPECT_EQ(lines[index].separator, expected[index].separator);
        if (!expected[index].separator) {
            EXPECT_EQ(lines[index].title, expected[index].title);
            EXPECT_EQ(lines[index].indentation, expected[index].indentation);
        }
    }
    EXPECT_EQ(menu->actions().constLast()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Separators count as actions: 0 is the toggle, 2 the heading, and 5 the changeset item.
    EXPECT_EQ(
        menu->actions().at(5)->toolTip(),
        "When the clipboard contains a potential git commit (short) hash, Tessellarium will try to open a changeset "
        "for that commit.");
}

TEST(StatusMenuTest, WithoutTheToggleTheMenuStartsAtTheClipboardHeading)
{
    StatusMenuFixture fixture;
    // Leaving out the toggle also drops the separator after it, so 11 actions become 9 and the
    // heading moves from index 2 to 0.
    const std::unique_ptr<QMenu> menu(fixture.delegate.makeStatusMenu(false));
    EXPECT_EQ(menu->actions().constFirst()->text(), "Send Clipboard");
    // Indentation level 2 shows as four em spaces, two for each level.
    EXPECT_EQ(menu->actions().at(1)->text(), u"\u2003\u2003\u2003\u2003\u2026to Front Document"_qs);
    EXPECT_EQ(menu->actions().size(), 9);
}

// Enabled state of: heading, front document, new comparison, new changeset, settings, open, quit.
TEST(StatusMenuTest, ValidationFollowsTheClipboard)
{
    const QString forty = QString(40, u'a');
    // A changeset needs the whole text to be hex digits in either case, at most 40 of them, with
    // no blank or line break trimmed away. Sending needs only a type the helper reads: empty text
    // and a few bytes that are no complete picture still count.
    const struct
    {
        const char *name;
        QList<PasteboardItem> clipboard;
        bool sendable;
        bool changeset;
    } rows[] = {
        {"ten mixed-case hex digits", {lanternTextItem("0123abCDef")}, true, true},
        {"with a g", {lanternTextItem("0123abCDeg")}, true, false},
        {"with a leading blank", {lanternTextItem(" 0123abCDef")}, true, false},
        {"with a trailing line break", {lanternTextItem("0123abCDef\n")}, true, false},
        {"empty text", {lanternTextItem("")}, true, false},
        {"exactly 40 digits", {lanternTextItem(forty)}, true, true},
        {"41 digits", {lanternTextItem(forty + "b")}, true, false},
        {"files", {lanternFilesItem({"/tmp/a"})}, true, false},
        {"an image", {lanternItem({{"image/png", "\x89PNG"}})}, true, false},
        {"an empty clipboard", {}, false, false},
        {"a type the helper does not read", {lanternItem({{"application/x-unknown", "1"}})}, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        StatusMenuFixture fixture;
        fixture.clipboard = row.clipboard;
        const std::unique_ptr<QMenu> menu(fixture.delegate.makeStatusMenu(true));
        // The menu is never popped up here, so the signal that precedes showing is sent by hand
        // before the states are read.
        emit menu->aboutToShow();
        QList<bool> enabled;
        for (QAction *item : menu->actions()) {
            if (!item->isSeparator())
                enabled.append(item->isEnabled());
        }
        // The first entry is the toggle and the second the heading, which stays disabled whatever
        // the clipboard holds. For 41 digits the clipboard items read true, true, false: text to
        // compare, but no commit.
        EXPECT_EQ(enabled, QList<bool>({true, false, row.sendable, row.sendable, row.changeset, true, true, true}));
    }
}

TEST(StatusMenuTest, AnItemShowsItsShortcutsKeyAndFollowsItsChanges)
{
    StatusMenuFixture fixture;
    KeyboardShortcuts &shortcuts = KeyboardShortcuts::shared();
    // Cleared first, because the shortcuts are shared and could hold a key from elsewhere.
    shortcuts.setShortcut(KeyboardShortcuts::SendPasteboardToNewComparison, {});
    const std::unique_ptr<QMenu> menu(fixture.delegate.makeStatusMenu(true));
    QAction *newComparison = menu->actions().at(4);
    EXPECT_TRUE(newComparison->shortcut().isEmpty());
    // Changed after the menu was made, so the existing item has to follow without being rebuilt.
    shortcuts.setShortcut(KeyboardShortcuts::SendPasteboardToNewComparison, QKeySequence("Ctrl+Alt+N"));
    EXPECT_EQ(newComparison->shortcut(), QKeySequence("Ctrl+Alt+N"));
    shortcuts.setShortcut(KeyboardShortcuts::SendPasteboardToNewComparison, {});
    EXPECT_TRUE(newComparison->shortcut().isEmpty());
}

TEST(StatusMenuTest, TheMenusItemsRunTheirActions)
{
    StatusMenuFixture fixture;
    // The shared handler keeps its sender for the rest of the program.
    static RecordingLanternSender sender;
    sender.requests.clear();
    sender.install(DropHandler::shared());
    // Six hex digits pass both as text and as a short commit hash, so all three sending items have
    // something to send.
    fixture.clipboard = {lanternTextItem("abc123")};
    const std::unique_ptr<QMenu> menu(fixture.delegate.makeStatusMenu(false));
    const QStringList expected = {"compareText", "compareText", "compareCommit"};
    // Without the toggle the heading is at 0 and the sending items at 1 to 3, one place above
    // their entries in the expected list.
    for (int index = 1; index <= 3; ++index)
        menu->actions().at(index)->trigger();
    // No events run between the triggers and this check, so each request must reach the sender
    // during the trigger itself.
    ASSERT_EQ(sender.requests.size(), 3);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(sender.requests[index].service, expected[index]);
    // The first two items use the same service; this flag alone tells the front document from a
    // new comparison here.
    EXPECT_TRUE(sender.requests[0].source.value("OpenInFrontmostDocument").toBool());
    EXPECT_FALSE(sender.requests[1].source.value("OpenInFrontmostDocument").toBool());
}

} // namespace
