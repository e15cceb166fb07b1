/*
 * Checks which paths the changeset list accepts, what the table's context menu offers for a row,
 * and how the Quick Look panel opens, follows the selection and closes. The fixture joins a model,
 * an array controller and a table controller over a temporary working copy. Items handed to the
 * model reach the table once the manual scheduler's queue and the event loop have run, so rows are
 * looked up after that. The menu tests rebuild the menu for one row and read its visible titles
 * back, while the preview tests share a single panel that outlives them.
 */
#include "ChangesetTestSupport.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetListContentViewController.h"
#include "TSChangesetModel.h"
#include "TSChangesetTableViewController.h"
#include "TSDiffableDataSource.h"
#include "TSLPreviewPanel.h"
#include "TSMainWindowController.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Item = TSChangesetItem;

// One input with three possible outcomes: a null expectation means the path is refused, an empty
// one means the root itself, and other text is what follows the root and a slash.
struct ContainmentRow
{
    const char *relative;
    // Relative to the root; null when refused.
    const char *expected;
};

// The verdict depends on where the path ends after its dots are resolved, not on how it is
// spelled. "src/../b.c" goes down and back up, so it is accepted as "b.c", while "a/../../x" ends
// one level above the root and is refused. "..hidden" is an ordinary name that merely starts with
// two dots.
TEST(TSChangesetListPaths, APathFromTheCallerStaysInsideTheWorkingCopy)
{
    const QString root = QStringLiteral("/work/copy");
    const ContainmentRow rows[] = {
        {"src/a.c", "src/a.c"},   {"src/../b.c", "b.c"},   {"", ""},
        {"..hidden", "..hidden"}, {"../outside", nullptr}, {"a/../../x", nullptr},
        {"/etc/passwd", nullptr}, {"..", nullptr},         {"./src//a.c", "src/a.c"},
    };
    for (const ContainmentRow &row : rows) {
        SCOPED_TRACE(row.relative);
        const QString path
            = TSChangesetListContentViewController::pathInsideWorkingCopy(root, QString::fromUtf8(row.relative));
        // Null has to be ruled out first, because the other branch reads expected[0]. An empty
        // expectation compares with the bare root, without a trailing slash.
        if (!row.expected)
            EXPECT_TRUE(path.isEmpty());
        else
            EXPECT_EQ(path, row.expected[0] ? root + QLatin1Char('/') + QString::fromUtf8(row.expected) : root);
    }
    // A root that already ends in a slash must not give a doubled one in the result.
    EXPECT_EQ(
        TSChangesetListContentViewController::pathInsideWorkingCopy(QStringLiteral("/work/copy/"), QStringLiteral("a")),
        QStringLiteral("/work/copy/a"));
    // Without a root there is nothing to be inside of, so even a plain name is refused.
    EXPECT_TRUE(TSChangesetListContentViewController::pathInsideWorkingCopy(QString(), QStringLiteral("a")).isEmpty());
    // The result would be "/work/copy2/a", which starts with the characters of "/work/copy" but
    // lies in a sibling folder. A bare prefix comparison would let it through.
    EXPECT_TRUE(TSChangesetListContentViewController::pathInsideWorkingCopy(QStringLiteral("/work/copy"),
                                                                            QStringLiteral("../copy2/a"))
                    .isEmpty());
}

