#include "VLTextDiffUnifiedRepresentationGenerator.h"

#include "TSCancelableTask.h"
#include "VLLineRangeHolding.h"
#include "VLStringEnumeration.h"
#include "VLStringLineRanges.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <span>
#include <vector>

VLTextDiffUnifiedRepresentationGenerator::VLTextDiffUnifiedRepresentationGenerator(const TSCancelableTask *owningTask)
    : m_cancelableOwner(owningTask)
{
}

bool VLTextDiffUnifiedRepresentationGenerator::isCancelled() const
{
    return m_cancelableOwner && m_cancelableOwner->isCancelled();
}

std::optional<VLTextDiffUnifiedRepresentationResult>
VLTextDiffUnifiedRepresentationGenerator::calculateUnifiedRepresentationWithStringA(
    const QString &stringA, const QString &stringB, const TSTextLayoutMarkerPairList &layoutMarkerPairs,
    const VLTextEditPairList &editPairs) const
{
    std::optional<VLUnifiedTextPlan> plan = unifiedTextPlanForStringA(stringA, stringB, layoutMarkerPairs, editPairs);
    if (!plan || isCancelled())
        return std::nullopt;
    setLineRanges(stringA, stringB, editPairs, *plan);
    if (isCancelled())
        return std::nullopt;
    return VLTextDiffUnifiedRepresentationResult(std::move(*plan), layoutMarkerPairs, editPairs);
}

namespace {

// The plan of the unified text as it grows, with the length so far and the
// running line number of its next line.
class UnifiedWriter
{
public:
    explicit UnifiedWriter(VLUnifiedTextPlan &plan)
        : m_plan(plan)
    {
    }

    // Appends one side's text of a marker and records where it went.
    void writePart(TSTextLayoutMarker &marker, bool sideB, const QString &source, VLRange range)
    {
        marker.setUnifiedRange({m_length, range.length});
        marker.setUnifiedLineNumberRange({m_lineNumber, append(sideB, source, range, marker.lineNumberRange().length)});
    }

    // Ends the open line of the part just written, so that the next part
    // starts a line of its own; the break belongs to neither side.
    void breakLine()
    {
        m_plan.appendLineBreak();
        ++m_length;
    }

    // Appends an equality's text (side A's) and records it on both markers.
    void writeEquality(TSTextLayoutMarker &markerA, TSTextLayoutMarker &markerB, const QString &source, VLRange rangeA,
                       VLRange rangeB)
    {
        markerA.setUnifiedRange({m_length, rangeA.length});
        markerB.setUnifiedRange({m_length, rangeB.length});
        const VLRange lineNumbers{m_lineNumber, append(false, source, rangeA, markerA.lineNumberRange().length)};
        markerA.setUnifiedLineNumberRange(lineNumbers);
        markerB.setUnifiedLineNumberRange(lineNumbers);
    }

private:
    // Returns the number of lines appended and moves the line number on.
    // A range that starts a line of its source has as many lines on its own
    // as it overlaps there (linesInSource), so only other ranges are counted again.
    VLInteger append(bool sideB, const QString &source, VLRange range, VLInteger linesInSource)
    {
        if (range.length == 0)
            return 0;
        m_plan.appendPiece(sideB, range);
        m_length += range.length;
        const bool startsALine
            = VLLineScanning::lineBegin(QStringView(source).utf16(), source.size(), range.location) == range.location;
        const VLInteger lines
            = startsALine ? linesInSource : numberOfLines(QStringView(source).sliced(range.location, range.length));
        m_lineNumber += lines;
        return lines;
    }

