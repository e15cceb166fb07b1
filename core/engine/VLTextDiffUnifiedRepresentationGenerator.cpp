#include "VLTextDiffUnifiedRepresentationGenerator.h"

#include "TSCancelableTask.h"
#include "VLMemoryAdvice.h"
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
    std::optional<QString> unifiedString = unifiedStringForStringA(stringA, stringB, layoutMarkerPairs, editPairs);
    if (!unifiedString || isCancelled())
        return std::nullopt;
    setLineRanges(stringA, stringB, *unifiedString, editPairs);
    if (isCancelled())
        return std::nullopt;
    return VLTextDiffUnifiedRepresentationResult(std::move(*unifiedString), layoutMarkerPairs, editPairs);
}

namespace {

// The unified text as it grows, with the running line number of its next line.
class UnifiedWriter
{
public:
    explicit UnifiedWriter(qsizetype capacity)
    {
        m_text.reserve(capacity);
        VLAdviseHugePages(m_text.data(), std::size_t(capacity) * sizeof(QChar));
    }

    // Appends one side's text of a marker and records where it went.
    void writePart(TSTextLayoutMarker &marker, const QString &source, VLRange range)
    {
        marker.setUnifiedRange({m_text.size(), range.length});
        marker.setUnifiedLineNumberRange({m_lineNumber, append(source, range, marker.lineNumberRange().length)});
    }

    // Appends an equality's text (side A's) and records it on both markers.
    void writeEquality(TSTextLayoutMarker &markerA, TSTextLayoutMarker &markerB, const QString &source, VLRange rangeA,
                       VLRange rangeB)
    {
        markerA.setUnifiedRange({m_text.size(), rangeA.length});
        markerB.setUnifiedRange({m_text.size(), rangeB.length});
        const VLRange lineNumbers{m_lineNumber, append(source, rangeA, markerA.lineNumberRange().length)};
        markerA.setUnifiedLineNumberRange(lineNumbers);
        markerB.setUnifiedLineNumberRange(lineNumbers);
    }

    QString take() { return std::move(m_text); }

private:
    // Returns the number of lines appended and moves the line number on.
    // A range that starts a line of its source has as many lines on its own
    // as it overlaps there (linesInSource), so only other ranges are counted again.
    VLUInteger append(const QString &source, VLRange range, VLUInteger linesInSource)
    {
        if (range.length == 0)
            return 0;
        const QStringView text = QStringView(source).sliced(range.location, range.length);
        m_text.append(text);
        const bool startsALine =
            VLLineScanning::lineBegin(QStringView(source).utf16(), source.size(), range.location) == range.location;
        const VLUInteger lines = startsALine ? linesInSource : numberOfLines(text);
        m_lineNumber += lines;
        return lines;
    }

    QString m_text;
    VLUInteger m_lineNumber = 1;
};

// Side A's and side B's line numbers, both counted from 1.
struct SideLineCounters
{
    VLUInteger a = 1;
    VLUInteger b = 1;
};

void setLineNumberRange(TSTextLayoutMarker &marker, const QString &source, VLRange range, VLUInteger &counter)
{
    const VLUInteger lines = range.length == 0 ? 0 : numberOfLinesInRange(source, range);
    marker.setLineNumberRange({counter, lines});
    counter += lines;
}

bool endsWithNewline(const QString &source, VLRange range)
{
    return range.length > 0 && VLCharacterIsNewline(source.at(range.end() - 1).unicode());
}

// Written into the last pair, A's part would leave its last line open for B's
// first line to run into.
bool writesBFirst(const QString &stringA, VLRange rangeA, const QString &stringB, VLRange rangeB)
{
    return rangeA.length > 0 && !endsWithNewline(stringA, rangeA) && (rangeB.length == 0 || endsWithNewline(stringB, rangeB));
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
    edit.setUnifiedCharacterRange({range.location - markerRange.location + marker.unifiedRange().location, range.length});
}

} // namespace

