/*
 * Turns two name-sorted folder listings into an ordered list of equal, delete and insert runs.
 * Each item is reduced to its composite hash, the common start and end are cut off, and what
 * remains goes to the edit-script engine if the two sides share a hash. Positions found in the
 * remainder are then moved back by the prefix length, so the resulting ranges index the full
 * listings.
 */
#include "TSCoreFolderDifferenceGenerator.h"

#include "VLSESGenerator.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

// A null item and one without contents both give an empty listing, so a folder present on one side
// only becomes a single delete or insert run over its items.
static TSCoreFolderDifferenceGenerator::Listing nameSortedListing(const std::shared_ptr<TSFileSystemItemRep> &item)
{
    if (!item)
        return {};
    return item->nameSortedContentsAscending().value_or(TSCoreFolderDifferenceGenerator::Listing());
}

// The primary range counts in listing A and the secondary in B. Deletes and inserts carry one
// range only: a delete's counts in A, an insert's in B.
static TSFolderDiff equalFolderDiff(VLInteger locationA, VLInteger locationB, VLInteger length)
{
    TSFolderDiff diff({locationA, length}, TSFolderDiffTypeEqual);
    diff.setSecondaryRange({locationB, length});
    return diff;
}

// Whether any token of the longer list is in the shorter (A counts as the
// shorter on a tie); a set of the shorter keeps this linear.
static bool shareAToken(const std::vector<std::uint64_t> &tokensA, const std::vector<std::uint64_t> &tokensB)
{
    const bool aIsShorter = tokensA.size() <= tokensB.size();
    const std::vector<std::uint64_t> &shorter = aIsShorter ? tokensA : tokensB;
    const std::vector<std::uint64_t> &longer = aIsShorter ? tokensB : tokensA;
    const std::unordered_set<std::uint64_t> members(shorter.begin(), shorter.end());
    return std::any_of(longer.begin(), longer.end(), [&](std::uint64_t token) { return members.contains(token); });
}

std::shared_ptr<TSFolderDifferenceRep>
TSCoreFolderDifferenceGenerator::processFileSystemItemRepA(const std::shared_ptr<TSFileSystemItemRep> &itemA,
                                                           const std::shared_ptr<TSFileSystemItemRep> &itemB)
{
    return std::make_shared<TSFolderDifferenceRep>(diffFileArrayA(nameSortedListing(itemA), nameSortedListing(itemB)));
}

QList<TSFolderDiff> TSCoreFolderDifferenceGenerator::diffFileArrayA(const Listing &listingA, const Listing &listingB)
{
    const VLInteger countA = listingA.size();
    const VLInteger countB = listingB.size();
    if (countA == 0 && countB == 0)
        return {};
    if (countB == 0)
        return {TSFolderDiff({0, countA}, TSFolderDiffTypeDelete)};
    if (countA == 0)
        return {TSFolderDiff({0, countB}, TSFolderDiffTypeInsert)};

    std::vector<std::uint64_t> tokensA = tokenizeFileArray(listingA);
    std::vector<std::uint64_t> tokensB = tokenizeFileArray(listingB);
    // Cuts both vectors in place: from here on, index 0 of either stands for item number prefix of
    // its listing. The suffix is sought in what is left, so no item is matched twice: for [1, 1]
    // and [1] the prefix takes one item, B is empty and the suffix is 0.
    const VLInteger prefix = stripCommonPrefixesForFileArrayA(tokensA, tokensB);
    // Both can be empty only if the listings have equal length and match throughout, so one run of
    // countA covers both.
    if (tokensA.empty() && tokensB.empty())
        return {equalFolderDiff(0, 0, countA)};
    const VLInteger suffix = stripCommonSuffixesForFileArrayA(tokensA, tokensB);
    const VLInteger restA = tokensA.size();
    const VLInteger restB = tokensB.size();

    QList<TSFolderDiff> diffs;
    if (prefix > 0)
        diffs.append(equalFolderDiff(0, 0, prefix));
    // Without a shared hash there is no equal run to find, so the engine is skipped.
    if (restA > 0 && restB > 0 && shareAToken(tokensA, tokensB)) {
        QList<TSFolderDiff> middle;
        sesForArrayA(tokensA, {0, restA}, tokensB, {0, restB}, middle);
        for (const TSFolderDiff &diff : std::as_const(middle)) {
            // With a prefix of 2, a delete at {1, 3} in the remainder becomes {3, 3}. An equal run
            // needs both of its ranges moved.
            TSFolderDiff shifted({diff.range().location + prefix, diff.range().length}, diff.type());
            if (diff.type() == TSFolderDiffTypeEqual)
                shifted.setSecondaryRange({diff.secondaryRange().location + prefix, diff.secondaryRange().length});
            diffs.append(shifted);
        }
    } else {
        // Example: [1, 2, 3, 9] and [1, 4, 9] have prefix 1 and suffix 1, leaving 2 and 1 items;
        // this gives delete {1, 2} and insert {1, 1}, and the suffix run then starts at 3 in A and
        // 2 in B.
        diffs.append(TSFolderDiff({prefix, restA}, TSFolderDiffTypeDelete));
        diffs.append(TSFolderDiff({prefix, restB}, TSFolderDiffTypeInsert));
    }
    if (suffix > 0)
        diffs.append(equalFolderDiff(prefix + restA, prefix + restB, suffix));
    return diffs;
}

