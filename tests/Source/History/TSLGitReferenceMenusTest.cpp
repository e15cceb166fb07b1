/*
 * Exercises the menus and the pop-up button that choose a Git reference, against a real repository
 * that git commands create in a temporary folder. The first tests call the menu builders, the
 * selection marking and the title filter directly. The later ones drive a controller bound to a
 * button, send key events to its filter popup and read a recording delegate to see which picks
 * were reported. The tests share one repository per process, so one that adds a branch has to
 * remove it again, or the exact menus expected elsewhere would no longer match.
 */
#include "TSLGitReferenceMenus.h"
#include "HistoryTestSupport.h"
#include "TSLGitNotifications.h"
#include "TSLGitReferenceChangeWatcher.h"
#include "TSLGitReferenceFilterPopup.h"
#include "TSLGitReferencePopUpButtonController.h"
#include "TSLPopUpButton.h"
#include "TSLRevisionTokenViewFactory.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Branches main, feature/login and feature/signup, the tag release and the
// remote-tracking branch origin/main, all on one commit.
class ReferenceMenuRepository
{
public:
    // The commit has to come before the branches, the tag and the remote reference, since they all
    // point at HEAD, which resolves to nothing in an empty repository. The repository object is
    // fetched last, when the references exist.
    explicit ReferenceMenuRepository(const QString &path)
        : m_path(path)
    {
        // Naming the branch here keeps the expected menus independent of the default branch set in
        // the machine's Git configuration.
        git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
        // The identity is passed on the command line so that the commit works without a configured
        // user, and the empty commit spares adding a file.
        git({QStringLiteral("-c"), QStringLiteral("user.name=Ada"), QStringLiteral("-c"),
             QStringLiteral("user.email=ada@example.org"), QStringLiteral("commit"), QStringLiteral("-q"),
             QStringLiteral("--allow-empty"), QStringLiteral("-m"), QStringLiteral("Start")});
        for (const char *branch : {"feature/login", "feature/signup"})
            git({QStringLiteral("branch"), QString::fromLatin1(branch)});
        git({QStringLiteral("tag"), QStringLiteral("release")});
        // Writes the remote-tracking reference directly, so no remote and no fetch are needed.
        git({QStringLiteral("update-ref"), QStringLiteral("refs/remotes/origin/main"), QStringLiteral("HEAD")});
        repository = TSLGitRepositoryCache::sharedCache().repositoryForURL(QUrl::fromLocalFile(path), false, false);
    }

    void git(QStringList arguments)
    {
        // The path goes in front first and "-C" in front of it, giving for example "git -C <path>
        // tag release". The assertion needs a function returning void, and its failure leaves this
        // helper but not the caller.
        arguments.prepend(m_path);
        arguments.prepend(QStringLiteral("-C"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("git"), arguments), 0);
    }

    std::shared_ptr<TSLGitRepository> repository;

private:
    QString m_path;
};

// The first call builds the repository and later calls reuse it. The folder is a static too, so it
// lasts until the process exits and is removed then.
ReferenceMenuRepository &referenceMenuRepository()
{
    static QTemporaryDir folder;
    static auto *repository = new ReferenceMenuRepository(folder.path());
    return *repository;
}

// A menu's items: "[Title]" for a section header, "-" for a separator, a
// title with "*" when checked and "!" when bold, "title>" for a submenu.
QStringList referenceMenuShape(const QMenu &menu)
{
    QStringList shape;
    for (const QAction *item : menu.actions()) {
        if (item->isSeparator()) {
            // A section header in a QMenu is a separator with a text, so the text tells it from a
            // plain separator.
            shape.append(item->text().isEmpty() ? QStringLiteral("-")
                                                : QLatin1Char('[') + item->text() + QLatin1Char(']'));
            continue;
        }
        // The suffixes are added in a fixed order, so a bold and checked leaf reads "login!*".
        QString title = item->text();
        if (item->menu())
            title += QLatin1Char('>');
        if (item->font().bold())
            title += QLatin1Char('!');
        if (item->isChecked())
            title += QLatin1Char('*');
        shape.append(title);
    }
    return shape;
}

