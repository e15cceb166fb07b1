#include "VLTextDiffGeneratorBasicLines.h"

#include "TSCancelableTask.h"
#include "VLDiffTokenizer.h"
#include "VLTextDiffCleaner.h"
#include "VLTextDiffUtils.h"

#include <QtGlobal>

#include <algorithm>
#include <variant>
#include <vector>

std::unique_ptr<VLTextDiffGeneratorBasicLines> VLTextDiffGeneratorBasicLines::differenceGenerator()
{
    return differenceGeneratorWithTask(nullptr);
}

std::unique_ptr<VLTextDiffGeneratorBasicLines>
VLTextDiffGeneratorBasicLines::differenceGeneratorWithTask(TSCancelableTask *task)
{
    return std::make_unique<VLTextDiffGeneratorBasicLines>(task);
}

VLTextDiffGeneratorBasicLines::VLTextDiffGeneratorBasicLines(TSCancelableTask *task)
    : m_task(task)
{
}

VLTextDiffGeneratorBasicLines::ReportInterimResultBlock VLTextDiffGeneratorBasicLines::reportInterimResultBlock() const
{
    std::lock_guard lock(m_blockMutex);
    return m_reportInterimResultBlock;
}

void VLTextDiffGeneratorBasicLines::setReportInterimResultBlock(ReportInterimResultBlock block)
{
    std::lock_guard lock(m_blockMutex);
    m_reportInterimResultBlock = std::move(block);
}

bool VLTextDiffGeneratorBasicLines::isCancelled() const
{
    return m_task && m_task->isCancelled();
}

std::optional<VLTextDiffResult> VLTextDiffGeneratorBasicLines::differencesBetweenString(const QString &stringA,
                                                                                        const QString &stringB)
{
    if (std::optional<VLTextDiffResult> trivial = VLTextDiffUtils::trivialDiffResultIfAnyWithStringA(stringA, stringB))
        return trivial;
    if (isCancelled())
        return std::nullopt;

    VLTextDiffList lineDiffs = diffByLineStringA(stringA, {0, stringA.size()}, stringB, {0, stringB.size()});
    VLTextDiff::ensureStringForDiffs(lineDiffs, stringA, stringB);
    if (isCancelled())
        return std::nullopt;

    VLTextDiffResult result;
    result.setLineDiffs(std::move(lineDiffs));
    result.generateMissingDataFromLineDiffsStringA(stringA, stringB);
    return result;
}

VLTextDiffList VLTextDiffGeneratorBasicLines::diffByLineStringA(const QString &stringA, VLRange, const QString &stringB,
                                                                VLRange) const
{
    VLDiffTokenizer tokenizer;
    tokenizer.setWhitespaceHandling(m_whitespaceHandling);
    VLTokenHashResult hash
        = tokenizer.createLineHashForStringA(stringA, {0, stringA.size()}, stringB, {0, stringB.size()});
    VLTextDiffList diffs = patienceLineDiffsForHashResult(hash, {0, hash.infoA.count()}, {0, hash.infoB.count()});
    tokenizer.reconstructTokenizedDiffs(diffs, hash.infoA.tokenRanges, hash.infoB.tokenRanges);
    return VLTextDiffCleaner::reorderDiffs(VLTextDiffCleaner::mergeConsecutiveDiffs(diffs));
}

namespace {

// The line that pins a stretch: one line on each side, of a token that
// occurs exactly once in each side of the stretch.
struct Pivot
{
    VLInteger indexA = 0;
    VLInteger indexB = 0;
};

// A stretch still to be diffed.
struct Stretch
{
    VLRange rangeA;
    VLRange rangeB;
};

// A stretch to diff, or differences ready to be handed out.
using PendingWork = std::variant<Stretch, VLTextDiffList>;

// The patience search with its recursion turned into a stack of pending
// work, popped in the order the recursion would reach it: a pivot's left
// half, the pivot's equality, its right half, then the stretch's trailing
// differences. Lines swapped in pairs make every pivot nest one level deeper,
// so the stack can grow with the number of lines; it holds only ranges and
// finished differences.
//
// The occurrence table holds the counts of the one stretch being worked on
// and zeros everywhere else: a stretch counts its lines when it starts and
// takes back the ones it still holds when it ends. Counts inside a stretch are
// all any step reads, so the halves need no copies of the table.
class PatienceSearch
{
public:
    explicit PatienceSearch(VLTokenHashResult &hashResult)
        : m_hashResult(hashResult)
        , m_tokensA(hashResult.infoA.tokenNumbers)
        , m_tokensB(hashResult.infoB.tokenNumbers)
        , m_occurrences(hashResult.occurrences)
        , m_runIndexOfToken(hashResult.distinctCount, VLNotFound)
    {
        Q_ASSERT_X(m_occurrences.size() >= hashResult.distinctCount, "VLTextDiffGeneratorBasicLines",
                   "occurrence table too short");
        std::fill(m_occurrences.begin(), m_occurrences.end(), VLTokenOccurrence{});
    }

