/*
 * Sends hand-built changes to a changeset item array controller and compares what comes out: the
 * rows of the attached data source, the controller's own arranged objects and its selection. Lists
 * go in through apply(), which wraps them in a TSChangesetChange, and are read back through
 * rowTexts(), arrangedTexts() or selectedName(). Rows and arranged objects share one numbering in
 * which header rows count, so the selection indexes used here include the headers. The cases cover
 * grouping by directory, filters, file extensions, row signals and selection, and end with a
 * controller that takes its items from a model.
 */
#include "TSChangesetItemArrayController.h"
#include "ChangesetTestSupport.h"
#include "TSChangesetChange.h"
#include "TSChangesetModel.h"
#include "TSDiffableDataSource.h"

#include <QSignalSpy>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Item = TSChangesetItem;
using Controller = TSChangesetItemArrayController;

// What a row of the data source shows: a header's title, "-" for the null row, or the item's identifier.
QVariant cellText(const TSDiffableDataSource::Row &row, int role)
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // Item rows are answered here, so the code below deals with section rows only, and the section
    // pointer of those may still be null.
    if (!row.isSectionRow())
        return row.itemIdentifier;
    // A null section heads a list that has no directories at all, and "-" makes that row visible
    // in the expected texts.
    if (!row.section)
        return QStringLiteral("-");
    // The cast is unchecked: it relies on every non-null section in these tests being a header
    // item.
    const auto *header = static_cast<TSChangesetTableViewHeaderItem *>(row.section.get());
    // A label wins over the path. Without one the components are joined, so "src" and "lib" would
    // read "src/lib".
    return header->label().isEmpty() ? header->pathComponents().join(u'/') : header->label();
}

// Googletest builds a new fixture for each test, so items, selection and filters never carry over
// from one test to the next.
class TSChangesetItemArrayControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        controller.setSortMode(Controller::SortByDirectory);
        // The tests read the rows straight after apply() without asking for a rearrangement, so
        // the controller has to arrange new content by itself.
        controller.setAutomaticallyRearrangesObjects(true);
        controller.setClearsFilterPredicateOnInsertion(false);
        controller.setDataSource(&dataSource);
    }
    // An item without any working-copy path.
    Item::Pointer unplacedItem(const QString &name)
    {
        // The resource is given no relative path, which is what sends the item to the "Unknown
        // Path" group or behind the null row.
        return Item::changesetItemWithLabel(QString(), {files.resource("u/" + name)}, Item::Changed);
    }
    // With neither inserted nor removed items given, the whole list is reported as inserted. As
    // soon as one of the two is given, both are passed on as they are, so apply({bare}, {}, {c,
    // txt}) reports two removals and no insertion.
    void apply(const QList<Item::Pointer> &items, const QList<Item::Pointer> &inserted = {},
               const QList<Item::Pointer> &removed = {}, bool initial = false)
    {
        controller.applyChange(TSChangesetChange(items, inserted.isEmpty() && removed.isEmpty() ? items : inserted,
                                                 removed, initial, false));
    }
    QStringList rowTexts() const
    {
        QStringList texts;
        for (int row = 0; row < dataSource.rowCount(); ++row)
            texts.append(dataSource.data(dataSource.index(row), Qt::DisplayRole).toString());
        return texts;
    }
    QStringList arrangedTexts() const
    {
        QStringList texts;
        for (const auto &object : controller.arrangedObjects()) {
            // Headers and the null object both yield no item here, so the else branch has to tell
            // them apart by the object itself.
            if (const auto item = controller.changesetItemForObject(object))
                texts.append(item->displayName());
            else
                texts.append(object ? QStringLiteral("[header]") : QStringLiteral("[null]"));
        }
        return texts;
    }
    QString selectedName() const
    {
        const auto item = controller.firstSelectedChangesetItem();
        // Without a selected item this gives a null string, so a failing test reports a text
        // mismatch instead of dereferencing null.
        return item ? item->displayName() : QString();
    }

    ChangesetFiles files;
    Controller controller;
    TSDiffableDataSource dataSource{cellText};
};

TEST_F(TSChangesetItemArrayControllerTest, GroupsItemsUnderOneHeaderPerDirectory)
{
    // The input mixes the folders on purpose. Groups come out in a fixed order, unknown, root,
    // doc, src, while items inside a group keep the order they were given in: b.c stays before a.c
    // and top.txt before README.
    apply({unplacedItem("loose.txt"), files.item("top.txt"), files.item("src/b.c"), files.item("doc/x.md"),
           files.item("src/a.c"), files.item("README")});
    EXPECT_EQ(rowTexts(),
              QStringList({"Unknown Path", "changesetItem:loose.txt", "Root Path", "changesetItem:top.txt",
                           "changesetItem:README", "doc", "changesetItem:doc/x.md", "src", "changesetItem:src/b.c",
                           "changesetItem:src/a.c"}));
    // The same arrangement seen from the controller: display names hold only the last path
    // component, where the rows show identifiers with the full path.
    EXPECT_EQ(arrangedTexts(),
              QStringList({"[header]", "loose.txt", "[header]", "top.txt", "README", "[header]", "x.md", "[header]",
                           "b.c", "a.c"}));
    EXPECT_FALSE(controller.emptyArrangedObjects());
}

