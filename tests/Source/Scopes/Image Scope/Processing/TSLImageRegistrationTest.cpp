#include "TSLImageRegistration.h"
#include "TSLImageAlignmentEnumerations.h"
#include "TSLImageResampling.h"
#include "TSLImageTestPixels.h"
#include "TSLOpenCVRegistration.h"
#include "TSLTexturedPicture.h"
#include "TSLTiffData.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct Answer
{
    int calls = 0;
    TSLImageAlignmentObservation observation;
    PLError error;
    bool onMainThread = false;
};

// Registers and waits on the event loop for the one completion.
Answer registered(const TSLCIImage &floating, const TSLCIImage &reference, qint64 mechanism)
{
    auto answer = std::make_shared<Answer>();
    TSLImageRegistration::sharedInstance().alignmentObservationForFloatingImage(
        floating, reference, mechanism,
        [answer](const TSLImageAlignmentObservation &observation, const PLError &error) {
            ++answer->calls;
            answer->observation = observation;
            answer->error = error;
            answer->onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    QElapsedTimer waited;
    waited.start();
    while (answer->calls == 0 && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents(); // a second completion would show here
    return *answer;
}

} // namespace

TEST(TSLImageRegistration, TranslationIsRecoveredWithinHalfAPixel)
{
    const QImage base = texturedPicture(460, 340);
    // B shows A's content 12 pixels further right and 5 further up: moving B
    // by (12, 5) lays it on A.
    const TSLCIImage a(base.copy(20, 20, 400, 300));
    const TSLCIImage b(base.copy(32, 15, 400, 300));
    const Answer answer = registered(b, a, TSLImageRegistrationMechanismTranslational);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_TRUE(answer.onMainThread);
    ASSERT_TRUE(answer.error.isNull()) << answer.error.localizedDescription().toStdString();
    const auto *translation = std::get_if<TSLTranslationalAlignmentObservation>(&answer.observation);
    ASSERT_TRUE(translation);
    EXPECT_NEAR(translation->alignmentTransform.dx(), 12, 0.5);
    EXPECT_NEAR(translation->alignmentTransform.dy(), 5, 0.5);
}

// The same picture moved by whole pixels, nothing else changed: each shift
// is found as itself, small or large, either way, from a PNG or a JPEG, on a
// picture large enough to be reduced first, and for a crop of the picture
// (B smaller, cut from A), whose lower left corner lies where the shift says.
TEST(TSLImageRegistration, APureShiftIsFoundAsThatShift)
{
    const struct
    {
        const char *name;
        int width, height, dx, dy;
        const char *format;
        // B is that much narrower and lower than A: a crop.
        int cropWidth, cropHeight;
    } rows[] = {
        {"one pixel right", 400, 300, 1, 0, "PNG", 0, 0},
        {"one pixel down", 400, 300, 0, -1, "PNG", 0, 0},
        {"17 right and 17 up", 400, 300, 17, 17, "PNG", 0, 0},
        {"17 left and 17 down", 400, 300, -17, -17, "PNG", 0, 0},
        {"23 right, 16 down", 400, 300, 23, -16, "PNG", 0, 0},
        {"a quarter of the width", 400, 300, 100, 40, "PNG", 0, 0},
        {"17 right and 17 up, as JPEG", 400, 300, 17, 17, "JPEG", 0, 0},
        {"-31 and 9, as JPEG", 640, 480, -31, 9, "JPEG", 0, 0},
        {"reduced before it is registered", 3000, 2000, 37, -22, "PNG", 0, 0},
        {"a crop 17 in from every edge", 400, 300, 17, 17, "PNG", 34, 34},
        {"a crop 17 in from every edge, as JPEG", 640, 480, 17, 17, "JPEG", 34, 34},
        {"a crop from the top left corner, as JPEG", 640, 480, 0, 60, "JPEG", 100, 60},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const int margin = std::max(std::abs(row.dx), std::abs(row.dy));
        const QImage base = texturedPicture(row.width + 2 * margin, row.height + 2 * margin, 11);
        const auto saved = [&](const QImage &image) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.convertToFormat(QImage::Format_RGB888).save(&buffer, row.format, 90);
            return QImage::fromData(bytes, row.format).convertToFormat(QImage::Format_RGBA8888);
        };
        // B is cut from the base dx further right and, for pictures of one
        // size, dy further up (y grows upwards in extents), a crop as much
        // smaller again; moving B by (dx, dy) lays it on A.
        const int bHeight = row.height - row.cropHeight;
        const int bTop = margin + row.height - bHeight - row.dy;
        const TSLCIImage a(saved(base.copy(margin, margin, row.width, row.height)));
        const TSLCIImage b(saved(base.copy(margin + row.dx, bTop, row.width - row.cropWidth, bHeight)));
        const Answer answer = registered(b, a, TSLImageRegistrationMechanismTranslational);
        ASSERT_TRUE(answer.error.isNull()) << answer.error.localizedDescription().toStdString();
        const auto *translation = std::get_if<TSLTranslationalAlignmentObservation>(&answer.observation);
        ASSERT_TRUE(translation);
        EXPECT_NEAR(translation->alignmentTransform.dx(), row.dx, 0.5);
        EXPECT_NEAR(translation->alignmentTransform.dy(), row.dy, 0.5);
    }
}

TEST(TSLImageRegistration, HomographyIsRecoveredWithinAPixelAtTheCorners)
{
    const TSLCIImage a(texturedPicture(480, 360, 11));
    const QRectF extent = a.extent();
    // B is A seen in perspective: A's corners moved by up to 18 pixels.
    QTransform toB;
    ASSERT_TRUE(QTransform::quadToQuad(
        QPolygonF({extent.bottomLeft(), extent.bottomRight(), extent.topRight(), extent.topLeft()}),
        QPolygonF({{10, 352}, {470, 360}, {462, 18}, {2, 0}}), toB));
    const TSLCIImage b = TSLImageByApplyingTransform(a, toB);
    const Answer answer = registered(b, a, TSLImageRegistrationMechanismHomographic);
    ASSERT_EQ(answer.calls, 1);
    ASSERT_TRUE(answer.error.isNull()) << answer.error.localizedDescription().toStdString();
    const auto *homography = std::get_if<TSLHomographicAlignmentObservation>(&answer.observation);
    ASSERT_TRUE(homography);
    const QTransform toA = toB.inverted();
    for (const QPointF corner : {QPointF(10, 352), QPointF(470, 360), QPointF(462, 18), QPointF(2, 0)}) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(corner.x()).arg(corner.y()).toStdString());
        const QPointF found = homography->warpTransform.warpedPoint(corner);
        const QPointF expected = toA.map(corner);
        EXPECT_LT(QLineF(found, expected).length(), 1.0);
    }
}

