/*
 * Finds how image B best lies on image A and makes the placed images, their scores and their
 * outlines. alignImagesWithRequest scores the anchor placement on a one-thread pool, then starts
 * the registrations from the main thread; each is scored on the pool and posted back, where join
 * counts them down in a shared AlignmentRun. The last one in triggers the choice of mode, and only
 * the registration to be shown gets full-size images before the completion runs. The run's results
 * and count change on the main thread alone, so they need no lock. The update methods redo a
 * single result within the call.
 */
#include "TSLImageProcessor.h"

#include "TSLImageRegistration.h"
#include "TSLImageResampling.h"
#include "TSLTiffData.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <cmath>

namespace {

// Serves both for the scale, shear and perspective terms of a homography and for the distance
// between its shift and the translation's.
constexpr double kReasonableTranslationTolerance = 0.01;
// Scores are divided by at least this much, so a partly covered pair gains a third at most.
constexpr double kMinimumCoverage = 0.75;
// Widths or heights that differ by up to half a unit count as equal, which absorbs fractional
// extents.
constexpr double kSizeTolerance = 0.5;

PLError processorError(qint64 code, const QString &message)
{
    return PLError(TSLImageProcessor::ErrorDomain, code, {{PLError::LocalizedDescriptionKey, message}});
}

// A null image gives an empty rectangle, which leaves the other extent unchanged in a union.
QRectF extentOf(const TSLCIImage &image)
{
    return image.isNull() ? QRectF() : image.extent();
}

double areaOf(const QRectF &rect)
{
    return rect.width() * rect.height();
}

// Only sizes count, not origins, so two equal images lying apart still match.
bool sameSize(const TSLCIImage &a, const TSLCIImage &b)
{
    return std::abs(a.extent().width() - b.extent().width()) <= kSizeTolerance
        && std::abs(a.extent().height() - b.extent().height()) <= kSizeTolerance;
}

// B moved by the manual transform, both placed in the union of their extents;
// A never moves.
void applyManualTransform(TSLCIImage &a, TSLCIImage &b, const QTransform &manualTransform)
{
    // Without a manual move both images keep the container they already have.
    if (b.isNull() || manualTransform.isIdentity())
        return;
    const TSLCIImage moved = TSLImageByApplyingTransform(b, manualTransform);
    // The union is taken after the move, so the container grows to hold B: A from 0 to 100 and an
    // equal B moved by 30 give a container 130 wide. A is placed in it again so that both images
    // share one extent.
    const QRectF both = extentOf(a).united(moved.extent());
    if (!a.isNull())
        a = TSLContainerImageWithRect(a, both);
    b = TSLContainerImageWithRect(moved, both);
}

TSLImageProcessor::RequestPointer requestWithManualTransform(const TSLImageAlignmentRequest &old,
                                                             const QTransform &manualTransform, quint64 anchor)
{
    // A new request is built because the old one is still shared with the result being updated.
    auto request = std::make_shared<TSLImageAlignmentRequest>();
    request->imageA = old.imageA;
    request->imageB = old.imageB;
    request->alignmentMode = old.alignmentMode;
    request->anchorAlignment = anchor;
    request->manualTransform = manualTransform;
    request->computeAllModes = old.computeAllModes;
    return request;
}

// Answers the identity for a missing result or another kind of observation, so callers can read dx
// and dy without a check.
QTransform translationOf(const TSLImageProcessor::ResultPointer &result)
{
    if (!result)
        return {};
    if (const auto *t = std::get_if<TSLTranslationalAlignmentObservation>(&result->alignmentObservation))
        return t->alignmentTransform;
    return {};
}

// A registration that was scored; its images are made only once it is chosen.
bool isPresent(const TSLImageProcessor::ResultPointer &result)
{
    return result && result->alignmentQualityScore.has_value();
}

// A shift of less than one unit in both directions counts as no shift and is reported as the
// anchor mode: (0.6, -0.9) gives anchor, (0.6, 1.0) gives translational.
quint64 translationCheck(const TSLImageProcessor::ResultPointer &translational)
{
    const QTransform t = translationOf(translational);
    return std::abs(t.dx()) < 1 && std::abs(t.dy()) < 1 ? TSLImageAlignmentModeAnchor
                                                        : TSLImageAlignmentModeTranslational;
}

// A homography that is only the translation already found, within 0.01.
bool homographyIsTheTranslation(const TSLImageProcessor::ResultPointer &homographic,
                                const TSLImageProcessor::ResultPointer &translational)
{
    const auto *h = std::get_if<TSLHomographicAlignmentObservation>(&homographic->alignmentObservation);
    if (!h)
        return false;
    const auto &[c0, c1, c2] = h->warpTransform.columns;
    // A homography means the same after scaling all its entries, so they are divided by the last
    // one before comparing: a diagonal of 2 with a last column of (10, 6, 2) is the shift (5, 3).
    // A zero here would make the division meaningless.
    const double m = c2[2];
    if (m == 0)
        return false;
    const double tolerance = kReasonableTranslationTolerance;
    // The first two columns must be close to (1, 0, 0) and (0, 1, 0): no scale, no rotation or
    // shear, and no perspective in the third entries.
    const bool pureTranslation = std::abs(c0[0] / m - 1) <= tolerance && std::abs(c1[1] / m - 1) <= tolerance
        && std::abs(c1[0] / m) <= tolerance && std::abs(c0[1] / m) <= tolerance && std::abs(c0[2] / m) <= tolerance
        && std::abs(c1[2] / m) <= tolerance;
    const QTransform t = translationOf(translational);
    // The shift has to agree as well: (5.005, 3) matches a translation of (5, 3), while (5.02, 3)
    // does not.
    return pureTranslation && std::abs(c2[0] / m - t.dx()) < tolerance && std::abs(c2[1] / m - t.dy()) < tolerance;
}

// A pair of one size moved apart overlaps only in part, whichever model
// moved it: a translation's score is lifted for the cover it lacks as a
// homography's is, or a slightly scaled homography would win over the exact
// shift by its model alone.
double sameSizeCorrectedScore(double score, const TSLImageAlignmentObservation &observation, const TSLCIImage &a,
                              const TSLCIImage &b)
{
    // A pair of different sizes keeps its score as measured.
    if (!sameSize(a, b))
        return score;
    if (const auto *homography = std::get_if<TSLHomographicAlignmentObservation>(&observation))
        return TSLImageProcessor::coverageCorrectedScore(score, *homography, a.extent(), b.extent());
    // The shift is written as a warp matrix so that both models go through the same coverage
    // formula.
    if (const auto *translation = std::get_if<TSLTranslationalAlignmentObservation>(&observation))
        return TSLImageProcessor::coverageCorrectedScore(
            score, TSLHomographicAlignmentObservation{TSLWarpMatrix::fromTransform(translation->alignmentTransform)},
            a.extent(), b.extent());
    return score;
}

// One run of alignImagesWithRequest: what the main thread keeps until the join.
struct AlignmentRun
{
    // Set before the first task starts and not replaced afterwards, which lets the workers read
    // it.
    TSLImageProcessor::RequestPointer request;
    TSLImageProcessor::AlignCompletion completion;
    QList<TSLImageProcessor::ResultPointer> results;
    // Kept apart from results until the join, so that the list runs anchor, translational,
    // homographic whichever registration finishes first.
    TSLImageProcessor::ResultPointer translational;
    TSLImageProcessor::ResultPointer homographic;
    // Registrations still out; a failed one is counted down too.
    int pending = 0;
};

// Where registered images are warped, placed and scored: full-size work of
// seconds for large images, kept off the main thread. One at a time, so that
// the two registrations' images are not made side by side.
QThreadPool &alignedImagesPool()
{
    // The pool is held by a pointer and not deleted, so no destructor waits for its tasks when the
    // process ends.
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        made->setObjectName(QStringLiteral("app.tessellarium.aligned-images"));
        return made;
    }();
    return *pool;
}

