/*
 * Exercises a two-pane text comparison whose middle strip draws curves between changed blocks.
 * FluidPanes assembles panes, controllers and container from a list of blocks. Tests then render
 * it and count pixels of an expected colour, query the connections controller about a marker pair,
 * or scroll and read the offsets back. Marker rectangles start in document coordinates and are
 * mapped into the container before they select image pixels. Pending events must be processed
 * between a scroll and the reading of its effect, which settle() does. The fraction test needs no
 * widgets and checks the scrolling arithmetic alone.
 */
#include "TSArrayController.h"
#include "TSFluidConnectionsView.h"
#include "TSFluidConnectionsViewController.h"
#include "TSFluidSyncScrollController.h"
#include "TSFluidTextViewController.h"
#include "TSText2UpLayoutController.h"
#include "TSTextABContainerView.h"
#include "TSTextEditController.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextPaneMarkerColours.h"
#include "TSTextScopeTheme.h"
#include "TwoPaneComparison.h"
#include "VLClipView.h"
#include "VLLayoutManager.h"
#include "VLLineNumbersView.h"
#include "VLScrollView.h"
#include "VLTextView.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using FluidBlock = TwoPaneComparison::Block;
// These two values must be 0 and 1: they index arrays of two, and 1 - side is used to reach the
// opposite pane.
constexpr int kFluidA = TwoPaneComparison::A;
constexpr int kFluidB = TwoPaneComparison::B;

// The two Fluid panes with the connections strip between them in a two-pane
// container, wired as the Fluid container wires them, drawn offscreen.
struct FluidPanes
{
    static constexpr int Width = 851;

    // Members are destroyed in reverse order, so the container goes first, and the comparison and
    // markers outlast the controllers that were handed pointers to them. Keep this in mind when
    // adding a member. The object must also stay where it was built, because its parts are wired
    // together by address.
    TwoPaneComparison comparison;
    TSTextLayoutMarkerController markers;
    TSTextEditController edits;
    TSArrayController changes;
    std::array<TSFluidTextViewController, 2> panes;
    // Built in the constructor body, once the markers have their pairs. The panes and controllers
    // receive the raw pointer, while ownership stays here.
    std::unique_ptr<TSText2UpLayoutController> layout;
    TSFluidSyncScrollController sync;
    TSFluidConnectionsViewController connections;
    TSTextABContainerView container;

    explicit FluidPanes(const std::vector<FluidBlock> &blocks, int height = 300)
        : comparison(TwoPaneComparison::of(blocks))
    {
        markers.setLayoutMarkerPairs(comparison.pairs);
        changes.setContent(comparison.changeList());
        layout = std::make_unique<TSText2UpLayoutController>(&panes[kFluidA], &panes[kFluidB], &markers);
        for (int side : {kFluidA, kFluidB}) {
            TSFluidTextViewController &pane = panes[side];
            pane.setComparisonIndex(side == kFluidA ? QStringLiteral("A") : QStringLiteral("B"));
            pane.setSiblingTextViewController(&panes[1 - side]);
            pane.setLayoutMarkerController(&markers);
            pane.setEditController(&edits);
            pane.setChangeSelectionController(&changes);
            pane.setTextLayoutController(layout.get());
            pane.setScopeDefaults({{TSShowLineNumbersUserDefaultsKey, true}});
            pane.setSyncScrollController(&sync);
            pane.setConnectionsViewController(&connections);
        }
        sync.setTextViewControllerA(&panes[kFluidA]);
        sync.setTextViewControllerB(&panes[kFluidB]);
        sync.setLayoutMarkerController(&markers);
        sync.setTextLayoutController(layout.get());
        sync.setConnectionsViewController(&connections);
        connections.setTextViewControllerA(&panes[kFluidA]);
        connections.setTextViewControllerB(&panes[kFluidB]);
        connections.setLayoutMarkerController(&markers);
        connections.setTextLayoutController(layout.get());
        container.setContentViewA(panes[kFluidA].view());
        container.setContentViewB(panes[kFluidB].view());
        container.setConnectionView(connections.view());
        container.resize(Width, height);
        for (int side : {kFluidA, kFluidB}) {
            panes[side].textView()->setString(comparison.text[side]);
            // The gutter width follows the number of lines, so this needs the same string the text
            // view has just received.
            panes[side].lineNumbersView()->adjustWidthToFitNumberOfLinesInString(comparison.text[side]);
            panes[side].updateThemeDisplay();
        }
        container.show();
        settle();
        // Switched on only after the first layout has settled, so a test starts with both panes
        // laid out and then scrolls one to move the other.
        sync.setSyncScrollingEnabled(true);
    }

