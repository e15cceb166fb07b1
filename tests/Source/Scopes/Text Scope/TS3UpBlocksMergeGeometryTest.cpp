#include "TS3UpBlocksSeparators.h"
#include "TS3UpBlocksSyncScrollController.h"
#include "TSTextSyncScrollView.h"
#include "VLClipView.h"
#include "VLTextView.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

namespace {

// Separator bands from synthetic region rectangles (the pane is 300 points wide at x 0).
struct SeparatorRow
{
    const char *name;
    QRectF own;
    bool emptyHere;
    std::vector<QRectF> siblings;
    bool emptyInMergedText;
    bool followingEmpty;
    bool inMergedPane;
    bool inText;
    std::optional<QRectF> band;
};

class BlocksMergeSeparatorTest : public ::testing::TestWithParam<SeparatorRow>
{
};

TEST_P(BlocksMergeSeparatorTest, Band)
{
    const SeparatorRow &row = GetParam();
    TS3UpBlocksSeparators::Region region;
    region.own = row.own;
    region.emptyHere = row.emptyHere;
    region.siblings = row.siblings;
    region.emptyInMergedText = row.emptyInMergedText;
    region.followingEmptyHereAndInSibling = row.followingEmpty;
    region.inMergedPane = row.inMergedPane;
    EXPECT_EQ(TS3UpBlocksSeparators::separator(region, 0, 300, row.inText), row.band);
}

const QRectF kOneLine(0, 100, 300, 20);
const QRectF kEmpty(0, 100, 300, 1);

INSTANTIATE_TEST_SUITE_P(
    Rows, BlocksMergeSeparatorTest,
    ::testing::Values(
        // Deleted from the merged text: as tall as the taller of A's and B's lines, less the empty region's line.
        SeparatorRow{"SimpleInMergedPaneLosesAPoint",
                     kEmpty,
                     true,
                     {QRectF(0, 100, 280, 40), QRectF(0, 100, 280, 60)},
                     true,
                     false,
                     true,
                     true,
                     QRectF(0, 100, 300, 59)},
        // Absent from A only: the merged text has lines for it, full height.
        SeparatorRow{"SimpleInAKeepsFullHeight",
                     kEmpty,
                     true,
                     {QRectF(0, 100, 280, 20), QRectF(0, 100, 280, 40)},
                     false,
                     false,
                     false,
                     true,
                     QRectF(0, 100, 300, 40)},
        SeparatorRow{"SimpleInTheGutterLikewise",
                     kEmpty,
                     true,
                     {QRectF(0, 100, 280, 40)},
                     false,
                     false,
                     false,
                     false,
                     QRectF(0, 100, 300, 40)},
        SeparatorRow{"SimpleWithoutSiblingLinesDrawsNothing", kEmpty, true, {}, true, false, false, true, std::nullopt},
        // One line here, three in A and two in B: the gap runs to the bottom of the tallest.
        SeparatorRow{"GapToTheTallestSibling",
                     kOneLine,
                     false,
                     {QRectF(0, 100, 280, 60), QRectF(0, 100, 280, 40)},
                     false,
                     false,
                     true,
                     true,
                     QRectF(0, 120, 300, 40)},
        SeparatorRow{"NoGapWhenTallestHere",
                     QRectF(0, 100, 300, 60),
                     false,
                     {QRectF(0, 100, 280, 40)},
                     false,
                     false,
                     false,
                     true,
                     std::nullopt},
        SeparatorRow{"NoGapWhenEquallyTall",
                     kOneLine,
                     false,
                     {QRectF(0, 100, 280, 20)},
                     false,
                     false,
                     false,
                     true,
                     std::nullopt},
        // A following region empty here and in its sibling keeps its line visible below the text's band...
        SeparatorRow{"GapShortenedInTextBeforeEmptyRegion",
                     kOneLine,
                     false,
                     {QRectF(0, 100, 280, 60)},
                     false,
                     true,
                     false,
                     true,
                     QRectF(0, 120, 300, 39)},
        // ... but not in the merged pane, nor in the gutter.
        SeparatorRow{"GapKeptInMergedPane",
                     kOneLine,
                     false,
                     {QRectF(0, 100, 280, 60)},
                     false,
                     true,
                     true,
                     true,
                     QRectF(0, 120, 300, 40)},
        SeparatorRow{"GapKeptInGutter",
                     kOneLine,
                     false,
                     {QRectF(0, 100, 280, 60)},
                     false,
                     true,
                     false,
                     false,
                     QRectF(0, 120, 300, 40)}),
    [](const ::testing::TestParamInfo<SeparatorRow> &info) { return std::string(info.param.name); });

// Which panes follow a scroll: the source × the follow flags of A, merged and B.
struct WalkRow
{
    const char *name;
    QString source;
    std::set<QString> following;
    QStringList scrolled;
};

class BlocksMergeWalkTest : public ::testing::TestWithParam<WalkRow>
{
};

TEST_P(BlocksMergeWalkTest, PanesScrolledInOrder)
{
    const WalkRow &row = GetParam();
    QStringList asked;
    const QStringList scrolled = TS3UpBlocksSyncScrollController::panesFollowing(row.source, [&](const QString &side) {
        asked << side;
        return row.following.contains(side);
    });
    EXPECT_EQ(scrolled, row.scrolled);
    // The walk asks no further than the first pane that does not follow.
    EXPECT_LE(asked.size(), scrolled.size() + 1);
}

const std::set<QString> kAll{QStringLiteral("A"), QStringLiteral("Merged"), QStringLiteral("B")};

INSTANTIATE_TEST_SUITE_P(
    Rows, BlocksMergeWalkTest,
    ::testing::Values(WalkRow{"AMovesMergedThenB", "A", kAll, {"Merged", "B"}},
                      WalkRow{"BMovesAThenMerged", "B", kAll, {"A", "Merged"}},
                      WalkRow{"MergedMovesAThenB", "Merged", kAll, {"A", "B"}},
                      // A pane whose flag is off stops the walk: in a nested report the source's flag is off.
                      WalkRow{"MergedWithAOffMovesNothing", "Merged", {"Merged", "B"}, {}},
                      WalkRow{"BWithMergedOffMovesA", "B", {"A", "B"}, {"A"}},
                      WalkRow{"AWithBOffMovesMerged", "A", {"A", "Merged"}, {"Merged"}},
                      WalkRow{"NothingFollows", "A", {}, {}}, WalkRow{"UnknownSourceMovesNothing", "Base", kAll, {}}),
    [](const ::testing::TestParamInfo<WalkRow> &info) { return std::string(info.param.name); });

TEST(BlocksMergeScrollTest, SharedOriginOfAShortText)
{
    // A text taller than its view: its visible origin.
    EXPECT_DOUBLE_EQ(TS3UpBlocksSyncScrollController::sharedOriginY(120, 300, 300, 120, 2000, 300), 120);
    // Shorter than its view: the top, or its bottom while the clip is pulled below the top.
    EXPECT_DOUBLE_EQ(TS3UpBlocksSyncScrollController::sharedOriginY(0, 200, 300, 0, 200, 300), 0);
    EXPECT_DOUBLE_EQ(TS3UpBlocksSyncScrollController::sharedOriginY(10, 190, 300, 10, 200, 300), -100);
}

QString blocksMergeLines(int count)
{
    QString text;
    for (int line = 0; line < count; ++line)
        text += QStringLiteral("line %1\n").arg(line);
    return text;
}

// Three 400 x 300 panes A, merged and B following each other; the merged text is shorter.
class BlocksMergeSyncScrollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::pair<TSTextSyncScrollView *, QString> panes[]
            = {{&paneA, "A"}, {&paneMerged, "Merged"}, {&paneB, "B"}};
        for (const auto &[pane, side] : panes) {
            pane->resize(400, 300);
            auto *text = new VLTextView(QSizeF(400, 300));
            text->setString(blocksMergeLines(side == QLatin1String("Merged") ? 100 : 400));
            pane->setDocumentView(text);
            text->sizeToFit();
            pane->show();
            controller.setScrollView(pane, side);
        }
        controller.setSyncScrollingEnabled(true);
    }
    static double y(const VLScrollView &pane) { return pane.contentView()->boundsOrigin().y(); }

    TSTextSyncScrollView paneA;
    TSTextSyncScrollView paneMerged;
    TSTextSyncScrollView paneB;
    TS3UpBlocksSyncScrollController controller;
};

