/*
 * Tests a fading edge mask, a box blur, a view that blurs what lies behind it, and a view clipped
 * to a PDF silhouette. The mask is checked through its table of gradient stops, and the blur pixel
 * by pixel against integer arithmetic. The blurring view is given siblings with known colours, and
 * its image is read back directly or after a paint. Most expected values follow from the sizes set
 * in the test, so changing a size means working them out again.
 */
#include "TSLBlurBackgroundView.h"
#include "TSLBoxBlur.h"
#include "TSLFadeMaskView.h"
#include "TSLFileClippedView.h"
#include "TSPaintCounter.h"

#include "QDWDrawablePDF.h"

#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// A child that needs the given width whatever it is given.
QWidget *addChildNeeding(QWidget *parent, int width)
{
    // The minimum width is what makes the child stick out of a narrower parent. It also has to be
    // shown explicitly, because a new child starts out hidden and hidden children are not counted.
    auto *child = new QWidget(parent);
    child->setMinimumSize(width, 10);
    child->setGeometry(0, 0, width, 10);
    child->show();
    return child;
}

} // namespace

TEST(TSLFadeMaskView, TrailingFadeOfAnOverflowingRow)
{
    QWidget window;
    auto *view = new TSLFadeMaskView(&window);
    view->resize(200, 20);
    addChildNeeding(view, 300);
    view->updateMaskForCurrentBounds();
    const std::vector<TSLFadeMaskStop> &stops = view->maskStops();
    // Four opaque stops come first, then the 14 of the fade, whose first is still opaque. The fade
    // is 20 wide, 0.1 of the 200 here, so it begins at 0.9.
    ASSERT_EQ(stops.size(), 18u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(stops[i].alpha, 1) << i;
    EXPECT_EQ(stops[0].location, 0);
    EXPECT_DOUBLE_EQ(stops[3].location, 0.9);
    EXPECT_DOUBLE_EQ(stops[4].location, 0.9);
    EXPECT_EQ(stops[4].alpha, 1);
    EXPECT_DOUBLE_EQ(stops[17].location, 1);
    EXPECT_EQ(stops[17].alpha, 0);
    for (std::size_t i = 5; i < 18; ++i)
        EXPECT_LT(stops[i].alpha, stops[i - 1].alpha) << "falling at stop " << i;
    EXPECT_NE(view->graphicsEffect(), nullptr);

    view->setLayoutDirection(Qt::RightToLeft);
    view->updateMaskForCurrentBounds();
    ASSERT_EQ(view->maskStops().size(), 17u) << "14 falling stops on the left, the middle's two, one at the right end";
    EXPECT_EQ(view->maskStops().front().alpha, 0) << "right to left: the left edge fades";
    EXPECT_EQ(view->maskStops().back().alpha, 1);
}

TEST(TSLFadeMaskView, StopTable)
{
    struct Row
    {
        const char *name;
        double width;
        int edges;
        std::size_t count;
        double a;
    };
    // Here a is the faded share of the width: 20 / 200 = 0.1 and 20 / 100 = 0.2. At a width of 15
    // it is capped at 1, so the fade covers the whole view. A width of 1 yields no stops at all.
    const Row rows[] = {
        {"narrower than the fade", 15, TSLFadeMaskView::FadeTrailing, 18, 1},
        {"both edges", 200, TSLFadeMaskView::FadeBoth, 30, 0.1},
        {"leading", 100, TSLFadeMaskView::FadeLeading, 17, 0.2},
        {"one point", 1, TSLFadeMaskView::FadeBoth, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto stops = TSLFadeMaskView::fadeMaskStops(row.width, row.edges, Qt::LeftToRight);
        ASSERT_EQ(stops.size(), row.count);
        if (stops.empty())
            continue;
        if (row.edges & TSLFadeMaskView::FadeLeading) {
            EXPECT_EQ(stops.front().alpha, 0);
            EXPECT_DOUBLE_EQ(stops[13].location, row.a);
            EXPECT_EQ(stops[13].alpha, 1);
            // The curve is 6t^5 - 15t^4 + 10t^3, with t counted from the opaque stop 13 towards
            // the edge. Stop 6 is 7 of 13 steps away, which gives an alpha of about 0.43.
            EXPECT_DOUBLE_EQ(stops[6].alpha,
                             1 - (6 * std::pow(7 / 13.0, 5) - 15 * std::pow(7 / 13.0, 4) + 10 * std::pow(7 / 13.0, 3)));
        }
        if (row.edges & TSLFadeMaskView::FadeTrailing) {
            // The trailing fade is the last 14 stops, so its opaque start is found from the end
            // whatever comes before it.
            EXPECT_DOUBLE_EQ(stops[stops.size() - 14].location, 1 - row.a);
            EXPECT_EQ(stops.back().alpha, 0);
        }
    }
}

TEST(TSLFadeMaskView, NoMaskWhileEverythingFitsOrNothingFades)
{
    QWidget window;
    auto *view = new TSLFadeMaskView(&window);
    view->resize(200, 20);
    // Exactly as wide as the view: a child that just fits does not count as overflowing.
    QWidget *child = addChildNeeding(view, 200);
    view->updateMaskForCurrentBounds();
    EXPECT_TRUE(view->maskStops().empty());
    EXPECT_EQ(view->graphicsEffect(), nullptr);

    // The view's own setters renew the mask at once, whereas the changes to the child below are
    // followed by an explicit update.
    view->setOnlyWhenOverflowing(false);
    EXPECT_EQ(view->maskStops().size(), 18u) << "fading whether or not it overflows";
    view->setFadedEdges(TSLFadeMaskView::FadeNone);
    EXPECT_TRUE(view->maskStops().empty());

    view->setFadedEdges(TSLFadeMaskView::FadeTrailing);
    view->setOnlyWhenOverflowing(true);
    child->setMinimumSize(260, 10);
    view->updateMaskForCurrentBounds();
    EXPECT_EQ(view->maskStops().size(), 18u);
    child->hide();
    view->updateMaskForCurrentBounds();
    EXPECT_TRUE(view->maskStops().empty()) << "hidden children do not count";
}

// One opaque white pixel spreads into a square of the box's width, each
// pass dividing by that width; past the edges lies transparency, so near an
// edge, or with a box wider than the image, the sums are not made up for.
TEST(TSLBoxBlur, SpreadsAPixelOverTheBoxAndLosesWhatFallsPastTheEdges)
{
    struct Case
    {
        const char *name;
        QSize size;
        QPoint lit;
        int radius;
        QRect spread;
        int value;
    };
    // The box is 2 * radius + 1 wide and each of the two divisions drops its remainder: 255 / 3 /
    // 3 = 28, 255 / 5 / 5 = 10, and 255 / 11 / 11 goes through 23 to 2. In the corner the divisor
    // stays 3, so the four pixels left keep 28 and the rest of the light is lost.
    const Case cases[] = {
        {"in the middle", {9, 7}, {4, 3}, 1, QRect(3, 2, 3, 3), 255 / 3 / 3},
        {"a wider box", {9, 7}, {4, 3}, 2, QRect(2, 1, 5, 5), 255 / 5 / 5},
        {"in a corner", {9, 7}, {0, 6}, 1, QRect(0, 5, 2, 2), 255 / 3 / 3},
        {"a box wider than the image", {3, 2}, {1, 0}, 5, QRect(0, 0, 3, 2), 255 / 11 / 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(c.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setPixel(c.lit, qRgba(255, 255, 255, 255));
        TSLBoxBlurImage(image, c.radius, 1);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int expected = c.spread.contains(x, y) ? c.value : 0;
                // For a premultiplied image pixel() returns the stored value, so alpha spreads
                // exactly like the colours and all four channels are equal.
                EXPECT_EQ(image.pixel(x, y), qRgba(expected, expected, expected, expected)) << x << "," << y;
            }
    }
}

TEST(TSLBlurBackgroundView, PassesClicksThroughWhenAsked)
{
    QWidget window;
    window.resize(100, 100);
    auto *behind = new QPushButton(&window);
    behind->setGeometry(0, 0, 100, 100);
    // Created after the button and therefore stacked above it, so childAt finds the blur first
    // until it lets hits through.
    auto *blur = new TSLBlurBackgroundView(&window);
    blur->setGeometry(0, 0, 100, 100);
    EXPECT_EQ(blur->blurRadius(), 3);
    EXPECT_EQ(window.childAt(50, 50), blur);
    blur->setPassesThroughHitTesting(true);
    EXPECT_EQ(window.childAt(50, 50), behind);
    blur->setPassesThroughHitTesting(false);
    EXPECT_EQ(window.childAt(50, 50), blur);
}

// A sibling painted in two colours side by side.
class TwoColourView : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width() / 2, height()), Qt::black);
        // The white part takes the remainder, so an odd width leaves no column unpainted.
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), Qt::white);
    }
};

