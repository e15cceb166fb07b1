#include "VLTextDiffGeneratorAdjusted.h"

#include "TSCancelableTask.h"
#include "VLDiffTokenizer.h"
#include "VLSESGenerator.h"
#include "VLTextDiffCleaner.h"
#include "VLTextDiffInequalitiesByWordOperationAdjusted.h"
#include "VLTextDiffUtils.h"
#include "VLUniqueTokenSplitter.h"

#include <algorithm>
#include <atomic>

using Clock = std::chrono::steady_clock;

// Stretches shorter than this on either side go straight to the edit script:
// peeling costs a pass over the stretch and pays off only on long ones.
static constexpr VLInteger kMinimumPeeledStretchLength = 31;

namespace {

// The owner of the line pass's searches: cancelled with the comparison's task
// and when the deadline passes, which it remembers, so that the pass can tell
// a search cut short by time from a finished one.
class LinePassTask final : public TSCancelableTask
{
public:
    LinePassTask(TSCancelableTask *task, std::optional<Clock::time_point> deadline)
        : m_task(task)
        , m_deadline(deadline)
    {
    }

    void cancel() override
    {
        if (m_task)
            m_task->cancel();
    }

    bool isCancelled() const override
    {
        if (m_task && m_task->isCancelled())
            return true;
        if (!m_deadline || Clock::now() <= *m_deadline)
            return false;
        m_ranOutOfTime = true;
        return true;
    }

    bool ranOutOfTime() const { return m_ranOutOfTime; }

private:
    TSCancelableTask *m_task;
    std::optional<Clock::time_point> m_deadline;
    mutable std::atomic<bool> m_ranOutOfTime{false};
};

} // namespace

// A stretch reported without a search: all its B lines inserted, then all its
// A lines deleted (token indexes).
static VLTextDiffList wholeChange(VLRange rangeA, VLRange rangeB)
{
    VLTextDiffList diffs;
    if (rangeB.length > 0)
        diffs.append(VLTextDiff::diffWithRangeA({rangeA.location, 0}, rangeB, VLTextDiffTypeInsert));
    if (rangeA.length > 0)
        diffs.append(VLTextDiff::diffWithRangeA(rangeA, {rangeB.end(), 0}, VLTextDiffTypeDelete));
    return diffs;
}

// The one stretch between the common head and tail of both texts, for when
// the splitter ran out of time.
static VLSplitRangePairList wholeStretch(const VLTokenHashResult &hash)
{
    const VLRange rangeA{0, hash.infoA.count()};
    const VLRange rangeB{0, hash.infoB.count()};
    VLInteger prefix = 0;
    VLInteger suffix = 0;
    VLUniqueTokenSplitter::vl_calculateCommonPrefixAndSuffixForArrayA(hash.infoA.tokenNumbers, rangeA,
                                                                      hash.infoB.tokenNumbers, rangeB, prefix, suffix);
    return {
        VLSplitRangePair({prefix, rangeA.length - prefix - suffix}, {prefix, rangeB.length - prefix - suffix}, false)};
}

// Appends the line differences of one stretch, in token indexes: peeled
// leading lines, the edit script of the rest, peeled trailing lines. Once the
// deadline has passed, the stretch (and every later one) is a whole change.
static void appendStretchDiffs(VLTokenHashResult &hash, const VLSplitRangePair &stretch,
                               const VLSESGenerator &generator, const LinePassTask &owner, VLTextDiffList &diffs)
{
    VLRange rangeA = stretch.rangeA();
    VLRange rangeB = stretch.rangeB();
    if (owner.ranOutOfTime()) {
        diffs.append(wholeChange(rangeA, rangeB));
        return;
    }
    VLTextDiffList leading;
    VLTextDiffList trailing;
    if (std::min(rangeA.length, rangeB.length) >= kMinimumPeeledStretchLength) {
        leading = VLTextDiffUtils::leadingLineDiffsForHashResult(hash, rangeA, rangeB, false);
        trailing = VLTextDiffUtils::trailingLineDiffsForHashResult(hash, rangeA, rangeB, false);
    }
    VLTextDiffList script
        = generator.sesArrayA(hash.infoA.tokenNumbers, rangeA, hash.infoB.tokenNumbers, rangeB, false);
    if (owner.ranOutOfTime())
        script = wholeChange(rangeA, rangeB);
    diffs.append(leading);
    diffs.append(script);
    diffs.append(trailing);
}

