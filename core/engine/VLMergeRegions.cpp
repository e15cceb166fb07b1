/*
 * Numbers the lines of three texts in one shared table, diffs each side against the base, and
 * sweeps the two lists of changes in base order to cut the merge into regions. Each diff is first
 * flattened to changed flags per line, so that runs can slide over repeated lines before they are
 * paired into changes. The sweep depends on both lists being in base order and on the line numbers
 * coming from the same table, because it compares A's lines with B's by number alone.
 */
#include "VLMergeRegions.h"

#include "TSCancelableTask.h"
#include "VLSESGenerator.h"
#include "VLStringEnumeration.h"

#include <QHash>

#include <algorithm>

VLMergeLines VLMergeLinesOfTexts(QStringView base, QStringView textA, QStringView textB)
{
    VLMergeLines lines;
    // The keys are views into the three texts, not copies, and the table is gone before the
    // function returns. The result holds numbers and offsets only, so it does not depend on the
    // texts staying alive.
    QHash<QStringView, VLTokenNumber> numbers;
    const std::array<QStringView, VLMergeTextCount> texts{base, textA, textB};
    for (int text = 0; text < VLMergeTextCount; ++text) {
        const QStringView string = texts[text];
        const char16_t *units = string.utf16();
        const VLInteger length = string.size();
        std::vector<VLTokenNumber> &tokens = lines.tokens[text];
        std::vector<VLInteger> &starts = lines.lineStarts[text];
        for (VLInteger begin = 0; begin < length;) {
            const VLInteger end = VLLineScanning::lineEnd(units, length, begin).end;
            const QStringView line = string.sliced(begin, end - begin);
            auto entry = numbers.constFind(line);
            // A line seen for the first time takes the next number. Base "a\nb\n" gives 0, 1 and A
            // "a\nc\n" then gives 0, 2; a last line "a" without terminator differs from "a\n" and
            // gets its own number.
            if (entry == numbers.constEnd())
                entry = numbers.insert(line, lines.distinctCount++);
            tokens.push_back(*entry);
            starts.push_back(begin);
            begin = end;
        }
        // The closing entry gives the last line an end, so there is one start more than there are
        // lines. An empty text has no tokens and the single start 0.
        starts.push_back(length);
    }
    return lines;
}

namespace {

// The changed lines of one text as flags, with an unchanged place before
// the first line and after the last, and the runs of changed lines they form.
class ChangedLines
{
public:
    ChangedLines(std::span<const VLTokenNumber> lines)
        : m_lines(lines)
        , m_changed(lines.size() + 2, false)
    {
    }

    // Lines from -1 to count() may be asked for: the extra slot at each end stays false, which
    // stops the scans over runs without a bounds check of their own.
    bool changed(VLInteger line) const { return m_changed[std::size_t(line + 1)]; }
    void setChanged(VLInteger line, bool flag) { m_changed[std::size_t(line + 1)] = flag; }
    VLInteger count() const { return VLInteger(m_lines.size()); }

    // A run of changed lines [start, end); empty between two unchanged lines.
    struct Run
    {
        VLInteger start = 0;
        VLInteger end = 0;
    };

