/*
 * Checks what a scope contributes to the menus: its name, the reader view toggle, the state of
 * navigation items, the view and merge items, and the list of languages for syntax colouring. An
 * action carries its name in a property, which is how the tests tell validateMenuItem which item
 * they mean. The language menu is tested first through the static fill function with recording
 * callbacks, then through a scope's own item, which fills its menu as it opens. Some settings live
 * in the shared user defaults, so the tests that use them set or remove those keys themselves.
 */
#include "../Document/DocumentTestSupport.h"

#include "PLUserDefaults.h"
#include "TSLHighlightTypes.h"
#include "TSLSyntaxHighlighter.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMainWindowController.h"
#include "UTTypeTSAdditions.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

TEST(ScopeViewControllerTest, NamesTheScopeByItsIdentifier)
{
    const std::pair<QString, QString> rows[] = {
        {TSScopeViewControlling::TSTextScopeIdentifier, QStringLiteral("Text")},
        {TSScopeViewControlling::TSImageScopeIdentifier, QStringLiteral("Image")},
        {TSScopeViewControlling::TSFileSystemItemScopeIdentifier, QStringLiteral("Folder")},
        {QStringLiteral("app.tessellarium.Other"), QStringLiteral("Unknown")},
        {QString(), QStringLiteral("Unknown")},
    };
    for (const auto &[identifier, name] : rows) {
        SCOPED_TRACE(identifier.toStdString());
        // The factory hands back a plain pointer to a new scope, which the test has to own.
        std::unique_ptr<TestScope> scope(
            TSScopeViewController::newViewControllerWithScopeIdentifier<TestScope>(identifier));
        EXPECT_EQ(scope->scopeName(), name);
        EXPECT_TRUE(scope->isRoot());
    }
}

TEST(ScopeViewControllerTest, ReaderViewToggleStoresAndAnnounces)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // With no stored value the setting counts as off, so the first toggle stores true and the
    // second false, with one signal for each.
    defaults.removeObjectForKey(TSScopeViewController::TSReaderViewUserDefaultsKey);
    TestScope scope(TSScopeViewControlling::TSTextScopeIdentifier);
    int announced = 0;
    QObject::connect(&scope, &TSScopeViewController::readerModeDidChange, [&] { ++announced; });
    scope.toggleReaderViewAction(nullptr);
    EXPECT_TRUE(defaults.boolForKey(TSScopeViewController::TSReaderViewUserDefaultsKey));
    EXPECT_EQ(announced, 1);
    scope.toggleReaderViewAction(nullptr);
    EXPECT_FALSE(defaults.boolForKey(TSScopeViewController::TSReaderViewUserDefaultsKey));
    EXPECT_EQ(announced, 2);
}

TEST(ScopeViewControllerTest, NavigationItemsOutsideAChangeset)
{
    // Cross-file navigation is switched on, yet its item is still refused below: the refusal does
    // not come from the setting being off.
    PLUserDefaults::standardUserDefaults().setObject(true, TSScopeViewController::TSCrossFileNavigateUserDefaultsKey);
    TestScope scope(TSScopeViewControlling::TSTextScopeIdentifier);
    QAction wrapAround;
    wrapAround.setProperty(TSMainWindowController::ActionPropertyName,
                           QByteArrayLiteral("navigateToggleWrapAroundAction"));
    // Besides answering, validation sets the item's title and check mark; the new action has
    // neither.
    EXPECT_TRUE(scope.validateMenuItem(&wrapAround));
    EXPECT_EQ(wrapAround.text(), TSScopeViewController::WrapAroundTitle);
    EXPECT_TRUE(wrapAround.isChecked());
    QAction crossFile;
    crossFile.setProperty(TSMainWindowController::ActionPropertyName,
                          QByteArrayLiteral("navigateToggleCrossFileNavigationAction"));
    EXPECT_FALSE(scope.validateMenuItem(&crossFile));
    // The defaults outlive this test, so the key is removed again for those that follow.
    PLUserDefaults::standardUserDefaults().removeObjectForKey(
        TSScopeViewController::TSCrossFileNavigateUserDefaultsKey);
}

