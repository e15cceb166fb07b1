/*
 * Finds how a floating image moves onto a reference, then moves it and scores the match. Searching
 * runs on one long-lived worker thread, which takes jobs in the order they were posted; its
 * answer, an observation or an error, is queued back to the main thread. Applying or scoring an
 * observation is separate, synchronous work on the caller's thread. Both ways of scoring share one
 * formula, overlap times similarity, and differ only in whether the moved image is built whole or
 * in bands.
 */
#include "TSLImageRegistration.h"

#include "TSLDifferenceKernels.h"
#include "TSLImageAlignmentEnumerations.h"
#include "TSLImageResampling.h"
#include "TSLOpenCVRegistration.h"
#include "TSLTiffData.h"

#include <QCoreApplication>
#include <QThread>

#include <cmath>

TSLImageRegistration &TSLImageRegistration::sharedInstance()
{
    // Never destroyed: its thread may still be registering when the program ends.
    static TSLImageRegistration *shared = new TSLImageRegistration;
    return *shared;
}

// The worker object has no parent because Qt refuses to move an object that has one to another
// thread. It exists to give queued calls a receiver living on that thread, whose event loop runs
// them one after another.
TSLImageRegistration::TSLImageRegistration()
    : m_thread(new QThread)
    , m_worker(new QObject)
{
    // Set before the start, when Qt takes the system thread's name from the object name.
    m_thread->setObjectName(QueueName);
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

static PLError registrationError(qint64 code, const QString &message)
{
    return PLError(TSLImageRegistration::ErrorDomain, code, {{PLError::LocalizedDescriptionKey, message}});
}

// The application object lives on the main thread, so a call queued to it runs there, once the
// main event loop reaches it.
static void deliverOnMainThread(TSLImageRegistration::ObservationCompletion completion,
                                TSLImageAlignmentObservation observation, PLError error)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [completion = std::move(completion), observation = std::move(observation), error = std::move(error)] {
            completion(observation, error);
        },
        Qt::QueuedConnection);
}

// Treats every mechanism but the translational as homographic, so the caller must have rejected
// unknown values first. An empty optional means that no alignment was found; OpenCV failures
// arrive as exceptions instead.
static std::optional<TSLImageAlignmentObservation> observationFor(const TSLCIImage &floating,
                                                                  const TSLCIImage &reference, qint64 mechanism)
{
    // The search rectangle is rounded to whole pixels last, after the union and the side
    // adjustment.
    const QRectF working
        = TSLWholePixelBounds(TSLImageRegistration::workingRectForImages(floating.extent(), reference.extent()));
    if (mechanism == TSLImageRegistrationMechanismTranslational)
        return TSLRegisterTranslation(floating, reference, working);
    return TSLRegisterHomography(floating, reference, working);
}

void TSLImageRegistration::alignmentObservationForFloatingImage(const TSLCIImage &floating, const TSLCIImage &reference,
                                                                qint64 mechanism, ObservationCompletion completion)
{
    // With nothing to register, the completion runs at once on the caller's thread, before this
    // method returns, with an empty observation and no error. Every other outcome comes later
    // through the queue.
    if (mechanism == TSLImageRegistrationMechanismNone) {
        completion({}, {});
        return;
    }
    // Reducing large images takes a while: done on the worker, so that the
    // caller's thread is free at once.
    QMetaObject::invokeMethod(
        m_worker,
        [floating, reference, mechanism, completion = std::move(completion)] {
            // Checked on the worker so that this error reaches the caller the same way as the
            // other failures, on the main thread.
            if (mechanism != TSLImageRegistrationMechanismTranslational
                && mechanism != TSLImageRegistrationMechanismHomographic) {
                deliverOnMainThread(completion, {},
                                    registrationError(FailedToCreateRequestError, FailedToCreateRequestMessage));
                return;
            }
            try {
                const std::optional<TSLImageAlignmentObservation> observation
                    = observationFor(floating, reference, mechanism);
                if (!observation) {
                    deliverOnMainThread(completion, {},
                                        registrationError(NoAlignmentFoundError, NoAlignmentFoundMessage));
                    return;
                }
                deliverOnMainThread(completion, *observation, {});
            } catch (const TSLOpenCVError &exception) {
                const QString description = QString::fromStdString(exception.what());
                qWarning("Registration error: %s", qPrintable(description));
                deliverOnMainThread(
                    completion, {},
                    PLError(OpenCVErrorDomain, exception.code, {{PLError::LocalizedDescriptionKey, description}}));
            }
        },
        Qt::QueuedConnection);
}

void TSLImageRegistration::registerFloatingImage(const TSLCIImage &floating, const TSLCIImage &reference,
                                                 const TSLImageAlignmentObservation &observation,
                                                 const RegistrationCompletion &completion) const
{
    // An empty observation would otherwise count as the identity transform and yield an unmoved
    // image with a plausible score.
    if (std::holds_alternative<std::monostate>(observation)) {
        completion({}, {}, registrationError(NoAlignmentFoundError, NoAlignmentFoundMessage), 0);
        return;
    }
    const TSLCIImage aligned = makeAlignedImageFromFloatingImage(floating, observation);
    // Scored before placement, because the overlap is measured from the two images' own extents,
    // which the shared container would hide.
    const double score = alignmentQualityScoreForAlignedImage(aligned, reference);
    const QRectF alignedExtent = aligned.isNull() ? QRectF() : aligned.extent();
    const QRectF referenceExtent = reference.isNull() ? QRectF() : reference.extent();
    // Uniting with a null rectangle returns the other one, so a missing image leaves the container
    // at the remaining image's extent.
    const QRectF both = alignedExtent.united(referenceExtent);
    completion(TSLContainerImageWithRect(aligned, both), TSLContainerImageWithRect(reference, both), {}, score);
}