// Large images are reduced before they are laid in the working rectangle.
// Here B is 52 rows shorter than A, so its copy lies 52 rows down there,
// which the reduction (to 2048 of 3000 pixels) makes 35.5 reduced rows:
// rounded to a whole row, and the copy's own map takes the rounding (0.73
// image pixels) back. The answers agree with those of the images first
// placed at full size in the working rectangle and then reduced within half
// an image pixel (a third of a reduced one): only the grid of the reduced
// pixels differs, and each answer lies within 0.3 image pixels of the truth.
TEST(TSLImageRegistration, LargeImagesOfDifferentSizesAreReducedBeforeTheyArePlaced)
{
    const QImage base = texturedPicture(3100, 2300);
    const TSLCIImage a(base.copy(40, 40, 3000, 2200));
    // B's first pixel is A's pixel (12, 5), top-left: moving B by 12 right
    // and 2200 - 5 - 2148 up lays it on A.
    const TSLCIImage b(base.copy(52, 45, 2950, 2148));
    const QPointF expected(12, 47);

    const Answer answer = registered(b, a, TSLImageRegistrationMechanismTranslational);
    ASSERT_TRUE(answer.error.isNull()) << answer.error.localizedDescription().toStdString();
    const auto *translation = std::get_if<TSLTranslationalAlignmentObservation>(&answer.observation);
    ASSERT_TRUE(translation);
    const QPointF found(translation->alignmentTransform.dx(), translation->alignmentTransform.dy());
    EXPECT_LT(QLineF(found, expected).length(), 0.3) << found.x() << ", " << found.y();

    const QRectF working = TSLImageRegistration::workingRectForImages(b.extent(), a.extent());
    const std::optional<TSLImageAlignmentObservation> placedFirst
        = TSLRegisterTranslation(TSLContainerImageWithRect(b, working), TSLContainerImageWithRect(a, working), working);
    ASSERT_TRUE(placedFirst);
    const QTransform old = std::get<TSLTranslationalAlignmentObservation>(*placedFirst).alignmentTransform;
    EXPECT_LT(QLineF(QPointF(old.dx(), old.dy()), expected).length(), 0.3) << old.dx() << ", " << old.dy();
    EXPECT_LT(QLineF(found, QPointF(old.dx(), old.dy())).length(), 0.5);

    const Answer perspective = registered(b, a, TSLImageRegistrationMechanismHomographic);
    ASSERT_TRUE(perspective.error.isNull()) << perspective.error.localizedDescription().toStdString();
    const auto *homography = std::get_if<TSLHomographicAlignmentObservation>(&perspective.observation);
    ASSERT_TRUE(homography);
    for (const QPointF corner : {QPointF(0, 0), QPointF(2950, 0), QPointF(2950, 2148), QPointF(0, 2148)}) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(corner.x()).arg(corner.y()).toStdString());
        EXPECT_LT(QLineF(homography->warpTransform.warpedPoint(corner), corner + expected).length(), 1.0);
    }
}

