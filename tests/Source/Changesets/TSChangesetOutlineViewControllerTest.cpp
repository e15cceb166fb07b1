/*
 * Drives the outline view controller with a real view, array controller and changeset model, and
 * checks which folders are open, which file is selected and when rows are rebuilt. Items go in
 * through the array controller; the outline turns them into nodes and sets the expansion from
 * untracked roots, the user's collapses, newly arrived changes, the filter and the loading status.
 * Selection runs both ways between view and array controller, and a generation number tells a
 * current choice from a superseded one. While the mouse button is down, rebuilds and selections
 * wait. Further tests cover the context menu, row sizes, symbol fading and the sidebar's switch
 * between table and outline.
 */
#include "TSChangesetOutlineViewController.h"
#include "ChangesetTestSupport.h"
#include "PLUserDefaults.h"
#include "TSChangesetChange.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetItemCellView.h"
#include "TSChangesetModel.h"
#include "TSChangesetOutlineCellDelegate.h"
#include "TSChangesetOutlineModel.h"
#include "TSChangesetSelectionRetryCoordinator.h"
#include "TSChangesetSidebarContainerViewController.h"
#include "TSChangesetTableViewController.h"
#include "TSLChangesetOutlineView.h"
#include "TSLChangesetTableView.h"
#include "TSLPathDisplayString.h"
#include "TSMainWindowController.h"
#include "TSScreenshotPath.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTest>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Item = TSChangesetItem;
using Node = TSChangesetOutlineNode;

// Wires a model, an array controller and an outline together in a shown window, since row
// rectangles and mouse events need a laid-out view. The array controller and model outlive the
// outline, so TearDown ends its observations before deleting it.
class TSChangesetOutlineViewControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        model = std::make_shared<TSChangesetModel>(qint32(getpid()), scheduler);
        model->setLiveWorkingCopyURL(QUrl::fromLocalFile(workingCopy.path()));
        arrayController.setChangesetModel(model);
        // Keeps freshly applied items from taking over the selection that a test has set.
        arrayController.setSelectsInsertedObjects(false);
        outline->setChangesetArrayController(&arrayController);
        window.resize(300, 600);
        outline->view()->setParent(&window);
        outline->view()->resize(300, 600);
        window.show();
    }
    void TearDown() override
    {
        outline->removeObservations();
        delete outline;
    }
    // The list is the complete changeset, not an addition: files left out of a later call
    // disappear from the outline. Passing true for initial marks the first list of a changeset,
    // the one that opens its folders.
    void apply(const QList<Item::Pointer> &items, bool initial = false)
    {
        arrayController.applyChange(TSChangesetChange(items, items, {}, initial, false));
    }
    Item::Pointer item(const QString &path, Item::Status status = Item::Changed) { return files.item(path, status); }
    TSLChangesetOutlineView *view() const { return outline->changesetOutlineView(); }
    // The raw pointer is owned through the outline's current node index and is null for an
    // identifier the index lacks. Look it up again after apply() instead of keeping it.
    const Node *node(const QString &identifier) const { return outline->nodeIndex().value(identifier).get(); }
    bool expanded(const QString &path) const { return outline->isNodeExpanded(node(QStringLiteral("dir:") + path)); }
    QModelIndex rowOf(const QString &identifier) const
    {
        return outline->outlineModel()->indexForNode(node(identifier));
    }
    // Acting on the view itself is what the controller counts as the user's doing. Changes made
    // through applyExpandedStateWithIdentifiers are not counted.
    void userCollapse(const QString &path) { view()->collapse(rowOf(QStringLiteral("dir:") + path)); }
    void userExpand(const QString &path) { view()->expand(rowOf(QStringLiteral("dir:") + path)); }
    QString outlineSelectedName() const
    {
        const Item::Pointer selected = outline->selectedItem();
        return selected ? selected->displayName() : QString();
    }
    // The array controller's side of the selection; comparing it with outlineSelectedName shows
    // whether a choice has crossed over.
    QString arraySelectedName() const
    {
        const Item::Pointer selected = arrayController.firstSelectedChangesetItem();
        return selected ? selected->displayName() : QString();
    }
    // Positions are those in the arranged list, which holds items and no folders, so they differ
    // from the outline's rows. An item that is not arranged gives -1.
    qsizetype arrangedIndexOf(const Item::Pointer &wanted) const
    {
        return arrayController.arrangedObjects().indexOf(TSDiffableArrayController::Object(wanted));
    }
    // The button held down on the first file row (the one selected at first).
    QPointF firstFileRowCentre() const
    {
        // A folder can come first, so this walks down the visible rows until one can be selected.
        // Past the last row indexBelow gives an invalid index, which ends the loop.
        QModelIndex index = view()->model()->index(0, 0);
        while (index.isValid() && !outline->isSelectableRow(index))
            index = view()->indexBelow(index);
        return QRectF(view()->visualRect(index)).center();
    }
    void pressMouse()
    {
        // The point is kept so that the release lands where the press did, even if rows have moved
        // in between.
        m_pressed = firstFileRowCentre();
        QMouseEvent press(QEvent::MouseButtonPress, m_pressed, m_pressed, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &press);
    }
    void releaseMouse()
    {
        // The set of held buttons is empty because it describes the state after the release.
        QMouseEvent release(QEvent::MouseButtonRelease, m_pressed, m_pressed, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &release);
    }
    QPointF m_pressed;

    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    QTemporaryDir workingCopy;
    std::shared_ptr<TSChangesetModel> model;
    ChangesetFiles files;
    TSChangesetItemArrayController arrayController;
    TSChangesetOutlineViewController *outline = TSChangesetOutlineViewController::newViewController();
    QWidget window;
};

