/*
 * Drives the pixel inspector's coordinator by hand, with a data source that records mappings and a
 * clock the tests set. A document point enters through updateForDocumentPoint(), may wait in the
 * throttle, is mapped to image coordinates and ends up as texts in the view controller's state.
 * The tests count passes by the recorded points and read the outcome from that state. Hiding the
 * sidebar or freezing the readout interrupts this path at different places, so the order of calls
 * matters in those tests. The static helpers for the first point, the common space and the
 * coordinate texts are checked by tables and direct calls.
 */
#include "TSLImagePixelInspectorCoordinator.h"

#include "TSLColorBarsView.h"
#include "TSLImagePixelInspectorCoordinatorDataSource.h"
#include "TSLImagePixelInspectorViewController.h"
#include "TSLPixelInspectorState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two images side by side in one document: A and B share the document's
// coordinates; every mapping asked for is recorded.
class CoordinatorTestDataSource : public TSLImagePixelInspectorCoordinatorDataSource
{
public:
    TSLCIImage imageA;
    TSLCIImage imageB;
    PLColorSpace spaceA = PLColorSpace::sRGB();
    PLColorSpace spaceB = PLColorSpace::sRGB();
    // Empty by default, so the starting point comes from the two content rectangles unless a test
    // sets an outline.
    QPainterPath pathB;
    // Mutable because the mapping methods are const. A pass is recognised by the point it appends
    // here.
    mutable QList<QPointF> mappedPoints;

    TSLCIImage pixelInspectorImageA() const override { return imageA; }
    TSLCIImage pixelInspectorImageB() const override { return imageB; }
    PLColorSpace pixelInspectorNativeColorSpaceA() const override { return spaceA; }
    PLColorSpace pixelInspectorNativeColorSpaceB() const override { return spaceB; }
    // A missing image yields a null rectangle, as there is no content to find a centre in.
    QRectF pixelInspectorContentRectA() const override { return imageA.isNull() ? QRectF() : imageA.extent(); }
    QRectF pixelInspectorContentRectB() const override { return imageB.isNull() ? QRectF() : imageB.extent(); }
    std::shared_ptr<TSFile> pixelInspectorFileA() const override { return nullptr; }
    std::shared_ptr<TSFile> pixelInspectorFileB() const override { return nullptr; }
    bool pixelInspectorImageHasAlphaA() const override { return false; }
    bool pixelInspectorImageHasAlphaB() const override { return false; }
    QString pixelInspectorCoordinatesTextForDocumentPoint(QPointF point, const TSLImagePixelSample *,
                                                          const TSLImagePixelSample *) const override
    {
        return QStringLiteral("Coordinates: (%1, %2)").arg(point.x(), 0, 'f', 2).arg(point.y(), 0, 'f', 2);
    }
    // Side A alone appends to the record, so a pass that maps both sides adds one entry and not
    // two.
    bool pixelInspectorMapDocumentPointToImagePointA(QPointF point, QPointF *imagePoint, bool *inside) const override
    {
        mappedPoints.append(point);
        return map(imageA, point, imagePoint, inside);
    }
    bool pixelInspectorMapDocumentPointToImagePointB(QPointF point, QPointF *imagePoint, bool *inside) const override
    {
        return map(imageB, point, imagePoint, inside);
    }
    QPainterPath pixelInspectorContentPathB() const override { return pathB; }

private:
    // Document and image coordinates coincide, so the point passes through unchanged. The return
    // value says whether there is an image to map to, and inside says whether the point lies on
    // it: (50, 50) on a 20 by 10 image returns true with inside false. QRectF::contains() counts
    // the edges as inside.
    static bool map(const TSLCIImage &image, QPointF point, QPointF *imagePoint, bool *inside)
    {
        *imagePoint = QPointF();
        *inside = false;
        if (image.isNull())
            return false;
        *imagePoint = point;
        *inside = image.extent().contains(point);
        return true;
    }
};

// Sets the colour space explicitly, since a new QImage carries none.
TSLCIImage coordinatorTestImage(int width, int height, const QColor &fill)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(fill);
    image.setColorSpace(QColorSpace::SRgb);
    return TSLCIImage(image);
}

// Wires a coordinator to two 20 by 10 images that differ by 10 in red. The source is declared
// before the coordinator, so it is destroyed after it and the pointer handed over stays valid
// throughout.
struct CoordinatorFixture
{
    CoordinatorTestDataSource source;
    TSLImagePixelInspectorCoordinator coordinator;
    // In seconds. Time stands still until a test assigns a new value, which makes the throttle
    // predictable.
    double now = 1.0;

