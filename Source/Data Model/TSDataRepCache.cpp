#include "TSDataRepCache.h"

TSDataRepCache &TSDataRepCache::sharedCache()
{
    static TSDataRepCache cache;
    return cache;
}
