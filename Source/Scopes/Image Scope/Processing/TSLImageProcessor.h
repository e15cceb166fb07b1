#pragma once

#include "PLError.h"
#include "TSLImageAlignmentResult.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>

// Aligns image B of a comparison onto image A: by anchor placement in the
// union of their extents, by a registered translation or perspective, or by
// the automatic choice among them; then the user's manual transform moves B
// further. Stateless; called on the main thread. Registration runs on the
// registration's worker, the registered images are warped, placed and scored
// on a worker of their own, and every completion is called exactly once, on
// the main thread.
class TSLImageProcessor
{
public:
    static inline const QString ErrorDomain = QStringLiteral("com.tessellarium.imageprocessor");
    static constexpr qint64 InvalidInputError = 1000;
    static constexpr qint64 NotAnAnchorResultError = 1001;
    static constexpr qint64 NoSourceImagesError = 1002;
    static inline const QString InvalidInputsMessage
        = QStringLiteral("Invalid inputs: imageA, imageB, and alignmentObservation are required");
    static inline const QString InvalidResultMessage = QStringLiteral("Invalid result or missing request");
    static inline const QString MissingObservationMessage = QStringLiteral("AI alignment result missing observation");
    static inline const QString NotAnAnchorResultMessage
        = QStringLiteral("This method is only applicable to anchor alignment results");
    static inline const QString NoSourceImagesMessage = QStringLiteral("Both source images are nil");

    // Two scores closer than this are equally good.
    static constexpr double ScoreEpsilon = 0.001;

    using RequestPointer = std::shared_ptr<const TSLImageAlignmentRequest>;
    using ResultPointer = TSLImageAlignmentResult::Pointer;
    using AnchorCompletion = std::function<void(const TSLCIImage &a, const TSLCIImage &b, double score)>;
    using RegisteredCompletion
        = std::function<void(const TSLCIImage &a, const TSLCIImage &b, const PLError &error, double score)>;
    using AlignCompletion = std::function<void(const QList<ResultPointer> &results, quint64 effectiveMode)>;
    using UpdateCompletion = std::function<void(const ResultPointer &result, const PLError &error)>;

    // The anchor result first, then the translational and homographic
    // results computed; the effective mode is the request's, or the
    // automatic choice for mode 0. Early answers come before returning, the
    // others on the main thread after the registrations.
    static void alignImagesWithRequest(const RequestPointer &request, AlignCompletion completion);

    static void createAnchorAlignedImages(const TSLCIImage &a, const TSLCIImage &b, quint64 anchor,
                                          const QTransform &manualTransform, const AnchorCompletion &completion);
    // The pair as createAnchorAlignedImages places it, without its score (a
    // pass over both images).
    static std::pair<TSLCIImage, TSLCIImage> anchorPlacedImages(const TSLCIImage &a, const TSLCIImage &b,
                                                                quint64 anchor, const QTransform &manualTransform);
    static ResultPointer anchorAlignmentResultForRequest(const RequestPointer &request, quint64 anchor);
    static RequestPointer copiedRequestFromRequest(const RequestPointer &request, quint64 anchor);
    // The request's own anchor unless another scores more than ScoreEpsilon
    // better (tried only when asked and the sizes differ by more than half a pixel).
    static ResultPointer bestAnchorAlignmentResultForRequest(const RequestPointer &request, bool evaluateAllAlignments);
    // The anchors 0 to 8 tried in order against the requested one: a
    // candidate wins only by more than ScoreEpsilon, so ties keep the
    // requested anchor, then the lowest-numbered.
    static quint64 bestAnchor(quint64 requested, double requestedScore, const std::function<double(quint64)> &scoreOf);

    static void createRegisteredAlignedImages(const TSLCIImage &a, const TSLCIImage &b,
                                              const TSLImageAlignmentObservation &observation,
                                              const QTransform &manualTransform,
                                              const RegisteredCompletion &completion);
    // B registered onto A by the observation: its score, from B warped a
    // band at a time (none when B cannot be warped), and the
    // pair placed in the union of their extents, moved by the manual
    // transform (null when B cannot be warped). The automatic answer scores
    // every registration and places only the one it shows.
    static std::optional<double> registeredAlignmentScore(const TSLCIImage &a, const TSLCIImage &b,
                                                          const TSLImageAlignmentObservation &observation);
    static std::pair<TSLCIImage, TSLCIImage> registeredPlacedImages(const TSLCIImage &a, const TSLCIImage &b,
                                                                    const TSLImageAlignmentObservation &observation,
                                                                    const QTransform &manualTransform);
    // A homography's score divided by max(coverage, 0.75) for images of the
    // same size, coverage being the share of A the warped B covers; clamped to 0...1.
    static double coverageCorrectedScore(double score, const TSLHomographicAlignmentObservation &observation,
                                         const QRectF &extentA, const QRectF &extentB);

    static quint64 selectBestAlignmentMode(const ResultPointer &anchor, const ResultPointer &translational,
                                           const ResultPointer &homographic);

    static void updateAlignmentResult(const ResultPointer &result, const QTransform &manualTransform,
                                      const UpdateCompletion &completion);
    static void updateAnchorAlignmentResult(const ResultPointer &result, quint64 anchor,
                                            const QTransform &manualTransform, const UpdateCompletion &completion);

    // Where the image's content lies in the container after alignment and
    // the manual transform; none for the null rectangle.
    static std::optional<QRectF> contentRectForImage(const TSLCIImage &image, const TSLCIImage &container, quint64 mode,
                                                     quint64 anchor, const QTransform &manualTransform,
                                                     const TSLImageAlignmentObservation &observation,
                                                     bool isReferenceImage);
    static std::optional<QRectF> contentRectForImage(const TSLCIImage &image, const TSLCIImage &container, quint64 mode,
                                                     quint64 anchor, const QTransform &manualTransform);
    static std::optional<QPainterPath> contentPathForImage(const TSLCIImage &image, const TSLCIImage &container,
                                                           quint64 mode, quint64 anchor,
                                                           const QTransform &manualTransform,
                                                           const TSLImageAlignmentObservation &observation,
                                                           bool isReferenceImage);

    // One-Up shows A or B; Difference the mask over the source image; the
    // other modes draw their images themselves (none).
    static TSLCIImage displayImageForMode(quint64 comparisonMode, const TSLCIImage &a, const TSLCIImage &b,
                                          quint64 sourceImage, quint64 differenceMode, double opacity,
                                          const QColor &similarityColor, const QColor &differenceColor);

    static QRectF boundingRectForWarpedCorners(QPointF topLeft, QPointF topRight, QPointF bottomLeft,
                                               QPointF bottomRight);
};

// The warp rule of TSLWarpMatrix, for the pixel inspector's mapping into B.
QPointF TSLWarpPoint(QPointF point, const TSLWarpMatrix &warp);
// warp(minX, maxY), warp(maxX, maxY), warp(maxX, minY), warp(minX, minY).
std::array<QPointF, 4> TSLWarpRectCorners(const QRectF &rect, const TSLWarpMatrix &warp);
// False when there is no destination or |det| < 1e-6; else writes the inverse.
bool TSLInvertWarpMatrix(TSLWarpMatrix *inverse, const TSLWarpMatrix &warp);