TEST_F(TSChangesetOutlineViewControllerTest, ANewChangesetOpensFullyExpandedExceptInsideUntrackedRoots)
{
    model->setUntrackedDirectoryRootRelativePaths({QStringLiteral("new")});
    // new/deep/x.txt lies below the root new, so both new and new/deep start closed, not just the
    // root's own row.
    apply({item("src/lib/a.c"), item("new/deep/x.txt", Item::Untracked), item("newer/y.txt", Item::Untracked)}, true);
    EXPECT_TRUE(expanded("src"));
    EXPECT_TRUE(expanded("src/lib"));
    EXPECT_TRUE(expanded("newer")) << "newer is not within the root new";
    EXPECT_FALSE(expanded("new"));
    EXPECT_FALSE(expanded("new/deep"));
    EXPECT_EQ(outline->untrackedDirectoryIdentifiers(), (QSet<QString>{"dir:new", "dir:new/deep"}));
    EXPECT_TRUE(outline->didExpandAllOnce());
    // Folders left closed by the untracked rule are not the user's collapses. Counting them as
    // such would make later rebuilds keep the current state instead of applying the default.
    EXPECT_FALSE(outline->userHasCollapsedNodes());
}

struct UntrackedRootRow
{
    const char *path;
    bool within;
};

TEST(TSChangesetOutlineExpansion, APathIsWithinAnUntrackedRootAtAComponentBoundary)
{
    // The null root must match nothing; taken as a plain prefix it would cover every path.
    const QStringList roots{QStringLiteral("a/b"), QString()};
    // Roots match whole components from the start of the path: a/b/c is within a/b, while a/bc
    // merely shares its letters and a is the parent. In x/a/b the root's components sit in the
    // wrong place.
    const UntrackedRootRow rows[]
        = {{"a/b", true}, {"a/b/c", true}, {"a/bc", false}, {"a", false}, {"", false}, {"x/a/b", false}};
    for (const UntrackedRootRow &row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(TSChangesetOutlineViewController::pathIsWithinUntrackedRoots(QString::fromUtf8(row.path), roots),
                  row.within);
    }
}

TEST_F(TSChangesetOutlineViewControllerTest, AFolderOpenedByHandInsideAnUntrackedRootClosesAgainUntilTheUserCollapses)
{
    model->setUntrackedDirectoryRootRelativePaths({QStringLiteral("new")});
    const QList<Item::Pointer> items{item("src/a.c"), item("new/x.txt", Item::Untracked)};
    apply(items, true);
    userExpand(QStringLiteral("new"));
    EXPECT_TRUE(expanded("new"));
    // Nothing has been collapsed by hand, so the rebuild applies the default again: folders open
    // except in untracked roots. The manual opening of new is therefore lost.
    apply(items + QList<Item::Pointer>{item("src/b.c")});
    EXPECT_FALSE(expanded("new"));
    EXPECT_TRUE(expanded("src"));
}

