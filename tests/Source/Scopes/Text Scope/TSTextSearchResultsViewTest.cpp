/*
 * Checks the overlay that dims a text view and marks search results in it. The choice of results
 * in view and the text of an indicator are plain functions, tested directly with ranges and
 * strings. The drawing is tested by grabbing a window and reading single pixels, whose places come
 * from the text view's own layout, so the tests don't depend on font metrics for finding a match.
 */
#include "TSTextSearchResultsView.h"
#include "VLLayoutManager.h"
#include "VLScrollView.h"
#include "VLScrollViewOverlayView.h"
#include "VLTextView.h"
#include "VLTextViewController.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

// Relies on results sorted by location. For the view {12, 20}, which ends at 32, the walk skips
// {2, 3}, takes {10, 4} because it reaches 14, takes the next two and stops at {41, 1}. A range
// that only touches the view is out: {18, 2} ends at 20, where the view {20, 10} starts.
TEST(TSTextSearchResultsView, WalkStopsAtTheFirstResultPastTheView)
{
    const QList<VLRange> results = {{2, 3}, {10, 4}, {18, 2}, {30, 5}, {41, 1}, {60, 2}, {80, 2}};
    struct Case
    {
        VLRange visible;
        std::vector<qsizetype> used;
        // Includes the result that ends the walk. Checking it shows that the rest of the list
        // isn't looked at.
        qsizetype examined;
    };
    const Case cases[] = {
        // A result that starts before the view but reaches into it counts.
        {{12, 20}, {1, 2, 3}, 5}, {{0, 100}, {0, 1, 2, 3, 4, 5, 6}, 7},
        {{20, 10}, {}, 4},        {{31, 1}, {3}, 5},
        {{90, 5}, {}, 7},         {{0, 2}, {}, 1},
    };
    for (const Case &test : cases) {
        const TSTextSearchResultsInView inView = TSTextSearchResultsTouchingRange(results, test.visible);
        EXPECT_EQ(inView.indexes, test.used) << test.visible.location;
        EXPECT_EQ(inView.examined, test.examined) << test.visible.location;
    }
}

// One line feed at the end is dropped and no more, so "a\n\n" keeps its first. The line starts at
// 5: the range {0, 20} covers it all and an ellipsis takes its place, while {6, 20} leaves the
// first character uncovered and the text stays.
TEST(TSTextSearchResultsView, IndicatorTextOfALine)
{
    const QString ellipsis = QStringLiteral("\n \u2026 ");
    EXPECT_EQ(TSTextSearchFindIndicatorText(QStringLiteral("beta"), {5, 4}, {}), QStringLiteral("beta"));
    EXPECT_EQ(TSTextSearchFindIndicatorText(QStringLiteral("beta\n"), {5, 5}, {}), QStringLiteral("beta"));
    EXPECT_EQ(TSTextSearchFindIndicatorText(QStringLiteral("a\n\n"), {5, 3}, {}), QStringLiteral("a\n"));
    EXPECT_EQ(TSTextSearchFindIndicatorText(QStringLiteral("beta"), {5, 4}, {{0, 20}}), ellipsis);
    EXPECT_EQ(TSTextSearchFindIndicatorText(QStringLiteral("beta"), {5, 4}, {{6, 20}}), QStringLiteral("beta"));
}

namespace {

// One plain pane in a window offscreen, with an overlay over its scroll view.
struct SearchOverlayFixture
{
    QWidget window;
    VLTextViewController pane;
    TSTextSearchResultsView *overlay = nullptr;

    // The overlay is sized twice because the scroll view gets its final layout only once events
    // have been processed; the first size could be out of date by then.
    explicit SearchOverlayFixture(const QString &text, QSize size = QSize(400, 200))
    {
        window.resize(size);
        pane.view()->setParent(&window);
        pane.view()->setGeometry(QRect(QPoint(), size));
        pane.textView()->setString(text);
        overlay = new TSTextSearchResultsView(pane.scrollView()->overlayView());
        overlay->setGeometry(pane.scrollView()->overlayView()->rect());
        overlay->setTextView(pane.textView());
        overlay->show();
        window.show();
        settle();
        overlay->setGeometry(pane.scrollView()->overlayView()->rect());
    }

    // Handling layout and paint events can post new ones, so a single round may not be enough.
    static void settle()
    {
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
    }