    VLTextDiffList diffs(VLRange rangeA, VLRange rangeB)
    {
        VLTextDiffList output;
        std::vector<PendingWork> pending;
        pending.emplace_back(Stretch{rangeA, rangeB});
        while (!pending.empty()) {
            PendingWork work = std::move(pending.back());
            pending.pop_back();
            if (const Stretch *stretch = std::get_if<Stretch>(&work))
                diffStretch(stretch->rangeA, stretch->rangeB, pending, output);
            else
                output.append(std::get<VLTextDiffList>(work));
        }
        return output;
    }

private:
    void diffStretch(VLRange a, VLRange b, std::vector<PendingWork> &pending, VLTextDiffList &output)
    {
        addCounts(a, b, 1);
        output.append(VLTextDiffUtils::leadingLineDiffsForHashResult(m_hashResult, a, b, true));
        VLTextDiffList trailing = VLTextDiffUtils::trailingLineDiffsForHashResult(m_hashResult, a, b, true);
        const std::optional<Pivot> pivot = pivotOfStretch(a, b);
        addCounts(a, b, -1);

        if (!pivot) {
            // The deletion follows the inserted lines on side B too, so that
            // both sides stay in text order.
            if (b.length > 0)
                output.append(VLTextDiff::diffWithRangeA({a.location, 0}, b, VLTextDiffTypeInsert));
            if (a.length > 0)
                output.append(VLTextDiff::diffWithRangeA(a, {b.end(), 0}, VLTextDiffTypeDelete));
            output.append(trailing);
            return;
        }
        if (!trailing.isEmpty())
            pending.emplace_back(std::move(trailing));
        pending.emplace_back(Stretch{{pivot->indexA + 1, a.end() - pivot->indexA - 1},
                                     {pivot->indexB + 1, b.end() - pivot->indexB - 1}});
        pending.emplace_back(
            VLTextDiffList{VLTextDiff::diffWithRangeA({pivot->indexA, 1}, {pivot->indexB, 1}, VLTextDiffTypeEqual)});
        pending.emplace_back(
            Stretch{{a.location, pivot->indexA - a.location}, {b.location, pivot->indexB - b.location}});
    }

    // Blank lines count at the blank number's entry, as the peeling does.
    VLTokenNumber entryOfToken(VLTokenNumber token) const
    {
        return token == VLTokenHashBlankMarker ? m_hashResult.blankNumber : token;
    }

    void addCounts(VLRange a, VLRange b, std::int64_t delta)
    {
        for (VLInteger index = a.location; index < a.end(); ++index)
            m_occurrences[entryOfToken(m_tokensA[index])].countA += delta;
        for (VLInteger index = b.location; index < b.end(); ++index)
            m_occurrences[entryOfToken(m_tokensB[index])].countB += delta;
    }

    // Once in A and once in B of the stretch. A blank line is never unique,
    // whatever the blank entry counts.
    bool isUnique(VLTokenNumber token) const
    {
        return token != VLTokenHashBlankMarker && m_occurrences[token] == VLTokenOccurrence{1, 1};
    }

    // The first B line whose token lies in the longest run of unique A lines
    // (the first of equally long runs), with that token's A line.
    std::optional<Pivot> pivotOfStretch(VLRange a, VLRange b)
    {
        VLRange bestRun{a.location, 0};
        VLRange run{a.location, 0};
        for (VLInteger index = a.location; index <= a.end(); ++index) {
            if (index < a.end() && isUnique(m_tokensA[index])) {
                if (run.length == 0)
                    run.location = index;
                ++run.length;
                continue;
            }
            if (run.length > bestRun.length)
                bestRun = run;
            run.length = 0;
        }
        if (bestRun.length == 0)
            return std::nullopt;

        for (VLInteger index = bestRun.location; index < bestRun.end(); ++index)
            m_runIndexOfToken[m_tokensA[index]] = index;
        std::optional<Pivot> pivot;
        for (VLInteger index = b.location; index < b.end() && !pivot; ++index) {
            const VLTokenNumber token = m_tokensB[index];
            if (token != VLTokenHashBlankMarker && m_runIndexOfToken[token] != VLNotFound)
                pivot = Pivot{m_runIndexOfToken[token], index};
        }
        for (VLInteger index = bestRun.location; index < bestRun.end(); ++index)
            m_runIndexOfToken[m_tokensA[index]] = VLNotFound;
        return pivot;
    }

    VLTokenHashResult &m_hashResult;
    const std::vector<VLTokenNumber> &m_tokensA;
    const std::vector<VLTokenNumber> &m_tokensB;
    std::vector<VLTokenOccurrence> &m_occurrences;
    // The A index of each token of the best run while its pivot is looked
    // for; VLNotFound otherwise.
    std::vector<VLInteger> m_runIndexOfToken;
};

} // namespace

VLTextDiffList VLTextDiffGeneratorBasicLines::patienceLineDiffsForHashResult(VLTokenHashResult &hashResult,
                                                                             VLRange remainingRangeA,
                                                                             VLRange remainingRangeB)
{
    return PatienceSearch(hashResult).diffs(remainingRangeA, remainingRangeB);
}
