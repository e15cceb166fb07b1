#include "VLBoundedEditScript.h"

#include "TSCancelableTask.h"
#include "VLMemoryAdvice.h"
#include "VLScriptSearch.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

// Steps of one capped middle snake: a search visits about cap² diagonals and
// then leaves at least cap elements behind, so a whole script costs about
// cap times the length of its ranges. The cap grows as the square root of
// the length, as git's does, from 16 for a few lines' words up to 256, which
// keeps a stretch with fewer than a few hundred edits between matches exact.
constexpr std::int64_t kMinimumCostCap = 16;
constexpr std::int64_t kMaximumCostCap = 256;

std::int64_t costCapFor(VLInteger elementCount)
{
    return std::clamp(static_cast<std::int64_t>(std::sqrt(static_cast<double>(elementCount))), kMinimumCostCap,
                      kMaximumCostCap);
}

// A matched pair of element indexes (in A, in B).
using Match = std::pair<VLInteger, VLInteger>;

// The two ranges renumbered densely from 0, with the count of every number
// in each range: a plain table serves every look-up after this.
struct LocalTokens
{
    std::vector<VLTokenNumber> a;
    std::vector<VLTokenNumber> b;
    std::vector<std::uint32_t> countA;
    std::vector<std::uint32_t> countB;
};

// Ranges whose largest number is below this many per element are renumbered
// through a plain table indexed by number (a block's words, most stretches of
// lines), the others through a hash table.
constexpr VLInteger kPlainRenumberingNumbersPerElement = 4;

LocalTokens localTokens(const VLTokenNumber *a, VLInteger n, const VLTokenNumber *b, VLInteger m)
{
    LocalTokens local;
    local.a.resize(static_cast<std::size_t>(n));
    local.b.resize(static_cast<std::size_t>(m));
    // Numbers in the order the tokens first appear, A before B, with the
    // count of every number in each range.
    const auto renumber = [&](auto &&number) {
        const auto counted = [&](VLTokenNumber token) {
            const VLTokenNumber localNumber = number(token);
            if (localNumber == local.countA.size()) {
                local.countA.push_back(0);
                local.countB.push_back(0);
            }
            return localNumber;
        };
        for (VLInteger i = 0; i < n; ++i)
            ++local.countA[local.a[i] = counted(a[i])];
        for (VLInteger j = 0; j < m; ++j)
            ++local.countB[local.b[j] = counted(b[j])];
    };

    VLTokenNumber largest = 0;
    for (VLInteger i = 0; i < n; ++i)
        largest = a[i] == VLTokenHashBlankMarker ? largest : std::max(largest, a[i]);
    for (VLInteger j = 0; j < m; ++j)
        largest = b[j] == VLTokenHashBlankMarker ? largest : std::max(largest, b[j]);
    if (largest < kPlainRenumberingNumbersPerElement * (n + m) + 1) {
        // The blank marker takes the slot after the largest number.
        constexpr VLTokenNumber kUnnumbered = VLTokenHashBlankMarker;
        std::vector<VLTokenNumber> numbers(static_cast<std::size_t>(largest) + 2, kUnnumbered);
        VLTokenNumber next = 0;
        renumber([&](VLTokenNumber token) {
            VLTokenNumber &entry = numbers[token == VLTokenHashBlankMarker ? largest + 1 : token];
            if (entry == kUnnumbered)
                entry = next++;
            return entry;
        });
        return local;
    }
    std::unordered_map<VLTokenNumber, VLTokenNumber> numbers;
    numbers.reserve(static_cast<std::size_t>(n + m));
    renumber([&](VLTokenNumber token) {
        return numbers.try_emplace(token, static_cast<VLTokenNumber>(numbers.size())).first->second;
    });
    return local;
}

// The longest chain of tokens that occur once in each range and stand in the
// same order on both sides (patience sorting of their B places in A order).
std::vector<Match> uniqueAnchors(const LocalTokens &local)
{
    std::vector<VLInteger> placeInB(local.countA.size(), VLNotFound);
    for (std::size_t j = 0; j < local.b.size(); ++j) {
        const VLTokenNumber t = local.b[j];
        if (local.countA[t] == 1 && local.countB[t] == 1)
            placeInB[t] = static_cast<VLInteger>(j);
    }
    std::vector<Match> candidates;
    for (std::size_t i = 0; i < local.a.size(); ++i) {
        const VLInteger j = placeInB[local.a[i]];
        if (j != VLNotFound)
            candidates.push_back({static_cast<VLInteger>(i), j});
    }
    // tails[k]: the candidate that ends the best chain of length k + 1 found
    // so far with the smallest B place; previous links each to its chain.
    std::vector<std::size_t> tails;
    std::vector<std::size_t> previous(candidates.size(), SIZE_MAX);
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const auto place = std::partition_point(
            tails.begin(), tails.end(), [&](std::size_t t) { return candidates[t].second < candidates[c].second; });
        if (place != tails.begin())
            previous[c] = *(place - 1);
        if (place == tails.end())
            tails.push_back(c);
        else
            *place = c;
    }
    std::vector<Match> chain;
    for (std::size_t c = tails.empty() ? SIZE_MAX : tails.back(); c != SIZE_MAX; c = previous[c])
        chain.push_back(candidates[c]);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// The elements of [from, to) of one side that occur in the other range at
