/*
 * Renders a unified pane off a small fixed comparison and checks its pixels, colours, line numbers
 * and widths. The fixture's blocks fix which row holds which line, and the tests address rows by
 * those numbers. For the gutter, a helper struct turns a row and a side into an image area, and
 * counting dark pixels there tells whether something was drawn. The background tests read single
 * pixels from the text view or ask the pane for its colour directly.
 */
#include "TSTextLayoutMarkerChangeTheme.h"
#include "TSUnifiedLineNumbersView.h"
#include "UnifiedPaneFixture.h"
#include "VLLayoutManager.h"
#include "VLTextStorage.h"

#include <QDir>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Block = UnifiedPaneFixture::Block;

// Latin-1 is enough for the fixture's plain ASCII words.
QStringList lines(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromLatin1(text);
    return list;
}

// Glyphs: the gutter's numbers and indicators are grey on light fills.
// Rows of the unified text: 1 the padding line, 2 "same", 3 "old1", 4
// "old2", 5 "new", 6 "kept", 7 "gone", 8 "tail", 9 the trailing line break.
std::vector<Block> fixtureBlocks()
{
    // Each block lists side A's lines, then side B's. Equal lists give an unchanged block,
    // differing ones a change, and an empty B list a deletion. A therefore has six lines and B
    // four, which the number and width tests below rely on.
    return {Block{{lines({"same"}), lines({"same"})}}, Block{{lines({"old1", "old2"}), lines({"new"})}},
            Block{{lines({"kept"}), lines({"kept"})}}, Block{{lines({"gone"}), QStringList()}},
            Block{{lines({"tail"}), lines({"tail"})}}};
}

// Counts the pixels darker than a lightness of 190, so light fills count nothing. The area is
// widened to whole pixels and then cut to the image, since pixelColor() needs a position inside
// it; an area wholly outside gives 0, just like a blank one.
int inkIn(const QImage &image, const QRectF &area)
{
    int count = 0;
    const QRect pixels = area.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += image.pixelColor(x, y).lightness() < 190 ? 1 : 0;
    return count;
}

// The fixture must be declared before the gutter pointer: members are initialised in the order of
// declaration, and the pointer is fetched from the pane inside the fixture.
struct UnifiedGutter
{
    UnifiedPaneFixture panes{fixtureBlocks()};
    TSUnifiedLineNumbersView *gutter = panes.pane.unifiedLineNumbersView();

    // The row of the line (counted from 1, the padding line first) in the gutter.
    QRectF row(int line) const
    {
        VLTextView *text = panes.pane.textView();
        // Lines count from 1 but the table from 0, so row 3 ("old1") is entry 2. The first
        // character's line fragment then gives the band in the text view, which is converted to
        // the gutter's coordinates and trimmed by one pixel above and below to keep neighbouring
        // rows out.
        const VLRange range = text->textStorage()->lineRanges().at(std::size_t(line - 1));
        const QRectF fragment = text->layoutManager()->lineFragmentRectForCharacterIndex(range.location);
        return gutter->convertRectFromTextView(fragment, text).adjusted(0, 1, 0, -1);
    }
    // Where a side's numbers go in the row: its column less the marker area,
    // and clear of the middle line that a change draws between the columns.
    QRectF numbers(int line, const QString &side) const
    {
        // Moving the left edge by 3 and narrowing by 3 leaves the right edge where it was.
        const QRectF column = gutter->boundsForNumbersWithComparisonIndex(side, true);
        const QRectF band = row(line);
        return QRectF(column.x() + 3, band.y(), column.width() - 3, band.height());
    }
    // The room the indicator takes at the left of a side's column.
    QRectF indicator(int line, const QString &side, const QString &text = QStringLiteral("A")) const
    {
        const QRectF column = gutter->boundsForNumbersWithComparisonIndex(side, true);
        // Measured in the gutter's own font, so the area follows the font instead of assuming a
        // fixed letter width.
        const double width = QFontMetricsF(gutter->font()).horizontalAdvance(text);
        const QRectF band = row(line);
        return QRectF(column.x() + TSUnifiedLineNumbersView::IndicatorOffset, band.y(), width, band.height());
    }
};

// These strings name the sides in calls to the pane and the gutter, and are also the letters the
// gutter shows as indicators until another is set.
const QString kA = QStringLiteral("A");
const QString kB = QStringLiteral("B");

