#include "VLMemoryAdvice.h"

#include <cstdint>

#include <sys/mman.h>

void VLAdviseHugePages(void *begin, std::size_t byteCount)
{
#if defined(MADV_HUGEPAGE)
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + VLHugePageSize - 1) & ~(VLHugePageSize - 1);
    const std::uintptr_t last = (start + byteCount) & ~(VLHugePageSize - 1);
    // Advice is a hint: a kernel without huge pages refuses it, and the array
    // works the same either way.
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    (void)begin;
    (void)byteCount;
#endif
}

static std::size_t wholeHugePages(std::size_t byteCount)
{
    return (byteCount + VLHugePageSize - 1) & ~(VLHugePageSize - 1);
}

// Whole huge pages of fresh memory starting on a huge-page boundary.
static void *mapAligned(std::size_t size)
{
    // The system gives page-aligned memory: one huge page more than asked
    // holds an aligned run, and the rest goes back at once.
    void *mapped = ::mmap(nullptr, size + VLHugePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + VLHugePageSize - 1) & ~std::uintptr_t(VLHugePageSize - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const std::uintptr_t tail = start + size + VLHugePageSize - (aligned + size))
        ::munmap(reinterpret_cast<void *>(aligned + size), tail);
    return reinterpret_cast<void *>(aligned);
}

void *VLMapHugePages(std::size_t byteCount)
{
    const std::size_t size = wholeHugePages(byteCount);
    void *const aligned = mapAligned(size);
    if (aligned)
        VLAdviseHugePages(aligned, size);
    return aligned;
}

void *VLMapAlignedPagesFilledIn(std::size_t byteCount)
{
    const std::size_t size = wholeHugePages(byteCount);
    void *const aligned = mapAligned(size);
#if defined(MADV_POPULATE_WRITE)
    // An old kernel refuses the advice: its pages then come one fault at a time.
    if (aligned)
        ::madvise(aligned, size, MADV_POPULATE_WRITE);
#endif
    return aligned;
}

void VLUnmapHugePages(void *begin, std::size_t byteCount) noexcept
{
    ::munmap(begin, wholeHugePages(byteCount));
}
