#pragma once

#include "VLRange.h"
#include "VLTokenHashInfo.h"

#include <QString>

#include <cstdint>
#include <vector>

// How often one token number occurs in A and in B (fewer than 2^31 tokens
// are ever numbered at once, so 32 bits hold every count). Readers look the blank
// marker up at the result's blankNumber; those counts are not exact (every
// blank text counts its first occurrence at an entry of its own).
struct VLTokenOccurrence
{
    std::int32_t countA = 0;
    std::int32_t countB = 0;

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
    VLTokenNumber distinctCount = 0;
    // The entry that counts blank tokens; 0 when there are none.
    VLTokenNumber blankNumber = 0;
};

// The array comparison function for token arrays: whether token indexA of
// arrayA and token indexB of arrayB (both VLTokenNumber arrays) carry the same
// number. The context is not used.
bool VLTokenHashCompareCallBack(const void *arrayA, VLInteger indexA, const void *arrayB, VLInteger indexB,
                                void *context);

// A table of both token arrays and the occurrence counts, for debugging.
QString NSStringFromVLTokenHashResult(const VLTokenHashResult &result);