// The transform that moves the floating image; the identity without an observation.
static QTransform alignmentTransformOf(const TSLImageAlignmentObservation &observation)
{
    if (const auto *translation = std::get_if<TSLTranslationalAlignmentObservation>(&observation))
        return translation->alignmentTransform;
    if (const auto *homography = std::get_if<TSLHomographicAlignmentObservation>(&observation))
        return homography->warpTransform.transform();
    return {};
}

TSLCIImage TSLImageRegistration::makeAlignedImageFromFloatingImage(const TSLCIImage &image,
                                                                   const TSLImageAlignmentObservation &observation)
{
    return TSLImageByApplyingTransform(image, alignmentTransformOf(observation));
}

static double rectAreaOf(const QRectF &rect)
{
    return rect.width() * rect.height();
}

// The score of an aligned image of that extent, given its mean proportional
// difference from the reference over a rectangle of both.
static double qualityScore(const QRectF &aligned, const QRectF &reference,
                           const std::function<double(const QRectF &)> &meanDifferenceOver)
{
    // For example, a 100 by 100 aligned image sharing 50 by 100 pixels with a larger reference has
    // an overlap of 0.5; with a mean difference of 0.2 it scores 0.5 * 0.8 = 0.4. Dividing by the
    // smaller area lets a small image lying wholly inside a large one reach 1.
    const QRectF overlapRect = aligned.intersected(reference);
    if (overlapRect.width() <= 0 || overlapRect.height() <= 0)
        return 0;
    const double smaller = std::min(rectAreaOf(aligned), rectAreaOf(reference));
    const double overlap = smaller > 0 ? std::min(rectAreaOf(overlapRect) / smaller, 1.0) : 0;
    const double difference = meanDifferenceOver(overlapRect);
    // Clamping would let a NaN through, and it would then spoil later comparisons of scores.
    if (!std::isfinite(difference))
        return 0;
    return overlap * (1 - std::clamp(difference, 0.0, 1.0));
}

double TSLImageRegistration::alignmentQualityScoreForAlignedImage(const TSLCIImage &aligned,
                                                                  const TSLCIImage &reference)
{
    if (aligned.isNull() || reference.isNull())
        return 0;
    return qualityScore(aligned.extent(), reference.extent(),
                        [&](const QRectF &rect) { return TSLMeanProportionalDifference(aligned, reference, rect); });
}

// Rows of the aligned image warped at a time while it is scored: a few
// megabytes for the widest images, enough rows to keep the processors busy.
static constexpr double kScoredBandRows = 256;

std::optional<double>
TSLImageRegistration::alignmentQualityScoreForFloatingImage(const TSLCIImage &floating, const TSLCIImage &reference,
                                                            const TSLImageAlignmentObservation &observation)
{
    const QTransform transform = alignmentTransformOf(observation);
    // A transform that needs no resampling is applied to the whole image; only a real warp is
    // worth computing in bands.
    if (!TSLTransformResamples(transform)) {
        const TSLCIImage aligned = TSLImageByApplyingTransform(floating, transform);
        return aligned.isNull() ? std::nullopt
                                : std::optional(alignmentQualityScoreForAlignedImage(aligned, reference));
    }
    const TSLImageWarp warp(floating, transform);
    // Tested before the reference, so that a floating image that cannot be warped gives no score
    // at all, while a missing reference gives 0.
    if (warp.extent().isEmpty())
        return std::nullopt;
    if (reference.isNull())
        return 0;
    return qualityScore(warp.extent(), reference.extent(), [&](const QRectF &rect) {
        // Each band's mean is weighted by its area, since the last band may be shorter. For 600
        // rows the bands have 256, 256 and 88; means of 0.1, 0.1 and 0.3 give 77.6 / 600, about
        // 0.129, not the plain average of 0.167.
        double sum = 0;
        for (double y = rect.y(); y < rect.y() + rect.height(); y += kScoredBandRows) {
            const QRectF band(rect.x(), y, rect.width(), std::min(kScoredBandRows, rect.y() + rect.height() - y));
            sum += TSLMeanProportionalDifference(warp.imageWithin(band), reference, band) * rectAreaOf(band);
        }
        // The area is above zero here, as qualityScore returns early when the overlap is empty.
        return sum / rectAreaOf(rect);
    });
}

// Sides of at least 4064 pixels that leave 0 or 1 modulo 32 grow by 2
// pixels: the working sizes of earlier versions, kept so that a pair
// registers on the same rectangle as before.
static double adjustedSide(double side)
{
    // The remainder is taken from the truncated side, but the fraction is kept: 4096.5 becomes
    // 4098.5, while 4095 (remainder 31) and 4100 (remainder 4) stay as they are.
    const qint64 whole = qint64(side);
    return side >= 4064 && whole % 32 <= 1 ? side + 2 : side;
}

QRectF TSLImageRegistration::workingRectForImages(const QRectF &floating, const QRectF &reference)
{
    QRectF working = floating == reference ? floating : floating.united(reference);
    // Setting the width and height keeps the origin, so the rectangle grows only at its maximum x
    // and y edges.
    working.setWidth(adjustedSide(working.width()));
    working.setHeight(adjustedSide(working.height()));
    return working;
}
