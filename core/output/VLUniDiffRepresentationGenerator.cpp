#include "VLUniDiffRepresentationGenerator.h"

#include "TSCancelableTask.h"
#include "VLTextDiffCleaner.h"
#include "VLUniDiffWholeLines.h"

// An equality this long is split between two hunks: 3 lines of trailing
// context for one and 3 of leading context for the next leave nothing to
// show in between. A 5-line equality joins its neighbours into one hunk.
static constexpr VLInteger SplittingEqualityLineCount = 2 * VLUniDiffChunk::ContextLineCount;

VLUniDiffRepresentationGenerator::VLUniDiffRepresentationGenerator(const TSCancelableTask *owningTask)
    : m_cancelableOwner(owningTask)
{
}

bool VLUniDiffRepresentationGenerator::isCancelled() const
{
    return m_cancelableOwner && m_cancelableOwner->isCancelled();
}

VLUniDiffChunk &VLUniDiffRepresentationGenerator::currentChunk()
{
    if (m_chunks.isEmpty())
        m_chunks.append(VLUniDiffChunk());
    return m_chunks.last();
}

void VLUniDiffRepresentationGenerator::actOn(const VLTextDiff &diff)
{
    VLUniDiffChunk &chunk = currentChunk();
    chunk.insertObject(diff, chunk.countOfComponents());
    if (diff.type() != VLTextDiffTypeEqual || diff.lineNumberRangeA().length < SplittingEqualityLineCount)
        return;
    VLUniDiffChunk next;
    next.insertObject(diff, 0);
    m_chunks.append(next);
}

std::optional<QString> VLUniDiffRepresentationGenerator::calculateUniDiffRepresentationForDiffs(
    const VLTextDiffList &diffs, const QString &stringA, VLRange rangeA, const QString &theStringB, VLRange rangeB)
{
    // Lines are counted as patch programs count them, by line feeds alone.
    const VLTextDiffList wholeLines = VLUniDiffWholeLineChanges(diffs, stringA, theStringB);
    VLTextDiffList completeDiffs = VLTextDiffCleaner::addAllEqualityLinesToDiffs(wholeLines, stringA);
    // One table of line starts per text: the line numbers of all differences
    // cost a binary search each, not a count from the start of the text.
    VLTextDiffCleaner::applyLineNumberRanges(completeDiffs, stringA, theStringB, VLTextDiffCleaner::LineFeedsOnly);

    for (const VLTextDiff &diff : std::as_const(completeDiffs)) {
        if (isCancelled())
            return std::nullopt;
        actOn(diff);
    }
    QString representation;
    for (const VLUniDiffChunk &chunk : std::as_const(m_chunks)) {
        if (isCancelled())
            return std::nullopt;
        if (chunk.shouldBeIncludedInUniDiffRepresentation())
            representation += chunk.uniDiffRepresentation();
    }
    return representation;
}
