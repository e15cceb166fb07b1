/*
 * Renders the line-number gutter of a text pane into an image and checks, by counting dark pixels
 * line by line, which lines carry a number. The texts are padded with a leading line break, so
 * character 0 is the padding line and the file's own text starts at character 1. The layout
 * manager turns a character index into the vertical extent to look at. The remaining tests need no
 * rendering: they check the mark chosen for each kind of change and that a gutter for the merged
 * pane hides its marks.
 */
#include "TSText2UpLineNumbersView.h"
#include "TSTextPaneMarkerColours.h"
#include "TextPaneFixture.h"

#include <gtest/gtest.h>

namespace {

// Counts pixels darker than lightness 170 inside the band. The band is widened to whole pixels and
// clipped to the image, so a band lying outside it counts 0 instead of reading out of range.
int darkPixels(const QImage &image, const QRectF &band)
{
    int count = 0;
    const QRect pixels = band.toAlignedRect().intersected(image.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += image.pixelColor(x, y).lightness() < 170 ? 1 : 0;
    return count;
}

TEST(TSTextLineNumbersViewTest, thePaddingLineHasNoNumberAndTheNextIsOne)
{
    const QString text = QStringLiteral("\nfirst\nsecond\n");
    // The 14 characters are 1 for the padding break, 6 for "first" with its break and 7 for
    // "second" with its break; type 0 makes them one equal region.
    auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 14}, {0, 14}, 0);
    TextPaneFixture panes(text, text, {pair}, {});
    VLLineNumbersView *gutter = panes.paneA.lineNumbersView();
    ASSERT_TRUE(qobject_cast<TSText2UpLineNumbersView *>(gutter));
    const QImage image = TextPaneFixture::render(gutter);
    VLLayoutManager *layoutManager = panes.paneA.textView()->layoutManager();
    const QRectF padding = layoutManager->lineFragmentRectForCharacterIndex(0);
    const QRectF first = layoutManager->lineFragmentRectForCharacterIndex(1);
    // The band has no height of its own: adjusted() adds a line's top and bottom to its zeros. The
    // two rightmost pixel columns stay out of the count.
    const QRectF band(0, 0, gutter->width() - 2, 0);
    EXPECT_EQ(darkPixels(image, band.adjusted(0, padding.top(), 0, padding.bottom())), 0);
    EXPECT_GT(darkPixels(image, band.adjusted(0, first.top(), 0, first.bottom())), 3);
    // The empty line after the text has no number either.
    const QRectF extra = layoutManager->extraLineFragmentRect();
    EXPECT_EQ(darkPixels(image, band.adjusted(0, extra.top(), 0, extra.bottom())), 0);
}

TEST(TSTextLineNumbersViewTest, theLineOfTheTrailingBreakAloneHasNoNumber)
{
    // A file "first\nsecond\n" has two lines; shown padded, the trailing line
    // break makes a third, empty one, which is no line of the file.
    const QString text = QStringLiteral("\nfirst\nsecond\n\n");
    auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA({0, 15}, {0, 15}, 0);
    TextPaneFixture panes(text, text, {pair}, {});
    VLLineNumbersView *gutter = panes.paneA.lineNumbersView();
    const QImage image = TextPaneFixture::render(gutter);
    VLLayoutManager *layoutManager = panes.paneA.textView()->layoutManager();
    const QRectF band(0, 0, gutter->width() - 2, 0);
    // "second" starts at 7, after the padding break and the six characters of "first\n"; its own
    // break is 13, which leaves 14 for the trailing one.
    const QRectF second = layoutManager->lineFragmentRectForCharacterIndex(7);
    const QRectF trailing = layoutManager->lineFragmentRectForCharacterIndex(14);
    // Guards the zero count below: the trailing break must lie on a line of its own, lower than
    // "second".
    ASSERT_GT(trailing.top(), second.top());
    EXPECT_GT(darkPixels(image, band.adjusted(0, second.top(), 0, second.bottom())), 3);
    EXPECT_EQ(darkPixels(image, band.adjusted(0, trailing.top(), 0, trailing.bottom())), 0);
}

TEST(TSTextLineNumbersViewTest, marksNameTheKindOfChange)
{
    // The type alone does not tell the kind: the first three rows all have type 1. An empty range
    // in A makes an insertion, an empty range in B a deletion.
    struct Case
    {
        const char *name;
        VLRange a;
        VLRange b;
        TSTextLayoutMarkerType type;
        QString mark;
    };
    for (const Case &row : {Case{"change", {1, 2}, {1, 3}, 1, QStringLiteral("~")},
                            Case{"insertion", {1, 0}, {1, 3}, 1, QStringLiteral("+")},
                            Case{"deletion", {1, 2}, {1, 0}, 1, QStringLiteral(u"\u2013")},
                            Case{"equality", {1, 2}, {1, 2}, 0, QString()}}) {
        SCOPED_TRACE(row.name);
        auto pair = TSTextLayoutMarkerPair::markerPairWithRangeA(row.a, row.b, row.type);
        EXPECT_EQ(TSTextPaneMarkerColours::markerCharacterForLayoutMarker(*pair->markerA()), row.mark);
    }
}

TEST(TSTextLineNumbersViewTest, theMergedPanesGutterShowsNoMarks)
{
    // Only the comparison index matters here; the other answers are empty.
    struct MergedPane : TSTextLineNumbersViewDatasource
    {
        VLCharacterIndexSet collapsedLinesForLineNumbersView(TSTextLineNumbersView *) override { return {}; }
        QList<TSTextLayoutMarker::Pointer>
        lineNumbersViewTextLayoutMarkersOfType(TSTextLineNumbersView *, TSTextLayoutMarkerType, VLRange) override
        {
            return {};
        }
        TSTextLayoutMarkerPair::Pointer selectedLayoutMarkerPairForLineNumbersView(TSTextLineNumbersView *) override
        {
            return nullptr;
        }
        QString comparisonIndexForLineNumbersView(TSTextLineNumbersView *) override { return QStringLiteral("Merged"); }
    } merged;
    TSTextLineNumbersView gutter;
    // Marks are on until a datasource is set, so the later false comes from the "Merged" index.
    EXPECT_TRUE(gutter.showMarkers());
    gutter.setDatasource(&merged);
    EXPECT_FALSE(gutter.showMarkers());
}

} // namespace
