/*
 * Files items in a TSFileSystemItemCache, looks them up again and compares the pointers that come
 * back. The items come from makeWithURL and the named files are not created here, so the paths
 * serve as keys. Lookups go by base folder together with a path, except that a root is asked for
 * with a flag and found by its base folder. The tests file items singly or as a listing, then
 * invalidate, clear or reset and check what went and what stayed. The last test shares one cache
 * among eight threads.
 */
#include "TSFileSystemItemCache.h"

#include "FileTestSupport.h"
#include "TSFileSystemItemRep.h"
#include "TSFolderEntryNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// Two base folders, /x and /y, with items at the paths given; /y/x/... lies
// below /x as well, like a compared folder nested in another.
class TSFileSystemItemCacheTest : public testing::Test
{
protected:
    static QUrl url(const char *path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); }

    // The root flag goes to the item, while addFileSystemItemRep receives just the item and its
    // base folder. Whether an entry is filed as a root therefore has to come from the item itself.
    std::shared_ptr<TSFileSystemItemRep> add(const char *path, const char *basePath, bool rootObject = false)
    {
        auto item = TSFileSystemItemRep::makeWithURL(url(path), url(basePath), false, rootObject);
        cache.addFileSystemItemRep(item, url(basePath));
        return item;
    }

    // Tests compare the result as a shared pointer, so a hit means the very object that was filed
    // and not merely an equal one.
    std::shared_ptr<TSFileSystemItemRep> find(const char *path, const char *basePath, bool rootObject = false) const
    {
        return cache.cachedFileSystemItemRepForURL(url(path), rootObject, url(basePath));
    }

    TSFileSystemItemCache cache;
};

TEST_F(TSFileSystemItemCacheTest, FindsRootsByBaseFolderAndItemsByPath)
{
    const auto root = add("/x", "/x", true);
    const auto item = add("/x/a/b", "/x");

    // No item was filed at /x/anything. With the root flag set the base folder decides, so the
    // root of /x is returned.
    EXPECT_EQ(find("/x/anything", "/x", true), root);
    EXPECT_EQ(find("/x/a/b", "/x"), item);
    // /x/a is merely the parent of a filed item, and /x/a/b was filed under /x and not under /y,
    // so both lookups miss.
    EXPECT_EQ(find("/x/a", "/x"), nullptr);
    EXPECT_EQ(find("/x/a/b", "/y"), nullptr);
    EXPECT_EQ(cache.cachedFileSystemItemRepForURL(QUrl(), false, url("/x")), nullptr);
    EXPECT_EQ(cache.cachedFileSystemItemRepForURL(url("/x/a/b"), false, QUrl()), nullptr);

    // The second item has the same path and base folder as the first and takes its place; the
    // pointer is what tells them apart.
    const auto replacement = add("/x/a/b", "/x");
    EXPECT_EQ(find("/x/a/b", "/x"), replacement);
}

TEST_F(TSFileSystemItemCacheTest, IgnoresMissingItemsAndBaseFolders)
{
    cache.addFileSystemItemRep(nullptr, url("/x"));
    // This item is valid, but with an empty base URL there is no base folder to file it under. The
    // lookups below check that neither call left an entry behind.
    cache.addFileSystemItemRep(TSFileSystemItemRep::makeWithURL(url("/z/a"), QUrl(), false, false), QUrl());
    EXPECT_EQ(find("/z/a", "/z"), nullptr);
    EXPECT_EQ(find("/x", "/x", true), nullptr);
}