TEST_F(TSChangesetOutlineViewControllerTest, TheUsersCollapseStaysAndOnlyNewChangesOpenTheirFolders)
{
    const QList<Item::Pointer> items{item("src/a.c"), item("src/lib/b.c"), item("docs/c.md"), item("top.txt")};
    apply(items, true);
    // The selection lies outside the folders the user closes.
    arrayController.setSelectionIndex(arrangedIndexOf(items.last()));
    userCollapse(QStringLiteral("src"));
    EXPECT_TRUE(outline->userHasCollapsedNodes());
    // After the first collapse by hand, a rebuild keeps the user's state. The new d.md concerns
    // docs alone, so it gives no reason to open src.
    apply(items + QList<Item::Pointer>{item("docs/d.md")});
    EXPECT_FALSE(expanded("src")) << "a rebuild keeps the user's collapse";
    EXPECT_TRUE(expanded("docs"));

    userCollapse(QStringLiteral("docs"));
    apply(items + QList<Item::Pointer>{item("docs/d.md"), item("docs/e.md", Item::Untracked)});
    EXPECT_FALSE(expanded("docs")) << "a new untracked file opens nothing";

    // The one new entry is src/lib/new.c. It opens both of its ancestors, while docs stays closed
    // because d.md and e.md were already listed.
    apply(items
          + QList<Item::Pointer>{item("docs/d.md"), item("docs/e.md", Item::Untracked),
                                 item("src/lib/new.c", Item::Added)});
    EXPECT_TRUE(expanded("src"));
    EXPECT_TRUE(expanded("src/lib"));
    EXPECT_FALSE(expanded("docs"));
    // A folder opened for a new change is recorded in the user's set, unlike the programmatic
    // changes in the next test.
    EXPECT_TRUE(outline->userExpandedNodeIdentifiers().contains(QStringLiteral("dir:src/lib")));
}

TEST_F(TSChangesetOutlineViewControllerTest, ProgrammaticExpansionNeverCountsAsTheUsers)
{
    apply({item("a/b/c.txt"), item("d/e.txt")}, true);
    const QSet<QString> before = outline->userExpandedNodeIdentifiers();
    QStringList order;
    QObject::connect(view(), &QTreeView::expanded,
                     [&](const QModelIndex &index) { order << "+" + outline->nodeAtRow(index)->identifier(); });
    QObject::connect(view(), &QTreeView::collapsed,
                     [&](const QModelIndex &index) { order << "-" + outline->nodeAtRow(index)->identifier(); });
    // With true, open folders missing from the set are closed. d is open already, so it emits
    // nothing.
    outline->applyExpandedStateWithIdentifiers({QStringLiteral("dir:d")}, true);
    EXPECT_EQ(order, (QStringList{"-dir:a/b", "-dir:a"})) << "children collapse first";
    order.clear();
    // With false, folders missing from the set are left alone, so no collapse is reported for d.
    outline->applyExpandedStateWithIdentifiers({QStringLiteral("dir:a"), QStringLiteral("dir:a/b")}, false);
    EXPECT_EQ(order, (QStringList{"+dir:a", "+dir:a/b"})) << "parents expand first";
    EXPECT_FALSE(outline->userHasCollapsedNodes());
    EXPECT_EQ(outline->userExpandedNodeIdentifiers(), before);
}

TEST_F(TSChangesetOutlineViewControllerTest, AFilterOpensTheWayToMatchesAndItsEndRestoresTheExpansion)
{
    apply({item("src/a/match.c"), item("src/b/other.c"), item("docs/match.md")}, true);
    userCollapse(QStringLiteral("docs"));
    userCollapse(QStringLiteral("src/b"));
    QStringList resets;
    QObject::connect(outline->outlineModel(), &QAbstractItemModel::modelAboutToBeReset, [&] { resets << "reset"; });

    // docs was closed by the user, yet the filter opens it because it holds a match.
    arrayController.setFilterString(QStringLiteral("match"));
    EXPECT_TRUE(outline->filteringActive());
    EXPECT_EQ(resets.size(), 1);
    EXPECT_TRUE(expanded("src") && expanded("src/a") && expanded("docs"));
    // A collapse under the filter goes into a set of its own, which lasts through changes of the
    // filter text and is empty once the filter ends.
    userCollapse(QStringLiteral("docs"));
    arrayController.setFilterString(QStringLiteral("matc"));
    EXPECT_FALSE(expanded("docs")) << "collapsed under the filter stays so while it lasts";
    EXPECT_TRUE(expanded("src/a"));

    arrayController.setFilterString(QString());
    EXPECT_FALSE(outline->filteringActive());
    // One reset for each filter change: match, matc and cleared. These changes replace the rows
    // rather than updating them in place.
    EXPECT_EQ(resets.size(), 3);
    EXPECT_TRUE(expanded("src"));
    EXPECT_TRUE(expanded("src/a"));
    // src/b and docs return to the closed state they had before filtering, although the filter had
    // opened docs in the meantime.
    EXPECT_FALSE(expanded("src/b"));
    EXPECT_FALSE(expanded("docs"));
    EXPECT_TRUE(outline->userHasCollapsedNodes());
    EXPECT_TRUE(outline->searchCollapsedNodeIdentifiers().isEmpty());
}