    // Handling one event can post another, so the queue is run several times. Nothing here waits
    // for time to pass, so work due on a later timer is not covered.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // Settles first so that the grab shows the latest layout and scroll position. Setting
    // TS_SCREENSHOT_DIR also writes the picture there under the given name; the returned image is
    // the same either way.
    QImage render(const char *name)
    {
        settle();
        const QImage image = container.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (qEnvironmentVariableIsSet("TS_SCREENSHOT_DIR"))
            image.save(QDir(qEnvironmentVariable("TS_SCREENSHOT_DIR")).filePath(QString::fromLatin1(name)));
        return image;
    }

    VLTextView *textView(int side) { return panes[side].textView(); }
    // How far the pane is scrolled down its document, read from the clip view's bounds origin; 0
    // means the top.
    double scrollOffset(int side) { return panes[side].scrollView()->contentView()->boundsOrigin().y(); }
    QRectF lineRect(int side, VLInteger characterIndex)
    {
        return textView(side)->layoutManager()->lineFragmentRectForCharacterIndex(characterIndex);
    }
    // A marker's rows in the container, across the given view.
    QRectF inContainer(int side, const QRectF &documentRect, const QWidget *across)
    {
        // Subtracting the visible origin turns document coordinates into the view's own: a row at
        // 400 in a view showing from 300 lands 100 below its top. Only the vertical position and
        // the height come from the document. The left edge and width come from the across widget,
        // so the same rows can be probed in the text, the gutter or the strip.
        const VLTextView *view = textView(side);
        const QPointF topLeft = view->mapTo(&container, documentRect.topLeft() - view->visibleRect().topLeft());
        const QPointF left = across->mapTo(&container, QPointF());
        return QRectF(left.x(), topLeft.y(), across->width(), documentRect.height());
    }
    // Joins the marker's line fragments into one rectangle. A marker without lines still gives a
    // rectangle one point high, so it can be used to find where the missing lines would stand.
    QRectF markerRows(int side, const TSTextLayoutMarker::Pointer &marker, const QWidget *across)
    {
        return inContainer(side, layout->lineFragmentRectUnionForLayoutMarker(marker), across);
    }
    // Looks the colour up in the given pane's own theme, so side must be the side the marker
    // belongs to. The theme must already be in place, since its line group theme is dereferenced.
    QColor borderColor(int side, const TSTextLayoutMarker &marker)
    {
        return panes[side].markerColours().borderColorForLayoutMarker(marker,
                                                                      *panes[side].theme()->lineNumbersLineGroupsTheme);
    }
};

// Allows a difference of 8 in each channel, to tolerate slight blending: 100 against 108 matches,
// 100 against 109 does not. Alpha is ignored.
bool closeTo(QRgb pixel, const QColor &color)
{
    return std::abs(qRed(pixel) - color.red()) <= 8 && std::abs(qGreen(pixel) - color.green()) <= 8
        && std::abs(qBlue(pixel) - color.blue()) <= 8;
}

// Counts matching pixels in an area given in container coordinates, which equal image pixels at a
// device pixel ratio of 1. The area grows outward to whole pixels, so a height of 2 starting at
// 10.5 covers the three rows 10 to 12. Parts outside the image are dropped, so an area wholly
// outside counts 0.
int pixelsNear(const QImage &image, const QRectF &area, const QColor &color)
{
    int count = 0;
    const QRect pixels = area.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += closeTo(image.pixel(x, y), color) ? 1 : 0;
    return count;
}

