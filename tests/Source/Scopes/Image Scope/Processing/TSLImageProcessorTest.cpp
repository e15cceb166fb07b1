/*
 * Runs image pairs through TSLImageProcessor and checks which alignment it chooses, how it scores
 * them and where it lays B. A request yields up to three results, numbered 1 for the anchor, 2 for
 * a translation and 3 for a homography, and one of them is the automatic choice. Whole alignments
 * go through aligned(), which waits for the completion; the separate rules for anchors, modes,
 * coverage and content rectangles are fed made-up results instead. The updates and their errors
 * answer through completions called before the method returns.
 */
#include "TSLImageProcessor.h"
#include "TSLImageAlignmentEnumerations.h"
#include "TSLImageResampling.h"
#include "TSLImageTestPixels.h"
#include "TSLTexturedPicture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using Processor = TSLImageProcessor;
using Result = TSLImageAlignmentResult;

namespace {

// What a completion delivered, and when. Mode starts at 99, which stands for no alignment, so a
// completion that was not called cannot pass for an answer.
struct Alignment
{
    int calls = 0;
    bool beforeReturning = false;
    QList<Result::Pointer> results;
    quint64 mode = 99;
};

Alignment aligned(const std::shared_ptr<TSLImageAlignmentRequest> &request)
{
    // Shared with the completion and captured by value: if the wait below gives up, a late call
    // still writes to living memory and not to a local that is gone.
    auto alignment = std::make_shared<Alignment>();
    Processor::alignImagesWithRequest(request, [alignment](const QList<Result::Pointer> &results, quint64 mode) {
        ++alignment->calls;
        alignment->results = results;
        alignment->mode = mode;
    });
    // Read before events are processed, so it is true only for a completion called inside
    // alignImagesWithRequest itself.
    alignment->beforeReturning = alignment->calls > 0;
    QElapsedTimer waited;
    waited.start();
    // The answer may need this thread's event loop, so the wait processes events instead of
    // sleeping. After a minute it gives up with calls at 0 and mode at 99, and the test's own
    // checks then fail.
    while (alignment->calls == 0 && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // One more round gives a second completion already queued the chance to arrive, so a check
    // that calls is 1 also catches a double answer.
    QCoreApplication::processEvents();
    return *alignment;
}

std::shared_ptr<TSLImageAlignmentRequest> requestFor(const TSLCIImage &a, const TSLCIImage &b, quint64 mode)
{
    auto request = std::make_shared<TSLImageAlignmentRequest>();
    request->imageA = a;
    request->imageB = b;
    request->alignmentMode = mode;
    return request;
}

// Builds a result without running an alignment. Its request holds no source images, which the
// tests of the update errors use, while the result itself has one-pixel images so that it counts
// as complete.
Result::Pointer scored(quint64 mode, double score, TSLImageAlignmentObservation observation = {})
{
    auto result = std::make_shared<Result>(std::make_shared<TSLImageAlignmentRequest>());
    result->alignmentMode = mode;
    result->alignmentQualityScore = score;
    result->alignmentObservation = observation;
    result->imageA = solidImage(1, 1, Qt::red);
    result->imageB = solidImage(1, 1, Qt::red);
    return result;
}

TSLImageAlignmentObservation translationBy(double x, double y)
{
    return TSLTranslationalAlignmentObservation{QTransform::fromTranslate(x, y)};
}

// The same shift as translationBy, wrapped as a homography, so that tests can set the two models
// against each other with known numbers.
TSLImageAlignmentObservation homographyBy(double x, double y)
{
    return TSLHomographicAlignmentObservation{TSLWarpMatrix::fromTransform(QTransform::fromTranslate(x, y))};
}

} // namespace

TEST(TSLImageProcessor, EarlyAnswersComeBeforeReturning)
{
    // A request that needs no registration is answered on the spot: none at all gives no results
    // and mode 0, an anchor request gives one result, and a missing B gives an anchor result with
    // score 0 even in automatic mode.
    const Alignment none = aligned(nullptr);
    EXPECT_TRUE(none.beforeReturning);
    EXPECT_TRUE(none.results.isEmpty());
    EXPECT_EQ(none.mode, 0u);

    const TSLCIImage picture(texturedPicture(60, 40));
    const Alignment anchorOnly = aligned(requestFor(picture, picture, TSLImageAlignmentModeAnchor));
    EXPECT_TRUE(anchorOnly.beforeReturning);
    ASSERT_EQ(anchorOnly.results.size(), 1);
    EXPECT_EQ(anchorOnly.results[0]->alignmentMode, 1u);
    EXPECT_FALSE(anchorOnly.results[0]->isAutoSelectedChoice);
    EXPECT_EQ(anchorOnly.mode, 1u);
    EXPECT_DOUBLE_EQ(anchorOnly.results[0]->score(), 1);

    const Alignment onlyA = aligned(requestFor(picture, TSLCIImage(), TSLImageAlignmentModeAuto));
    EXPECT_TRUE(onlyA.beforeReturning);
    ASSERT_EQ(onlyA.results.size(), 1);
    EXPECT_TRUE(onlyA.results[0]->imageB.isNull());
    EXPECT_EQ(onlyA.results[0]->score(), 0);
    EXPECT_EQ(onlyA.mode, 1u);
}

TEST(TSLImageProcessor, AutomaticAlignmentOfAShiftedPhoto)
{
    const QImage base = texturedPicture(460, 340);
    const TSLCIImage a(base.copy(20, 20, 400, 300));
    // This crop starts 12 pixels further right and 5 higher than A's, so B belongs 12 right and 5
    // up on A. Either registration may win here; the exact choice is pinned by the next test.
    const TSLCIImage b(base.copy(32, 15, 400, 300));
    const Alignment alignment = aligned(requestFor(a, b, TSLImageAlignmentModeAuto));
    EXPECT_EQ(alignment.calls, 1);
    EXPECT_FALSE(alignment.beforeReturning);
    ASSERT_EQ(alignment.results.size(), 3);
    EXPECT_EQ(alignment.results[0]->alignmentMode, 1u);
    EXPECT_EQ(alignment.results[1]->alignmentMode, 2u);
    EXPECT_EQ(alignment.results[2]->alignmentMode, 3u);
    EXPECT_GT(alignment.results[1]->score(), 0.9);
    EXPECT_TRUE(alignment.mode == 2 || alignment.mode == 3) << alignment.mode;
    for (const auto &result : alignment.results)
        EXPECT_EQ(result->isAutoSelectedChoice, result->alignmentMode == alignment.mode);
    // The chosen result's images are the registered pair in one container.
    const Result::Pointer chosen = Result::resultForAlignmentMode(alignment.mode, alignment.results);
    ASSERT_FALSE(chosen->imageA.isNull());
    EXPECT_EQ(chosen->imageA.extent(), chosen->imageB.extent());
}

TEST(TSLImageProcessor, AutomaticChoicesAndScoresOfRegisteredPairs)
{
    const QImage base = texturedPicture(460, 340);
    const TSLCIImage perspectiveA(texturedPicture(480, 360, 11));
    QTransform toB;
    const QRectF extent = perspectiveA.extent();
    // QRectF's names assume y growing downwards, so bottomLeft() is (0, 360), the upper left
    // corner in extents. It goes to (10, 352). Each corner moves by a different amount, up to 18
    // pixels along an axis, which no single translation can follow.
    ASSERT_TRUE(QTransform::quadToQuad(
        QPolygonF({extent.bottomLeft(), extent.bottomRight(), extent.topRight(), extent.topLeft()}),
        QPolygonF({{10, 352}, {470, 360}, {462, 18}, {2, 0}}), toB));
    struct Row
    {
        const char *name;
        TSLCIImage a, b;
        bool homographicEligible;
        quint64 mode;
        std::array<double, 3> scores; // anchor, translational, homographic
    };
    // In the first row the homography trails by 0.002, more than the 0.001 it may trail by and
    // still be chosen. In the second the translation reaches only 0.828 against 0.982. The third
    // pair is not eligible for a homography but differs in size, so a translation may still be
    // chosen.
    const Row rows[] = {
        // Lifted for the cover a shift lacks, the exact shift beats a homography.
        {"a shifted photo",
         TSLCIImage(base.copy(20, 20, 400, 300)),
         TSLCIImage(base.copy(32, 15, 400, 300)),
         true,
         2,
         {0.800106592670, 0.999988097648, 0.997943313541}},
        {"a photo seen in perspective",
         perspectiveA,
         TSLImageByApplyingTransform(perspectiveA, toB),
         true,
         3,
         {0.809000182570, 0.828267599126, 0.982011938530}},
        {"a smaller shifted screenshot",
         TSLCIImage(base.copy(20, 20, 400, 300)),
         TSLCIImage(base.copy(32, 15, 380, 280)),
         false,
         2,
         {0.874596742690, 0.974845951660, 0.970892998353}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto request = requestFor(row.a, row.b, TSLImageAlignmentModeAuto);
        request->homographicEligible = row.homographicEligible;
        // Asks for a score from every model, including the homography for the pair that is not
        // eligible for one; without three results the rows could not be compared.
        request->computeAllModes = true;
        const Alignment alignment = aligned(request);
        ASSERT_EQ(alignment.results.size(), 3);
        EXPECT_EQ(alignment.mode, row.mode);
        for (int i = 0; i < 3; ++i) {
            const Result &result = *alignment.results[i];
            EXPECT_EQ(result.alignmentMode, quint64(i + 1));
            // The scores are recorded to 1e-9, so even a slight change in registration, resampling
            // or scoring shows up here.
            EXPECT_NEAR(result.score(), row.scores[i], 1e-9) << result.alignmentMode;
            // Only the registration shown holds its placed full-size pair;
            // the anchor is always placed.
            if (i == 0 || result.alignmentMode == row.mode) {
                ASSERT_FALSE(result.imageA.isNull()) << result.alignmentMode;
                EXPECT_EQ(result.imageA.extent(), result.imageB.extent());
            } else {
                EXPECT_TRUE(result.imageA.isNull()) << result.alignmentMode;
                EXPECT_TRUE(result.imageB.isNull()) << result.alignmentMode;
            }
        }
    }
}

// A photo and the same scene taken 17 pixels further along, both of one
// size: automatic alignment lays B where the shift says, every corner within
// half a pixel, whichever model it chooses. A homography's score is lifted
// for the part of A a shifted B cannot cover; a translation's must be too, or
// a homography that is a little scaled wins over the exact shift.
TEST(TSLImageProcessor, AutomaticAlignmentLaysAShiftedPhotoOfOneSizeOnItsShift)
{
    const struct
    {
        const char *name;
        int dx, dy;
        const char *format;
    } rows[] = {
        {"17 right and 17 down, as JPEG", 17, -17, "JPEG"},
        {"17 left and 17 up, as JPEG", -17, 17, "JPEG"},
        {"12 right and 5 down, as PNG", 12, -5, "PNG"},
    };
    // Soft, as a photo out of focus is: little for a registration to hold on to.
    const QImage base = texturedPicture(169, 129, 11).scaled(676, 516, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Encoding and decoding each crop on its own gives the two JPEGs different errors in the
        // area they share, as two real files would have. The alpha channel is dropped first, as
        // JPEG cannot hold one.
        const auto saved = [&](const QImage &image) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.convertToFormat(QImage::Format_RGB888).save(&buffer, row.format, 90);
            return TSLCIImage(QImage::fromData(bytes, row.format).convertToFormat(QImage::Format_RGBA8888));
        };
        // y grows upwards in extents: B cut dy higher lies dy lower on A.
        const QSize size(600, 440);
        const TSLCIImage a = saved(base.copy(QRect(QPoint(17, 17), size)));
        const TSLCIImage b = saved(base.copy(QRect(QPoint(17 + row.dx, 17 - row.dy), size)));
        auto request = requestFor(a, b, TSLImageAlignmentModeAuto);
        request->computeAllModes = true;
        const Alignment alignment = aligned(request);
        ASSERT_TRUE(alignment.mode == 2 || alignment.mode == 3) << alignment.mode;
        const Result::Pointer chosen = Result::resultForAlignmentMode(alignment.mode, alignment.results);
        ASSERT_TRUE(chosen);
        // transformB() carries a translation only and is the identity for a homography, so the
        // warp has to be read from the observation in mode 3.
        const QTransform placement = alignment.mode == 2
            ? chosen->transformB()
            : std::get<TSLHomographicAlignmentObservation>(chosen->alignmentObservation).warpTransform.transform();
        const QRectF extent = b.extent();
        // All four corners are tested because a wrong scale can leave the middle right: 0.2 % too
        // large about the centre moves the ends of a 600-pixel side by 0.6 pixel, beyond the
        // limit.
        for (const QPointF corner : {extent.topLeft(), extent.topRight(), extent.bottomLeft(), extent.bottomRight()}) {
            const QPointF placed = placement.map(corner);
            EXPECT_NEAR(placed.x(), corner.x() + row.dx, 0.5) << "mode " << alignment.mode;
            EXPECT_NEAR(placed.y(), corner.y() + row.dy, 0.5) << "mode " << alignment.mode;
        }
    }
}

TEST(TSLImageProcessor, EqualSizesThatAreNotPhotosStayAnchored)
{
    const QImage base = texturedPicture(460, 340);
    // The same pair as in the shifted photo test, where a registration won. Here equal sizes
    // together with homographicEligible at false keep the anchor, whatever the other models score.
    auto request = requestFor(TSLCIImage(base.copy(20, 20, 400, 300)), TSLCIImage(base.copy(32, 15, 400, 300)),
                              TSLImageAlignmentModeAuto);
    request->homographicEligible = false;
    request->computeAllModes = true;
    const Alignment alignment = aligned(request);
    EXPECT_EQ(alignment.mode, 1u);
    ASSERT_EQ(alignment.results.size(), 3); // the homography is computed, and never chosen
    EXPECT_TRUE(alignment.results[0]->isAutoSelectedChoice);
    EXPECT_FALSE(alignment.results[2]->isAutoSelectedChoice);
}

TEST(TSLImageProcessor, AnchorSearchMargin)
{
    struct Row
    {
        const char *name;
        quint64 requested;
        std::array<double, 9> scores;
        quint64 expected;
    };
    // Another anchor has to win by more than 0.001 over the best so far: 0.9005 gains 0.0005 on
    // 0.9 and loses, 0.9011 gains 0.0011 and wins. Equal scores therefore stay with the requested
    // anchor, or with the one tried earlier.
    const Row rows[] = {
        {"0.9005 does not beat 0.9", 0, {0.9, 0.9005, 0.9005, 0, 0, 0, 0, 0, 0}, 0},
        {"0.9011 does", 0, {0.9, 0.9011, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"a tie between later anchors: the lower-numbered", 4, {0, 0, 0.95, 0, 0.5, 0, 0.95, 0, 0}, 2},
        {"the requested anchor keeps a tie", 5, {0.7, 0, 0, 0, 0, 0.7, 0, 0, 0}, 5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The requested anchor's score is handed in; the function supplies the scores of the
        // others.
        EXPECT_EQ(Processor::bestAnchor(row.requested, row.scores[row.requested],
                                        [&](quint64 anchor) { return row.scores[anchor]; }),
                  row.expected);
    }
}

TEST(TSLImageProcessor, AnchorSearchOnImagesOfDifferentSizes)
{
    // B is A's top-right corner: only the top-right anchor lays it on A.
    const QImage picture = texturedPicture(80, 60);
    auto request = requestFor(TSLCIImage(picture), TSLCIImage(picture.copy(40, 0, 40, 30)), TSLImageAlignmentModeAuto);
    request->homographicEligible = false;
    const auto best = Processor::bestAnchorAlignmentResultForRequest(request, true);
    EXPECT_EQ(best->request->anchorAlignment, 3u);
    EXPECT_DOUBLE_EQ(best->score(), 1);
    // With the search switched off the request's own anchor, 0, is kept, although the top right
    // fits exactly.
    EXPECT_EQ(Processor::bestAnchorAlignmentResultForRequest(request, false)->request->anchorAlignment, 0u);
}

TEST(TSLImageProcessor, ModeChoice)
{
    struct Row
    {
        const char *name;
        Result::Pointer anchor, translational, homographic;
        quint64 expected;
    };
    // The translation's rows turn on small distances. A shift of (0.4, -0.7) stays below a pixel
    // and leaves the anchor in place despite its 0.95. A homography 0.002 pixel from the
    // translation counts as the same move, so the simpler model is kept although 0.96 beats 0.955;
    // at 0.018 pixel it counts as another and wins. A homography may also trail the best score
    // slightly: 0.8995 against 0.9 is accepted, 0.898 is not.
    const Row rows[] = {
        {"nothing registered", scored(1, 0.5), nullptr, nullptr, 1},
        {"a translation below a pixel", scored(1, 0.5), scored(2, 0.95, translationBy(0.4, -0.7)), nullptr, 1},
        {"a translation of 3 pixels", scored(1, 0.5), scored(2, 0.95, translationBy(3, 0)), nullptr, 2},
        {"a homography that is the same translation", scored(1, 0.5), scored(2, 0.955, translationBy(12, 5)),
         scored(3, 0.96, homographyBy(12.002, 5)), 2},
        {"a homography that is another translation", scored(1, 0.5), scored(2, 0.955, translationBy(12.02, 5)),
         scored(3, 0.96, homographyBy(12.002, 5)), 3},
        {"the translation is not reasonable", scored(1, 0.5), scored(2, 0.7, translationBy(12, 5)),
         scored(3, 0.96, homographyBy(12.002, 5)), 3},
        {"a homography within 0.001 of the best", scored(1, 0.9), nullptr, scored(3, 0.8995), 3},
        {"a homography below the best by more", scored(1, 0.9), nullptr, scored(3, 0.898), 1},
        {"the translation wins over the homography", scored(1, 0.2), scored(2, 0.9, translationBy(5, 5)),
         scored(3, 0.5), 2},
        {"a result without a score counts absent", scored(1, 0.2), nullptr,
         [] {
             auto h = scored(3, 0.99);
             h->alignmentQualityScore.reset();
             return h;
         }(),
         1},
        {"a scored result without images counts", scored(1, 0.2), nullptr,
         [] {
             // The choice must go by the score alone, since registrations that are scored but not
             // shown hold no placed images.
             auto h = scored(3, 0.99);
             h->imageA = h->imageB = TSLCIImage();
             return h;
         }(),
         3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Processor::selectBestAlignmentMode(row.anchor, row.translational, row.homographic), row.expected);
    }
}

TEST(TSLImageProcessor, CoverageCorrection)
{
    const QRectF extent(0, 0, 100, 100);
    struct Row
    {
        const char *name;
        double shift;
        double score;
        double corrected;
    };
    // A shift of 10 leaves 90 % covered, and 0.6 / 0.9 = 0.667. With 60 % covered the same
    // division would give 1, but the result stops at 0.8, so a small overlap cannot turn a
    // middling score into a perfect one. In the last row 0.9 / 0.8 = 1.125 is held at 1.
    const Row rows[] = {
        {"60 % covered", 40, 0.6, 0.8},
        {"90 % covered", 10, 0.6, 0.6 / 0.9},
        {"clamped", 20, 0.9, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto warp = std::get<TSLHomographicAlignmentObservation>(homographyBy(row.shift, 0));
        EXPECT_NEAR(Processor::coverageCorrectedScore(row.score, warp, extent, extent), row.corrected, 1e-6);
    }
}

TEST(TSLImageProcessor, ContentRectanglesAndPaths)
{
    const TSLCIImage image = solidImage(50, 40, Qt::red);
    const TSLCIImage container = solidImage(100, 80, Qt::red);
    // Anchor 4 puts the image at the right edge, x = 100 - 50, and halfway up, y = (80 - 40) / 2.
    EXPECT_EQ(Processor::contentRectForImage(image, container, 1, 4, {}), QRectF(50, 20, 50, 40));
    EXPECT_EQ(Processor::contentRectForImage(image, container, 1, 8, {}), QRectF(0, 20, 50, 40));
    // Mode 0 is placed by the anchor too, and the manual transform comes on top: the centred
    // origin (25, 20) moves by (1, 2) to (26, 22).
    EXPECT_EQ(Processor::contentRectForImage(image, container, 0, 0, QTransform::fromTranslate(1, 2)),
              QRectF(26, 22, 50, 40));
    EXPECT_EQ(Processor::contentRectForImage(image, container, 2, 0, {}, translationBy(5, -3), false),
              QRectF(5, -3, 50, 40));
    // With the last argument true the image keeps its own place and the translation is ignored;
    // with false, above, it is moved.
    EXPECT_EQ(Processor::contentRectForImage(image, container, 2, 0, {}, translationBy(5, -3), true),
              QRectF(0, 0, 50, 40));
    EXPECT_FALSE(Processor::contentRectForImage(image, container, 7, 0, {}).has_value());
    EXPECT_FALSE(Processor::contentPathForImage(image, container, 7, 0, {}, {}, true).has_value());
    EXPECT_FALSE(Processor::contentRectForImage(TSLCIImage(), container, 1, 0, {}).has_value());

    // The observation outweighs the mode and the anchor here: centred, the path would start at
    // (25, 20), but it follows the warp to (10, 0).
    const auto path = Processor::contentPathForImage(image, container, 0, 0, {}, homographyBy(10, 0), false);
    ASSERT_TRUE(path.has_value());
    // A start point and four lines, the last one back to the start: a warped rectangle need not
    // stay a rectangle, so it is drawn as a closed outline.
    EXPECT_EQ(path->elementCount(), 5);
    EXPECT_EQ(path->boundingRect(), QRectF(10, 0, 50, 40));
}

TEST(TSLImageProcessor, ErrorsOfTheUpdates)
{
    struct Row
    {
        const char *name;
        std::function<void(const Processor::UpdateCompletion &)> call;
        qint64 code;
        QString description;
    };
    auto noSources = scored(1, 0.5);
    auto registeredWithoutObservation = scored(2, 0.5);
    // Source images are added so that the checks for them pass and the missing observation, or the
    // wrong mode for an anchor update, is what gets reported.
    registeredWithoutObservation->request = requestFor(solidImage(2, 2, Qt::red), solidImage(2, 2, Qt::red), 2);
    const Row rows[] = {
        {"no result", [](auto done) { Processor::updateAlignmentResult(nullptr, {}, done); }, 1000,
         "Invalid result or missing request"},
        {"no result for the anchor update",
         [](auto done) { Processor::updateAnchorAlignmentResult(nullptr, 0, {}, done); }, 1000,
         "Invalid result or missing request"},
        {"anchor update of another mode",
         [&](auto done) { Processor::updateAnchorAlignmentResult(registeredWithoutObservation, 0, {}, done); }, 1001,
         "This method is only applicable to anchor alignment results"},
        {"no source images", [&](auto done) { Processor::updateAlignmentResult(noSources, {}, done); }, 1002,
         "Both source images are nil"},
        {"no source images for the anchor update",
         [&](auto done) { Processor::updateAnchorAlignmentResult(noSources, 0, {}, done); }, 1002,
         "Both source images are nil"},
        {"registered result without observation",
         [&](auto done) { Processor::updateAlignmentResult(registeredWithoutObservation, {}, done); }, 1000,
         "AI alignment result missing observation"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        int calls = 0;
        row.call([&](const Result::Pointer &result, const PLError &error) {
            ++calls;
            EXPECT_FALSE(result);
            EXPECT_EQ(error.domain(), QStringLiteral("com.tessellarium.imageprocessor"));
            EXPECT_EQ(error.code(), row.code);
            EXPECT_EQ(error.localizedDescription(), row.description);
        });
        // The completion must be called exactly once and before the update returns; it writes to
        // locals of this loop by reference.
        EXPECT_EQ(calls, 1);
    }

    int calls = 0;
    Processor::createRegisteredAlignedImages(
        solidImage(2, 2, Qt::red), TSLCIImage(), translationBy(1, 0), {},
        [&](const TSLCIImage &a, const TSLCIImage &b, const PLError &error, double score) {
            ++calls;
            EXPECT_TRUE(a.isNull() && b.isNull());
            EXPECT_EQ(error.code(), 1000);
            EXPECT_EQ(error.localizedDescription(), Processor::InvalidInputsMessage);
            EXPECT_EQ(score, 0);
        });
    EXPECT_EQ(calls, 1);
}

TEST(TSLImageProcessor, UpdatingAnAnchorResultMovesB)
{
    const TSLCIImage a = solidImage(10, 10, Qt::red);
    const TSLCIImage b = solidImage(4, 4, Qt::red);
    // B starts out centred on A; the update then changes the anchor and the manual transform
    // together, and the new result's request must record both.
    const auto original = Processor::anchorAlignmentResultForRequest(requestFor(a, b, 1), 0);
    Result::Pointer updated;
    Processor::updateAnchorAlignmentResult(original, 6, QTransform::fromTranslate(-2, 0),
                                           [&](const Result::Pointer &result, const PLError &) { updated = result; });
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->request->anchorAlignment, 6u);
    EXPECT_EQ(updated->request->manualTransform, QTransform::fromTranslate(-2, 0));
    // B at the bottom left, then 2 pixels further left: the container grows.
    EXPECT_EQ(updated->imageB.extent(), QRectF(-2, 0, 12, 10));
    EXPECT_EQ(updated->imageA.extent(), QRectF(-2, 0, 12, 10));
    EXPECT_EQ(colorAtExtentPoint(updated->imageB, -2, 0), QColor(Qt::red));
    EXPECT_EQ(colorAtExtentPoint(updated->imageB, 2, 0), QColor(Qt::transparent));
    EXPECT_EQ(updated->score(), original->score()); // the placement's score, without the manual move
}

TEST(TSLImageProcessor, DisplayImages)
{
    const TSLCIImage a = solidImage(2, 2, Qt::red);
    const TSLCIImage b = solidImage(2, 2, Qt::blue);
    // The argument after the two images picks which one is shown in mode 1: 0 for A and 1 for B.
    // Mode 0 shows nothing, and the difference in mode 3 needs valid colours.
    EXPECT_EQ(Processor::displayImageForMode(1, a, b, 0, 0, 0.85, Qt::black, Qt::white), a);
    EXPECT_EQ(Processor::displayImageForMode(1, a, b, 1, 0, 0.85, Qt::black, Qt::white), b);
    EXPECT_TRUE(Processor::displayImageForMode(0, a, b, 0, 0, 0.85, Qt::black, Qt::white).isNull());
    EXPECT_TRUE(Processor::displayImageForMode(3, a, b, 0, 0, 0.85, Qt::black, QColor()).isNull());
    const TSLCIImage difference = Processor::displayImageForMode(3, a, b, 0, 0, 1, Qt::black, Qt::white);
    EXPECT_EQ(colorAtExtentPoint(difference, 0, 0), QColor(Qt::white));
}

TEST(TSLImageProcessor, ResultsAndWarps)
{
    auto result = scored(2, 0.5, homographyBy(3, 4));
    // A homography cannot be given as B's plain translation, so this is the identity and not an
    // approximation of the shift by (3, 4).
    EXPECT_EQ(result->transformB(), QTransform());
    EXPECT_FALSE(result->isReasonable());
    auto first = scored(2, 0.8);
    // The first result of the mode is returned, not the best: 0.8 comes before 0.9 in the list.
    EXPECT_EQ(Result::resultForAlignmentMode(2, {scored(1, 1), first, scored(2, 0.9)}), first);
    EXPECT_EQ(NSStringFromTSLImageAlignmentMode(4), QStringLiteral("Unknown"));
    EXPECT_EQ(NSStringFromTSLImageAlignmentMode(1), QStringLiteral("Anchor Alignment"));

    const auto warp = std::get<TSLHomographicAlignmentObservation>(homographyBy(3, 4)).warpTransform;
    const auto corners = TSLWarpRectCorners(QRectF(0, 0, 10, 20), warp);
    // The corners begin at the top left, where y is largest: (0, 20) moved by (3, 4) is (3, 24).
    // Index 2 is the opposite corner, (10, 0), moved to (13, 4).
    EXPECT_EQ(corners[0], QPointF(3, 24));
    EXPECT_EQ(corners[2], QPointF(13, 4));
    TSLWarpMatrix inverse;
    ASSERT_TRUE(TSLInvertWarpMatrix(&inverse, warp));
    EXPECT_EQ(TSLWarpPoint(QPointF(3, 24), inverse), QPointF(0, 20));
    EXPECT_FALSE(TSLInvertWarpMatrix(nullptr, warp));
    TSLWarpMatrix singular;
    // A column of zeros makes the determinant zero, so no inverse exists and the call reports
    // failure.
    singular.columns[0] = {0, 0, 0};
    EXPECT_FALSE(TSLInvertWarpMatrix(&inverse, singular));
    // The corners may come in any arrangement after a warp, so the bounds take the extremes of
    // each axis: x from 0 to 4 and y from 1 to 6, which gives a height of 5.
    EXPECT_EQ(Processor::boundingRectForWarpedCorners({1, 5}, {4, 6}, {0, 2}, {3, 1}), QRectF(0, 1, 4, 5));
}