// A listing asks for its names in one call; it must find what was filed one
// by one as well as what listings filed, whichever way its folder is spelt,
// and nothing of a folder where nothing was filed.
TEST_F(TSFileSystemItemCacheTest, ListingsFindItemsFiledOneByOneOrAtOnce)
{
    const auto single = add("/x/a/one", "/x");
    // /top does not lie below /x, yet it is filed under it: the base folder acts as a key and not
    // as a prefix that the path must have.
    const auto top = add("/top", "/x");
    const QList<std::shared_ptr<TSFileSystemItemRep>> listed
        = {TSFileSystemItemRep::makeWithURL(url("/x/a/two"), QUrl(), false, false),
           TSFileSystemItemRep::makeWithURL(url("/x/b/three"), QUrl(), false, false)};
    cache.addFileSystemItemReps(listed, "/x");
    // append returns an offset for the name it stores, and the cache is asked with those offsets.
    // The answer has one place for each offset, in the order asked.
    const auto lookUp = [this](const char *folder, const std::vector<const char *> &names, const char *basePath) {
        TSFolderEntryNames entries(folder);
        std::vector<quint32> offsets;
        for (const char *name : names)
            offsets.push_back(entries.append(name));
        return cache.cachedFileSystemItemRepsForNames(entries, offsets, basePath);
    };
    using Items = QList<std::shared_ptr<TSFileSystemItemRep>>;
    // The names "one", "two" and "none" in /x/a give the item filed singly, the one from the
    // listing and null. A trailing slash changes nothing, and an empty folder means the same as
    // "/". The same names under /y find nothing, as the base folder differs.
    const struct
    {
        const char *folder;
        std::vector<const char *> names;
        const char *basePath;
        Items expected;
    } cases[] = {
        {"/x/a", {"one", "two", "none"}, "/x", {single, listed.at(0), nullptr}},
        {"/x/a/", {"two", "one"}, "/x", {listed.at(0), single}},
        {"/x/b", {"three", "one"}, "/x", {listed.at(1), nullptr}},
        {"", {"top"}, "/x", {top}},
        {"/", {"top"}, "/x", {top}},
        {"/x/c", {"one", "two", "three"}, "/x", {nullptr, nullptr, nullptr}},
        {"/x/a", {"one", "two"}, "/y", {nullptr, nullptr}},
    };
    for (const auto &test : cases)
        EXPECT_EQ(lookUp(test.folder, test.names, test.basePath), test.expected) << test.folder;

    // Dropping the item that was filed singly must leave its neighbour from the listing in place,
    // so the same request now gives null and then that neighbour.
    cache.invalidateFileRepsForURL(url("/x/a/one"), false);
    EXPECT_EQ(lookUp("/x/a", {"one", "two"}, "/x"), (Items{nullptr, listed.at(0)}));
}

TEST_F(TSFileSystemItemCacheTest, InvalidatingABaseFolderDropsItsRootAndItems)
{
    add("/x", "/x", true);
    add("/x/a", "/x");
    const auto otherRoot = add("/y", "/y", true);

    // Here the folder is itself a base folder, so its root entry has to go along with the items
    // filed under it. /y does not lie below /x and keeps its root.
    cache.invalidateFileRepsForURL(url("/x"), true);

    EXPECT_EQ(find("/x", "/x", true), nullptr);
    EXPECT_EQ(find("/x/a", "/x"), nullptr);
    EXPECT_EQ(find("/y", "/y", true), otherRoot);
}

TEST_F(TSFileSystemItemCacheTest, InvalidatingAFolderDropsEverythingBelowItInEveryBaseFolder)
{
    const auto root = add("/x", "/x", true);
    add("/x/a", "/x");
    add("/x/a/b", "/x");
    // /x/ab begins with the same characters as /x/a but does not lie below it. Matching by bare
    // text prefix would drop it too.
    const auto sibling = add("/x/ab", "/x");
    // Filed under /y although its path is below /x/a, to show that invalidation goes by the item's
    // path and reaches into other base folders.
    add("/x/a/c", "/y");

    cache.invalidateFileRepsForURL(url("/x/a"), true);

    EXPECT_EQ(find("/x/a", "/x"), nullptr);
    EXPECT_EQ(find("/x/a/b", "/x"), nullptr);
    EXPECT_EQ(find("/x/a/c", "/y"), nullptr);
    EXPECT_EQ(find("/x/ab", "/x"), sibling);
    EXPECT_EQ(find("/x", "/x", true), root);
}

