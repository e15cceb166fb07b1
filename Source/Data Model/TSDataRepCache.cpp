#include "TSDataRepCache.h"

TSDataRepCache &TSDataRepCache::sharedCache()
{
    // Never destroyed: files still held by shared singletons clean up their
    // entries during exit, after function-local statics may be gone.
    static auto *cache = new TSDataRepCache;
    return *cache;
}
