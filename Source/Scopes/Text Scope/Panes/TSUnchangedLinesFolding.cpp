/*
 * Works out which unchanged lines of a pane fold, which characters that covers, and where regions
 * the user opened belong after a new comparison. The line step walks the marker pairs once,
 * carrying the start of an open run from pair to pair and closing it at a change, an opened region
 * or the last pair. The character step takes such a set of lines and looks them up in the pane's
 * line table. Reattaching works separately, on the folding's own table of opened regions, which it
 * changes in place.
 */
#include "TSUnchangedLinesFolding.h"

#include "VLStringEnumeration.h"

#include <algorithm>

// A context of 0 gives 2, 3 gives 3 and 10 gives 5.
qint64 TSUnchangedLinesFolding::minimumFoldedRun(qint64 contextLines)
{
    return std::min<qint64>(std::max<qint64>(contextLines, 2), 5);
}

namespace {

// The running state of the walk over the pairs.
struct Walk
{
    // First line of the open run that may still fold, or VLNotFound when none is open.
    VLInteger pendingStart = VLNotFound;
    // Set only once a run's end is known, and used up within the same pair, so it is zero whenever
    // the walk moves on.
    VLInteger pendingLength = 0;
    std::vector<VLRange> folded;

    void fold(VLInteger start, VLInteger length) { folded.push_back({start, length}); }
};

} // namespace

std::optional<VLCharacterIndexSet> TSUnchangedLinesFolding::linesToFold(const std::vector<PairLines> &pairs,
                                                                        qint64 contextLines, bool hasChanges)
{
    if (pairs.empty() || !hasChanges)
        return std::nullopt;
    const qint64 context = contextLines;
    const qint64 minimum = minimumFoldedRun(contextLines);
    Walk walk;
    // Stays null past a leading pair without lines, so the unchanged lines at the head of the text
    // can fold from their first line, with no context kept above.
    const PairLines *previous = nullptr;
    for (std::size_t index = 0; index < pairs.size(); ++index) {
        const PairLines &pair = pairs[index];
        const VLInteger start = pair.lines.location;
        const bool hasLines = start != VLNotFound;
        VLInteger &pending = walk.pendingStart;
        if (pair.isChange) {
            // The unchanged run before this change ends its context lines before it.
            if (pending != VLNotFound && hasLines && start > pending) {
                const qint64 run = qint64(start - pending);
                if (run > context && run - context >= minimum)
                    walk.fold(pending, VLInteger(run - context));
                pending = VLNotFound;
            }
            previous = &pair;
            continue;
        }
        // The leading sentinel pair has no lines: it is not a pair of the text.
        if (index == 0 && !hasLines)
            continue;
        VLInteger candidate = pending;
        if (index + 1 == pairs.size() && pending != VLNotFound && hasLines && start > pending) {
            const qint64 run = qint64(start - pending);
            if (run >= minimum)
                walk.pendingLength = VLInteger(run);
            else
                candidate = VLNotFound;
        }
        if (candidate == VLNotFound && !pair.ignored) {
            candidate = start;
            // After a change the run keeps its context lines first, when it is longer than them.
            if (previous && previous->isChange)
                candidate = qint64(pair.lines.length) > context ? start + VLInteger(context) : VLNotFound;
        }
        if (candidate != VLNotFound && pair.ignored && hasLines && start > candidate)
            walk.pendingLength = start - candidate;
        if (candidate != VLNotFound && walk.pendingLength != 0) {
            walk.fold(candidate, walk.pendingLength);
            candidate = VLNotFound;
            walk.pendingLength = 0;
        }
        pending = candidate;
        previous = &pair;
    }
    return VLCharacterIndexSetFromRanges(std::move(walk.folded));
}

// The length of the line ending that closes the line (CR LF counts as one ending).
static VLInteger lineEndingLength(const QString &string, VLRange line)
{
    // The empty line is tested first, since it has no last character to read.
    if (line.length == 0 || !VLCharacterIsLineTerminator(string.at(qsizetype(line.end() - 1)).unicode()))
        return 0;
    const bool crlf = line.length >= 2 && string.at(qsizetype(line.end() - 1)) == u'\n'
        && string.at(qsizetype(line.end() - 2)) == u'\r';
    return crlf ? 2 : 1;
}

TSUnchangedLinesFolding::Characters TSUnchangedLinesFolding::charactersToFold(const VLCharacterIndexSet &lines,
                                                                              const VLLineRangeTable &lineRanges,
                                                                              const QString &string)
{
    std::vector<VLRange> characters;
    std::vector<VLRange> lineEndings;
    for (const VLRange run : lines) {
        if (run.length == 0 || run.location == VLNotFound || run.end() > VLInteger(lineRanges.size()))
            continue;
        const VLInteger begin = lineRanges[std::size_t(run.location)].location;
        const VLRange lastLine = lineRanges[std::size_t(run.end() - 1)];
        const VLInteger end = lastLine.end();
        // For lines that take characters 10 to 29 and close with CR LF, end is 30: the run becomes
        // 10 to 27, and 29 goes into the line endings.
        characters.push_back({begin, end - lineEndingLength(string, lastLine) - begin});
        lineEndings.push_back({end - 1, 1});
    }
    return {VLCharacterIndexSetFromRanges(std::move(characters)),
            VLCharacterIndexSetFromRanges(std::move(lineEndings))};
}

void TSUnchangedLinesFolding::reattachIgnoredRegions(TSLineFolding &folding, const TSTextLayoutMarkerPairList &pairs,
                                                     const QString &comparisonIndex,
                                                     TSTextLayoutMarkerRangeSelector rangeSelector,
                                                     TSTextLayoutMarkerRangeSelector lineNumberRangeSelector,
                                                     const QString &text)
{
    TSLineFolding::IgnoreInformationMap &table = folding.ignoreInformationMapTable();
    // The keys are copied first because the loop erases from the table and inserts into it.
    std::vector<VLRange> keys;
    for (const auto &entry : table)
        keys.push_back(entry.first);
    for (const VLRange key : keys) {
        // Looked up afresh, since an earlier round may have moved another region to this key.
        const auto found = table.find(key);
        if (found == table.end())
            continue;
        const std::shared_ptr<TSLineFoldingTextSnippetIgnoreInformation> information = found->second;
        const auto represented = information ? information->representedObject() : nullptr;
        if (represented && pairs.contains(represented))
            continue;
        // Erased before the entry is put back, as the new key may equal the old one. The shared
        // pointer taken above keeps the information alive meanwhile.
        table.erase(found);
        if (!information)
            continue;
        TSTextLayoutMarkerPair::Pointer best;
        VLInteger bestDistance = VLNotFound;
        for (const TSTextLayoutMarkerPair::Pointer &candidate : TSTextLayoutMarkerPair::pairsMatchingIgnoreInformation(
                 information.get(), pairs, comparisonIndex, rangeSelector, text)) {
            const VLInteger location
                = candidate->rangeForComparisonIndex(comparisonIndex, lineNumberRangeSelector).location;
            const VLInteger distance = location > key.location ? location - key.location : key.location - location;
            if (!best || distance < bestDistance) {
                best = candidate;
                bestDistance = distance;
            }
        }
        if (!best)
            continue;
        information->setRepresentedObject(best);
        table[best->rangeForComparisonIndex(comparisonIndex, lineNumberRangeSelector)] = information;
    }
}
