// The Fluid merge's pieces on synthetic regions: the centring rule of its
// connections, a connections view drawn offscreen from given rectangles, and
// the scrolling's order of panes and its mapping through unchanged text.
#include "TS3UpFluidConnectionsView.h"
#include "TS3UpFluidConnectionsViewController.h"
#include "TS3UpFluidConnectionsViewDatasource.h"
#include "TS3UpFluidConnectionsViewDelegate.h"
#include "TS3UpFluidSyncScrollController.h"
#include "TSFluidSyncScrollController.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextLayoutMarkerPair.h"
#include "TSTextLayoutMarkerTriplet.h"
#include "VLTextView.h"

#include <QApplication>
#include <QImage>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

namespace {

// Holds one region in both forms the code under test takes: the pair of A and B goes to the marker
// controller, the triplet with the merged text goes to the connections view.
struct FluidMergeRegion
{
    TSTextLayoutMarkerPair::Pointer pair;
    TSTextLayoutMarkerTriplet::Pointer triplet;
};

// The pair and the triplet are built from the same A and B markers, so both describe one region.
// Each range starts at 0, so a region is told apart by its markers and its place in the list, not
// by its text position. A length of 0 makes the region empty in that text.
FluidMergeRegion fluidMergeRegion(VLInteger lengthA, VLInteger lengthMerged, VLInteger lengthB,
                                  TSTextLayoutMarkerType type = TSTextLayoutMarkerTypeChange)
{
    const auto markerA = TSTextLayoutMarker::markerWithRange({0, lengthA}, type);
    const auto markerMerged = TSTextLayoutMarker::markerWithRange({0, lengthMerged}, type);
    const auto markerB = TSTextLayoutMarker::markerWithRange({0, lengthB}, type);
    return {TSTextLayoutMarkerPair::makeWithItemA(markerA, markerB),
            TSTextLayoutMarkerTriplet::markerTripletWithMarkerA(markerA, markerMerged, markerB)};
}

// 'E' an unchanged region, 'C' a change with text in A and B, 'I' an insertion in B only.
std::vector<FluidMergeRegion> fluidMergeRegions(const std::string &kinds)
{
    std::vector<FluidMergeRegion> regions;
    // Any letter other than 'E' or 'C' becomes an insertion, which has type change with an empty
    // range in A. A mistyped letter is therefore accepted silently.
    for (char kind : kinds) {
        if (kind == 'E')
            regions.push_back(fluidMergeRegion(3, 3, 3, TSTextLayoutMarkerTypeEquality));
        else if (kind == 'C')
            regions.push_back(fluidMergeRegion(3, 3, 4));
        else
            regions.push_back(fluidMergeRegion(0, 2, 2));
    }
    return regions;
}

// The expected results add up to this rule: a change with text in A and B is centred when a direct
// neighbour is also a change, whatever its word flag. An insertion is centred only in a word
// region, even beside a change.
struct CentringRow
{
    const char *name;
    std::string regions;
    // Zero-based position in the letters of regions: index 2 of "EICE" is the change 'C'. It must
    // be below the string's length, as at() throws otherwise.
    size_t index;
    // Set on A's marker only, also for an insertion, whose range in A is empty.
    bool inWordRegion;
    bool centred;
};

TEST(TS3UpFluidConnectionsViewController, centresBesideAnotherChangeInAWordRegionAndCountsTheTextsEndsAsUnchanged)
{
    const std::vector<CentringRow> rows{
        {"a change between unchanged regions", "ECE", 1, false, false},
        {"a change between unchanged regions, in a word region", "ECE", 1, true, false},
        {"a change before another change", "ECCE", 1, false, true},
        {"a change after an insertion", "EICE", 2, false, true},
        {"the first region, before unchanged text", "CE", 0, false, false},
        {"the first region, before another change", "CCE", 0, false, true},
        {"the last region, after unchanged text", "EC", 1, false, false},
        {"the only region", "C", 0, false, false},
        {"an insertion in a word region", "EIE", 1, true, true},
        {"an insertion outside a word region, beside a change", "ECIE", 2, false, false},
    };
    for (const CentringRow &row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<FluidMergeRegion> regions = fluidMergeRegions(row.regions);
        TSTextLayoutMarkerPairList pairs;
        for (const FluidMergeRegion &region : regions)
            pairs.append(region.pair);
        // Declared before the view controller, which is given its address, so it is destroyed
        // after it.
        TSTextLayoutMarkerController markers;
        markers.setLayoutMarkerPairs(pairs);
        TS3UpFluidConnectionsViewController connections;
        connections.setLayoutMarkerController(&markers);
        // The query below takes a triplet, while the flag is set through the pair. This relies on
        // both holding the same marker for A.
        regions.at(row.index).pair->markerA()->setInWordDiffRegion(row.inWordRegion);
        EXPECT_EQ(connections.connectionsViewShouldCenterConnectionPointForLayoutMarkerTriplet(
                      connections.mergeConnectionsView(), *regions.at(row.index).triplet),
                  row.centred);
    }
}

// Answers the view's questions from fixed rectangles and colours.
class FixedConnections : public TS3UpFluidConnectionsViewDatasource, public TS3UpFluidConnectionsViewDelegate
{
public:
    VLTextView *left = nullptr;
    VLTextView *right = nullptr;
    bool leftView = true;
    // Keeps the triplets alive, and with them the markers whose addresses are the keys of the two
    // maps below.
    QList<TSTextLayoutMarkerTriplet::Pointer> triplets;
    // Looked up with at(), so a marker the view asks about without an entry here throws instead of
    // drawing an empty rectangle. The same holds for the colours.
    std::map<const TSTextLayoutMarker *, QRectF> rects;
    std::map<const TSTextLayoutMarkerTriplet *, QColor> colours;

