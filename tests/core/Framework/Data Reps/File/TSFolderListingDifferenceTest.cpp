/*
 * Puts one entry at sub/x in each of two temporary folders, compares the folders and checks the
 * row found there. The functions returning a Side only build closures, so a table can state the
 * entry of each side, and expectRows runs them for one table row. Each closure must place its
 * entry at sub/x, because the row lookup and the restoring of permissions use that path alone. A
 * neighbour file, equal on both sides, shows that a difference in sub/x reaches the folder above
 * it but not the entry beside it.
 */
#include "FileTestSupport.h"
#include "FolderComparisonTestSupport.h"
#include "TSUnprivilegedTestCase.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

// How entries that cannot be read, and symbolic links, meet in the listing
// difference: such an entry is never read, so what decides is what can be
// known of it (its kind, its size, what a link says), and an entry whose
// content cannot be known is never reported equal.

namespace {

using Side = std::function<void(const FolderFixture &)>;

struct ListingCase
{
    const char *name;
    Side makeA;
    Side makeB;
    bool unchanged;
    // The size flag of the row's A side against B.
    bool sizesDiffer = false;
};

Side file(QByteArray content)
{
    return [content](const FolderFixture &side) { side.writeFile("sub/x", content); };
}

// The mode is cleared after writing, and the size can still be learned, since lstat needs no read
// permission on the file itself. A failed assertion leaves only the closure, not expectRows.
Side unreadableFile(QByteArray content)
{
    return [content](const FolderFixture &side) {
        side.writeFile("sub/x", content);
        ASSERT_EQ(::chmod(side.nativePath("sub/x").constData(), 0), 0);
    };
}

// The inner file has to exist before the mode drops to 0, which bars an ordinary user from adding
// entries.
Side unreadableFolder()
{
    return [](const FolderFixture &side) {
        side.makeFolder("sub/x");
        side.writeFile("sub/x/inside", "the same on both sides");
        ASSERT_EQ(::chmod(side.nativePath("sub/x").constData(), 0), 0);
    };
}

// Both names exist in sub and both files hold three bytes, so a link to "one" and a link to "two"
// differ neither in target length nor in the size of what they lead to.
Side link(QByteArray target)
{
    return [target](const FolderFixture &side) {
        side.writeFile("sub/one", "one");
        side.writeFile("sub/two", "two");
        side.makeSymbolicLink(target, "sub/x");
    };
}

// Permissions are put back so that the temporary folders can be removed.
void restorePermissions(const FolderFixture &side)
{
    const QByteArray path = side.nativePath("sub/x");
    struct stat status;
    // Links are left out because chmod follows them and would change the target instead.
    if (::lstat(path.constData(), &status) == 0 && !S_ISLNK(status.st_mode))
        ::chmod(path.constData(), S_ISDIR(status.st_mode) ? 0700 : 0600);
}

void expectRows(const ListingCase &c)
{
    SCOPED_TRACE(c.name);
    FolderFixture a;
    FolderFixture b;
    for (const FolderFixture *side : {&a, &b}) {
        side->makeFolder("sub");
        side->writeFile("sub/neighbour", "the same on both sides");
    }
    c.makeA(a);
    c.makeB(b);
    for (const auto granularity : {FileSystemItemRepHashGranularityIncludesDirectoryContent,
                                   FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent}) {
        SCOPED_TRACE(granularity);
        // Items cached during the first granularity must not answer for the second.
        TSFileSystemItemRep::resetFileRepCache();
        const auto rows = compareFolders(a.root(), b.root(), granularity);
        const auto row = findRow(rows, "/sub/x");
        ASSERT_TRUE(row);
        ASSERT_TRUE(row->fileRepA() && row->fileRepB()) << "the two entries share one row";
        EXPECT_EQ(row->isUnchanged(), c.unchanged);
        EXPECT_EQ(findRow(rows, "/sub")->isUnchanged(), c.unchanged) << "the folder above follows its entry";
        EXPECT_TRUE(findRow(rows, "/sub/neighbour")->isUnchanged());
        EXPECT_EQ(bool(row->displayRepA()->flags() & TSFileSystemItemDifferenceFileSize), c.sizesDiffer);
    }
    restorePermissions(a);
    restorePermissions(b);
}

} // namespace

TEST(TSFolderListingDifferenceTest, SymbolicLinksCompareByWhatTheySay)
{
    // Only the last row expects a size difference: "gone" has four bytes, "two" has three.
    const ListingCase cases[] = {
        {"equal targets", link("one"), link("one"), true},
        {"other targets of the same length", link("one"), link("two"), false},
        {"a target outside the tree, the same on both sides", link("/nonexistent/x"), link("/nonexistent/x"), true},
        {"a link against a file as long as its target", link("one"), file("one"), false},
        {"dangling on both sides alike", link("gone"), link("gone"), true},
        {"dangling against a link that resolves", link("gone"), link("two"), false, true},
    };
    for (const ListingCase &c : cases)
        expectRows(c);
}

TEST(TSFolderListingDifferenceTest, UnreadableEntriesAreNeverEqual)
{
    // Permission bits do not stop root from reading, so mode 0 would prove nothing there. When the
    // call returns true, this process compares nothing more.
    if (TSRerunsAsUnprivilegedUser())
        return;
    const ListingCase cases[] = {
        {"unreadable on both sides, the same size and bytes", unreadableFile("same"), unreadableFile("same"), false},
        {"unreadable on both sides, other sizes", unreadableFile("9 bytes!!"), unreadableFile("nineteen bytes here"),
         false, true},
        {"unreadable on one side, the same bytes", unreadableFile("same"), file("same"), false},
        {"unreadable folders with the same entries", unreadableFolder(), unreadableFolder(), false},
        {"an unreadable folder against a readable one", unreadableFolder(),
         [](const FolderFixture &side) {
             side.makeFolder("sub/x");
             side.writeFile("sub/x/inside", "the same on both sides");
         },
         false, true},
    };
    for (const ListingCase &c : cases)
        expectRows(c);
}