TEST_F(TSChangesetOutlineViewControllerTest, ClicksSelectFilesAndFolderRowsAreRefused)
{
    const Item::Pointer b = item("a/b.txt");
    apply({item("a/a.txt"), b, item("c.txt")}, true);
    const QRect fileRow = view()->visualRect(rowOf(QStringLiteral("changesetItem:a/b.txt")));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, fileRow.center());
    EXPECT_EQ(arraySelectedName(), QStringLiteral("b.txt"));
    // An unchanged generation shows that the folder click did not even set the same selection
    // again, which comparing names could not reveal.
    const quint64 generation = arrayController.selectionGeneration();
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                      view()->visualRect(rowOf(QStringLiteral("dir:a"))).center());
    EXPECT_EQ(arraySelectedName(), QStringLiteral("b.txt"));
    EXPECT_EQ(arrayController.selectionGeneration(), generation);
    EXPECT_EQ(outlineSelectedName(), QStringLiteral("b.txt"));

    // With the sync suppressed, the view's current row moves to c.txt but the array controller is
    // not told.
    outline->setSuppressSelectionSync(true);
    view()->selectionModel()->setCurrentIndex(rowOf(QStringLiteral("changesetItem:c.txt")),
                                              QItemSelectionModel::ClearAndSelect);
    outline->setSuppressSelectionSync(false);
    EXPECT_EQ(arraySelectedName(), QStringLiteral("b.txt"));
}

// A live working copy lists fresh items for the same files at every refresh.
TEST_F(TSChangesetOutlineViewControllerTest, ARefreshLeavesClosedTheFolderAboveTheSelectedFile)
{
    const QList<Item::Pointer> first{item("docs/alpha.txt"), item("src/gamma.txt")};
    apply(first, true);
    arrayController.setSelectionIndex(arrangedIndexOf(first.first()));
    ASSERT_TRUE(expanded("docs"));
    // A click on the folder's row makes it the current row: selecting the file
    // again moves the current row back, which alone would scroll to it.
    const QPoint folder
        = view()->viewport()->mapTo(&window, view()->visualRect(rowOf(QStringLiteral("dir:docs"))).center());
    // The click goes to the window handle in window coordinates, so it passes through Qt's window
    // event handling on its way to the view.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, folder);
    // Rebuilds wait out the double-click interval after a release.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    userCollapse(QStringLiteral("docs"));

    // The paths are the same but the objects are new, so the selection has to be carried over to
    // the new alpha.txt. The status change affects src, not docs.
    const QList<Item::Pointer> refreshed{item("docs/alpha.txt"), item("src/gamma.txt", Item::Deleted)};
    apply(refreshed);
    // Carrying the selection over a refresh is not a fresh choice, so it must not reveal the row
    // and undo the user's collapse.
    EXPECT_EQ(arraySelectedName(), QStringLiteral("alpha.txt"));
    EXPECT_FALSE(expanded("docs")) << "no new change in docs";
    EXPECT_TRUE(expanded("src"));

    // Choosing the file again, after another, shows it.
    arrayController.setSelectionIndex(arrangedIndexOf(refreshed.last()));
    arrayController.setSelectionIndex(arrangedIndexOf(refreshed.first()));
    EXPECT_TRUE(expanded("docs"));
    EXPECT_EQ(outlineSelectedName(), QStringLiteral("alpha.txt"));

    // So does choosing it after nothing was selected.
    userCollapse(QStringLiteral("docs"));
    arrayController.setSelectionIndexes(TSDiffableArrayController::IndexList());
    arrayController.setSelectionIndex(arrangedIndexOf(refreshed.first()));
    EXPECT_TRUE(expanded("docs"));
}

TEST_F(TSChangesetOutlineViewControllerTest, ASelectionInsideCollapsedFoldersOpensThem)
{
    const Item::Pointer deep = item("x/y/deep.txt");
    apply({item("a.txt"), deep}, true);
    // Closing the inner folder first leaves both with a closed state of their own. Opening x alone
    // would still hide deep.txt, so both ancestors must open.
    userCollapse(QStringLiteral("x/y"));
    userCollapse(QStringLiteral("x"));
    arrayController.setSelectionIndex(arrangedIndexOf(deep));
    EXPECT_EQ(outlineSelectedName(), QStringLiteral("deep.txt"));
    EXPECT_TRUE(expanded("x"));
    EXPECT_TRUE(expanded("x/y"));
}

