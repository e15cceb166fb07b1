#include "VLMemoryAdvice.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void VLAdviseHugePages(void *begin, std::size_t byteCount)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The size of a huge page of x86-64 and of 4 KiB-page ARM64.
    constexpr std::uintptr_t hugePageSize = std::uintptr_t{1} << 21;
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + hugePageSize - 1) & ~(hugePageSize - 1);
    const std::uintptr_t last = (start + byteCount) & ~(hugePageSize - 1);
    // Advice is a hint: a kernel without huge pages refuses it, and the array
    // works the same either way.
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    (void)begin;
    (void)byteCount;
#endif
}
