#include "TSLImageScopeViewController.h"

#include "TSCoreImageRep.h"
#include "TSDataType.h"
#include "TSFile.h"
#include "TSResource.h"
#include "UTType.h"
#include "TSImageScopeDataController.h"
#include "TSLImagePixelInspectorViewController.h"
#include "TSLImageProcessor.h"
#include "TSLImageView.h"
#include "TSLSideBySideImageView.h"
#include "TSLTiffData.h"
#include "TSScopeStateDescriptor.h"
#include "TSToolbarSegmentedControl.h"


namespace {

constexpr quint64 InspectorAnchorAlignment = 1;
constexpr quint64 InspectorTranslationAlignment = 2;
constexpr quint64 InspectorHomographicAlignment = 3;

// The content grown by one point on every side.
bool inspectorInsideGrown(const QRectF &content, QPointF point)
{
    return content.adjusted(-1, -1, 1, 1).contains(point);
}

// An image point of the alignment's arithmetic (extent coordinates, y up)
// as the image's rows run: from its top-left pixel, y down.
QPointF inspectorTopLeftImagePoint(const TSLCIImage &image, QPointF point)
{
    const QRectF extent = image.extent();
    return QPointF(point.x() - extent.x(), extent.y() + extent.height() - point.y());
}

// A side compared with nothing: the document is the image's own extent.
bool inspectorMapLoneImage(const TSLCIImage &image, const QRectF &content, QPointF point, QPointF *imagePoint,
                           bool *isInside)
{
    *isInside = inspectorInsideGrown(content.isNull() ? image.extent() : content, point);
    *imagePoint = inspectorTopLeftImagePoint(image, point + image.extent().topLeft());
    return true;
}

PLColorSpace inspectorNativeSpace(const TSLCIImage &image)
{
    return image.isNull() ? PLColorSpace() : PLColorSpace::fromQColorSpace(image.colorSpace());
}

// Whether the side shows alpha: what the file's image said when it was read,
// else whether its type can carry alpha (JPEG cannot).
bool inspectorHasAlpha(const std::shared_ptr<TSFile> &file)
{
    if (!file)
        return true;
    const auto rep = std::dynamic_pointer_cast<TSCoreImageRep>(
        file->dataForDataTypeIfPresent(TSDataTypeCoreImage).value<std::shared_ptr<TSDataRep>>());
    if (rep && rep->sourceHasAlphaKnown())
        return rep->sourceHasAlpha();
    const auto resource = file->resource();
    if (!resource)
        return true;
    const QString identifier = resource->UTI();
    const UTType type = identifier.isEmpty() ? UTType::typeWithFilenameExtension(resource->fileExtension())
                                             : UTType::typeWithIdentifier(identifier);
    return !type.conformsToIdentifier(QStringLiteral("public.jpeg"));
}

} // namespace

TSLPixelInspectorCoordinating *TSLImageScopeViewController::pixelInspectorCoordinator() const
{
    return imagePixelInspectorCoordinator();
}

TSLCIImage TSLImageScopeViewController::pixelInspectorImageA() const
{
    return m_imageComparisonView ? m_imageComparisonView->imageA() : TSLCIImage();
}

TSLCIImage TSLImageScopeViewController::pixelInspectorImageB() const
{
    return m_imageComparisonView ? m_imageComparisonView->imageB() : TSLCIImage();
}

PLColorSpace TSLImageScopeViewController::pixelInspectorNativeColorSpaceA() const
{
    return inspectorNativeSpace(pixelInspectorImageA());
}

PLColorSpace TSLImageScopeViewController::pixelInspectorNativeColorSpaceB() const
{
    return inspectorNativeSpace(pixelInspectorImageB());
}

