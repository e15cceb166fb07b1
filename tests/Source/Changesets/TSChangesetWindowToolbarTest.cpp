/*
 * Tests the toolbar, menu items, sidebar and popovers of a changeset window by calling its content
 * controller directly and reading back titles, modes and controllers. A test shows files through
 * the inherited fixture, issues a command, asks for validation or a control update, and then
 * checks the state. History tests replace the load function and keep its completions, so they
 * decide when each answer arrives. Tests that need real commits build a small git repository in a
 * temporary folder. Preferences and defaults outlive a single test, so tests that change them put
 * them back.
 */
#include "../Git Client/TGIGitFixture.h"
#include "../History/HistoryTestSupport.h"
#include "ChangesetWindowFixture.h"
#include "CommitSummaryPopoverView.h"
#include "CommitSummaryViewModel.h"
#include "TSChangesetSidebarContainerViewController.h"
#include "TSChangesetSidebarModeControl.h"
#include "TSChangesetToolbarPopovers.h"
#include "TSDocumentCreationContext.h"
#include "TSLChangesetCommitDetailPresenter.h"
#include "TSLChangesetCommitHistoryLoads.h"
#include "TSLChangesetCommitHistoryPresenter.h"
#include "TSLChangesetCommitSummaryPresenter.h"
#include "TSLChangesetSidebarCommitHistoryViewController.h"
#include "TSLCommitHashView.h"
#include "TSLCommitSummarySectionController.h"
#include "TSLGitCommit.h"
#include "TSLGitCommitDetailViewController.h"
#include "TSLGitCommitListViewController.h"
#include "TSLGitRepository.h"
#include "TSLPopover.h"
#include "TSLPreferences.h"
#include "TSLToolbarItemGroup.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMainWindowController.h"
#include "TSMainWindowToolbarComposition.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using Content = TSChangesetDocumentViewController;
using Composition = TSMainWindowToolbarComposition;

// Adds to the window fixture the helpers for toolbar groups, menu items and a real repository. Its
// own members are destroyed before the inherited ones, so the group and the menu items it holds go
// before the content they were made by.
class ChangesetWindowToolbarTest : public ChangesetWindowFixture
{
protected:
    // The two paths lie in different folders. No history is loaded here, which is why tests that
    // call only this find the history segment and the history menu item disabled.
    void showTwoFiles() { show({files.item("a/one.txt"), files.item("b/two.txt")}); }
    // All three pointers are null when the repository cannot be opened, and a single commit is
    // null when its revision is not found. Callers therefore assert all three before using any of
    // them.
    struct TwoCommits
    {
        std::shared_ptr<TSLGitRepository> repository;
        std::shared_ptr<TSLGitCommit> head, previous;
    };
    // A repository made by git in the folder with two commits, HEAD and the one before.
    static TwoCommits twoCommitRepository(const QTemporaryDir &root)
    {
        // The files live in the caller's folder, not in this helper. A QTemporaryDir removes its
        // folder when destroyed, so the caller must keep it for as long as it uses the repository
        // or the commits.
        TGIGitFixture git{root.path()};
        git.initialise("repo");
        git.write("repo/a.txt", "one\n");
        git.commitAll("repo", "first");
        // The same file gets new content, because git refuses a commit without changes. With two
        // commits made, HEAD is "second" and HEAD~1 is "first".
        git.write("repo/a.txt", "two\n");
        git.commitAll("repo", "second");
        const auto repository = TSLGitRepository::makeWithURL(QUrl::fromLocalFile(git.path("repo")), false);
        if (!repository)
            return {};
        return {repository, TSLGitCommit::commitForRevision(repository, QStringLiteral("HEAD")),
                TSLGitCommit::commitForRevision(repository, QStringLiteral("HEAD~1"))};
    }
    TSLToolbarItemGroup *makeGroup()
    {
        // Asks the content for the item as a toolbar would, with no toolbar given. The result is
        // null when the content makes no item for the identifier, and one test relies on that.
        QAction *item
            = content->toolbarItemForItemIdentifier(nullptr, Content::TSChangesetToolbarCommitHistoryItemIdentifier);
        auto *group = qobject_cast<TSLToolbarItemGroup *>(item);
        // The fixture takes ownership and holds one group at a time. After a further call that
        // makes a group, the pointer returned earlier must no longer be used.
        if (group)
            made.reset(group);
        return group;
    }
    // The item of the window's menus with the action, found in submenus too.
    static QAction *itemWithAction(const QList<QAction *> &items, const QByteArray &action)
    {
        // Depth first and in menu order: an item's own action is compared before its submenu is
        // searched, and the first match ends the search. When several items share an action, the
        // earliest one is returned; null means that none has it.
        for (QAction *item : items) {
            // An item without the property, such as a separator, reads as an empty byte array and
            // so matches no named action.
            if (item->property(TSMainWindowController::ActionPropertyName).toByteArray() == action)
                return item;
            if (QMenu *submenu = item->menu())
                if (QAction *found = itemWithAction(submenu->actions(), action))
                    return found;
        }
        return nullptr;
    }
    QList<QAction *> viewItems()
    {
        // Every call asks the content for the items anew, so state set on items from an earlier
        // call is not to be expected on these.
        QList<QAction *> items = content->itemsForMenuWithIdentifier(TSMainMenuViewMenuIdentifier);
        // Only the top-level items are given to menuOwner here; items inside submenus stay with
        // the menu that holds them.
        for (QAction *item : items)
            item->setParent(&menuOwner);
        return items;
    }
    // Title after validation, and whether it is enabled, visible and checked.
    QString validated(QAction *item)
    {
        // Validation must come first, since it may change the text, visibility and check mark that
        // are read afterwards. The first letter is the value validation returns, not the item's
        // own enabled flag. "Hide File List ev-" thus means enabled, visible and not checked.
        const bool enabled = content->validateMenuItem(item);
        return QStringLiteral("%1 %2%3%4")
            .arg(item->text(), enabled ? "e" : "-", item->isVisible() ? "v" : "-", item->isChecked() ? "c" : "-");
    }