// Builds the chain from model to table anew for each test, over a temporary directory of its own.
class TSChangesetTableViewControllerCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        model = std::make_shared<TSChangesetModel>(qint32(getpid()), scheduler);
        // workingCopyItem() opens files for writing but creates no folders, so "src" has to exist
        // before a test asks for "src/two.c".
        QDir().mkpath(workingCopy.filePath(QStringLiteral("src")));
        model->setLiveWorkingCopyURL(QUrl::fromLocalFile(workingCopy.path()));
        arrayController.setChangesetModel(model);
        table->setChangesetArrayController(&arrayController);
        // The result is dropped: the call is made so that the view exists before the first items
        // arrive.
        table->view();
        // The preview panel is shared: other tests may have left it open.
        if (TSLPreviewPanel::sharedPreviewPanelExists())
            TSLPreviewPanel::sharedPreviewPanel()->hide();
    }
    // Runs before the fixture's members are destroyed, so the table stops observing and goes away
    // while the array controller it was given is still alive.
    void TearDown() override
    {
        table->removeObservations();
        delete table;
    }
    // Brings items all the way to table rows. The model's work waits in the manual scheduler until
    // runQueue(), and processEvents() then handles what was posted to the event loop. Looking up a
    // row before both have run could find the old rows.
    void show(const QList<Item::Pointer> &items)
    {
        model->applyItems(items, true);
        scheduler->runQueue();
        QCoreApplication::processEvents();
    }
    // A file of the working copy at its relative path, as one side or two.
    Item::Pointer workingCopyItem(const QString &relativePath, int sides, Item::Status status = Item::Changed)
    {
        QFile file(workingCopy.filePath(relativePath));
        file.open(QIODevice::WriteOnly);
        file.write("text\n");
        file.close();
        QList<std::shared_ptr<TSResource>> resources;
        // The side number leads the first argument, as in "0/src/two.c" and "1/src/two.c", which
        // keeps the two resources distinct while both carry the same relative path.
        for (int side = 0; side < sides; ++side)
            resources.append(files.resource(QStringLiteral("%1/%2").arg(side).arg(relativePath), relativePath));
        return Item::changesetItemWithLabel(QString(), resources, status);
    }
    // Finds a row by what it displays. Files and folder headers share one row numbering, so a row
    // without an item is taken as a header and compared by its title. The first match wins, and -1
    // means that nothing matched.
    int rowOf(const QString &name) const
    {
        for (int row = 0; row < table->dataSource()->rows().size(); ++row) {
            const Item::Pointer item = table->itemAtRow(row);
            if (item ? item->displayName() == name
                     : TSChangesetTableViewController::titleForHeaderItem(
                           *arrayController.headerItemForObject(table->dataSource()->rows().at(row).section))
                        == name)
                return row;
        }
        return -1;
    }
    // The titles of the shown items, disabled ones marked with a leading "-".
    QStringList shownTitles() const
    {
        QStringList titles;
        for (QAction *action : table->contextMenu()->actions()) {
            if (!action->isVisible())
                continue;
            // A separator becomes "|" whatever its enabled state. Hidden actions were skipped
            // above, so positions in the list count visible entries and can be compared with
            // mid().
            titles << (action->isSeparator()
                           ? QStringLiteral("|")
                           : (action->isEnabled() ? QString() : QStringLiteral("-")) + action->text());
        }
        return titles;
    }
    // Looks at visible actions alone, so a hidden one with the same title is passed over. Null
    // means that no visible action has the title.
    QAction *shownAction(const QString &title) const
    {
        for (QAction *action : table->contextMenu()->actions()) {
            if (action->isVisible() && action->text() == title)
                return action;
        }
        return nullptr;
    }

    // Shared with the model, so that show() can run the work the model has queued.
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    ChangesetFiles files;
    QTemporaryDir workingCopy;
    std::shared_ptr<TSChangesetModel> model;
    // Held by value and handed to the table by address, so the table must be deleted first, which
    // TearDown() does.
    TSChangesetItemArrayController arrayController;
    // Owned by the fixture through a plain pointer and deleted in TearDown().
    TSChangesetTableViewController *table = TSChangesetTableViewController::newViewController();
};

TEST_F(TSChangesetTableViewControllerCommandsTest, AFileOfTwoSidesEndsWithASubmenuPerSide)
{
    show({workingCopyItem(QStringLiteral("src/two.c"), 2)});
    table->updateContextMenuForRow(rowOf(QStringLiteral("two.c")));
    const QStringList titles = shownTitles();
    // The seven leading titles are compared one by one below, and at least one more has to follow
    // them.
    ASSERT_GE(titles.size(), 8);
    EXPECT_EQ(titles.mid(0, 7),
              QStringList({"Open as Comparison", "Open File History", "|", "Reveal Current Version in File Manager",
                           "Quick Look", "|", "two.c"}))
        << titles.join(u',').toStdString();
    // The two sides are counted from the end of the unfiltered list, so an action added after
    // them, even a hidden one, would break this test.
    const QList<QAction *> actions = table->contextMenu()->actions();
    QAction *sideA = actions.at(actions.size() - 2);
    QAction *sideB = actions.last();
    ASSERT_NE(sideA->menu(), nullptr);
    ASSERT_NE(sideB->menu(), nullptr);
    EXPECT_FALSE(sideA->icon().isNull());
    EXPECT_FALSE(sideB->icon().isNull());
    EXPECT_FALSE(sideA->menu()->actions().isEmpty()) << "the side's own entries";
    EXPECT_EQ(shownAction(QStringLiteral("Open as Comparison"))->shortcut(),
              QKeySequence(QStringLiteral("Meta+Shift+O")));
}