// Numbering starts at 1, so ("top", 12) gives "top 1" to "top 12"; a count of 0 gives an empty
// list.
QStringList numberedLines(const char *prefix, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(i);
    return lines;
}

// "one", then three lines inserted in B, then "two" changed into "TWO", then "three".
std::vector<FluidBlock> insertionAndChange()
{
    // The unchanged "mid" keeps the insertion and the change from touching. The insertion also
    // puts "TWO" on the sixth line of B while "two" is on the third of A, so the curve between
    // them has to slope.
    return {FluidBlock{{{"one"}, {"one"}}}, FluidBlock{{{}, {"new 1", "new 2", "new 3"}}},
            FluidBlock{{{"mid"}, {"mid"}}}, FluidBlock{{{"two"}, {"TWO"}}}, FluidBlock{{{"three"}, {"three"}}}};
}

TEST(TSFluidLayoutDrawing, anInsertionHasABarOnlyOnBAndATwoPointMarkerInPaneA)
{
    FluidPanes fluid(insertionAndChange());
    const QImage image = fluid.render("fluid.png");
    QWidget *strip = fluid.connections.view();
    // Pairs sit one place after their blocks: pairs.at(2) belongs to the second block, here the
    // insertion. The comparison's ranges have no such shift.
    const auto insertion = fluid.comparison.pairs.at(2);
    const QColor color = fluid.borderColor(kFluidB, *insertion->markerB());
    ASSERT_TRUE(color.isValid());
    const QRectF rowsB = fluid.markerRows(kFluidB, insertion->markerB(), strip);
    const QRectF rowsA = fluid.markerRows(kFluidA, insertion->markerA(), strip);
    // Makes sure three real rows were laid out, so that the probes below, which are inset by
    // several points, keep a positive height.
    ASSERT_GT(rowsB.height(), 3 * 10.0);
    EXPECT_DOUBLE_EQ(rowsA.height(), 1.0);

    // B's bar runs along the strip's right edge over B's three rows; A has none on its edge.
    const QRectF barB(rowsB.right() - 2, rowsB.top() + 4, 2, rowsB.height() - 8);
    // Nine tenths of the area must match. With rows 42 points high the probe is 2 by 34, or 68
    // pixels, and more than 61 must have the colour.
    EXPECT_GT(pixelsNear(image, barB, color), int(barB.width() * barB.height() * 0.9));
    // Starts 6 points below A's marker, clear of the spot where the connection meets the edge, and
    // stops 2 points above the end of B's rows.
    const QRectF edgeA(rowsB.left(), rowsA.bottom() + 6, 2, rowsB.bottom() - rowsA.bottom() - 8);
    EXPECT_EQ(pixelsNear(image, edgeA, color), 0);

    // Pane A marks where the missing lines would stand, 2 points high, in its text and its gutter.
    QWidget *textA = fluid.textView(kFluidA);
    // Half a point is added above and below, so the one-point rectangle becomes the two-point
    // marker: 100 to 101 turns into 99.5 to 101.5. The 20 points cut from each side keep the ends
    // out of the count.
    const QRectF markerInText = fluid.markerRows(kFluidA, insertion->markerA(), textA).adjusted(20, -0.5, -20, 0.5);
    // The count must exceed the width, so a line only one pixel high would not be enough.
    EXPECT_GT(pixelsNear(image, markerInText, color), int(markerInText.width()));
    QWidget *gutterA = fluid.panes[kFluidA].lineNumbersView();
    const QRectF markerInGutter = fluid.markerRows(kFluidA, insertion->markerA(), gutterA).adjusted(2, -0.5, -2, 0.5);
    EXPECT_GT(pixelsNear(image, markerInGutter, color), int(markerInGutter.width()));
    // Pane B, which has the lines, shows no such marker over them.
    QWidget *textB = fluid.textView(kFluidB);
    const QRectF middleOfB = fluid.markerRows(kFluidB, insertion->markerB(), textB);
    EXPECT_EQ(pixelsNear(image, QRectF(middleOfB.left() + 200, middleOfB.center().y() - 1, 100, 2), color), 0);
}