    QList<TSTextLayoutMarkerTriplet::Pointer>
    visibleInequalityLayoutMarkerTripletsForConnectionsView(TS3UpFluidConnectionsView *) override
    {
        return triplets;
    }
    VLTextView *textViewAForConnectionsView(TS3UpFluidConnectionsView *) override { return left; }
    VLTextView *textViewBForConnectionsView(TS3UpFluidConnectionsView *) override { return right; }
    QRectF connectionsViewLineFragmentUnionRectForLayoutMarker(TS3UpFluidConnectionsView *,
                                                               const TSTextLayoutMarker::Pointer &marker) override
    {
        return rects.at(marker.get());
    }
    QColor connectionsViewConnectionColorForLayoutMarkerTriplet(TS3UpFluidConnectionsView *,
                                                                const TSTextLayoutMarkerTriplet &triplet) override
    {
        return colours.at(&triplet);
    }
    bool connectionsViewShouldCenterConnectionPointForLayoutMarkerTriplet(TS3UpFluidConnectionsView *,
                                                                          const TSTextLayoutMarkerTriplet &) override
    {
        // With centring off, the curves end at the edges of the blocks, which the pixel checks
        // below rely on.
        return false;
    }
    bool isLeftConnectionsView() const override { return leftView; }
};

// Each channel may differ by up to 10. For the red 220, 30, 30 that admits 210 to 230 for red and
// 20 to 40 for green and blue, so a pixel half blended with the white background (about 237, 142,
// 142) does not count.
bool fluidMergeColourNear(QRgb pixel, const QColor &color)
{
    return std::abs(qRed(pixel) - color.red()) <= 10 && std::abs(qGreen(pixel) - color.green()) <= 10
        && std::abs(qBlue(pixel) - color.blue()) <= 10;
}

// QRect's bottom() and right() are the last row and column inside it, hence the <= in both loops.
// The area must lie within the image, as pixel() has no defined result outside it.
int fluidMergePixelsNear(const QImage &image, const QRect &area, const QColor &color)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += fluidMergeColourNear(image.pixel(x, y), color) ? 1 : 0;
    return count;
}

// Pane | 50-point strip | pane, the panes unscrolled, so a document rectangle is a pane rectangle.
struct StripBetweenPanes
{
    // Declared first because the panes and the strip take it as their parent. Members are
    // destroyed in reverse order, so the strip leaves its parent before the window goes and is not
    // deleted twice.
    QWidget window;
    VLTextView *left;
    VLTextView *right;
    TS3UpFluidConnectionsView strip{&window};
    FixedConnections answers;