// The registered result the answer shows gets its full-size images, on the
// worker, before the answer is reported; the others keep only their scores.
void complete(const std::shared_ptr<AlignmentRun> &run, quint64 effective)
{
    // Null for the anchor mode, whose images were made along with its score, and for a
    // registration that failed. The results are then reported as they stand.
    const TSLImageProcessor::ResultPointer shown = effective == TSLImageAlignmentModeTranslational ? run->translational
        : effective == TSLImageAlignmentModeHomographic                                            ? run->homographic
                                                                                                   : nullptr;
    if (!shown) {
        run->completion(run->results, effective);
        return;
    }
    // The shared pointers in the capture keep the run and the result alive until the posted call
    // has finished.
    alignedImagesPool().start([run, shown, effective] {
        const TSLImageAlignmentRequest &r = *run->request;
        auto [a, b] = TSLImageProcessor::registeredPlacedImages(r.imageA, r.imageB, shown->alignmentObservation,
                                                                r.manualTransform);
        // The worker only computes. Both images are stored on the main thread right before the
        // completion, so other code there does not meet a result with one image set and the other
        // missing.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [run, shown, effective, a = std::move(a), b = std::move(b)] {
                shown->imageA = a;
                shown->imageB = b;
                run->completion(run->results, effective);
            },
            Qt::QueuedConnection);
    });
}