TEST(TSFluidLayoutDrawing, facingOneLineChangesAreJoinedByALevelLineAndTheStripKeepsItsEdges)
{
    FluidPanes fluid(insertionAndChange());
    const QImage image = fluid.render("fluid-level.png");
    QWidget *strip = fluid.connections.view();
    const auto change = fluid.comparison.pairs.at(4);
    const QColor color = fluid.borderColor(kFluidA, *change->markerA());
    const QRectF rowsA = fluid.markerRows(kFluidA, change->markerA(), strip);
    const QRectF rowsB = fluid.markerRows(kFluidB, change->markerB(), strip);
    // Across the middle of the strip the curve passes between the two blocks' rows.
    const double middleX = strip->mapTo(&fluid.container, QPointF(strip->width() / 2.0, 0)).x();
    // The curve may cross the middle at any height between the two blocks, so the probe spans
    // both. One matching pixel in this narrow column is enough to show that it passes.
    const double top = std::min(rowsA.top(), rowsB.top());
    const double bottom = std::max(rowsA.bottom(), rowsB.bottom());
    EXPECT_GT(pixelsNear(image, QRectF(middleX - 1, top, 2, bottom - top), color), 0);

    // Two facing blocks at the same height: a level line at their common middle.
    FluidPanes level(
        {FluidBlock{{{"one"}, {"one"}}}, FluidBlock{{{"two"}, {"TWO"}}}, FluidBlock{{{"three"}, {"three"}}}});
    const QImage flat = level.render("fluid-level-line.png");
    QWidget *flatStrip = level.connections.view();
    const auto facing = level.comparison.pairs.at(2);
    const QColor facingColor = level.borderColor(kFluidA, *facing->markerA());
    const QRectF rows = level.markerRows(kFluidA, facing->markerA(), flatStrip);
    // Trimmed by 4 points at both ends to leave out the bars at the strip's edges, and centred on
    // the rows, where a level line must run.
    const QRectF line(rows.left() + 4, rows.center().y() - 1, rows.width() - 8, 2);
    // Integer arithmetic for 80 percent of two pixel rows: a width of 42 gives 42 * 2 * 8 / 10 =
    // 67 of 84 pixels.
    EXPECT_GT(pixelsNear(flat, line, facingColor), int(line.width()) * 2 * 8 / 10);
    // The strip's background and its edge colour as the theme gives them.
    const auto theme = TSTextScopeTheme::defaultTheme()->connectionsViewTheme;
    ASSERT_TRUE(theme);
    // Lies 12 points below the change and 10 points in from either edge, so neither the connection
    // nor the edge lines fall inside it.
    const QRectF background(rows.left() + 10, rows.bottom() + 12, rows.width() - 20, 6);
    EXPECT_GT(pixelsNear(flat, background, theme->backgroundColor),
              int(background.width() * background.height() * 0.9));
}

struct ConnectionCase
{
    const char *name;
    std::vector<FluidBlock> blocks;
    // An index into comparison.pairs, which is one more than the index of the block above.
    int pair;
    bool inWordRegion;
    bool centred;
};

TEST(TSFluidConnectionsViewController, centresTheCurveBesideAnotherChangeAndInAWordRegion)
{
    // Two conditions lead to centring here: another change directly beside the pair, or a word
    // region when one side is empty. The word region alone does not centre a two-sided change, as
    // the second case shows. The last two cases differ only in the flag.
    const std::vector<ConnectionCase> cases{
        {"a two-sided change between unchanged lines",
         {FluidBlock{{{"a"}, {"a"}}}, FluidBlock{{{"b"}, {"B"}}}, FluidBlock{{{"c"}, {"c"}}}},
         2,
         false,
         false},
        {"a two-sided change in a word region between unchanged lines",
         {FluidBlock{{{"a"}, {"a"}}}, FluidBlock{{{"b"}, {"B"}}}, FluidBlock{{{"c"}, {"c"}}}},
         2,
         true,
         false},
        {"a two-sided change followed by an insertion",
         {FluidBlock{{{"a"}, {"a"}}}, FluidBlock{{{"b"}, {"B"}}}, FluidBlock{{{}, {"new"}}}},
         2,
         false,
         true},
        {"an insertion in a word region", {FluidBlock{{{"a"}, {"a"}}}, FluidBlock{{{}, {"new"}}}}, 2, true, true},
        {"an insertion outside a word region",
         {FluidBlock{{{"a"}, {"a"}}}, FluidBlock{{{}, {"new"}}}},
         2,
         false,
         false},
    };
    for (const ConnectionCase &row : cases) {
        SCOPED_TRACE(row.name);
        FluidPanes fluid(row.blocks);
        const auto pair = fluid.comparison.pairs.at(row.pair);
        // Set on marker A alone, after the panes have been wired and settled, so the answer must
        // reflect the marker's present state.
        pair->markerA()->setInWordDiffRegion(row.inWordRegion);
        EXPECT_EQ(fluid.connections.connectionsViewShouldCenterConnectionPointForLayoutMarkerPair(
                      fluid.connections.connectionsView(), *pair),
                  row.centred);
    }
}