// all, and where each stands.
void matchable(const std::vector<VLTokenNumber> &tokens, const std::vector<std::uint32_t> &otherCounts, VLInteger from,
               VLInteger to, std::vector<VLTokenNumber> &kept, std::vector<VLInteger> &places)
{
    kept.clear();
    places.clear();
    for (VLInteger i = from; i < to; ++i) {
        if (otherCounts[tokens[i]] > 0) {
            kept.push_back(tokens[i]);
            places.push_back(i);
        }
    }
}

// The matchable elements of a stretch and their places, kept from one
// stretch to the next: fresh arrays for each of a minified file's stretches
// cost more in first touches of their pages than filling them. Sized once
// for the whole ranges: a stretch between two far anchors holds most of a
// minified file's words, and growing would move them again and again.
struct StretchElements
{
    StretchElements(VLInteger lengthA, VLInteger lengthB)
    {
        VLReserveWithHugePages(keptA, static_cast<std::size_t>(lengthA));
        VLReserveWithHugePages(placesA, static_cast<std::size_t>(lengthA));
        VLReserveWithHugePages(keptB, static_cast<std::size_t>(lengthB));
        VLReserveWithHugePages(placesB, static_cast<std::size_t>(lengthB));
    }

    std::vector<VLTokenNumber> keptA, keptB;
    std::vector<VLInteger> placesA, placesB;
};

// The capped script of one stretch between anchors, over its matchable
// elements only, turned into matches in the stretch's own indexes. False when
// the budget ran out.
bool appendStretchMatches(const LocalTokens &local, Match from, Match to, const TSCancelableTask *owner,
                          std::int64_t &workLeft, StretchElements &elements, std::vector<Match> &matches)
{
    auto &[keptA, keptB, placesA, placesB] = elements;
    matchable(local.a, local.countB, from.first, to.first, keptA, placesA);
    matchable(local.b, local.countA, from.second, to.second, keptB, placesB);
    if (keptA.empty() || keptB.empty())
        return true;
    VLScriptSearch<VLTokenNumber> search(keptA, keptB, owner,
                                         {&workLeft, costCapFor(static_cast<VLInteger>(keptA.size() + keptB.size()))});
    const VLInteger n = static_cast<VLInteger>(keptA.size());
    const VLInteger m = static_cast<VLInteger>(keptB.size());
    // Every edit covers an element; a long stretch of unrelated words gives
    // tens of thousands of them.
    search.reserveDiffs(n + m);
    const bool finished = search.appendScript({0, n}, {0, m});
    if (!finished)
        return false;
    // What lies between the edits is matched, pair by pair.
    VLInteger i = 0, j = 0;
    const auto matchUpTo = [&](VLInteger endA) {
        for (; i < endA; ++i, ++j)
            matches.push_back({placesA[i], placesB[j]});
    };
    for (const VLTextDiff &edit : search.takeDiffs()) {
        matchUpTo(edit.rangeA().location);
        i = edit.rangeA().end();
        j = edit.rangeB().end();
    }
    matchUpTo(n);
    return true;
}

} // namespace

VLTextDiffList VLBoundedEditScript(std::span<const VLTokenNumber> arrayA, VLRange rangeA,
                                   std::span<const VLTokenNumber> arrayB, VLRange rangeB, const TSCancelableTask *owner,
                                   std::int64_t workLeft, bool &exhausted)
{
    exhausted = false;
    const LocalTokens local
        = localTokens(arrayA.data() + rangeA.location, rangeA.length, arrayB.data() + rangeB.location, rangeB.length);
    const std::vector<Match> anchors = uniqueAnchors(local);

    // At most one match per element of the shorter range: reserved, so that
    // hundreds of thousands of matches are never moved while the list grows.
    std::vector<Match> matches;
    VLReserveWithHugePages(matches, static_cast<std::size_t>(std::min(rangeA.length, rangeB.length)));
    StretchElements elements(rangeA.length, rangeB.length);
    Match from{0, 0};
    for (std::size_t k = 0; k <= anchors.size(); ++k) {
        const Match to = k < anchors.size() ? anchors[k] : Match{rangeA.length, rangeB.length};
        if (owner && owner->isCancelled())
            return {};
        if (!exhausted && !appendStretchMatches(local, from, to, owner, workLeft, elements, matches))
            exhausted = true;
        if (k < anchors.size())
            matches.push_back(to);
        from = {to.first + 1, to.second + 1};
    }
    if (owner && owner->isCancelled())
        return {};

    // Every gap between matches: its B elements inserted, then its A elements
    // deleted.
    VLTextDiffList diffs;
    VLReserveWithHugePages(diffs, 2 * matches.size() + 2);
    VLInteger i = 0, j = 0;
    const auto appendGap = [&](VLInteger toA, VLInteger toB) {
        if (toB > j)
            diffs.append(VLTextDiff::diffWithRangeA({rangeA.location + i, 0}, {rangeB.location + j, toB - j},
                                                    VLTextDiffTypeInsert));
        if (toA > i)
            diffs.append(VLTextDiff::diffWithRangeA({rangeA.location + i, toA - i}, {rangeB.location + toB, 0},
                                                    VLTextDiffTypeDelete));
    };
    for (const Match &match : matches) {
        appendGap(match.first, match.second);
        i = match.first + 1;
        j = match.second + 1;
    }
    appendGap(rangeA.length, rangeB.length);
    return diffs;
}
