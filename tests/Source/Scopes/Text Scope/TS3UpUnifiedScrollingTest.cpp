// How the unified merge keeps its two panes together: the band a region is
// looked for under, which regions lie under it, which one anchors, where the
// other pane may scroll to, and where the two panes split the width.
#include "TS3UpUnifiedSyncScrollController.h"
#include "TSTextAB3UnifiedContainerView.h"
#include "TSTextLayoutMarkerPair.h"
#include "VLLineNumbersView.h"
#include "VLScrollView.h"
#include "VLTextView.h"

#include <gtest/gtest.h>

namespace {

using Scrolling = TS3UpUnifiedSyncScrollController;

TEST(UnifiedMergeScrollingTest, ProbeBandRunsFromATenthOfTheViewForThreeTenthsInWholePoints)
{
    EXPECT_EQ(Scrolling::probeBandForBounds(QRectF(0, 100, 300, 200)), QRectF(0, 120, 300, 60));
    // 9.5 to 38 grows to whole points outwards.
    EXPECT_EQ(Scrolling::probeBandForBounds(QRectF(0, 0, 100, 95)), QRectF(0, 9, 100, 29));
}

TEST(UnifiedMergeScrollingTest, TargetTopStaysWithinTheDocument)
{
    struct Row
    {
        const char *name;
        double wanted, documentHeight, viewHeight, top;
    } rows[] = {
        {"Inside", 50, 1000, 200, 50},
        {"AboveTheStart", -30, 1000, 200, 0},
        {"PastTheLastFullView", 900, 1000, 200, 800},
        // A target shorter than its view stays at its top, never above it.
        {"ShorterThanTheView", 10, 100, 200, 0},
        {"ShorterAndWantedAbove", -40, 100, 200, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Scrolling::clampedTargetY(row.wanted, row.documentHeight, row.viewHeight), row.top);
    }
}

struct Markers
{
    TSTextLayoutMarker::Pointer marker(VLRange merged, VLRange mergedUnified, TSTextLayoutMarkerType type)
    {
        auto made = TSTextLayoutMarker::markerWithRange(merged, type);
        made->setMergedUnifiedRange(mergedUnified);
        pairs.append(TSTextLayoutMarkerPair::makeWithItemA(made, TSTextLayoutMarker::markerWithRange(merged, type)));
        return made;
    }
    QList<TSTextLayoutMarkerPair::Pointer> pairs;
};

TEST(UnifiedMergeScrollingTest, CandidatesUnderTheBandAndTheAnchorAmongThem)
{
    Markers make;
    const auto before = make.marker({0, 5}, {0, 9}, TSTextLayoutMarkerTypeEquality);
    const auto emptyChange = make.marker({5, 0}, {9, 4}, TSTextLayoutMarkerTypeChange);
    const auto change = make.marker({5, 3}, {13, 6}, TSTextLayoutMarkerTypeChange);
    const auto later = make.marker({20, 2}, {30, 2}, TSTextLayoutMarkerTypeEquality);
    const QList<TSTextLayoutMarker::Pointer> markers{before, emptyChange, change, later};

    // In the merged text the band holds 5 to 15: the empty region at 5 counts, the one ending at 5 does not.
    const auto merged = Scrolling::candidatesInRange(markers, QStringLiteral("Merged"), {5, 10});
    EXPECT_EQ(merged, (QList<TSTextLayoutMarker::Pointer>{emptyChange, change}));
    EXPECT_EQ(Scrolling::anchorAmongCandidates(merged), emptyChange);
    // In the unified text the same band reads the merged unified ranges.
    const auto unified = Scrolling::candidatesInRange(markers, QStringLiteral("Unified"), {0, 10});
    EXPECT_EQ(unified, (QList<TSTextLayoutMarker::Pointer>{before, emptyChange}));
    EXPECT_EQ(Scrolling::anchorAmongCandidates(unified), emptyChange);
    // Without a change, the first candidate; without candidates, none.
    const auto equalOnly = Scrolling::candidatesInRange(markers, QStringLiteral("Merged"), {20, 5});
    EXPECT_EQ(Scrolling::anchorAmongCandidates(equalOnly), later);
    EXPECT_EQ(Scrolling::anchorAmongCandidates({}), nullptr);
    EXPECT_TRUE(Scrolling::candidatesInRange(markers, QStringLiteral("Merged"), VLNotFoundRange).isEmpty());
}

// A gutter as wide as a test says.
class FixedWidthGutter : public VLLineNumbersView
{
public:
    explicit FixedWidthGutter(double width)
        : m_width(width)
    {
    }
    double requiredWidth() const override { return m_width; }

private:
    double m_width;
};

TEST(UnifiedMergeSplitTest, BothTextsGetTheSameWidth)
{
    struct Row
    {
        const char *name;
        int width;
        double unifiedGutter, mergedGutter;
        int split;
    } rows[] = {
        {"EqualGutters", 1000, 40, 40, 500},
        {"WiderUnifiedGutter", 1000, 60, 40, 510},
        {"OddWidthRoundsUp", 1001, 40, 40, 501},
        {"WiderMergedGutterHalfPoint", 1001, 40, 61, 490},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSTextAB3UnifiedContainerView container;
        auto *unified = new QWidget, *merged = new QWidget, *placeholderMerged = new QWidget, *shadow = new QWidget;
        container.setContentViewUnified(unified);
        container.setContentViewMerged(merged);
        container.setPlaceholderViewMerged(placeholderMerged);
        container.setContentViewMergedShadow(shadow);
        FixedWidthGutter unifiedGutter(row.unifiedGutter), mergedGutter(row.mergedGutter);
        container.setUnifiedLineNumbersView(&unifiedGutter);
        container.setMergedLineNumbersView(&mergedGutter);
        container.resize(row.width, 300);
        container.layoutSubviews();

        EXPECT_EQ(unified->geometry(), QRect(0, 0, row.split, 300));
        for (QWidget *right : {merged, placeholderMerged, shadow})
            EXPECT_EQ(right->geometry(), QRect(row.split, 0, row.width - row.split, 300));
    }
}

} // namespace