// Git names an untracked folder with a slash at its end: the folder is an
// item of the folder that holds it, not a group of its own.
TEST_F(TSChangesetItemArrayControllerTest, AnUntrackedFolderSitsUnderTheFolderThatHoldsIt)
{
    apply({files.item("top.txt"), files.item("newdir/", Item::Untracked), files.item("src/a.c"),
           files.item("src/lib/", Item::Untracked)});
    // The slash at the end stays part of the identifier, even though it is ignored when the
    // holding folder is worked out.
    EXPECT_EQ(rowTexts(),
              QStringList({"Root Path", "changesetItem:top.txt", "changesetItem:newdir/", "src",
                           "changesetItem:src/a.c", "changesetItem:src/lib/"}));
}

TEST_F(TSChangesetItemArrayControllerTest, ListWithoutDirectoriesIsFlatBehindTheNullRow)
{
    // No item has a path, so there is nothing to group by and the section is null. In the grouping
    // test the same kind of item gets an "Unknown Path" header because it stands beside items with
    // paths.
    apply({unplacedItem("one.txt"), unplacedItem("two.txt")});
    EXPECT_EQ(rowTexts(), QStringList({"-", "changesetItem:one.txt", "changesetItem:two.txt"}));
    EXPECT_EQ(arrangedTexts(), QStringList({"[null]", "one.txt", "two.txt"}));
    apply({});
    EXPECT_TRUE(controller.emptyArrangedObjects());
    // The null row outlives the last item, so a row count of 1 does not mean there is something to
    // show; emptyArrangedObjects() is what answers that.
    EXPECT_EQ(rowTexts(), QStringList({"-"}));
}

TEST_F(TSChangesetItemArrayControllerTest, HeaderObjectsLastAcrossChanges)
{
    const auto first = files.item("src/a.c");
    apply({first});
    const auto header = controller.arrangedObjects().first();
    apply({first, files.item("src/b.c")});
    // This compares the header objects, not their titles: a header built anew for the same folder
    // would fail here.
    EXPECT_EQ(controller.arrangedObjects().first(), header);
}

TEST_F(TSChangesetItemArrayControllerTest, RepeatedStableIdentifiersGetNumbers)
{
    // The first item keeps the plain identifier and repeats are numbered from 1 in list order, so
    // the third one ends in "#2". Without the numbers the three items would share one key and the
    // map below could not hold them all.
    apply({files.item("same.txt"), files.item("same.txt"), files.item("same.txt")});
    EXPECT_EQ(
        rowTexts(),
        QStringList({"Root Path", "changesetItem:same.txt", "changesetItem:same.txt#1", "changesetItem:same.txt#2"}));
    EXPECT_EQ(controller.itemsByStableIdentifier().size(), 3);
    EXPECT_EQ(controller.changesetItemForStableIdentifier("changesetItem:same.txt#2"), controller.content().last());
    EXPECT_FALSE(controller.changesetItemForStableIdentifier(QString()));
}

// One row of the filter table: the conditions to set, the names expected to remain in list order,
// and whether a predicate should exist afterwards.
struct FilterCase
{
    const char *name;
    // One bit per status, at the position of the status value, so several statuses are combined
    // with a bitwise or.
    quint8 statusMask;
    QString text;
    // Extensions to hide, not to show. The empty string stands for files without an extension.
    QSet<QString> excluded;
    QStringList shown;
    bool predicateSet;
};

class ItemFilterTest : public TSChangesetItemArrayControllerTest, public testing::WithParamInterface<FilterCase>
{
};

TEST_P(ItemFilterTest, ShowsOnlyWhatPassesEveryCondition)
{
    const FilterCase &row = GetParam();
    apply({files.item("main.c", Item::Changed), files.item("notes.txt", Item::Added),
           files.item("Makefile", Item::Deleted), files.item("main.h", Item::Untracked)});
    // The filters are set after the items have arrived, so the filtered list must follow them
    // without another change coming in.
    controller.setStatusFilterMask(row.statusMask, row.text);
    controller.setFilteredFileExtensions(row.excluded);
    QStringList shown;
    for (const auto &item : controller.filteredChangesetItems())
        shown.append(item->displayName());
    EXPECT_EQ(shown, row.shown);
    EXPECT_EQ(bool(controller.filterPredicate()), row.predicateSet);
}