// Has to run once for each registration started, failed or not, or the count stays above zero and
// the completion is not called. With two out, the first call lowers pending from 2 to 1 and
// returns; the second goes on with both results in place.
void join(const std::shared_ptr<AlignmentRun> &run)
{
    if (--run->pending > 0)
        return;
    if (run->translational)
        run->results.append(run->translational);
    if (run->homographic)
        run->results.append(run->homographic);
    const TSLImageAlignmentRequest &r = *run->request;
    // The first entry is the anchor result, put there by registerModes. A homography that is not
    // eligible can still be listed when it was asked for, but it is kept out of the choice.
    quint64 selected = TSLImageProcessor::selectBestAlignmentMode(run->results.first(), run->translational,
                                                                  r.homographicEligible ? run->homographic : nullptr);
    // A pair of equal size that is not eligible for a homography falls back to the anchor mode,
    // whatever the translation scored.
    if (!r.homographicEligible && r.imageA.extent().size() == r.imageB.extent().size())
        selected = TSLImageAlignmentModeAnchor;
    // With computeAllModes the choice is marked even when a particular mode was requested; the
    // answer below still shows the requested one.
    if (r.alignmentMode == TSLImageAlignmentModeAuto || r.computeAllModes) {
        for (const auto &result : run->results)
            result->isAutoSelectedChoice = result->alignmentMode == selected;
    }
    complete(run, r.alignmentMode != TSLImageAlignmentModeAuto ? r.alignmentMode : selected);
}

// The registration scored on a warp of B that is dropped at once; none when
// B cannot be warped.
TSLImageProcessor::ResultPointer registeredResult(const TSLImageProcessor::RequestPointer &request, qint64 mechanism,
                                                  const TSLImageAlignmentObservation &observation)
{
    const std::optional<double> score
        = TSLImageProcessor::registeredAlignmentScore(request->imageA, request->imageB, observation);
    if (!score)
        return nullptr;
    // The images stay null here; complete fills them in if this result is the one shown.
    auto result = std::make_shared<TSLImageAlignmentResult>(request);
    result->alignmentMode = mechanism == TSLImageRegistrationMechanismTranslational ? TSLImageAlignmentModeTranslational
                                                                                    : TSLImageAlignmentModeHomographic;
    result->alignmentQualityScore = score;
    result->alignmentObservation = observation;
    return result;
}

// Posted instead of called, so that storing the result and counting it happen in one step on the
// main thread, whichever thread the caller is on. A null result stands for a registration that
// failed.
void joinOnMainThread(const std::shared_ptr<AlignmentRun> &run, qint64 mechanism,
                      const TSLImageProcessor::ResultPointer &result)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [run, result, mechanism] {
            (mechanism == TSLImageRegistrationMechanismTranslational ? run->translational : run->homographic) = result;
            join(run);
        },
        Qt::QueuedConnection);
}

void registerMode(const std::shared_ptr<AlignmentRun> &run, qint64 mechanism)
{
    const TSLImageProcessor::RequestPointer request = run->request;
    // B is passed as the floating image and A as the one that stays, so the observation is later
    // applied to B.
    TSLImageRegistration::sharedInstance().alignmentObservationForFloatingImage(
        request->imageB, request->imageA, mechanism,
        [run, request, mechanism](const TSLImageAlignmentObservation &observation, const PLError &error) {
            // A failure is joined as well, as a null result, because the run waits for the full
            // count.
            if (!error.isNull() || std::holds_alternative<std::monostate>(observation)) {
                joinOnMainThread(run, mechanism, nullptr);
                return;
            }
            // Scoring warps B and so goes to the pool. The task takes a copy of the observation,
            // as the callback holds only a reference to it.
            alignedImagesPool().start([run, request, mechanism, observation] {
                joinOnMainThread(run, mechanism, registeredResult(request, mechanism, observation));
            });
        });
}

// Starts the registrations the request asks for, once its anchor result is in.
void registerModes(const std::shared_ptr<AlignmentRun> &run, const TSLImageProcessor::ResultPointer &best)
{
    // Without an anchor result the answer is an empty list and mode 0.
    if (!best) {
        run->completion({}, 0);
        return;
    }
    const TSLImageAlignmentRequest &request = *run->request;
    const quint64 mode = request.alignmentMode;
    // Auto runs the translational registration in any case and the homographic one only for an
    // eligible request. A request for one registered mode runs that one alone, and computeAllModes
    // runs both, eligible or not.
    const bool translational
        = request.computeAllModes || mode == TSLImageAlignmentModeAuto || mode == TSLImageAlignmentModeTranslational;
    const bool homographic = mode == TSLImageAlignmentModeHomographic || request.computeAllModes
        || (mode == TSLImageAlignmentModeAuto && request.homographicEligible);
    run->results = {best};
    // The count is complete before either registration starts, so the first to finish cannot be
    // taken for the last.
    run->pending = int(translational) + int(homographic);
    if (run->pending == 0) { // a mode outside 0 to 3 registers nothing
        // join takes one off before it tests, so a count of 1 lets it run straight through with
        // the anchor result alone.
        run->pending = 1;
        join(run);
        return;
    }
    if (translational)
        registerMode(run, TSLImageRegistrationMechanismTranslational);
    if (homographic)
        registerMode(run, TSLImageRegistrationMechanismHomographic);
}

