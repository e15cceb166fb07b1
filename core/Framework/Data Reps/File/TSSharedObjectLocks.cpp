#include "TSSharedObjectLocks.h"

#include "TSHashMixing.h"

#include <array>
#include <cstdint>

std::mutex &TSSharedLockForObject(const void *object)
{
    static std::array<std::mutex, 256> locks;
    // Objects made one after another lie at a fixed stride, which the plain
    // address would map onto a few locks; mixed, neighbours spread over all.
    return locks[TSHashMix(reinterpret_cast<std::uintptr_t>(object)) % locks.size()];
}
