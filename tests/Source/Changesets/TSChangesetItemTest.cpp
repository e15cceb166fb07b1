/*
 * Checks single changeset items, without a controller or model: how name, folder and identifier
 * follow from the list of resources, how status numbers become text, how filters match, and what
 * renames, copies and merge sides change. The resources are ordered sides, and the last side with
 * a relative path names the item, or simply the last side if none has one. The final test goes
 * through the shared notification centre, which announces an item when a file behind one of its
 * resources changes.
 */
#include "TSChangesetItem.h"
#include "ChangesetTestSupport.h"
#include "TSChangesetItemNotifications.h"
#include "TSFile.h"

#include <gtest/gtest.h>

namespace {

using Item = TSChangesetItem;

// Name and identifier fall back to "Unknown"; the label given here is not used for either. The
// empty extension does not match, because it means a file without an extension and here there is
// no file.
TEST(TSChangesetItem, WithoutResources)
{
    const auto item = Item::changesetItemWithLabel("label", {}, Item::Changed);
    EXPECT_EQ(item->displayName(), "Unknown");
    EXPECT_TRUE(item->relativeFilePathToWorkingCopyRoot().isNull());
    EXPECT_EQ(item->stableIdentifier(), "changesetItem:Unknown");
    EXPECT_TRUE(item->displayImage().isNull());
    EXPECT_FALSE(item->matchesExtension(""));
}

TEST(TSChangesetItem, NamesAndIdentifiers)
{
    ChangesetFiles files;
    // Without relative paths: named and identified by the last side's file name, even in two folders.
    const auto one
        = Item::changesetItemWithLabel({}, {files.resource("x/old.txt"), files.resource("x/same.txt")}, Item::Changed);
    const auto two = Item::changesetItemWithLabel({}, {files.resource("y/same.txt")}, Item::Changed);
    EXPECT_EQ(one->displayName(), "same.txt");
    EXPECT_EQ(one->stableIdentifier(), "changesetItem:same.txt");
    // Identifiers are not unique: without relative paths, files of the same name in different
    // folders share one, so code that uses them as keys has to tell repeats apart.
    EXPECT_EQ(one->stableIdentifier(), two->stableIdentifier());

    // With them: the last side that has one names it.
    const auto pathed = Item::changesetItemWithLabel(
        {}, {files.resource("p/a", "src/lib/a.c"), files.resource("p/b", "src/lib/b.c"), files.resource("p/out")},
        Item::Changed);
    // The last side, p/out, has no relative path and is passed over, so the second side decides
    // and not the first.
    EXPECT_EQ(pathed->relativeFilePathToWorkingCopyRoot(), "src/lib/b.c");
    EXPECT_EQ(pathed->displayName(), "b.c");
    EXPECT_EQ(pathed->relativeDirectoryPathToWorkingCopyRoot(), "src/lib");
    EXPECT_EQ(pathed->stableIdentifier(), "changesetItem:src/lib/b.c");
}

TEST(TSChangesetItem, StatusAndStagedTexts)
{
    // Zero has a text of its own, while 7, which is past the known statuses, gives "-".
    const std::pair<int, const char *> statuses[]
        = {{0, "Status Unknown"}, {1, "Changed"},   {2, "Added"},  {3, "Deleted"},
           {4, "Moved"},          {5, "Untracked"}, {6, "Copied"}, {7, "-"}};
    for (const auto &[status, text] : statuses)
        EXPECT_EQ(Item::statusString(status), text) << status;
    // Staged states outside 1 to 3 give a null string, not a placeholder as the statuses do.
    EXPECT_TRUE(Item::stagedStateString(0).isNull());
    EXPECT_EQ(Item::stagedStateString(1), "Unstaged");
    EXPECT_EQ(Item::stagedStateString(2), "Staged");
    EXPECT_EQ(Item::stagedStateString(3), "Partially staged");
    EXPECT_TRUE(Item::stagedStateString(4).isNull());
    Item item({}, {}, Item::Changed);
    // A partially staged file, state 3, counts as having staged changes.
    for (const auto &[state, staged] : {std::pair{0, false}, {1, false}, {2, true}, {3, true}}) {
        item.setStagedState(quint8(state));
        EXPECT_EQ(item.hasStagedChanges(), staged) << state;
    }
}

TEST(TSChangesetItem, FilterAndExtension)
{
    ChangesetFiles files;
    const auto item
        = Item::changesetItemWithLabel({}, {files.resource("a/Makefile.AM", "Build/Makefile.AM")}, Item::Changed);
    struct Case
    {
        const char *filter;
        bool matches;
    };
    // The filter is a case-sensitive search within the file name: "file.A" is found inside
    // Makefile.AM, while "Build" occurs only in the folder and does not count. An empty filter
    // matches.
    const Case filters[] = {{"Makefile", true}, {"file.A", true}, {"makefile", false}, {"Build", false}, {"", true}};
    for (const Case &c : filters)
        EXPECT_EQ(item->matchesFilterString(c.filter), c.matches) << c.filter;
    // A side without a relative path is never matched by name.
    EXPECT_FALSE(
        Item::changesetItemWithLabel({}, {files.resource("b/plain.txt")}, Item::Changed)->matchesFilterString("plain"));

    EXPECT_TRUE(item->matchesExtension("AM"));
    EXPECT_FALSE(item->matchesExtension("am"));
    EXPECT_FALSE(item->matchesExtension(""));
    // Unlike the name filter, the extension test also works on a side without a relative path.
    const auto bare = Item::changesetItemWithLabel({}, {files.resource("c/README")}, Item::Changed);
    EXPECT_TRUE(bare->matchesExtension(""));
    EXPECT_FALSE(bare->matchesExtension("txt"));
}

TEST(TSChangesetItem, RenameFollowsTheNewPath)
{
    ChangesetFiles files;
    for (const bool pureMove : {false, true}) {
        SCOPED_TRACE(pureMove);
        const auto item = files.item("old/name.txt");
        // This read matters: it fills the cached folder, so the check after the rename would still
        // see "old" if the cache were kept.
        EXPECT_EQ(item->relativeDirectoryPathToWorkingCopyRoot(), "old");
        item->setRelativePathsFrom("old/name.txt", "new/renamed.txt", pureMove);
        EXPECT_EQ(item->status(), pureMove ? Item::Moved : Item::Changed);
        EXPECT_EQ(item->stableIdentifier(), "changesetItem:new/renamed.txt");
        EXPECT_EQ(item->displayName(), "renamed.txt");
        EXPECT_EQ(item->relativeDirectoryPathToWorkingCopyRoot(), "new") << "the cached folder is dropped";
        // The first side keeps the old path, so both ends of the rename can still be read from the
        // item.
        EXPECT_EQ(item->resources().first()->relativePath(), "old/name.txt");
    }
}

TEST(TSChangesetItem, CopiesAndMergeSides)
{
    ChangesetFiles files;
    const auto item = files.item("f.txt");
    item->setRepresentsDirectory(true);
    item->setStagedState(Item::Staged);
    const Item copy(*item);
    // The directory flag is the one thing checked here that a copy does not take over.
    EXPECT_FALSE(copy.representsDirectory());
    EXPECT_EQ(copy.stagedState(), Item::Staged);
    EXPECT_EQ(copy.resources(), item->resources());
    EXPECT_EQ(copy.stableIdentifier(), item->stableIdentifier());

    EXPECT_FALSE(item->hasValidMergeResources());
    // Three sides are enough for a merge, with the third as the output. A base exists only once
    // there is a fourth.
    const auto three = Item::changesetItemWithLabel({}, {files.resource("1"), files.resource("2"), files.resource("3")},
                                                    Item::Changed);
    EXPECT_TRUE(three->hasValidMergeResources());
    EXPECT_EQ(three->mergeOutputResource(), three->resources().at(2));
    EXPECT_FALSE(three->hasBaseResource());
    auto sides = three->resources();
    sides.append(files.resource("4"));
    three->updateResources(sides);
    EXPECT_TRUE(three->hasBaseResource());
    EXPECT_EQ(three->displayName(), "4");

    const auto replacement = files.resource("5");
    three->replaceResource(sides.at(1), replacement);
    EXPECT_EQ(three->resources().at(1), replacement);
    // Replacing a resource that the item does not hold must neither add nor remove a side.
    three->replaceResource(files.resource("6"), replacement);
    EXPECT_EQ(three->resources().size(), 4);
}

// A file's change reaches the items that hold its resource, and no others;
// a plain copy hears nothing.
TEST(TSChangesetItem, FileChangesAreRelayed)
{
    ChangesetFiles files;
    const auto item = files.item("watched.txt");
    const auto other = files.item("other.txt");
    // The copy shares the item's resources, so it would be announced too if holding a resource
    // were enough.
    const Item copy(*item);
    QList<const Item *> heard;
    const auto connection = QObject::connect(&TSChangesetItemNotifications::defaultCenter(),
                                             &TSChangesetItemNotifications::changesetItemChangesUpdated,
                                             [&](const Item *changed) { heard.append(changed); });
    // The resource of this file is changed twice below, and exactly one announcement is expected
    // for both together.
    const auto file = TSFile::makeWithResource(item->resources().last());
    file->setResource(files.resource("replacement"));
    file->setResource(item->resources().first());
    // The centre is shared and the lambda refers to a local list, so the connection must end
    // before the list goes away.
    QObject::disconnect(connection);
    EXPECT_EQ(heard, (QList<const Item *>{item.get()}));
}

} // namespace