    // The format without alpha makes the channels read from a pixel plain colours. The tests use
    // window coordinates as pixel positions, which holds at a device pixel ratio of 1.
    QImage image()
    {
        settle();
        return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // A document rectangle in window pixels.
    QRectF windowRect(const QRectF &documentRect) const
    {
        // Takes off the scroll position first, since the layout counts from the top of the
        // document and mapTo from the corner of the widget.
        const QPointF inTextView = documentRect.topLeft() - pane.textView()->visibleRect().topLeft();
        return QRectF(pane.textView()->mapTo(&window, inTextView), documentRect.size());
    }

    QRectF matchRect(VLRange range) const
    {
        // Starts out null, and uniting a null rectangle with another gives the other. A match over
        // several rows ends up as one box around them all.
        QRectF characters;
        for (const QRectF &row : pane.textView()->layoutManager()->rectArrayForCharacterRange(range))
            characters = characters.united(row);
        return windowRect(characters);
    }
};

// Low blue sets yellow apart from white and from dimmed white, whose three channels are equal.
bool searchOverlayIsYellow(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 180 && qBlue(pixel) < 90;
}

} // namespace

// Index 0 is the line feed and "alpha" takes 1 to 5, so {7, 4} is "beta". White less a quarter is
// 255 * 0.75 = 191.25, with a tolerance of 2 for rounding.
TEST(TSTextSearchResultsView, OtherPanesAreDimmedEvenly)
{
    SearchOverlayFixture fixture(QStringLiteral("\nalpha beta gamma\n"));
    fixture.overlay->setShowsSearchResults(false);
    fixture.overlay->setResultRanges({{7, 4}});
    const QImage image = fixture.image();
    const QRectF match = fixture.matchRect({7, 4});
    // White less 25 %, over the matches too.
    for (const QPoint point : {QPoint(300, 150), QPoint(int(match.center().x()), int(match.top()) + 1)})
        EXPECT_NEAR(qRed(image.pixel(point)), 191, 2) << point.x() << "," << point.y();
}

TEST(TSTextSearchResultsView, CurrentPaneLeavesMatchesClearInsideAWhiteRim)
{
    SearchOverlayFixture fixture(QStringLiteral("\nalpha beta gamma\nbeta\n"));
    fixture.overlay->setResultRanges({{7, 4}, {18, 4}});
    // With no current result there is no yellow box to cover the match under test.
    fixture.overlay->setSelectedIndex(-1);
    const QImage image = fixture.image();
    // Away from the matches: white less 15 %.
    EXPECT_NEAR(qRed(image.pixel(300, 150)), 217, 2);
    const QRect match = fixture.matchRect({7, 4}).toAlignedRect();
    // Inside the match the text's own background shows, on the rim white,
    // and just outside the rim the shadow darkens the dimming.
    EXPECT_EQ(qRed(image.pixel(match.left() + 1, match.top())), 255);
    // One pixel outside the match is still rim; three pixels out is already shadow. The bound of
    // 215 is the dimmed 217 less its tolerance, so only something darker than plain dimming
    // passes.
    EXPECT_EQ(qRed(image.pixel(match.left() - 1, match.center().y())), 255);
    EXPECT_LT(qRed(image.pixel(match.left() - 3, match.center().y())), 215);
}

// A word of 60 letters without a space can't fit 260 pixels and has to break inside. The match
// ends after 40 of them, which leaves text beyond its last row.
TEST(TSTextSearchResultsView, CurrentMatchGetsOneIndicatorBoxPerLine)
{
    const QString word = QString(60, QLatin1Char('w'));
    SearchOverlayFixture fixture(QStringLiteral("\n") + word + QStringLiteral("\n"), QSize(260, 200));
    fixture.pane.textView()->setWrapsLines(true);
    // The rows must be laid out again with wrapping on before their rectangles are read.
    SearchOverlayFixture::settle();
    const VLRange match{1, 40};
    const std::vector<QRectF> rows = fixture.pane.textView()->layoutManager()->rectArrayForCharacterRange(match);
    // With a single row the first and last box would be the same and the test would show nothing.
    ASSERT_GE(rows.size(), 2u);
    fixture.overlay->setResultRanges({match});
    fixture.overlay->setSelectedIndex(0);
    const QImage image = fixture.image();
    const QRectF first = fixture.windowRect(rows.front());
    const QRectF last = fixture.windowRect(rows.back());
    // Each row's box is yellow at its own left edge (inside the box, before the text).
    EXPECT_TRUE(searchOverlayIsYellow(image.pixel(int(first.left()) - 2, int(first.center().y()))));
    EXPECT_TRUE(searchOverlayIsYellow(image.pixel(int(last.left()) - 2, int(last.center().y()))));
    // The last row's box ends with its part of the match: no box over the whole match.
    EXPECT_FALSE(searchOverlayIsYellow(image.pixel(int(last.right()) + 12, int(last.center().y()))));
}

TEST(TSTextSearchResultsView, NoIndicatorWithoutACurrentResult)
{
    SearchOverlayFixture fixture(QStringLiteral("\nalpha beta gamma\n"));
    fixture.overlay->setResultRanges({{7, 4}});
    // There is one result, so 1 is the first index past the end; it must draw no more than -1
    // does.
    for (qsizetype index : {qsizetype(-1), qsizetype(1)}) {
        fixture.overlay->setSelectedIndex(index);
        const QImage image = fixture.image();
        const QRectF match = fixture.matchRect({7, 4});
        EXPECT_FALSE(searchOverlayIsYellow(image.pixel(int(match.left()) - 2, int(match.center().y()))));
    }
    // The same spot turns yellow for a valid index, which proves that the checks above looked at
    // the right pixel.
    fixture.overlay->setSelectedIndex(0);
    const QImage image = fixture.image();
    const QRectF match = fixture.matchRect({7, 4});
    EXPECT_TRUE(searchOverlayIsYellow(image.pixel(int(match.left()) - 2, int(match.center().y()))));
}