    Run firstRun() const
    {
        Run run;
        while (changed(run.end))
            ++run.end;
        return run;
    }
    // Line run.end is unchanged, so the next run starts just behind it. Two adjacent unchanged
    // lines yield an empty run between them, which makes a run's ordinal equal to the number of
    // unchanged lines before it.
    bool nextRun(Run &run) const
    {
        if (run.end == count())
            return false;
        run.start = run.end + 1;
        for (run.end = run.start; changed(run.end); ++run.end) { }
        return true;
    }
    bool previousRun(Run &run) const
    {
        if (run.start == 0)
            return false;
        run.end = run.start - 1;
        for (run.start = run.end; changed(run.start - 1); --run.start) { }
        return true;
    }
    // Moves the run one line down when the line after it repeats its first,
    // joining a run it then meets.
    bool slideDown(Run &run)
    {
        if (run.end >= count() || m_lines[std::size_t(run.start)] != m_lines[std::size_t(run.end)])
            return false;
        setChanged(run.start++, false);
        setChanged(run.end++, true);
        while (changed(run.end))
            ++run.end;
        return true;
    }
    bool slideUp(Run &run)
    {
        // The mirror of slideDown: the line before the run must equal the run's last line. It also
        // needs a run that is not empty.
        if (run.start == 0 || m_lines[std::size_t(run.start - 1)] != m_lines[std::size_t(run.end - 1)])
            return false;
        setChanged(--run.start, true);
        setChanged(--run.end, false);
        while (changed(run.start - 1))
            --run.start;
        return true;
    }

private:
    std::span<const VLTokenNumber> m_lines;
    std::vector<bool> m_changed;
};

// Of the equally short scripts, the one whose runs of changed lines in text
// sit as low as they can, or level with a run of changes in the other text
// that they can reach; runs that meet join. This places ambiguous changes
// where line-based merges of version control tools place them.
void compact(ChangedLines &text, ChangedLines &other)
{
    // Both texts have equally many unchanged lines, so runs of the same ordinal belong together.
    // Each slide moves the run past one unchanged line, and otherRun must take one step the same
    // way to remain its counterpart.
    ChangedLines::Run run = text.firstRun();
    ChangedLines::Run otherRun = other.firstRun();
    for (;;) {
        if (run.end > run.start) {
            VLInteger size = 0;
            VLInteger earliestEnd = 0;
            VLInteger endMatchingOther = -1;
            do {
                // A run that joined another has grown and may slide further, or no longer slide at
                // all, so both directions are tried again until a pass leaves the size as it was.
                size = run.end - run.start;
                endMatchingOther = -1;
                while (text.slideUp(run))
                    other.previousRun(otherRun);
                earliestEnd = run.end;
                if (otherRun.end > otherRun.start)
                    endMatchingOther = run.end;
                while (text.slideDown(run)) {
                    other.nextRun(otherRun);
                    if (otherRun.end > otherRun.start)
                        endMatchingOther = run.end;
                }
            } while (size != run.end - run.start);
            // The run now sits at its lowest place. If some place on the way faced a run of
            // changes in the other text, it goes back up to the lowest such place;
            // endMatchingOther being set guarantees that the loop finds one.
            if (run.end != earliestEnd && endMatchingOther != -1) {
                while (otherRun.end == otherRun.start) {
                    text.slideUp(run);
                    other.previousRun(otherRun);
                }
            }
        }
        if (!text.nextRun(run))
            return;
        other.nextRun(otherRun);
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
    const VLTextDiffList edits
        = generator.sesArrayA(base, {0, VLInteger(base.size())}, side, {0, VLInteger(side.size())}, false);
    // Checked before the edits are read, so that the result of a cancelled search is not passed on
    // as changes.
    if (task && task->isCancelled())
        return std::nullopt;
    ChangedLines changedBase(base);
    ChangedLines changedSide(side);
    for (const VLTextDiff &edit : edits) {
        const VLRange baseRange = edit.rangeA();
        const VLRange sideRange = edit.rangeB();
        for (VLInteger line = baseRange.location; line < baseRange.end(); ++line)
            changedBase.setChanged(line, true);
        for (VLInteger line = sideRange.location; line < sideRange.end(); ++line)
            changedSide.setChanged(line, true);
    }
    // The second call sees the base's runs where the first one left them, so the order of the two
    // calls can affect the result.
    compact(changedBase, changedSide);
    compact(changedSide, changedBase);
    // The runs of changed lines of both texts, paired where they stand.
    std::vector<VLMergeChange> changes;
    // Unchanged lines advance both sides together, which relies on both having the same number of
    // them. Base flags 0, 1, 0 against side flags 0, 1, 1, 0 give one change, base {1, 1} to side
    // {1, 2}.
    for (VLInteger baseLine = 0, sideLine = 0; baseLine < changedBase.count() || sideLine < changedSide.count();) {
        if (!changedBase.changed(baseLine) && !changedSide.changed(sideLine)) {
            ++baseLine;
            ++sideLine;
            continue;
        }
        VLMergeChange change{{baseLine, 0}, {sideLine, 0}};
        while (changedBase.changed(baseLine))
            ++baseLine;
        while (changedSide.changed(sideLine))
            ++sideLine;
        change.base.length = baseLine - change.base.location;
        change.side.length = sideLine - change.side.location;
        changes.push_back(change);
    }
    return changes;
}

std::optional<std::vector<VLMergeRegion>>
VLMergeRegionsOfLines(std::span<const VLTokenNumber> base, std::span<const VLTokenNumber> textA,
                      std::span<const VLTokenNumber> textB, VLTokenNumber distinctCount, const TSCancelableTask *task)
{
    std::optional<std::vector<VLMergeChange>> changesA = VLMergeLineChanges(base, textA, distinctCount, task);
    if (!changesA)
        return std::nullopt;
    std::optional<std::vector<VLMergeChange>> changesB = VLMergeLineChanges(base, textB, distinctCount, task);
    if (!changesB)
        return std::nullopt;
    return VLMergeRegionsOfChanges(*changesA, *changesB, VLInteger(base.size()), textA, textB);
}

std::vector<VLMergeRegion> VLMergeRegionsOfChanges(std::span<const VLMergeChange> changesA,
                                                   std::span<const VLMergeChange> changesB, VLInteger baseLineCount,
                                                   std::span<const VLTokenNumber> textA,
                                                   std::span<const VLTokenNumber> textB)
{
    const std::array<std::span<const VLMergeChange>, 2> changes{changesA, changesB};
    std::vector<VLMergeRegion> regions;
    // Per side: the next change, and where its lines stand against the
    // base's after the changes before it.
    std::array<std::size_t, 2> next{0, 0};
    std::array<VLInteger, 2> sideShift{0, 0};
    VLInteger baseDone = 0;
    const auto sideLine = [&](int side, VLInteger baseLine) { return baseLine + sideShift[side]; };
    const auto appendUnchanged = [&](VLInteger baseEnd) {
        // Skips the empty stretch before a change at the base's first line or after one that
        // reaches its end.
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
        const VLInteger regionStart = changes[aFirst ? 0 : 1][next[aFirst ? 0 : 1]].base.location;
        // Must run before the region's changes alter sideShift, since the unchanged lines stand at
        // the old shift.
        appendUnchanged(regionStart);
        VLInteger regionEnd = regionStart;
        const std::array<VLInteger, 2> shiftBefore = sideShift;
        std::array<bool, 2> changed{false, false};
        // Changes of either side that overlap or touch the region join it,
        // until neither side has one that does.
        for (bool grew = true; grew;) {
            grew = false;
            for (int side = 0; side < 2; ++side) {
                // A changing base {2, 2} to three lines and B changing base {4, 1} to one line
                // touch at 4, so they form base {2, 3}, with A at {2, 4} and B at {2, 3}. A change
                // from one side can extend the region to reach another of the other side, hence
                // the repeated passes.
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
            // The start uses the shift from before the region and the end the shift after it, so a
            // side's range also includes lines it left alone but the other side changed.
            const VLInteger start = regionStart + shiftBefore[side];
            region.lines[VLMergeTextA + side] = {start, regionEnd + sideShift[side] - start};
        }
        if (changed[0] && changed[1]) {
            const VLRange linesA = region.lines[VLMergeTextA];
            const VLRange linesB = region.lines[VLMergeTextB];
            // Ranges of different length compare unequal. Two deletions of the same base lines
            // leave both ranges empty and count as alike.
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