TEST(TSLImageRegistration, AFlatPairFindsNothing)
{
    const TSLCIImage grey = solidImage(200, 150, QColor(128, 128, 128));
    for (qint64 mechanism :
         {qint64(TSLImageRegistrationMechanismTranslational), qint64(TSLImageRegistrationMechanismHomographic)}) {
        SCOPED_TRACE(mechanism);
        const Answer answer = registered(grey, grey, mechanism);
        EXPECT_EQ(answer.calls, 1);
        if (!std::holds_alternative<std::monostate>(answer.observation))
            continue; // an answer is allowed, as long as nothing crashed
        EXPECT_EQ(answer.error.domain(), TSLImageRegistration::ErrorDomain);
        EXPECT_EQ(answer.error.code(), 1001);
        EXPECT_EQ(answer.error.localizedDescription(), QStringLiteral("No alignment found"));
    }
}

TEST(TSLImageRegistration, MechanismZeroAndUnknownMechanisms)
{
    const TSLCIImage image = solidImage(8, 8, Qt::red);
    int calls = 0;
    TSLImageRegistration::sharedInstance().alignmentObservationForFloatingImage(
        image, image, 0, [&](const TSLImageAlignmentObservation &observation, const PLError &error) {
            ++calls;
            EXPECT_TRUE(std::holds_alternative<std::monostate>(observation));
            EXPECT_TRUE(error.isNull());
        });
    EXPECT_EQ(calls, 1); // at once, on the calling thread

    const Answer unknown = registered(image, image, 5);
    EXPECT_EQ(unknown.calls, 1);
    EXPECT_EQ(unknown.error.code(), 1000);
    EXPECT_EQ(unknown.error.localizedDescription(), QStringLiteral("Failed to create request."));
}

TEST(TSLImageRegistration, WorkingRectangleSizeRule)
{
    struct Row
    {
        QSizeF size;
        QSizeF working;
    };
    const Row rows[] = {
        {{4096, 3000}, {4098, 3000}}, {{4097, 4097}, {4099, 4099}}, {{4100, 4130}, {4100, 4130}},
        {{4095, 4098}, {4095, 4098}}, {{4063, 4064}, {4063, 4066}}, {{100, 80}, {100, 80}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.size.width());
        const QRectF rect(QPointF(0, 0), row.size);
        EXPECT_EQ(TSLImageRegistration::workingRectForImages(rect, rect).size(), row.working);
    }
    EXPECT_EQ(TSLImageRegistration::workingRectForImages(QRectF(0, 0, 10, 20), QRectF(5, 5, 10, 10)),
              QRectF(0, 0, 15, 20));
}

