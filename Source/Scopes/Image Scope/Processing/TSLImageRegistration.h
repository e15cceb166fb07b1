#pragma once

#include "PLError.h"
#include "TSLCIImage.h"
#include "TSLImageAlignmentObservation.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QThread;

// Finds how image B (floating) must move to lie on image A (reference):
// translational registration by phase correlation of the grey images, and
// homographic registration by ORB features matched with RANSAC, both on
// OpenCV. Registrations run one at a time, in the order asked, on the
// serial worker thread "app.tessellarium.image-registration"; every
// completion is delivered on the main thread, exactly once. Applying an
// observation and scoring run on the calling thread. One shared instance.
class TSLImageRegistration
{
public:
    static inline const QString ErrorDomain = QStringLiteral("TSLImageRegistrationErrorDomain");
    static constexpr qint64 FailedToCreateRequestError = 1000;
    static constexpr qint64 NoAlignmentFoundError = 1001;
    static inline const QString FailedToCreateRequestMessage = QStringLiteral("Failed to create request.");
    static inline const QString NoAlignmentFoundMessage = QStringLiteral("No alignment found");
    static inline const QString QueueName = QStringLiteral("app.tessellarium.image-registration");
    // Errors of OpenCV reach the completion under this domain, with
    // OpenCV's code and message.
    static inline const QString OpenCVErrorDomain = QStringLiteral("org.opencv");

    using ObservationCompletion = std::function<void(const TSLImageAlignmentObservation &, const PLError &)>;
    using RegistrationCompletion = std::function<void(const TSLCIImage &alignedFloating, const TSLCIImage &reference,
                                                      const PLError &, double score)>;

    static TSLImageRegistration &sharedInstance();

    // Mechanism 0 completes at once on the calling thread with neither
    // observation nor error; 1 is translational, 2 homographic, anything else
    // error 1000.
    void alignmentObservationForFloatingImage(const TSLCIImage &floating, const TSLCIImage &reference, qint64 mechanism,
                                              ObservationCompletion completion);

    // The floating image aligned by the observation and the reference, both
    // placed in the union of their extents, and the quality score; error
    // 1001 without an observation. Completes before returning.
    void registerFloatingImage(const TSLCIImage &floating, const TSLCIImage &reference,
                               const TSLImageAlignmentObservation &observation,
                               const RegistrationCompletion &completion) const;

    // The image moved by a translation or warped by a homography (into the
    // bounding rectangle of its warped corners); unchanged without one.
    static TSLCIImage makeAlignedImageFromFloatingImage(const TSLCIImage &image,
                                                        const TSLImageAlignmentObservation &observation);

    // overlap x (1 - the mean proportional difference over the
    // intersection), where overlap is the intersection's share of the
    // smaller image; 0 when an image is missing or they do not overlap.
    static double alignmentQualityScoreForAlignedImage(const TSLCIImage &aligned, const TSLCIImage &reference);
    // The score of the floating image aligned by the observation, read a
    // band of the aligned image at a time, so that a large image is scored
    // without a whole warped copy; none when it cannot be aligned.
    static std::optional<double> alignmentQualityScoreForFloatingImage(const TSLCIImage &floating,
                                                                       const TSLCIImage &reference,
                                                                       const TSLImageAlignmentObservation &observation);

    // The union of the two extents (the floating one alone when equal),
    // each side of 4064 pixels or more whose whole-pixel size leaves 0 or 1
    // when divided by 32 grown by 2 pixels.
    static QRectF workingRectForImages(const QRectF &floating, const QRectF &reference);

    static QPointF warpedPoint(QPointF point, const TSLWarpMatrix &warp) { return warp.warpedPoint(point); }
    static TSLWarpedQuad makeWarpedQuadForRect(const QRectF &rect, const TSLWarpMatrix &warp)
    {
        return TSLMakeWarpedQuad(rect, warp);
    }

private:
    TSLImageRegistration();

    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr; // lives on m_thread; queued calls run there in order
};
