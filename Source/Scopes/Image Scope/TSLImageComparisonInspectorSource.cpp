/*
 * Turns the comparison's current alignment into geometry in both directions: content rects and
 * paths place the images in the document, and point mapping leads back from the document into an
 * image. Both directions take the geometry from inspectorAlignmentMode() and the zero point from
 * inspectorDocumentOrigin(), so a change in one has to be matched in the other. Points enter
 * through mapDocumentPoint(), which resets the outputs and then takes the path for a lone image,
 * for A or for B. The alignment is a QPointer and may be null, which gives null images, null rects
 * and unmapped points. Files and alpha come from the data controller's state instead.
 */
#include "TSLImageComparisonInspectorSource.h"

#include "TSImageScopeDataController.h"
#include "TSLImageCellAdditions.h"
#include "TSLImageComparisonAlignment.h"
#include "TSLImageProcessor.h"
#include "TSLImageScopePixelInspectorAnswers.h"
#include "TSLTiffData.h"
#include "TSScopeStateDescriptor.h"

#include <algorithm>

namespace {

// These values are compared with the alignment's effective mode and also bound the loop over the
// results in the debug text, so they have to stay consecutive and in this order.
constexpr quint64 InspectorAnchorAlignment = 1;
constexpr quint64 InspectorTranslationAlignment = 2;
constexpr quint64 InspectorHomographicAlignment = 3;

} // namespace

TSLImageComparisonInspectorSource::TSLImageComparisonInspectorSource(const TSImageScopeDataController &dataController)
    : m_dataController(dataController)
{
}

TSLCIImage TSLImageComparisonInspectorSource::pixelInspectorImageA() const
{
    // The QPointer turns null when the alignment is destroyed, so a late question gets a null
    // image instead of reaching a dead object.
    return m_alignment ? m_alignment->image(VLSideA) : TSLCIImage();
}

TSLCIImage TSLImageComparisonInspectorSource::pixelInspectorImageB() const
{
    return m_alignment ? m_alignment->image(VLSideB) : TSLCIImage();
}

PLColorSpace TSLImageComparisonInspectorSource::pixelInspectorNativeColorSpaceA() const
{
    // Without an alignment the helper is handed a null image, as the image getter is the only
    // source here.
    return TSLInspectorNativeSpace(pixelInspectorImageA());
}

PLColorSpace TSLImageComparisonInspectorSource::pixelInspectorNativeColorSpaceB() const
{
    return TSLInspectorNativeSpace(pixelInspectorImageB());
}

quint64 TSLImageComparisonInspectorSource::inspectorAlignmentMode() const
{
    // Translation and homography need an observation to be undone, and mapPairedPointIntoB() gives
    // no answer without one. Falling back to the anchor keeps the rects and the mapping usable
    // until then: effective mode 2 without an observation gives 1, with one it stays 2. A mode
    // above 3 passes through unchanged either way.
    if (!m_alignment)
        return InspectorAnchorAlignment;
    const quint64 mode = m_alignment->effectiveAlignmentMode();
    const bool observed = !std::holds_alternative<std::monostate>(m_alignment->observation());
    return (mode <= InspectorHomographicAlignment && mode != InspectorAnchorAlignment && !observed)
        ? InspectorAnchorAlignment
        : mode;
}

// The origin of A's aligned image, else B's; documents start there.
static QPointF inspectorDocumentOrigin(const TSLImageComparisonAlignment *alignment)
{
    // Content rects subtract this origin and the point mapping adds it back. If A's aligned image
    // starts at (-10, 0), document point (0, 0) is (-10, 0) in aligned space. With neither image
    // the origin is (0, 0).
    if (!alignment->comparableImage(VLSideA).isNull())
        return alignment->comparableImage(VLSideA).extent().topLeft();
    if (!alignment->comparableImage(VLSideB).isNull())
        return alignment->comparableImage(VLSideB).extent().topLeft();
    return QPointF();
}

