#include "VLSESGenerator.h"

#include "TSCancelableTask.h"
#include "VLBoundedEditScript.h"
#include "VLEditCountLowerBound.h"
#include "VLScriptSearch.h"

#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <future>

namespace {

// The budget of the search for a shortest script, in diagonals visited plus
// elements compared: a shortest script of D edits between ranges of n + m
// elements costs about D² plus a few passes over the ranges, so this keeps
// scripts of up to sqrt(64 (n + m)) edits exact (a few hundred in a block of
// lines, a few thousand in a long file), and a budget spent costs no more
// than about 64 steps per element before the bounded search takes over. The
// base is small: a comparison of unrelated texts runs thousands of searches.
std::int64_t shortestScriptBudget(VLInteger elementCount)
{
    return (std::int64_t{1} << 16) + 64 * elementCount;
}

// The bounded search's own budget: about four times what a cap of 256 steps
// per middle snake costs on unrelated ranges.
std::int64_t boundedScriptBudget(VLInteger elementCount)
{
    return (std::int64_t{1} << 22) + 1024 * elementCount;
}

VLTextDiff equalDiff(VLInteger locationA, VLInteger locationB, VLInteger length)
{
    return VLTextDiff::diffWithRange({locationA, length}, {locationB, length}, QString(), VLTextDiffTypeEqual);
}

// Ranges of at least this many elements together whose counted edits come
// within a factor of 8 (a factor of 64 in the work they force) of spending
// the shortest-script budget start the bounded search at once, on a thread
// of its own: a long line of generated text (a source map's) spent that
// budget before the bounded search even began. The result is the one of
// running the two searches one after the other.
constexpr VLInteger kConcurrentBoundedSearchElements = VLInteger{1} << 16;
constexpr std::int64_t kLikelyOverBudgetWorkFactor = 64;

// Ranges of at least this many elements together whose counted edits alone
// force an eighth of the shortest-script budget or more go to the bounded
// search straight away: the real script is longer than the count, so that
// search nearly always spends its whole budget (over a second on a source
// map's million-word line) and is then thrown away.
constexpr VLInteger kBoundedOnlySearchElements = VLInteger{1} << 18;
constexpr std::int64_t kSurelyOverBudgetWorkFactor = 8;

bool shortestScriptWorthSearching(VLInteger elementCount, std::int64_t leastWork, std::int64_t budget)
{
    if (leastWork > budget)
        return false;
    return elementCount < kBoundedOnlySearchElements || leastWork <= budget / kSurelyOverBudgetWorkFactor;
}

// The owner of a bounded search run beside a search for a shortest script:
// stopped when the searches' owner is cancelled or the shortest script was
// found within its budget.
class SideSearchTask final : public TSCancelableTask
{
public:
    explicit SideSearchTask(const TSCancelableTask *owner)
        : m_owner(owner)
    {
    }
    void cancel() override { m_stopped = true; }
    bool isCancelled() const override { return m_stopped || (m_owner && m_owner->isCancelled()); }

private:
    const TSCancelableTask *m_owner;
    std::atomic<bool> m_stopped{false};
};

} // namespace

VLSESGenerator::VLSESGenerator(const TSCancelableTask *owningTask)
    : m_cancelableOwner(owningTask)
{
}

bool VLSESGenerator::isCancelled() const
{
    return m_cancelableOwner && m_cancelableOwner->isCancelled();
}