TEST(TSFluidConnectionsViewController, anEmptySideTakesItsColourFromTheOtherSide)
{
    FluidPanes fluid({FluidBlock{{{"a"}, {"a"}}}, FluidBlock{{{}, {"new"}}}, FluidBlock{{{"gone"}, {}}}});
    const auto insertion = fluid.comparison.pairs.at(2);
    const auto deletion = fluid.comparison.pairs.at(3);
    TSFluidConnectionsView *view = fluid.connections.connectionsView();
    EXPECT_EQ(fluid.connections.connectionsViewConnectionColorForLayoutMarkerPair(view, *insertion),
              fluid.borderColor(kFluidB, *insertion->markerB()));
    EXPECT_EQ(fluid.connections.connectionsViewConnectionColorForLayoutMarkerPair(view, *deletion),
              fluid.borderColor(kFluidA, *deletion->markerA()));
    // The two colours have to differ, or the checks above would also pass if one colour served
    // insertions and deletions alike.
    EXPECT_NE(fluid.borderColor(kFluidB, *insertion->markerB()), fluid.borderColor(kFluidA, *deletion->markerA()));
}

TEST(TSFluidConnectionsViewController, aThemeRecoloursTheStripButKeepsItsLineWidths)
{
    FluidPanes fluid({FluidBlock{{{"a"}, {"a"}}}});
    // A copy, so the shared default theme stays unchanged for other tests. The connections theme
    // is replaced by a new object instead of being edited, because the copied theme still points
    // to the default's one.
    auto theme = std::make_shared<TSTextScopeTheme>(*TSTextScopeTheme::defaultTheme());
    auto connections = std::make_shared<TSTextConnectionsViewTheme>();
    connections->backgroundColor = QColor(10, 20, 30);
    connections->borderColor = QColor(200, 100, 50);
    theme->connectionsViewTheme = connections;
    fluid.connections.setTheme(theme);
    TSFluidConnectionsView *view = fluid.connections.connectionsView();
    EXPECT_EQ(view->backgroundColor(), QColor(10, 20, 30));
    EXPECT_EQ(view->borderColor(), QColor(200, 100, 50));
    // The new theme sets only the two colours, so both widths must still have the values the strip
    // had without it.
    EXPECT_EQ(view->borderLineWidth(), 2.0);
    EXPECT_EQ(view->connectionLineWidth(), 2.5);
    const QImage image = fluid.render("fluid-theme.png");
    const QRectF strip = view->geometry();
    // The edge probe is 2 by 50, so more than 90 of 100 pixels must match. The background probe
    // below is 20 by 50 and needs more than 900 of 1000.
    EXPECT_GT(pixelsNear(image, QRectF(strip.left(), 10, 2, 50), QColor(200, 100, 50)), 90);
    EXPECT_GT(pixelsNear(image, QRectF(strip.left() + 10, 10, 20, 50), QColor(10, 20, 30)), 900);
}

