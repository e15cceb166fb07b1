/*
 * Drives the folder scope's data controller through a fixture with two small trees and checks the
 * rows it shows, their order, the counts per side and the staged merge choices. Tests may add
 * entries before they call open(), which brings the trees into the controller. Filters and
 * searches are read back at once, whereas a new sort regenerates the rows, so the tests wait for
 * them before reading the order. The last test drives the observer that decides when a difference
 * may be computed, using trees placed straight into the data cache.
 */
#include "FolderComparisonTestSupport.h"
#include "FolderScopeFixture.h"
#include "TSDataType.h"
#include "TSFolderNameSearch.h"
#include "TSFolderScopeDataObserver.h"
#include "TSOrigin.h"
#include "TSResource.h"

#include "../../Document/ScopeDataObserverTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Lists a row before its descendants, going down only into the contents the row itself offers, so
// children hidden by a filter do not appear. Rows without contents count as having no children.
QStringList visiblePaths(const TSFolderScopeRowData::Rows &rows)
{
    QStringList paths;
    for (const auto &row : rows) {
        paths << rowPath(*row);
        paths << visiblePaths(row->contents().value_or(TSFolderScopeRowData::Rows()));
    }
    return paths;
}

// Puts both sides of a comparison in one order, for checks that concern which rows are there and
// not how the controller sorts them.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

class TSFolderScopeDataControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The shared entries come first and the differing ones after them. At the top level side A
        // ends up with five entries and side B with four, which the row counts rely on.
        for (FolderFixture *side : {&f.pair.a, &f.pair.b}) {
            side->makeFolder(QStringLiteral("dir"));
            side->writeFile(QStringLiteral("same.txt"), "same");
            side->writeFile(QStringLiteral("dir/inner.txt"), "inner");
        }
        f.pair.a.writeFile(QStringLiteral("diff.txt"), "a");
        f.pair.b.writeFile(QStringLiteral("diff.txt"), "bb");
        f.pair.a.writeFile(QStringLiteral("dir/Ünïcode.txt"), "a");
        f.pair.b.writeFile(QStringLiteral("dir/Ünïcode.txt"), "bb");
        f.pair.a.writeFile(QStringLiteral("onlyA.txt"), "a");
        f.pair.a.writeFile(QStringLiteral("Straße.txt"), "a");
        f.pair.b.writeFile(QStringLiteral("onlyB.txt"), "b");
    }

    FolderScopeFixture f;
};

} // namespace

