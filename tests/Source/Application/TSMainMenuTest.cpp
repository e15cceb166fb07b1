/*
 * Checks how one set of main menus takes in the items that the key window's content supplies and
 * gives them up again. The fixture's tests build document windows whose view controllers answer
 * from a table keyed by menu identifier, then either pass a window to the menu or let the menu
 * follow activation, and compare the titles that are visible afterwards. Order matters: a window
 * has to be active before adjusting with a null window can find it, and posted events have to be
 * delivered before the result is read.
 */
#include "ApplicationShellTestSupport.h"

#include "TSMainMenu.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMainWindow.h"
#include "TSMainWindowController.h"
#include "TSMainWindowTabGroup.h"
#include "TSMenuUpdating.h"
#include "TSWindow.h"
#include "TSWindowController.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

// A document's content that offers new items for the menus, as titles with tags.
class SupplyingViewController : public TSDocumentViewController
{
public:
    // Keyed by menu identifier. A menu without an entry gets an empty list, because value()
    // returns a default for a missing key.
    QHash<QString, QList<std::pair<QString, qint64>>> rows;

    // Makes fresh actions without a parent on every call and keeps no pointer to them, so the
    // caller is the one who has to manage them.
    QList<QAction *> itemsForMenuWithIdentifier(const QString &identifier) override
    {
        QList<QAction *> items;
        for (const auto &[title, tag] : rows.value(identifier)) {
            auto *item = new QAction(title);
            TSSetMenuItemTag(item, tag);
            items << item;
        }
        return items;
    }
};

// The visible items of the menu: titles, "|" for a separator.
QStringList shownItems(const QMenu *menu)
{
    // Hidden actions are left out, which is how the Merge placeholders can stay in the menu and
    // still be missing from this list.
    QStringList shown;
    for (const QAction *item : menu->actions()) {
        if (item->isVisible())
            shown << (item->isSeparator() ? QStringLiteral("|") : item->text());
    }
    return shown;
}

// The tag is also the title, so titles read back from a menu show the merge order directly: tag
// 410 reads "410".
QAction *taggedItem(QObject *parent, qint64 tag)
{
    auto *item = new QAction(QString::number(tag), parent);
    TSSetMenuItemTag(item, tag);
    return item;
}

// Activates the window as the desktop would and lets the activation arrive.
void activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    // Activation arrives through the event loop, so this pumps events for at most 100 turns and
    // then gives up without reporting it. That is why tests assert activeWindow() after calling
    // this.
    for (int turn = 0; turn < 100 && QApplication::activeWindow() != window; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // What follows the activation runs on the next turn.
    QCoreApplication::processEvents();
}