TEST(ScopeViewControllerMenuTest, ViewAndMergeItemsAndNoneForOtherMenus)
{
    // The rows stand in menu order, three for the view menu and then three for the merge menu. The
    // loop below depends on that grouping.
    struct Row
    {
        QString identifier;
        const char *title;
        qint64 tag;
        const char *action;
        QKeySequence keys;
    } rows[] = {
        {TSMainMenuViewMenuIdentifier, "Blocks", 200, "detailViewMenuAction", QKeySequence(Qt::CTRL | Qt::Key_1)},
        {TSMainMenuViewMenuIdentifier, "Fluid", 201, "detailViewMenuAction", QKeySequence(Qt::CTRL | Qt::Key_2)},
        {TSMainMenuViewMenuIdentifier, "Unified", 202, "detailViewMenuAction", QKeySequence(Qt::CTRL | Qt::Key_3)},
        {TSMainMenuMergeMenuIdentifier, "Copy A to B", 0, "chooseAMenuItemAction",
         QKeySequence(Qt::CTRL | Qt::Key_Right)},
        {TSMainMenuMergeMenuIdentifier, "Copy B to A", 0, "chooseBMenuItemAction",
         QKeySequence(Qt::CTRL | Qt::Key_Left)},
        {TSMainMenuMergeMenuIdentifier, "Reset Choice", 0, "chooseNoneMenuItemAction",
         QKeySequence(Qt::CTRL | Qt::META | Qt::Key_Backspace)},
    };
    TestScope scope(TSScopeViewControlling::TSTextScopeIdentifier);
    QHash<QString, QList<QAction *>> items;
    for (const QString &identifier : {TSMainMenuViewMenuIdentifier, TSMainMenuMergeMenuIdentifier})
        items[identifier] = scope.itemsForMenuWithIdentifier(identifier);
    ASSERT_EQ(items[TSMainMenuViewMenuIdentifier].size(), 3);
    ASSERT_EQ(items[TSMainMenuMergeMenuIdentifier].size(), 3);
    int index = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.title);
        // The remainder starts again at 0 for the second menu: the fourth row has index 3 and so
        // reads merge item 0.
        QAction *item = items[row.identifier][index++ % 3];
        EXPECT_EQ(item->text(), QString::fromUtf8(row.title));
        EXPECT_EQ(TSMenuItemTag(item), row.tag);
        EXPECT_EQ(item->property(TSMainWindowController::ActionPropertyName).toByteArray(), QByteArray(row.action));
        EXPECT_EQ(item->shortcut(), row.keys);
        // New items without an owner: the main menu takes them.
        EXPECT_EQ(item->parent(), nullptr);
    }
    // The items have no parent that would delete them, so the test does.
    for (const QList<QAction *> &list : items)
        qDeleteAll(list);
    // Menus the scope adds nothing to, and an identifier it does not know, give an empty list.
    for (const QString &identifier :
         {TSMainMenuNavigateMenuIdentifier, TSMainMenuFileMenuIdentifier, QStringLiteral("other")})
        EXPECT_TRUE(scope.itemsForMenuWithIdentifier(identifier).isEmpty()) << identifier.toStdString();
}

// The items of the syntax colouring menu, its "Other" submenu's after its own.
QList<QAction *> languageMenuItems(const QMenu *menu)
{
    QList<QAction *> items;
    for (QAction *item : menu->actions()) {
        if (item->isSeparator())
            continue;
        // The item that opens the submenu is listed too, before its contents. The result runs:
        // None, the top-level languages, Other, the second-level languages.
        items << item;
        if (item->menu())
            items << languageMenuItems(item->menu());
    }
    return items;
}

// Looks into the submenu as well, so comparing with a list of one title also proves that nothing
// else is checked.
QStringList checkedTitles(const QMenu *menu)
{
    QStringList titles;
    for (const QAction *item : languageMenuItems(menu)) {
        if (item->isChecked())
            titles << item->text();
    }
    return titles;
}

