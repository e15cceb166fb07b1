#include "VLTextDiffGenerator.h"

#include "TSCancelableTask.h"
#include "TSTextLayoutMarkerPair.h"
#include "VLComparisonIndex.h"
#include "VLDiffTokenizer.h"
#include "VLMemoryAdvice.h"
#include "VLSESGenerator.h"
#include "VLTextDiffCleaner.h"
#include "VLTextDiffInequalitiesByWordOperation.h"
#include "VLTextDiffUtils.h"
#include "VLUniqueTokenSplitter.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

std::unique_ptr<VLTextDiffGenerator> VLTextDiffGenerator::differenceGenerator()
{
    return differenceGeneratorWithTask(nullptr);
}

std::unique_ptr<VLTextDiffGenerator> VLTextDiffGenerator::differenceGeneratorWithTask(TSCancelableTask *task)
{
    return std::make_unique<VLTextDiffGenerator>(task);
}

VLTextDiffGenerator::VLTextDiffGenerator(TSCancelableTask *task)
    : m_task(task)
{
}

VLTextDiffGenerator::~VLTextDiffGenerator() = default;

VLTextDiffGenerator::ReportInterimResultBlock VLTextDiffGenerator::reportInterimResultBlock() const
{
    std::lock_guard lock(m_blockMutex);
    return m_reportInterimResultBlock;
}

void VLTextDiffGenerator::setReportInterimResultBlock(ReportInterimResultBlock block)
{
    std::lock_guard lock(m_blockMutex);
    m_reportInterimResultBlock = std::move(block);
}

bool VLTextDiffGenerator::isCancelled() const
{
    return m_task && m_task->isCancelled();
}

std::optional<VLTextDiffResult> VLTextDiffGenerator::differencesBetweenString(const QString &stringA,
                                                                              const QString &stringB)
{
    return diffString(stringA, {0, stringA.size()}, stringB, {0, stringB.size()});
}

std::optional<VLTextDiffResult> VLTextDiffGenerator::diffString(const QString &stringA, VLRange rangeA,
                                                                const QString &stringB, VLRange rangeB)
{
    m_statistic.markStart();
    std::optional<VLTextDiffResult> trivial = VLTextDiffUtils::trivialDiffResultIfAnyWithStringA(stringA, stringB);
    m_statistic.markTrivialResultFinished();
    if (trivial)
        return trivial;
    if (isCancelled())
        return std::nullopt;

    // A line pass that gave nothing was cancelled: nothing is reported, not
    // even an interim "no differences".
    std::optional<VLTextDiffList> lineDiffs = diffByLineStringA(stringA, rangeA, stringB, rangeB);
    if (!lineDiffs)
        return std::nullopt;
    VLTextDiff::ensureStringForDiffs(*lineDiffs, stringA, stringB);

    if (const ReportInterimResultBlock block = reportInterimResultBlock()) {
        VLTextDiffResult interim;
        interim.setLineDiffs(*lineDiffs);
        interim.generateMissingDataFromLineDiffsStringA(stringA, stringB);
        block(interim);
    }
    if (isCancelled())
        return std::nullopt;
    return refinedDifferencesWithLineDiffs(*lineDiffs, stringA, stringB);
}

std::optional<VLTextDiffList> VLTextDiffGenerator::diffByLineStringA(const QString &stringA, VLRange,
                                                                     const QString &stringB, VLRange)
{
    VLDiffTokenizer tokenizer;
    tokenizer.setWhitespaceHandling(m_whitespaceHandling);
    const VLTokenHashResult hash
        = tokenizer.createLineHashForStringA(stringA, {0, stringA.size()}, stringB, {0, stringB.size()});
    const std::vector<VLTokenNumber> &tokensA = hash.infoA.tokenNumbers;
    const std::vector<VLTokenNumber> &tokensB = hash.infoB.tokenNumbers;
    const std::optional<VLUniqueTokenSplitterResult> split = VLUniqueTokenSplitter(m_task).splitArrayA(
        tokensA, {0, hash.infoA.count()}, tokensB, {0, hash.infoB.count()}, hash.occurrences);
    m_statistic.markTokenizerFinished();
    if (!split)
        return std::nullopt;

    VLSESGenerator generator(m_task);
    generator.setBoundedSearch(m_boundedSearch);
    generator.setTokenNumberCount(hash.distinctCount);
    VLTextDiffList diffs;
    for (const VLSplitRangePair &stretch : split->splitRanges()) {
        if (isCancelled())
            return std::nullopt;
        if (stretch.isEquality())
            continue;
        diffs.append(generator.sesArrayA(tokensA, stretch.rangeA(), tokensB, stretch.rangeB(), false));
    }
    // The last search may have been cut short by the cancellation.
    if (isCancelled())
        return std::nullopt;
    tokenizer.reconstructTokenizedDiffs(diffs, hash.infoA.tokenRanges, hash.infoB.tokenRanges);
    diffs = VLTextDiffCleaner::reorderDiffs(VLTextDiffCleaner::mergeConsecutiveDiffs(diffs));
    m_statistic.markLineDiffFinished();
    return diffs;
}

