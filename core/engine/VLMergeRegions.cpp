#include "VLMergeRegions.h"

#include "TSCancelableTask.h"
#include "VLSESGenerator.h"
#include "VLStringEnumeration.h"

#include <QHash>

#include <algorithm>

VLMergeLines VLMergeLinesOfTexts(QStringView base, QStringView textA, QStringView textB)
{
    VLMergeLines lines;
    QHash<QStringView, VLTokenNumber> numbers;
    const std::array<QStringView, VLMergeTextCount> texts{base, textA, textB};
    for (int text = 0; text < VLMergeTextCount; ++text) {
        const QStringView string = texts[text];
        const char16_t *units = string.utf16();
        const VLUInteger length = string.size();
        std::vector<VLTokenNumber> &tokens = lines.tokens[text];
        std::vector<VLUInteger> &starts = lines.lineStarts[text];
        for (VLUInteger begin = 0; begin < length;) {
            const VLUInteger end = VLLineScanning::lineEnd(units, length, begin).end;
            const QStringView line = string.sliced(begin, end - begin);
            auto entry = numbers.constFind(line);
            if (entry == numbers.constEnd())
                entry = numbers.insert(line, lines.distinctCount++);
            tokens.push_back(*entry);
            starts.push_back(begin);
            begin = end;
        }
        starts.push_back(length);
    }
    return lines;
}

namespace {

// An insertion (or deletion) that could sit one line lower, because the
// line after it repeats its first line, is moved down as far as it goes
// without meeting the next change: of the equally short scripts, the one that
// keeps the unchanged lines first, as line-based merges of version control
// tools place them.
void slideDown(std::vector<VLMergeChange> &changes, std::span<const VLTokenNumber> base,
               std::span<const VLTokenNumber> side)
{
    for (std::size_t index = 0; index < changes.size(); ++index) {
        VLMergeChange &change = changes[index];
        const VLUInteger nextBase =
            index + 1 < changes.size() ? changes[index + 1].base.location : VLUInteger(base.size());
        const bool insertion = change.base.length == 0;
        if (!insertion && change.side.length != 0)
            continue;
        const VLRange &moved = insertion ? change.side : change.base;
        const std::span<const VLTokenNumber> movedText = insertion ? side : base;
        while (change.base.end() < nextBase && moved.end() < VLUInteger(movedText.size())
               && movedText[moved.location] == movedText[moved.end()]) {
            ++change.base.location;
            ++change.side.location;
        }
    }
}

} // namespace

std::optional<std::vector<VLMergeChange>> VLMergeLineChanges(std::span<const VLTokenNumber> base,
                                                             std::span<const VLTokenNumber> side,
                                                             VLTokenNumber distinctCount, const TSCancelableTask *task)
{
    VLSESGenerator generator(task);
    generator.setBoundedSearch(true);
    generator.setTokenNumberCount(distinctCount);
    const VLTextDiffList edits =
        generator.sesArrayA(base, {0, VLUInteger(base.size())}, side, {0, VLUInteger(side.size())}, false);
    if (task && task->isCancelled())
        return std::nullopt;
    // The script's single edits, joined into runs where nothing lies between them.
    std::vector<VLMergeChange> changes;
    for (const VLTextDiff &edit : edits) {
        const VLRange baseRange = edit.rangeA();
        const VLRange sideRange = edit.rangeB();
        if (!changes.empty() && changes.back().base.end() == baseRange.location
            && changes.back().side.end() == sideRange.location) {
            changes.back().base.length += baseRange.length;
            changes.back().side.length += sideRange.length;
            continue;
        }
        changes.push_back({baseRange, sideRange});
    }
    slideDown(changes, base, side);
    return changes;
}