TEST_F(TSFolderScopeDataControllerTest, FilterBitsAndNameSearchChooseTheVisibleRows)
{
    f.open();
    const QStringList all = {"/dir",       "/dir/inner.txt", "/dir/Ünïcode.txt", "/diff.txt",
                             "/onlyA.txt", "/onlyB.txt",     "/same.txt",        "/Straße.txt"};
    // A row has to pass both the filter bits and the search, and a folder also stays when
    // something below it passes. "unicode" therefore brings "/dir" along with its file, while
    // "inner" under the Different filter shows nothing: the file matches by name but is equal, and
    // the folder differs but does not match by name.
    const struct
    {
        TSFolderFilterType filter;
        const char *search;
        QStringList expected;
    } cases[] = {
        {TSFolderFilterAll, "", all},
        {0, "", {}},
        {0, "same", {}},
        {TSFolderFilterUnmatched | TSFolderFilterDifferent,
         "",
         {"/dir", "/dir/Ünïcode.txt", "/diff.txt", "/onlyA.txt", "/onlyB.txt", "/Straße.txt"}},
        // An unchanged file keeps its changed folder visible.
        {TSFolderFilterEqual, "", {"/dir", "/dir/inner.txt", "/same.txt"}},
        {TSFolderFilterUnmatched, "", {"/onlyA.txt", "/onlyB.txt", "/Straße.txt"}},
        // Case and diacritics are ignored, and case folding is the full one.
        {TSFolderFilterAll, "unicode", {"/dir", "/dir/Ünïcode.txt"}},
        {TSFolderFilterAll, "STRASSE", {"/Straße.txt"}},
        {TSFolderFilterAll, "ONLY", {"/onlyA.txt", "/onlyB.txt"}},
        // A matching folder shows only its matching descendants.
        {TSFolderFilterAll, "dir", {"/dir"}},
        {TSFolderFilterDifferent, "inner", {}},
        // Bits without a meaning select nothing.
        {1, "", {}},
        {16, "", {}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(QStringLiteral("filter %1 search \"%2\"")
                         .arg(testCase.filter)
                         .arg(QString::fromUtf8(testCase.search))
                         .toStdString());
        // The same controller serves the whole table, so both settings are replaced for each case;
        // otherwise a search left from the case before would narrow the next one.
        f.controller->setFilterType(testCase.filter);
        f.controller->setSearchFilterString(QString::fromUtf8(testCase.search));
        EXPECT_EQ(sorted(visiblePaths(f.controller->contents().value_or(TSFolderScopeRowData::Rows()))),
                  sorted(testCase.expected));
    }
    // Filtering never touches the generated rows.
    EXPECT_EQ(sorted(visiblePaths(*f.controller->unfilteredContents())), sorted(all));
}

TEST(TSFolderNameSearchTest, FoldsCaseAndDiacriticsInBothForms)
{
    // The same name in two Unicode forms: here each accented letter is a plain e followed by the
    // combining accent U+0301, below it is the single character U+00E9.
    const QString decomposed = QStringLiteral("Re\u0301sume\u0301.txt");
    const QString precomposed = QStringLiteral("R\u00e9sum\u00e9.txt");
    EXPECT_TRUE(TSFolderNameSearch(QStringLiteral("resume")).matches(decomposed));
    EXPECT_TRUE(TSFolderNameSearch(QStringLiteral("RÉSUMÉ")).matches(precomposed));
    EXPECT_TRUE(TSFolderNameSearch(precomposed).matches(decomposed));
    // Folding must not turn into loose matching: after "resume" the name goes on with a dot, not
    // with an s.
    EXPECT_FALSE(TSFolderNameSearch(QStringLiteral("resumes")).matches(precomposed));
    // An empty search matches any name, which is how no search at all behaves.
    EXPECT_TRUE(TSFolderNameSearch(QString()).matches(precomposed));
}

TEST_F(TSFolderScopeDataControllerTest, FlatRowsGoLevelByLevelAndSidesCountRootRowsOnly)
{
    // Added before open() so that the tree has a third level.
    f.pair.a.makeFolder(QStringLiteral("dir/deeper"));
    f.pair.a.writeFile(QStringLiteral("dir/deeper/leaf"), "x");
    f.open();
    const QStringList flat = [&] {
        QStringList paths;
        for (const auto &row : f.controller->flatUnfilteredContents())
            paths << rowPath(*row);
        return paths;
    }();
    const QStringList roots = {"/dir", "/diff.txt", "/onlyA.txt", "/onlyB.txt", "/same.txt", "/Straße.txt"};
    // The flat list has ten rows: six root rows at 0 to 5, the three children of "/dir" at 6 to 8,
    // and the leaf at 9. Going depth first would put the children of "/dir" directly after it.
    // Within a level the order is left open by sorting.
    EXPECT_EQ(sorted(flat.mid(0, 6)), sorted(roots));
    EXPECT_EQ(sorted(flat.mid(6, 3)), sorted(QStringList{"/dir/deeper", "/dir/inner.txt", "/dir/Ünïcode.txt"}));
    EXPECT_EQ(flat.mid(9), QStringList{"/dir/deeper/leaf"});
    // "/dir/deeper" and its leaf are on side A only but do not raise the count, which stays at A's
    // five root entries.
    EXPECT_EQ(f.controller->rowCountA(), 5u);
    EXPECT_EQ(f.controller->rowCountB(), 4u);
    EXPECT_TRUE(f.controller->hasFolders());
    EXPECT_TRUE(f.controller->finalizedContents());
    // A root row beyond the end gives null.
    EXPECT_EQ(f.controller->rowDataForRootRow(99), nullptr);
}

TEST_F(TSFolderScopeDataControllerTest, SortTypeFlipsTheDirectionOnlyWhenItIsTheCurrentOne)
{
    f.open();
    const auto rootNames = [&] {
        QStringList names;
        for (const auto &row : *f.controller->contents())
            names << row->fileName();
        return names;
    };
    const QStringList ascending = rootNames();
    // Type 0 is already the current one, so choosing it again turns the order to descending.
    f.controller->setSortType(0);
    f.waitForRows();
    EXPECT_FALSE(f.controller->sortAscending());
    QStringList reversed = ascending;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(rootNames(), reversed);

    // A different type keeps the direction it finds, here still descending.
    f.controller->setSortType(1);
    f.waitForRows();
    EXPECT_FALSE(f.controller->sortAscending());
    EXPECT_EQ(f.controller->sortType(), 1);

    // The selection is stored before the one regeneration starts.
    f.controller->setSortType(1, 1);
    EXPECT_EQ(f.controller->sortSelection(), 1);
    EXPECT_TRUE(f.controller->sortAscending());
    // Read without waiting: changing the selection and flipping the direction together must start
    // one regeneration, not one for each.
    EXPECT_EQ(f.controller->numberOfContentCreationOperations(), 1);
}

TEST_F(TSFolderScopeDataControllerTest, OnlyTheLastOfTwoQuickSortChangesDelivers)
{
    f.open();
    const QString first = f.controller->contents()->first()->fileName();
    // Attached after open(), so the reloads of the first display are not counted.
    QSignalSpy reloads(f.controller.get(), &TSFolderScopeDataController::reloadDataRequested);
    f.controller->setSortType(0);
    // The second call flips the direction back before the first result has been taken over. The
    // order ends as it began, and the result of the first call must not cause a reload of its own.
    f.controller->setSortType(0);
    f.waitForRows();
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_TRUE(f.controller->sortAscending());
    EXPECT_EQ(f.controller->contents()->first()->fileName(), first);
}

TEST_F(TSFolderScopeDataControllerTest, OneSideIsShownWithoutDifferences)
{
    QSignalSpy modes(f.controller.get(), &TSFolderScopeDataController::presentationModeChanged);
    f.open(false, false);
    EXPECT_EQ(f.controller->presentationMode(), TSFolderScopeDataController::PresentationModeA);
    ASSERT_TRUE(f.controller->contents());
    // Side A's rows are shown without a difference, but the contents do not count as final.
    EXPECT_EQ(f.controller->rowCountA(), 5u);
    EXPECT_EQ(f.controller->rowCountB(), 0u);
    EXPECT_FALSE(f.controller->finalizedContents());
}

TEST_F(TSFolderScopeDataControllerTest, TwoSidesWaitForTheirDifferences)
{
    f.open(false, true);
    EXPECT_EQ(f.controller->presentationMode(), TSFolderScopeDataController::PresentationModeBoth);
    // Side A's rows, generated before B's tree arrived, are all there is.
    EXPECT_EQ(f.controller->rowCountB(), 0u);
    // With both sides present the controller asks for differences, and until they arrive the
    // contents are not final.
    EXPECT_TRUE(f.controller->needsDiffs());
    EXPECT_FALSE(f.controller->hasDiffs());
    EXPECT_FALSE(f.controller->finalizedContents());
}

TEST_F(TSFolderScopeDataControllerTest, SnapshotListsValidCopiesBySourcePath)
{
    f.open();
    // Turns the displayed order to descending, so a snapshot that merely followed the rows would
    // come out reversed.
    f.controller->setSortType(0);
    f.waitForRows();
    f.controller->stageMergeChoice(
        0x11,
        {f.row(QStringLiteral("/same.txt")), f.row(QStringLiteral("/diff.txt")), f.row(QStringLiteral("/onlyA.txt"))});
    // Staged last and in the other direction, yet listed between "/onlyA.txt" and "/same.txt",
    // since neither the order of staging nor the direction affects the snapshot.
    f.controller->stageMergeChoice(0x12, {f.row(QStringLiteral("/onlyB.txt"))});
    QStringList paths;
    for (const auto &item : f.controller->mergeChoicesSnapshot())
        paths << item.fromRelativePath();
    EXPECT_EQ(paths, (QStringList{"/diff.txt", "/onlyA.txt", "/onlyB.txt", "/same.txt"}));
    EXPECT_EQ(f.controller->mergeChoiceCount(), 4u);
}

TEST_F(TSFolderScopeDataControllerTest, SwappingKeepsStagedChoicesAndAnotherFolderDropsThem)
{
    f.open();
    f.controller->stageMergeChoice(0x11, {f.row(QStringLiteral("/onlyA.txt"))});
    // The search is set before the expansion state, and the last check asks for the state under
    // this same search string.
    f.controller->setSearchFilterString(QStringLiteral("only"));
    f.controller->setCurrentExpansionState(std::make_shared<TSFolderExpansionState>());
    // Swapping keeps the same two folders, so the staged choice and the expansion state still
    // apply.
    f.files.swapAB();
    EXPECT_EQ(f.controller->mergeChoiceCount(), 1u);
    EXPECT_TRUE(f.controller->currentExpansionState());

    FolderFixture other;
    // Replaces the folder on side A. The staged choice and the remembered expansion belong to the
    // old pair and must go.
    f.files.addObjects({TSResource::makeResource(other.url(), false, TSOrigin::FileOpen)},
                       {TSFileArrayController::SpotA});
    EXPECT_EQ(f.controller->mergeChoiceCount(), 0u);
    EXPECT_FALSE(f.controller->expansionStateForSearchFilterString(QStringLiteral("only")));
}

namespace {

// Makes the inherited decision callable from the test without changing what it does.
class ExposedFolderObserver : public TSFolderScopeDataObserver
{
public:
    using TSFolderScopeDataObserver::shouldBeginGenerationOfDifferenceData;
};

// Gives a file a scanned tree without running a scan: the tree goes into the shared cache under
// the file and its data type, and the entry is then marked as finished.
std::shared_ptr<TSFile> fileWithTree(const std::shared_ptr<TSFileSystemItemRep> &tree)
{
    auto file = TSFile::makeWithResource(nullptr);
    // The pointer is converted to the base type first because a QVariant remembers the exact type
    // it was given, and a pointer to the derived class would be a different type to whoever reads
    // it.
    TSDataRepCache::sharedCache().cacheData(QVariant::fromValue(std::shared_ptr<TSDataRep>(tree)), file,
                                            TSDataTypeTSFileSystemItemRep);
    entryOf(*file, TSDataTypeTSFileSystemItemRep).setStatus(TSStatus_Finished);
    return file;
}

} // namespace

TEST(TSFolderScopeDataObserverTest, TreesScannedToDifferentStagesWaitForANewStatus)
{
    FolderFixture fine;
    FolderFixture coarse;
    fine.writeFile(QStringLiteral("a"), "a");
    coarse.writeFile(QStringLiteral("a"), "b");
    TSFileSystemItemRep::resetFileRepCache();
    // The two trees are hashed to different depths on purpose: this one includes file contents,
    // the next stops at directory contents.
    ASSERT_TRUE(hashItem(fine.root(), FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent).error.isNull());
    ASSERT_TRUE(hashItem(coarse.root(), FileSystemItemRepHashGranularityIncludesDirectoryContent).error.isNull());
    const auto fileA = fileWithTree(fine.root());
    const auto fileB = fileWithTree(coarse.root());
    // Uses the tree of fileA again, so this pair is certain to be at the same stage.
    const auto sameStage = fileWithTree(fine.root());

    ExposedFolderObserver observer;
    observer.setFileA(fileA, fileB, TSDifference::make(fileA, fileB, nullptr, nullptr, {}),
                      TSDataTypeTSFileSystemItemRep);
    // With unequal stages the answer depends on the argument: false holds the difference back,
    // true lets it begin. The equal pair below may begin even with false.
    EXPECT_FALSE(observer.shouldBeginGenerationOfDifferenceData(false));
    EXPECT_TRUE(observer.shouldBeginGenerationOfDifferenceData(true));

    observer.setFileA(fileA, sameStage, TSDifference::make(fileA, sameStage, nullptr, nullptr, {}),
                      TSDataTypeTSFileSystemItemRep);
    EXPECT_TRUE(observer.shouldBeginGenerationOfDifferenceData(false));
    // Ends the observation while the observed files still exist.
    observer.removeObservations();
}