quint64 TSLImageScopeViewController::inspectorAlignmentMode() const
{
    if (!m_imageComparisonView)
        return InspectorAnchorAlignment;
    const quint64 mode = m_imageComparisonView->effectiveAlignmentMode();
    const bool observed = !std::holds_alternative<std::monostate>(m_imageComparisonView->alignmentObservation());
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

QRectF TSLImageScopeViewController::pixelInspectorContentRectA() const
{
    return m_imageComparisonView ? inspectorContentRect(m_imageComparisonView, inspectorAlignmentMode(), true) : QRectF();
}

QRectF TSLImageScopeViewController::pixelInspectorContentRectB() const
{
    return m_imageComparisonView ? inspectorContentRect(m_imageComparisonView, inspectorAlignmentMode(), false)
                                 : QRectF();
}

QPainterPath TSLImageScopeViewController::pixelInspectorContentPathB() const
{
    if (!m_imageComparisonView || m_imageComparisonView->imageB().isNull())
        return {};
    const quint64 mode = inspectorAlignmentMode();
    if (mode == InspectorAnchorAlignment && !m_imageComparisonView->imageA().isNull()) {
        QPainterPath path;
        const QRectF rect = pixelInspectorContentRectB();
        if (!rect.isNull())
            path.addRect(rect);
        return path;
    }
    const TSLImageComparisonView &view = *m_imageComparisonView;
    return TSLImageProcessor::contentPathForImage(view.imageB(), view.comparableImageB(), mode, view.imageAlignment(),
                                                  view.manualTransform(), view.alignmentObservation(), false)
        .value_or(QPainterPath());
}

std::shared_ptr<TSFile> TSLImageScopeViewController::pixelInspectorFileA() const
{
    const TSScopeStateDescriptor *state = m_dataController->currentStateDescriptor();
    return state ? state->selectionA : nullptr;
}

std::shared_ptr<TSFile> TSLImageScopeViewController::pixelInspectorFileB() const
{
    const TSScopeStateDescriptor *state = m_dataController->currentStateDescriptor();
    return state ? state->selectionB : nullptr;
}

bool TSLImageScopeViewController::pixelInspectorImageHasAlphaA() const
{
    return inspectorHasAlpha(pixelInspectorFileA());
}

bool TSLImageScopeViewController::pixelInspectorImageHasAlphaB() const
{
    return inspectorHasAlpha(pixelInspectorFileB());
}

QString TSLImageScopeViewController::pixelInspectorCoordinatesTextForDocumentPoint(QPointF point,
                                                                                  const TSLImagePixelSample *,
                                                                                  const TSLImagePixelSample *) const
{
    return QString::asprintf("Coordinates: (%.2f, %.2f)", point.x(), point.y());
}

bool TSLImageScopeViewController::pixelInspectorMapDocumentPointToImagePointA(QPointF point, QPointF *imagePoint,
                                                                             bool *isInside) const
{
    *imagePoint = QPointF();
    *isInside = false;
    if (!m_imageComparisonView || m_imageComparisonView->imageA().isNull())
        return false;
    const TSLImageComparisonView &view = *m_imageComparisonView;
    const TSLCIImage &imageA = view.imageA();
    const QRectF contentA = pixelInspectorContentRectA();
    if (view.imageB().isNull())
        return inspectorMapLoneImage(imageA, contentA, point, imagePoint, isInside);
    QPointF mapped = point + inspectorDocumentOrigin(&view);
    if (inspectorAlignmentMode() == InspectorAnchorAlignment) {
        const QRectF container = imageA.extent().united(view.imageB().extent());
        mapped -= TSLRectForImage(imageA.extent(), container, view.imageAlignment()).topLeft();
    }
    *imagePoint = inspectorTopLeftImagePoint(imageA, mapped);
    if (!contentA.isNull())
        *isInside = inspectorInsideGrown(contentA, point);
    return true;
}

bool TSLImageScopeViewController::pixelInspectorMapDocumentPointToImagePointB(QPointF point, QPointF *imagePoint,
                                                                             bool *isInside) const
{
    *imagePoint = QPointF();
    *isInside = false;
    if (!m_imageComparisonView || m_imageComparisonView->imageB().isNull())
        return false;
    const TSLImageComparisonView &view = *m_imageComparisonView;
    const TSLCIImage &imageB = view.imageB();
    const QRectF contentB = pixelInspectorContentRectB();
    if (view.imageA().isNull())
        return inspectorMapLoneImage(imageB, contentB, point, imagePoint, isInside);
    // A transform that cannot be inverted is used as it is.
    bool invertible = false;
    QTransform inverse = view.manualTransform().inverted(&invertible);
    if (!invertible)
        inverse = view.manualTransform();
    const QPointF mapped = inverse.map(point + inspectorDocumentOrigin(&view));
    const auto rectangleTest = [&] {
        if (!contentB.isNull())
            *isInside = inspectorInsideGrown(contentB, point);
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
        *imagePoint = inspectorTopLeftImagePoint(
            imageB, mapped - TSLRectForImage(imageB.extent(), container, view.imageAlignment()).topLeft());
        rectangleTest();
        return true;
    }
    if (mode == InspectorTranslationAlignment) {
        const auto *translation = std::get_if<TSLTranslationalAlignmentObservation>(&observation);
        if (!translation)
            return false;
        *imagePoint = inspectorTopLeftImagePoint(imageB, translation->alignmentTransform.inverted().map(mapped));
        rectangleTest();
        return true;
    }
    const auto *homography = std::get_if<TSLHomographicAlignmentObservation>(&observation);
    TSLWarpMatrix inverseWarp;
    if (!homography || !TSLInvertWarpMatrix(&inverseWarp, homography->warpTransform))
        return false;
    *imagePoint = inspectorTopLeftImagePoint(imageB, TSLWarpPoint(mapped, inverseWarp));
    const QPainterPath path = pixelInspectorContentPathB();
    if (!path.isEmpty())
        *isInside = path.contains(point);
    else
        rectangleTest();
    return true;
}

void TSLImageScopeViewController::imageComparisonViewDidHoverAtDocumentPoint(TSLImageComparisonView *, QPointF point,
                                                                             TSLImageView *imageView)
{
    TSLImagePixelInspectorCoordinator *coordinator = imagePixelInspectorCoordinator();
    if (coordinator->isVisible() && !coordinator->isFrozen()) {
        m_lastPixelInspectorDocumentPoint = point;
        m_lastPixelInspectorHoverView = imageView;
    }
    m_pixelInspectorHoverActive = true;
    coordinator->updateForDocumentPoint(point);
    updatePixelInspectorIndicators();
}

void TSLImageScopeViewController::imageComparisonViewDidExitHover(TSLImageComparisonView *)
{
    m_pixelInspectorHoverActive = false;
    updatePixelInspectorIndicators();
}

void TSLImageScopeViewController::imageComparisonViewDidSingleClickAtDocumentPoint(TSLImageComparisonView *,
                                                                                   QPointF point,
                                                                                   TSLImageView *imageView)
{
    TSLImagePixelInspectorCoordinator *coordinator = imagePixelInspectorCoordinator();
    if (!coordinator->isVisible() || !coordinator->isFrozen())
        return;
    m_lastPixelInspectorDocumentPoint = point;
    m_lastPixelInspectorHoverView = imageView;
    coordinator->updateForDocumentPoint(point);
    TSLImagePixelInspectorViewController *inspector = coordinator->viewController();
    inspector->setFrozen(false);
    if (inspector->freezeControl())
        inspector->freezeControl()->validateImmediately();
    updatePixelInspectorIndicators();
}

void TSLImageScopeViewController::imageComparisonViewDidDoubleClickAtDocumentPoint(TSLImageComparisonView *,
                                                                                   QPointF point,
                                                                                   TSLImageView *imageView)
{
    TSLImagePixelInspectorCoordinator *coordinator = imagePixelInspectorCoordinator();
    if (!coordinator->isVisible())
        return;
    m_lastPixelInspectorDocumentPoint = point;
    m_lastPixelInspectorHoverView = imageView;
    coordinator->updateForDocumentPoint(point);
    // Unlocked first, so the locked sample is taken at the new point.
    TSLImagePixelInspectorViewController *inspector = coordinator->viewController();
    inspector->setFrozen(false);
    inspector->setFrozen(true);
    if (inspector->freezeControl())
        inspector->freezeControl()->validateImmediately();
    updatePixelInspectorIndicators();
}

void TSLImageScopeViewController::imageComparisonViewDidChangeAlignment(TSLImageComparisonView *)
{
    TSLImagePixelInspectorCoordinator *coordinator = imagePixelInspectorCoordinator();
    if (!coordinator->isVisible() || !m_lastPixelInspectorDocumentPoint)
        return;
    coordinator->refreshCurrentSample();
    updatePixelInspectorIndicators();
}

void TSLImageScopeViewController::updatePixelInspectorIndicators()
{
    if (!m_imageComparisonView)
        return;
    const TSLImagePixelInspectorCoordinator *coordinator = imagePixelInspectorCoordinator();
    const bool visible = coordinator->isVisible();
    const bool frozen = coordinator->isFrozen();
    const bool stored = m_lastPixelInspectorDocumentPoint.has_value();
    const bool following = frozen ? false : (visible && stored ? m_pixelInspectorHoverActive : true);
    const bool twoUp = m_imageComparisonView->comparisonMode() == 0 && m_imageComparisonView->sideBySideImageView();
    TSLImageView *first = twoUp ? m_imageComparisonView->sideBySideImageView()->imageViewA()
                                : m_imageComparisonView->primaryImageView();
    TSLImageView *second = twoUp ? m_imageComparisonView->sideBySideImageView()->imageViewB() : nullptr;
    const bool cursor = visible && !frozen && m_pixelInspectorHoverActive;
    for (TSLImageView *view : {first, second}) {
        if (!view)
            continue;
        view->setPixelInspectorCursorActive(cursor);
        bool crosshair = visible && stored;
        if (crosshair && following)
            // The pointer marks its own spot; the other half of Two-Up shows where it is.
            crosshair = twoUp && (m_lastPixelInspectorHoverView != first && m_lastPixelInspectorHoverView != second
                                      ? true
                                      : view != m_lastPixelInspectorHoverView);
        view->setPixelInspectorCrosshairVisible(crosshair);
        if (crosshair)
            view->setPixelInspectorCrosshairDocumentPoint(*m_lastPixelInspectorDocumentPoint);
    }
}