    // Owns the group last returned by makeGroup, which the tests use as a plain pointer.
    std::unique_ptr<QAction> made;
    // Parent of the menu items the tests ask for, so that they are deleted together with the
    // fixture.
    QObject menuOwner;
};

} // namespace

// One row: two settings to bring the window into, and the identifiers expected at the start of the
// toolbar, in order.
struct ChangesetLeadingIdentifiersCase
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique among the rows.
    const char *name;
    bool allowSidebar;
    bool collapse;
    QStringList identifiers;
};

// The same fixture, set up afresh for each row of the table below.
class ChangesetLeadingIdentifiersTest : public ChangesetWindowToolbarTest,
                                        public testing::WithParamInterface<ChangesetLeadingIdentifiersCase>
{
};

TEST_P(ChangesetLeadingIdentifiersTest, FollowTheSidebarAndWhetherOneIsAllowed)
{
    const ChangesetLeadingIdentifiersCase &row = GetParam();
    auto context = TSDocumentCreationContext::context();
    context->allowChangesetSidebar = row.allowSidebar;
    document.setCreationContext(context);
    showTwoFiles();
    // Without a sidebar the file list's toggle shows one all the same.
    if (row.collapse == !content->isSidebarCollapsed())
        content->toggleFileList(nullptr);
    // The toggle above runs only when the window differs from the row. With collapse true and the
    // sidebar open, true equals !false and it toggles; with the sidebar already collapsed, true
    // differs from !true and nothing happens. The check makes sure the wanted state was reached
    // before the identifiers are compared.
    ASSERT_EQ(content->isSidebarCollapsed(), row.collapse);
    // The order counts as well as the content, since the lists are compared element by element.
    EXPECT_EQ(content->toolbarLeadingItemIdentifiers(nullptr), row.identifiers);
    // The group's identifier is in the list of every row, even where no sidebar is allowed. In
    // those rows the content names the identifier but makes no item for it.
    EXPECT_EQ(makeGroup() != nullptr, row.allowSidebar) << "no group without a sidebar";
}

static const QString ChangesetGroupIdentifier = Content::TSChangesetToolbarCommitHistoryItemIdentifier;
static const QString ChangesetFlexibleSpace = Composition::NSToolbarFlexibleSpaceItemIdentifier;
static const QString ChangesetTrackingSeparator = Composition::NSToolbarSidebarTrackingSeparatorItemIdentifier;

// The rows cover all four combinations of the two flags. Collapsed, both lists are the same;
// shown, the allowed sidebar has one more flexible space before the group. The function at the end
// supplies the row's name as the suffix of the test, for instance "sidebar_shown".
INSTANTIATE_TEST_SUITE_P(
    States, ChangesetLeadingIdentifiersTest,
    testing::Values(ChangesetLeadingIdentifiersCase{"sidebar_shown",
                                                    true,
                                                    false,
                                                    {ChangesetFlexibleSpace, ChangesetGroupIdentifier,
                                                     ChangesetTrackingSeparator, ChangesetFlexibleSpace}},
                    ChangesetLeadingIdentifiersCase{
                        "sidebar_collapsed", true, true, {ChangesetGroupIdentifier, ChangesetFlexibleSpace}},
                    ChangesetLeadingIdentifiersCase{
                        "no_sidebar_collapsed", false, true, {ChangesetGroupIdentifier, ChangesetFlexibleSpace}},
                    ChangesetLeadingIdentifiersCase{"no_sidebar_shown",
                                                    false,
                                                    false,
                                                    {ChangesetGroupIdentifier, ChangesetFlexibleSpace,
                                                     ChangesetTrackingSeparator, ChangesetFlexibleSpace}}),
    [](const testing::TestParamInfo<ChangesetLeadingIdentifiersCase> &info) { return std::string(info.param.name); });

