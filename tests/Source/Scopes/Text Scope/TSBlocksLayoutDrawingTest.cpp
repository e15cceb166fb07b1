#include "TSArrayController.h"
#include "TSBlocksSyncScrollController.h"
#include "TSBlocksTextLayoutController.h"
#include "TSBlocksTextViewController.h"
#include "TSTextABContainerView.h"
#include "TSTextEditController.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextScopeTheme.h"
#include "TwoPaneComparison.h"
#include "VLClipView.h"
#include "VLLayoutManager.h"
#include "VLLineNumbersView.h"
#include "VLScrollView.h"
#include "VLScroller.h"
#include "VLTextStorage.h"
#include "VLTextView.h"
#include "VLTextViewKeys.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <vector>

namespace {

enum Side : int { A, B, SideCount };

using DrawnBlock = TwoPaneComparison::Block;

struct Fixture
{
    const char *name;
    std::vector<DrawnBlock> blocks;
};

// The two Blocks panes in a two-pane container of an odd width, wrapping
// long lines, laid out and aligned as the Blocks layout does it, drawn offscreen.
struct BlocksPanes
{
    static constexpr int Width = 801;
    static constexpr int Height = 400;

    TwoPaneComparison comparison;
    TSTextLayoutMarkerController markers;
    TSTextEditController edits;
    TSArrayController changes;
    std::array<TSBlocksTextViewController, SideCount> panes;
    std::unique_ptr<TSBlocksTextLayoutController> layout;
    TSBlocksSyncScrollController sync;
    TSTextABContainerView container;

