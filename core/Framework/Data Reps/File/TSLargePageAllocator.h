#pragma once

#include "TSLargePageArena.h"

#include <cstddef>
#include <new>

// A standard allocator over TSLargePageArena, for std::allocate_shared of the
// small objects a folder comparison makes by the hundred thousand: the object
// and its shared count land in one large-page block. Requests larger than the
// arena takes go to the ordinary heap. Stateless; any thread.
template <class T> class TSLargePageAllocator
{
public:
    using value_type = T;

    TSLargePageAllocator() = default;
    template <class U> TSLargePageAllocator(const TSLargePageAllocator<U> &) noexcept { }

    T *allocate(std::size_t count)
    {
        const std::size_t size = count * sizeof(T);
        if (alignof(T) > alignof(std::max_align_t) || size > TSLargePageArena::kLargestObject)
            return static_cast<T *>(::operator new(size, std::align_val_t(alignof(T))));
        return static_cast<T *>(TSLargePageArena::allocate(size));
    }

    void deallocate(T *object, std::size_t count) noexcept
    {
        const std::size_t size = count * sizeof(T);
        if (alignof(T) > alignof(std::max_align_t) || size > TSLargePageArena::kLargestObject)
            return ::operator delete(object, size, std::align_val_t(alignof(T)));
        TSLargePageArena::deallocate(object);
    }

    template <class U> bool operator==(const TSLargePageAllocator<U> &) const noexcept { return true; }
};