// The group's first segment names the file mode, its second the history;
// collapsing selects neither and moves the group to the navigational area.
TEST_F(ChangesetWindowToolbarTest, TheGroupFollowsTheSidebar)
{
    showTwoFiles();
    TSLToolbarItemGroup *group = makeGroup();
    ASSERT_TRUE(group);
    const auto subitems = group->subitems();
    // Ends the test here if a segment is missing, because the lines below index both.
    ASSERT_EQ(subitems.size(), 2);
    EXPECT_EQ(subitems[0]->itemIdentifier(), Content::TSChangesetToolbarFileModeSubitemIdentifier);
    EXPECT_EQ(subitems[1]->itemIdentifier(), Content::TSChangesetToolbarCommitHistorySubitemIdentifier);
    EXPECT_EQ(group->label(), QStringLiteral("Show Files or Commit History"));
    EXPECT_EQ(subitems[0]->text(), QStringLiteral("File List"));
    EXPECT_EQ(subitems[1]->toolTip(), QStringLiteral("Show Commit History"));
    EXPECT_EQ(group->selectedIndex(), 0);
    EXPECT_FALSE(group->isNavigational());
    EXPECT_FALSE(subitems[1]->isEnabled()) << "no commits to show";
    EXPECT_EQ(subitems[0]->menu()->actions().size(), 2);

    // The list is showing, so this command switches the open sidebar to the outline instead of
    // collapsing it. The first segment is then renamed but stays selected.
    content->toggleFileOutline(nullptr);
    // The test holds the group itself, so it asks for the update explicitly before each round of
    // checks; until then the segments may still show the state before the command.
    content->sidebarModeControl().updateSidebarModeControl(group);
    EXPECT_FALSE(content->isSidebarCollapsed());
    EXPECT_EQ(subitems[0]->text(), QStringLiteral("File Outline"));
    EXPECT_EQ(subitems[0]->toolTip(), QStringLiteral("Show File Outline"));
    EXPECT_EQ(group->selectedIndex(), 0);

    content->toggleFileOutline(nullptr);
    content->sidebarModeControl().updateSidebarModeControl(group);
    EXPECT_TRUE(content->isSidebarCollapsed()) << "the outline shown again collapses";
    // An index of -1 means that no segment is selected.
    EXPECT_EQ(group->selectedIndex(), -1);
    EXPECT_TRUE(group->isNavigational());

    // The first segment's click shows the mode it names.
    content->toggleFileModeToolbarPrimary(subitems[0]);
    content->sidebarModeControl().updateSidebarModeControl(group);
    EXPECT_FALSE(content->isSidebarCollapsed());
    // The mode outlives the collapse: the outline was showing before, so the first segment brings
    // the outline back and not the list.
    EXPECT_EQ(content->activeControlMode(), Content::FileOutlineControlMode);
    EXPECT_EQ(group->selectedIndex(), 0);
}

TEST_F(ChangesetWindowToolbarTest, TheViewItemsRetitleAndEnableAsTheWindowStands)
{
    showTwoFiles();
    const QList<QAction *> items = viewItems();
    QAction *list = itemWithAction(items, "toggleFileList");
    QAction *outline = itemWithAction(items, "toggleFileOutline");
    QAction *history = itemWithAction(items, "toggleCommitHistory");
    QAction *comparison = itemWithAction(items, "validateCommitHistoryComparisonModeSubmenu");
    // The search returns the first item with this action, the one whose title is checked below as
    // "Right Side Only". It carries no check mark because the other mode is the stored one.
    QAction *bothSides = itemWithAction(items, "commitHistoryComparisonModeAction");
    QAction *summary = itemWithAction(items, "toggleCommitSummary");
    QAction *refresh = itemWithAction(items, "refreshWorkingCopy");
    // All seven are checked together, because validated and the lines after it use the pointers
    // without a further check.
    ASSERT_TRUE(list && outline && history && comparison && bothSides && summary && refresh);

    EXPECT_EQ(validated(list), QStringLiteral("Hide File List ev-"));
    EXPECT_EQ(validated(outline), QStringLiteral("Show File Outline ev-"));
    EXPECT_EQ(validated(history), QStringLiteral("Show Commit History -v-")) << "no commits between the sides";
    // Enabled and visible are separate answers: this item is enabled by validation and yet hidden.
    EXPECT_EQ(validated(comparison), QStringLiteral("Commit History e--")) << "no mode to switch, no summary";
    EXPECT_EQ(validated(bothSides), QStringLiteral("Right Side Only -v-")) << "the stored mode is Both Sides";
    EXPECT_EQ(validated(summary), QStringLiteral("Show Summary ---"));
    // The submenu is reached through the summary item's parent. Without a parent the list is
    // empty, so the size check below fails cleanly before anything is indexed.
    const QList<QAction *> modeItems
        = summary->parent() ? static_cast<QMenu *>(summary->parent())->actions() : QList<QAction *>();
    // Four entries make index 3 the last one, the summary, and index 2 the separator above it.
    ASSERT_EQ(modeItems.size(), 4);
    EXPECT_FALSE(modeItems[2]->isVisible()) << "the separator above a hidden summary hides too";
    EXPECT_EQ(validated(refresh), QStringLiteral("Refresh Working Copy -v-")) << "not a live working copy";

    // Showing the outline in place of the list swaps the two titles: only the mode now on view
    // reads Hide.
    content->toggleFileOutline(nullptr);
    EXPECT_EQ(validated(list), QStringLiteral("Show File List ev-"));
    EXPECT_EQ(validated(outline), QStringLiteral("Hide File Outline ev-"));

    content->toggleFileOutline(nullptr);
    EXPECT_EQ(validated(list), QStringLiteral("Show File List ev-"));
    EXPECT_EQ(validated(outline), QStringLiteral("Show File Outline ev-")) << "collapsed, everything reads Show";

    // The file-mode menu's items carry check marks for the file sidebar's mode.
    TSLToolbarItemGroup *group = makeGroup();
    const QList<QAction *> modes = group->subitems()[0]->menu()->actions();
    EXPECT_EQ(validated(modes[0]), QStringLiteral("Show File List ev-"));
    // The sidebar is still collapsed at this point. The title says what the command would do,
    // while the check mark tells which mode is kept, so "Show" and the check appear together.
    EXPECT_EQ(validated(modes[1]), QStringLiteral("Show File Outline evc"));
}

