#include "TSLImageComparisonInspectorSource.h"

#include "TSImageScopeDataController.h"
#include "TSLImageCellAdditions.h"
#include "TSLImageComparisonView.h"
#include "TSLImageProcessor.h"
#include "TSLImageScopePixelInspectorAnswers.h"
#include "TSLTiffData.h"
#include "TSScopeStateDescriptor.h"

#include <algorithm>

namespace {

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
    return m_view ? m_view->imageA() : TSLCIImage();
}

TSLCIImage TSLImageComparisonInspectorSource::pixelInspectorImageB() const
{
    return m_view ? m_view->imageB() : TSLCIImage();
}

PLColorSpace TSLImageComparisonInspectorSource::pixelInspectorNativeColorSpaceA() const
{
    return TSLInspectorNativeSpace(pixelInspectorImageA());
}

PLColorSpace TSLImageComparisonInspectorSource::pixelInspectorNativeColorSpaceB() const
{
    return TSLInspectorNativeSpace(pixelInspectorImageB());
}

quint64 TSLImageComparisonInspectorSource::inspectorAlignmentMode() const
{
    if (!m_view)
        return InspectorAnchorAlignment;
    const quint64 mode = m_view->effectiveAlignmentMode();
    const bool observed = !std::holds_alternative<std::monostate>(m_view->alignmentObservation());
    return (mode <= InspectorHomographicAlignment && mode != InspectorAnchorAlignment && !observed)
               ? InspectorAnchorAlignment
               : mode;
}

// The origin of A's aligned image, else B's; documents start there.
static QPointF inspectorDocumentOrigin(const TSLImageComparisonView *view)
{
    if (!view->comparableImageA().isNull())
        return view->comparableImageA().extent().topLeft();
    if (!view->comparableImageB().isNull())
        return view->comparableImageB().extent().topLeft();
    return QPointF();
}

static QRectF inspectorContentRect(const TSLImageComparisonView *view, quint64 mode, bool reference)
{
    const TSLCIImage &image = reference ? view->imageA() : view->imageB();
    if (image.isNull())
        return QRectF();
    if (!view->imageA().isNull() && !view->imageB().isNull() && mode == InspectorAnchorAlignment) {
        const QRectF container = view->imageA().extent().united(view->imageB().extent());
        QRectF rect = TSLRectForImage(image.extent(), container, view->imageAlignment());
        if (!reference)
            rect = view->manualTransform().mapRect(rect);
        return rect.translated(-inspectorDocumentOrigin(view));
    }
    return TSLImageProcessor::contentRectForImage(image, reference ? view->comparableImageA() : view->comparableImageB(),
                                                  mode, view->imageAlignment(),
                                                  reference ? QTransform() : view->manualTransform(),
                                                  view->alignmentObservation(), reference)
        .value_or(QRectF());
}

QRectF TSLImageComparisonInspectorSource::pixelInspectorContentRectA() const
{
    return m_view ? inspectorContentRect(m_view, inspectorAlignmentMode(), true) : QRectF();
}

QRectF TSLImageComparisonInspectorSource::pixelInspectorContentRectB() const
{
    return m_view ? inspectorContentRect(m_view, inspectorAlignmentMode(), false)
                                 : QRectF();
}

QPainterPath TSLImageComparisonInspectorSource::pixelInspectorContentPathB() const
{
    if (!m_view || m_view->imageB().isNull())
        return {};
    const quint64 mode = inspectorAlignmentMode();
    if (mode == InspectorAnchorAlignment && !m_view->imageA().isNull()) {
        QPainterPath path;
        const QRectF rect = pixelInspectorContentRectB();
        if (!rect.isNull())
            path.addRect(rect);
        return path;
    }
    const TSLImageComparisonView &view = *m_view;
    return TSLImageProcessor::contentPathForImage(view.imageB(), view.comparableImageB(), mode, view.imageAlignment(),
                                                  view.manualTransform(), view.alignmentObservation(), false)
        .value_or(QPainterPath());
}

std::shared_ptr<TSFile> TSLImageComparisonInspectorSource::pixelInspectorFileA() const
{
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
    return TSLInspectorHasAlpha(pixelInspectorFileA());
}

bool TSLImageComparisonInspectorSource::pixelInspectorImageHasAlphaB() const
{
    return TSLInspectorHasAlpha(pixelInspectorFileB());
}