// The document rect of A (reference) or B. A missing image, or a placement the image processor
// cannot work out, gives a null rect, which the callers read as nothing to hit.
static QRectF inspectorContentRect(const TSLImageComparisonAlignment *alignment, quint64 mode, bool reference)
{
    const TSLCIImage &image = reference ? alignment->image(VLSideA) : alignment->image(VLSideB);
    if (image.isNull())
        return QRectF();
    // An anchored pair is placed here, inside the union of both extents: A of 100 x 80 and B of 60
    // x 120, both starting at (0, 0), share a container of 100 x 120. The mapping functions build
    // the same container, so the two must stay alike.
    if (alignment->isAvailable() && mode == InspectorAnchorAlignment) {
        const QRectF container = alignment->image(VLSideA).extent().united(alignment->image(VLSideB).extent());
        // The manual transform belongs to B alone and applies before the shift to the document
        // origin; mapPairedPointIntoB() undoes these steps in reverse. mapRect() gives the
        // bounding rectangle, so a 100 x 100 image turned by 45 degrees yields a rect about 141
        // wide.
        QRectF rect = TSLRectForImage(image.extent(), container, alignment->imageAlignment());
        if (!reference)
            rect = alignment->manualTransform().mapRect(rect);
        return rect.translated(-inspectorDocumentOrigin(alignment));
    }
    // A gets an identity transform here for the same reason: only B is moved by hand.
    return TSLImageProcessor::contentRectForImage(
               image, reference ? alignment->comparableImage(VLSideA) : alignment->comparableImage(VLSideB), mode,
               alignment->imageAlignment(), reference ? QTransform() : alignment->manualTransform(),
               alignment->observation(), reference)
        .value_or(QRectF());
}

QRectF TSLImageComparisonInspectorSource::pixelInspectorContentRectA() const
{
    return m_alignment ? inspectorContentRect(m_alignment, inspectorAlignmentMode(), true) : QRectF();
}

QRectF TSLImageComparisonInspectorSource::pixelInspectorContentRectB() const
{
    return m_alignment ? inspectorContentRect(m_alignment, inspectorAlignmentMode(), false) : QRectF();
}

QPainterPath TSLImageComparisonInspectorSource::pixelInspectorContentPathB() const
{
    // B's outline, which a homography can make something other than a rectangle. It is empty when
    // B is missing or cannot be placed.
    if (!m_alignment || m_alignment->image(VLSideB).isNull())
        return {};
    const quint64 mode = inspectorAlignmentMode();
    // An anchored pair has its rect worked out in this file, so the path is built from that rect
    // and the two agree. With A missing, the processor places B instead.
    if (mode == InspectorAnchorAlignment && !m_alignment->image(VLSideA).isNull()) {
        QPainterPath path;
        const QRectF rect = pixelInspectorContentRectB();
        if (!rect.isNull())
            path.addRect(rect);
        return path;
    }
    const TSLImageComparisonAlignment &alignment = *m_alignment;
    return TSLImageProcessor::contentPathForImage(alignment.image(VLSideB), alignment.comparableImage(VLSideB), mode,
                                                  alignment.imageAlignment(), alignment.manualTransform(),
                                                  alignment.observation(), false)
        .value_or(QPainterPath());
}

std::shared_ptr<TSFile> TSLImageComparisonInspectorSource::pixelInspectorFileA() const
{
    // The file is read from the current state and not from the alignment, so it can be known while
    // there is no image yet. No state means no file.
    const TSScopeStateDescriptor *state = m_dataController.currentStateDescriptor();
    return state ? state->selectionA : nullptr;
}

std::shared_ptr<TSFile> TSLImageComparisonInspectorSource::pixelInspectorFileB() const
{
    const TSScopeStateDescriptor *state = m_dataController.currentStateDescriptor();
    return state ? state->selectionB : nullptr;
}

bool TSLImageComparisonInspectorSource::pixelInspectorImageHasAlphaA() const
{
    // Alpha is judged by the file, so the answer does not depend on the alignment being set.
    return TSLInspectorHasAlpha(pixelInspectorFileA());
}

bool TSLImageComparisonInspectorSource::pixelInspectorImageHasAlphaB() const
{
    return TSLInspectorHasAlpha(pixelInspectorFileB());
}

QString TSLImageComparisonInspectorSource::pixelInspectorCoordinatesTextForDocumentPoint(
    QPointF point, const TSLImagePixelSample *, const TSLImagePixelSample *) const
{
    // The point is printed in document coordinates, shared by A and B, so the samples are not
    // needed: (12.5, 3) gives "Coordinates: (12.50, 3.00)".
    return QString::asprintf("Coordinates: (%.2f, %.2f)", point.x(), point.y());
}