VLTextDiffList VLSESGenerator::sesArrayA(std::span<const VLTokenNumber> arrayA, VLRange rangeA,
                                         std::span<const VLTokenNumber> arrayB, VLRange rangeB,
                                         bool generateEqualityDiffs, VLSESOutcome *outcome) const
{
    if (outcome)
        *outcome = VLSESOutcome::Shortest;
    Q_ASSERT_X(VLRangeLiesIn(rangeA, arrayA.size()), "VLSESGenerator::sesArrayA", "range A lies outside array A");
    Q_ASSERT_X(VLRangeLiesIn(rangeB, arrayB.size()), "VLSESGenerator::sesArrayA", "range B lies outside array B");
    const VLInteger prefix = VLCommonPrefixLength(arrayA.data(), rangeA, arrayB.data(), rangeB);
    const VLInteger suffix = VLCommonSuffixLength(arrayA.data(), {rangeA.location + prefix, rangeA.length - prefix},
                                                  arrayB.data(), {rangeB.location + prefix, rangeB.length - prefix});
    if (rangeA.length == prefix + suffix && rangeB.length == prefix + suffix) {
        if (!generateEqualityDiffs)
            return {};
        return {equalDiff(rangeA.location, rangeB.location, rangeA.length)};
    }

    const VLRange innerA{rangeA.location + prefix, rangeA.length - prefix - suffix};
    const VLRange innerB{rangeB.location + prefix, rangeB.length - prefix - suffix};
    std::int64_t budget = shortestScriptBudget(innerA.length + innerB.length);
    const std::int64_t boundedBudget = boundedScriptBudget(innerA.length + innerB.length);
    const std::int64_t leastWork = m_boundedSearch ? leastCheckedWork(arrayA, innerA, arrayB, innerB, budget) : 0;
    // The head's equality goes into the search's list before the script:
    // prepended afterwards, it copied a block's whole script into a fresh list.
    const bool headFirst = generateEqualityDiffs && prefix > 0;
    bool exhausted = false;
    SideSearchTask sideOwner(m_cancelableOwner);
    std::future<VLTextDiffList> sideSearch;
    const bool searchShortest = shortestScriptWorthSearching(innerA.length + innerB.length, leastWork, budget);
    if (searchShortest && innerA.length + innerB.length >= kConcurrentBoundedSearchElements
        && leastWork > budget / kLikelyOverBudgetWorkFactor) {
        sideSearch = std::async(std::launch::async, [&] {
            return VLBoundedEditScript(arrayA, innerA, arrayB, innerB, &sideOwner, boundedBudget, exhausted);
        });
    }
    VLTextDiffList diffs;
    bool shortest = false;
    if (searchShortest) {
        VLScriptSearch<VLTokenNumber> search(arrayA, arrayB, m_cancelableOwner,
                                             {m_boundedSearch ? &budget : nullptr, 0});
        if (headFirst)
            search.appendDiff(equalDiff(rangeA.location, rangeB.location, prefix));
        shortest = search.appendScript(innerA, innerB);
        if (shortest && !isCancelled())
            diffs = search.takeDiffs();
    }
    if (sideSearch.valid() && (shortest || isCancelled())) {
        sideOwner.cancel();
        sideSearch.wait();
    }
    if (isCancelled())
        return {};
    if (!shortest) {
        diffs = sideSearch.valid()
            ? sideSearch.get()
            : VLBoundedEditScript(arrayA, innerA, arrayB, innerB, m_cancelableOwner, boundedBudget, exhausted);
        if (isCancelled())
            return {};
        if (outcome)
            *outcome = exhausted ? VLSESOutcome::Exhausted : VLSESOutcome::Bounded;
        if (headFirst)
            diffs.prepend(equalDiff(rangeA.location, rangeB.location, prefix));
    }
    if (!generateEqualityDiffs)
        return diffs;
    if (suffix > 0)
        diffs.append(equalDiff(rangeA.end() - suffix, rangeB.end() - suffix, suffix));
    return diffs;
}

std::int64_t VLSESGenerator::leastCheckedWork(std::span<const VLTokenNumber> arrayA, VLRange rangeA,
                                              std::span<const VLTokenNumber> arrayB, VLRange rangeB,
                                              std::int64_t budget) const
{
    // With one range empty the script is found without a search; and when
    // not even every element edited would spend the budget, counting is not
    // worth its pass.
    if (m_tokenNumberCount == 0 || rangeA.length == 0 || rangeB.length == 0
        || VLMiddleSnakeLeastCheckedWork(rangeA.length + rangeB.length) <= budget)
        return 0;
    return VLMiddleSnakeLeastCheckedWork(VLEditCountLowerBound(arrayA, rangeA, arrayB, rangeB, m_tokenNumberCount));
}

VLTextDiffList VLSESGenerator::sesStringA(const QString &stringA, VLRange rangeA, const QString &stringB,
                                          VLRange rangeB) const
{
    Q_ASSERT_X(VLRangeLiesIn(rangeA, stringA.size()), "VLSESGenerator::sesStringA", "range A lies outside string A");
    Q_ASSERT_X(VLRangeLiesIn(rangeB, stringB.size()), "VLSESGenerator::sesStringA", "range B lies outside string B");
    const QStringView viewA(stringA);
    const QStringView viewB(stringB);
    VLScriptSearch<char16_t> search({viewA.utf16(), static_cast<std::size_t>(viewA.size())},
                                    {viewB.utf16(), static_cast<std::size_t>(viewB.size())}, m_cancelableOwner);
    search.appendScript(rangeA, rangeB);
    if (isCancelled())
        return {};
    return search.takeDiffs();
}