// With a single side there is nothing to tell apart, so its entries, such as "Copy Path", stand
// directly in the menu instead of in a submenu.
TEST_F(TSChangesetTableViewControllerCommandsTest, AFileOfOneSideEndsWithItsOwnEntries)
{
    show({workingCopyItem(QStringLiteral("one.txt"), 1, Item::Added)});
    table->updateContextMenuForRow(rowOf(QStringLiteral("one.txt")));
    const QStringList titles = shownTitles();
    EXPECT_TRUE(titles.contains(QStringLiteral("Copy Path"))) << titles.join(u',').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Copy Relative Path")));
    // No submenu per side: the only submenu is the file's own "Open With".
    for (QAction *action : table->contextMenu()->actions()) {
        if (action->text() != QLatin1String("Open With")) {
            EXPECT_EQ(action->menu(), nullptr) << action->text().toStdString();
        }
    }
}

// Switching to the new-window titles must not change whether a command is enabled: the untracked
// file keeps its "-" marks in both states, and the changed file has none.
TEST_F(TSChangesetTableViewControllerCommandsTest, AltShowsTheNewWindowItemsAndUntrackedFilesCannotBeOpened)
{
    show({workingCopyItem(QStringLiteral("new.txt"), 1, Item::Untracked),
          workingCopyItem(QStringLiteral("old.txt"), 2)});
    table->updateContextMenuForRow(rowOf(QStringLiteral("new.txt")));
    EXPECT_EQ(shownTitles().mid(0, 2), QStringList({"-Open as Comparison", "-Open File History"}));
    TSChangesetTableViewController::setAlternateMenuItemsShown(table->contextMenu(), true);
    EXPECT_EQ(shownTitles().mid(0, 2),
              QStringList({"-Open as Comparison in New Window", "-Open File History in New Window"}));

    table->updateContextMenuForRow(rowOf(QStringLiteral("old.txt")));
    // Asked for again after the menu was updated for another row, so the test does not depend on
    // the earlier switch surviving an update.
    TSChangesetTableViewController::setAlternateMenuItemsShown(table->contextMenu(), true);
    EXPECT_EQ(shownTitles().mid(0, 2),
              QStringList({"Open as Comparison in New Window", "Open File History in New Window"}));
    EXPECT_EQ(shownAction(QStringLiteral("Open File History in New Window"))->shortcut(),
              QKeySequence(QStringLiteral("Meta+Alt+Shift+H")));
}

TEST_F(TSChangesetTableViewControllerCommandsTest, AHeaderRowOffersItsFolder)
{
    // The second file sits at the root, so "src" is one folder header among the rows and not the
    // sole section.
    show({workingCopyItem(QStringLiteral("src/a.c"), 2), workingCopyItem(QStringLiteral("b.c"), 2)});
    table->updateContextMenuForRow(rowOf(QStringLiteral("src")));
    EXPECT_TRUE(shownTitles().contains(QStringLiteral("Open in Terminal"))) << shownTitles().join(u',').toStdString();
    // A header row has no item, yet it still resolves to a full path, that of its folder inside
    // the working copy.
    EXPECT_EQ(table->fullPathForRow(rowOf(QStringLiteral("src"))),
              QDir::cleanPath(workingCopy.filePath(QStringLiteral("src"))));
}

TEST_F(TSChangesetTableViewControllerCommandsTest, APathLeadingOutOfTheWorkingCopyDisablesThePathCommands)
{
    QTemporaryDir outside;
    QFile secret(outside.filePath(QStringLiteral("secret.txt")));
    secret.open(QIODevice::WriteOnly);
    secret.close();
    // The path from one temporary directory to a file in another has to climb first, giving
    // something like "../other/secret.txt". The assertion below confirms this, since the test
    // would prove nothing with a path that stays inside.
    const QString escaping = QDir(workingCopy.path()).relativeFilePath(secret.fileName());
    ASSERT_TRUE(escaping.startsWith(QStringLiteral("..")));
    const Item::Pointer item = Item::changesetItemWithLabel(QString(),
                                                            {files.resource(QStringLiteral("x/secret.txt"), escaping),
                                                             files.resource(QStringLiteral("y/secret.txt"), escaping)},
                                                            Item::Changed);
    // The counterpart: a file within the working copy still gets a full path, so the empty result
    // for the other item comes from its location.
    const Item::Pointer inside = workingCopyItem(QStringLiteral("inside.txt"), 2);
    show({item, inside});
    EXPECT_TRUE(table->fullPathForItem(item).isEmpty());
    EXPECT_FALSE(table->fullPathForItem(inside).isEmpty());
    // Revealing the file and opening its history need a path in the working copy and are disabled.
    // The comparison works from the item's two resources and stays enabled.
    table->updateContextMenuForRow(rowOf(QStringLiteral("secret.txt")));
    EXPECT_FALSE(shownAction(QStringLiteral("Reveal Current Version in File Manager"))->isEnabled());
    EXPECT_FALSE(shownAction(QStringLiteral("Open File History"))->isEnabled());
    EXPECT_TRUE(shownAction(QStringLiteral("Open as Comparison"))->isEnabled())
        << "the versions themselves are ours to show";
}