bool TSLImageComparisonInspectorSource::pixelInspectorMapDocumentPointToImagePointA(QPointF point, QPointF *imagePoint,
                                                                                    bool *isInside) const
{
    return mapDocumentPoint(VLSideA, point, imagePoint, isInside);
}

bool TSLImageComparisonInspectorSource::pixelInspectorMapDocumentPointToImagePointB(QPointF point, QPointF *imagePoint,
                                                                                    bool *isInside) const
{
    return mapDocumentPoint(VLSideB, point, imagePoint, isInside);
}

// No answer without the side's image; a side shown alone maps through its
// own content rect, a side of a pair through its placement.
bool TSLImageComparisonInspectorSource::mapDocumentPoint(VLSide side, QPointF point, QPointF *imagePoint,
                                                         bool *isInside) const
{
    *imagePoint = QPointF();
    *isInside = false;
    // The outputs are already cleared at this point, so a false return leaves (0, 0) and not
    // inside for callers that read them anyway.
    if (!m_alignment || m_alignment->image(side).isNull())
        return false;
    const QRectF content = side == VLSideA ? pixelInspectorContentRectA() : pixelInspectorContentRectB();
    // The pair functions below read both extents and the observation, so a side without a usable
    // partner must leave here.
    if (!m_alignment->isAvailable())
        return TSLInspectorMapLoneImage(m_alignment->image(side), content, point, imagePoint, isInside);
    if (side == VLSideA)
        return mapPairedPointIntoA(point, content, imagePoint, isInside);
    return mapPairedPointIntoB(point, content, imagePoint, isInside);
}

// The return value says that an image point was found, isInside whether the document point lies on
// A. A point beside the image therefore still returns true, and with a null content rect isInside
// stays false.
bool TSLImageComparisonInspectorSource::mapPairedPointIntoA(QPointF point, const QRectF &contentA, QPointF *imagePoint,
                                                            bool *isInside) const
{
    const TSLImageComparisonAlignment &alignment = *m_alignment;
    const TSLCIImage &imageA = alignment.image(VLSideA);
    QPointF mapped = point + inspectorDocumentOrigin(&alignment);
    // In anchor mode A may sit away from the container's corner, so its placement is taken off:
    // with the origin at (0, 0) and A placed at (0, 20), document point (5, 25) becomes (5, 5). In
    // the other modes A is the fixed reference and needs no such step.
    if (inspectorAlignmentMode() == InspectorAnchorAlignment) {
        const QRectF container = imageA.extent().united(alignment.image(VLSideB).extent());
        mapped -= TSLRectForImage(imageA.extent(), container, alignment.imageAlignment()).topLeft();
    }
    *imagePoint = TSLInspectorTopLeftImagePoint(imageA, mapped);
    if (!contentA.isNull())
        *isInside = TSLInspectorInsideGrown(contentA, point);
    return true;
}