TEST(TSFluidConnectionsViewController, theSearchOverlayShowsAndHidesWithoutTakingClicks)
{
    FluidPanes fluid({FluidBlock{{{"a"}, {"a"}}}});
    QWidget *overlay = fluid.connections.searchResultsView();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isHidden());
    fluid.connections.showSearchResultsOverlay();
    FluidPanes::settle();
    // isHidden() reports the overlay's own show or hide state, whereas isVisible() would also
    // depend on its ancestors being shown.
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_EQ(overlay->geometry(), fluid.connections.view()->rect());
    // With this attribute Qt delivers mouse events to what lies beneath, so the overlay can cover
    // the whole strip without blocking it.
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    fluid.connections.hideSearchResultsOverlay();
    EXPECT_TRUE(overlay->isHidden());
}

// 12 unchanged lines, ten lines of A changed into two of B, 80 unchanged lines.
std::vector<FluidBlock> tenAgainstTwo()
{
    // A has 12 + 10 + 80 = 102 lines and B has 12 + 2 + 80 = 94, so the tail begins eight lines
    // higher in B.
    return {FluidBlock{{numberedLines("top", 12), numberedLines("top", 12)}},
            FluidBlock{{numberedLines("old", 10), numberedLines("new", 2)}},
            FluidBlock{{numberedLines("tail", 80), numberedLines("tail", 80)}}};
}

TEST(TSFluidSyncScrolling, inUnchangedTextALineStandsAsFarBelowTheTopInBothPanes)
{
    FluidPanes fluid(tenAgainstTwo());
    const VLRange tailA = fluid.comparison.ranges[2][kFluidA];
    // The probe band well inside the unchanged tail.
    const double top = fluid.lineRect(kFluidA, tailA.location).top() + 200;
    fluid.panes[kFluidA].scrollView()->scrollToNewPoint(QPointF(0, top));
    FluidPanes::settle();
    // A line in view, some 400 points below the tail's start.
    const auto lineA = VLInteger(fluid.comparison.text[kFluidA].indexOf(QStringLiteral("tail 25\n")));
    const auto sameLineInB = VLInteger(fluid.comparison.text[kFluidB].indexOf(QStringLiteral("tail 25\n")));
    const double belowTopA = fluid.lineRect(kFluidA, lineA).top() - fluid.scrollOffset(kFluidA);
    const double belowTopB = fluid.lineRect(kFluidB, sameLineInB).top() - fluid.scrollOffset(kFluidB);
    EXPECT_DOUBLE_EQ(belowTopA, belowTopB);
    // B lacks eight of the lines above the tail, so it must be scrolled less than A to show the
    // same line at the same height.
    EXPECT_LT(fluid.scrollOffset(kFluidB), fluid.scrollOffset(kFluidA));
}

TEST(TSFluidSyncScrolling, theTwoLinesPassWhileTheTenDo)
{
    FluidPanes fluid(tenAgainstTwo());
    const auto change = fluid.comparison.pairs.at(2);
    const QRectF changeA = fluid.layout->lineFragmentRectUnionForLayoutMarker(change->markerA());
    const QRectF changeB = fluid.layout->lineFragmentRectUnionForLayoutMarker(change->markerB());
    // Ten lines against two is a ratio of about five; asking for more than four leaves some room
    // for differences in line height.
    ASSERT_GT(changeA.height(), 4 * changeB.height());
    double previousB = -1;
    for (const double step : {0.0, 0.25, 0.5, 0.75}) {
        SCOPED_TRACE(step);
        // Put the probe band's bottom a fraction of the way through the change (and the band).
        const double bandHeight = std::floor(0.3 * fluid.panes[kFluidA].scrollView()->contentView()->height());
        const double bandBottom = changeA.top() + step * (bandHeight + changeA.height());
        // Works back from the wanted band bottom to the scroll offset. With a viewport of 300 and
        // a change from 200 to 340, step 0.5 puts the bottom at 200 + 0.5 * (90 + 140) = 315, and
        // the offset is 315 - 90 - 30 = 195.
        const double offset
            = bandBottom - bandHeight - 0.1 * fluid.panes[kFluidA].scrollView()->contentView()->height();
        fluid.panes[kFluidA].scrollView()->scrollToNewPoint(QPointF(0, std::round(std::max(0.0, offset))));
        FluidPanes::settle();
        // Read back instead of reusing the requested value, because rounding and clamping may have
        // altered it and the expectation must start from where A really stands.
        const double a = fluid.scrollOffset(kFluidA);
        const QRectF clip(QPointF(0, a), fluid.panes[kFluidA].scrollView()->contentView()->size());
        const double expected = TSFluidSyncScrollController::targetOffsetThroughChange(
            TSSyncScrollController::probeBandForBounds(clip), changeA, changeB, a);
        // The expected target is rounded down and kept at 0 or above, as an offset cannot be
        // negative; one point of tolerance covers rounding.
        EXPECT_NEAR(fluid.scrollOffset(kFluidB), std::max(0.0, std::floor(expected)), 1.0);
        // B must not move back while A moves forward. Starting previousB at -1 lets the first step
        // pass even at offset 0.
        EXPECT_GE(fluid.scrollOffset(kFluidB), previousB);
        previousB = fluid.scrollOffset(kFluidB);
    }
}

