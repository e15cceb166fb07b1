#include "TSLTextScopePrintPagination.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Pagination = TSLTextScopePrintPagination;

// A paper 400 wide and 300 tall: the columns are 161 wide, page 1's text
// area runs from 100 to 236 (136 points), later pages' from 43 to 236.
TSLTextScopePrintGeometry smallPaper()
{
    return {QSizeF(400, 300)};
}

Pagination::Marker lines(std::int64_t first, std::int64_t last)
{
    return {first, last, true};
}

Pagination::Marker none()
{
    return {};
}

} // namespace

TEST(TSLTextScopePrintGeometryTest, PageRectanglesFollowTheMarginsHeaderAndFooter)
{
    const TSLTextScopePrintGeometry geometry{QSizeF(595, 842)};
    EXPECT_EQ(geometry.rectForPage(3), QRectF(0, 2 * 842, 595, 842));
    EXPECT_EQ(geometry.columnsUnionRectForPage(1), QRectF(32, 32 + 68, 595 - 64, 842 - 64 - 68 - 32));
    EXPECT_EQ(geometry.columnsUnionRectForPage(2), QRectF(32, 842 + 32 + 11, 595 - 64, 842 - 64 - 11 - 32));
    // 531 wide: floor(531 / 2) - 7 = 258, the right column 14 further.
    EXPECT_EQ(geometry.leftTextColumnLayoutRectForPage(1).width(), 258);
    EXPECT_EQ(geometry.rightTextColumnLayoutRectForPage(2),
              geometry.leftTextColumnLayoutRectForPage(2).translated(258 + 14, 0));
    const struct
    {
        double y;
        int page;
    } points[] = {{0, 0}, {1, 1}, {842, 1}, {842.5, 2}, {3 * 842, 3}};
    for (const auto &point : points)
        EXPECT_EQ(geometry.pageForPoint({10, point.y}), point.page) << point.y;
}

TEST(TSLTextScopePrintGeometryTest, ALineIsFittedToItsPageInOneStep)
{
    const TSLTextScopePrintGeometry geometry = smallPaper();
    // Column coordinates: page 1's text area is 0..136; page 2's starts at 300 + 43 - 100 = 243.
    const struct
    {
        double top;
        double height;
        double fitted;
    } cases[] = {
        {0, 10, 0}, // at the top of the text area
        {126, 10, 126}, // ends exactly on the bottom: stays
        {127, 10, 243}, // overhangs by one point: next page
        {200, 10, 243}, // in page 1's footer and page 2's margin: down to page 2's text area
        {240, 10, 243}, // in page 2's header band
        {243, 10, 243}, // on page 2's first line
        {380, 200, 543}, // taller than what is left: moved once, not tested again
    };
    for (const auto &c : cases)
        EXPECT_EQ(geometry.fittedLineTop(c.top, c.height), c.fitted) << c.top << " + " << c.height;
}