    StripBetweenPanes()
        : left(new VLTextView(QSizeF(150, 300), &window))
        , right(new VLTextView(QSizeF(150, 300), &window))
    {
        // The three widths fill the window: 150 + 50 + 150 = 350. All start at y 0, so a height in
        // a pane is the same height in the strip.
        window.resize(350, 300);
        left->setGeometry(0, 0, 150, 300);
        strip.setGeometry(150, 0, 50, 300);
        right->setGeometry(200, 0, 150, 300);
        answers.left = left;
        answers.right = right;
        strip.setMergeDatasource(&answers);
        strip.setMergeDelegate(&answers);
        strip.setBackgroundColor(Qt::white);
        strip.setBorderColor(Qt::black);
        window.show();
        // Delivers the pending show and layout events before a test grabs the strip.
        QApplication::processEvents();
    }
    QImage render() { return strip.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Each pass builds fresh panes with the same region. The left strip has A's block at x 0 and the
// merged one at x 49; the right strip has the merged one at x 0 and B's at x 49.
TEST(TS3UpFluidConnectionsView, joinsTheOuterAndMergedMarkersWithBarsBesideTallBlocksOnlyAndCurvesOverBars)
{
    for (bool leftView : {true, false}) {
        SCOPED_TRACE(leftView ? "the left strip: A to the merged text" : "the right strip: the merged text to B");
        StripBetweenPanes panes;
        panes.answers.leftView = leftView;
        // A region of 45 points in A, empty (1 point) in the merged text, 30 points in B.
        const FluidMergeRegion region = fluidMergeRegion(9, 0, 6);
        const QColor red(220, 30, 30);
        panes.answers.triplets = {region.triplet};
        panes.answers.colours[region.triplet.get()] = red;
        // The blocks drawn are A 100 to 145, merged 200 to 201 and B 20 to 50. Both outer blocks
        // lie above the merged one, so in either strip the curve reaches the merged edge from
        // above.
        panes.answers.rects[region.triplet->markerA().get()] = QRectF(0, 100, 150, 45);
        panes.answers.rects[region.triplet->markerMerged().get()] = QRectF(0, 200, 150, 1);
        panes.answers.rects[region.triplet->markerB().get()] = QRectF(0, 20, 150, 30);
        const QImage image = panes.render();

        // Edge lines in the border colour along both sides, above and below the region.
        EXPECT_TRUE(fluidMergeColourNear(image.pixel(0, 5), Qt::black));
        // x 49 is the last column of the 50-point strip, and y 5 lies above the highest block,
        // which starts at 20.
        EXPECT_TRUE(fluidMergeColourNear(image.pixel(49, 5), Qt::black));
        const QRectF outer = leftView ? QRectF(0, 100, 50, 45) : QRectF(0, 20, 50, 30);
        // The outer pane's block is taller than the connection line: its bar runs beside it.
        const QRect outerBar = leftView ? QRect(0, int(outer.top()) + 2, 2, int(outer.height()) - 4)
                                        : QRect(48, int(outer.top()) + 2, 2, int(outer.height()) - 4);
        // The bar area leaves out two points at each end, and four fifths of the rest must be red.
        // For A that is 2 * 41 = 82 pixels, so at least 66 must match; for B 2 * 26 = 52, so at
        // least 42.
        EXPECT_GT(fluidMergePixelsNear(image, outerBar, red), outerBar.width() * outerBar.height() * 8 / 10);
        // The merged text's 1-point block gets no bar, only the curve's end: red only right at y 200.
        const int mergedEdgeX = leftView ? 49 : 0;
        // Rows 205 to 264 lie below the merged block, on the side the curve does not come from, so
        // a single red pixel here means something was drawn too tall.
        EXPECT_EQ(fluidMergePixelsNear(image, QRect(mergedEdgeX, 205, 1, 60), red), 0);
        // A box of 5 by 7 pixels around y 200. Four matches are enough, since smoothed pixels at
        // the curve's rim fall outside the colour tolerance.
        EXPECT_GT(fluidMergePixelsNear(image, QRect(leftView ? 45 : 0, 197, 5, 7), red), 3);
        // Facing edges: the curve leaves the lower block's top and reaches the upper block's bottom.
        if (!leftView) {
            // B's block ends at 20 + 30 = 50, within the box's rows 40 to 53.
            EXPECT_GT(fluidMergePixelsNear(image, QRect(45, 40, 5, 14), red), 3);
        }
    }
}

TEST(TS3UpFluidConnectionsView, aWheelOverTheStripGoesToItsLeftPaneAndIsIgnoredWithoutOne)
{
    StripBetweenPanes panes;
    // Cleared after the constructor has set it, so the strip finds no left pane when it asks for
    // one.
    panes.answers.left = nullptr;
    // One wheel notch down at the middle of the strip's width. The global x is 150 + 25 = 175, as
    // the strip starts 150 points into the window.
    QWheelEvent wheel(QPointF(25, 25), QPointF(175, 25), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Starts as accepted, so the false expected below has to come from the handling of the event.
    wheel.setAccepted(true);
    QApplication::sendEvent(&panes.strip, &wheel);
    EXPECT_FALSE(wheel.isAccepted());
}

// The order differs from the blocks merge: scrolling A moves B before the merged pane here. No
// follow flags are passed in, so the list depends on the source's name alone.
TEST(TS3UpFluidSyncScrolling, movesTheOtherPanesInTheirOrder)
{
    EXPECT_EQ(TS3UpFluidSyncScrollController::panesFollowing(QStringLiteral("A")),
              QStringList({QStringLiteral("B"), QStringLiteral("Merged")}));
    EXPECT_EQ(TS3UpFluidSyncScrollController::panesFollowing(QStringLiteral("B")),
              QStringList({QStringLiteral("A"), QStringLiteral("Merged")}));
    EXPECT_EQ(TS3UpFluidSyncScrollController::panesFollowing(QStringLiteral("Merged")),
              QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    // A name that is none of the three panes gives an empty list, not all three panes.
    EXPECT_TRUE(TS3UpFluidSyncScrollController::panesFollowing(QStringLiteral("Unified")).isEmpty());
}

// The result is the sibling's start plus the offset into the marker: 75 - 40 = 35, and 300 + 35 =
// 335. An empty optional, not 0, stands for no counterpart, since 0 is a valid position.
TEST(TS3UpFluidSyncScrolling, unchangedTextMapsToTheSameOffsetIntoTheSibling)
{
    struct Row
    {
        const char *name;
        VLInteger position;
        VLRange marker;
        VLRange sibling;
        std::optional<VLInteger> expected;
    };
    // In the last row the sum would pass VLNotFound, so the result stops at VLNotFound - 1 and
    // cannot be mistaken for that marker value. It is not held to the sibling's length of 5.
    const std::vector<Row> rows{
        {"the region's first character", 40, {40, 100}, {10, 100}, 10},
        {"inside the region", 75, {40, 100}, {300, 100}, 335},
        {"a sibling with no place in its text", 75, {40, 100}, {VLNotFound, 0}, std::nullopt},
        {"far beyond every position", VLNotFound - 5, {0, VLNotFound - 1}, {VLNotFound - 10, 5}, VLNotFound - 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TS3UpFluidSyncScrollController::equalTextPositionInSibling(row.position, row.marker, row.sibling),
                  row.expected);
    }
}

// With a band of 90 points, A scrolls from offset 30 to 270, which is 240 = 150 + 90. Over the
// same stretch the merged pane scrolls only 90 + 1 = 91, so it moves more slowly while the band
// crosses the change.
TEST(TS3UpFluidSyncScrolling, aRegionEmptyInTheMergedTextMovesThatPaneOnlyByTheBandAndOnePoint)
{
    // Ten 15-point lines in A, the region empty (1 point) in the merged text at y 150.
    const QRectF regionA(0, 150, 400, 150);
    const QRectF regionMerged(0, 150, 400, 1);
    const double bandHeight = 90;
    // From the band's bottom touching the region's top to its top leaving the region's bottom.
    const double startOffset = regionA.top() - bandHeight - 30;
    const double endOffset = regionA.bottom() - 30;
    // The band sits 30 points below the top of the visible area, which is why 30 is subtracted in
    // both offsets above. At offset 30 it covers 60 to 150, at 270 it covers 300 to 390.
    const auto bandAt = [&](double offset) { return QRectF(0, offset + 30, 400, bandHeight); };
    const double mergedStart = TSFluidSyncScrollController::targetOffsetThroughChange(bandAt(startOffset), regionA,
                                                                                      regionMerged, startOffset);
    const double mergedEnd
        = TSFluidSyncScrollController::targetOffsetThroughChange(bandAt(endOffset), regionA, regionMerged, endOffset);
    EXPECT_DOUBLE_EQ(endOffset - startOffset, regionA.height() + bandHeight);
    EXPECT_NEAR(mergedEnd - mergedStart, bandHeight + 1.0, 1e-9);
    // Half way, both have passed half of their part of the region.
    const double middle = (startOffset + endOffset) / 2;
    // The middle offset is 150, so the band covers 180 to 270. Its bottom is 120 points past the
    // region's top, half of the full 240.
    EXPECT_DOUBLE_EQ(TSFluidSyncScrollController::fractionThroughChange(bandAt(middle), regionA), 0.5);
}

} // namespace