// The four files are main.c, notes.txt, Makefile and main.h. Blanks around a word are ignored, a
// leading "\!" turns the match round, and excluding "" hides Makefile alone. In the last row the
// mask leaves only main.h, which also contains "main" and is not a "c" file, so it passes all
// three conditions. The names become part of the test names and must therefore be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Filters, ItemFilterTest,
    testing::Values(
        FilterCase{
            "Nothing", Controller::AllStatusesMask, "", {}, {"main.c", "notes.txt", "Makefile", "main.h"}, false},
        FilterCase{"OnlyChanged", 1 << Item::Changed, "", {}, {"main.c"}, true},
        FilterCase{"ChangedOrAdded", (1 << Item::Changed) | (1 << Item::Added), "", {}, {"main.c", "notes.txt"}, true},
        FilterCase{"Word", Controller::AllStatusesMask, "main", {}, {"main.c", "main.h"}, true},
        FilterCase{"WordWithBlanks", Controller::AllStatusesMask, "  main  ", {}, {"main.c", "main.h"}, true},
        FilterCase{"NegatedWord", Controller::AllStatusesMask, "\\! main", {}, {"notes.txt", "Makefile"}, true},
        FilterCase{"NoExtension", Controller::AllStatusesMask, "", {""}, {"main.c", "notes.txt", "main.h"}, true},
        FilterCase{"TwoExtensions", Controller::AllStatusesMask, "", {"c", "h"}, {"notes.txt", "Makefile"}, true},
        FilterCase{"All", 1 << Item::Untracked, "main", {"c"}, {"main.h"}, true}),
    [](const testing::TestParamInfo<FilterCase> &info) { return info.param.name; });

TEST_F(TSChangesetItemArrayControllerTest, FileExtensionsGrowWithInsertionsAndAreRecountedAfterRemovals)
{
    const auto c = files.item("a.c"), txt = files.item("b.txt"), bare = files.item("LICENSE");
    QSignalSpy told(&controller, &Controller::contentFileExtensionsChanged);
    apply({c, txt});
    EXPECT_EQ(controller.contentFileExtensions(), QSet<QString>({"c", "txt"}));
    // Only the new file is reported as inserted, so its empty extension must be added to the known
    // set rather than replace it.
    apply({c, txt, bare}, {bare});
    EXPECT_EQ(controller.contentFileExtensions(), QSet<QString>({"c", "txt", ""}));
    const qsizetype before = told.size();
    apply({c, txt, bare}, {c});
    EXPECT_EQ(told.size(), before) << "no new extension, no notice";
    // A removal cannot simply subtract extensions, as other files may share them. The set is taken
    // from what remains, here LICENSE alone.
    apply({bare}, {}, {c, txt});
    EXPECT_EQ(controller.contentFileExtensions(), QSet<QString>({""}));
}

TEST_F(TSChangesetItemArrayControllerTest, StagingAFileReloadsItsRowAndANewFileIsInserted)
{
    const auto staged = files.item("a.txt"), other = files.item("b.txt");
    apply({staged, other});
    // The spies are attached after the first change, so they count only what the second one
    // causes.
    QSignalSpy changed(&dataSource, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&dataSource, &QAbstractItemModel::rowsInserted);
    staged->setStagedState(Item::Staged);
    apply({staged, other, files.item("c.txt")});
    // One signal means that only the row whose look changed is reloaded; b.txt, which is the same
    // as before, must not be.
    ASSERT_EQ(changed.size(), 1);
    // Row 0 is the "Root Path" header, so a.txt is at row 1, b.txt at row 2 and the new c.txt at
    // row 3.
    EXPECT_EQ(changed.first().first().toModelIndex().row(), 1);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.first().at(1).toInt(), 3);
    // The appearance packs both values into one number, with the staged state in the low byte and
    // the status above it, so a change of either gives a different number.
    EXPECT_EQ(controller.appearanceByStableIdentifier().value("changesetItem:a.txt"),
              Item::Changed * 256 + Item::Staged);
}

TEST_F(TSChangesetItemArrayControllerTest, RemovedAndMovedRowsFollowTheSnapshot)
{
    const auto a = files.item("a.txt"), b = files.item("b.txt"), c = files.item("c.txt");
    apply({a, b, c});
    QSignalSpy removed(&dataSource, &QAbstractItemModel::rowsRemoved);
    apply({c, a}, {}, {b});
    // Only b.txt may be removed. Had the swap of a.txt and c.txt been done by removing and
    // inserting, the count would be higher.
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(rowTexts(), QStringList({"Root Path", "changesetItem:c.txt", "changesetItem:a.txt"}));
}