bool VLTextDiffGenerator::adjoinsOnBothSides(const VLTextDiff &first, const VLTextDiff &second)
{
    return first.rangeA().end() == second.rangeA().location && first.rangeB().end() == second.rangeB().location;
}

bool VLTextDiffGenerator::isChangedBlock(const VLTextDiff &first, const VLTextDiff &second) const
{
    return first.type() == VLTextDiffTypeInsert && second.type() == VLTextDiffTypeDelete
        && adjoinsOnBothSides(first, second);
}

std::unique_ptr<VLTextDiffInequalitiesByWordOperation>
VLTextDiffGenerator::wordOperationForBlock(const VLTextDiff &first, const VLTextDiff &second, const QString &stringA,
                                           const QString &stringB) const
{
    const VLTextDiff &deletion = first.type() == VLTextDiffTypeDelete ? first : second;
    const VLTextDiff &insertion = first.type() == VLTextDiffTypeInsert ? first : second;
    auto operation = VLTextDiffInequalitiesByWordOperation::operationWithInequalities(
        {first, second}, stringA, deletion.rangeA(), stringB, insertion.rangeB(), m_task);
    operation->setWhitespaceHandling(m_whitespaceHandling);
    operation->setBoundedSearch(m_boundedSearch);
    return operation;
}

namespace {

// Changed characters (both sides together) below which the word pass runs its
// tasks one after the other on the calling thread: a small pass costs less
// than starting the pool's threads (each with its stack, its allocator arena
// and its event dispatcher), which dominated comparisons with few changes.
constexpr VLInteger kSerialWordPassCharacters = VLInteger{1} << 16;

// Runs the word pass's tasks on a pool of the pass's own, or, for a small
// pass, each at once on the calling thread. Each task writes only to its own
// item, so both ways give the same result.
class WordPassTasks
{
public:
    explicit WordPassTasks(bool parallel)
    {
        if (parallel) {
            m_pool.emplace();
            m_pool->setMaxThreadCount(QThread::idealThreadCount());
        }
    }

    template <typename Task> void start(Task &&task)
    {
        if (m_pool)
            m_pool->start(std::forward<Task>(task));
        else
            task();
    }

