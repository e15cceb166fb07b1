#include "TSSharedObjectLocks.h"

#include <array>
#include <cstdint>

std::mutex &TSSharedLockForObject(const void *object)
{
    static std::array<std::mutex, 64> locks;
    // Objects are at least 16-byte aligned; the low bits would pick few locks.
    return locks[(reinterpret_cast<std::uintptr_t>(object) >> 4) % locks.size()];
}