// The title expected for a language is derived from its type, so the tests hold for whatever
// languages the highlighter lists.
QString shortName(const QString &type)
{
    return TS_sanitizedLocalizedDescription(TSLTypeInfo(type));
}

// Fills a menu and records the choices made in it: "none" from the first callback, the type's
// identifier from the second. Expected counts and positions are worked out from the highlighter's
// own two lists.
class SyntaxMenuTest : public testing::Test
{
protected:
    void fill(const QString &current, const QString &defaultLanguage, bool wantsHighlighting)
    {
        TSScopeViewController::fillSyntaxHighlightingMenu(
            &m_menu, current, defaultLanguage, wantsHighlighting, [this] { m_choices << QStringLiteral("none"); },
            [this](const QString &type) { m_choices << type; });
    }
    // Relies on the submenu's item being the last entry of the menu.
    QAction *other() const { return m_menu.actions().constLast(); }

    // A list that is not available counts as an empty one.
    QStringList m_topLevel = TSLSyntaxHighlighter::topLevelLanguageUTIs().value_or(QStringList());
    QStringList m_secondLevel = TSLSyntaxHighlighter::secondLevelLanguageUTIs().value_or(QStringList());
    QMenu m_menu;
    QStringList m_choices;
};

// Plain text is passed as the current language with colouring wanted, but it still counts as no
// colouring, so the mark goes to None.
TEST_F(SyntaxMenuTest, PlainTextShowsNoneOnEvenWhenColouringIsWanted)
{
    ASSERT_FALSE(m_topLevel.isEmpty());
    fill(TSLPlainTextType, TSLPlainTextType, true);
    EXPECT_EQ(m_menu.actions().constFirst()->text(), QStringLiteral("None"));
    EXPECT_EQ(checkedTitles(&m_menu), QStringList({"None"}));
    EXPECT_EQ(other()->text(), QStringLiteral("Other\u2026"));
    // The 2 stands for None and the Other item itself; separators are skipped by the helper.
    EXPECT_EQ(languageMenuItems(&m_menu).size(), 2 + m_topLevel.size() + m_secondLevel.size());
}

// Both fills pass the same language. The last argument alone moves the mark from the language to
// None.
TEST_F(SyntaxMenuTest, TopLevelLanguageIsOnOnlyWhileColouring)
{
    const QString language = m_topLevel.constFirst();
    fill(language, QString(), true);
    EXPECT_EQ(checkedTitles(&m_menu), QStringList({shortName(language)}));
    EXPECT_EQ(other()->text(), QStringLiteral("Other\u2026"));
    fill(language, QString(), false);
    EXPECT_EQ(checkedTitles(&m_menu), QStringList({"None"}));
}

// Switching colouring off moves the check mark from Other to None, but the title of Other goes on
// naming the language.
TEST_F(SyntaxMenuTest, SecondLevelLanguageNamesItselfInOtherWhichIsOnOnlyWhileColouring)
{
    ASSERT_FALSE(m_secondLevel.isEmpty());
    const QString language = m_secondLevel.constLast();
    // Qt menus show the text after a tab in the shortcut column, apart from the title itself.
    const QString otherTitle = QStringLiteral("Other\t(%1)").arg(shortName(language));
    fill(language, QString(), true);
    EXPECT_EQ(other()->text(), otherTitle);
    EXPECT_TRUE(other()->isChecked());
    EXPECT_FALSE(m_menu.actions().constFirst()->isChecked());
    fill(language, QString(), false);
    EXPECT_EQ(other()->text(), otherTitle);
    EXPECT_FALSE(other()->isChecked());
    EXPECT_TRUE(m_menu.actions().constFirst()->isChecked());
}

