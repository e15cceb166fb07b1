#pragma once

#include "VLRange.h"
#include "VLTokenHashInfo.h"

#include <QString>

#include <cstdint>
#include <vector>

// How often one token number occurs in A and in B. Readers look the blank
// marker up at the result's blankNumber; those counts are not exact (every
// blank text counts its first occurrence at an entry of its own).
struct VLTokenOccurrence
{
    std::int64_t countA = 0;
    std::int64_t countB = 0;

    bool operator==(const VLTokenOccurrence &) const = default;
};

// Both sides of a comparison turned into token numbers that are equal exactly
// when the tokens' texts are: numbers are dense from 0 in the order their
// texts first appear, all of A before B. Made by VLDiffTokenizer, owned by
// the caller; a plain value for one thread at a time.
struct VLTokenHashResult
{
    VLTokenHashInfo infoA;
    VLTokenHashInfo infoB;
    // Indexed by token number; distinctCount entries.
    std::vector<VLTokenOccurrence> occurrences;
    std::uint64_t distinctCount = 0;
    // The entry that counts blank tokens; 0 when there are none.
    std::uint64_t blankNumber = 0;
};

// The array comparison function for token arrays: whether token indexA of
// arrayA and token indexB of arrayB (both std::uint64_t arrays) carry the same
// number. The context is not used.
bool VLTokenHashCompareCallBack(const void *arrayA, VLUInteger indexA, const void *arrayB, VLUInteger indexB,
                                void *context);

// A table of both token arrays and the occurrence counts, for debugging.
QString NSStringFromVLTokenHashResult(const VLTokenHashResult &result);
