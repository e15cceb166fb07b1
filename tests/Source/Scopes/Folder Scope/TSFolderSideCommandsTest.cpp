// The commands of a folder side: its context menu (which rows, which items
// are enabled with which arrows, the single row's file entries), the merge
// choices it stages, copied names, opening rows as comparisons (double
// click, Alt), what a drag carries and where drops go.

#include "FolderComparisonTestSupport.h"
#include "FolderSidesFixture.h"
#include "TSDragAndDropDelegate.h"
#include "TSFolderOutlineView.h"
#include "TSLFileURLMenuEntries.h"
#include "TSMainMenuIdentifiers.h"
#include "TSMainWindowController.h"
#include "TSWindowController.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One call of the document opener, as the constructor's callback stores it. The order of urls is
// kept because tests check which side's file comes first.
struct OpenedURLs
{
    QList<TSStagedURL> urls;
    bool inNewWindow = false;
};

// Three files side by side (a.txt on both sides, b.txt only on B, c.txt on
// both) and a folder sub holding d.txt on both sides, shown by two sides over
// a data source whose possibilities and choices the tests set.
class FolderSideCommandsTest : public testing::Test
{
protected:
    // The steps depend on each other: the files must be on disk before compare() builds the rows,
    // and the source needs those rows before the sides are built over it. With sub closed, the
    // tests address rows by index: 0 is a.txt, 1 is b.txt, 2 is c.txt and 3 is sub.
    FolderSideCommandsTest()
    {
        pair.a.writeFile(QStringLiteral("a.txt"), "a");
        pair.b.writeFile(QStringLiteral("a.txt"), "a2");
        pair.b.writeFile(QStringLiteral("b.txt"), "b");
        pair.a.writeFile(QStringLiteral("c.txt"), "c");
        pair.b.writeFile(QStringLiteral("c.txt"), "c");
        for (FolderFixture *side : {&pair.a, &pair.b}) {
            // sub and d.txt are made on both sides, so the folder row and the row inside it each
            // have a partner to open with.
            side->makeFolder(QStringLiteral("sub"));
            side->writeFile(QStringLiteral("sub/d.txt"), "d");
        }
        pair.compare();
        source.rows = pair.rows;
        sides = std::make_unique<FolderSides>(source);
        for (TSFolderViewController *side : {&sides->a, &sides->b}) {
            // Both sides get the same recorder, so opened lists the requests in the order they
            // came, whichever side sent them. Nothing is really opened.
            side->setDocumentOpener([this](const QList<TSStagedURL> &urls, bool inNewWindow) {
                opened.append({urls, inNewWindow});
            });
        }
    }

    TSFolderOutlineView *outline(int position) { return sides->side(position).outlineView(); }
    std::shared_ptr<TSFolderScopeRowData> row(const QString &path) { return pair.row(path); }
    // The context menu's item for the action, validated as the menu is about to show.
    QAction *menuItem(int position, const QByteArray &action)
    {
        // Asks the side for its menu on each call, so the item reflects the masks, rows and
        // selection of that moment. Tests therefore change the source or the selection first and
        // then call this again, rather than keep an item from an earlier call.
        QMenu *menu = sides->side(position).outlineViewContextMenu(outline(position));
        for (QAction *item : menu->actions()) {
            if (item->property(TSMainWindowController::ActionPropertyName).toByteArray() == action)
                return item;
        }
        // A missing action is recorded as a failure in its own right, so a renamed action is not
        // mistaken for a disabled one.
        ADD_FAILURE() << "no item for " << action.constData();
        return nullptr;
    }
    // "1 /path/name" for a file marked with spot 1, "- /path/name" for one without a spot.
    static QString described(const char *spot, const FolderFixture &side, const char *name)
    {
        return QStringLiteral("%1 %2").arg(QLatin1String(spot), side.url(QLatin1String(name)).toLocalFile());
    }
    // Turns staged URLs into the same text form that described() builds, so one list comparison
    // checks spots, paths and order together, and a mismatch prints readable paths.
    static QStringList spotsAndNames(const QList<TSStagedURL> &urls)
    {
        QStringList list;
        for (const TSStagedURL &url : urls) {
            // The spot is optional and is read only when present. The dash keeps "no spot" apart
            // from every number.
            list << QStringLiteral("%1 %2").arg(
                url.selectionSpot ? QString::number(*url.selectionSpot) : QStringLiteral("-"), url.url.toLocalFile());
        }
        return list;
    }