    explicit BlocksPanes(const std::vector<DrawnBlock> &blocks)
        : comparison(TwoPaneComparison::of(blocks))
    {
        markers.setLayoutMarkerPairs(comparison.pairs);
        changes.setContent(comparison.changeList());
        layout = std::make_unique<TSBlocksTextLayoutController>(&panes[A], &panes[B], &markers);
        for (int side : {A, B}) {
            TSBlocksTextViewController &pane = panes[side];
            pane.setComparisonIndex(side == A ? QStringLiteral("A") : QStringLiteral("B"));
            pane.setSiblingTextViewController(&panes[1 - side]);
            pane.setLayoutMarkerController(&markers);
            pane.setEditController(&edits);
            pane.setChangeSelectionController(&changes);
            pane.setTextLayoutController(layout.get());
            pane.setScopeDefaults(
                {{TSShowLineNumbersUserDefaultsKey, true}, {VLTextViewLineWrapsUserDefaultsKey, true}});
            pane.setSyncScrollController(&sync);
        }
        sync.setTextViewControllerA(&panes[A]);
        sync.setTextViewControllerB(&panes[B]);
        container.setContentViewA(panes[A].view());
        container.setContentViewB(panes[B].view());
        container.resize(Width, Height);
        for (int side : {A, B}) {
            panes[side].textView()->setString(comparison.text[side]);
            panes[side].lineNumbersView()->adjustWidthToFitNumberOfLinesInString(comparison.text[side]);
            panes[side].updateThemeDisplay();
        }
        container.show();
        settle();
        layout->alignBlocks();
        sync.setSyncScrollingEnabled(true);
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    QImage render()
    {
        settle();
        const QImage image = container.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (qEnvironmentVariableIsSet("TS_SCREENSHOT_DIR"))
            image.save(QDir(qEnvironmentVariable("TS_SCREENSHOT_DIR")).filePath(QStringLiteral("blocks.png")));
        return image;
    }

    VLLayoutManager *layoutManager(int side) { return panes[side].textView()->layoutManager(); }

    // A line's fragment, and a band of the document, in the container's coordinates.
    QRectF inContainer(int side, const QRectF &documentRect, const QWidget *across)
    {
        const VLTextView *view = panes[side].textView();
        const QPointF topLeft = view->mapTo(&container, documentRect.topLeft() - view->visibleRect().topLeft());
        const QPointF left = across->mapTo(&container, QPointF());
        return QRectF(left.x(), topLeft.y(), across->width(), documentRect.height());
    }
    QRectF lineRect(int side, VLInteger characterIndex)
    {
        return layoutManager(side)->lineFragmentRectForCharacterIndex(characterIndex);
    }
    // Where a block's lines start; an empty block stands right below the line before it.
    double blockTop(int side, VLRange range)
    {
        return range.length > 0 ? lineRect(side, range.location).top() : lineRect(side, range.location - 1).bottom();
    }
    // The height of the lines of a range: the first line's top to the last line's bottom.
    double heightOfLines(int side, VLRange range)
    {
        if (range.length == 0)
            return 0;
        return lineRect(side, range.end() - 1).bottom() - lineRect(side, range.location).top();
    }
};

QColor separatorColor()
{
    return TSTextScopeTheme::defaultTheme()->blocksSeparatorTheme->backgroundColor;
}

int pixelsOfColor(const QImage &image, const QRectF &area, const QColor &color)
{
    int count = 0;
    const QRect pixels = area.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += image.pixel(x, y) == color.rgb() ? 1 : 0;
    return count;
}

int pixelsUnlike(const QImage &image, const QRectF &area, const QColor &background)
{
    const QRect pixels = area.toAlignedRect().intersected(image.rect());
    return int(pixels.width()) * pixels.height() - pixelsOfColor(image, pixels, background);
}

// Pixels dark enough to be a glyph's (the fills of changes and padding are light).
int inkPixels(const QImage &image, const QRectF &area)
{
    int count = 0;
    const QRect pixels = area.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += qGray(image.pixel(x, y)) < 170 ? 1 : 0;
    return count;
}

const std::vector<Fixture> &fixtures()
{
    static const std::vector<Fixture> table{
        {"one changed, one deleted, one inserted line",
         {{{{"one"}, {"one"}}},
          {{{"two"}, {"TWO"}}},
          {{{"three"}, {}}},
          {{{"four"}, {"four"}}},
          {{{}, {"new"}}},
          {{{"five"}, {"five"}}}}},
        {"a line changed into three",
         {{{{"one"}, {"one"}}}, {{{"two"}, {"2a", "2b", "2c"}}}, {{{"three"}, {"three"}}}}},
        {"three lines inserted at the end", {{{{"one", "two"}, {"one", "two"}}}, {{{}, {"x", "y", "z"}}}}},
        {"two lines deleted at the start", {{{{"gone", "too"}, {}}}, {{{"kept"}, {"kept"}}}}},
        {"a line changed into one that wraps",
         {{{{"one"}, {"one"}}}, {{{"short"}, {QString(160, u'w')}}}, {{{"three"}, {"three"}}}}},
        {"a line that wraps changed into a short one",
         {{{{"one"}, {"one"}}}, {{{QString(160, u'w')}, {"short"}}}, {{{"three", "four"}, {"three", "four"}}}}},
    };
    return table;
}

class TSBlocksLayoutDrawingTest : public ::testing::TestWithParam<Fixture>
{
};

// Every block starts at the same height on both sides, and the shorter side
// of a change leaves exactly the other side's extra height below its lines.
TEST_P(TSBlocksLayoutDrawingTest, blocksStartTogetherAndTheShorterSideLeavesTheDifference)
{
    BlocksPanes panes(GetParam().blocks);
    const auto &ranges = panes.comparison.ranges;
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(panes.blockTop(A, ranges[k][A]), panes.blockTop(B, ranges[k][B]));
        if (k + 1 == ranges.size())
            continue;
        const double tallest = std::max(panes.heightOfLines(A, ranges[k][A]), panes.heightOfLines(B, ranges[k][B]));
        for (int side : {A, B}) {
            // Room is left above the next line, which an empty block does not have.
            if (ranges[k + 1][side].length > 0) {
                EXPECT_EQ(panes.blockTop(side, ranges[k + 1][side]) - panes.blockTop(side, ranges[k][side]), tallest);
            }
        }
    }
}

// The room left on the shorter side of a change is painted as a separator
// band, in the text and in the gutter, and holds no line number.
TEST_P(TSBlocksLayoutDrawingTest, theShorterSideOfAChangeShowsASeparatorBand)
{
    BlocksPanes panes(GetParam().blocks);
    const QImage image = panes.render();
    const auto &ranges = panes.comparison.ranges;
    int bands = 0;
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        const std::array<double, SideCount> height{panes.heightOfLines(A, ranges[k][A]),
                                                   panes.heightOfLines(B, ranges[k][B])};
        if (height[A] == height[B])
            continue;
        SCOPED_TRACE(k);
        const int shorter = height[A] < height[B] ? A : B;
        const double top = panes.blockTop(shorter, ranges[k][shorter]) + height[shorter];
        const QRectF gap(0, top, 1, height[1 - shorter] - height[shorter]);
        // Inside the 1-point inset of a band that stands for a whole block.
        const QRectF inner = gap.adjusted(0, 2, 0, -2);
        VLTextView *text = panes.panes[shorter].textView();
        VLLineNumbersView *gutter = panes.panes[shorter].lineNumbersView();
        // Clear of the vertical scroller on the right.
        QRectF textBand = panes.inContainer(shorter, inner, text);
        textBand.setWidth(textBand.width() / 2);
        const QRectF gutterBand = panes.inContainer(shorter, inner, gutter);
        EXPECT_EQ(pixelsUnlike(image, textBand, separatorColor()), 0) << "text band not filled";
        // Clear of the edge line on the left and of the gutter's own border on the right.
        EXPECT_EQ(pixelsUnlike(image, gutterBand.adjusted(3, 0, -1, 0), separatorColor()), 0)
            << "gutter band not filled";
        ++bands;
    }
    EXPECT_GT(bands, 0);
}