    void waitForDone()
    {
        if (m_pool)
            m_pool->waitForDone();
    }

private:
    // The waiting thread is none of the pool's threads, so the wait cannot
    // starve the tasks it waits for.
    std::optional<QThreadPool> m_pool;
};

bool wordPassIsLarge(const VLTextDiffList &lineDiffs)
{
    VLInteger characters = 0;
    for (const VLTextDiff &diff : lineDiffs) {
        characters += diff.rangeA().length + diff.rangeB().length;
        if (characters >= kSerialWordPassCharacters)
            return true;
    }
    return false;
}

// One place of the word pass's output, in text order: a block refined by an
// operation, or a run of line differences taken whole. A thread of the pass
// fills it with the differences (texts filled in) and their marker pairs,
// so that the waiting thread only moves lists.
struct WordPassItem
{
    std::optional<VLTextDiffList> diffs;
    std::optional<TSTextLayoutMarkerPairList> pairs;
    // Where the pairs of the items before this one end, and the equality pair
    // over the gap from there to this item's first pair, if there is one.
    VLInteger gapFromA = 0;
    VLInteger gapFromB = 0;
    TSTextLayoutMarkerPair::Pointer leadingEquality;
};

// Line differences taken whole per task: enough that a task outweighs its
// scheduling, few enough that the runs between blocks spread over threads.
constexpr qsizetype kWholeDiffsPerTask = 512;

// Fills the gaps between the item's own pairs with equality pairs, on the
// item's thread: the waiting thread then only fills the gaps between items.
void fillGapsWithin(WordPassItem &item)
{
    if (!item.pairs || item.pairs->isEmpty())
        return;
    VLInteger positionA = item.pairs->front()->rawMarkerA().range().location;
    VLInteger positionB = item.pairs->front()->rawMarkerB().range().location;
    TSTextLayoutMarkerPairList filled;
    filled.reserve(2 * item.pairs->size());
    TSTextLayoutMarkerPair::appendFillingGaps(filled, std::move(*item.pairs), positionA, positionB);
    item.pairs = std::move(filled);
}

void takeWholeDiffs(const VLTextDiffList &lineDiffs, qsizetype from, qsizetype to, const QString &stringA,
                    const QString &stringB, WordPassItem &item)
{
    VLTextDiffList diffs;
    TSTextLayoutMarkerPairList pairs;
    diffs.reserve(to - from);
    pairs.reserve(to - from);
    for (qsizetype index = from; index < to; ++index) {
        const VLTextDiff &diff = lineDiffs[index];
        diffs.append(diff);
        pairs.append(
            TSTextLayoutMarkerPair::markerPairWithRangeA(diff.rangeA(), diff.rangeB(), TSTextLayoutMarkerTypeChange));
    }
    VLTextDiff::ensureStringForDiffs(diffs, stringA, stringB);
    item.diffs = std::move(diffs);
    item.pairs = std::move(pairs);
    fillGapsWithin(item);
}

// Word differences moved per task when the items' lists are gathered into
// one: enough that a task outweighs its scheduling.
constexpr qsizetype kGatheredDiffsPerTask = 16384;

// The differences of all items, in item order, moved into one list by the
// pool's threads, each task into its own stretch of the list's storage. On
// the waiting thread alone, constructing some hundred thousand records in
// fresh memory cost more than any other step after the word pass's tasks:
// the list is therefore made from storage whose elements the tasks construct,
// and it takes them only once every task is done. The items' lists are
// emptied.
VLTextDiffList gatherDiffs(std::vector<WordPassItem> &items, qsizetype diffCount, WordPassTasks &tasks)
{
    if (diffCount == 0)
        return {};
    const auto [header, storage] = QTypedArrayData<VLTextDiff>::allocate(diffCount);
    Q_CHECK_PTR(storage);
    VLAdviseHugePages(storage, static_cast<std::size_t>(diffCount) * sizeof(VLTextDiff));
    VLTextDiff *target = storage;
    std::size_t first = 0;
    qsizetype taskDiffCount = 0;
    for (std::size_t index = 0; index < items.size(); ++index) {
        taskDiffCount += items[index].diffs ? items[index].diffs->size() : 0;
        if (taskDiffCount < kGatheredDiffsPerTask && index + 1 < items.size())
            continue;
        tasks.start([&items, first, end = index + 1, target] {
            VLTextDiff *cursor = target;
            for (std::size_t item = first; item < end; ++item) {
                std::optional<VLTextDiffList> &diffs = items[item].diffs;
                if (!diffs)
                    continue;
                cursor = std::uninitialized_move(diffs->begin(), diffs->end(), cursor);
                diffs.reset();
            }
        });
        target += taskDiffCount;
        first = index + 1;
        taskDiffCount = 0;
    }
    tasks.waitForDone();
    return VLTextDiffList(QArrayDataPointer<VLTextDiff>(header, storage, diffCount));
}

// Items whose leading equality pairs one task makes.
constexpr std::size_t kGapItemsPerTask = 2048;

// Makes the equality pair in front of every item's pairs that filling the
// gaps over all items in a row would make, on the pool: hundreds of thousands
// of them, made one by one on the waiting thread, took it longer than all of
// the rest of its share of the word pass. Only an item's first pair can
// leave a gap, since the gaps within an item are filled already.
void makeLeadingEqualities(std::vector<WordPassItem> &items, WordPassTasks &tasks)
{
    VLInteger endA = 0, endB = 0;
    for (WordPassItem &item : items) {
        if (!item.pairs || item.pairs->isEmpty())
            continue;
        item.gapFromA = endA;
        item.gapFromB = endB;
        endA = item.pairs->back()->rawMarkerA().range().end();
        endB = item.pairs->back()->rawMarkerB().range().end();
    }
    for (std::size_t first = 0; first < items.size(); first += kGapItemsPerTask) {
        tasks.start([&items, first, end = std::min(first + kGapItemsPerTask, items.size())] {
            for (std::size_t index = first; index < end; ++index) {
                WordPassItem &item = items[index];
                if (!item.pairs || item.pairs->isEmpty())
                    continue;
                const VLRange firstA = item.pairs->front()->rawMarkerA().range();
                const VLRange firstB = item.pairs->front()->rawMarkerB().range();
                if (item.gapFromA < firstA.location || item.gapFromB < firstB.location) {
                    item.leadingEquality = TSTextLayoutMarkerPair::markerPairWithRangeA(
                        {item.gapFromA, firstA.location - item.gapFromA},
                        {item.gapFromB, firstB.location - item.gapFromB}, TSTextLayoutMarkerTypeEquality);
                }
            }
        });
    }
    tasks.waitForDone();
}

} // namespace

