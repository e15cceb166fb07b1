#pragma once

// How many jobs of folder scanning and hashing to allow at once, derived once
// from the machine's processor count. No instances; any thread.
class TSActivityManager
{
public:
    TSActivityManager() = delete;

    // The active processor count clamped to 8..24, computed on first use.
    static int machineBasedConcurrencyMultiplier();
    // The active processor count clamped to 8..16, for work bound by input and output.
    static int machineBasedConcurrencyMultiplierForIOBoundActivities();

    // What the two multipliers are for a given processor count.
    static int concurrencyMultiplierForProcessorCount(int processorCount);
    static int ioBoundConcurrencyMultiplierForProcessorCount(int processorCount);
};
