#include "TSLargePageArena.h"

#include "TSLargePageAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Whether the page holding the address is mapped in this process.
static bool isMapped(const void *address)
{
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    void *page = reinterpret_cast<void *>(reinterpret_cast<std::uintptr_t>(address) & ~std::uintptr_t(pageSize - 1));
    unsigned char residency = 0;
    return ::mincore(page, std::size_t(pageSize), &residency) == 0 || errno != ENOMEM;
}

TEST(TSLargePageArena, ObjectsOfManyThreadsKeepTheirBytesAndMayBeFreedByOthers)
{
    constexpr int kThreads = 8;
    constexpr int kObjectsPerThread = 3000;
    // Sizes from 1 byte to the largest the arena takes, so that blocks fill up and change.
    const auto sizeOf = [](int thread, int index) {
        return std::size_t(1 + (thread * 7919 + index * 104729) % TSLargePageArena::kLargestObject);
    };
    std::vector<std::vector<unsigned char *>> objects(kThreads);
    std::vector<std::thread> makers;
    for (int thread = 0; thread < kThreads; ++thread) {
        makers.emplace_back([&, thread] {
            for (int index = 0; index < kObjectsPerThread; ++index) {
                const std::size_t size = sizeOf(thread, index);
                auto *object = static_cast<unsigned char *>(TSLargePageArena::allocate(size));
                std::memset(object, thread * 31 + index, size);
                objects[size_t(thread)].push_back(object);
            }
        });
    }
    for (std::thread &maker : makers)
        maker.join();

    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> spans;
    for (int thread = 0; thread < kThreads; ++thread) {
        for (int index = 0; index < kObjectsPerThread; ++index) {
            const unsigned char *object = objects[size_t(thread)][size_t(index)];
            const std::size_t size = sizeOf(thread, index);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(object) % alignof(std::max_align_t), 0u);
            const auto expected = static_cast<unsigned char>(thread * 31 + index);
            ASSERT_TRUE(std::all_of(object, object + size, [&](unsigned char byte) { return byte == expected; }))
                << "thread " << thread << ", object " << index;
            spans.emplace_back(reinterpret_cast<std::uintptr_t>(object),
                               reinterpret_cast<std::uintptr_t>(object) + size);
        }
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        ASSERT_LE(spans[i - 1].second, spans[i].first) << "objects overlap";

    // Each thread frees what another made.
    std::vector<std::thread> freers;
    for (int thread = 0; thread < kThreads; ++thread) {
        freers.emplace_back([&, thread] {
            for (unsigned char *object : objects[size_t((thread + 1) % kThreads)])
                TSLargePageArena::deallocate(object);
        });
    }
    for (std::thread &freer : freers)
        freer.join();
}

// Threads allocating at the same time place their objects apart: no cache
// line holds objects of two threads, so writing them costs no line's
// transfer between processors.
TEST(TSLargePageArena, ThreadsAllocatingTogetherShareNoCacheLine)
{
    constexpr int kThreads = 4;
    constexpr int kObjectsPerThread = 2000;
    std::vector<std::vector<std::uintptr_t>> lines(kThreads);
    std::vector<void *> objects[kThreads];
    std::atomic<int> ready = 0;
    std::vector<std::thread> makers;
    for (int thread = 0; thread < kThreads; ++thread) {
        makers.emplace_back([&, thread] {
            ++ready;
            while (ready < kThreads) { }
            for (int index = 0; index < kObjectsPerThread; ++index) {
                void *const object = TSLargePageArena::allocate(48);
                objects[thread].push_back(object);
                lines[size_t(thread)].push_back(reinterpret_cast<std::uintptr_t>(object) / 64);
                lines[size_t(thread)].push_back((reinterpret_cast<std::uintptr_t>(object) + 47) / 64);
            }
        });
    }
    for (std::thread &maker : makers)
        maker.join();
    for (auto &threadLines : lines)
        std::sort(threadLines.begin(), threadLines.end());
    for (int a = 0; a < kThreads; ++a) {
        for (int b = a + 1; b < kThreads; ++b) {
            std::vector<std::uintptr_t> shared;
            std::set_intersection(lines[size_t(a)].begin(), lines[size_t(a)].end(), lines[size_t(b)].begin(),
                                  lines[size_t(b)].end(), std::back_inserter(shared));
            EXPECT_TRUE(shared.empty()) << "threads " << a << " and " << b << " share " << shared.size() << " lines";
        }
    }
    for (auto &threadObjects : objects) {
        for (void *object : threadObjects)
            TSLargePageArena::deallocate(object);
    }
}

// An object freed at once, while its thread still places objects next to
// it, leaves the block in place for them.
TEST(TSLargePageArena, AnObjectFreedAtOnceLeavesItsBlockToTheNextObjects)
{
    void *const first = TSLargePageArena::allocate(64);
    TSLargePageArena::deallocate(first);
    auto *const second = static_cast<unsigned char *>(TSLargePageArena::allocate(64));
    EXPECT_TRUE(isMapped(second));
    std::memset(second, 1, 64);
    EXPECT_EQ(second[63], 1);
    TSLargePageArena::deallocate(second);
}

TEST(TSLargePageArena, ABlockGoesBackToTheSystemWithItsLastObject)
{
    // Enough of the largest objects to fill at least one block from its start
    // to its end: the block objects were already being placed in may also hold
    // objects that earlier tests of this program keep, so the test watches a
    // block in the middle, which holds nothing but its own objects.
    constexpr int kObjects = 1600;
    std::vector<void *> objects;
    for (int i = 0; i < kObjects; ++i)
        objects.push_back(TSLargePageArena::allocate(TSLargePageArena::kLargestObject));
    const auto blockOf = [](const void *object) { return reinterpret_cast<std::uintptr_t>(object) >> 21; };
    void *const watched = objects[kObjects / 2];
    void *const last = objects.back();
    ASSERT_NE(blockOf(watched), blockOf(objects.front()));
    ASSERT_NE(blockOf(watched), blockOf(last));
    const auto sharesWatchedBlock = [&](void *object) { return blockOf(object) == blockOf(watched); };
    std::vector<void *> watchedBlock;
    std::copy_if(objects.begin(), objects.end(), std::back_inserter(watchedBlock), sharesWatchedBlock);
    std::erase_if(objects, sharesWatchedBlock);

    for (void *object : watchedBlock)
        if (object != watched)
            TSLargePageArena::deallocate(object);
    EXPECT_TRUE(isMapped(watched)) << "a block with a live object was given back";
    TSLargePageArena::deallocate(watched);
    EXPECT_FALSE(isMapped(watched));

    for (void *object : objects)
        TSLargePageArena::deallocate(object);
    // The block objects are still placed in stays.
    EXPECT_TRUE(isMapped(last));
}

TEST(TSLargePageArena, SharedObjectsOfAnySizeLiveUntilTheirLastOwnerGoes)
{
    struct Small
    {
        std::uint64_t value;
    };
    struct Large
    {
        unsigned char bytes[2 * TSLargePageArena::kLargestObject];
    };
    auto small = std::allocate_shared<Small>(TSLargePageAllocator<Small>(), Small{42});
    std::weak_ptr<Small> watcher = small;
    auto large = std::allocate_shared<Large>(TSLargePageAllocator<Large>());
    std::memset(large->bytes, 7, sizeof(large->bytes));
    EXPECT_EQ(small->value, 42u);
    EXPECT_EQ(large->bytes[sizeof(large->bytes) - 1], 7);
    small.reset();
    EXPECT_TRUE(watcher.expired());
    large.reset();
}
