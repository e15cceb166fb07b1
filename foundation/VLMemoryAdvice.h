#pragma once

#include <cstddef>
#include <new>

// Asks the kernel to back a large array with transparent huge pages: one page
// fault per 2 MiB instead of one per 4 KiB. Arrays of millions of entries that
// are filled right after they are made (token arrays, hash tables, decoded
// texts) otherwise spend much of their time in page faults, which cost several
// microseconds each on a virtual machine. Only the whole 2 MiB pages inside the
// range are advised, so a small array is left alone; where the system has no
// huge pages (or does not take advice) nothing changes. Any thread.
void VLAdviseHugePages(void *begin, std::size_t byteCount);

// Reserves room for count elements in a list or vector about to be filled
// (a search's hundreds of thousands of differences), its storage advised as
// above. Any list with reserve(), capacity() and data().
template <class List> void VLReserveWithHugePages(List &list, std::size_t count)
{
    list.reserve(count);
    VLAdviseHugePages(list.data(), static_cast<std::size_t>(list.capacity()) * sizeof(*list.data()));
}

// The size of a huge page on x86-64 and on arm64 with 4 KiB pages.
inline constexpr std::size_t VLHugePageSize = std::size_t(2) << 20;

// byteCount bytes (rounded up to whole huge pages) starting on a huge-page
// boundary, mapped fresh (all zero) and advised as above; null when the
// system has no memory to map. malloc's large blocks never start on such a
// boundary, so advice on them only ever reaches their inner whole pages.
void *VLMapHugePages(std::size_t byteCount);
// The same run, not advised, with every small page filled in at once by
// the kernel (all zero): for many small objects placed one after another
// right away. One call fills the page table where writing the run would take
// a fault per page; and no huge page is asked for, whose fault may hold the
// thread while the kernel compacts memory to free one (on a machine that has
// run for a while, far longer than the small pages' faults). Null when the
// system has no memory to map.
void *VLMapAlignedPagesFilledIn(std::size_t byteCount);
// Gives back memory from VLMapHugePages or VLMapAlignedPagesFilledIn with the same byteCount.
void VLUnmapHugePages(void *begin, std::size_t byteCount) noexcept;

// A standard allocator for arrays that are filled as soon as they are made
// (a million lines' heights): an array of at least VLHugePageArrayMinimum
// bytes gets its own huge-page-aligned mapping, a smaller one the ordinary
// heap. The largest waste is the rest of the last huge page. Stateless; any thread.
inline constexpr std::size_t VLHugePageArrayMinimum = std::size_t(1) << 20;

template <class T> class VLHugePageAllocator
{
public:
    using value_type = T;

    VLHugePageAllocator() = default;
    template <class U> VLHugePageAllocator(const VLHugePageAllocator<U> &) noexcept { }

    T *allocate(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < VLHugePageArrayMinimum || alignof(T) > VLHugePageSize)
            return static_cast<T *>(::operator new(bytes, std::align_val_t(alignof(T))));
        if (void *mapped = VLMapHugePages(bytes))
            return static_cast<T *>(mapped);
        throw std::bad_alloc();
    }

    void deallocate(T *array, std::size_t count) noexcept
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < VLHugePageArrayMinimum || alignof(T) > VLHugePageSize)
            return ::operator delete(array, bytes, std::align_val_t(alignof(T)));
        VLUnmapHugePages(array, bytes);
    }

    template <class U> bool operator==(const VLHugePageAllocator<U> &) const noexcept { return true; }
};