QString TSLImageComparisonInspectorSource::pixelInspectorCoordinatesTextForDocumentPoint(
    QPointF point, const TSLImagePixelSample *, const TSLImagePixelSample *) const
{
    return QString::asprintf("Coordinates: (%.2f, %.2f)", point.x(), point.y());
}

bool TSLImageComparisonInspectorSource::pixelInspectorMapDocumentPointToImagePointA(QPointF point, QPointF *imagePoint,
                                                                                    bool *isInside) const
{
    *imagePoint = QPointF();
    *isInside = false;
    if (!m_view || m_view->imageA().isNull())
        return false;
    const TSLImageComparisonView &view = *m_view;
    const TSLCIImage &imageA = view.imageA();
    const QRectF contentA = pixelInspectorContentRectA();
    if (view.imageB().isNull())
        return TSLInspectorMapLoneImage(imageA, contentA, point, imagePoint, isInside);
    QPointF mapped = point + inspectorDocumentOrigin(&view);
    if (inspectorAlignmentMode() == InspectorAnchorAlignment) {
        const QRectF container = imageA.extent().united(view.imageB().extent());
        mapped -= TSLRectForImage(imageA.extent(), container, view.imageAlignment()).topLeft();
    }
    *imagePoint = TSLInspectorTopLeftImagePoint(imageA, mapped);
    if (!contentA.isNull())
        *isInside = TSLInspectorInsideGrown(contentA, point);
    return true;
}

bool TSLImageComparisonInspectorSource::pixelInspectorMapDocumentPointToImagePointB(QPointF point, QPointF *imagePoint,
                                                                                    bool *isInside) const
{
    *imagePoint = QPointF();
    *isInside = false;
    if (!m_view || m_view->imageB().isNull())
        return false;
    const TSLImageComparisonView &view = *m_view;
    const TSLCIImage &imageB = view.imageB();
    const QRectF contentB = pixelInspectorContentRectB();
    if (view.imageA().isNull())
        return TSLInspectorMapLoneImage(imageB, contentB, point, imagePoint, isInside);
    // A transform that cannot be inverted is used as it is.
    bool invertible = false;
    QTransform inverse = view.manualTransform().inverted(&invertible);
    if (!invertible)
        inverse = view.manualTransform();
    const QPointF mapped = inverse.map(point + inspectorDocumentOrigin(&view));
    const auto rectangleTest = [&] {
        if (!contentB.isNull())
            *isInside = TSLInspectorInsideGrown(contentB, point);
    };
    quint64 mode = inspectorAlignmentMode();
    const TSLImageAlignmentObservation &observation = view.alignmentObservation();
    if (mode == 0) {
        if (std::holds_alternative<TSLTranslationalAlignmentObservation>(observation))
            mode = InspectorTranslationAlignment;
        else if (std::holds_alternative<TSLHomographicAlignmentObservation>(observation))
            mode = InspectorHomographicAlignment;
        else
            return false;
    }
    if (mode > InspectorHomographicAlignment) {
        rectangleTest();
        return true;
    }
    if (mode == InspectorAnchorAlignment) {
        const QRectF container = view.imageA().extent().united(imageB.extent());
        *imagePoint = TSLInspectorTopLeftImagePoint(
            imageB, mapped - TSLRectForImage(imageB.extent(), container, view.imageAlignment()).topLeft());
        rectangleTest();
        return true;
    }
    if (mode == InspectorTranslationAlignment) {
        const auto *translation = std::get_if<TSLTranslationalAlignmentObservation>(&observation);
        if (!translation)
            return false;
        *imagePoint = TSLInspectorTopLeftImagePoint(imageB, translation->alignmentTransform.inverted().map(mapped));
        rectangleTest();
        return true;
    }
    const auto *homography = std::get_if<TSLHomographicAlignmentObservation>(&observation);
    TSLWarpMatrix inverseWarp;
    if (!homography || !TSLInvertWarpMatrix(&inverseWarp, homography->warpTransform))
        return false;
    *imagePoint = TSLInspectorTopLeftImagePoint(imageB, TSLWarpPoint(mapped, inverseWarp));
    const QPainterPath path = pixelInspectorContentPathB();
    if (!path.isEmpty())
        *isInside = path.contains(point);
    else
        rectangleTest();
    return true;
}

namespace {

QString debugLine(const QString &text, const QString &color = {})
{
    const QString escaped = text.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    return (color.isEmpty() ? escaped : QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color, escaped))
           + QStringLiteral("<br>");
}

constexpr auto DebugSecondaryColor = "#808080";

} // namespace

