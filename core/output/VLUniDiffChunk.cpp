#include "VLUniDiffChunk.h"

#include <algorithm>

namespace {

// Lines end at line feeds alone, as patch programs count them: the changes
// were widened to such lines (VLUniDiffWholeLineChanges).

// Where the last `count` lines of the text begin (fewer when it has fewer),
// found from the end so that a long equality costs only its context.
qsizetype startOfLastLines(QStringView text, int count)
{
    qsizetype start = text.size();
    for (int line = 0; line < count && start > 0; ++line)
        start = start >= 2 ? text.lastIndexOf(u'\n', start - 2) + 1 : 0;
    return start;
}

// Where the first `count` lines of the text end, terminators included.
qsizetype endOfFirstLines(QStringView text, int count)
{
    qsizetype end = 0;
    for (int line = 0; line < count && end < text.size(); ++line) {
        const qsizetype lineFeed = text.indexOf(u'\n', end);
        end = lineFeed < 0 ? text.size() : lineFeed + 1;
    }
    return end;
}

VLInteger lineCount(QStringView text)
{
    if (text.isEmpty())
        return 0;
    return VLInteger(text.count(u'\n')) + (text.back() == u'\n' ? 0 : 1);
}

// Every line of the text behind the marker, each with its own line feed.
void appendLines(QString &chunk, QStringView text, const QString &marker)
{
    for (qsizetype begin = 0; begin < text.size();) {
        const qsizetype lineFeed = text.indexOf(u'\n', begin);
        const qsizetype end = lineFeed < 0 ? text.size() : lineFeed + 1;
        chunk += marker;
        chunk += text.sliced(begin, end - begin);
        begin = end;
    }
}

// Only the last line of a text can lack a line feed; a patch line made of it
// needs the marker, or the next patch line would be glued onto it.
void appendNoNewlineMarkerIfNeeded(QString &chunk)
{
    if (!chunk.isEmpty() && chunk.back() != u'\n')
        chunk += VLUnidiffChunkNoNewlineMarker;
}

const QString &markerForType(VLTextDiffType type)
{
    if (type == VLTextDiffTypeInsert)
        return VLUnidiffChunkInsertOperationMarker;
    if (type == VLTextDiffTypeDelete)
        return VLUnidiffChunkDeleteOperationMarker;
    return VLUnidiffChunkEqualityOperationMarker;
}

void appendDiff(QString &chunk, const VLTextDiff &diff)
{
    appendLines(chunk, diff.string(), markerForType(diff.type()));
    appendNoNewlineMarkerIfNeeded(chunk);
}

} // namespace

void VLUniDiffChunk::insertObject(const VLTextDiff &diff, qsizetype inComponentsAtIndex)
{
    m_components.insert(inComponentsAtIndex, diff);
}

bool VLUniDiffChunk::shouldBeIncludedInUniDiffRepresentation() const
{
    return std::any_of(m_components.cbegin(), m_components.cend(),
                       [](const VLTextDiff &diff) { return diff.type() != VLTextDiffTypeEqual; });
}

const VLTextDiff *VLUniDiffChunk::leadingEquality() const
{
    if (m_components.isEmpty() || m_components.first().type() != VLTextDiffTypeEqual)
        return nullptr;
    return &m_components.first();
}

const VLTextDiff *VLUniDiffChunk::trailingEquality() const
{
    if (m_components.isEmpty() || m_components.last().type() != VLTextDiffTypeEqual)
        return nullptr;
    return &m_components.last();
}

qsizetype VLUniDiffChunk::coreBegin() const
{
    return leadingEquality() ? 1 : 0;
}

qsizetype VLUniDiffChunk::coreEnd() const
{
    return std::max(coreBegin(), m_components.size() - (trailingEquality() ? 1 : 0));
}

QStringView VLUniDiffChunk::leadingContext() const
{
    const VLTextDiff *equality = leadingEquality();
    if (!equality)
        return {};
    const QStringView text = equality->string();
    return text.sliced(startOfLastLines(text, ContextLineCount));
}

QStringView VLUniDiffChunk::trailingContext() const
{
    const VLTextDiff *equality = trailingEquality();
    if (!equality)
        return {};
    const QStringView text = equality->string();
    return text.first(endOfFirstLines(text, ContextLineCount));
}

VLRange VLUniDiffChunk::lineRange(Side side) const
{
    VLRange core = VLNotFoundRange;
    for (qsizetype index = coreBegin(); index < coreEnd(); ++index) {
        const VLTextDiff &diff = m_components[index];
        core = VLUnionRangeSkippingNotFound(core, side == Side::A ? diff.lineNumberRangeA() : diff.lineNumberRangeB());
    }
    if (core.isNotFound())
        return VLNotFoundRange;
    const VLInteger leadingLines = lineCount(leadingContext());
    const VLInteger trailingLines = lineCount(trailingContext());
    return {core.location - leadingLines, core.length + leadingLines + trailingLines};
}

QString VLUniDiffChunk::lineRangesString() const
{
    const VLRange rangeA = lineRangeA();
    const VLRange rangeB = lineRangeB();
    // Patch line numbers count from 1, and both numbers are always written.
    return QStringLiteral("@@ -%1,%2 +%3,%4 @@\n")
        .arg(rangeA.location + 1)
        .arg(rangeA.length)
        .arg(rangeB.location + 1)
        .arg(rangeB.length);
}

void VLUniDiffChunk::appendChunkContents(QString &chunk) const
{
    appendLines(chunk, leadingContext(), VLUnidiffChunkEqualityOperationMarker);
    for (qsizetype index = coreBegin(); index < coreEnd(); ++index)
        appendDiff(chunk, m_components[index]);
    const QStringView trailing = trailingContext();
    if (!trailing.isEmpty()) {
        appendLines(chunk, trailing, VLUnidiffChunkEqualityOperationMarker);
        appendNoNewlineMarkerIfNeeded(chunk);
    }
}

QString VLUniDiffChunk::uniDiffRepresentation() const
{
    QString chunk = lineRangesString();
    appendChunkContents(chunk);
    return chunk;
}