    VLUnifiedTextPlan &m_plan;
    VLInteger m_length = 0;
    VLInteger m_lineNumber = 1;
};

// Side A's and side B's line numbers, both counted from 1.
struct SideLineCounters
{
    VLInteger a = 1;
    VLInteger b = 1;
};

void setLineNumberRange(TSTextLayoutMarker &marker, const QString &source, VLRange range, VLInteger &counter)
{
    const VLInteger lines = range.length == 0 ? 0 : numberOfLinesInRange(source, range);
    marker.setLineNumberRange({counter, lines});
    counter += lines;
}

bool endsWithNewline(const QString &source, VLRange range)
{
    return range.length > 0 && VLCharacterIsNewline(source.at(range.end() - 1).unicode());
}

// How the last pair is written when A's part leaves its last line open for
// B's first line to run into: B first when B's part ends its lines, else A,
// a line break of the unified text's own, then B.
enum class LastPairOrder { AThenB, BThenA, ABrokenThenB };

LastPairOrder lastPairOrder(const QString &stringA, VLRange rangeA, const QString &stringB, VLRange rangeB)
{
    if (rangeA.length == 0 || endsWithNewline(stringA, rangeA))
        return LastPairOrder::AThenB;
    return rangeB.length == 0 || endsWithNewline(stringB, rangeB) ? LastPairOrder::BThenA : LastPairOrder::ABrokenThenB;
}

const VLTextEdit &rawEdit(const VLTextEditPair &pair, bool sideB)
{
    return static_cast<const VLTextEdit &>(sideB ? *pair.itemB() : *pair.itemA());
}

VLTextEdit &rawEdit(const VLTextComparisonPair::Item &item)
{
    return static_cast<VLTextEdit &>(*item);
}

struct EditPairRun
{
    qsizetype start = 0;
    qsizetype length = 0;
};

EditPairRun editPairRunInArray(const VLTextEditPairList &editPairs, const TSTextLayoutMarkerPair &layoutMarkerPair)
{
    const bool referenceIsB = TSTextLayoutMarkerPairIsInsert(layoutMarkerPair);
    const VLRange reference = (referenceIsB ? layoutMarkerPair.rawMarkerB() : layoutMarkerPair.rawMarkerA()).range();
    // In text order, no pair before the first one that starts at or after
    // the marker can lie inside it, so the scan may begin there.
    const auto first = std::partition_point(editPairs.cbegin(), editPairs.cend(), [&](const auto &pair) {
        return rawEdit(*pair, referenceIsB).characterRange().location < reference.location;
    });
    EditPairRun run{-1, 0};
    for (auto it = first; it != editPairs.cend(); ++it) {
        const VLRange range = rawEdit(**it, referenceIsB).characterRange();
        if (range.location >= reference.location && range.end() <= reference.end()) {
            if (run.start < 0)
                run.start = it - editPairs.cbegin();
            ++run.length;
        }
        if (range.location >= reference.end())
            break;
    }
    return run;
}

// Moves the edit's range by as much as the marker moved into the unified
// text. An edit pair counts for a marker pair by its reference side alone, so
// the edit on the other side may lie outside its marker: an insertion's empty
// A edit at the start of the next change drags the insertion in with it, and
// its B edit, moved by the change's B marker, would point at other text.
// Such an edit keeps the range its own marker gave it.
void setUnifiedCharacterRange(VLTextEdit &edit, const TSTextLayoutMarker &marker)
{
    const VLRange range = edit.characterRange();
    const VLRange markerRange = marker.range();
    if (range.location < markerRange.location || range.end() > markerRange.end())
        return;
    edit.setUnifiedCharacterRange(
        {range.location - markerRange.location + marker.unifiedRange().location, range.length});
}

} // namespace