TEST(TSLImageRegistration, QualityScores)
{
    const TSLCIImage picture(texturedPicture(100, 100));
    // A reference whose right half shows the picture's left half.
    QImage halfPixels = texturedPicture(100, 100, 3);
    for (int y = 0; y < 100; ++y)
        for (int x = 50; x < 100; ++x)
            halfPixels.setPixelColor(x, y, picture.pixels().pixelColor(x - 50, y));
    struct Row
    {
        const char *name;
        TSLCIImage aligned;
        TSLCIImage reference;
        double score;
    };
    const Row rows[] = {
        {"identical", picture, picture, 1},
        {"disjoint", picture.imageByApplyingTranslation({150, 0}), picture, 0},
        {"half over the reference, identical there", picture.imageByApplyingTranslation({50, 0}),
         TSLCIImage(halfPixels), 0.5},
        {"missing", TSLCIImage(), picture, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(TSLImageRegistration::alignmentQualityScoreForAlignedImage(row.aligned, row.reference), row.score,
                    1e-9);
    }
}

// The registrations are scored on B warped a band of rows at a time; the
// score is the one of the whole warped image, for images with and without
// alpha, moved by subpixel translations and perspectives, reaching past A.
TEST(TSLImageRegistration, BandedScoresEqualThoseOfTheWholeWarpedImage)
{
    QImage withAlpha = texturedPicture(640, 700, 5);
    for (int y = 0; y < withAlpha.height(); ++y)
        for (int x = 0; x < withAlpha.width(); x += 3) {
            QColor color = withAlpha.pixelColor(x, y);
            color.setAlpha((x + y) % 256);
            withAlpha.setPixelColor(x, y, color);
        }
    const TSLCIImage reference(texturedPicture(600, 680, 9));
    QTransform perspective;
    ASSERT_TRUE(QTransform::quadToQuad(QPolygonF({{0, 0}, {640, 0}, {640, 700}, {0, 700}}),
                                       QPolygonF({{-20, 12}, {600, -5}, {655, 690}, {8, 720}}), perspective));
    struct Row
    {
        const char *name;
        TSLCIImage floating;
        TSLImageAlignmentObservation observation;
    };
    const Row rows[] = {
        {"opaque, translated", TSLCIImage(texturedPicture(640, 700, 5)),
         TSLTranslationalAlignmentObservation{QTransform::fromTranslate(-12.5, 30.25)}},
        {"alpha, translated", TSLCIImage(withAlpha),
         TSLTranslationalAlignmentObservation{QTransform::fromTranslate(3.75, -0.5)}},
        {"opaque, perspective", TSLCIImage(texturedPicture(640, 700, 5)),
         TSLHomographicAlignmentObservation{TSLWarpMatrix::fromTransform(perspective)}},
        {"alpha, perspective", TSLCIImage(withAlpha),
         TSLHomographicAlignmentObservation{TSLWarpMatrix::fromTransform(perspective)}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TSLCIImage whole = TSLImageRegistration::makeAlignedImageFromFloatingImage(row.floating, row.observation);
        const double expected = TSLImageRegistration::alignmentQualityScoreForAlignedImage(whole, reference);
        const std::optional<double> banded
            = TSLImageRegistration::alignmentQualityScoreForFloatingImage(row.floating, reference, row.observation);
        ASSERT_TRUE(banded);
        EXPECT_GT(expected, 0.1);
        EXPECT_NEAR(*banded, expected, 1e-12);
    }
}

TEST(TSLImageRegistration, RegisteringWithAnObservation)
{
    const TSLCIImage a = solidImage(10, 10, Qt::red);
    const TSLCIImage b = solidImage(10, 10, Qt::red);
    int calls = 0;
    TSLImageRegistration::sharedInstance().registerFloatingImage(
        b, a, TSLTranslationalAlignmentObservation{QTransform::fromTranslate(5, 0)},
        [&](const TSLCIImage &aligned, const TSLCIImage &reference, const PLError &error, double score) {
            ++calls;
            EXPECT_TRUE(error.isNull());
            EXPECT_EQ(aligned.extent(), QRectF(0, 0, 15, 10));
            EXPECT_EQ(reference.extent(), QRectF(0, 0, 15, 10));
            EXPECT_NEAR(score, 0.5, 1e-9);
        });
    TSLImageRegistration::sharedInstance().registerFloatingImage(
        b, a, {}, [&](const TSLCIImage &aligned, const TSLCIImage &, const PLError &error, double score) {
            ++calls;
            EXPECT_TRUE(aligned.isNull());
            EXPECT_EQ(error.code(), 1001);
            EXPECT_EQ(score, 0);
        });
    EXPECT_EQ(calls, 2);
}