    // Members are destroyed in reverse order, so sides goes before the source and the pair it was
    // built on. Keep this order when adding members.
    FolderPairFixture pair;
    FakeFolderDataSource source;
    std::unique_ptr<FolderSides> sides;
    QList<OpenedURLs> opened;
};

// One row of the table below: the two masks given to the source, then the expected state of five
// menu items and the two arrow symbols. The arrows are checked against the possibility alone, the
// enabled states against both masks.
struct MergeItemCase
{
    const char *name;
    TSFolderMergeChoice possibility;
    TSFolderMergeChoice choice;
    bool copyRight;
    bool copyLeft;
    bool cloneRight;
    bool cloneLeft;
    bool chooseNone;
    const char *rightArrow;
    const char *leftArrow;
};

} // namespace

TEST_F(FolderSideCommandsTest, MergeItemsFollowThePossibilityAndChoiceMasks)
{
    // Neighbouring cases differ in few bits. 0x112 is 0x113 without bit 0x1, which turns off
    // copying right and unfills the right arrow but leaves the left one filled. 0x333 is 0x233
    // with 0x100 added, which turns off both clone items. The staged copy keeps 0x113 and sets the
    // choice to 0x11, which changes only the choose-none item.
    const MergeItemCase cases[] = {
        {"plain files on both sides", 0x113, 0, true, true, false, false, false, "arrowtriangle.right.fill",
         "arrowtriangle.left.fill"},
        {"folders on both sides", 0x233, 0, true, true, true, true, false, "arrowtriangle.right", "arrowtriangle.left"},
        {"files only on B", 0x112, 0, false, true, false, false, false, "arrowtriangle.right",
         "arrowtriangle.left.fill"},
        {"files and folders", 0x333, 0, true, true, false, false, false, "arrowtriangle.right", "arrowtriangle.left"},
        {"a staged copy", 0x113, 0x11, true, true, false, false, true, "arrowtriangle.right.fill",
         "arrowtriangle.left.fill"},
        {"a choice inherited from a cloned folder", 0x233, 0x10011, false, false, false, false, false,
         "arrowtriangle.right", "arrowtriangle.left"},
    };
    const auto rowA = row(QStringLiteral("/a.txt"));
    sides->side(0).setSelectedRowItems({rowA});
    for (const MergeItemCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The source looks masks up by the row's address, so the entry is overwritten for each
        // case and rowA must stay the same object throughout.
        source.possibilities[rowA.get()] = c.possibility;
        source.choices[rowA.get()] = c.choice;
        EXPECT_EQ(menuItem(0, "menuActionCopyRight")->isEnabled(), c.copyRight);
        EXPECT_EQ(menuItem(0, "menuActionCopyLeft")->isEnabled(), c.copyLeft);
        EXPECT_EQ(menuItem(0, "menuActionCloneRight")->isEnabled(), c.cloneRight);
        EXPECT_EQ(menuItem(0, "menuActionCloneLeft")->isEnabled(), c.cloneLeft);
        EXPECT_EQ(menuItem(0, "menuActionChooseNone")->isEnabled(), c.chooseNone);
        EXPECT_EQ(TSFolderSideContextMenu::arrowSymbol(1, c.possibility), QLatin1String(c.rightArrow));
        EXPECT_EQ(TSFolderSideContextMenu::arrowSymbol(2, c.possibility), QLatin1String(c.leftArrow));
    }
}