// Looks at the direct items of the menu, not at deeper levels, and returns null when no submenu
// has exactly this title.
QMenu *submenuTitled(const QMenu &menu, const QString &title)
{
    for (const QAction *item : menu.actions())
        if (item->menu() && item->text() == title)
            return item->menu();
    return nullptr;
}

class RecordingReferenceDelegate : public TSLGitReferencePopUpButtonControllerDelegate
{
public:
    void refPopUpButtonDidPickReference(TSLPopUpButton &, const TSLGitReference &reference) override
    {
        // Keeps the full name, such as "refs/heads/main", so that a test can tell it from the
        // shorter title shown in the button.
        picks.append(reference.name());
    }
    void refPopUpButtonMenuDidChange(TSLPopUpButton &) override { ++menuChanges; }

    QStringList picks;
    int menuChanges = 0;
};

} // namespace

TEST(ReferenceMenus, NestsBranchesInFoldersWithTagsAndRemotes)
{
    TSLGitRepository &repository = *referenceMenuRepository().repository;
    // The four flags stand for HEAD, local branches, tags and remotes, in this order, as the
    // expected results of the calls with some of them off show.
    std::unique_ptr<QMenu> menu(TSLGitReferenceMenus::referenceMenuWithAction(repository, {}, true, true, true, true));
    EXPECT_EQ(menu->title(), "refs");
    EXPECT_EQ(referenceMenuShape(*menu),
              QStringList({"[Local Branches]", "HEAD", "feature>", "main", "-", "tags>", "-", "[Remotes]", "origin>"}));
    EXPECT_EQ(referenceMenuShape(*submenuTitled(*menu, "feature")), QStringList({"login", "signup"}));
    EXPECT_EQ(referenceMenuShape(*submenuTitled(*menu, "tags")), QStringList({"release"}));
    EXPECT_EQ(referenceMenuShape(*submenuTitled(*menu, "origin")), QStringList({"main"}));
    // Leaves carry the full name, folders none.
    EXPECT_EQ(submenuTitled(*menu, "feature")->actions().at(0)->data().toString(), "refs/heads/feature/login");
    EXPECT_TRUE(submenuTitled(*menu, "feature")->menuAction()->data().toString().isEmpty());

    // Without tags and remotes their separators and headers go too.
    std::unique_ptr<QMenu> branchesOnly(
        TSLGitReferenceMenus::referenceMenuWithAction(repository, {}, false, true, false, false));
    EXPECT_EQ(referenceMenuShape(*branchesOnly), QStringList({"[Local Branches]", "feature>", "main"}));
}

TEST(ReferenceMenus, FlatListSortsByFullNameWithHEADFirst)
{
    TSLGitRepository &repository = *referenceMenuRepository().repository;
    QObject owner;
    QStringList titles;
    for (const QAction *item :
         TSLGitReferenceMenus::flatReferenceMenuItemsWithAction(repository, {}, true, true, true, true, &owner))
        titles.append(item->text());
    // The full names begin with refs/heads, refs/remotes and refs/tags, which puts the groups in
    // this order. Titles of branches and remote branches drop that prefix, while a tag keeps
    // "tags/".
    EXPECT_EQ(titles, QStringList({"HEAD", "feature/login", "feature/signup", "main", "origin/main", "tags/release"}));
    titles.clear();
    for (const QAction *item :
         TSLGitReferenceMenus::flatReferenceMenuItemsWithAction(repository, {}, true, false, true, false, &owner))
        titles.append(item->text());
    // HEAD counts as a local branch.
    EXPECT_EQ(titles, QStringList({"tags/release"}));
}