// Each numbered line has its number beside it in the gutter; the padding line has none.
TEST_P(TSBlocksLayoutDrawingTest, everyLineIsNumberedInItsGutter)
{
    BlocksPanes panes(GetParam().blocks);
    const QImage image = panes.render();
    for (int side : {A, B}) {
        SCOPED_TRACE(side);
        VLLineNumbersView *gutter = panes.panes[side].lineNumbersView();
        const QColor background = gutter->styleManager().backgroundColor();
        const VLLineRangeTable &lines = panes.panes[side].textView()->textStorage()->lineRanges();
        // The number column: clear of the edge line on the left and of the change marks on the right.
        const auto numberColumn = [&](const QRectF &band) {
            return band.adjusted(3, 1, -(gutter->markerWidth() + gutter->rightAlignmentMargin()), -1);
        };
        EXPECT_EQ(
            pixelsUnlike(image, numberColumn(panes.inContainer(side, panes.lineRect(side, 0), gutter)), background), 0);
        for (std::size_t line = 1; line + 1 < lines.size(); ++line) {
            SCOPED_TRACE(line);
            const QRectF row = panes.inContainer(side, panes.lineRect(side, lines[line].location), gutter);
            EXPECT_GT(pixelsUnlike(image, numberColumn(row), background), 3);
        }
    }
}

// A number stands beside the first row of its line and nowhere else: not
// beside the rows a wrapped line continues on, nor beside the padding that
// aligns the blocks.
TEST_P(TSBlocksLayoutDrawingTest, numbersStandOnlyBesideTheFirstRowOfTheirLines)
{
    BlocksPanes panes(GetParam().blocks);
    const QImage image = panes.render();
    for (int side : {A, B}) {
        SCOPED_TRACE(side);
        VLLineNumbersView *gutter = panes.panes[side].lineNumbersView();
        const VLLineRangeTable &lines = panes.panes[side].textView()->textStorage()->lineRanges();
        const auto numberColumn = [&](double top, double bottom) {
            const QRectF band = panes.inContainer(side, QRectF(0, top, 1, bottom - top), gutter);
            return band.adjusted(3, 1, -(gutter->markerWidth() + gutter->rightAlignmentMargin()), -1);
        };
        double previousBottom = panes.lineRect(side, 0).bottom();
        for (std::size_t line = 1; line + 1 < lines.size(); ++line) {
            SCOPED_TRACE(line);
            const QRectF first = panes.lineRect(side, lines[line].location);
            const QRectF last = panes.lineRect(side, lines[line].end() - 1);
            EXPECT_GT(inkPixels(image, numberColumn(first.top(), first.bottom())), 3);
            if (last.bottom() > first.bottom() + 2) {
                EXPECT_EQ(inkPixels(image, numberColumn(first.bottom(), last.bottom())), 0);
            }
            if (first.top() > previousBottom + 2) {
                EXPECT_EQ(inkPixels(image, numberColumn(previousBottom, first.top())), 0);
            }
            previousBottom = last.bottom();
        }
    }
}