TEST_F(ChangesetWindowToolbarTest, SidebarCommandsToggleTheModeTheyName)
{
    showTwoFiles();
    EXPECT_EQ(content->activeControlMode(), Content::FileListControlMode);
    // The list is already showing, so its command collapses the sidebar; the same command then
    // opens it again in the mode it had.
    content->toggleFileList(nullptr);
    EXPECT_TRUE(content->isSidebarCollapsed());
    content->toggleFileList(nullptr);
    EXPECT_FALSE(content->isSidebarCollapsed());
    EXPECT_EQ(content->activeControlMode(), Content::FileListControlMode);

    // The file-mode menu: tag 0 the list, any other the outline.
    QAction outlineItem;
    TSSetMenuItemTag(&outlineItem, 1);
    // Unlike the toggles, this command picks a mode by the sender's tag: 1 goes from the list to
    // the outline, and 0 further down goes back. Both the window's mode and the view inside the
    // sidebar are checked, as the two must agree.
    content->sidebarViewModeAction(&outlineItem);
    EXPECT_EQ(content->activeControlMode(), Content::FileOutlineControlMode);
    EXPECT_TRUE(content->sidebarViewController()->showsOutlineView());
    QAction listItem;
    TSSetMenuItemTag(&listItem, 0);
    content->sidebarViewModeAction(&listItem);
    EXPECT_EQ(content->activeControlMode(), Content::FileListControlMode);
    EXPECT_FALSE(content->sidebarViewController()->showsOutlineView());

    // Nothing between the sides: the history is refused and the files stay.
    content->toggleCommitHistory(nullptr);
    EXPECT_EQ(content->sidebarMode(), quint64(Content::FilesSidebarMode));
    EXPECT_FALSE(content->isSidebarCollapsed());

    content->commitHistory().setCommitHistoryComparisonMode(0);
    EXPECT_EQ(PLUserDefaults::standardUserDefaults()
                  .objectForKey(TSLChangesetCommitHistoryPresenter::CommitHistoryComparisonModeKey)
                  .toLongLong(),
              0);
    // The standard defaults are shared by the whole test program, and the view item test expects
    // the mode that applies when none has been set. Removing the key, rather than writing some
    // value, brings that back.
    PLUserDefaults::standardUserDefaults().removeObjectForKey(
        TSLChangesetCommitHistoryPresenter::CommitHistoryComparisonModeKey);
}

// One expected menu item, found by its action together with the alternate flag; the keys and the
// tag are what it must carry.
struct ChangesetMenuKeyCase
{
    QByteArray action;
    bool alternate;
    QString keys;
    qint64 tag;
};