TEST(ReferenceMenus, MarksTheSelectionWithAPlaceholderBoldPathAndCheckMark)
{
    const auto repository = referenceMenuRepository().repository;
    TSLPopUpButton button;
    std::unique_ptr<QMenu> menu(
        TSLGitReferenceMenus::referenceMenuWithAction(*repository, {}, false, true, true, true));
    button.setPopUpMenu(menu.get());

    TSLGitReferenceMenus::selectReferenceInPopUpButton(*repository,
                                                       TSLGitReference(repository, "refs/heads/feature/login"), button);
    // The selected leaf sits in a submenu, so an extra item with its path is put at the top of the
    // menu for the button to show. It pushes the "Local Branches" header from index 0 to 1.
    ASSERT_EQ(menu->actions().at(0)->text(), "feature/login");
    EXPECT_EQ(TSLGitReferenceMenus::tag(menu->actions().at(0)), TSLGitReferenceMenus::PlaceholderTag);
    EXPECT_EQ(menu->actions().at(0)->data().toString(), "refs/heads/feature/login");
    EXPECT_EQ(button.selectedItem(), menu->actions().at(0));
    EXPECT_EQ(button.text(), "feature/login");
    EXPECT_EQ(referenceMenuShape(*submenuTitled(*menu, "feature")), QStringList({"login!*", "signup"}));
    // The folder on the way to the selected leaf is bold as well.
    EXPECT_TRUE(submenuTitled(*menu, "feature")->menuAction()->font().bold());

    // Another nested reference replaces the placeholder.
    TSLGitReferenceMenus::selectReferenceInPopUpButton(*repository, TSLGitReference(repository, "refs/tags/release"),
                                                       button);
    EXPECT_EQ(menu->actions().at(0)->text(), "tags/release");
    // The header directly below the placeholder shows that the earlier one was removed and not
    // pushed down.
    EXPECT_EQ(menu->actions().at(1)->text(), "Local Branches");
    EXPECT_FALSE(submenuTitled(*menu, "feature")->menuAction()->font().bold());
    EXPECT_EQ(referenceMenuShape(*submenuTitled(*menu, "feature")), QStringList({"login", "signup"}));
    EXPECT_EQ(referenceMenuShape(*submenuTitled(*menu, "tags")), QStringList({"release!*"}));

    TSLGitReferenceMenus::selectReferenceInPopUpButton(*repository,
                                                       TSLGitReference(repository, "refs/remotes/origin/main"), button);
    EXPECT_EQ(button.text(), "origin/main");
    EXPECT_EQ(menu->actions().at(0)->text(), "origin/main");

    // A top-level reference gets the check mark itself, no placeholder.
    TSLGitReferenceMenus::selectReferenceInPopUpButton(*repository, TSLGitReference(repository, "refs/heads/main"),
                                                       button);
    EXPECT_EQ(button.text(), "main");
    EXPECT_NE(TSLGitReferenceMenus::tag(menu->actions().at(0)), TSLGitReferenceMenus::PlaceholderTag);
    EXPECT_TRUE(button.selectedItem()->isChecked());
}