TEST_F(BlocksMergeSyncScrollTest, EveryPaneTakesTheScrolledPanesOrigin)
{
    for (TSTextSyncScrollView *source : {&paneA, &paneMerged, &paneB}) {
        const double target = source == &paneA ? 900 : source == &paneMerged ? 450 : 1200;
        source->scrollToNewPoint(QPointF(0, target));
        for (const TSTextSyncScrollView *pane : {&paneA, &paneMerged, &paneB})
            EXPECT_DOUBLE_EQ(y(*pane), target);
    }
    // The shorter merged text was made as tall as the others to reach their origin.
    EXPECT_GE(qobject_cast<VLTextView *>(paneMerged.documentView())->frameSize().height(),
              qobject_cast<VLTextView *>(paneA.documentView())->frameSize().height());
    for (const QString &side : {QStringLiteral("A"), QStringLiteral("Merged"), QStringLiteral("B")})
        EXPECT_TRUE(controller.isSyncScrollingEnabledWithComparisonIndex(side)) << side.toStdString();
    EXPECT_TRUE(controller.selectWhileScrollingLockKey().isNull());
}

TEST_F(BlocksMergeSyncScrollTest, OnlyTheScrolledPaneSelects)
{
    QStringList selecting;
    QObject::connect(&controller, &TSSyncScrollController::selectionShouldFollowScroll,
                     [&](const QString &side) { selecting << side; });
    paneB.scrollToNewPoint(QPointF(0, 600));
    EXPECT_EQ(selecting, QStringList{QStringLiteral("B")});
}

TEST_F(BlocksMergeSyncScrollTest, MergedPaneWithAOffMovesNeither)
{
    controller.setSyncScrollingEnabledWithComparisonIndex(QStringLiteral("A"), false);
    paneMerged.scrollToNewPoint(QPointF(0, 300));
    EXPECT_DOUBLE_EQ(y(paneA), 0);
    EXPECT_DOUBLE_EQ(y(paneB), 0);
}

TEST_F(BlocksMergeSyncScrollTest, SwitchingSyncOffAndOnSwitchesTheMergedPaneToo)
{
    controller.setSyncScrollingEnabled(false);
    EXPECT_FALSE(controller.isSyncScrollingEnabledWithComparisonIndex(QStringLiteral("Merged")));
    controller.setSyncScrollingEnabled(true);
    EXPECT_TRUE(controller.isSyncScrollingEnabledWithComparisonIndex(QStringLiteral("Merged")));
}

} // namespace