// The panes take floor(W/2) and the rest; pane B's gutter has the 2-point
// edge line where the panes meet, pane A's none; only the vertical scroller
// sits at the right edge of its pane.
TEST_P(TSBlocksLayoutDrawingTest, panesShareTheWidthAndMeetAtBsGutterEdge)
{
    BlocksPanes panes(GetParam().blocks);
    const QImage image = panes.render();
    EXPECT_EQ(panes.panes[A].view()->width(), BlocksPanes::Width / 2);
    EXPECT_EQ(panes.panes[B].view()->width(), BlocksPanes::Width - BlocksPanes::Width / 2);
    EXPECT_EQ(panes.panes[B].view()->x(), panes.panes[A].view()->width());

    // The padding line's row: no change there on either side.
    std::array<QRectF, SideCount> row;
    for (int side : {A, B})
        row[side] = panes.inContainer(side, panes.lineRect(side, 0), panes.panes[side].lineNumbersView());
    const QColor edge = panes.panes[B].lineNumbersView()->styleManager().borderColor();
    const QColor background = panes.panes[A].lineNumbersView()->styleManager().backgroundColor();
    for (int x : {0, 1}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(QColor(image.pixel(int(row[B].x()) + x, int(row[B].center().y()))), edge);
        EXPECT_EQ(QColor(image.pixel(int(row[A].x()) + x, int(row[A].center().y()))), background);
    }
    EXPECT_EQ(QColor(image.pixel(int(row[B].x()) + 2, int(row[B].center().y()))), background);

    VLScrollView *scrollView = panes.panes[B].scrollView();
    const QRect scroller = scrollView->verticalScroller()->geometry();
    EXPECT_EQ(scroller.x() + scroller.width(), scrollView->width());
}

// A change whose merge choice is made is no longer padded with a band.
TEST(TSBlocksLayoutChoiceTest, aChangeWithAMergeChoiceHasNoBand)
{
    BlocksPanes panes({{{{"one"}, {"one"}}}, {{{}, {"new"}}, 2}, {{{"two"}, {"two"}}}});
    const QImage image = panes.render();
    // Side A's room beside the inserted line.
    const QRectF row = panes.lineRect(B, panes.comparison.ranges[1][B].location);
    const std::array<QWidget *, 2> views{panes.panes[A].textView(), panes.panes[A].lineNumbersView()};
    for (QWidget *view : views)
        EXPECT_EQ(pixelsOfColor(image, panes.inContainer(B, row, view), separatorColor()), 0);
}

// Scrolled together, both panes show the same block at the top: the
// blocks' equal heights make the same y the same place in both texts.
TEST(TSBlocksLayoutScrollingTest, bothPanesScrollToTheSameYAndTheSameBlock)
{
    std::vector<DrawnBlock> blocks;
    for (int k = 0; k < 40; ++k) {
        const QString n = QString::number(k);
        blocks.push_back({{{QStringLiteral("same ") + n}, {QStringLiteral("same ") + n}}});
        blocks.push_back({{{QStringLiteral("a ") + n}, {QStringLiteral("b ") + n, QStringLiteral("b' ") + n}}});
    }
    BlocksPanes panes(blocks);
    const auto y = [&](int side) { return panes.panes[side].scrollView()->contentView()->boundsOrigin().y(); };
    const auto blockAtTop = [&](int side) {
        const VLInteger first = panes.panes[side].textView()->visibleCharactersRange().location;
        const auto &ranges = panes.comparison.ranges;
        for (std::size_t k = 0; k < ranges.size(); ++k)
            if (first >= ranges[k][side].location && first < ranges[k][side].end())
                return int(k);
        return -1;
    };
    for (auto [from, to] : {std::pair{A, B}, std::pair{B, A}}) {
        SCOPED_TRACE(from);
        const double target = panes.blockTop(from, panes.comparison.ranges[from == A ? 31 : 57][from]);
        panes.panes[from].scrollView()->scrollToNewPoint(QPointF(0, target));
        BlocksPanes::settle();
        EXPECT_EQ(y(from), target);
        EXPECT_EQ(y(to), target);
        EXPECT_EQ(blockAtTop(to), blockAtTop(from));
        EXPECT_TRUE(panes.sync.isSyncScrollingEnabledA());
        EXPECT_TRUE(panes.sync.isSyncScrollingEnabledB());
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TSBlocksLayoutDrawingTest, ::testing::ValuesIn(fixtures()),
                         [](const ::testing::TestParamInfo<Fixture> &info) {
                             std::string name;
                             for (const char *c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
