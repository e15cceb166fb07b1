/*
 * Checks how TSFolderExpansionState remembers which folder rows are open. The fixture compares two
 * small trees, with one folder on both sides and one on side B only, and the tests feed rows of
 * that comparison to a fresh state. An entry is found through the items a row stands for, not
 * through the row object, and a collapsed folder leaves no entry behind.
 */
#include "TSFolderExpansionState.h"
#include "FolderComparisonTestSupport.h"
#include "FolderScopeTestSupport.h"

#include <gtest/gtest.h>

class TSFolderExpansionStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        pair.a.makeFolder(QStringLiteral("dir"));
        pair.b.makeFolder(QStringLiteral("dir"));
        pair.b.makeFolder(QStringLiteral("onlyB"));
        pair.a.writeFile(QStringLiteral("dir/file"), "a");
        pair.b.writeFile(QStringLiteral("dir/file"), "b");
        pair.b.writeFile(QStringLiteral("onlyB/file"), "b");
        pair.compare();
    }

    FolderPairFixture pair;
    TSFolderExpansionState state;
};

TEST_F(TSFolderExpansionStateTest, CollapsedRowHasNoEntry)
{
    const auto folder = pair.row(QStringLiteral("/dir"));
    EXPECT_FALSE(state.expandedValueForRowItem(folder.get()).has_value());
    state.setExpanded(true, folder.get());
    EXPECT_EQ(state.expandedValueForRowItem(folder.get()), std::optional<bool>(true));
    EXPECT_TRUE(state.isExpandedForRowItem(folder.get()));
    // Collapsing removes the entry instead of storing false, so the value is nullopt again and the
    // whole state counts as empty.
    state.setExpanded(false, folder.get());
    EXPECT_FALSE(state.expandedValueForRowItem(folder.get()).has_value());
    EXPECT_TRUE(state.expansionState().isEmpty());
    EXPECT_EQ(state.description(), QStringLiteral("<TSFolderExpansionState: empty>"));
}

TEST_F(TSFolderExpansionStateTest, FilteredCopiesAndLaterGenerationsFindTheSameEntry)
{
    state.setExpanded(true, pair.row(QStringLiteral("/dir")).get());
    state.setExpanded(true, pair.row(QStringLiteral("/onlyB")).get());
    // The copy is another row object for the same items, so a lookup by the row's address would
    // miss the entry.
    const auto filtered = pair.row(QStringLiteral("/dir"))->copy();
    EXPECT_TRUE(state.isExpandedForRowItem(filtered.get()));

    const auto regenerated
        = compareFolders(pair.a.root(), pair.b.root(), FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent);
    EXPECT_TRUE(state.isExpandedForRowItem(findRow(regenerated, QStringLiteral("/onlyB")).get()));
    EXPECT_TRUE(state.isExpandedForRowItem(findRow(regenerated, QStringLiteral("/dir")).get()));
    EXPECT_FALSE(state.isExpandedForRowItem(findRow(regenerated, QStringLiteral("/dir/file")).get()));
}

TEST_F(TSFolderExpansionStateTest, ChangesWhileRestoringAndWithoutARowAreIgnored)
{
    const auto folder = pair.row(QStringLiteral("/dir"));
    state.setExpanded(true, folder.get());
    const auto before = state.expansionState();
    state.setRestoring(true);
    // One change would remove an entry and the other would add one; neither may get through during
    // a restore.
    state.setExpanded(false, folder.get());
    state.setExpanded(true, pair.row(QStringLiteral("/onlyB")).get());
    EXPECT_EQ(state.expansionState(), before);
    state.setRestoring(false);

    // The cast picks the row overload, since a bare nullptr does not say which setExpanded is
    // meant.
    state.setExpanded(true, static_cast<const TSFolderScopeRowData *>(nullptr));
    state.setExpanded(true, TSMergeChoiceKey());
    EXPECT_EQ(state.expansionState(), before);
    EXPECT_FALSE(state.isExpandedForRowItem(nullptr));
    EXPECT_FALSE(state.isExpandedForKey(TSMergeChoiceKey()));
    EXPECT_FALSE(state.expandedValueForRowItem(nullptr).has_value());
    EXPECT_TRUE(state.description().startsWith(QStringLiteral("<TSFolderExpansionState: 0x")));
}