TEST_F(ChangesetWindowToolbarTest, NavigateAndViewItemsCarryTheirKeysAndTags)
{
    // Two actions, openInNewComparison and openFileHistory, appear twice: the alternate item has
    // the same action and tag, with Alt added to the keys. This is why the action alone does not
    // identify an item here.
    const QList<ChangesetMenuKeyCase> rows = {
        {"selectPreviousChangesetItem", false, "Ctrl+Shift+Up", 0},
        {"selectNextChangesetItem", false, "Ctrl+Shift+Down", 0},
        {"openInNewComparison", false, "Meta+Shift+O", 0},
        {"openInNewComparison", true, "Meta+Alt+Shift+O", 0},
        {"openFileHistory", false, "Meta+Shift+H", 0},
        {"openFileHistory", true, "Meta+Alt+Shift+H", 0},
        {"revealCurrentVersion", false, "Meta+Shift+R", 0},
        {"toggleFileList", false, "Ctrl+Alt+1", 100},
        {"toggleFileOutline", false, "Ctrl+Alt+2", 101},
        {"toggleCommitHistory", false, "Ctrl+Alt+3", 102},
        {"validateCommitHistoryComparisonModeSubmenu", false, "", 103},
        {"refreshWorkingCopy", false, "Ctrl+R", 190},
        {"quickLookSelection", false, "Ctrl+Y", 380},
    };
    QList<QAction *> items = content->itemsForMenuWithIdentifier(TSMainMenuNavigateMenuIdentifier);
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[2]->text(), QStringLiteral("Selected File"));
    QList<QAction *> all = items;
    // Builds one flat list from the top-level navigate items, the entries of the "Selected File"
    // submenu and the top-level view items. Entries of other submenus are not in it, so a row for
    // one of those would not be found.
    all << items[2]->menu()->actions() << content->itemsForMenuWithIdentifier(TSMainMenuViewMenuIdentifier);
    // Items that already have a parent keep it; the others go to menuOwner, which deletes them.
    for (QAction *item : all) {
        if (!item->parent())
            item->setParent(&menuOwner);
    }
    for (const ChangesetMenuKeyCase &row : rows) {
        SCOPED_TRACE(row.action.constData());
        QAction *found = nullptr;
        // The loop has no early exit, so the last match counts if several items fit. An item
        // without the alternate property reads as false and is taken as the plain one.
        for (QAction *item : all) {
            if (item->property(TSMainWindowController::ActionPropertyName).toByteArray() == row.action
                && item->property("alternateMenuItem").toBool() == row.alternate)
                found = item;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->shortcut(), QKeySequence(row.keys, QKeySequence::PortableText));
        EXPECT_EQ(TSMenuItemTag(found), row.tag);
    }
}

// Needs no window, as the glyph depends on the three flags alone. Paused wins over both
// notification kinds; otherwise either kind is enough for the badge. With paused and files false
// and sourceControl true, the result is "bell.badge".
TEST(ChangesetWorkingCopyGlyph, PausedThenAnyNotificationThenNone)
{
    const struct
    {
        bool paused, files, sourceControl;
        const char *symbol, *toolTip;
    } rows[] = {
        {true, true, true, "bell.slash.fill", "Live updates paused"},
        {true, false, false, "bell.slash.fill", "Live updates paused"},
        {false, true, false, "bell.badge", "Working copy notification options"},
        {false, false, true, "bell.badge", "Working copy notification options"},
        {false, false, false, "bell.slash", "Working copy notifications turned off"},
    };
    for (const auto &row : rows) {
        const TSChangesetSidebarModeControl::WorkingCopyGlyph glyph
            = TSChangesetSidebarModeControl::workingCopyGlyph(row.paused, row.files, row.sourceControl);
        EXPECT_EQ(glyph.symbolName, QString::fromLatin1(row.symbol));
        EXPECT_EQ(glyph.toolTip, QString::fromLatin1(row.toolTip));
    }
}

// Menu bar commands and a mouse outside the window: the popover opens 24 in, 1 below the top.
TEST_F(ChangesetWindowToolbarTest, APopoverWithoutAnchorOpensNearTheTopLeft)
{
    // An offset of 3000 in both directions is meant to put the window clear of the pointer. The
    // events are processed afterwards so that the move and the show have a chance to take effect.
    content->view()->move(QCursor::pos() + QPoint(3000, 3000));
    content->view()->show();
    QCoreApplication::processEvents();
    // A window system may refuse a position off the screen and leave the window under the pointer.
    // The fallback would then not be what is measured, so the test is skipped and not failed.
    if (content->view()->window()->frameGeometry().contains(QCursor::pos()))
        GTEST_SKIP() << "the pointer lies inside the window";
    EXPECT_EQ(content->toolbarPopovers().popoverFallbackPoint(),
              QPoint(TSChangesetToolbarPopovers::PopoverFallbackX, 1));
}