// Hides the windows and lets the deactivation arrive.
void deactivate(const QList<QWidget *> &windows)
{
    for (QWidget *window : windows)
        window->hide();
    // Waits until no window of the application is active, not just the given ones. A visible
    // window left out of the list could take over the activation and keep the loop going to its
    // limit.
    for (int turn = 0; turn < 100 && QApplication::activeWindow(); ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

class TSMainMenuTest : public ::testing::Test
{
protected:
    // Runs before the fixture's members are destroyed, so the windows close while m_menu still
    // exists.
    void TearDown() override { closeAllDocuments(); }

    // A comparison window whose content supplies the rows.
    TSMainWindow *windowSupplying(const QHash<QString, QList<std::pair<QString, qint64>>> &rows, bool tabbed = false)
    {
        TSDocumentController &controller = TSDocumentController::sharedDocumentController();
        TSDocument *document
            = controller.makeDocumentOfType(controller.defaultType(), TSDocumentCreationContext::context());
        // The rows are filled in before the content is installed, so any request for items made
        // during installation already finds them.
        auto *content = new SupplyingViewController();
        content->rows = rows;
        document->windows().setDocumentViewController(content);
        // Comparison windows join each other as tabs; a window of its own here unless asked otherwise.
        if (!tabbed)
            document->windows().mainWindowController()->setTabbingIdentifier(
                QStringLiteral("window %1").arg(++m_windowCount));
        return document->windows().mainWindowController()->mainWindow();
    }
    // Incremented before use, so the identifiers run "window 1", "window 2" and so on within one
    // test. Two windows with different identifiers do not end up in one tab group.
    int m_windowCount = 0;

    // The commands are value-initialised, because the tests look at the items and where they stand
    // and do not trigger them.
    TSMainMenu m_menu{TSMainMenu::Commands()};
};

TEST(TSMainMenuMergeTest, WindowItemsGoAmongTheMenusOwnByTagWithSeparatorsBetweenHundreds)
{
    QMenu menu;
    // Parents the items that come from outside the menu. It is declared after the menu and so
    // destroyed first, and a destroyed QAction takes itself out of the menus that show it.
    QObject owner;
    menu.addAction(taggedItem(&menu, 410));
    menu.addSeparator();
    menu.addAction(taggedItem(&menu, 430));
    menu.addAction(taggedItem(&menu, 510));
    // The items arrive as 540, 420 but land by tag: 420 between 410 and 430, and 540 after 510.
    // The separator that stood after 410 disappears, and a single one marks the step from the four
    // hundreds to the five hundreds.
    TSMainMenu::mergeMenuItems({taggedItem(&owner, 540), taggedItem(&owner, 420)}, &menu);
    EXPECT_EQ(shownItems(&menu), QStringList({"410", "420", "430", "|", "510", "540"}));

    // The menu's own item comes first on equal tags, and separators are made anew each time.
    QAction *sameTag = taggedItem(&owner, 430);
    // Both items with tag 430 would otherwise read "430", and the list could not show which of
    // them came first.
    sameTag->setText(QStringLiteral("window 430"));
    TSMainMenu::mergeMenuItems({sameTag}, &menu);
    EXPECT_EQ(shownItems(&menu), QStringList({"410", "420", "430", "window 430", "|", "510", "540"}));
}

TEST_F(TSMainMenuTest, IdentifiersNameTheSixMenusAndOnlyThreeCanBeReset)
{
    EXPECT_EQ(m_menu.menuForIdentifier(TSMainMenuFileMenuIdentifier), m_menu.fileMenu());
    EXPECT_EQ(m_menu.menuForIdentifier(TSMainMenuEditMenuIdentifier), m_menu.editMenu());
    EXPECT_EQ(m_menu.menuForIdentifier(TSMainMenuViewMenuIdentifier), m_menu.viewMenu());
    EXPECT_EQ(m_menu.menuForIdentifier(TSMainMenuNavigateMenuIdentifier), m_menu.navigateMenu());
    EXPECT_EQ(m_menu.menuForIdentifier(TSMainMenuMergeMenuIdentifier), m_menu.mergeMenu());
    EXPECT_EQ(m_menu.menuForIdentifier(TSMainMenuHelpMenuIdentifier), m_menu.helpMenu());
    // The name follows the pattern of the others but belongs to no menu here, so the lookup
    // answers null instead of throwing as the reset does.
    EXPECT_EQ(m_menu.menuForIdentifier(QStringLiteral("TSMainMenuWindowMenuIdentifier")), nullptr);
    EXPECT_EQ(TSMainMenuViewMenuIdentifier, QStringLiteral("TSMainMenuViewMenuIdentifier"));

    // Taken before the reset, so that the comparison at the end can show that a refused reset
    // leaves the File menu as it was.
    const QStringList fileItems = shownItems(m_menu.fileMenu());
    // The exception is caught by hand because its text is checked too. FAIL() covers the case
    // where nothing is thrown.
    try {
        m_menu.resetMenuWithIdentifier(TSMainMenuFileMenuIdentifier, nullptr);
        FAIL() << "no exception";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(),
                     "TSUnknownMenuException: Unknown menu identifier passed to resetMenuWithIdentifier: "
                     "TSMainMenuFileMenuIdentifier");
    }
    EXPECT_EQ(shownItems(m_menu.fileMenu()), fileItems);
}

TEST_F(TSMainMenuTest, MergePlaceholdersHideWhileADocumentSuppliesMergeItems)
{
    // Serves twice: as the expected starting state, and as the state to which the menu must return
    // once a window without merge items takes over.
    const QStringList placeholders = shownItems(m_menu.mergeMenu());
    ASSERT_EQ(placeholders, QStringList({"Copy A to B", "Copy B to A", "Reset Choice"}));
    TSMainWindow *merging = windowSupplying({{TSMainMenuMergeMenuIdentifier, {{"Take A", 0}, {"Take B", 0}}}});
    TSMainWindow *quiet = windowSupplying({});

    // No window has been activated in this test, so there is no key window to take precedence and
    // the menu accepts the one it is given.
    m_menu.adjustMainMenuTo(merging);
    EXPECT_EQ(shownItems(m_menu.mergeMenu()), QStringList({"Take A", "Take B"}));
    // The window's items come after the (hidden) placeholders.
    EXPECT_EQ(m_menu.mergeMenu()->actions().mid(0, 3), m_menu.placeholderMergeMenuItems());
    EXPECT_EQ(m_menu.mergeMenuItems().size(), 2);

    // An empty answer is enough to remove both items of the previous window and make the three
    // placeholders visible again.
    m_menu.adjustMainMenuTo(quiet);
    EXPECT_EQ(shownItems(m_menu.mergeMenu()), placeholders);
    EXPECT_TRUE(m_menu.mergeMenuItems().isEmpty());
}

TEST_F(TSMainMenuTest, NavigateItemsGoOnTopWithOneSeparatorHoweverOftenWindowsSwitch)
{
    TSMainWindow *first
        = windowSupplying({{TSMainMenuNavigateMenuIdentifier, {{"Next File", 0}, {"Previous File", 0}}}});
    TSMainWindow *second = windowSupplying({{TSMainMenuNavigateMenuIdentifier, {{"Next Commit", 0}}}});
    // Ten switches in all. An item or separator left behind by any of them would add up and show
    // in the list below.
    for (int round = 0; round < 5; ++round) {
        m_menu.adjustMainMenuTo(first);
        m_menu.adjustMainMenuTo(second);
    }
    // Navigate's own items begin at "Next Change". Of the separators, only the one directly before
    // it comes from the merge.
    EXPECT_EQ(shownItems(m_menu.navigateMenu()),
              QStringList({"Next Commit", "|", "Next Change", "Previous Change", "|", "Jump to Line\u2026", "|",
                           "Wrap Around", "|", "File History"}));
    m_menu.adjustMainMenuTo(first);
    EXPECT_EQ(shownItems(m_menu.navigateMenu()),
              QStringList({"Next File", "Previous File", "|", "Next Change", "Previous Change", "|",
                           "Jump to Line\u2026", "|", "Wrap Around", "|", "File History"}));
}

TEST_F(TSMainMenuTest, FindAndJumpItemsReachTheScopeWithTheirTagsAndKeys)
{
    struct Row
    {
        const char *title;
        const char *action;
        qint64 tag;
        QKeySequence keys;
    };
    // The four Find rows share one action name and differ in their tags, so the tag is what tells
    // the receiver which of them was chosen.
    const Row rows[] = {
        {"Find\u2026", "performFindPanelAction", 1, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"Find Next", "performFindPanelAction", 2, QKeySequence(Qt::CTRL | Qt::Key_G)},
        {"Find Previous", "performFindPanelAction", 3, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)},
        {"Use Selection for Find", "performFindPanelAction", 7, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"Jump to Line\u2026", "jumpToLineAction", 0, QKeySequence(Qt::CTRL | Qt::Key_L)},
    };
    QList<QAction *> items = m_menu.editMenu()->actions() + m_menu.navigateMenu()->actions();
    for (const Row &row : rows) {
        const auto found = std::find_if(items.begin(), items.end(), [&](const QAction *item) {
            return item->text() == QString::fromUtf8(row.title);
        });
        // Must be an ASSERT, since the iterator is dereferenced in the lines that follow.
        ASSERT_NE(found, items.end()) << row.title;
        EXPECT_EQ((*found)->property(TSMainWindowController::ActionPropertyName).toByteArray(), QByteArray(row.action));
        EXPECT_EQ(TSMenuItemTag(*found), row.tag) << row.title;
        EXPECT_EQ((*found)->shortcut(), row.keys) << row.title;
    }
}