TEST_F(FolderSideCommandsTest, ARightClickOutsideTheSelectionSelectsThatRowAlone)
{
    struct Case
    {
        const char *name;
        QList<int> selected;
        int clicked;
        QList<int> contextRows;
        QList<int> selectedAfter;
    };
    // Rows 0 and 1 are selected in the first three cases. Clicking row 2 replaces them with {2},
    // clicking row 1 keeps both, and -1 stands for no row under the mouse, so the selection is
    // used as it is.
    const Case cases[] = {
        {"outside a selection", {0, 1}, 2, {2}, {2}},
        {"inside a multiple selection", {0, 1}, 1, {0, 1}, {0, 1}},
        {"on empty space", {0, 1}, -1, {0, 1}, {0, 1}},
        {"with nothing selected", {}, 3, {3}, {3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sides->selectRows(c.selected);
        outline(0)->setClickedRow(c.clicked);
        EXPECT_EQ(sides->side(0).contextMenu().rowIndexes(), c.contextRows);
        EXPECT_EQ(sides->selectedRows(0), c.selectedAfter);
        EXPECT_EQ(sides->selectedRows(1), c.selectedAfter) << "the other side mirrors the selection";
        // Clears the click so that the next case starts from its own selection and not from the
        // last clicked row.
        outline(0)->setClickedRow(-1);
    }
}

TEST_F(FolderSideCommandsTest, MergeActionsStageForTheContextRowsWhenPossible)
{
    const auto rowA = row(QStringLiteral("/a.txt"));
    const auto rowB = row(QStringLiteral("/b.txt"));
    source.possibilities[rowA.get()] = 0x113;
    source.possibilities[rowB.get()] = 0x112;
    sides->selectRows({0});
    // Row 0 is selected but row 1 is clicked, so the commands below must act on b.txt alone. If
    // they used the old selection, a.txt with 0x113 would allow the copy to the right that is
    // expected to be refused.
    outline(0)->setClickedRow(1);
    sides->side(0).menuActionCopyRight(nullptr);
    EXPECT_TRUE(source.stagings.isEmpty()) << "b.txt cannot go from A to B";
    sides->side(0).menuActionCopyLeft(nullptr);
    ASSERT_EQ(source.stagings.size(), 1);
    // 18 is 0x12: bit 0x2 for the left direction, which b.txt's mask 0x112 contains, together with
    // 0x10. The copy to the right further down gives 17, or 0x11, and choosing none gives 16, or
    // 0x10 with no direction bit.
    EXPECT_EQ(source.stagings[0].first, 18u);
    EXPECT_EQ(source.stagings[0].second, TSFolderScopeRowData::Rows{rowB});
    sides->side(0).menuActionCloneLeft(nullptr);
    EXPECT_EQ(source.stagings.size(), 1) << "no clone possible for files";
    sides->side(0).menuActionChooseNone(nullptr);
    ASSERT_EQ(source.stagings.size(), 2);
    EXPECT_EQ(source.stagings[1].first, 16u) << "a choice without direction clears";
    outline(0)->setClickedRow(-1);

    // Two rows go into a single staging, in row order. The command is sent from side 1 and still
    // stages 17, so right and left do not swap with the side that was used.
    sides->selectRows({0, 2});
    source.possibilities[row(QStringLiteral("/c.txt")).get()] = 0x113;
    sides->side(1).menuActionCopyRight(nullptr);
    ASSERT_EQ(source.stagings.size(), 3);
    EXPECT_EQ(source.stagings[2].first, 17u);
    EXPECT_EQ(source.stagings[2].second, (TSFolderScopeRowData::Rows{rowA, row(QStringLiteral("/c.txt"))}));
}

TEST_F(FolderSideCommandsTest, CopiedNamesAreJoinedByLineFeeds)
{
    // A known text is placed first, so that an untouched clipboard can be told from one
    // overwritten with an empty string.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    sides->selectRows({});
    sides->side(0).menuActionCopyFileName(nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "nothing to copy leaves it";
    // Side 0 copies both names although b.txt has no file there, so the names come from the rows
    // and not from the side's own files.
    sides->selectRows({0, 1});
    EXPECT_TRUE(menuItem(0, "menuActionCopyFileName")->isEnabled());
    sides->side(0).menuActionCopyFileName(nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a.txt\nb.txt")) << "b.txt is only on B";
}

TEST_F(FolderSideCommandsTest, OneContextRowAddsItsFilesEntriesAfterTheTaggedItem)
{
    // Collects the titles that follow the tagged item. The flag is updated after the check, so the
    // tagged item itself is left out of the list.
    const auto entriesAfterTag = [](QMenu *menu) {
        QStringList titles;
        bool after = false;
        for (QAction *item : menu->actions()) {
            if (after)
                titles << item->text();
            after = after || TSMenuItemTag(item) == TSFolderSideContextMenu::FileEntriesMenuItemTag;
        }
        return titles;
    };
    QObject owner;
    QStringList expected;
    // The expected titles come from the same function that supplies entries for a file, so the
    // test holds no fixed list of them.
    for (QAction *entry : defaultMenuEntries(pair.a.url(QStringLiteral("a.txt")), &owner))
        expected << entry->text();

    sides->selectRows({0});
    EXPECT_EQ(entriesAfterTag(sides->side(0).outlineViewContextMenu(outline(0))), expected);
    // Asking again for the same row must give the same list, so entries from the earlier call may
    // not pile up.
    EXPECT_EQ(entriesAfterTag(sides->side(0).outlineViewContextMenu(outline(0))), expected) << "not added twice";
    sides->selectRows({0, 2});
    EXPECT_TRUE(entriesAfterTag(sides->side(0).outlineViewContextMenu(outline(0))).isEmpty()) << "two rows: none";
    sides->selectRows({1});
    EXPECT_TRUE(entriesAfterTag(sides->side(0).outlineViewContextMenu(outline(0))).isEmpty()) << "no file on A";
}

TEST_F(FolderSideCommandsTest, EachSelectedRowOpensItsPairWithSelectionSpots)
{
    // Two rows make two separate requests, not one with three files. b.txt yields a single URL
    // that still carries spot 2, because the spot follows the folder side and not the place in the
    // list.
    sides->selectRows({0, 1});
    sides->side(0).openDocumentForSelection(nullptr);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(spotsAndNames(opened[0].urls),
              (QStringList{described("1", pair.a, "a.txt"), described("2", pair.b, "a.txt")}));
    EXPECT_EQ(spotsAndNames(opened[1].urls), QStringList{described("2", pair.b, "b.txt")});
    EXPECT_FALSE(opened[0].inNewWindow);

    opened.clear();
    sides->selectRows({0});
    // The same row opened from side 1 lists B first, yet B keeps spot 2 and A keeps spot 1. Only
    // the order changes with the side.
    sides->side(1).menuActionNewComparison(nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(spotsAndNames(opened[0].urls),
              (QStringList{described("2", pair.b, "a.txt"), described("1", pair.a, "a.txt")}))
        << "this side's item first, then the other side's";
    EXPECT_TRUE(menuItem(1, "menuActionNewComparison")->isEnabled());
    sides->selectRows({});
    EXPECT_FALSE(menuItem(1, "menuActionNewComparison")->isEnabled());
}

TEST_F(FolderSideCommandsTest, ContainingFolderOpensTheParentsPairWithoutSpots)
{
    sides->selectRows({0});
    EXPECT_FALSE(menuItem(0, "menuActionOpenContainingFolder")->isEnabled()) << "a top-level row has no parent row";
    // sub is expanded first so that d.txt is on show when it is selected.
    outline(0)->expand(sides->indexOf(QStringLiteral("/sub")));
    sides->side(0).setSelectedRowItems({row(QStringLiteral("/sub/d.txt"))});
    EXPECT_TRUE(menuItem(0, "menuActionOpenContainingFolder")->isEnabled());
    sides->side(0).menuActionOpenContainingFolder(nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(spotsAndNames(opened[0].urls),
              (QStringList{described("-", pair.a, "sub"), described("-", pair.b, "sub")}));
}

TEST_F(FolderSideCommandsTest, DoubleClickOpensLaterAndInANewWindowWithAlt)
{
    // With nothing selected, the first double click only selects row 2. Events are processed
    // before checking that nothing opened, since an opening put off until later would otherwise go
    // unnoticed.
    sides->selectRows({});
    outline(0)->setClickedRow(2);
    sides->side(0).outlineViewDoubleClick(outline(0), Qt::NoModifier);
    EXPECT_EQ(sides->selectedRows(0), QList<int>{2}) << "a click on nothing selected only selects";
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty());

    // The row is selected now, so the same double click does open it, but only when the event loop
    // runs. That is why opened is checked both before and after processEvents().
    sides->side(0).outlineViewDoubleClick(outline(0), Qt::NoModifier);
    EXPECT_TRUE(opened.isEmpty()) << "opened once the click is handled";
    QCoreApplication::processEvents();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_FALSE(opened[0].inNewWindow);
    EXPECT_EQ(spotsAndNames(opened[0].urls),
              (QStringList{described("1", pair.a, "c.txt"), described("2", pair.b, "c.txt")}));
    sides->side(1).outlineViewDoubleClick(outline(1), Qt::AltModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[1].inNewWindow);
    outline(0)->setClickedRow(-1);
}

TEST_F(FolderSideCommandsTest, QuickLookAndOutlineItemsValidate)
{
    sides->selectRows({});
    EXPECT_FALSE(menuItem(0, "quickLookSelection")->isEnabled());
    EXPECT_EQ(menuItem(0, "quickLookSelection")->text(), QStringLiteral("Quick Look"));
    EXPECT_TRUE(menuItem(0, "expandAll")->isEnabled()) << "sub is a folder";
    // Leaves the source with a single plain file, so there is no folder left to collapse and the
    // item must be disabled.
    source.rows = {row(QStringLiteral("/a.txt"))};
    EXPECT_FALSE(menuItem(0, "collapseAll")->isEnabled());
}

TEST_F(FolderSideCommandsTest, ADragCarriesThisSidesFilesAndTheOtherSidesUnlessShift)
{
    sides->selectRows({0, 1});
    const QModelIndexList shown = outline(0)->visibleRows();
    EXPECT_EQ(sides->side(0).outlineViewPasteboardWriterForItem(outline(0), shown[0]),
              pair.a.url(QStringLiteral("a.txt")));
    EXPECT_FALSE(sides->side(0).outlineViewPasteboardWriterForItem(outline(0), shown[1]).isValid())
        << "b.txt has no item on A";
    // Holds what the rows offer for side 0: only a.txt, as b.txt gave an invalid URL. Without
    // Shift, itemsToDrag() adds B's a.txt and b.txt, turning one URL into three. B's b.txt can
    // only come from the selected rows, so the selection made above must still stand.
    const QList<QUrl> own{pair.a.url(QStringLiteral("a.txt"))};
    EXPECT_EQ(outline(0)->itemsToDrag(own, Qt::NoModifier),
              (QList<QUrl>{pair.a.url(QStringLiteral("a.txt")), pair.b.url(QStringLiteral("a.txt")),
                           pair.b.url(QStringLiteral("b.txt"))}));
    EXPECT_EQ(outline(0)->itemsToDrag(own, Qt::ShiftModifier), own);
    EXPECT_FALSE(sides->side(0).outlineViewDraggingImageForItems(outline(0), own).isNull());
}

namespace {

// A window controller that takes drops and records them.
class RecordingDropWindowController : public TSWindowController, public TSDragAndDropDelegate
{
public:
    Qt::DropAction draggingEntered(QDropEvent *, QWidget *target) override
    {
        targets << target;
        return Qt::CopyAction;
    }
    Qt::DropAction draggingUpdated(QDropEvent *, QWidget *) override { return Qt::CopyAction; }
    bool performDragOperation(QDropEvent *info, QWidget *) override
    {
        dropped += info->mimeData()->urls();
        return true;
    }
    void draggingExited(QWidget *) override { }
    bool draggingTargetWantsPeriodicDraggingUpdates(QWidget *) override { return false; }

    QList<QWidget *> targets;
    QList<QUrl> dropped;
};

} // namespace

TEST_F(FolderSideCommandsTest, DropsGoToTheWindowsHandlerAndWithoutOneAreRefused)
{
    // The drop event only points to this data and does not own it, so data must outlive the event.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/dropped.txt"))});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The sides' window has no controller above it yet, so there is no handler to ask and both
    // calls must refuse.
    EXPECT_EQ(sides->side(1).outlineViewValidateDrop(outline(1), &drop, {}), Qt::IgnoreAction);
    EXPECT_FALSE(sides->side(1).outlineViewAcceptDrop(outline(1), &drop, {}));

    RecordingDropWindowController controller;
    // Placing the sides' window under the controller's window is all it takes for side 1 to find
    // the handler. The same event is then accepted, with the outline as its target.
    sides->window.setParent(controller.window());
    EXPECT_EQ(sides->side(1).dragAndDropDelegate(), &controller);
    EXPECT_EQ(sides->side(1).outlineViewValidateDrop(outline(1), &drop, {}), Qt::CopyAction);
    EXPECT_EQ(controller.targets, QList<QWidget *>{outline(1)});
    EXPECT_TRUE(sides->side(1).outlineViewAcceptDrop(outline(1), &drop, {}));
    EXPECT_EQ(controller.dropped, data.urls());
    // A parent widget deletes its children, but this window is a member of FolderSides and is
    // destroyed with it. It must be detached before the local controller goes out of scope.
    sides->window.setParent(nullptr);
}
