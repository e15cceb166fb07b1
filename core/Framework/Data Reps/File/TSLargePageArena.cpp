#include "TSLargePageArena.h"

#include "VLMemoryAdvice.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

namespace {

// A block is aligned to its size, so that a block is found from any object in it.
constexpr std::size_t kBlockSize = VLHugePageSize;
constexpr std::size_t kObjectAlignment = alignof(std::max_align_t);

struct Block
{
    // Live objects, plus one while the block is the current one.
    std::atomic<std::int64_t> liveCount{1};
};

constexpr std::size_t kFirstObjectOffset = (sizeof(Block) + kObjectAlignment - 1) / kObjectAlignment * kObjectAlignment;

// Each thread places its objects in a slice of a block of its own, taken
// under the arena's lock, so that allocating takes neither the lock nor a
// shared counter, and no two threads' objects share a cache line. A slice
// holds the block with a count larger than any slice has objects, which it
// trades for the number it placed when it is given up; an object freed
// before that only lowers the hold.
constexpr std::size_t kSliceSize = 64 * 1024;
constexpr std::int64_t kSliceHold = std::int64_t(1) << 40;

struct Arena
{
    std::mutex mutex;
    Block *current = nullptr;
    std::size_t used = 0;
    // The next block, mapped ahead by one thread outside the lock once the
    // current one is half used: mapping a block (the kernel clears and
    // fills in its pages) takes long enough that every other
    // thread taking a slice would wait for them under the lock.
    Block *spare = nullptr;
    bool preparingSpare = false;
};

Arena &arena()
{
    static Arena arena;
    return arena;
}

Block *blockOf(void *object)
{
    return reinterpret_cast<Block *>(reinterpret_cast<std::uintptr_t>(object) & ~std::uintptr_t(kBlockSize - 1));
}

// Null when the system has no memory to map.
Block *mapBlock()
{
    void *const mapped = VLMapAlignedPagesFilledIn(kBlockSize);
    return mapped ? new (mapped) Block() : nullptr;
}

void release(Block *block, std::int64_t count = 1) noexcept
{
    if (block->liveCount.fetch_sub(count, std::memory_order_acq_rel) == count)
        VLUnmapHugePages(block, kBlockSize);
}

struct Slice
{
    Block *block = nullptr;
    char *next = nullptr;
    char *end = nullptr;
    std::int64_t objects = 0;

    ~Slice() { giveUp(); }

    void giveUp() noexcept
    {
        if (block)
            release(block, kSliceHold - objects);
        block = nullptr;
        next = end = nullptr;
        objects = 0;
    }
};

// A fresh slice of at least size bytes from the current block, or from the
// next one when the current one has less left.
void takeSlice(Slice &slice, std::size_t size)
{
    Arena &state = arena();
    std::unique_lock lock(state.mutex);
    if (!state.current || state.used + size > kBlockSize) {
        Block *const fresh = state.spare ? std::exchange(state.spare, nullptr) : mapBlock();
        if (!fresh)
            throw std::bad_alloc();
        if (state.current)
            release(state.current);
        state.current = fresh;
        state.used = kFirstObjectOffset;
    }
    const std::size_t length = std::min(kSliceSize, kBlockSize - state.used);
    slice.block = state.current;
    slice.next = reinterpret_cast<char *>(state.current) + state.used;
    slice.end = slice.next + length;
    state.used += length;
    state.current->liveCount.fetch_add(kSliceHold, std::memory_order_relaxed);
    const bool preparesSpare = !state.spare && !state.preparingSpare && state.used > kBlockSize / 2;
    if (!preparesSpare)
        return;
    state.preparingSpare = true;
    lock.unlock();
    // Without a spare the next block is mapped when it is needed.
    Block *const spare = mapBlock();
    lock.lock();
    state.spare = spare;
    state.preparingSpare = false;
}

} // namespace

void *TSLargePageArena::allocate(std::size_t size)
{
    if (size > kLargestObject)
        throw std::bad_alloc();
    size = (size + kObjectAlignment - 1) / kObjectAlignment * kObjectAlignment;
    static thread_local Slice slice;
    if (std::size_t(slice.end - slice.next) < size) {
        slice.giveUp();
        takeSlice(slice, size);
    }
    void *const object = slice.next;
    slice.next += size;
    ++slice.objects;
    return object;
}

void TSLargePageArena::deallocate(void *object) noexcept
{
    release(blockOf(object));
}