TEST_F(TSChangesetTableViewControllerCommandsTest, QuickLookReadsCloseWhileThePreviewShows)
{
    show({workingCopyItem(QStringLiteral("a.txt"), 2)});
    // On screen, where the panel can open from the row.
    table->view()->resize(400, 300);
    table->view()->show();
    // A bare action stands in for the menu entry. The property names the command, and
    // validateMenuItem() uses it to decide the title it writes into the action.
    QAction item;
    item.setProperty(TSMainWindowController::ActionPropertyName, QByteArray("quickLookSelection"));
    // The folder header comes first in the arranged objects, so the last index is the file.
    arrayController.setSelectionIndex(arrayController.arrangedObjects().size() - 1);
    QCoreApplication::processEvents();
    ASSERT_NE(table->selectedItem(), nullptr);
    EXPECT_TRUE(table->validateMenuItem(&item));
    EXPECT_EQ(item.text(), QStringLiteral("Quick Look"));
    EXPECT_EQ(table->previewItemsForSelection().size(), 2);
    // The same command opens and closes the panel: this call opens it, and the second one below
    // closes it.
    table->quickLookSelection(nullptr);
    EXPECT_TRUE(table->validateMenuItem(&item));
    EXPECT_EQ(item.text(), QStringLiteral("Close Quick Look"));
    // The panel opens from the selected row's symbol.
    const QRect symbol = table->selectedRowSymbolFrameOnScreen();
    EXPECT_FALSE(symbol.isEmpty());
    EXPECT_EQ(TSLPreviewPanel::sharedPreviewPanel()->sourceFrame(), symbol);
    table->quickLookSelection(nullptr);
    // Validation is what refreshes the title, so it has to run again before the text is read.
    table->validateMenuItem(&item);
    EXPECT_EQ(item.text(), QStringLiteral("Quick Look"));
}

// Both sides of a file carry its name: the preview's pages say which side is
// which, and the preview follows the selection while it shows, on the side
// the user was reading.
TEST_F(TSChangesetTableViewControllerCommandsTest, ThePreviewMarksItsSidesAndFollowsTheSelection)
{
    show({workingCopyItem(QStringLiteral("a.txt"), 2), workingCopyItem(QStringLiteral("b.txt"), 2),
          workingCopyItem(QStringLiteral("c.txt"), 1, Item::Added)});
    table->view()->resize(400, 300);
    table->view()->show();
    QWidget *list = table->changesetTableView();
    // Row numbers and arranged indexes coincide because headers count in both, so a row can be
    // passed as a selection index.
    arrayController.setSelectionIndex(rowOf(QStringLiteral("a.txt")));
    QCoreApplication::processEvents();
    ASSERT_EQ(table->selectedItem()->displayName(), QStringLiteral("a.txt"));

    QTest::keyClick(list, Qt::Key_Space);
    TSLPreviewPanel *panel = TSLPreviewPanel::sharedPreviewPanel();
    ASSERT_TRUE(panel->isVisible());
    // Reads the tabs afresh on each call, so the same lambda serves before and after the selection
    // moves.
    const auto titles = [panel] {
        QStringList shown;
        for (int index = 0; index < panel->pages()->count(); ++index)
            shown << panel->pages()->tabText(index);
        return shown;
    };
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("A: a.txt"), QStringLiteral("B: a.txt")}));
    QTabBar *tabs = panel->pages()->tabBar();
    // Picks side B by hand. Index 1 is the choice that has to survive the move to the next file.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    ASSERT_EQ(panel->pages()->currentIndex(), 1);

    // The key goes to the list and not to the panel. The selection moves to "b.txt", and the open
    // panel has to replace both pages.
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(table->selectedItem()->displayName(), QStringLiteral("b.txt"));
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("A: b.txt"), QStringLiteral("B: b.txt")}));
    EXPECT_EQ(panel->previewItems(), table->previewItemsForSelection());
    EXPECT_EQ(panel->pages()->currentIndex(), 1) << "the preview stays on the side the user was reading";

    // A file with one side needs no mark.
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(table->selectedItem()->displayName(), QStringLiteral("c.txt"));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("c.txt")});

    // Closed, the preview no longer follows.
    QTest::keyClick(list, Qt::Key_Space);
    ASSERT_FALSE(panel->isVisible());
    // The selection moves back up to "b.txt", but the hidden panel keeps the page it last had.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("c.txt")});
}

} // namespace