TEST_F(TSFileSystemItemCacheTest, InvalidatingAFileDropsThatPathInEveryBaseFolder)
{
    add("/x/a", "/x");
    add("/x/a", "/y");
    const auto below = add("/x/a/b", "/x");

    // With false as the second argument the path is taken as a file and matched exactly. /x/a goes
    // from both base folders, while /x/a/b stays.
    cache.invalidateFileRepsForURL(url("/x/a"), false);

    EXPECT_EQ(find("/x/a", "/x"), nullptr);
    EXPECT_EQ(find("/x/a", "/y"), nullptr);
    EXPECT_EQ(find("/x/a/b", "/x"), below);
}

TEST_F(TSFileSystemItemCacheTest, ClearAndResetDropBaseFolders)
{
    add("/x", "/x", true);
    add("/x/a", "/x");
    const auto kept = add("/y/a", "/y");

    // Clearing takes out one base folder with its root and items. /y/a stays until reset empties
    // the cache.
    cache.clearCacheForFileRepsWithRootObjectURL(url("/x"));
    EXPECT_EQ(find("/x", "/x", true), nullptr);
    EXPECT_EQ(find("/x/a", "/x"), nullptr);
    EXPECT_EQ(find("/y/a", "/y"), kept);

    cache.reset();
    EXPECT_EQ(find("/y/a", "/y"), nullptr);
}

// Listings of many folders of one base folder file their items at once, as
// the walks of a tree do, while the items filed so far are looked up: no
// item is lost or replaced by another's, during or after.
TEST_F(TSFileSystemItemCacheTest, ListingsFiledAtOnceKeepEveryItem)
{
    // 8 threads with 60 folders of 20 items make 9600 items. Thread, folder and item number are
    // part of the path, so no two items share one and none may replace another.
    constexpr int kThreads = 8;
    constexpr int kFoldersPerThread = 60;
    constexpr int kItemsPerFolder = 20;
    // Sized before the threads start, so that the outer vector does not change while they run and
    // each thread appends to an inner vector of its own. The count of misfiled items is shared,
    // hence atomic.
    std::vector<std::vector<std::shared_ptr<TSFileSystemItemRep>>> made(kThreads);
    std::atomic<int> misfiled = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        // The thread number is captured by value because the loop goes on changing it. The rest is
        // captured by reference, which needs the joins below to come before these locals end.
        threads.emplace_back([&, thread] {
            for (int folder = 0; folder < kFoldersPerThread; ++folder) {
                QList<std::shared_ptr<TSFileSystemItemRep>> listing;
                for (int item = 0; item < kItemsPerFolder; ++item) {
                    const QByteArray path = QStringLiteral("/x/t%1/f%2/i%3").arg(thread).arg(folder).arg(item).toUtf8();
                    listing.append(TSFileSystemItemRep::makeWithURL(url(path.constData()), QUrl(), false, false));
                }
                cache.addFileSystemItemReps(listing, "/x");
                made[size_t(thread)].insert(made[size_t(thread)].end(), listing.cbegin(), listing.cend());
                for (const auto &item : std::as_const(listing)) {
                    if (cache.cachedFileSystemItemRepForURL(item->url(), false, url("/x")) != item)
                        ++misfiled;
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(misfiled, 0) << "an item filed a moment ago was not found";
    // Goes through the items again once the threads have ended, which catches an item lost to a
    // listing filed after its own check. ASSERT stops at the first miss instead of reporting
    // thousands.
    for (const auto &items : made) {
        for (const auto &item : items)
            ASSERT_EQ(cache.cachedFileSystemItemRepForURL(item->url(), false, url("/x")), item)
                << item->nativePath().constData();
    }
}