QString TSLImageComparisonInspectorSource::contentRectVisualizationText() const
{
    const TSLImageComparisonView &view = *m_view;
    const quint64 effective = view.effectiveAlignmentMode();
    const QString secondary = QString::fromLatin1(DebugSecondaryColor);
    QString text = debugLine(QStringLiteral("Content Rect Visualization"));
    text += debugLine(QStringLiteral("Requested: %1").arg(NSStringFromTSLImageAlignmentMode(view.alignmentMode())));
    text += debugLine(QStringLiteral("Effective: %1").arg(NSStringFromTSLImageAlignmentMode(effective)));
    if (effective == InspectorAnchorAlignment)
        text += debugLine(QStringLiteral("Image Alignment: %1").arg(TSLDisplayNameForImageAlignment(view.imageAlignment())));
    if (!view.alignmentResults().isEmpty()) {
        text += debugLine(QString()) + debugLine(QStringLiteral("Alignment Results:"));
        for (quint64 mode = InspectorAnchorAlignment; mode <= InspectorHomographicAlignment; ++mode) {
            const auto found = std::find_if(view.alignmentResults().begin(), view.alignmentResults().end(),
                                            [mode](const TSLImageComparisonView::ResultPointer &result) { return result->alignmentMode == mode; });
            if (found == view.alignmentResults().end())
                continue;
            const TSLImageAlignmentResult &result = **found;
            const QString score = result.alignmentQualityScore ? QString::asprintf("%.6f", *result.alignmentQualityScore)
                                                               : QStringLiteral("—");
            QString marker;
            if (mode == effective)
                marker = result.isAutoSelectedChoice ? QStringLiteral("  ← auto-selected, effective")
                                                     : QStringLiteral("  ← effective");
            else if (result.isAutoSelectedChoice)
                marker = QStringLiteral("  ← auto-selected");
            const QString color = mode != effective         ? secondary
                                  : result.isReasonable() ? QStringLiteral("#28a745")
                                                          : QStringLiteral("#ff9500");
            text += debugLine(QStringLiteral("  %1 %2%3")
                                  .arg(NSStringFromTSLImageAlignmentMode(mode).leftJustified(18), score, marker),
                              color);
        }
    } else {
        text += debugLine(QStringLiteral("Alignment Quality: Unavailable"), secondary);
    }
    text += debugLine(QString());
    const TSLImageAlignmentObservation &observation = view.alignmentObservation();
    if (const auto *translation = std::get_if<TSLTranslationalAlignmentObservation>(&observation)) {
        const QTransform &t = translation->alignmentTransform;
        text += debugLine(QString::asprintf("Translation Transform: a=%.3f b=%.3f c=%.3f d=%.3f tx=%.1f ty=%.1f", t.m11(),
                                            t.m12(), t.m21(), t.m22(), t.dx(), t.dy()));
    } else if (const auto *homography = std::get_if<TSLHomographicAlignmentObservation>(&observation)) {
        if (view.imageB().isNull()) {
            text += debugLine(QStringLiteral("Warp Transform: —"), secondary);
        } else {
            const std::array<QPointF, 4> c = TSLWarpRectCorners(view.imageB().extent(), homography->warpTransform);
            text += debugLine(QStringLiteral("Warp Transform: %1")
                                  .arg(QString::asprintf("TL(%.1f, %.1f) TR(%.1f, %.1f) BR(%.1f, %.1f) BL(%.1f, %.1f)",
                                                         c[0].x(), c[0].y(), c[1].x(), c[1].y(), c[2].x(), c[2].y(),
                                                         c[3].x(), c[3].y())));
            const auto &w = homography->warpTransform.columns;
            text += debugLine(QStringLiteral("Warp Matrix: %1")
                                  .arg(QString::asprintf("[%.6f %.6f %.6f] [%.6f %.6f %.6f] [%.6f %.6f %.6f]", w[0][0],
                                                         w[0][1], w[0][2], w[1][0], w[1][1], w[1][2], w[2][0],
                                                         w[2][1], w[2][2])));
        }
    } else {
        text += debugLine(QStringLiteral("Alignment Observation: None"), secondary);
    }
    const QTransform m = view.manualTransform();
    text += debugLine(m.isIdentity() ? QStringLiteral("Manual Transform: Identity")
                                     : QStringLiteral("Manual Transform: %1")
                                           .arg(QString::asprintf("[%.4f %.4f %.4f %.4f %.4f %.4f]", m.m11(), m.m12(),
                                                                  m.m21(), m.m22(), m.dx(), m.dy())));
    return text;
}