TEST_F(TSChangesetOutlineViewControllerTest, WorkWaitsWhileTheMouseIsDownAndAPendingSelectionIsTakenByItsGeneration)
{
    const QList<Item::Pointer> before{item("a/one.txt")};
    apply(before, true);
    pressMouse();
    ASSERT_TRUE(view()->isMouseDownInProgress());
    const Item::Pointer late = item("b/late.txt");
    // The array controller takes the new list at once, so late.txt can be selected there before
    // the outline has a node for it.
    apply(before + QList<Item::Pointer>{late, item("b/later.txt")});
    EXPECT_FALSE(outline->nodeForItem(late)) << "no rebuild while the button is down";
    arrayController.setSelectionIndex(arrangedIndexOf(late));
    outline->applySelectionFromArrayControllerWithoutMouseDeferral();
    // With no row to select yet, the outline leaves a pending selection marked with the current
    // generation, to be taken once the rebuild has made the row.
    EXPECT_EQ(outline->selectionRetryCoordinator()->pendingGeneration(), arrayController.selectionGeneration());
    QStringList inserted;
    QObject::connect(
        outline->outlineModel(), &QAbstractItemModel::rowsAboutToBeInserted,
        [&](const QModelIndex &, int first, int last) { inserted << QStringLiteral("%1-%2").arg(first).arg(last); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(inserted.isEmpty());
    releaseMouse();
    ASSERT_TRUE(changesetSpinUntil([&] { return outlineSelectedName() == QStringLiteral("late.txt"); }));
    // Folder b goes in at top-level row 1, then its two files as rows 0-1.
    EXPECT_EQ(inserted, (QStringList{"1-1", "0-1"})) << "one rebuild after the release";
    EXPECT_FALSE(outline->selectionRetryCoordinator()->hasPendingSelection());
}

// The live list refreshes when files change, also between the two clicks of
// a double click; the folder under the clicks closes all the same, whether
// the rebuild keeps its rows or, under a filter, replaces them.
class TSChangesetOutlineDoubleClickTest : public TSChangesetOutlineViewControllerTest,
                                          public testing::WithParamInterface<bool>
{
};

TEST_P(TSChangesetOutlineDoubleClickTest, AFolderClosesThoughTheListChangesBetweenTheClicks)
{
    const QList<Item::Pointer> items{item("docs/match-a.txt"), item("src/match-b.txt")};
    apply(items, true);
    // The selection lies outside docs.
    arrayController.setSelectionIndex(arrangedIndexOf(items.last()));
    if (GetParam())
        arrayController.setFilterString(QStringLiteral("match"));
    ASSERT_TRUE(expanded("docs"));
    QStringList resets;
    // Connected after the filter is set, so the filter's own reset is not counted.
    QObject::connect(outline->outlineModel(), &QAbstractItemModel::modelAboutToBeReset, [&] { resets << "reset"; });
    const QPoint folder
        = view()->viewport()->mapTo(&window, view()->visualRect(rowOf(QStringLiteral("dir:docs"))).center());

    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, folder);
    const Item::Pointer arrived = item("src/match-c.txt");
    // The rebuild for this change is held back until the clicks are over. Otherwise the second
    // click could meet replaced rows and fail to act as part of a double click.
    apply(items + QList<Item::Pointer>{arrived});
    // QTest moves its clock past the double-click interval at every release;
    // the second click comes within it, as the user's does.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, folder);
    EXPECT_FALSE(expanded("docs"));

    ASSERT_TRUE(changesetSpinUntil([&] { return outline->nodeForItem(arrived) != nullptr; }))
        << "the change is shown after the clicks";
    // Under a filter the later rebuild resets the model once; without one the new row is inserted
    // in place. In both cases docs must stay closed afterwards.
    EXPECT_EQ(resets.size(), GetParam() ? 1 : 0);
    EXPECT_FALSE(expanded("docs"));
    EXPECT_TRUE(expanded("src"));
}

INSTANTIATE_TEST_SUITE_P(RowsKeptOrReplaced, TSChangesetOutlineDoubleClickTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                             return info.param ? "UnderAFilter" : "Unfiltered";
                         });