TEST(ReferenceMenus, FilterMatchesSubstringsAndExpressions)
{
    using Match = TSLGitReferencePopUpButtonController::FilterMatch;
    // A match holds the index of the title, the start of the matched text and its length. "MAIN"
    // is found in title 3 at 0 and in title 4, "origin/main", at 7, each with length 4.
    const QStringList titles
        = {"HEAD", "feature/login", "feature/signup", "main", "origin/main", "tags/release", "a^b"};
    struct Case
    {
        const char *name;
        QString filter;
        bool regex;
        QList<Match> expected;
    };
    // The closing "b" keeps "(a+)+$" from matching, and 40 letters can be split into groups in
    // 2^39 ways, so a matcher without a limit would not finish in practical time.
    const QString longRun = QString(40, QLatin1Char('a')) + QLatin1Char('b');
    // Lower-casing the pattern "\D+N$" would turn "not a digit" into "a digit" and lose the
    // matches. "x*" matches every title with length zero, and such matches are dropped.
    const Case cases[] = {
        {"substring in any case", "MAIN", false, {{3, 0, 4}, {4, 7, 4}}},
        {"a caret is a plain character without the switch", "^", false, {{6, 1, 1}}},
        {"an anchored expression", "^fea", true, {{1, 0, 3}, {2, 0, 3}}},
        {"an expression ignores case without lower-casing the pattern",
         "\\D+N$",
         true,
         {{1, 0, 13}, {3, 0, 4}, {4, 0, 11}}},
        {"an invalid expression matches nothing", "feature(", true, {}},
        {"an empty filter matches nothing", "", false, {}},
        {"an empty match is none", "x*", true, {}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(TSLGitReferencePopUpButtonController::filterTitles(titles, testCase.filter, testCase.regex),
                  testCase.expected);
    }
    // A pattern that backtracks without end stops at its step budget and matches nothing.
    EXPECT_TRUE(TSLGitReferencePopUpButtonController::filterTitles({longRun}, "(a+)+$", true).isEmpty());

    using Texts = std::pair<QString, QString>;
    // The pair is a message and the term shown after it: the key to press for an empty filter,
    // otherwise the filter itself, lower-cased when it is plain text.
    EXPECT_EQ(TSLGitReferencePopUpButtonController::noMatchTexts("", false), Texts("Enter a filter or hit", "esc"));
    EXPECT_EQ(TSLGitReferencePopUpButtonController::noMatchTexts("XY", false), Texts("No items matching", "xy"));
    EXPECT_EQ(TSLGitReferencePopUpButtonController::noMatchTexts("x(", true),
              Texts("No items matching expression", "x("));
}

TEST(ReferencePopUp, FilterPicksOnlyOnAChoiceAndEscapeKeepsTheOldPick)
{
    const auto repository = referenceMenuRepository().repository;
    TSLPopUpButton button;
    TSLGitReferencePopUpButtonController controller(&button, repository, true);
    RecordingReferenceDelegate delegate;
    controller.setDelegate(&delegate);
    // The first pick is HEAD, made before any delegate could hear it.
    ASSERT_TRUE(controller.selectedReference());
    EXPECT_EQ(controller.selectedReference()->name(), "HEAD");
    EXPECT_TRUE(delegate.picks.isEmpty());

    controller.startFilterWithText("s");
    TSLGitReferenceFilterPopup *popup = controller.filterPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->searchField()->text(), "s");
    EXPECT_EQ(popup->searchRow()->property("tsTag").toInt(), TSLGitReferencePopUpButtonController::SearchRowTag);
    QStringList listed;
    for (int row = 0; row < popup->listWidget()->count(); ++row)
        listed.append(popup->listWidget()->item(row)->text());
    // The filter looks at titles, and "s" occurs in just these two, so the popup opens already
    // filtered by the starting text.
    EXPECT_EQ(listed, QStringList({"feature/signup", "tags/release"}));

    popup->searchField()->setText("zz");
    // With no match the list holds one row with a message, marked by its own tag so that it can be
    // told from a reference.
    ASSERT_EQ(popup->listWidget()->count(), 1);
    EXPECT_EQ(popup->listWidget()->item(0)->text(), "No items matching zz");
    EXPECT_EQ(popup->listWidget()->item(0)->data(TSLGitReferenceFilterPopup::TagRole).toInt(),
              TSLGitReferencePopUpButtonController::NoMatchRowTag);

    // Escape: nothing picked, the nested menu back in the button with the old selection.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the results can be checked at once without
    // running the event loop.
    QApplication::sendEvent(popup->searchField(), &escape);
    EXPECT_FALSE(controller.filterPopup());
    EXPECT_TRUE(delegate.picks.isEmpty());
    EXPECT_EQ(controller.selectedReference()->name(), "HEAD");
    EXPECT_EQ(button.text(), "HEAD");

    // Return picks the highlighted row.
    controller.startFilterWithText("l");
    // Escape closed the earlier popup, so the pointer has to be fetched again.
    popup = controller.filterPopup();
    ASSERT_TRUE(popup);
    // Matches "feature/login" alone, which leaves Return a single reference to pick.
    popup->searchField()->setText("LOG");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(popup->searchField(), &enter);
    EXPECT_EQ(delegate.picks, QStringList({"refs/heads/feature/login"}));
    EXPECT_EQ(button.text(), "feature/login");

    // A click outside closes the filter without a pick.
    controller.startFilterWithText("m");
    ASSERT_TRUE(controller.filterPopup());
    // Hiding the popup stands for the click outside. The one pick still counted below is the one
    // made with Return.
    controller.filterPopup()->hide();
    EXPECT_EQ(delegate.picks.size(), 1);
    EXPECT_EQ(controller.selectedReference()->name(), "refs/heads/feature/login");
}