TEST(TSLBlurBackgroundView, ShowsWhatLiesBehindItBlurred)
{
    QWidget window;
    window.resize(100, 60);
    auto *behind = new TwoColourView(&window);
    behind->setGeometry(0, 0, 100, 60);
    auto *blur = new TSLBlurBackgroundView(&window);
    blur->setGeometry(10, 10, 80, 20);
    // In front of the backdrop: never part of what it blurs.
    auto *inFront = new QWidget(&window);
    // Without the automatic fill the widget would paint nothing, and its red could not show up in
    // the blurred image.
    inFront->setAutoFillBackground(true);
    inFront->setPalette(QPalette(Qt::red));
    inFront->setGeometry(0, 0, 100, 60);
    inFront->hide();
    window.show();
    inFront->show();

    const QImage image = blur->blurredBackground().convertToFormat(QImage::Format_RGB32);
    // The image is in device pixels, so its size grows with the screen's scale factor.
    ASSERT_EQ(image.size(), QSize(80, 20) * blur->devicePixelRatioF());
    const int row = image.height() / 2;
    const auto grey = [&](int x) { return qGray(image.pixel(x, row)); };
    // The edge lies at x = 40 in the view: far from it, the colours as they are.
    EXPECT_LT(grey(0), 10);
    EXPECT_GT(grey(image.width() - 1), 245);
    // Across it, a soft ramp instead of a step: in-between greys, rising.
    const int edge = image.width() / 2;
    EXPECT_GT(grey(edge - 2), 10);
    EXPECT_LT(grey(edge + 1), 245);
    EXPECT_LT(grey(edge - 2), grey(edge + 1));
    // Black, white and their mixtures have equal red and blue; a trace of the red widget in front
    // would break that.
    for (int x = 0; x < image.width(); ++x)
        EXPECT_EQ(qRed(image.pixel(x, row)), qBlue(image.pixel(x, row))) << x;

    // A larger radius reaches further from the edge.
    blur->setBlurRadius(8);
    const QImage wide = blur->blurredBackground().convertToFormat(QImage::Format_RGB32);
    // The lambda still reads the first image, so this compares both radii at the same pixel on the
    // black side, where the wider blur lets in more white.
    EXPECT_GT(qGray(wide.pixel(edge - 8, row)), grey(edge - 8));
}