// An anchor result (mode 1) answering the request: the anchor-aligned images and their score.
TSLImageProcessor::ResultPointer anchorResult(TSLImageProcessor::RequestPointer request, quint64 anchor)
{
    auto result = std::make_shared<TSLImageAlignmentResult>(request);
    result->alignmentMode = TSLImageAlignmentModeAnchor;
    // The completion is called before createAnchorAlignedImages returns, so it may capture by
    // reference and the result is filled in by the time it is handed back.
    TSLImageProcessor::createAnchorAlignedImages(request->imageA, request->imageB, anchor, request->manualTransform,
                                                 [&](const TSLCIImage &a, const TSLCIImage &b, double score) {
                                                     result->alignmentQualityScore = score;
                                                     result->imageA = a;
                                                     result->imageB = b;
                                                 });
    return result;
}

// Why a result cannot be updated, checked in the order the updates report.
PLError updateError(const TSLImageProcessor::ResultPointer &result, bool anchorResultsOnly)
{
    if (!result || !result->request)
        return processorError(TSLImageProcessor::InvalidInputError, TSLImageProcessor::InvalidResultMessage);
    if (anchorResultsOnly && result->alignmentMode != TSLImageAlignmentModeAnchor)
        return processorError(TSLImageProcessor::NotAnAnchorResultError, TSLImageProcessor::NotAnAnchorResultMessage);
    // One source image is enough here, since an anchor placement also works with a single image. A
    // registered result still needs both, which createRegisteredAlignedImages checks.
    if (result->request->imageA.isNull() && result->request->imageB.isNull())
        return processorError(TSLImageProcessor::NoSourceImagesError, TSLImageProcessor::NoSourceImagesMessage);
    return {};
}

} // namespace

// Completes within the call when an anchor placement is all that is needed or an image is missing.
// Otherwise it returns first, and the completion comes later through the main thread's event loop.
void TSLImageProcessor::alignImagesWithRequest(const RequestPointer &request, AlignCompletion completion)
{
    if (!completion)
        return;
    if (!request) {
        completion({}, 0);
        return;
    }
    const quint64 mode = request->alignmentMode;
    const bool bothImages = !request->imageA.isNull() && !request->imageB.isNull();
    // Other anchors are tried only in Auto, for a pair of different sizes that is not eligible for
    // a homography; otherwise the requested anchor stands.
    const bool evaluateAll = mode == TSLImageAlignmentModeAuto && !request->homographicEligible && bothImages
        && !sameSize(request->imageA, request->imageB);
    // With an image missing there is nothing to register, so whatever the mode, the answer is an
    // anchor result for what is there.
    if ((mode == TSLImageAlignmentModeAnchor && !request->computeAllModes) || !bothImages) {
        const ResultPointer best = bestAnchorAlignmentResultForRequest(request, evaluateAll);
        completion(best ? QList<ResultPointer>{best} : QList<ResultPointer>{},
                   best ? quint64(TSLImageAlignmentModeAnchor) : 0);
        return;
    }
    auto run = std::make_shared<AlignmentRun>();
    run->request = request;
    run->completion = std::move(completion);
    // The anchor placements are scored by a pass over both images: on the
    // worker, so that the pair is on screen before any score is known.
    alignedImagesPool().start([run, evaluateAll] {
        const ResultPointer best = bestAnchorAlignmentResultForRequest(run->request, evaluateAll);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [run, best] { registerModes(run, best); }, Qt::QueuedConnection);
    });
}

void TSLImageProcessor::createAnchorAlignedImages(const TSLCIImage &a, const TSLCIImage &b, quint64 anchor,
                                                  const QTransform &manualTransform, const AnchorCompletion &completion)
{
    // Stays 0 when either image is missing.
    double score = 0;
    if (!a.isNull() && !b.isNull()) {
        const QRectF both = a.extent().united(b.extent());
        // Scored on the anchor placement alone. The manual transform comes in only afterwards, so
        // moving B by hand does not change an anchor score.
        score = TSLImageRegistration::alignmentQualityScoreForAlignedImage(
            TSLImageByApplyingTransform(b, TSLTransformForContainerRect(b, both, anchor)),
            TSLImageByApplyingTransform(a, TSLTransformForContainerRect(a, both, anchor)));
    }
    const auto [alignedA, alignedB] = anchorPlacedImages(a, b, anchor, manualTransform);
    completion(alignedA, alignedB, score);
}

std::pair<TSLCIImage, TSLCIImage> TSLImageProcessor::anchorPlacedImages(const TSLCIImage &a, const TSLCIImage &b,
                                                                        quint64 anchor,
                                                                        const QTransform &manualTransform)
{
    // Two images share the union of their extents, and a single image is its own container. With
    // neither, the rectangle stays empty and is not used.
    QRectF both;
    if (!a.isNull() && !b.isNull())
        both = a.extent().united(b.extent());
    else if (!a.isNull() || !b.isNull())
        both = a.isNull() ? b.extent() : a.extent();
    TSLCIImage alignedA = a.isNull() ? TSLCIImage() : TSLContainerImageWithRect(a, both, anchor);
    TSLCIImage alignedB = b.isNull() ? TSLCIImage() : TSLContainerImageWithRect(b, both, anchor);
    applyManualTransform(alignedA, alignedB, manualTransform);
    return {alignedA, alignedB};
}