TEST_F(TSMainMenuTest, TheKeyWindowsItemsReplaceThePreviousWindowsAndLeaveWithIt)
{
    // Tags 200 and 201 share a hundred and stay together, while 710 belongs to another and gets a
    // separator before it. Develop, the menu's own item, stays last behind a further separator.
    TSMainWindow *text
        = windowSupplying({{TSMainMenuViewMenuIdentifier, {{"Blocks", 200}, {"Fluid", 201}, {"Syntax", 710}}}});
    TSMainWindow *image = windowSupplying({{TSMainMenuViewMenuIdentifier, {{"Zoom In", 300}}}});
    activate(text);
    ASSERT_EQ(QApplication::activeWindow(), text);
    // With a null window the menu looks up the key window itself, which is why the activation had
    // to be confirmed first.
    m_menu.adjustMainMenuTo(nullptr);
    EXPECT_EQ(shownItems(m_menu.viewMenu()), QStringList({"Blocks", "Fluid", "|", "Syntax", "|", "Develop"}));

    // A window behind the key one does not take the menu.
    m_menu.adjustMainMenuTo(image);
    EXPECT_EQ(shownItems(m_menu.viewMenu()), QStringList({"Blocks", "Fluid", "|", "Syntax", "|", "Develop"}));

    activate(image);
    m_menu.adjustMainMenuTo(nullptr);
    EXPECT_EQ(shownItems(m_menu.viewMenu()), QStringList({"Zoom In", "|", "Develop"}));

    // No key window: every menu loses the window's items, the Merge placeholders come back.
    deactivate({text, image});
    m_menu.adjustMainMenuTo(nullptr);
    EXPECT_EQ(shownItems(m_menu.viewMenu()), QStringList({"Develop"}));
    EXPECT_EQ(shownItems(m_menu.mergeMenu()).size(), 3);
    EXPECT_TRUE(m_menu.viewMenuItems().isEmpty());
}