bool TSLImageComparisonInspectorSource::mapPairedPointIntoB(QPointF point, const QRectF &contentB, QPointF *imagePoint,
                                                            bool *isInside) const
{
    // Undoes B's placement from the outside in: document origin, manual transform, then the
    // alignment for the mode. Another order would give wrong points as soon as the manual
    // transform scales or rotates.
    const TSLImageComparisonAlignment &alignment = *m_alignment;
    const TSLCIImage &imageB = alignment.image(VLSideB);
    // A transform that cannot be inverted is used as it is.
    bool invertible = false;
    // For a singular matrix inverted() returns the identity, so only the flag tells that case from
    // a real inverse.
    QTransform inverse = alignment.manualTransform().inverted(&invertible);
    if (!invertible)
        inverse = alignment.manualTransform();
    const QPointF mapped = inverse.map(point + inspectorDocumentOrigin(&alignment));
    // Shared by the modes whose outline is a rectangle, and by the homography when it has no path.
    // A null rect leaves isInside false.
    const auto rectangleTest = [&] {
        if (!contentB.isNull())
            *isInside = TSLInspectorInsideGrown(contentB, point);
    };
    quint64 mode = inspectorAlignmentMode();
    const TSLImageAlignmentObservation &observation = alignment.observation();
    // Mode 0 names no geometry of its own, so the kind of observation decides which inverse
    // applies. Mode 0 without an observation does not get here, as inspectorAlignmentMode() has
    // already made it the anchor.
    if (mode == 0) {
        if (std::holds_alternative<TSLTranslationalAlignmentObservation>(observation))
            mode = InspectorTranslationAlignment;
        else if (std::holds_alternative<TSLHomographicAlignmentObservation>(observation))
            mode = InspectorHomographicAlignment;
        else
            return false;
    }
    // No inverse is known for these modes: only the inside test is answered, and the image point
    // keeps the (0, 0) set by mapDocumentPoint().
    if (mode > InspectorHomographicAlignment) {
        rectangleTest();
        return true;
    }
    // With the origin at (0, 0), B placed at (20, 10) and a manual shift of (5, 0), document point
    // (30, 15) becomes (25, 15) without the shift and (5, 5) within B.
    if (mode == InspectorAnchorAlignment) {
        const QRectF container = alignment.image(VLSideA).extent().united(imageB.extent());
        *imagePoint = TSLInspectorTopLeftImagePoint(
            imageB, mapped - TSLRectForImage(imageB.extent(), container, alignment.imageAlignment()).topLeft());
        rectangleTest();
        return true;
    }
    if (mode == InspectorTranslationAlignment) {
        // The mode and the kind of observation are separate values, so an observation of another
        // kind yields null here and no answer. With a shift of 12 to the right, (20, 8) maps back
        // to (8, 8).
        const auto *translation = std::get_if<TSLTranslationalAlignmentObservation>(&observation);
        if (!translation)
            return false;
        *imagePoint = TSLInspectorTopLeftImagePoint(imageB, translation->alignmentTransform.inverted().map(mapped));
        rectangleTest();
        return true;
    }
    // Only the homography is left. The matrix maps B into A's space, so it has to be inverted; one
    // that cannot be gives no answer rather than a made-up point.
    const auto *homography = std::get_if<TSLHomographicAlignmentObservation>(&observation);
    TSLWarpMatrix inverseWarp;
    if (!homography || !TSLInvertWarpMatrix(&inverseWarp, homography->warpTransform))
        return false;
    *imagePoint = TSLInspectorTopLeftImagePoint(imageB, TSLWarpPoint(mapped, inverseWarp));
    // The bounding rect would accept points beside a slanted edge. For corners (0, 0), (100, 20),
    // (100, 80) and (0, 100), the point (90, 5) lies in the rect, but the top edge is at y = 18
    // there, so the path rejects it.
    const QPainterPath path = pixelInspectorContentPathB();
    if (!path.isEmpty())
        *isInside = path.contains(point);
    else
        rectangleTest();
    return true;
}

namespace {

// One line of HTML, in a colour if one is given; empty text makes a blank line.
QString debugLine(const QString &text, const QString &color = {})
{
    // Escaping must come before the spaces are replaced, or the ampersand of each "&nbsp;" would
    // be escaped too and shown as text. The hard spaces keep indents and padding that HTML would
    // collapse.
    const QString escaped = text.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    return (color.isEmpty() ? escaped : QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color, escaped))
        + QStringLiteral("<br>");
}

constexpr auto DebugSecondaryColor = "#808080";

} // namespace