    CoordinatorFixture()
    {
        source.imageA = coordinatorTestImage(20, 10, QColor(200, 100, 50));
        source.imageB = coordinatorTestImage(20, 10, QColor(190, 100, 50));
        // The lambda holds this, so a fixture must stay where it was built; a copy would go on
        // reading the first one's time.
        coordinator.setClock([this] { return now; });
        coordinator.setDataSource(&source);
        coordinator.contentViewController();
    }

    // Looks the state up again at each call, so an expectation sees the texts of the latest pass.
    const TSLPixelInspectorState &state() { return *coordinator.viewController()->state(); }
};

TEST(TSLImagePixelInspectorCoordinator, ThrottleRunsOnePassWithTheNewestPoint)
{
    CoordinatorFixture fixture;
    fixture.coordinator.setSidebarVisible(true);
    // Showing the sidebar has already sampled the centre once; that entry must go before passes
    // are counted.
    fixture.source.mappedPoints.clear();
    // Nine seconds after opening the throttle has long expired, so the next point is sampled at
    // once.
    fixture.now = 10.0;
    fixture.coordinator.updateForDocumentPoint(QPointF(1, 1));
    EXPECT_EQ(fixture.source.mappedPoints, (QList<QPointF>{QPointF(1, 1)}));
    fixture.now = 10.005;
    fixture.coordinator.updateForDocumentPoint(QPointF(2, 2));
    fixture.now = 10.010;
    // Replaces the waiting point: (2, 2) is never mapped. The timer keeps the wait set at 10.005;
    // starting it again now would leave 6.67 ms instead of the 11.67 ms checked below.
    fixture.coordinator.updateForDocumentPoint(QPointF(3, 3));
    EXPECT_EQ(fixture.source.mappedPoints.size(), 1);
    ASSERT_TRUE(fixture.coordinator.pendingUpdateTimer().isActive());
    // 1/60 s - 5 ms = 11.67 ms, on a millisecond timer.
    EXPECT_EQ(fixture.coordinator.pendingUpdateTimer().interval(), 12);
    // 16.7 ms after the first pass, just beyond the 16.67 ms of one sixtieth of a second. The
    // timer's handler is called directly, so the test needs no event loop.
    fixture.now = 10.0167;
    fixture.coordinator.pendingUpdateTimerFired();
    EXPECT_EQ(fixture.source.mappedPoints, (QList<QPointF>{QPointF(1, 1), QPointF(3, 3)}));
    EXPECT_FALSE(fixture.coordinator.hasPendingUpdate());
    EXPECT_EQ(fixture.state().lastCoordinatesText, QStringLiteral("Coordinates: (3.00, 3.00)"));
    EXPECT_EQ(fixture.state().lastSampleAStatus, QStringLiteral("Color"));
}

TEST(TSLImagePixelInspectorCoordinator, HidingCancelsAPendingPass)
{
    CoordinatorFixture fixture;
    fixture.coordinator.setSidebarVisible(true);
    fixture.now = 10.0;
    fixture.coordinator.updateForDocumentPoint(QPointF(1, 1));
    fixture.now = 10.005;
    fixture.coordinator.updateForDocumentPoint(QPointF(2, 2));
    fixture.source.mappedPoints.clear();
    fixture.coordinator.setSidebarVisible(false);
    EXPECT_FALSE(fixture.coordinator.pendingUpdateTimer().isActive());
    // Calls the handler although the timer is stopped: a timeout that arrives late must find
    // nothing left to sample.
    fixture.coordinator.pendingUpdateTimerFired();
    EXPECT_TRUE(fixture.source.mappedPoints.isEmpty());
    // The last point stays for the next time the sidebar shows.
    EXPECT_EQ(fixture.coordinator.lastDocumentPoint(), QPointF(1, 1));
}