TSLImageProcessor::ResultPointer TSLImageProcessor::anchorAlignmentResultForRequest(const RequestPointer &request,
                                                                                    quint64 anchor)
{
    if (!request)
        return nullptr;
    return anchorResult(copiedRequestFromRequest(request, anchor), anchor);
}

TSLImageProcessor::RequestPointer TSLImageProcessor::copiedRequestFromRequest(const RequestPointer &request,
                                                                              quint64 anchor)
{
    if (!request)
        return nullptr;
    // A whole copy, so that settings other than the anchor carry over unchanged.
    auto copy = std::make_shared<TSLImageAlignmentRequest>(*request);
    copy->anchorAlignment = anchor;
    return copy;
}

TSLImageProcessor::ResultPointer TSLImageProcessor::bestAnchorAlignmentResultForRequest(const RequestPointer &request,
                                                                                        bool evaluateAllAlignments)
{
    // The anchor can be read only from a request that exists; the 0 has no effect, as a null
    // request gives a null result.
    const ResultPointer own = anchorAlignmentResultForRequest(request, request ? request->anchorAlignment : 0);
    if (!own || !evaluateAllAlignments || request->imageA.isNull() || request->imageB.isNull()
        || sameSize(request->imageA, request->imageB))
        return own;
    // Indexed by anchor value. Each candidate's full result is kept, so the winner need not be
    // made a second time.
    std::array<ResultPointer, TSLImageAnchorAlignmentLeft + 1> tried;
    const quint64 anchor = bestAnchor(request->anchorAlignment, own->score(), [&](quint64 candidate) {
        tried[candidate] = anchorAlignmentResultForRequest(request, candidate);
        return tried[candidate]->score();
    });
    // The requested anchor has no entry in tried, because bestAnchor skips it, so its own result
    // is returned.
    return anchor == request->anchorAlignment ? own : tried[anchor];
}

quint64 TSLImageProcessor::bestAnchor(quint64 requested, double requestedScore,
                                      const std::function<double(quint64)> &scoreOf)
{
    quint64 best = requested;
    double bestScore = requestedScore;
    for (quint64 anchor = 0; anchor <= TSLImageAnchorAlignmentLeft; ++anchor) {
        if (anchor == requested)
            continue;
        const double score = scoreOf(anchor);
        // A candidate has to win by more than the epsilon, so a near tie stays with the requested
        // anchor or, among the others, with the one tried earlier.
        if (score > bestScore + ScoreEpsilon) {
            best = anchor;
            bestScore = score;
        }
    }
    return best;
}

double TSLImageProcessor::coverageCorrectedScore(double score, const TSLHomographicAlignmentObservation &observation,
                                                 const QRectF &extentA, const QRectF &extentB)
{
    const TSLWarpedQuad quad = TSLMakeWarpedQuad(extentB, observation.warpTransform);
    // Coverage is measured on the bounding box of the warped image, so a rotated B counts with its
    // whole box.
    const QRectF warped = boundingRectForWarpedCorners(quad.topLeft, quad.topRight, quad.bottomLeft, quad.bottomRight);
    const QRectF covered = warped.intersected(extentA);
    double coverage = 0;
    if (covered.width() > 0 && covered.height() > 0) {
        const double smaller = std::min(areaOf(extentA), areaOf(warped));
        // The overlap as a share of the smaller rectangle: two 100 x 100 images shifted by 20 in x
        // overlap in 80 x 100, a coverage of 0.8. An area of zero gives no coverage instead of a
        // division by zero.
        coverage = smaller > 0 ? std::min(areaOf(covered) / smaller, 1.0) : 0;
    }
    // A score of 0.72 at coverage 0.8 becomes 0.9. At coverage 0.5 the floor of 0.75 is used and
    // gives 0.96. The clamp keeps a lifted score from passing 1.
    return std::clamp(score / std::max(coverage, kMinimumCoverage), 0.0, 1.0);
}

void TSLImageProcessor::createRegisteredAlignedImages(const TSLCIImage &a, const TSLCIImage &b,
                                                      const TSLImageAlignmentObservation &observation,
                                                      const QTransform &manualTransform,
                                                      const RegisteredCompletion &completion)
{
    if (a.isNull() || b.isNull() || std::holds_alternative<std::monostate>(observation)) {
        completion({}, {}, processorError(InvalidInputError, InvalidInputsMessage), 0);
        return;
    }
    TSLImageRegistration::sharedInstance().registerFloatingImage(
        b, a, observation,
        [&](const TSLCIImage &alignedB, const TSLCIImage &alignedA, const PLError &error, double score) {
            if (!error.isNull()) {
                completion({}, {}, error, 0);
                return;
            }
            // The correction takes the sources a and b, not the aligned pair, since it asks
            // whether the sources have one size and how far B's own extent is moved.
            score = sameSizeCorrectedScore(score, observation, a, b);
            TSLCIImage finalA = alignedA;
            TSLCIImage finalB = alignedB;
            // Applied after scoring, so the score describes the registration without the move made
            // by hand.
            applyManualTransform(finalA, finalB, manualTransform);
            completion(finalA, finalB, {}, score);
        });
}