std::optional<QString> VLTextDiffUnifiedRepresentationGenerator::unifiedStringForStringA(
    const QString &stringA, const QString &stringB, const TSTextLayoutMarkerPairList &layoutMarkerPairs,
    const VLTextEditPairList &editPairs) const
{
    // Reserved exactly: equalities once (side A's text), changes with both
    // sides. A guess of both texts whole would hold a large text's room twice.
    qsizetype unifiedLength = 0;
    for (const TSTextLayoutMarkerPair::Pointer &pair : layoutMarkerPairs) {
        unifiedLength += qsizetype(static_cast<const TSTextLayoutMarker &>(*pair->itemA()).range().length);
        if (pair->type() != TSTextLayoutMarkerTypeEquality)
            unifiedLength += qsizetype(static_cast<const TSTextLayoutMarker &>(*pair->itemB()).range().length);
    }
    UnifiedWriter writer(unifiedLength);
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
        if (pair.type() == TSTextLayoutMarkerTypeEquality) {
            writer.writeEquality(markerA, markerB, stringA, rangeA, rangeB);
        } else if (index == lastIndex && writesBFirst(stringA, rangeA, stringB, rangeB)) {
            writer.writePart(markerB, stringB, rangeB);
            writer.writePart(markerA, stringA, rangeA);
        } else {
            writer.writePart(markerA, stringA, rangeA);
            writer.writePart(markerB, stringB, rangeB);
        }
        const EditPairRun run = editPairRunInArray(editPairs, pair);
        for (qsizetype editIndex = run.start; editIndex < run.start + run.length; ++editIndex) {
            setUnifiedCharacterRange(rawEdit(editPairs[editIndex]->itemA()), markerA);
            setUnifiedCharacterRange(rawEdit(editPairs[editIndex]->itemB()), markerB);
        }
    }
    if (isCancelled())
        return std::nullopt;
    return writer.take();
}

VLTextEditPairList VLTextDiffUnifiedRepresentationGenerator::editPairsInArray(const VLTextEditPairList &editPairs,
                                                                               const TSTextLayoutMarkerPair &layoutMarkerPair)
{
    const EditPairRun run = editPairRunInArray(editPairs, layoutMarkerPair);
    return run.length == 0 ? VLTextEditPairList() : editPairs.mid(run.start, run.length);
}

namespace {

using EditSpan = std::span<VLTextEdit *const>;

// The whole lines that hold the range, terminators included; not found for a
// range outside the text (an edit that no marker pair holds), so that the
// lookup never reads past the text.
VLRange lineRangeHolding(QStringView text, VLRange range)
{
    if (range.isNotFound() || range.location < 0 || range.length < 0 || range.end() > text.size())
        return VLNotFoundRange;
    const VLLineBounds bounds = VLStringGetLineBounds(text, range);
    return {bounds.begin, bounds.end - bounds.begin};
}

template <VLRange (VLTextEdit::*Getter)() const, void (VLTextEdit::*Setter)(VLRange)>
void setLineRangesForEdits(EditSpan edits, QStringView text, const VLTextDiffUnifiedRepresentationGenerator &generator)
{
    for (VLTextEdit *edit : edits) {
        if (generator.isCancelled())
            return;
        (edit->*Setter)(lineRangeHolding(text, (edit->*Getter)()));
    }
}

constexpr auto setOwnLineRanges = setLineRangesForEdits<&VLTextEdit::characterRange, &VLTextEdit::setLineRange>;
constexpr auto setUnifiedLineRanges =
    setLineRangesForEdits<&VLTextEdit::unifiedCharacterRange, &VLTextEdit::setUnifiedLineRange>;

} // namespace

void VLTextDiffUnifiedRepresentationGenerator::setLineRanges(const QString &stringA, const QString &stringB,
                                                             const QString &unifiedString,
                                                             const VLTextEditPairList &editPairs) const
{
    std::vector<VLTextEdit *> editsA;
    std::vector<VLTextEdit *> editsB;
    editsA.reserve(editPairs.size());
    editsB.reserve(editPairs.size());
    for (const auto &pair : editPairs) {
        editsA.push_back(&rawEdit(pair->itemA()));
        editsB.push_back(&rawEdit(pair->itemB()));
    }
    // Any two of the four jobs either work on different edits (side A, side
    // B) or write different fields (line range, unified line range), so they
    // take no lock. They run on a pool of this run's own, because the caller
    // waits for them and a shared pool may be full of tasks that wait too.
    // In parallel they take a half to a third of the time from about ten
    // thousand edits on; below that the pool costs a fraction of a millisecond.
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    QFuture<void> jobs[] = {
        QtConcurrent::run(&pool, setOwnLineRanges, EditSpan(editsA), QStringView(stringA), std::cref(*this)),
        QtConcurrent::run(&pool, setOwnLineRanges, EditSpan(editsB), QStringView(stringB), std::cref(*this)),
        QtConcurrent::run(&pool, setUnifiedLineRanges, EditSpan(editsA), QStringView(unifiedString), std::cref(*this)),
        QtConcurrent::run(&pool, setUnifiedLineRanges, EditSpan(editsB), QStringView(unifiedString), std::cref(*this)),
    };
    for (QFuture<void> &job : jobs)
        job.waitForFinished();
}
