#include "VLTextDiffGenerator.h"

#include "TSCancelableTask.h"
#include "TSTextLayoutMarkerPair.h"
#include "VLComparisonIndex.h"
#include "VLDiffTokenizer.h"
#include "VLSESGenerator.h"
#include "VLTextDiffCleaner.h"
#include "VLTextDiffInequalitiesByWordOperation.h"
#include "VLTextDiffUtils.h"
#include "VLUniqueTokenSplitter.h"

#include <QThread>
#include <QThreadPool>

#include <vector>

std::unique_ptr<VLTextDiffGenerator> VLTextDiffGenerator::differenceGenerator()
{
    return differenceGeneratorWithTask(nullptr);
}

std::unique_ptr<VLTextDiffGenerator> VLTextDiffGenerator::differenceGeneratorWithTask(TSCancelableTask *task)
{
    return std::make_unique<VLTextDiffGenerator>(task);
}

VLTextDiffGenerator::VLTextDiffGenerator(TSCancelableTask *task) : m_task(task) {}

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
    const VLTokenHashResult hash =
        tokenizer.createLineHashForStringA(stringA, {0, stringA.size()}, stringB, {0, stringB.size()});
    const std::vector<std::uint64_t> &tokensA = hash.infoA.tokenNumbers;
    const std::vector<std::uint64_t> &tokensB = hash.infoB.tokenNumbers;
    const std::optional<VLUniqueTokenSplitterResult> split =
        VLUniqueTokenSplitter(m_task).splitArrayA(tokensA, {0, hash.infoA.count()}, tokensB,
                                                  {0, hash.infoB.count()}, hash.occurrences);
    m_statistic.markTokenizerFinished();
    if (!split)
        return std::nullopt;

    VLSESGenerator generator(m_task);
    generator.setBoundedSearch(m_boundedSearch);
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

// One place of the word pass's output, in text order: a line difference
// taken whole (its index), or a block refined by an operation (index -1),
// whose results the operation's thread moves here with their texts filled
// in, so that the waiting thread does not copy every text alone.
struct WordPassItem
{
    qsizetype lineDiffIndex = -1;
    std::optional<VLTextDiffList> diffs;
    std::optional<TSTextLayoutMarkerPairList> pairs;
};

} // namespace

std::optional<VLTextDiffResult> VLTextDiffGenerator::refinedDifferencesWithLineDiffs(const VLTextDiffList &lineDiffs,
                                                                                     const QString &stringA,
                                                                                     const QString &stringB)
{
    VLTextDiffResult result;
    result.setLineDiffs(lineDiffs);
    if (isCancelled())
        return std::nullopt;

    std::vector<std::unique_ptr<VLTextDiffInequalitiesByWordOperation>> operations;
    std::vector<WordPassItem> items;
    // Never more items than line differences: the items stay where the
    // operations' threads write into them.
    items.reserve(lineDiffs.size());
    {
        // The pool is this pass's own: the waiting thread is none of its
        // threads, so the wait cannot starve the operations it waits for.
        QThreadPool pool;
        pool.setMaxThreadCount(QThread::idealThreadCount());
        for (qsizetype index = 0; index < lineDiffs.size();) {
            if (isCancelled()) {
                pool.waitForDone();
                return std::nullopt;
            }
            const VLTextDiff &diff = lineDiffs[index];
            if (index + 1 < lineDiffs.size() && isChangedBlock(diff, lineDiffs[index + 1])) {
                operations.push_back(wordOperationForBlock(diff, lineDiffs[index + 1], stringA, stringB));
                VLTextDiffInequalitiesByWordOperation *operation = operations.back().get();
                WordPassItem *item = &items.emplace_back();
                pool.start([operation, item, &stringA, &stringB] {
                    operation->main();
                    item->diffs = operation->takeDiffResult();
                    if (item->diffs)
                        VLTextDiff::ensureStringForDiffs(*item->diffs, stringA, stringB);
                    item->pairs = operation->takeLayoutMarkersResult();
                });
                index += 2;
            } else {
                items.push_back({index, std::nullopt, std::nullopt});
                index += 1;
            }
        }
        pool.waitForDone();
    }
    if (isCancelled())
        return std::nullopt;

    // Sized once: a refined block can give hundreds of differences.
    qsizetype diffCount = 0;
    qsizetype pairCount = 0;
    for (const WordPassItem &item : items) {
        if (item.lineDiffIndex >= 0) {
            ++diffCount;
            ++pairCount;
            continue;
        }
        diffCount += item.diffs ? item.diffs->size() : 0;
        pairCount += item.pairs ? item.pairs->size() : 0;
    }
    VLTextDiffList wordDiffs;
    TSTextLayoutMarkerPairList layoutMarkerPairs;
    wordDiffs.reserve(diffCount);
    layoutMarkerPairs.reserve(pairCount);
    for (WordPassItem &item : items) {
        if (item.lineDiffIndex < 0) {
            if (item.diffs)
                wordDiffs.append(std::move(*item.diffs));
            if (item.pairs)
                layoutMarkerPairs.append(std::move(*item.pairs));
            continue;
        }
        const VLTextDiff &diff = lineDiffs[item.lineDiffIndex];
        wordDiffs.append(diff);
        layoutMarkerPairs.append(
            TSTextLayoutMarkerPair::markerPairWithRangeA(diff.rangeA(), diff.rangeB(), TSTextLayoutMarkerTypeChange));
    }
    items.clear();
    operations.clear();
    // The refined blocks' texts are in place; this fills the rest.
    VLTextDiff::ensureStringForDiffs(wordDiffs, stringA, stringB);
    layoutMarkerPairs = TSTextLayoutMarkerPair::updatedLayoutMarkerPairs(layoutMarkerPairs, stringA, stringB);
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