std::optional<double> TSLImageProcessor::registeredAlignmentScore(const TSLCIImage &a, const TSLCIImage &b,
                                                                  const TSLImageAlignmentObservation &observation)
{
    if (a.isNull() || b.isNull() || std::holds_alternative<std::monostate>(observation))
        return std::nullopt;
    const std::optional<double> aligned
        = TSLImageRegistration::alignmentQualityScoreForFloatingImage(b, a, observation);
    // An absent score is not a score of 0: registeredResult turns it into a missing result, while
    // a 0 still takes part in the choice.
    if (!aligned)
        return std::nullopt;
    return sameSizeCorrectedScore(*aligned, observation, a, b);
}

std::pair<TSLCIImage, TSLCIImage>
TSLImageProcessor::registeredPlacedImages(const TSLCIImage &a, const TSLCIImage &b,
                                          const TSLImageAlignmentObservation &observation,
                                          const QTransform &manualTransform)
{
    QRectF both;
    TSLCIImage placedB;
    {
        // The warp lives only until it is placed, before A is.
        const TSLCIImage aligned = TSLImageRegistration::makeAlignedImageFromFloatingImage(b, observation);
        // When B cannot be warped, A is left out too, so the pair is there or missing as a whole.
        if (aligned.isNull())
            return {};
        both = aligned.extent().united(a.extent());
        placedB = TSLContainerImageWithRect(aligned, both);
    }
    TSLCIImage placedA = TSLContainerImageWithRect(a, both);
    applyManualTransform(placedA, placedB, manualTransform);
    return {placedA, placedB};
}

// Scores within ScoreEpsilon of the best count as the best. On such a tie a registration goes
// before the anchor, and a homography before a translation unless it is the same shift. With
// anchor 0.5, translation 0.9 and homography 0.6, gaps wider than the epsilon, the translation is
// taken, or the anchor mode if its shift is below one unit.
quint64 TSLImageProcessor::selectBestAlignmentMode(const ResultPointer &anchor, const ResultPointer &translational,
                                                   const ResultPointer &homographic)
{
    const double a = anchor ? anchor->score() : 0;
    const bool hasT = isPresent(translational);
    const bool hasH = isPresent(homographic);
    const double t = hasT ? translational->score() : 0;
    const double h = hasH ? homographic->score() : 0;
    if (!hasT && !hasH)
        return TSLImageAlignmentModeAnchor;
    if (hasT && !hasH) {
        const double best = std::max({0.0, t, a});
        return std::abs(t - best) <= ScoreEpsilon ? translationCheck(translational) : TSLImageAlignmentModeAnchor;
    }
    if (hasH && !hasT) {
        const double best = std::max({h, 0.0, a});
        return std::abs(h - best) <= ScoreEpsilon ? TSLImageAlignmentModeHomographic : TSLImageAlignmentModeAnchor;
    }
    const double best = std::max({h, t, a});
    // Here the homography is clearly beaten, so the choice is between the other two, with the
    // translation ahead on a tie.
    if (std::abs(h - best) > ScoreEpsilon)
        return std::abs(t - best) <= ScoreEpsilon ? translationCheck(translational) : TSLImageAlignmentModeAnchor;
    // A homography among the best still yields when it says no more than the translation, provided
    // that one scores at least 0.75. Below that the homography stands.
    if (translational->isReasonable() && homographyIsTheTranslation(homographic, translational))
        return translationCheck(translational);
    return TSLImageAlignmentModeHomographic;
}

void TSLImageProcessor::updateAlignmentResult(const ResultPointer &result, const QTransform &manualTransform,
                                              const UpdateCompletion &completion)
{
    if (!completion)
        return;
    if (const PLError error = updateError(result, false); !error.isNull()) {
        completion(nullptr, error);
        return;
    }
    // The move is applied to the request's source images and not to the images placed last time,
    // so updates replace one another instead of adding up: a shift of 10 followed by one of 30
    // leaves B moved by 30.
    const TSLImageAlignmentRequest &old = *result->request;
    const RequestPointer request = requestWithManualTransform(old, manualTransform, old.anchorAlignment);
    if (result->alignmentMode == TSLImageAlignmentModeAnchor) {
        // An anchor result is made anew, score included, with the anchor it had before.
        completion(anchorResult(request, old.anchorAlignment), {});
        return;
    }
    auto updated = std::make_shared<TSLImageAlignmentResult>(request);
    updated->alignmentMode = result->alignmentMode;
    if (std::holds_alternative<std::monostate>(result->alignmentObservation)) {
        completion(nullptr, processorError(InvalidInputError, MissingObservationMessage));
        return;
    }
    // The callback has to run before the call below returns, since failure and updated are read
    // right after it.
    PLError failure;
    createRegisteredAlignedImages(old.imageA, old.imageB, result->alignmentObservation, manualTransform,
                                  [&](const TSLCIImage &a, const TSLCIImage &b, const PLError &error, double score) {
                                      failure = error;
                                      updated->alignmentQualityScore = score;
                                      updated->alignmentObservation = result->alignmentObservation;
                                      updated->imageA = a;
                                      updated->imageB = b;
                                  });
    if (!failure.isNull())
        completion(nullptr, failure);
    else
        completion(updated, {});
}