TEST_F(TSChangesetOutlineViewControllerTest, OnlyTheLatestOfTwoSelectionsIsTaken)
{
    const Item::Pointer first = item("a/first.txt");
    const Item::Pointer second = item("a/second.txt");
    const QList<Item::Pointer> base{item("z.txt")};
    apply(base, true);
    pressMouse();
    apply(base + QList<Item::Pointer>{first, second});
    arrayController.setSelectionIndex(arrangedIndexOf(first));
    // This leaves a pending selection for the first file. Choosing the second raises the
    // generation, so the pending one no longer matches and must not be applied after the release.
    outline->applySelectionFromArrayControllerWithoutMouseDeferral();
    arrayController.setSelectionIndex(arrangedIndexOf(second));
    releaseMouse();
    ASSERT_TRUE(changesetSpinUntil([&] { return outlineSelectedName() == QStringLiteral("second.txt"); }));
    // Leaves time for a late retry of the first selection to show itself.
    QTest::qWait(100);
    EXPECT_EQ(outlineSelectedName(), QStringLiteral("second.txt"));
    EXPECT_EQ(arraySelectedName(), QStringLiteral("second.txt"));
}

TEST_F(TSChangesetOutlineViewControllerTest, SteppingPassesOverFoldersAndWraps)
{
    apply({item("a/one.txt"), item("a/two.txt"), item("b/three.txt")}, true);
    // Starting on the last file makes the next step wrap. It lands on one.txt, not on the row of
    // folder a above it, and going back from three.txt likewise passes over folder b.
    arrayController.setSelectionIndex(arrangedIndexOf(arrayController.filteredChangesetItems().last()));
    ASSERT_EQ(outlineSelectedName(), QStringLiteral("three.txt"));
    outline->selectNextChangesetItem(nullptr);
    EXPECT_EQ(arraySelectedName(), QStringLiteral("one.txt"));
    outline->selectPreviousChangesetItem(nullptr);
    EXPECT_EQ(arraySelectedName(), QStringLiteral("three.txt"));
    outline->selectPreviousChangesetItem(nullptr);
    EXPECT_EQ(arraySelectedName(), QStringLiteral("two.txt"));
    EXPECT_TRUE(outline->canSelectNextChangesetItem());
    apply({item("only.txt")});
    // With a single file there is nothing to step to; wrapping round to the same file does not
    // count.
    EXPECT_FALSE(outline->canSelectNextChangesetItem());
    EXPECT_FALSE(outline->canSelectPreviousChangesetItem());
}

TEST_F(TSChangesetOutlineViewControllerTest, TheFileMenuAddsCopyFilenameAndAFolderRowListsItsFolder)
{
    QDir(workingCopy.path()).mkpath(QStringLiteral("src"));
    QFile file(workingCopy.filePath(QStringLiteral("src/a.c")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const Item::Pointer a = item("src/a.c");
    apply({a, item("src/b.c", Item::Untracked)}, true);
    outline->updateContextMenuForRow(rowOf(QStringLiteral("changesetItem:src/a.c")));
    QStringList titles;
    // Hidden actions remain in the menu's list, so they are left out here to compare what the user
    // would see.
    for (QAction *action : outline->contextMenu()->actions())
        if (!action->isSeparator() && action->isVisible())
            titles << action->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Copy Filename"))) << titles.join(u',').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Open as Comparison")));
    const QList<QAction *> actions = outline->contextMenu()->actions();
    QAction *copy = *std::ranges::find_if(actions, [](QAction *action) { return action->text() == "Copy Filename"; });
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a.c"));

    outline->updateContextMenuForRow(rowOf(QStringLiteral("changesetItem:src/b.c")));
    const QList<QAction *> untrackedActions = outline->contextMenu()->actions();
    const auto open = std::ranges::find_if(untrackedActions,
                                           [](QAction *action) { return action->text() == "Open as Comparison"; });
    ASSERT_NE(open, untrackedActions.end());
    EXPECT_FALSE((*open)->isEnabled()) << "an untracked file cannot open as a comparison";

    outline->updateContextMenuForRow(rowOf(QStringLiteral("dir:src")));
    EXPECT_FALSE(outline->contextMenu()->isEmpty());
    // The folder's path is resolved against the working copy, and cleanPath brings the expected
    // side into the same form.
    EXPECT_EQ(outline->fullPathForNode(node(QStringLiteral("dir:src"))),
              QDir::cleanPath(workingCopy.filePath(QStringLiteral("src"))));
    // An invalid index stands for no row at all, and must clear the entries left from the previous
    // row.
    outline->updateContextMenuForRow(QModelIndex());
    EXPECT_TRUE(outline->contextMenu()->isEmpty());

    apply({a, item("../outside/x.c")});
    // The node exists, since the tree takes the path's components as they are. The refusal comes
    // when the full path is resolved, and the row then gets an empty menu.
    const Node *outside = node(QStringLiteral("dir:../outside"));
    ASSERT_TRUE(outside);
    EXPECT_TRUE(outline->fullPathForNode(outside).isEmpty()) << "a folder outside the working copy is refused";
    outline->updateContextMenuForRow(rowOf(QStringLiteral("dir:../outside")));
    EXPECT_TRUE(outline->contextMenu()->isEmpty());
}

