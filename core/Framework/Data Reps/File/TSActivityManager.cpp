#include "TSActivityManager.h"

#include <QThread>

#include <algorithm>

// Below 8 the folder scan would wait on slow disks with idle processors; the
// upper bounds keep the number of open files and 1 MiB buffers in check.
static constexpr int kMinimumMultiplier = 8;
static constexpr int kMaximumMultiplier = 24;
static constexpr int kMaximumIOBoundMultiplier = 16;

int TSActivityManager::concurrencyMultiplierForProcessorCount(int processorCount)
{
    return std::clamp(processorCount, kMinimumMultiplier, kMaximumMultiplier);
}

int TSActivityManager::ioBoundConcurrencyMultiplierForProcessorCount(int processorCount)
{
    return std::clamp(processorCount, kMinimumMultiplier, kMaximumIOBoundMultiplier);
}

int TSActivityManager::machineBasedConcurrencyMultiplier()
{
    static const int multiplier = concurrencyMultiplierForProcessorCount(QThread::idealThreadCount());
    return multiplier;
}

int TSActivityManager::machineBasedConcurrencyMultiplierForIOBoundActivities()
{
    static const int multiplier = ioBoundConcurrencyMultiplierForProcessorCount(QThread::idealThreadCount());
    return multiplier;
}
