#pragma once

#include "TSCache.h"

// The one cache of loaded data representations that every file and
// difference uses. Main thread only.
class TSDataRepCache : public TSCache
{
public:
    // Made on first use.
    static TSDataRepCache &sharedCache();
};