std::optional<std::vector<VLMergeRegion>> VLMergeRegionsOfLines(std::span<const VLTokenNumber> base,
                                                                std::span<const VLTokenNumber> textA,
                                                                std::span<const VLTokenNumber> textB,
                                                                VLTokenNumber distinctCount,
                                                                const TSCancelableTask *task)
{
    std::optional<std::vector<VLMergeChange>> changesA = VLMergeLineChanges(base, textA, distinctCount, task);
    if (!changesA)
        return std::nullopt;
    std::optional<std::vector<VLMergeChange>> changesB = VLMergeLineChanges(base, textB, distinctCount, task);
    if (!changesB)
        return std::nullopt;
    return VLMergeRegionsOfChanges(*changesA, *changesB, VLUInteger(base.size()), textA, textB);
}

std::vector<VLMergeRegion> VLMergeRegionsOfChanges(std::span<const VLMergeChange> changesA,
                                                   std::span<const VLMergeChange> changesB, VLUInteger baseLineCount,
                                                   std::span<const VLTokenNumber> textA,
                                                   std::span<const VLTokenNumber> textB)
{
    const std::array<std::span<const VLMergeChange>, 2> changes{changesA, changesB};
    std::vector<VLMergeRegion> regions;
    // Per side: the next change, and where its lines stand against the
    // base's after the changes before it.
    std::array<std::size_t, 2> next{0, 0};
    std::array<VLUInteger, 2> sideShift{0, 0};
    VLUInteger baseDone = 0;
    const auto sideLine = [&](int side, VLUInteger baseLine) { return baseLine + sideShift[side]; };
    const auto appendUnchanged = [&](VLUInteger baseEnd) {
        if (baseEnd == baseDone)
            return;
        const VLRange baseLines{baseDone, baseEnd - baseDone};
        regions.push_back({VLMergeRegionKind::Unchanged,
                           {baseLines, VLRange{sideLine(0, baseDone), baseLines.length},
                            VLRange{sideLine(1, baseDone), baseLines.length}}});
    };
    for (;;) {
        const bool moreA = next[0] < changes[0].size();
        const bool moreB = next[1] < changes[1].size();
        if (!moreA && !moreB)
            break;
        const bool aFirst = !moreB || (moreA && changes[0][next[0]].base.location <= changes[1][next[1]].base.location);
        const VLUInteger regionStart = changes[aFirst ? 0 : 1][next[aFirst ? 0 : 1]].base.location;
        appendUnchanged(regionStart);
        VLUInteger regionEnd = regionStart;
        const std::array<VLUInteger, 2> shiftBefore = sideShift;
        std::array<bool, 2> changed{false, false};
        // Changes of either side that overlap or touch the region join it,
        // until neither side has one that does.
        for (bool grew = true; grew;) {
            grew = false;
            for (int side = 0; side < 2; ++side) {
                while (next[side] < changes[side].size() && changes[side][next[side]].base.location <= regionEnd) {
                    const VLMergeChange &change = changes[side][next[side]++];
                    regionEnd = std::max(regionEnd, change.base.end());
                    sideShift[side] += change.side.length - change.base.length;
                    changed[side] = true;
                    grew = true;
                }
            }
        }
        VLMergeRegion region;
        region.lines[VLMergeTextBase] = {regionStart, regionEnd - regionStart};
        for (int side = 0; side < 2; ++side) {
            const VLUInteger start = regionStart + shiftBefore[side];
            region.lines[VLMergeTextA + side] = {start, regionEnd + sideShift[side] - start};
        }
        if (changed[0] && changed[1]) {
            const VLRange linesA = region.lines[VLMergeTextA];
            const VLRange linesB = region.lines[VLMergeTextB];
            const bool alike = std::ranges::equal(textA.subspan(linesA.location, linesA.length),
                                                  textB.subspan(linesB.location, linesB.length));
            region.kind = alike ? VLMergeRegionKind::ChangedAlike : VLMergeRegionKind::Conflict;
        } else {
            region.kind = changed[0] ? VLMergeRegionKind::ChangedInA : VLMergeRegionKind::ChangedInB;
        }
        regions.push_back(region);
        baseDone = regionEnd;
    }
    appendUnchanged(baseLineCount);
    return regions;
}