// Runs once with a default from the top level and once with one from the submenu. The current
// language is plain text both times, so the default mark does not depend on what is checked.
TEST_F(SyntaxMenuTest, TheTypesDefaultLanguageCarriesTheMarkWhereverItIsListed)
{
    for (const QString &defaultLanguage : {m_topLevel.constLast(), m_secondLevel.constFirst()}) {
        SCOPED_TRACE(defaultLanguage.toStdString());
        fill(TSLPlainTextType, defaultLanguage, true);
        QStringList marked;
        // Going through the whole menu catches a second mark or one on the wrong item, not just a
        // missing one.
        for (const QAction *item : languageMenuItems(&m_menu)) {
            if (item->text().endsWith(QStringLiteral("\t(Default for Type)")))
                marked << item->text();
        }
        EXPECT_EQ(marked, QStringList({shortName(defaultLanguage) + QStringLiteral("\t(Default for Type)")}));
    }
}

// The menu is filled twice in a row, and its size must be that of a single fill: old items are
// removed, not added to.
TEST_F(SyntaxMenuTest, ChoosingRunsTheChoiceAndRefillingReplacesTheItems)
{
    fill(TSLPlainTextType, QString(), true);
    fill(TSLPlainTextType, QString(), true);
    EXPECT_EQ(languageMenuItems(&m_menu).size(), 2 + m_topLevel.size() + m_secondLevel.size());
    const QList<QAction *> items = languageMenuItems(&m_menu);
    // Position 0 is None, position 1 the first top-level language, and the last position the end
    // of the submenu, so the three triggers cover both callbacks and both levels.
    items.constFirst()->trigger();
    items.at(1)->trigger();
    items.constLast()->trigger();
    EXPECT_EQ(m_choices, QStringList({"none", m_topLevel.constFirst(), m_secondLevel.constLast()}));
}

// A scope that colours syntax, with its answers recorded.
class ColouringScope : public TSScopeViewController
{
public:
    using TSScopeViewController::TSScopeViewController;
    // On from the start, so when the menu still shows None below, that is not because the scope
    // turned colouring down.
    bool wantsColouring = true;
    QList<bool> requests;
    bool shouldHighlightSyntax() const override { return wantsColouring; }
    // Records the request and leaves wantsColouring as it is, so a choice in the menu does not
    // change later answers.
    void setShouldHighlightSyntax(bool highlight) override { requests << highlight; }
};

TEST(ScopeViewControllerMenuTest, SyntaxColoringItemFillsItsMenuAsItOpens)
{
    auto scope = std::make_unique<ColouringScope>(TSScopeViewControlling::TSTextScopeIdentifier);
    // The test owns the item apart from the scope, so the item and its menu can outlive the scope
    // at the end.
    std::unique_ptr<QAction> item(scope->syntaxHighlightingMenuItem());
    EXPECT_EQ(item->text(), QStringLiteral("Syntax Coloring"));
    EXPECT_EQ(TSMenuItemTag(item.get()), 710);
    QMenu *menu = item->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("syntaxHighlighting"));
    EXPECT_TRUE(menu->actions().isEmpty());

    // Sends the signal Qt gives just before a menu opens, so the filling runs without putting a
    // menu on screen.
    emit menu->aboutToShow();
    // Without a document there is no language: nothing is coloured.
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(checkedTitles(menu), QStringList({"None"}));
    menu->actions().constFirst()->trigger();
    EXPECT_EQ(scope->requests, QList<bool>({false}));
    // A language needs the document, which is gone.
    languageMenuItems(menu).at(1)->trigger();
    EXPECT_EQ(scope->requests, QList<bool>({false}));

    // A menu that is not the syntax colouring menu must keep its items instead of being cleared
    // and refilled.
    QMenu unrelated;
    unrelated.addAction(QStringLiteral("kept"));
    scope->menuNeedsUpdate(&unrelated);
    EXPECT_EQ(unrelated.actions().size(), 1);

    // The items hold the scope weakly.
    scope.reset();
    // There is nothing left to compare: the test passes if choosing None after the scope has gone
    // does no harm.
    menu->actions().constFirst()->trigger();
}

} // namespace