TEST(TSUnifiedLineNumbersViewTest, anUnchangedLineIsNumberedInBothColumns)
{
    UnifiedGutter fixture;
    ASSERT_TRUE(fixture.gutter);
    const QImage image = UnifiedPaneFixture::render(fixture.gutter);
    // Saves a picture of the whole window for looking at, only when the variable is set; no
    // expectation depends on it.
    if (qEnvironmentVariableIsSet("TS_SCREENSHOT_DIR"))
        UnifiedPaneFixture::render(&fixture.panes.window)
            .save(QDir(qEnvironmentVariable("TS_SCREENSHOT_DIR")).filePath(QStringLiteral("unified-pane.png")));
    // "same", "kept" and "tail", the three rows present on both sides. More than three dark pixels
    // are asked for, so a stray one does not pass as a number.
    for (int line : {2, 6, 8}) {
        SCOPED_TRACE(line);
        EXPECT_GT(inkIn(image, fixture.numbers(line, kA)), 3);
        EXPECT_GT(inkIn(image, fixture.numbers(line, kB)), 3);
    }
}

TEST(TSUnifiedLineNumbersViewTest, aOneSidedLineFillsTheOtherColumn)
{
    UnifiedGutter fixture;
    const QImage image = UnifiedPaneFixture::render(fixture.gutter);
    const QColor separator = fixture.panes.pane.separatorFillColorForLineNumbersView(fixture.gutter);
    // Without a valid colour the comparison further down would match pixels against a meaningless
    // value.
    ASSERT_TRUE(separator.isValid());
    struct Row
    {
        int line;
        QString own;
        QString other;
    };
    // "old1" and "gone" exist only in A, "new" only in B, so both columns are tested as the filled
    // one.
    for (const Row &row : {Row{3, kA, kB}, Row{5, kB, kA}, Row{7, kA, kB}}) {
        SCOPED_TRACE(row.line);
        EXPECT_GT(inkIn(image, fixture.numbers(row.line, row.own)), 3);
        EXPECT_EQ(inkIn(image, fixture.numbers(row.line, row.other)), 0);
        const QRectF other = fixture.gutter->boundsForNumbersWithComparisonIndex(row.other, false);
        // One pixel at the centre of the column stands for the fill; it can be read because the
        // check before it found no digits there. rgb() leaves transparency out of the comparison.
        const QPoint middle(int(other.center().x()), int(fixture.row(row.line).center().y()));
        EXPECT_EQ(image.pixelColor(middle).rgb(), separator.rgb());
    }
}

TEST(TSUnifiedLineNumbersViewTest, onlyTheFirstLineOfASidesPartCarriesTheIndicator)
{
    UnifiedGutter fixture;
    const QImage image = UnifiedPaneFixture::render(fixture.gutter);
    // Rows 3 and 4 are one part, so only row 3 is marked. Row 5 belongs to the same change but
    // opens B's part, and so gets an indicator of its own.
    EXPECT_GT(inkIn(image, fixture.indicator(3, kA)), 3) << "first line of the change's A part";
    EXPECT_EQ(inkIn(image, fixture.indicator(4, kA)), 0) << "second line of the change's A part";
    EXPECT_GT(inkIn(image, fixture.indicator(5, kB)), 3) << "first line of the change's B part";
    EXPECT_GT(inkIn(image, fixture.indicator(7, kA)), 3) << "a deletion's first line";
    EXPECT_EQ(inkIn(image, fixture.indicator(2, kA)), 0) << "an unchanged line";
}

TEST(TSUnifiedLineNumbersViewTest, aCustomIndicatorReplacesTheLetter)
{
    UnifiedGutter fixture;
    // Block 1 is the change, the first block of the fixture with differing text on both sides.
    const auto markerA = fixture.panes.pairOfBlock(1)->markerA();
    const auto markerB = fixture.panes.pairOfBlock(1)->markerB();
    EXPECT_EQ(fixture.gutter->indicatorStringForLayoutMarker(*markerA), kA);
    EXPECT_EQ(fixture.gutter->indicatorStringForLayoutMarker(*markerB), kB);
    fixture.gutter->setIndicatorA(QStringLiteral("Mine"));
    EXPECT_EQ(fixture.gutter->indicatorStringForLayoutMarker(*markerA), QStringLiteral("Mine"));
    // Setting A's indicator must leave B's letter as it was.
    EXPECT_EQ(fixture.gutter->indicatorStringForLayoutMarker(*markerB), kB);
    fixture.gutter->update();
    const QImage image = UnifiedPaneFixture::render(fixture.gutter);
    // "Mine" reaches where "A" ends; past the first letter there is ink.
    const QRectF letter = fixture.indicator(3, kA);
    // Starts where the letter "A" would end and is as wide as "ine", so a lone "A" would leave it
    // empty while the longer word reaches into it.
    const QRectF after(letter.right(), letter.y(),
                       QFontMetricsF(fixture.gutter->font()).horizontalAdvance(QStringLiteral("ine")), letter.height());
    EXPECT_GT(inkIn(image, after), 3);
}