// The fraction is how far the probe's bottom has passed the change's top, divided by the two
// heights together and held between 0 and 1. The target offset then adds the difference between
// the points reached in B and A: at one half, 70 + 305 - 125 = 250.
TEST(TSFluidSyncScrolling, fractionThroughAChange)
{
    const QRectF change(0, 100, 10, 50);
    struct Row
    {
        QRectF probe;
        double fraction;
    };
    // The change runs from 100 to 150. A probe at 95 ends at 155, giving 55 / (60 + 50) = 0.5. One
    // at 40 ends exactly at 100 and gives 0, one at 150 gives 110 / 110 = 1, and those further out
    // are clamped.
    for (const Row &row : {Row{{0, 40, 10, 60}, 0.0}, Row{{0, 20, 10, 60}, 0.0}, Row{{0, 95, 10, 60}, 0.5},
                           Row{{0, 150, 10, 60}, 1.0}, Row{{0, 400, 10, 60}, 1.0}}) {
        SCOPED_TRACE(row.probe.y());
        EXPECT_DOUBLE_EQ(TSFluidSyncScrollController::fractionThroughChange(row.probe, change), row.fraction);
    }
    // Half way through ten lines facing two, the target has moved through one of its two.
    EXPECT_DOUBLE_EQ(
        TSFluidSyncScrollController::targetOffsetThroughChange({0, 95, 10, 60}, {0, 100, 10, 50}, {0, 300, 10, 10}, 70),
        70 + (300 + 5) - (100 + 25));
}

TEST(TSFluidSyncScrolling, aTargetNoTallerThanItsPaneStaysAtTheTop)
{
    // A has 63 lines and B only three, so B fits its pane and has nowhere to scroll.
    FluidPanes fluid({FluidBlock{{numberedLines("same", 2), numberedLines("same", 2)}},
                      FluidBlock{{numberedLines("long", 60), {}}}, FluidBlock{{{"end"}, {"end"}}}});
    fluid.panes[kFluidA].scrollView()->scrollToNewPoint(QPointF(0, 400));
    FluidPanes::settle();
    // Shows that A really moved; otherwise B standing at 0 would prove nothing.
    EXPECT_GT(fluid.scrollOffset(kFluidA), 0);
    EXPECT_EQ(fluid.scrollOffset(kFluidB), 0);
}

TEST(TSFluidSyncScrolling, aWheelOverTheStripScrollsThePanes)
{
    FluidPanes fluid(tenAgainstTwo());
    QWidget *strip = fluid.connections.view();
    const QPointF inside(strip->width() / 2.0, 100);
    // An angle delta of -120 is one standard wheel notch towards the user, which scrolls down. The
    // pixel delta is left empty, so the angle alone has to be used.
    QWheelEvent wheel(inside, strip->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Sent straight to the strip, which has no text of its own to scroll, so movement in the panes
    // shows that the event was passed on.
    QApplication::sendEvent(strip, &wheel);
    FluidPanes::settle();
    EXPECT_GT(fluid.scrollOffset(kFluidA), 0);
    EXPECT_GT(fluid.scrollOffset(kFluidB), 0);
}

} // namespace