std::optional<VLUnifiedTextPlan>
VLTextDiffUnifiedRepresentationGenerator::unifiedTextPlanForStringA(const QString &stringA, const QString &stringB,
                                                                    const TSTextLayoutMarkerPairList &layoutMarkerPairs,
                                                                    const VLTextEditPairList &editPairs) const
{
    VLUnifiedTextPlan plan(stringA, stringB);
    UnifiedWriter writer(plan);
    SideLineCounters counters;
    const qsizetype lastIndex = layoutMarkerPairs.size() - 1;
    for (qsizetype index = 0; index <= lastIndex; ++index) {
        if (isCancelled())
            return std::nullopt;
        const TSTextLayoutMarkerPair &pair = *layoutMarkerPairs[index];
        TSTextLayoutMarker &markerA = static_cast<TSTextLayoutMarker &>(*pair.itemA());
        TSTextLayoutMarker &markerB = static_cast<TSTextLayoutMarker &>(*pair.itemB());
        const VLRange rangeA = markerA.range();
        const VLRange rangeB = markerB.range();
        VLStringCheckRange(stringA, rangeA);
        VLStringCheckRange(stringB, rangeB);
        setLineNumberRange(markerA, stringA, rangeA, counters.a);
        setLineNumberRange(markerB, stringB, rangeB, counters.b);
        const LastPairOrder order
            = index == lastIndex ? lastPairOrder(stringA, rangeA, stringB, rangeB) : LastPairOrder::AThenB;
        if (pair.type() == TSTextLayoutMarkerTypeEquality) {
            writer.writeEquality(markerA, markerB, stringA, rangeA, rangeB);
        } else if (order == LastPairOrder::BThenA) {
            writer.writePart(markerB, true, stringB, rangeB);
            writer.writePart(markerA, false, stringA, rangeA);
        } else {
            writer.writePart(markerA, false, stringA, rangeA);
            if (order == LastPairOrder::ABrokenThenB)
                writer.breakLine();
            writer.writePart(markerB, true, stringB, rangeB);
        }
        const EditPairRun run = editPairRunInArray(editPairs, pair);
        for (qsizetype editIndex = run.start; editIndex < run.start + run.length; ++editIndex) {
            setUnifiedCharacterRange(rawEdit(editPairs[editIndex]->itemA()), markerA);
            setUnifiedCharacterRange(rawEdit(editPairs[editIndex]->itemB()), markerB);
        }
    }
    if (isCancelled())
        return std::nullopt;
    return plan;
}

VLTextEditPairList
VLTextDiffUnifiedRepresentationGenerator::editPairsInArray(const VLTextEditPairList &editPairs,
                                                           const TSTextLayoutMarkerPair &layoutMarkerPair)
{
    const EditPairRun run = editPairRunInArray(editPairs, layoutMarkerPair);
    return run.length == 0 ? VLTextEditPairList() : editPairs.mid(run.start, run.length);
}

namespace {

using EditSpan = std::span<VLTextEdit *const>;

void setOwnLineRanges(EditSpan edits, QStringView text, const VLTextDiffUnifiedRepresentationGenerator &generator)
{
    VLLineRangeFinder lines(text);
    for (VLTextEdit *edit : edits) {
        if (generator.isCancelled())
            return;
        edit->setLineRange(lines.rangeHolding(edit->characterRange()));
    }
}

} // namespace

void VLTextDiffUnifiedRepresentationGenerator::setLineRanges(const QString &stringA, const QString &stringB,
                                                             const VLTextEditPairList &editPairs,
                                                             VLUnifiedTextPlan &plan) const
{
    std::vector<VLTextEdit *> editsA;
    std::vector<VLTextEdit *> editsB;
    editsA.reserve(editPairs.size());
    editsB.reserve(editPairs.size());
    for (const auto &pair : editPairs) {
        editsA.push_back(&rawEdit(pair->itemA()));
        editsB.push_back(&rawEdit(pair->itemB()));
    }
    // The unified line ranges wait for the unified text; the plan keeps the
    // edits (alive) and their unified ranges as stored now, before a reader
    // switches the edits to report shifted ranges.
    plan.reserveEdits(editsA.size() + editsB.size());
    for (VLTextEdit *edit : editsA)
        plan.addEdit(*edit, edit->unifiedCharacterRange());
    for (VLTextEdit *edit : editsB)
        plan.addEdit(*edit, edit->unifiedCharacterRange());
    plan.keepEditPairs(editPairs);
    // The two jobs work on different edits, so they take no lock. They run
    // on a pool of this run's own, because the caller waits for them and a
    // shared pool may be full of tasks that wait too. In parallel they take
    // about half the time from about ten thousand edits on; below that the
    // pool costs a fraction of a millisecond.
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    QFuture<void> jobs[] = {
        QtConcurrent::run(&pool, setOwnLineRanges, EditSpan(editsA), QStringView(stringA), std::cref(*this)),
        QtConcurrent::run(&pool, setOwnLineRanges, EditSpan(editsB), QStringView(stringB), std::cref(*this)),
    };
    for (QFuture<void> &job : jobs)
        job.waitForFinished();
}
