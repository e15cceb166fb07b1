#include "TSImageBuffer.h"

#include <sys/mman.h>

#include <cstdint>

// The huge page size of x86-64 and arm64; advice on a range smaller than one
// changes nothing.
static constexpr std::uintptr_t kHugePageBytes = std::uintptr_t(2) << 20;

QImage TSMakeImageBuffer(QSize size, QImage::Format format)
{
    QImage image(size, format);
    if (image.isNull() || image.sizeInBytes() < qsizetype(kHugePageBytes))
        return image;
    // Only the huge pages wholly inside the buffer: the advice must not reach
    // memory of other allocations around it.
    const auto begin = reinterpret_cast<std::uintptr_t>(image.bits());
    const std::uintptr_t end = begin + std::uintptr_t(image.sizeInBytes());
    const std::uintptr_t first = (begin + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const std::uintptr_t last = end & ~(kHugePageBytes - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
    return image;
}
