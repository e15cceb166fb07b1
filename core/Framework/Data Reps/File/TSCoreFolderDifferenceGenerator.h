#pragma once

#include "TSFileSystemItemRep.h"
#include "TSFolderDiff.h"
#include "TSFolderDifferenceRep.h"
#include "VLRange.h"

#include <QList>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Compares one folder level: the name-sorted listing of a folder on side A
// against that of the matching folder on side B, entry by entry by composite
// hash, so an entry is equal only when the same relative path in the same
// hashed state is on both sides. The listings become arrays of 64-bit tokens
// and the engine's shortest edit script runs on them; every equal run is
// reported, so the differences of a level cover both listings without gaps.
// Stateless and reentrant; runs on background threads.
class TSCoreFolderDifferenceGenerator
{
public:
    using Listing = TSFileSystemItemRep::Contents;

    // The differences between the name-sorted listings of the two items (a
    // null item, or one that was never listed, gives an empty listing).
    static std::shared_ptr<TSFolderDifferenceRep>
    processFileSystemItemRepA(const std::shared_ptr<TSFileSystemItemRep> &itemA,
                              const std::shared_ptr<TSFileSystemItemRep> &itemB);

    // In listing order. Two empty listings give nothing; one empty listing a
    // single delete or insert. A common head and tail become equal runs;
    // between them, two rests that share no token give a delete and an insert
    // (even an empty one), and the others the edit script.
    static QList<TSFolderDiff> diffFileArrayA(const Listing &listingA, const Listing &listingB);

    // Each item's composite hash, in order.
    static std::vector<std::uint64_t> tokenizeFileArray(const Listing &listing);
    // Remove the longest common head (tail) from both and return its length.
    static qsizetype stripCommonPrefixesForFileArrayA(std::vector<std::uint64_t> &tokensA,
                                                      std::vector<std::uint64_t> &tokensB);
    static qsizetype stripCommonSuffixesForFileArrayA(std::vector<std::uint64_t> &tokensA,
                                                      std::vector<std::uint64_t> &tokensB);

    // Appends the differences of rangeA of tokensA and rangeB of tokensB, in
    // order: equal runs, deletes (ranges in A) and inserts (ranges in B).
    static void sesForArrayA(std::span<const std::uint64_t> tokensA, VLRange rangeA,
                             std::span<const std::uint64_t> tokensB, VLRange rangeB, QList<TSFolderDiff> &diffs);
};