// The commit details from the toolbar: asked again for the commit shown they
// close; asked for another they stay and show it; however they close, the
// window forgets them.
TEST_F(ChangesetWindowToolbarTest, TheSameCommitFromTheToolbarClosesItsDetails)
{
    // Declared before the repository and the commits so that it is destroyed after them; the
    // folder must exist while they are in use.
    QTemporaryDir root;
    const auto [repository, head, previous] = twoCommitRepository(root);
    ASSERT_TRUE(repository && head && previous);
    // The second commit object is looked up anew by hash, so the comparison has to hold for two
    // objects of one commit and cannot rest on the pointers alone.
    EXPECT_TRUE(TSLChangesetCommitDetailPresenter::isSameCommit(
        head.get(), TSLGitCommit::commitForRevision(repository, head->commitHash()).get()));
    EXPECT_FALSE(TSLChangesetCommitDetailPresenter::isSameCommit(head.get(), previous.get()));

    TSLPreferences::UseGravatar().setValue(false);
    content->view()->show();
    content->commitDetails().showSingleCommitDetailPopoverFromToolbarForCommit(head, nullptr);
    TSLGitCommitDetailViewController *details = content->commitDetails().commitDetailViewController();
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->popoverPresented());
    EXPECT_TRUE(details->showCompareActions());
    content->commitDetails().showSingleCommitDetailPopoverFromToolbarForCommit(head, nullptr);
    EXPECT_FALSE(content->commitDetails().commitDetailViewController()) << "the same commit again closes them";

    content->commitDetails().showSingleCommitDetailPopoverFromToolbarForCommit(head, nullptr);
    details = content->commitDetails().commitDetailViewController();
    content->commitDetails().showSingleCommitDetailPopoverFromToolbarForCommit(previous, nullptr);
    // The pointers are compared: the controller that showed the first commit is kept and given the
    // other one, not replaced by a new one.
    EXPECT_EQ(content->commitDetails().commitDetailViewController(), details) << "one controller at a time";
    EXPECT_EQ(details->commit(), previous);
    EXPECT_TRUE(details->popoverPresented());
    // Closes the popover itself and not through the presenter, which has to notice this and drop
    // its controller.
    details->popover()->close();
    EXPECT_FALSE(content->commitDetails().commitDetailViewController());
    // Objects handed to deleteLater wait for an event loop, and the test body runs none. This
    // deletes them now, before the fixture goes; details must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TSLPreferences::UseGravatar().setValue(true);
}

// Loads answered by hand: only the latest answer reaches the sidebar and the
// control; one commit alone turns the control into its details, a message shows alone.
TEST_F(ChangesetWindowToolbarTest, TheLatestHistoryResultReachesTheSidebarAndTheControl)
{
    showTwoFiles();
    TSLToolbarItemGroup *group = makeGroup();
    ASSERT_TRUE(group && group->subitems().size() == 2);
    QList<TSLChangesetCommitHistoryLoader::Completion> pending;
    // Nothing is loaded any more: each reload only appends its completion, so pending[n] answers
    // reload n, counted from zero. The test can answer in any order or not at all. The second
    // completion is not kept.
    content->commitHistory().commitHistoryLoads()->setLoadFunction(
        [&](const TGCDifftoolConfiguration::Pointer &, qint64, TSLChangesetCommitHistoryLoader::Completion completion,
            TSLChangesetCommitHistoryLoader::Completion) { pending.append(std::move(completion)); });
    TSLChangesetSidebarCommitHistoryViewController *sidebar = content->commitHistorySidebar();
    ASSERT_TRUE(sidebar);

    auto single = std::make_shared<TSLChangesetCommitHistoryLoaderResult>();
    single->singleCommit = historyTestCommit(QStringLiteral("1111111111111111111111111111111111111111"), {});
    single->commits = {single->singleCommit};
    // Holds commits as well as a message, so that the last check can show the message winning over
    // them.
    auto message = std::make_shared<TSLChangesetCommitHistoryLoaderResult>();
    message->infoText = TSLChangesetCommitHistoryLoader::UnresolvedRevisionsMessage;
    message->commits = single->commits;

    // Two reloads before any answer: the second overtakes the first, which makes pending[0] out of
    // date and pending[1] current.
    content->commitHistory().reloadChangesetCommitHistory();
    content->commitHistory().reloadChangesetCommitHistory();
    ASSERT_EQ(pending.size(), 2);
    pending[0](message);
    // An overtaken result is marked as cancelled as well as being ignored.
    EXPECT_TRUE(message->isCancelled());
    EXPECT_FALSE(sidebar->isShowingInfoText()) << "an overtaken message never shows";
    pending[1](single);
    content->sidebarModeControl().updateSidebarModeControl(group);
    EXPECT_TRUE(content->commitHistory().commitHistoryKnownSingleCommitWithoutContext());
    EXPECT_EQ(group->subitems()[1]->text(), QStringLiteral("Commit Details"));
    EXPECT_FALSE(sidebar->isShowingInfoText());

    // The first answer left its cancelled mark on the original, and the copy takes that over. It
    // is cleared so that the copy arrives like a fresh result and not like an overtaken one.
    auto laterMessage = std::make_shared<TSLChangesetCommitHistoryLoaderResult>(*message);
    laterMessage->cancelled = false;
    content->commitHistory().reloadChangesetCommitHistory();
    pending[2](laterMessage);
    content->sidebarModeControl().updateSidebarModeControl(group);
    EXPECT_TRUE(sidebar->isShowingInfoText()) << "a message shows alone, whatever else the result holds";
    EXPECT_EQ(group->subitems()[1]->text(), QStringLiteral("Commit History"));
}