void TSLImageProcessor::updateAnchorAlignmentResult(const ResultPointer &result, quint64 anchor,
                                                    const QTransform &manualTransform,
                                                    const UpdateCompletion &completion)
{
    if (!completion)
        return;
    // The stricter check refuses registered results, whose placement comes from an observation and
    // not from an anchor.
    if (const PLError error = updateError(result, true); !error.isNull()) {
        completion(nullptr, error);
        return;
    }
    // The new anchor goes into the request as well as into the placement, so a later
    // updateAlignmentResult starts from it.
    completion(anchorResult(requestWithManualTransform(*result->request, manualTransform, anchor), anchor), {});
}

std::optional<QRectF> TSLImageProcessor::contentRectForImage(const TSLCIImage &image, const TSLCIImage &container,
                                                             quint64 mode, quint64 anchor,
                                                             const QTransform &manualTransform)
{
    // With no observation the anchor mode places the image by its anchor, and the other known
    // modes centre it in the container.
    return contentRectForImage(image, container, mode, anchor, manualTransform, {}, true);
}

std::optional<QRectF> TSLImageProcessor::contentRectForImage(const TSLCIImage &image, const TSLCIImage &container,
                                                             quint64 mode, quint64 anchor,
                                                             const QTransform &manualTransform,
                                                             const TSLImageAlignmentObservation &observation,
                                                             bool isReferenceImage)
{
    if (image.isNull() || container.isNull())
        return std::nullopt;
    const QRectF e = image.extent();
    const QRectF c = container.extent();
    const auto *translation = std::get_if<TSLTranslationalAlignmentObservation>(&observation);
    const auto *homography = std::get_if<TSLHomographicAlignmentObservation>(&observation);
    enum class Case { Centre, Anchor, Translation, Homography } which;
    // Auto follows whichever observation it is given. A mode whose own observation is missing
    // falls back to centring, and an unknown mode gives no rectangle.
    switch (mode) {
    case TSLImageAlignmentModeAuto:
        which = translation ? Case::Translation : homography ? Case::Homography : Case::Centre;
        break;
    case TSLImageAlignmentModeTranslational:
        which = translation ? Case::Translation : Case::Centre;
        break;
    case TSLImageAlignmentModeAnchor:
        which = Case::Anchor;
        break;
    case TSLImageAlignmentModeHomographic:
        which = homography ? Case::Homography : Case::Centre;
        break;
    default:
        return std::nullopt;
    }
    // The position counted from the container's corner: an image at x 40 in a container that
    // starts at 10 gets 30.
    const QRectF relative(e.topLeft() - c.topLeft(), e.size());
    QRectF rect;
    switch (which) {
    case Case::Centre:
        // An image 50 wide in a container 200 wide starts 75 in from its corner. A larger image
        // gets a negative offset and stands out equally on both sides.
        rect = QRectF(c.topLeft() + QPointF((c.width() - e.width()) / 2, (c.height() - e.height()) / 2), e.size());
        break;
    case Case::Anchor:
        rect = TSLRectForImage(e, c, anchor);
        break;
    case Case::Translation:
        // The registration moves only the floating image; the reference keeps its place.
        rect = isReferenceImage ? relative : translation->alignmentTransform.mapRect(relative);
        break;
    case Case::Homography:
        if (isReferenceImage) {
            rect = relative;
        } else {
            const TSLWarpedQuad quad = TSLMakeWarpedQuad(relative, homography->warpTransform);
            // Only the box around the warped corners, which is larger than the image's true
            // outline when B is turned or tilted; contentPathForImage gives the outline itself.
            rect = boundingRectForWarpedCorners(quad.topLeft, quad.topRight, quad.bottomLeft, quad.bottomRight);
        }
        break;
    }
    // Applied last and to either kind of image, the reference included, so an image that must stay
    // put needs the identity. mapRect again answers a bounding box if the transform rotates.
    return manualTransform.mapRect(rect);
}