TEST_F(TSChangesetItemArrayControllerTest, SelectionStaysOnTheRowOfAReplacedItemOrFindsItsPathAgain)
{
    apply({files.item("a.txt"), files.item("b.txt"), files.item("c.txt")});
    // Row 0 is the header, so index 3 is the third file.
    controller.setSelectionIndex(3);
    ASSERT_EQ(selectedName(), "c.txt");
    const quint64 generation = controller.selectionGeneration();

    // New objects, same order: the row stays and now shows the new object.
    const auto newC = files.item("c.txt");
    apply({files.item("a.txt"), files.item("b.txt"), newC});
    EXPECT_EQ(controller.selectionIndexes(), QList<qsizetype>({3}));
    EXPECT_EQ(controller.firstSelectedChangesetItem(), newC);
    // The index list is the same as before, so the generation number is what shows that the
    // selected object was replaced.
    EXPECT_GT(controller.selectionGeneration(), generation);

    // The list shrank below the selected row: the file is found by its path.
    const auto lastC = files.item("c.txt");
    // Only the header and one file are left, so index 3 no longer exists and the item has to be
    // found at row 1.
    apply({lastC});
    EXPECT_EQ(controller.firstSelectedChangesetItem(), lastC);
}

TEST_F(TSChangesetItemArrayControllerTest, FirstSelectionSkipsUntrackedFilesInsideFolders)
{
    apply({files.item("new/inner.txt", Item::Untracked), files.item("top-new.txt", Item::Untracked),
           files.item("src/edited.c", Item::Changed)},
          {}, {}, true);
    EXPECT_TRUE(controller.lastChangeWasInitial());
    EXPECT_EQ(controller.initialSelection()->displayName(), "top-new.txt");
    EXPECT_EQ(selectedName(), "top-new.txt");

    // This controller has no data source, so the first selection must not depend on one.
    Controller fresh;
    fresh.setSortMode(Controller::SortByDirectory);
    const auto edited = files.item("src/edited.c", Item::Changed);
    // The folder "new" sorts before "src", so inner.txt would be the first item. It is passed over
    // because it is untracked and lies in a folder.
    fresh.applyChange(TSChangesetChange({files.item("new/inner.txt", Item::Untracked), edited}, {}, {}, true, false));
    EXPECT_EQ(fresh.initialSelection(), edited);
    EXPECT_EQ(fresh.firstSelectedChangesetItem(), edited);
}

TEST_F(TSChangesetItemArrayControllerTest, FirstSelectionIsNotMadeAfterTheUserChose)
{
    Controller chosen;
    // The controller is still empty and index 5 points at nothing, yet setting it counts as a
    // choice and blocks the initial selection.
    chosen.setSelectionIndexes(QList<qsizetype>({5}));
    chosen.applyChange(TSChangesetChange({files.item("a.txt")}, {}, {}, true, false));
    EXPECT_FALSE(chosen.initialSelection());
}

TEST_F(TSChangesetItemArrayControllerTest, HeaderRowsNeverStaySelected)
{
    apply({files.item("a.txt"), files.item("src/b.c")});
    // The rows are header, a.txt, header, b.c. Indexes 0 and 2 are headers and drop out when the
    // list is rearranged, which leaves 1.
    controller.setSelectionIndexes(QList<qsizetype>({0, 1, 2}));
    controller.rearrangeObjects();
    EXPECT_EQ(controller.selectionIndexes(), QList<qsizetype>({1}));
}

TEST_F(TSChangesetItemArrayControllerTest, FollowsItsModelAndShowsTheStatusesPresent)
{
    auto scheduler = std::make_shared<ManualScheduler>();
    auto model = std::make_shared<TSChangesetModel>(qint32(getpid()), scheduler);
    Controller following;
    following.setChangesetModel(model);
    model->applyItems({files.item("a.txt", Item::Added), files.item("b.txt", Item::Deleted)}, true);
    // Runs what waits on the manual scheduler and then what waits in Qt's event queue, so that the
    // controller has caught up before it is read.
    scheduler->runQueue();
    QCoreApplication::processEvents();
    EXPECT_EQ(following.content().size(), 2);
    EXPECT_EQ(following.status(), TSChangesetModel::Finished);
    EXPECT_EQ(following.filterButtonsVisibilityMask(), (1 << Item::Added) | (1 << Item::Deleted));

    // Taking the model away must clear what came from it, content and status, and leave a filter
    // mask that lets every status through.
    following.setChangesetModel(nullptr);
    EXPECT_TRUE(following.content().isEmpty());
    EXPECT_EQ(following.status(), 0);
    EXPECT_EQ(following.statusFilterMask(), Controller::AllStatusesMask);
}

} // namespace