// A button low on the screen opens its filter above itself, as its menu
// would; one at the screen's right edge keeps the filter on the screen.
TEST(ReferencePopUp, TheFilterOpensWithinTheScreen)
{
    const auto repository = referenceMenuRepository().repository;
    TSLPopUpButton button;
    TSLGitReferencePopUpButtonController controller(&button, repository, true);
    button.resize(120, 24);
    const QRect screen = button.screen()->availableGeometry();
    const QSize filterSize(338, 300);
    struct Row
    {
        const char *name;
        QPoint buttonPlace;
    };
    // The button is 24 high, so 30 above the bottom edge leaves no room for a filter of 300 below
    // it. At 60 from the right edge, a filter of 338 has to shift left to stay on the screen.
    const Row rows[] = {
        {"at the bottom", QPoint(screen.left() + 20, screen.bottom() - 30)},
        {"at the bottom right", QPoint(screen.right() - 60, screen.bottom() - 30)},
        {"at the top", QPoint(screen.left() + 20, screen.top() + 20)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        button.move(row.buttonPlace);
        button.show();
        const QRect buttonArea(button.mapToGlobal(QPoint(0, 0)), button.size());
        // QRect::bottomLeft still lies inside the button, so one pixel further down is the first
        // place below it.
        const QRect filterArea(controller.filterPopupPlacement(buttonArea.bottomLeft() + QPoint(0, 1), filterSize),
                               filterSize);
        EXPECT_TRUE(screen.contains(filterArea)) << "the filter runs past the screen";
        EXPECT_FALSE(filterArea.intersects(buttonArea)) << "the filter covers its button";
        // The filter may leave the button's left edge by at most the amount it would overrun the
        // right side of the screen, and by nothing where it fits. On a screen from 0 to 1919, the
        // button at 1859 ends at 1978 and allows 1978 + 338 - 1919 = 397, while fitting needs a
        // shift of 277.
        EXPECT_LE(std::abs(filterArea.left() - buttonArea.left()),
                  std::max(0, buttonArea.right() + filterSize.width() - screen.right()))
            << "the filter leaves its button's side";
    }
}

TEST(ReferencePopUp, RebuildsWhenTheReferencesChangeKeepingTheSelection)
{
    ReferenceMenuRepository &fixture = referenceMenuRepository();
    TSLPopUpButton button;
    TSLGitReferencePopUpButtonController controller(&button, fixture.repository, false);
    RecordingReferenceDelegate delegate;
    controller.setDelegate(&delegate);
    controller.setSelectedReference(TSLGitReference(fixture.repository, "refs/heads/feature/signup"));
    EXPECT_EQ(button.text(), "feature/signup");

    fixture.git({QStringLiteral("branch"), QStringLiteral("bugfix")});
    // Invalidating and updating by hand makes the new branch known within these calls, so the test
    // needs no waiting, and exactly one menu change is expected.
    fixture.repository->referenceChangeWatcher().invalidateReferences();
    fixture.repository->referenceChangeWatcher().updateIfNeeded();
    EXPECT_EQ(delegate.menuChanges, 1);
    EXPECT_TRUE(referenceMenuShape(*controller.refsMenu()).contains("bugfix"));
    EXPECT_EQ(button.text(), "feature/signup");
    EXPECT_EQ(controller.selectedReference()->name(), "refs/heads/feature/signup");
    // The delegate is declared after the controller and so is destroyed before it. Detaching it
    // here keeps the controller from holding a pointer to it, and the cleanup below goes
    // unrecorded.
    controller.setDelegate(nullptr);
    // Removes the branch from the shared repository, and the update after it brings the shared
    // repository object in line for tests that run later.
    fixture.git({QStringLiteral("branch"), QStringLiteral("-D"), QStringLiteral("bugfix")});
    fixture.repository->referenceChangeWatcher().invalidateReferences();
    fixture.repository->referenceChangeWatcher().updateIfNeeded();
}