std::optional<QPainterPath> TSLImageProcessor::contentPathForImage(const TSLCIImage &image, const TSLCIImage &container,
                                                                   quint64 mode, quint64 anchor,
                                                                   const QTransform &manualTransform,
                                                                   const TSLImageAlignmentObservation &observation,
                                                                   bool isReferenceImage)
{
    if (image.isNull() || container.isNull())
        return std::nullopt;
    const auto *homography = std::get_if<TSLHomographicAlignmentObservation>(&observation);
    quint64 effective = mode;
    if (mode == TSLImageAlignmentModeAuto) {
        // Without a homography Auto is handed on as translational, which uses the shift if there
        // is one and centres the image otherwise.
        effective = homography ? TSLImageAlignmentModeHomographic : TSLImageAlignmentModeTranslational;
    }
    // Only a warped B needs a free four-sided outline; the other cases are covered by the content
    // rectangle below.
    if (effective == TSLImageAlignmentModeHomographic && homography && !isReferenceImage) {
        const QRectF relative(image.extent().topLeft() - container.extent().topLeft(), image.extent().size());
        const auto corners = TSLWarpRectCorners(relative, homography->warpTransform);
        QPainterPath path(corners[0]);
        path.lineTo(corners[1]);
        path.lineTo(corners[2]);
        path.lineTo(corners[3]);
        path.closeSubpath();
        return manualTransform.isIdentity() ? path : manualTransform.map(path);
    }
    // The manual transform is already in this rectangle, so the path made from it is not mapped
    // again.
    const std::optional<QRectF> rect
        = contentRectForImage(image, container, effective, anchor, manualTransform, observation, isReferenceImage);
    if (!rect)
        return std::nullopt;
    QPainterPath path;
    path.addRect(*rect);
    return path;
}

TSLCIImage TSLImageProcessor::displayImageForMode(quint64 comparisonMode, const TSLCIImage &a, const TSLCIImage &b,
                                                  quint64 sourceImage, quint64 differenceMode, double opacity,
                                                  const QColor &similarityColor, const QColor &differenceColor)
{
    constexpr quint64 oneUp = 1;
    constexpr quint64 difference = 3;
    if (a.isNull() || b.isNull())
        return {};
    // The difference picture needs two valid colours; without them the answer is a null image, as
    // it is for a comparison mode other than the two named above.
    if (comparisonMode == difference) {
        if (!similarityColor.isValid() || !differenceColor.isValid())
            return {};
        // A sourceImage of 0 makes A the base, and other values make it B.
        const TSLCIImage &base = sourceImage == 0 ? a : b;
        const TSLCIImage &other = sourceImage == 0 ? b : a;
        return TSLDifferenceMaskImage(base, other, differenceMode, opacity, similarityColor, differenceColor);
    }
    if (comparisonMode == oneUp)
        return sourceImage == 0 ? a : b;
    return {};
}

QRectF TSLImageProcessor::boundingRectForWarpedCorners(QPointF topLeft, QPointF topRight, QPointF bottomLeft,
                                                       QPointF bottomRight)
{
    // The minimum and maximum run over all four corners because a warp can turn or mirror the
    // image, leaving the one named top left at the right or the bottom.
    const double minX = std::min({topLeft.x(), topRight.x(), bottomLeft.x(), bottomRight.x()});
    const double maxX = std::max({topLeft.x(), topRight.x(), bottomLeft.x(), bottomRight.x()});
    const double minY = std::min({topLeft.y(), topRight.y(), bottomLeft.y(), bottomRight.y()});
    const double maxY = std::max({topLeft.y(), topRight.y(), bottomLeft.y(), bottomRight.y()});
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

QPointF TSLWarpPoint(QPointF point, const TSLWarpMatrix &warp)
{
    return warp.warpedPoint(point);
}

// The corners come in order around the outline, top left, top right, bottom right, bottom left, so
// contentPathForImage can join them without crossing lines.
std::array<QPointF, 4> TSLWarpRectCorners(const QRectF &rect, const TSLWarpMatrix &warp)
{
    // Extent rectangles grow upwards: QRectF's bottom() is the largest y.
    return {warp.warpedPoint({rect.left(), rect.bottom()}), warp.warpedPoint({rect.right(), rect.bottom()}),
            warp.warpedPoint({rect.right(), rect.top()}), warp.warpedPoint({rect.left(), rect.top()})};
}

// The target is written only on success; after a false answer it still holds its old value.
bool TSLInvertWarpMatrix(TSLWarpMatrix *inverse, const TSLWarpMatrix &warp)
{
    if (!inverse)
        return false;
    const auto &[c0, c1, c2] = warp.columns;
    // c0 . (c1 x c2)
    const double determinant = double(c0[0]) * (double(c1[1]) * c2[2] - double(c1[2]) * c2[1])
        - double(c0[1]) * (double(c1[0]) * c2[2] - double(c1[2]) * c2[0])
        + double(c0[2]) * (double(c1[0]) * c2[1] - double(c1[1]) * c2[0]);
    // The limit is absolute, and the determinant follows the cube of the matrix's overall scale:
    // an identity scaled by 0.005 has about 1.25e-7 and is refused.
    if (std::abs(determinant) < 1e-6)
        return false;
    *inverse = TSLWarpMatrix::fromTransform(warp.transform().inverted());
    return true;
}