// From here on two items are equal exactly when these hashes are; names are not compared again.
// The items must not be null.
std::vector<std::uint64_t> TSCoreFolderDifferenceGenerator::tokenizeFileArray(const Listing &listing)
{
    std::vector<std::uint64_t> tokens;
    tokens.reserve(listing.size());
    for (const auto &item : listing)
        tokens.push_back(item->compositeHash());
    return tokens;
}

qsizetype TSCoreFolderDifferenceGenerator::stripCommonPrefixesForFileArrayA(std::vector<std::uint64_t> &tokensA,
                                                                            std::vector<std::uint64_t> &tokensB)
{
    const auto [endA, endB] = std::mismatch(tokensA.begin(), tokensA.end(), tokensB.begin(), tokensB.end());
    // Taken before the erase, which invalidates endA.
    const qsizetype length = endA - tokensA.begin();
    tokensA.erase(tokensA.begin(), endA);
    tokensB.erase(tokensB.begin(), endB);
    return length;
}

qsizetype TSCoreFolderDifferenceGenerator::stripCommonSuffixesForFileArrayA(std::vector<std::uint64_t> &tokensA,
                                                                            std::vector<std::uint64_t> &tokensB)
{
    // Walks backwards from both ends and stops at the shorter list: [5, 7, 9] and [8, 9] share one
    // token and keep two and one.
    const auto [startA, startB] = std::mismatch(tokensA.rbegin(), tokensA.rend(), tokensB.rbegin(), tokensB.rend());
    const qsizetype length = startA - tokensA.rbegin();
    tokensA.resize(tokensA.size() - length);
    tokensB.resize(tokensB.size() - length);
    return length;
}

// The edit script compares 32-bit token numbers: the items' 64-bit hashes in
// the two ranges are numbered densely first, equal hashes alike.
static std::pair<std::vector<VLTokenNumber>, std::vector<VLTokenNumber>>
folderTokenNumbers(std::span<const std::uint64_t> tokensA, VLRange rangeA, std::span<const std::uint64_t> tokensB,
                   VLRange rangeB)
{
    std::unordered_map<std::uint64_t, VLTokenNumber> numbers;
    numbers.reserve(static_cast<std::size_t>(rangeA.length + rangeB.length));
    const auto numbered = [&numbers](std::span<const std::uint64_t> tokens, VLRange range) {
        std::vector<VLTokenNumber> result;
        result.reserve(static_cast<std::size_t>(range.length));
        for (VLInteger index = range.location; index < range.end(); ++index) {
            const auto next = static_cast<VLTokenNumber>(numbers.size());
            // try_emplace keeps the number of a hash already seen and uses next only for a new
            // one. Both sides share the map: A = [70, 80, 70] becomes 0, 1, 0 and B = [80, 90]
            // becomes 1, 2.
            result.push_back(numbers.try_emplace(tokens[index], next).first->second);
        }
        return result;
    };
    std::vector<VLTokenNumber> numbersA = numbered(tokensA, rangeA);
    return {std::move(numbersA), numbered(tokensB, rangeB)};
}

void TSCoreFolderDifferenceGenerator::sesForArrayA(std::span<const std::uint64_t> tokensA, VLRange rangeA,
                                                   std::span<const std::uint64_t> tokensB, VLRange rangeB,
                                                   QList<TSFolderDiff> &diffs)
{
    // The engine's script lists only inserts and deletes, in order; the
    // stretches between them are the equal runs, the same length on both sides.
    const VLSESGenerator generator(nullptr);
    const auto [numbersA, numbersB] = folderTokenNumbers(tokensA, rangeA, tokensB, rangeB);
    // The numbered vectors start at 0 wherever the ranges start, hence the zero-based ranges here
    // and the locations added back to each edit below.
    const VLTextDiffList edits = generator.sesArrayA(numbersA, {0, rangeA.length}, numbersB, {0, rangeB.length}, false);
    VLInteger positionA = rangeA.location;
    VLInteger positionB = rangeB.location;
    for (const VLTextDiff &edit : edits) {
        const VLRange editA{edit.rangeA().location + rangeA.location, edit.rangeA().length};
        const VLRange editB{edit.rangeB().location + rangeB.location, edit.rangeB().length};
        // The gap is measured in A alone, which suffices because an equal run is as long in B.
        if (editA.location > positionA)
            diffs.append(equalFolderDiff(positionA, positionB, editA.location - positionA));
        if (edit.type() == VLTextDiffTypeDelete)
            diffs.append(TSFolderDiff(editA, TSFolderDiffTypeDelete));
        else
            diffs.append(TSFolderDiff(editB, TSFolderDiffTypeInsert));
        // Both positions advance on every edit, so each edit must carry its place on both sides.
        // For three items against two, a delete with A {1, 1} and B {1, 0} gives equal 0/0 of
        // length 1, the delete, then positions 2 and 1.
        positionA = editA.end();
        positionB = editB.end();
    }
    // What follows the last edit is equal; without edits this is the whole range.
    if (rangeA.end() > positionA)
        diffs.append(equalFolderDiff(positionA, positionB, rangeA.end() - positionA));
}