TEST_F(TSMainMenuTest, FollowingTheKeyWindowGivesItTheMenuBarAndItsItems)
{
    TSMainWindow *text = windowSupplying({{TSMainMenuViewMenuIdentifier, {{"Blocks", 200}}}});
    TSMainWindow *image = windowSupplying({{TSMainMenuViewMenuIdentifier, {{"Zoom In", 300}}}});
    // From here on the test makes no call to adjustMainMenuTo(), so each change in the menu has to
    // come from the activation alone.
    m_menu.followKeyWindow();

    activate(text);
    ASSERT_EQ(QApplication::activeWindow(), text);
    EXPECT_EQ(shownItems(m_menu.viewMenu()), QStringList({"Blocks", "|", "Develop"}));
    auto *bar = text->findChild<QMenuBar *>(TSMainMenu::MenuBarObjectName);
    ASSERT_NE(bar, nullptr);
    // The bar holds the action of m_menu's own View menu, so the window shows that same menu and
    // not a copy of it.
    EXPECT_TRUE(bar->actions().contains(m_menu.viewMenu()->menuAction()));

    activate(image);
    ASSERT_EQ(QApplication::activeWindow(), image);
    EXPECT_EQ(shownItems(m_menu.viewMenu()), QStringList({"Zoom In", "|", "Develop"}));
    EXPECT_NE(image->findChild<QMenuBar *>(TSMainMenu::MenuBarObjectName), nullptr);

    // The key window goes away: its items leave the menu.
    deactivate({text, image});
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_EQ(shownItems(m_menu.viewMenu()), QStringList({"Develop"}));
}

