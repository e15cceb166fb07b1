#include "TSLargePageArena.h"

#include "VLMemoryAdvice.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

namespace {

// A block is one large page, aligned to its size, so that a block is found
// from any object in it.
constexpr std::size_t kBlockSize = VLHugePageSize;
constexpr std::size_t kObjectAlignment = alignof(std::max_align_t);

struct Block {
    // Live objects, plus one while the block is the current one.
    std::atomic<std::int64_t> liveCount{1};
};

constexpr std::size_t kFirstObjectOffset =
    (sizeof(Block) + kObjectAlignment - 1) / kObjectAlignment * kObjectAlignment;

struct Arena {
    std::mutex mutex;
    Block *current = nullptr;
    std::size_t used = 0;
    // The next block, mapped ahead by one thread outside the lock once the
    // current one is half used: mapping and first touching a block (the
    // kernel clears a large page) take long enough that every other
    // allocating thread would wait for them under the lock.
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
    void *const mapped = VLMapHugePages(kBlockSize);
    return mapped ? new (mapped) Block() : nullptr;
}

void release(Block *block) noexcept
{
    if (block->liveCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        VLUnmapHugePages(block, kBlockSize);
}

} // namespace

void *TSLargePageArena::allocate(std::size_t size)
{
    if (size > kLargestObject)
        throw std::bad_alloc();
    size = (size + kObjectAlignment - 1) / kObjectAlignment * kObjectAlignment;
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
    void *const object = reinterpret_cast<char *>(state.current) + state.used;
    state.used += size;
    state.current->liveCount.fetch_add(1, std::memory_order_relaxed);
    const bool preparesSpare = !state.spare && !state.preparingSpare && state.used > kBlockSize / 2;
    if (!preparesSpare)
        return object;
    state.preparingSpare = true;
    lock.unlock();
    // Without a spare the next block is mapped when it is needed.
    Block *const spare = mapBlock();
    lock.lock();
    state.spare = spare;
    state.preparingSpare = false;
    return object;
}

void TSLargePageArena::deallocate(void *object) noexcept
{
    release(blockOf(object));
}