TEST(TSUnifiedLineNumbersViewTest, thePaddingLineAndTheTrailingBreakHaveNoNumbers)
{
    UnifiedGutter fixture;
    const QImage image = UnifiedPaneFixture::render(fixture.gutter);
    // Confirms the row count the whole fixture assumes; with another count, row 9 would not be the
    // trailing break and the zeros below would prove nothing.
    ASSERT_EQ(fixture.panes.pane.textStorage()->numberOfLines(), 9u);
    for (int line : {1, 9}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(inkIn(image, fixture.numbers(line, kA)), 0);
        EXPECT_EQ(inkIn(image, fixture.numbers(line, kB)), 0);
    }
}

TEST(TSUnifiedLineNumbersViewTest, theSidesLineNumbersFollowTheirMarkers)
{
    UnifiedGutter fixture;
    struct Row
    {
        int block;
        bool sideA;
        VLInteger row;
        VLInteger expected;
    };
    // The row counts the padding line; "kept" is A's line 4 and B's line 3.
    for (const Row &row : {Row{0, true, 2, 1}, Row{1, true, 4, 3}, Row{1, false, 5, 2}, Row{2, true, 6, 4},
                           Row{2, false, 6, 3}, Row{3, true, 7, 5}}) {
        const auto pair = fixture.panes.pairOfBlock(row.block);
        const auto marker = row.sideA ? pair->markerA() : pair->markerB();
        EXPECT_EQ(TSUnifiedLineNumbersView::lineNumberForUnifiedLineNumber(row.row, *marker), row.expected)
            << "row " << row.row;
    }
    // A has six lines, B four (the trailing break's marker comes last on each side).
    EXPECT_GT(fixture.panes.pane.lineNumbersViewNumberOfLinesForComparisonIndex(fixture.gutter, kA),
              fixture.panes.pane.lineNumbersViewNumberOfLinesForComparisonIndex(fixture.gutter, kB));
}

TEST(TSUnifiedLineNumbersViewTest, widthFitsTheLargerSideAndNeverLessThanTheMinimum)
{
    UnifiedGutter fixture;
    TSUnifiedLineNumbersView *gutter = fixture.gutter;
    ASSERT_GT(gutter->minimumWidth(), 0);
    // The width one column needs for a given count: margins, marker area and the text of the
    // indicator letter followed by the number, rounded up to a whole pixel.
    const auto column = [gutter](VLInteger count) {
        return std::ceil(gutter->leftMargin()
                         + QFontMetricsF(gutter->lineNumbersAttributes().value(VLFontAttributeName).value<QFont>())
                               .horizontalAdvance(QStringLiteral("A") + QString::number(count))
                         + gutter->markerWidth() + gutter->rightAlignmentMargin());
    };
    // A one-digit and an eight-digit count, so that the formula is tried with a short and a long
    // number.
    for (VLInteger count : {VLInteger(1), VLInteger(99999999)}) {
        SCOPED_TRACE(count);
        // The larger of the minimum and the needed width, less 2, is taken twice, once for each
        // side's column.
        EXPECT_DOUBLE_EQ(gutter->maxWidthForNumberOfLines(count),
                         (std::max(gutter->minimumWidth(), column(count)) - 2) * 2);
        EXPECT_GE(gutter->maxWidthForNumberOfLines(count), (gutter->minimumWidth() - 2) * 2);
    }
    gutter->adjustWidthToFitNumbersOfLinesOfSides();
    // Six is A's line count, the larger of the two; B's four lines must not decide the width.
    EXPECT_DOUBLE_EQ(gutter->requiredWidth(), std::ceil(gutter->maxWidthForNumberOfLines(6)));
    // Hiding the numbers must bring the width down to the minimum by itself, with no second call
    // to adjust it.
    gutter->setShowLineNumbers(false);
    EXPECT_DOUBLE_EQ(gutter->requiredWidth(), gutter->minimumWidth());
}