TEST_F(TSMainMenuTest, InATabGroupTheSelectedTabSuppliesTheItems)
{
    // Passing true leaves the identifier alone, so both windows keep the one their documents have
    // in common and join one group.
    TSMainWindow *first = windowSupplying({{TSMainMenuViewMenuIdentifier, {{"First", 200}}}}, true);
    TSMainWindow *second = windowSupplying({{TSMainMenuViewMenuIdentifier, {{"Second", 200}}}}, true);
    TSMainWindowTabGroup *group = first->tabGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(second->tabGroup(), group);
    // The group is the top-level window that becomes active. The selected tab inside it then
    // decides whose items the menu shows.
    activate(group);
    ASSERT_EQ(QApplication::activeWindow(), group);

    group->selectWindow(second);
    m_menu.adjustMainMenuTo(nullptr);
    EXPECT_EQ(shownItems(m_menu.viewMenu()), QStringList({"Second", "|", "Develop"}));
    // A scope change in the tab behind does not take the menu.
    m_menu.adjustMainMenuTo(first);
    EXPECT_EQ(shownItems(m_menu.viewMenu()), QStringList({"Second", "|", "Develop"}));

    group->selectWindow(first);
    m_menu.adjustMainMenuTo(first);
    EXPECT_EQ(shownItems(m_menu.viewMenu()), QStringList({"First", "|", "Develop"}));

    // Following the key window, choosing a tab is enough.
    m_menu.followKeyWindow();
    // Lets whatever starting to follow has posted run first, so that the update checked below
    // comes from the choice of the tab.
    QCoreApplication::processEvents();
    group->selectWindow(second);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownItems(m_menu.viewMenu()), QStringList({"Second", "|", "Develop"}));
    // Only direct children are searched, so a bar inside one of the tabs would not count: it has
    // to sit on the group itself.
    EXPECT_NE(group->findChild<QMenuBar *>(TSMainMenu::MenuBarObjectName, Qt::FindDirectChildrenOnly), nullptr);
}

// A window without a document whose controller supplies its own items, as the welcome window's does.
class SupplyingWindowController : public TSWindowController, public TSMenuUpdating
{
public:
    QList<QAction *> itemsForMenuWithIdentifier(const QString &) override { return {}; }
};

TEST_F(TSMainMenuTest, TheWindowGetsTheMenuBarButNotItsDialogs)
{
    // Declared before the window, so it is destroyed after it and the window's pointer to it stays
    // valid for the window's whole life.
    SupplyingWindowController controller;
    TSWindow window;
    window.setWindowController(&controller);
    // A widget can hold only one layout, so one is added just when the window came without it.
    if (!window.layout())
        new QVBoxLayout(&window);
    m_menu.followKeyWindow();
    activate(&window);
    ASSERT_EQ(QApplication::activeWindow(), &window);
    EXPECT_NE(window.findChild<QMenuBar *>(TSMainMenu::MenuBarObjectName, Qt::FindDirectChildrenOnly), nullptr);

    QDialog dialog(&window);
    new QVBoxLayout(&dialog);
    activate(&dialog);
    ASSERT_EQ(QApplication::activeWindow(), &dialog);
    EXPECT_EQ(dialog.findChild<QMenuBar *>(TSMainMenu::MenuBarObjectName, Qt::FindDirectChildrenOnly), nullptr);
    // Hides both while they still exist, so the menu hears of the deactivation before these local
    // windows are destroyed.
    deactivate({&dialog, &window});
}

} // namespace
