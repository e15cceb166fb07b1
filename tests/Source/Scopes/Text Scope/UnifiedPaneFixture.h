#pragma once

#include "TextPaneFixture.h"

#include "TSArrayController.h"
#include "TSText1UpLayoutController.h"
#include "TSTextEditController.h"
#include "TSTextLayoutMarkerController.h"
#include "TSUnifiedTextViewController.h"
#include "VLTextView.h"

#include <QApplication>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

// A Unified pane over a hand-made comparison, laid out offscreen: each block
// is lines of side A and of side B (a change when they differ); the unified
// text holds an unchanged block once and a change as its A lines, then its B
// lines, between the padding line feed and the trailing line break, with
// the markers' side and unified line numbers counted as the comparison
// counts them.
struct UnifiedPaneFixture
{
    enum Side : int { A, B };
    struct Block
    {
        QStringList lines[2];
        bool isChange() const { return lines[A] != lines[B]; }
    };

    TSTextLayoutMarkerController markers;
    TSTextEditController edits;
    TSArrayController changes;
    TSUnifiedTextViewController pane;
    std::unique_ptr<TSText1UpLayoutController> layout;
    QWidget window;
    QString unifiedText = QStringLiteral("\n");
    TSTextLayoutMarkerPairList pairs;

    explicit UnifiedPaneFixture(const std::vector<Block> &blocks, int height = 300)
    {
        std::array<VLInteger, 2> sideLength{1, 1};
        std::array<VLInteger, 2> sideLine{1, 1};
        VLInteger unifiedLine = 1;
        pairs.append(TSTextLayoutMarkerPair::markerPairWithRangeA({0, 1}, {0, 1}, TSTextLayoutMarkerTypeEquality));
        pairs.first()->markerA()->setUnifiedRange({0, 1});
        pairs.first()->markerB()->setUnifiedRange({0, 1});
        for (const Block &block : blocks) {
            std::array<QString, 2> text;
            std::array<VLRange, 2> range;
            for (int side : {A, B}) {
                text[side] = block.lines[side].isEmpty() ? QString() : block.lines[side].join(u'\n') + u'\n';
                range[side] = {sideLength[side], VLInteger(text[side].size())};
                sideLength[side] += range[side].length;
            }
            auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA(
                range[A], range[B], block.isChange() ? TSTextLayoutMarkerTypeChange : TSTextLayoutMarkerTypeEquality);
            for (int side : {A, B}) {
                const auto marker = side == A ? pair->markerA() : pair->markerB();
                const auto lines = VLInteger(block.lines[side].size());
                marker->setLineNumberRange({sideLine[side], lines});
                sideLine[side] += lines;
                // An unchanged block is written once, as side A's text.
                if (!block.isChange() && side == B) {
                    marker->setUnifiedRange(pair->markerA()->unifiedRange());
                    marker->setUnifiedLineNumberRange(pair->markerA()->unifiedLineNumberRange());
                    continue;
                }
                marker->setUnifiedRange({VLInteger(unifiedText.size()), range[side].length});
                marker->setUnifiedLineNumberRange({unifiedLine, lines});
                unifiedText += text[side];
                unifiedLine += lines;
            }
            pairs.append(pair);
        }
        unifiedText += u'\n';
        auto trailing = TSTextLayoutMarkerPair::markerPairWithRangeA({sideLength[A], 1}, {sideLength[B], 1},
                                                                     TSTextLayoutMarkerTypeEquality);
        for (int side : {A, B}) {
            const auto marker = side == A ? trailing->markerA() : trailing->markerB();
            marker->setLineNumberRange({sideLine[side], 1});
            marker->setUnifiedRange({VLInteger(unifiedText.size() - 1), 1});
            marker->setUnifiedLineNumberRange({unifiedLine, 1});
        }
        pairs.append(trailing);

        markers.setLayoutMarkerPairs(pairs);
        QVariantList changeList;
        for (const auto &pair : pairs)
            if (pair->type() == TSTextLayoutMarkerTypeChange)
                changeList.append(QVariant::fromValue(pair));
        changes.setContent(changeList);
        layout = std::make_unique<TSText1UpLayoutController>(&pane, &markers);
        layout->setLayoutMarkerRangeSelector(&TSTextLayoutMarker::mergedUnifiedRange);
        pane.setLayoutMarkerController(&markers);
        pane.setEditController(&edits);
        pane.setChangeSelectionController(&changes);
        pane.setTextLayoutController(layout.get());
        pane.setScopeDefaults({{QStringLiteral("TSShowLineNumbersUserDefaultsKey"), true}});
        window.resize(500, height);
        pane.view()->setParent(&window);
        pane.view()->setGeometry(0, 0, 500, height);
        pane.textView()->setString(unifiedText);
        pane.updateThemeDisplay();
        window.show();
        settle();
    }

    // The pair of the block, counted from 0 (the leading sentinel is not a block).
    TSTextLayoutMarkerPair::Pointer pairOfBlock(int block) const { return pairs.at(block + 1); }

    static void settle() { TextPaneFixture::settle(); }
    static QImage render(QWidget *widget) { return TextPaneFixture::render(widget); }
};