TEST(TSLImagePixelInspectorCoordinator, FrozenReadoutAndTheClickOrder)
{
    CoordinatorFixture fixture;
    TSLImagePixelInspectorViewController *controller = fixture.coordinator.viewController();
    fixture.coordinator.setSidebarVisible(true);
    fixture.now = 10.0;
    fixture.coordinator.updateForDocumentPoint(QPointF(1, 1));
    // A double click: the point waits in the throttle, then the lock arrives.
    fixture.now = 10.005;
    fixture.coordinator.updateForDocumentPoint(QPointF(4, 4));
    controller->setFrozen(true);
    EXPECT_TRUE(fixture.coordinator.isFrozen());
    // Cleared after the lock, so the check covers just what the timer's handler does.
    fixture.source.mappedPoints.clear();
    fixture.now = 10.02;
    // The waiting point is adopted but not sampled: (4, 4) becomes the last point while the record
    // stays empty. Dropping it would leave the frozen readout tied to (1, 1), the place before the
    // click.
    fixture.coordinator.pendingUpdateTimerFired();
    EXPECT_TRUE(fixture.source.mappedPoints.isEmpty());
    EXPECT_EQ(fixture.coordinator.lastDocumentPoint(), QPointF(4, 4));
    // Hovering while frozen samples nothing; a refresh still does.
    fixture.now = 11.0;
    fixture.coordinator.updateForDocumentPoint(QPointF(6, 6));
    EXPECT_TRUE(fixture.source.mappedPoints.isEmpty());
    fixture.now = 12.0;
    // A refresh repeats the kept point, so the readout can follow a changed image while frozen;
    // the hover at (6, 6) was discarded and plays no part.
    fixture.coordinator.refreshCurrentSample();
    EXPECT_EQ(fixture.source.mappedPoints, (QList<QPointF>{QPointF(4, 4)}));
    // A single click on the frozen inspector: its point is not sampled, the
    // unlock samples the kept point.
    fixture.source.mappedPoints.clear();
    fixture.now = 13.0;
    fixture.coordinator.updateForDocumentPoint(QPointF(8, 8));
    // Unfreezing samples immediately, without waiting for the mouse to move, and uses (4, 4)
    // because (8, 8) arrived while still frozen.
    controller->setFrozen(false);
    EXPECT_EQ(fixture.source.mappedPoints, (QList<QPointF>{QPointF(4, 4)}));
}

TEST(TSLImagePixelInspectorCoordinator, InitialCenterPoint)
{
    // Its centroid is the mean of the corners, ((0 + 6 + 0) / 3, (0 + 0 + 6) / 3) = (2, 2),
    // whereas its bounds would give (3, 3); the row therefore tells the two apart.
    QPainterPath triangle;
    triangle.moveTo(0, 0);
    triangle.lineTo(6, 0);
    triangle.lineTo(0, 6);
    triangle.closeSubpath();
    // Three points on one line enclose no area, so a centroid would divide by zero. The bounds run
    // from 0 to 8 and give (4, 4).
    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(4, 4);
    line.lineTo(8, 8);
    const QRectF a(0, 0, 10, 10);
    // Overlaps a from 5 to 10 in both directions, hence the centre (7.5, 7.5).
    const QRectF b(5, 5, 10, 10);
    const QRectF far(100, 100, 10, 10);
    // The validity flags are separate from the rectangles: the last two rows pass rectangles with
    // real sizes, and the flags alone rule them out. An outline wins over both rectangles, as its
    // rows would otherwise expect (7.5, 7.5).
    const struct
    {
        const char *name;
        QPainterPath path;
        QRectF rectA;
        bool validA;
        QRectF rectB;
        bool validB;
        std::optional<QPointF> expected;
    } rows[] = {
        {"centroid of B's outline", triangle, a, true, b, true, QPointF(2, 2)},
        {"degenerate outline: its bounds' centre", line, a, true, b, true, QPointF(4, 4)},
        {"overlapping rectangles", QPainterPath(), a, true, b, true, QPointF(7.5, 7.5)},
        {"disjoint rectangles: A's centre", QPainterPath(), a, true, far, true, QPointF(5, 5)},
        {"only B", QPainterPath(), a, false, far, true, QPointF(105, 105)},
        {"nothing valid", QPainterPath(), a, false, b, false, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSLImagePixelInspectorCoordinator::initialCenterPoint(row.path, row.rectA, row.validA, row.rectB,
                                                                        row.validB),
                  row.expected);
    }
}

TEST(TSLImagePixelInspectorCoordinator, OpeningSamplesTheCentre)
{
    CoordinatorFixture fixture;
    fixture.source.mappedPoints.clear();
    fixture.coordinator.setSidebarVisible(true);
    // Both images span 20 by 10, so their overlap has its centre at (10, 5). Comparing the whole
    // list also proves that opening makes one pass and not several.
    EXPECT_EQ(fixture.source.mappedPoints, (QList<QPointF>{QPointF(10, 5)}));
}

