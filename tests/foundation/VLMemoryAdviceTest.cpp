#include "VLMemoryAdvice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using HugePageArray = std::vector<std::int64_t, VLHugePageAllocator<std::int64_t>>;

bool startsOnAHugePage(const void *address)
{
    return reinterpret_cast<std::uintptr_t>(address) % VLHugePageSize == 0;
}

// A large array starts on a huge-page boundary (advice on it then reaches
// every page) and keeps its values as it grows past one huge page, shrinks
// and goes back to the heap.
TEST(VLHugePageAllocator, LargeArraysStartOnAHugePageAndKeepTheirValuesThroughGrowth)
{
    const std::size_t large = VLHugePageArrayMinimum / sizeof(std::int64_t);
    HugePageArray array(large);
    EXPECT_TRUE(startsOnAHugePage(array.data()));
    std::iota(array.begin(), array.end(), std::int64_t(1));

    // Past one huge page: a new mapping of two, the values moved into it.
    array.resize(VLHugePageSize / sizeof(std::int64_t) + 3, -1);
    EXPECT_TRUE(startsOnAHugePage(array.data()));
    for (std::size_t index : {std::size_t(0), large / 2, large - 1})
        EXPECT_EQ(array[index], std::int64_t(index) + 1);
    EXPECT_EQ(array.back(), -1);

    // Down to a few entries: the heap again, with the first values.
    array.resize(4);
    array.shrink_to_fit();
    EXPECT_EQ(array, (HugePageArray{1, 2, 3, 4}));
}

TEST(VLHugePageAllocator, MappingsOfAnySizeAreWholeAlignedPages)
{
    for (const std::size_t bytes : {std::size_t(1), VLHugePageSize - 1, VLHugePageSize, VLHugePageSize + 1}) {
        SCOPED_TRACE(bytes);
        auto *mapped = static_cast<unsigned char *>(VLMapHugePages(bytes));
        ASSERT_NE(mapped, nullptr);
        EXPECT_TRUE(startsOnAHugePage(mapped));
        // Fresh memory, to the end of the last whole page.
        const std::size_t whole = (bytes + VLHugePageSize - 1) / VLHugePageSize * VLHugePageSize;
        EXPECT_EQ(mapped[0], 0);
        EXPECT_EQ(mapped[whole - 1], 0);
        VLUnmapHugePages(mapped, bytes);
    }
}

// Filled in: every small page is in memory before the first write (mincore
// tells), so that placing objects in it takes no page fault; all zero, and
// aligned like the huge-page mappings, which the same call gives back.
TEST(VLHugePageAllocator, MappingsFilledInAreInMemoryZeroAndAlignedBeforeTheFirstWrite)
{
    for (const std::size_t bytes : {std::size_t(1), VLHugePageSize, VLHugePageSize + 1}) {
        SCOPED_TRACE(bytes);
        auto *mapped = static_cast<unsigned char *>(VLMapAlignedPagesFilledIn(bytes));
        ASSERT_NE(mapped, nullptr);
        EXPECT_TRUE(startsOnAHugePage(mapped));
        const std::size_t whole = (bytes + VLHugePageSize - 1) / VLHugePageSize * VLHugePageSize;
        const std::size_t pageSize = std::size_t(::sysconf(_SC_PAGESIZE));
        std::vector<unsigned char> resident(whole / pageSize);
        ASSERT_EQ(::mincore(mapped, whole, resident.data()), 0);
        EXPECT_EQ(std::count_if(resident.begin(), resident.end(), [](unsigned char page) { return page & 1; }),
                  std::ptrdiff_t(resident.size()));
        EXPECT_EQ(std::count(mapped, mapped + whole, 0), std::ptrdiff_t(whole));
        VLUnmapHugePages(mapped, bytes);
    }
}

} // namespace
