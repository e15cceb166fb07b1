#pragma once

#include "TSTextLayoutMarkerPair.h"
#include "VLRange.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <vector>

// A hand-made two-file comparison as the side-by-side panes show it: each
// pane's text begins with the padding line and ends with the trailing line
// break, each block's ranges and line numbers on both sides, and the marker
// pairs between the two sentinel pairs.
struct TwoPaneComparison
{
    enum Side : int { A, B, SideCount };

    // One stretch of the comparison: its lines on each side; a change when they differ.
    struct Block
    {
        QStringList lines[SideCount];
        TSTextLayoutMarkerPairMergeChoice mergeChoice = TSTextLayoutMarkerPairMergeChoiceNone;
        bool isChange() const { return lines[A] != lines[B]; }
    };

    std::array<QString, SideCount> text;
    // Where each block's lines start in each pane's text.
    std::vector<std::array<VLRange, SideCount>> ranges;
    TSTextLayoutMarkerPairList pairs;

    // The change pairs, as a change-selection controller takes them.
    QVariantList changeList() const
    {
        QVariantList changes;
        for (const auto &pair : pairs)
            if (pair->type() == TSTextLayoutMarkerTypeChange)
                changes.append(QVariant::fromValue(pair));
        return changes;
    }

    static TwoPaneComparison of(const std::vector<Block> &blocks)
    {
        TwoPaneComparison comparison;
        std::array<VLInteger, SideCount> lineCount{1, 1};
        for (int side : {A, B})
            comparison.text[side] = QStringLiteral("\n");
        comparison.pairs.append(
            TSTextLayoutMarkerPair::markerPairWithRangeA({0, 1}, {0, 1}, TSTextLayoutMarkerTypeEquality));
        for (const Block &block : blocks) {
            std::array<VLRange, SideCount> range;
            for (int side : {A, B}) {
                const QString lines = block.lines[side].isEmpty() ? QString() : block.lines[side].join(u'\n') + u'\n';
                range[side] = {VLInteger(comparison.text[side].size()), VLInteger(lines.size())};
                comparison.text[side] += lines;
            }
            auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA(
                range[A], range[B], block.isChange() ? TSTextLayoutMarkerTypeChange : TSTextLayoutMarkerTypeEquality);
            pair->setMergeChoice(block.mergeChoice);
            for (int side : {A, B}) {
                const auto marker = side == A ? pair->markerA() : pair->markerB();
                const auto lines = VLInteger(block.lines[side].size());
                marker->setLineNumberRange({lineCount[side], lines});
                marker->setMergedLineNumberRange({lineCount[side], lines});
                lineCount[side] += lines;
            }
            comparison.ranges.push_back(range);
            comparison.pairs.append(pair);
        }
        std::array<VLRange, SideCount> sentinel;
        for (int side : {A, B}) {
            comparison.text[side] += u'\n';
            sentinel[side] = {VLInteger(comparison.text[side].size() - 1), 1};
        }
        comparison.pairs.append(
            TSTextLayoutMarkerPair::markerPairWithRangeA(sentinel[A], sentinel[B], TSTextLayoutMarkerTypeEquality));
        return comparison;
    }
};