// The summary takes the commits of every current result (the single commit
// alone when there is one) and the right side's name when two sides are named.
TEST_F(ChangesetWindowToolbarTest, TheCommitSummaryFollowsTheCurrentHistoryResult)
{
    showTwoFiles();
    QList<TSLChangesetCommitHistoryLoader::Completion> pending;
    content->commitHistory().commitHistoryLoads()->setLoadFunction(
        [&](const TGCDifftoolConfiguration::Pointer &, qint64, TSLChangesetCommitHistoryLoader::Completion completion,
            TSLChangesetCommitHistoryLoader::Completion) { pending.append(std::move(completion)); });
    TSLCommitSummarySectionController *summary = content->commitSummary().commitSummarySectionController();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->hashViewDelegate(), &content->commitSummary());

    auto list = std::make_shared<TSLChangesetCommitHistoryLoaderResult>();
    list->commits = {historyTestCommit(QStringLiteral("2222222222222222222222222222222222222222"), {}),
                     historyTestCommit(QStringLiteral("3333333333333333333333333333333333333333"), {})};
    // Two names make a pair of sides; the second, "feature", is the right one, as checked below.
    list->comparisonRefNames = {QStringLiteral("main"), QStringLiteral("feature")};
    auto single = std::make_shared<TSLChangesetCommitHistoryLoaderResult>();
    single->singleCommit = historyTestCommit(QStringLiteral("1111111111111111111111111111111111111111"), {});
    // The list holds two commits that are not the single one, so the last checks can tell which of
    // the two fields the summary uses.
    single->commits = list->commits;
    single->comparisonRefNames = {QStringLiteral("feature")};

    content->commitHistory().reloadChangesetCommitHistory();
    content->commitHistory().reloadChangesetCommitHistory();
    pending[0](single);
    EXPECT_FALSE(summary->hasSummarizableCommits()) << "an overtaken result changes nothing";
    // The answer to the second reload is the current one. Its commits reach the summary as the
    // same shared objects, which is what the comparison of the lists checks.
    pending[1](list);
    EXPECT_EQ(summary->viewModel().commits(), list->commits);
    EXPECT_EQ(summary->viewModel().rightSideRefName(), QStringLiteral("feature"));
    EXPECT_TRUE(summary->hasSummarizableCommits());
    EXPECT_FALSE(content->commitSummary().commitSummaryCanRun()) << "no language model here";
    QAction *item = itemWithAction(viewItems(), "toggleCommitSummary");
    ASSERT_TRUE(item);
    // Having commits to summarise is not enough: since the summary cannot run, its menu item stays
    // disabled and hidden and its toolbar identifier is left out.
    EXPECT_EQ(validated(item), QStringLiteral("Show Summary ---"));
    EXPECT_FALSE(
        content->toolbarLeadingItemIdentifiers(nullptr).contains(Content::TSChangesetToolbarSummarizeItemIdentifier));

    content->commitHistory().reloadChangesetCommitHistory();
    auto laterSingle = std::make_shared<TSLChangesetCommitHistoryLoaderResult>(*single);
    pending[2](laterSingle);
    // One commit is expected although the result lists two others, because singleCommit takes
    // precedence over commits.
    EXPECT_EQ(summary->viewModel().commits(), QList<std::shared_ptr<TSLGitCommit>>{single->singleCommit});
    EXPECT_FALSE(summary->viewModel().rightSideRefName()) << "one name is no pair of sides";
}

// The popover opens as high as the window allows, starts the summary and
// closes when asked again; its chips show details through the window.
TEST_F(ChangesetWindowToolbarTest, TheSummaryPopoverTogglesAndItsChipsShowDetails)
{
    QTemporaryDir root;
    const auto [repository, head, previous] = twoCommitRepository(root);
    ASSERT_TRUE(repository && head && previous);
    TSLPreferences::UseGravatar().setValue(false);
    content->view()->resize(800, 600);
    content->view()->show();
    // The commits are handed to the summary directly, without a history load, and without a name
    // for the right side.
    content->commitSummary().commitSummarySectionController()->updateWithCommits({head, previous}, std::nullopt);

    content->toggleCommitSummary(nullptr);
    // A QPointer turns null if the popover is deleted on closing, so the check after the second
    // toggle holds whether it was deleted or only hidden.
    const QPointer<TSLPopover> popover = content->commitSummary().commitSummaryPopover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isShown());
    auto *summaryView = qobject_cast<CommitSummaryPopoverView *>(popover->contentView());
    ASSERT_TRUE(summaryView);
    const int windowHeight = content->view()->window()->frameGeometry().height();
    // The limit is the window's height less 120, kept within 300 and 700. A frame 600 high gives
    // 480, one of 400 would give 280 and be raised to 300, and one of 900 would give 780 and be
    // cut to 700.
    EXPECT_EQ(summaryView->maxHeight(), std::clamp(windowHeight - 120, 300, 700));
    EXPECT_NE(content->commitSummary().commitSummarySectionController()->viewModel().state().kind,
              CommitSummaryViewModel::State::Kind::idle)
        << "opening starts the summary";
    EXPECT_EQ(summaryView->hashViewDelegate(), &content->commitSummary());
    content->toggleCommitSummary(nullptr);
    EXPECT_FALSE(popover && popover->isShown());

    TSLCommitHashView chip;
    chip.setCommit(previous);
    // The commit comes from the chip itself; the hash text passed along plays no part, which the
    // made-up "ignored" shows.
    EXPECT_EQ(content->commitSummary().hashViewCommitForHash(chip, QStringLiteral("ignored")), previous);
    chip.resize(chip.sizeHint());
    chip.show();
    content->commitSummary().hashViewShowDetailsForCommit(chip, previous);
    TSLGitCommitDetailViewController *shown = nullptr;
    // These details are not held by the history's presenter, so they are looked for among all
    // descendants of the content. Only a controller whose popover is presented counts.
    for (TSLGitCommitDetailViewController *details : content->findChildren<TSLGitCommitDetailViewController *>())
        if (details->popoverPresented())
            shown = details;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->commit(), previous);
    EXPECT_NE(shown, content->commitDetails().commitDetailViewController()) << "apart from the history's details";
    shown->popover()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TSLPreferences::UseGravatar().setValue(true);
}

