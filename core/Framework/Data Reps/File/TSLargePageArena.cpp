#include "TSLargePageArena.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <sys/mman.h>

namespace {

// The size of a large page on x86-64 and arm64 with 4 KiB pages; blocks are
// aligned to it, so a block is found from any object in it.
constexpr std::size_t kBlockSize = std::size_t(2) << 20;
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

// The system gives page-aligned memory: twice a block's size holds one
// aligned block, and the rest goes back at once. Null when the system has none.
Block *mapBlock()
{
    void *mapped = ::mmap(nullptr, 2 * kBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kBlockSize - 1) & ~std::uintptr_t(kBlockSize - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const std::uintptr_t tail = start + 2 * kBlockSize - (aligned + kBlockSize))
        ::munmap(reinterpret_cast<void *>(aligned + kBlockSize), tail);
    // Only a request: without large pages the block is ordinary memory.
    ::madvise(reinterpret_cast<void *>(aligned), kBlockSize, MADV_HUGEPAGE);
    return new (reinterpret_cast<void *>(aligned)) Block();
}

void release(Block *block) noexcept
{
    if (block->liveCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ::munmap(block, kBlockSize);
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