std::optional<VLTextDiffResult> VLTextDiffGenerator::refinedDifferencesWithLineDiffs(const VLTextDiffList &lineDiffs,
                                                                                     const QString &stringA,
                                                                                     const QString &stringB)
{
    VLTextDiffResult result;
    result.setLineDiffs(lineDiffs);
    if (isCancelled())
        return std::nullopt;

    const qsizetype lineDiffCount = lineDiffs.size();
    const auto blockStartsAt = [&](qsizetype index) {
        return index + 1 < lineDiffCount && isChangedBlock(lineDiffs[index], lineDiffs[index + 1]);
    };
    std::vector<WordPassItem> items;
    // Never more items than line differences: the items stay where the
    // pass's threads write into them.
    items.reserve(lineDiffCount);
    // A large pass also leaves its blocks of unrelated lines unrefined: a
    // small one refines them all, at a cost that stays small in all.
    const bool largePass = wordPassIsLarge(lineDiffs);
    WordPassTasks tasks(largePass);
    for (qsizetype index = 0; index < lineDiffCount;) {
        if (isCancelled()) {
            tasks.waitForDone();
            return std::nullopt;
        }
        WordPassItem *item = &items.emplace_back();
        if (blockStartsAt(index)) {
            tasks.start([this, &lineDiffs, index, item, &stringA, &stringB, largePass] {
                const std::unique_ptr<VLTextDiffInequalitiesByWordOperation> operation
                    = wordOperationForBlock(lineDiffs[index], lineDiffs[index + 1], stringA, stringB);
                operation->setLeavesUnrelatedBlocks(largePass);
                operation->main();
                item->diffs = operation->takeDiffResult();
                if (item->diffs)
                    VLTextDiff::ensureStringForDiffs(*item->diffs, stringA, stringB);
                item->pairs = operation->takeLayoutMarkersResult();
                fillGapsWithin(*item);
            });
            index += 2;
            continue;
        }
        qsizetype end = index + 1;
        while (end < lineDiffCount && end - index < kWholeDiffsPerTask && !blockStartsAt(end))
            ++end;
        tasks.start([&lineDiffs, index, end, item, &stringA, &stringB] {
            takeWholeDiffs(lineDiffs, index, end, stringA, stringB, *item);
        });
        index = end;
    }
    tasks.waitForDone();
    if (isCancelled())
        return std::nullopt;

    // Sized once: a refined block can give hundreds of differences.
    qsizetype diffCount = 0;
    qsizetype pairCount = 0;
    for (const WordPassItem &item : items) {
        diffCount += item.diffs ? item.diffs->size() : 0;
        pairCount += item.pairs ? item.pairs->size() : 0;
    }
    VLTextDiffList wordDiffs = gatherDiffs(items, diffCount, tasks);
    TSTextLayoutMarkerPairList layoutMarkerPairs;
    // Room for an equality pair between every two items and at both ends.
    layoutMarkerPairs.reserve(pairCount + static_cast<qsizetype>(items.size()) + 1);
    makeLeadingEqualities(items, tasks);
    VLInteger positionA = 0, positionB = 0;
    for (WordPassItem &item : items) {
        if (!item.pairs)
            continue;
        // The equality ends where the item's first pair starts, so that
        // filling finds no gap left there.
        if (item.leadingEquality) {
            positionA = item.leadingEquality->rawMarkerA().range().end();
            positionB = item.leadingEquality->rawMarkerB().range().end();
            layoutMarkerPairs.append(std::move(item.leadingEquality));
        }
        TSTextLayoutMarkerPair::appendFillingGaps(layoutMarkerPairs, std::move(*item.pairs), positionA, positionB);
    }
    items.clear();
    TSTextLayoutMarkerPair::appendEqualityToEnds(layoutMarkerPairs, positionA, positionB, stringA, stringB);
    if (isCancelled())
        return std::nullopt;
    result.setWordDiffs(std::move(wordDiffs));
    result.setLayoutMarkerPairs(std::move(layoutMarkerPairs));
    m_statistic.markWordDiffFinished();
    return result;
}

QString VLTextDiffGenerator::sourceStringAForDiffs(const VLTextDiffList &diffs)
{
    return sourceStringWithComparisonIndex(VLComparisonIndexAKey, diffs);
}

QString VLTextDiffGenerator::sourceStringBForDiffs(const VLTextDiffList &diffs)
{
    return sourceStringWithComparisonIndex(VLComparisonIndexBKey, diffs);
}

QString VLTextDiffGenerator::sourceStringWithComparisonIndex(const QString &comparisonIndex,
                                                             const VLTextDiffList &diffs)
{
    const VLTextDiffType sideType = VLComparisonIndexIsA(comparisonIndex) ? VLTextDiffTypeDelete : VLTextDiffTypeInsert;
    QString source;
    for (const VLTextDiff &diff : diffs) {
        if (diff.type() == VLTextDiffTypeEqual || diff.type() == sideType)
            source += diff.string();
    }
    return source;
}