// No commits between the sides and no other mode that could find some (here:
// sides that do not resolve): the control is disabled until the items change.
TEST_F(ChangesetWindowToolbarTest, NoCommitsAndNoMeaningfulSwitchDisableTheControl)
{
    showTwoFiles();
    QList<TSLChangesetCommitHistoryLoader::Completion> pending;
    content->commitHistory().commitHistoryLoads()->setLoadFunction(
        [&](const TGCDifftoolConfiguration::Pointer &, qint64, TSLChangesetCommitHistoryLoader::Completion completion,
            TSLChangesetCommitHistoryLoader::Completion) { pending.append(std::move(completion)); });
    auto empty = std::make_shared<TSLChangesetCommitHistoryLoaderResult>();
    empty->foundNoCommitsBetweenSides = true;
    content->commitHistory().reloadChangesetCommitHistory();
    ASSERT_EQ(pending.size(), 1);
    pending[0](empty);
    // The switch is asked about on the loader's pool.
    for (int turn = 0; turn < 400 && !content->commitHistory().isCommitHistoryControlHiddenForNoCommits(); ++turn) {
        // The answer comes from another thread and can only be taken up while events are processed
        // here. With 400 turns and a sleep of 5 ms each, the wait lasts about two seconds at least
        // before it gives up, and it ends as soon as the control is hidden.
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    // Checked again because the loop also ends when its turns run out.
    EXPECT_TRUE(content->commitHistory().isCommitHistoryControlHiddenForNoCommits());
    show({files.item("a/one.txt")});
    EXPECT_FALSE(content->commitHistory().isCommitHistoryControlHiddenForNoCommits())
        << "a change of the items asks again";
}

// Details beside the chosen row: the same commit closes them, another moves
// them, and closing them by any means deselects the row.
TEST_F(ChangesetWindowToolbarTest, DetailsBesideTheSidebarRowToggleAndMove)
{
    QTemporaryDir root;
    const auto [repository, head, previous] = twoCommitRepository(root);
    ASSERT_TRUE(repository && head && previous);

    TSLPreferences::UseGravatar().setValue(false);
    showTwoFiles();
    content->view()->show();
    // Fills the sidebar with two rows directly, so no history load is needed for the details to
    // have a row to open beside.
    content->commitHistorySidebar()->showCommitList({head, previous}, {}, {}, {});
    content->commitDetails().showCommitDetailsForSidebarCommit(head);
    TSLGitCommitDetailViewController *details = content->commitDetails().commitDetailViewController();
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->popoverPresented());
    content->commitDetails().showCommitDetailsForSidebarCommit(previous);
    EXPECT_EQ(content->commitDetails().commitDetailViewController(), details) << "another commit moves the one popover";
    EXPECT_EQ(details->commit(), previous);
    EXPECT_TRUE(details->popoverPresented());
    // The presenter is called directly and no row is clicked, so the selection is set by hand.
    // Without it the check for an empty selection below would have nothing to prove.
    content->commitHistorySidebar()->commitListViewController()->setSelectedCommitHash(previous->commitHash());
    content->commitDetails().showCommitDetailsForSidebarCommit(previous);
    EXPECT_FALSE(content->commitDetails().commitDetailViewController()) << "the same commit again closes them";
    EXPECT_TRUE(content->commitHistorySidebar()->selectedCommitHash().isEmpty());

    content->commitDetails().showCommitDetailsForSidebarCommit(head);
    details = content->commitDetails().commitDetailViewController();
    ASSERT_TRUE(details && details->popover());
    content->commitHistorySidebar()->commitListViewController()->setSelectedCommitHash(head->commitHash());
    // This time the popover is closed from its own side, and the outcome must be the same: the
    // controller is forgotten and the row deselected.
    details->popover()->close();
    EXPECT_FALSE(content->commitDetails().commitDetailViewController());
    EXPECT_TRUE(content->commitHistorySidebar()->selectedCommitHash().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The preference applies beyond this test, so it is switched on again for those that follow.
    TSLPreferences::UseGravatar().setValue(true);
}