// A sibling of one colour that counts its paints.
class PlainColourView : public QWidget
{
public:
    using QWidget::QWidget;
    // Setting this repaints nothing by itself; the test calls update() afterwards.
    QColor colour = Qt::black;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), colour); }
};

TEST(TSLBlurBackgroundView, BlursAgainOnlyWhenWhatLiesBehindItChanged)
{
    QWidget window;
    window.resize(100, 60);
    auto *behind = new PlainColourView(&window);
    behind->setGeometry(0, 0, 100, 60);
    auto *blur = new TSLBlurBackgroundView(&window);
    blur->setGeometry(10, 10, 80, 20);
    TSPaintCounter counter(blur);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(counter.paints > 0);
    // The cache key changes when an image is replaced or modified, so an equal key later means the
    // blurred image was kept.
    const qint64 firstBlur = blur->paintedBackground().cacheKey();
    const QPoint middle(blur->paintedBackground().width() / 2, blur->paintedBackground().height() / 2);
    EXPECT_LT(qGray(blur->paintedBackground().pixel(middle)), 10);

    // Reset before each change, so that the wait below ends on a new paint and not on an earlier
    // one.
    counter.paints = 0;
    behind->update();
    QTRY_VERIFY(counter.paints > 0);
    EXPECT_EQ(blur->paintedBackground().cacheKey(), firstBlur) << "the same pixels behind are not blurred again";

    counter.paints = 0;
    behind->colour = Qt::white;
    behind->update();
    QTRY_VERIFY(counter.paints > 0);
    EXPECT_NE(blur->paintedBackground().cacheKey(), firstBlur);
    EXPECT_GT(qGray(blur->paintedBackground().pixel(middle)), 245) << "the backdrop shows the change";
}

TEST(TSLFileClippedView, TheSilhouetteScalesWithTheWidth)
{
    TSLFileClippedView view;
    ASSERT_NE(view.pdf(), nullptr) << "the default artwork is among the PDF assets";
    EXPECT_EQ(view.fileName(), QStringLiteral("TessellariumSolid"));
    const QSizeF artwork = view.pdf()->size();
    // The size is cut to whole pixels here and doubled after the cut below, so the two views
    // differ by exactly 2: artwork 30.7 wide would give 30 and 60, not 61.
    view.resize(int(artwork.width()), int(artwork.height()));
    const QRectF natural = view.silhouettePath().boundingRect();
    // An empty path would pass the doubling checks with 0 = 2 * 0.
    ASSERT_FALSE(natural.isEmpty());
    view.resize(int(artwork.width()) * 2, int(artwork.height()) * 2);
    const QRectF doubled = view.silhouettePath().boundingRect();
    EXPECT_NEAR(doubled.width(), 2 * natural.width(), 0.01);
    EXPECT_NEAR(doubled.height(), 2 * natural.height(), 0.01);

    // An unknown name leaves no outline behind, not even that of the previous artwork.
    view.setFileName(QStringLiteral("NoSuchArtwork"));
    EXPECT_TRUE(view.silhouettePath().isEmpty());
}
