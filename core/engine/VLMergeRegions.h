#pragma once

#include "VLRange.h"
#include "VLTokenHashInfo.h"

#include <QStringView>

#include <array>
#include <optional>
#include <span>
#include <vector>

class TSCancelableTask;

// The three texts of a three-way merge, as indexes into per-text arrays.
enum VLMergeText : int { VLMergeTextBase = 0, VLMergeTextA = 1, VLMergeTextB = 2 };
inline constexpr int VLMergeTextCount = 3;

// What happened to one region of a merge since the base.
enum class VLMergeRegionKind {
    // The three texts hold the same lines.
    Unchanged,
    // Only A (or only B) changed these base lines: that side's lines are taken.
    ChangedInA,
    ChangedInB,
    // Both sides changed the base lines to the same lines: taken once.
    ChangedAlike,
    // Both sides changed the base lines, each in its own way.
    Conflict,
};

// One region of a merge: its line ranges (first line, number of lines) in
// the base, A and B, indexed by VLMergeText.
struct VLMergeRegion
{
    VLMergeRegionKind kind = VLMergeRegionKind::Unchanged;
    std::array<VLRange, VLMergeTextCount> lines;

    bool operator==(const VLMergeRegion &) const = default;
};

// The lines of three texts, numbered so that equal lines (terminators
// included) carry equal numbers in all three, dense from 0; with each line's
// first unit, and the text's length after the last line.
struct VLMergeLines
{
    std::array<std::vector<VLTokenNumber>, VLMergeTextCount> tokens;
    std::array<std::vector<VLInteger>, VLMergeTextCount> lineStarts;
    VLTokenNumber distinctCount = 0;

    // The units of a range of lines of one text.
    VLRange characterRange(int text, VLRange lines) const
    {
        const std::vector<VLInteger> &starts = lineStarts[text];
        return {starts[lines.location], starts[lines.end()] - starts[lines.location]};
    }
};

VLMergeLines VLMergeLinesOfTexts(QStringView base, QStringView textA, QStringView textB);

// A run of lines of one text that another text has in place of it (either
// run may be empty, not both); named for the merge's use, where the first
// text is the base and the second a side.
struct VLMergeChange
{
    VLRange base;
    VLRange side;

    bool operator==(const VLMergeChange &) const = default;
};

// The changes that turn the lines of base into those of side: a shortest
// edit script in runs, each run of changed lines that could sit elsewhere
// (the lines around it repeat its own) moved down as far as it goes, or
// level with a change of the other text it can reach. Nothing when the task
// was cancelled.
std::optional<std::vector<VLMergeChange>> VLMergeLineChanges(std::span<const VLTokenNumber> base,
                                                             std::span<const VLTokenNumber> side,
                                                             VLTokenNumber distinctCount,
                                                             const TSCancelableTask *task = nullptr);

// The regions of the merge of A and B from the changes each made to the
// base (in base order), in text order and covering the three texts from
// start to end: changes of the two sides that overlap or touch in the base
// form one region, and the unchanged lines between two such regions are a
// region of their own. Reentrant: touches nothing but its arguments.
std::vector<VLMergeRegion> VLMergeRegionsOfChanges(std::span<const VLMergeChange> changesA,
                                                   std::span<const VLMergeChange> changesB, VLInteger baseLineCount,
                                                   std::span<const VLTokenNumber> textA,
                                                   std::span<const VLTokenNumber> textB);

// The regions of the merge of three line arrays: VLMergeRegionsOfChanges of
// each side's VLMergeLineChanges from the base. Nothing when the task was cancelled.
std::optional<std::vector<VLMergeRegion>> VLMergeRegionsOfLines(std::span<const VLTokenNumber> base,
                                                                std::span<const VLTokenNumber> textA,
                                                                std::span<const VLTokenNumber> textB,
                                                                VLTokenNumber distinctCount,
                                                                const TSCancelableTask *task = nullptr);