TEST(TSLImagePixelInspectorCoordinator, CommonSpaceAndItsDescription)
{
    {
        // Both sides are sRGB, so that space is shared and its name carries the native suffix.
        CoordinatorFixture fixture;
        fixture.coordinator.setSidebarVisible(true);
        EXPECT_EQ(fixture.state().lastCommonDescription,
                  QStringLiteral("%1 (native)").arg(PLColorSpace::sRGB().name()));
    }
    {
        CoordinatorFixture fixture;
        fixture.source.spaceB = PLColorSpace::displayP3();
        // The space of B was changed after the coordinator received its source, so what it keeps
        // is brought up to date before the first pass.
        fixture.coordinator.updateMaximaCache();
        fixture.coordinator.setSidebarVisible(true);
        EXPECT_EQ(fixture.state().lastCommonDescription, PLColorSpace::extendedDisplayP3().name());
    }
    // Starts as true so that the check for false below proves the function wrote to it.
    bool preferred = true;
    EXPECT_EQ(TSLImagePixelInspectorCoordinator::commonColorSpaceForNativeSpaces(PLColorSpace::sRGB(), PLColorSpace(),
                                                                                 false, &preferred),
              PLColorSpace::sRGB());
    EXPECT_FALSE(preferred);
    // With neither space known and the third argument true, the answer falls back to extended
    // Display P3 and is flagged as preferred.
    EXPECT_EQ(TSLImagePixelInspectorCoordinator::commonColorSpaceForNativeSpaces(PLColorSpace(), PLColorSpace(), true,
                                                                                 &preferred),
              PLColorSpace::extendedDisplayP3());
    EXPECT_TRUE(preferred);
}

TEST(TSLImagePixelInspectorCoordinator, PerSideCoordinateTexts)
{
    // The last column is 999 and the last row 49, which gives the 3 and 2 places the texts are
    // padded to. Counting the digits of the width 1000 itself would pad to 4.
    const TSLCIImage wide = coordinatorTestImage(1000, 50, Qt::white);
    TSLImagePixelSample inside;
    inside.isInside = true;
    // The fractions are dropped, not rounded: 7.6 reads as 7.
    inside.imagePoint = QPointF(7.6, 3.2);
    // The copy keeps its image point, which the debugging text still prints even though the sample
    // is outside.
    TSLImagePixelSample outside = inside;
    outside.isInside = false;
    // The image is decided first: without one the text is a dash even for a valid sample, while a
    // missing sample on a real image gives "N/A".
    const struct
    {
        const char *name;
        TSLCIImage image;
        const TSLImagePixelSample *sample;
        bool debug;
        QString expected;
    } rows[] = {
        {"right-aligned in 3 and 2 places", wide, &inside, false, QStringLiteral("  7,\u200A 3")},
        {"outside", wide, &outside, false, QStringLiteral("N/A")},
        {"outside, debugging", wide, &outside, true, QStringLiteral("  7,\u200A 3 (o)")},
        {"inside, debugging", wide, &inside, true, QStringLiteral("  7,\u200A 3 (i)")},
        {"no sample", wide, nullptr, false, QStringLiteral("N/A")},
        {"no image", TSLCIImage(), &inside, false, QStringLiteral("\u2014")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSLImagePixelInspectorCoordinator::coordinateTextForImage(row.image, row.sample, row.debug),
                  row.expected);
    }
}

TEST(TSLImagePixelInspectorCoordinator, NoImagesShowTheResetTexts)
{
    CoordinatorFixture fixture;
    fixture.source.imageA = TSLCIImage();
    fixture.source.imageB = TSLCIImage();
    fixture.coordinator.setSidebarVisible(true);
    // The clock has not moved since the sidebar opened, so the pass is requested directly;
    // updateForDocumentPoint() could hold the point back.
    fixture.coordinator.performUpdateForDocumentPoint(QPointF(1, 1));
    EXPECT_EQ(fixture.state().lastCoordinatesText, QStringLiteral("Coordinates: \u2014"));
    EXPECT_EQ(fixture.state().lastCoordinateTextA, QStringLiteral("\u2014"));
    EXPECT_EQ(fixture.state().lastSampleAStatus, QStringLiteral("N/A"));
    EXPECT_EQ(fixture.state().lastSampleBStatus, QStringLiteral("N/A"));
    EXPECT_FALSE(fixture.state().lastHasDeltaValue);
}

TEST(TSLImagePixelInspectorCoordinator, WithoutBTheDifferenceIsAAgainstItself)
{
    CoordinatorFixture fixture;
    fixture.source.imageB = TSLCIImage();
    fixture.coordinator.setSidebarVisible(true);
    // Having a value of 0 differs from having none: with A present the difference exists and is
    // zero, while without both images the flag is false.
    EXPECT_TRUE(fixture.state().lastHasDeltaValue);
    EXPECT_DOUBLE_EQ(fixture.state().lastDeltaValue, 0);
    EXPECT_TRUE(fixture.coordinator.viewController()->colorBarsView()->modeControl()->isHidden());
    EXPECT_EQ(fixture.state().lastCoordinateTextB, QStringLiteral("\u2014"));
}

} // namespace