QString TSLImageComparisonInspectorSource::contentRectVisualizationText() const
{
    const TSLImageComparisonAlignment &alignment = *m_alignment;
    // This is the alignment's own mode, not the one from inspectorAlignmentMode(): with mode 2 and
    // no observation the text names mode 2 while points are mapped by the anchor.
    const quint64 effective = alignment.effectiveAlignmentMode();
    const QString secondary = QString::fromLatin1(DebugSecondaryColor);
    QString text = debugLine(QStringLiteral("Content Rect Visualization"));
    text
        += debugLine(QStringLiteral("Requested: %1").arg(NSStringFromTSLImageAlignmentMode(alignment.alignmentMode())));
    text += debugLine(QStringLiteral("Effective: %1").arg(NSStringFromTSLImageAlignmentMode(effective)));
    if (effective == InspectorAnchorAlignment)
        text += debugLine(
            QStringLiteral("Image Alignment: %1").arg(TSLDisplayNameForImageAlignment(alignment.imageAlignment())));
    if (!alignment.results().isEmpty()) {
        text += debugLine(QString()) + debugLine(QStringLiteral("Alignment Results:"));
        // Walking the modes instead of the results gives a fixed order whatever order the results
        // have. A mode without a result is left out, and so is a result whose mode is not 1 to 3.
        for (quint64 mode = InspectorAnchorAlignment; mode <= InspectorHomographicAlignment; ++mode) {
            const auto found = std::find_if(alignment.results().begin(), alignment.results().end(),
                                            [mode](const TSLImageComparisonAlignment::ResultPointer &result) {
                                                return result->alignmentMode == mode;
                                            });
            if (found == alignment.results().end())
                continue;
            const TSLImageAlignmentResult &result = **found;
            const QString score = result.alignmentQualityScore
                ? QString::asprintf("%.6f", *result.alignmentQualityScore)
                : QStringLiteral("—");
            // Chosen automatically and in effect are separate facts, as another mode can be in
            // effect than the one picked, so a line may carry either mark, both or none.
            QString marker;
            if (mode == effective)
                marker = result.isAutoSelectedChoice ? QStringLiteral("  ← auto-selected, effective")
                                                     : QStringLiteral("  ← effective");
            else if (result.isAutoSelectedChoice)
                marker = QStringLiteral("  ← auto-selected");
            // Grey for modes not in effect; the one in effect is green if its result is
            // reasonable, else orange.
            const QString color = mode != effective ? secondary
                : result.isReasonable()             ? QStringLiteral("#28a745")
                                                    : QStringLiteral("#ff9500");
            // Padding the name to 18 characters lines the scores up in a fixed-width font; a
            // longer name is not cut.
            text += debugLine(QStringLiteral("  %1 %2%3")
                                  .arg(NSStringFromTSLImageAlignmentMode(mode).leftJustified(18), score, marker),
                              color);
        }
    } else {
        text += debugLine(QStringLiteral("Alignment Quality: Unavailable"), secondary);
    }
    text += debugLine(QString());
    const TSLImageAlignmentObservation &observation = alignment.observation();
    if (const auto *translation = std::get_if<TSLTranslationalAlignmentObservation>(&observation)) {
        const QTransform &t = translation->alignmentTransform;
        text += debugLine(QString::asprintf("Translation Transform: a=%.3f b=%.3f c=%.3f d=%.3f tx=%.1f ty=%.1f",
                                            t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()));
    } else if (const auto *homography = std::get_if<TSLHomographicAlignmentObservation>(&observation)) {
        // The corners are those of B's extent after the warp, so they cannot be given without B.
        if (alignment.image(VLSideB).isNull()) {
            text += debugLine(QStringLiteral("Warp Transform: —"), secondary);
        } else {
            const std::array<QPointF, 4> c
                = TSLWarpRectCorners(alignment.image(VLSideB).extent(), homography->warpTransform);
            text += debugLine(
                QStringLiteral("Warp Transform: %1")
                    .arg(QString::asprintf("TL(%.1f, %.1f) TR(%.1f, %.1f) BR(%.1f, %.1f) BL(%.1f, %.1f)", c[0].x(),
                                           c[0].y(), c[1].x(), c[1].y(), c[2].x(), c[2].y(), c[3].x(), c[3].y())));
            // Each bracket is one column of the matrix, not a row: w[0][2] is the third entry of
            // the first column.
            const auto &w = homography->warpTransform.columns;
            text += debugLine(
                QStringLiteral("Warp Matrix: %1")
                    .arg(QString::asprintf("[%.6f %.6f %.6f] [%.6f %.6f %.6f] [%.6f %.6f %.6f]", w[0][0], w[0][1],
                                           w[0][2], w[1][0], w[1][1], w[1][2], w[2][0], w[2][1], w[2][2])));
        }
    } else {
        text += debugLine(QStringLiteral("Alignment Observation: None"), secondary);
    }
    // The six numbers follow the order of the translation line above: a, b, c, d, tx, ty.
    const QTransform m = alignment.manualTransform();
    text += debugLine(m.isIdentity() ? QStringLiteral("Manual Transform: Identity")
                                     : QStringLiteral("Manual Transform: %1")
                                           .arg(QString::asprintf("[%.4f %.4f %.4f %.4f %.4f %.4f]", m.m11(), m.m12(),
                                                                  m.m21(), m.m22(), m.dx(), m.dy())));
    return text;
}