TEST(TSUnifiedLayoutManagerTest, eachSideOfAChangeHasItsOwnBackground)
{
    UnifiedPaneFixture panes(fixtureBlocks());
    VLTextView *text = panes.pane.textView();
    const QImage image = UnifiedPaneFixture::render(text);
    const auto colourOfLine = [&](int line) {
        const VLRange range = text->textStorage()->lineRanges().at(std::size_t(line - 1));
        const QRectF fragment = text->layoutManager()->lineFragmentRectForCharacterIndex(range.location);
        // The fragment is in the text container's coordinates. Adding the container's origin and
        // taking off the scrolled position gives the place in the rendered image.
        const QRectF shown = fragment.translated(text->textContainerOrigin() - text->visibleRect().topLeft());
        // Sampled 20 pixels in from the right end of the line, well past the fixture's four-letter
        // words, so the pixel shows background and not a glyph.
        return image.pixelColor(QPoint(int(shown.right()) - 20, int(shown.center().y()))).rgb();
    };
    const QRgb unchanged = colourOfLine(2);
    const QRgb changeA = colourOfLine(3);
    const QRgb changeB = colourOfLine(5);
    const QRgb deletion = colourOfLine(7);
    // Rows 3 and 4 are both A's part of one change and must share a colour, as must the unchanged
    // rows 2 and 6. The deletion in row 7 must differ even from A's part of a change.
    EXPECT_EQ(colourOfLine(4), changeA);
    EXPECT_EQ(colourOfLine(6), unchanged);
    EXPECT_NE(changeA, unchanged);
    EXPECT_NE(changeB, unchanged);
    EXPECT_NE(changeA, changeB);
    EXPECT_NE(deletion, unchanged);
    EXPECT_NE(deletion, changeA);
}

TEST(TSUnifiedLayoutManagerTest, theChoiceOfColourFollowsTheSideAndTheSelection)
{
    UnifiedPaneFixture panes(fixtureBlocks());
    const auto group = panes.pane.theme()->textViewLineGroupsTheme;
    ASSERT_TRUE(group);
    const auto change = panes.pairOfBlock(1);
    const auto deletion = panes.pairOfBlock(3);
    const auto colour = [&](const TSTextLayoutMarker::Pointer &marker, bool selected) {
        return panes.pane.unifiedLineRangeBackgroundColorForLayoutMarker(*marker, *group, selected);
    };
    // The casts reach the alternate colour of the change theme. They give null for a theme of
    // another type, so both are checked before use.
    const auto *changeTheme = dynamic_cast<const TSTextLayoutMarkerChangeTheme *>(group->changeTheme.get());
    const auto *selectedChange = dynamic_cast<const TSTextLayoutMarkerChangeTheme *>(group->changeSelectionTheme.get());
    ASSERT_TRUE(changeTheme && selectedChange);
    // In a change, A takes the alternate colour and B the plain one, in the normal and the
    // selected theme alike. A deletion has text on one side only and uses the plain colour of its
    // own theme.
    EXPECT_EQ(colour(change->markerA(), false), changeTheme->alternateBackgroundColor);
    EXPECT_EQ(colour(change->markerB(), false), changeTheme->backgroundColor);
    EXPECT_EQ(colour(change->markerA(), true), selectedChange->alternateBackgroundColor);
    EXPECT_EQ(colour(change->markerB(), true), selectedChange->backgroundColor);
    EXPECT_EQ(colour(deletion->markerA(), false), group->deleteTheme->backgroundColor);
    EXPECT_EQ(colour(deletion->markerA(), true), group->deleteSelectionTheme->backgroundColor);
}

TEST(TSUnifiedTextViewControllerTest, aProgramScrollLeavesSelectingWhileScrollingOn)
{
    UnifiedPaneFixture panes(fixtureBlocks(), 60);
    // The flag must end up true from either starting value, so false checks that the scroll turns
    // it on and true that it does not toggle it.
    for (bool before : {true, false}) {
        panes.pane.setSelectsWhileScrolling(before);
        panes.pane.scrollTextViewToPoint(QPointF(0, 20));
        EXPECT_TRUE(panes.pane.selectsWhileScrolling());
    }
}

} // namespace
