#pragma once

#include <cstddef>

// Memory for the many small, long-lived objects of a folder comparison (its
// items, rows and display representations, and the entries and paths of the
// file hash cache), taken from 2 MiB blocks whose pages the kernel fills in
// when the block is made. A tree of hundreds of thousands of entries then
// costs a few hundred calls instead of tens of thousands of page faults
// (huge pages would cost fewer still, but their first touch can hold the
// thread while the kernel compacts memory). Each thread places its objects one
// after another in a slice of the current block of its own (64 KiB), so that
// threads neither wait for each other nor share cache lines, and the next
// block is made ready ahead, so that a change of blocks keeps no thread waiting; a block counts its live
// objects and goes back to the system with the last of them, so the memory
// leaves with the comparison's objects. Short-lived objects do not belong
// here: one of them keeps its whole block. Any thread; shared objects use it
// through TSLargePageAllocator.
class TSLargePageArena
{
public:
    // Objects larger than this are not placed in blocks.
    static constexpr std::size_t kLargestObject = 4096;

    // Memory for size bytes (at most kLargestObject), aligned for any
    // object of that size; throws std::bad_alloc when no block can be had.
    static void *allocate(std::size_t size);
    // Gives back memory from allocate().
    static void deallocate(void *object) noexcept;
};