std::unique_ptr<VLTextDiffGeneratorAdjusted> VLTextDiffGeneratorAdjusted::differenceGenerator()
{
    return differenceGeneratorWithTask(nullptr);
}

std::unique_ptr<VLTextDiffGeneratorAdjusted>
VLTextDiffGeneratorAdjusted::differenceGeneratorWithTask(TSCancelableTask *task)
{
    return std::make_unique<VLTextDiffGeneratorAdjusted>(task);
}

std::optional<Clock::time_point> VLTextDiffGeneratorAdjusted::deadline() const
{
    const std::optional<Clock::time_point> start = statistic().startTime();
    if (m_timeoutInterval <= 0 || !start)
        return std::nullopt;
    return *start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_timeoutInterval));
}

std::optional<VLTextDiffList> VLTextDiffGeneratorAdjusted::diffByLineStringA(const QString &stringA, VLRange,
                                                                             const QString &stringB, VLRange)
{
    VLDiffTokenizer tokenizer;
    tokenizer.setWhitespaceHandling(whitespaceHandling());
    VLTokenHashResult hash
        = tokenizer.createLineHashForStringA(stringA, {0, stringA.size()}, stringB, {0, stringB.size()});
    const LinePassTask owner(task(), deadline());
    const std::optional<VLUniqueTokenSplitterResult> split
        = VLUniqueTokenSplitter(&owner).splitArrayA(hash.infoA.tokenNumbers, {0, hash.infoA.count()},
                                                    hash.infoB.tokenNumbers, {0, hash.infoB.count()}, hash.occurrences);
    mutableStatistic().markTokenizerFinished();
    if (isCancelled())
        return std::nullopt;

    const VLSplitRangePairList stretches = split ? split->splitRanges() : wholeStretch(hash);
    VLSESGenerator generator(&owner);
    generator.setBoundedSearch(boundedSearch());
    generator.setTokenNumberCount(hash.distinctCount);
    VLTextDiffList diffs;
    for (const VLSplitRangePair &stretch : stretches) {
        if (isCancelled())
            return std::nullopt;
        if (!stretch.isEquality())
            appendStretchDiffs(hash, stretch, generator, owner, diffs);
    }
    // The last search may have been cut short by the cancellation.
    if (isCancelled())
        return std::nullopt;
    tokenizer.reconstructTokenizedDiffs(diffs, hash.infoA.tokenRanges, hash.infoB.tokenRanges);
    diffs = VLTextDiffCleaner::reorderAndMergeAllContinuousInsertDeleteDiffs(
        VLTextDiffCleaner::reorderDiffs(VLTextDiffCleaner::mergeConsecutiveDiffs(diffs)));
    mutableStatistic().markLineDiffFinished();
    return diffs;
}

bool VLTextDiffGeneratorAdjusted::isChangedBlock(const VLTextDiff &first, const VLTextDiff &second) const
{
    const bool insertionAndDeletion = (first.type() == VLTextDiffTypeInsert && second.type() == VLTextDiffTypeDelete)
        || (first.type() == VLTextDiffTypeDelete && second.type() == VLTextDiffTypeInsert);
    return insertionAndDeletion && adjoinsOnBothSides(first, second);
}

std::unique_ptr<VLTextDiffInequalitiesByWordOperation>
VLTextDiffGeneratorAdjusted::wordOperationForBlock(const VLTextDiff &first, const VLTextDiff &second,
                                                   const QString &stringA, const QString &stringB) const
{
    const VLTextDiff &deletion = first.type() == VLTextDiffTypeDelete ? first : second;
    const VLTextDiff &insertion = first.type() == VLTextDiffTypeInsert ? first : second;
    auto operation = VLTextDiffInequalitiesByWordOperationAdjusted::operationWithInequalities(
        {first, second}, stringA, deletion.rangeA(), stringB, insertion.rangeB(), task());
    operation->setWhitespaceHandling(whitespaceHandling());
    operation->setBoundedSearch(boundedSearch());
    operation->setDeadline(deadline());
    return operation;
}