struct DirectoryCellRow
{
    qint64 rowSize;
    int symbol;
    int frame;
};

TEST(TSChangesetOutlineCells, FolderRowsAreSizedByTheRowSizeMode)
{
    // Size 0 is outside the three modes and gets the values of size 2: a symbol of 16 in a frame
    // of 17.
    const DirectoryCellRow rows[] = {{1, 12, 14}, {2, 16, 17}, {3, 20, 21}, {0, 16, 17}};
    for (const DirectoryCellRow &row : rows) {
        SCOPED_TRACE(row.rowSize);
        EXPECT_EQ(TSChangesetOutlineCellDelegate::directorySymbolPointSize(row.rowSize), row.symbol);
        EXPECT_EQ(TSChangesetOutlineCellDelegate::directoryImageFrameSize(row.rowSize), row.frame);
    }
    const int system = QApplication::font().pointSize();
    // Folder fonts follow the application's font, so the expected sizes are relative: two points
    // above it for size 3, and below it for size 1.
    EXPECT_EQ(TSChangesetOutlineCellDelegate::directoryFont(3).pointSize(), system + 2);
    EXPECT_LT(TSChangesetOutlineCellDelegate::directoryFont(1).pointSize(), system);
    EXPECT_EQ(TSChangesetOutlineCellDelegate::directorySymbolName(true), QStringLiteral("questionmark.folder.fill"));
    EXPECT_EQ(TSChangesetOutlineCellDelegate::directorySymbolDescription(true), QStringLiteral("Untracked Folder"));
    EXPECT_EQ(TSChangesetOutlineCellDelegate::directorySymbolName(false), QStringLiteral("folder.fill"));
    // The tooltip shows the folder's path with a leading slash, while a null path gives no
    // tooltip.
    EXPECT_EQ(TSChangesetOutlineModel::toolTipForDirectoryPath(QStringLiteral("a/b")),
              TSLPathDisplayStringForPath(QStringLiteral("/a/b")));
    EXPECT_TRUE(TSChangesetOutlineModel::toolTipForDirectoryPath(QString()).isEmpty());
}

TEST_F(TSChangesetOutlineViewControllerTest, AStagedStateChangeFadesItsSymbolAndTheRowSizeSettingReloads)
{
    const Item::Pointer a = item("src/a.c");
    apply({a}, true);
    const QPersistentModelIndex row = rowOf(QStringLiteral("changesetItem:src/a.c"));
    const Item::Pointer staged = std::make_shared<Item>(*a);
    staged->setStagedState(Item::Staged);
    // Only the staged state differs, so the row is kept and the delegate fades its symbol. The
    // fade ends by itself while the event loop runs, which the wait below relies on.
    apply({staged});
    EXPECT_TRUE(row.isValid());
    EXPECT_TRUE(outline->cellDelegate()->isFading(QStringLiteral("changesetItem:src/a.c")));
    EXPECT_TRUE(changesetSpinUntil(
        [&] { return !outline->cellDelegate()->isFading(QStringLiteral("changesetItem:src/a.c")); }));
    EXPECT_EQ(view()->model()->data(row, Qt::ToolTipRole), QVariant());
    EXPECT_EQ(view()->model()->data(rowOf(QStringLiteral("dir:src")), Qt::ToolTipRole).toString(),
              TSLPathDisplayStringForPath(QStringLiteral("/src")));

    // The setting is shared by the whole process, so it is removed again at the end. The change
    // reaches the delegate through the event loop, hence the wait before the row height is
    // checked.
    PLUserDefaults::standardUserDefaults().setObject(3, TSChangesetItemCellView::TSLSidebarIconSizeModeKey);
    EXPECT_TRUE(changesetSpinUntil([&] { return outline->cellDelegate()->rowSize() == 3; }));
    EXPECT_EQ(view()->visualRect(row).height(), TSChangesetTableViewController::rowHeightForRowSize(3));
    PLUserDefaults::standardUserDefaults().removeObjectForKey(TSChangesetItemCellView::TSLSidebarIconSizeModeKey);
}