TEST(TSLTextScopePrintGeometryTest, TabStopsEndBeforeTheRightColumnsEdgeAndNumberAtMostAHundred)
{
    const struct
    {
        const char *name;
        double interval, indent, limit;
        std::size_t count;
        double last;
    } rows[] = {
        {"StopsWhileLeftOfTheEdge", 28, 16, 250, 8, 224},
        {"AStopExactlyAtTheEdgeIsLeftOut", 30, 10, 250, 7, 210},
        {"AHundredAtMost", 1, 0, 1000, 100, 100},
        {"NoIntervalNoStops", 0, 16, 250, 0, 0},
        {"AnIndentBeyondTheEdgeLeavesNone", 28, 260, 250, 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<double> stops = TSLTextScopePrintGeometry::tabStops(row.interval, row.indent, row.limit);
        ASSERT_EQ(stops.size(), row.count);
        if (!stops.empty()) {
            EXPECT_EQ(stops.front(), row.interval);
            EXPECT_EQ(stops.back(), row.last);
        }
    }
}

TEST(TSLTextScopePrintPaginationTest, LinesAreAlignedBlockByBlockAndKeptOffTheBands)
{
    const TSLTextScopePrintGeometry geometry = smallPaper();
    struct Case
    {
        const char *name;
        std::vector<std::int32_t> heightsA, heightsB;
        std::vector<Pagination::MarkerPair> pairs;
        std::vector<double> topsA, topsB;
        int pages;
    };
    const std::vector<Case> cases = {
        {"equal texts", {10, 10, 10}, {10, 10, 10}, {{{lines(0, 2), lines(0, 2)}, 0}}, {-9, 1, 11}, {-9, 1, 11}, 1},
        // Line 1 of A is deleted: B's line after it starts level with the end of A's block.
        {"deletion",
         {10, 10, 10, 10},
         {10, 10, 10},
         {{{lines(0, 0), lines(0, 0)}, 0}, {{lines(1, 1), none()}, 0}, {{lines(2, 3), lines(1, 2)}, 0}},
         {-9, 1, 11, 21},
         {-9, 11, 21},
         1},
        // After an insertion, the same with the sides swapped.
        {"insertion",
         {10, 10, 10},
         {10, 10, 10, 10},
         {{{lines(0, 0), lines(0, 0)}, 0}, {{none(), lines(1, 1)}, 0}, {{lines(1, 2), lines(2, 3)}, 0}},
         {-9, 11, 21},
         {-9, 1, 11, 21},
         1},
        // A marker whose previous marker is empty on both sides is not moved.
        {"empty block between",
         {10, 10, 10, 10},
         {10, 10, 10},
         {{{lines(0, 0), lines(0, 0)}, 0}, {{none(), none()}, 0}, {{lines(1, 2), lines(1, 2)}, 0}},
         {-9, 1, 11, 21},
         {-9, 1, 11},
         1},
        {"change, then equal",
         {10, 10, 10, 10, 10},
         {10, 10, 10},
         {{{lines(0, 0), lines(0, 0)}, 0}, {{lines(1, 3), lines(1, 1)}, 0}, {{lines(4, 4), lines(2, 2)}, 0}},
         {-9, 1, 11, 21, 31},
         {-9, 1, 31},
         1},
        // With a choice made the line starts exactly at the lower end of the two blocks.
        {"merge choice",
         {10, 10, 30},
         {10, 40, 10},
         {{{lines(0, 0), lines(0, 0)}, 0}, {{lines(1, 1), lines(1, 1)}, 1}, {{lines(2, 2), lines(2, 2)}, 0}},
         {-9, 1, 41},
         {-9, 1, 41},
         1},
        // Page 1 holds 13 lines of 10 (1..131 would overhang 136 at the 14th).
        {"page break",
         std::vector<std::int32_t>(16, 10),
         std::vector<std::int32_t>(16, 10),
         {{{lines(0, 15), lines(0, 15)}, 0}},
         {-9, 1, 11, 21, 31, 41, 51, 61, 71, 81, 91, 101, 111, 121, 243, 253},
         {-9, 1, 11, 21, 31, 41, 51, 61, 71, 81, 91, 101, 111, 121, 243, 253},
         2},
    };
    for (const Case &c : cases) {
        const Pagination::Placement placement
            = Pagination::place(geometry, {c.heightsA, c.heightsB}, c.pairs,
                                {std::int64_t(c.heightsA.size()) - 1, std::int64_t(c.heightsB.size()) - 1});
        EXPECT_EQ(placement.lineTops[Pagination::A], c.topsA) << c.name;
        EXPECT_EQ(placement.lineTops[Pagination::B], c.topsB) << c.name;
        EXPECT_EQ(placement.pageCount, c.pages) << c.name;
    }
}

TEST(TSLTextScopePrintPaginationTest, AlignmentNeverMovesALineUpWithoutAChoice)
{
    const struct
    {
        double proposed;
        int choice;
        std::optional<double> own, other;
        double top;
    } cases[] = {
        {50, 0, 40, 30, 50},           {50, 0, 40, 70, 70},
        {50, 0, std::nullopt, 60, 60}, {50, 1, 40, 30, 40},
        {50, 2, std::nullopt, 70, 70}, {50, 1, std::nullopt, std::nullopt, 50}, // both blocks before it empty
    };
    for (const auto &c : cases)
        EXPECT_EQ(Pagination::alignedTop(c.proposed, c.choice, c.own, c.other), c.top) << c.proposed << " " << c.choice;
}

TEST(TSLTextScopePrintPaginationTest, PageCountComesFromTheLowerLastLine)
{
    const TSLTextScopePrintGeometry geometry = smallPaper();
    const std::vector<std::int32_t> padding{10};
    // Two empty texts print one page.
    EXPECT_EQ(Pagination::place(geometry, {padding, padding}, {}, {-1, -1}).pageCount, 1);
    // A last line ending exactly at the bottom of page 2's paper (600 on the
    // pages, 500 in the column) prints two pages; one point lower, three.
    for (const auto &[lastHeight, pages] : {std::pair{257, 2}, std::pair{258, 3}}) {
        const std::vector<std::int32_t> heights{10, 130, lastHeight};
        // 130 fills page 1 (1..131); the last line starts page 2's text area at 243.
        const auto placement = Pagination::place(geometry, {heights, padding}, {}, {2, -1});
        EXPECT_EQ(placement.lineTops[Pagination::A][2], 243);
        EXPECT_EQ(placement.pageCount, pages) << lastHeight;
    }
}