TEST_F(TSChangesetOutlineViewControllerTest, UnknownPathFilesOpenTheirFolderAndLoadingEndsWithAFullExpansion)
{
    model->setStatus(TSChangesetModel::Tracking);
    // The array controller takes over the model's status later, through the event loop. Applying
    // items before that would not exercise the loading state.
    ASSERT_TRUE(changesetSpinUntil([&] { return arrayController.status() == TSChangesetModel::Tracking; }));
    EXPECT_TRUE(outline->autoExpandWhileLoading());
    const Item::Pointer loose
        = Item::changesetItemWithLabel(QStringLiteral("loose"), {files.resource("u/loose")}, Item::Changed);
    // This list is not marked initial, so the folders open because of the loading state. The item
    // without a path checks that the unknown folder is included.
    apply({loose, item("a/b.txt")});
    EXPECT_TRUE(outline->isNodeExpanded(node(Node::unknownPathDirectoryIdentifier())));
    EXPECT_TRUE(expanded("a"));
    model->setStatus(TSChangesetModel::Finished);
    ASSERT_TRUE(changesetSpinUntil([&] { return arrayController.status() == TSChangesetModel::Finished; }));
    EXPECT_FALSE(outline->autoExpandWhileLoading());
    // The forced expansion for the end of loading has been used up by now; left set, it would open
    // folders again on a later reload.
    EXPECT_FALSE(outline->forceExpandOnNextReload());
    EXPECT_TRUE(expanded("a"));
}

// The sidebar switches between its two lists without touching the changeset's selection.
TEST(TSChangesetSidebarOutlineSwitch, TheSelectedFileStaysSelectedAcrossTheSwitch)
{
    auto scheduler = std::make_shared<ManualScheduler>();
    ChangesetFiles files;
    TSChangesetItemArrayController arrayController;
    auto model = std::make_shared<TSChangesetModel>(qint32(getpid()), scheduler);
    arrayController.setChangesetModel(model);
    arrayController.setSelectsInsertedObjects(false);
    const Item::Pointer chosen = files.item("src/deep/chosen.txt");
    const QList<Item::Pointer> items{files.item("docs/a.md"), files.item("docs/b.md"), chosen, files.item("top.txt")};
    // The items are applied before the sidebar exists, so it has to pick up an array controller
    // that is already filled.
    arrayController.applyChange(TSChangesetChange(items, items, {}, true, false));
    TSChangesetSidebarContainerViewController sidebar;
    sidebar.setChangesetArrayController(&arrayController);
    sidebar.view()->resize(300, 500);
    sidebar.view()->show();
    arrayController.setSelectionIndex(
        arrayController.arrangedObjects().indexOf(TSDiffableArrayController::Object(chosen)));
    // Compared after each switch: an equal number shows that neither list wrote its selection back
    // while being brought in.
    const quint64 generation = arrayController.selectionGeneration();
    ASSERT_EQ(sidebar.activeContentController(), sidebar.tableViewController());

    sidebar.setShowsOutlineView(true);
    TSChangesetOutlineViewController *outline = sidebar.outlineViewController();
    EXPECT_EQ(sidebar.activeContentController(), outline);
    EXPECT_EQ(outline->selectedItem(), chosen);
    EXPECT_TRUE(outline->isNodeExpanded(outline->nodeIndex().value(QStringLiteral("dir:src/deep")).get()));
    EXPECT_EQ(arrayController.selectionGeneration(), generation);
    EXPECT_TRUE(outline->view()->isVisibleTo(sidebar.view()));
    // The inactive list's view is taken out of the widget hierarchy, not merely hidden.
    EXPECT_FALSE(sidebar.tableViewController()->view()->parentWidget());
    // Gives the event loop time to lay out and paint before the grab. The saved image is not
    // compared with anything.
    QTest::qWait(50);
    sidebar.view()->grab().save(screenshotPath(QStringLiteral("changeset-outline-switched.png")));

    sidebar.setShowsOutlineView(false);
    EXPECT_EQ(sidebar.activeContentController(), sidebar.tableViewController());
    EXPECT_EQ(sidebar.tableViewController()->selectedItem(), chosen);
    EXPECT_EQ(arrayController.selectionGeneration(), generation);
    // The array controller is declared before the sidebar and so outlives it; the observations end
    // while both still exist.
    sidebar.removeObservations();
}

} // namespace
