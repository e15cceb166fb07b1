#include "TSLImageComparisonView.h"

#include "TSLBackgroundPicture.h"
#include "TSLImageAlignmentPopover.h"
#include "TSLImageComparisonViewConfiguration.h"
#include "TSLImageComparisonViewDelegate.h"
#include "TSLImageScopeScrollView.h"
#include "TSLImageSplitterMaskView.h"
#include "TSLImageView.h"
#include "TSLMTKView.h"
#include "TSLPreferences.h"
#include "TSLSideBySideImageView.h"
#include "TSLTiffData.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace {

void fillParent(QWidget *child)
{
    child->setGeometry(child->parentWidget()->rect());
}

bool isOneUpOrDifference(quint64 mode)
{
    return (mode & ~quint64(2)) == TSLImageComparisonModeOneUp;
}

// Difference masks of this many pixels take a tenth of a second and more:
// made in the background while the source image shows.
constexpr double kBackgroundMaskPixels = 4 << 20;

bool isMadeInBackground(quint64 mode, const TSLCIImage &a, const TSLCIImage &b)
{
    const QRectF both = a.extent().united(b.extent());
    return mode == TSLImageComparisonModeDifference && both.width() * both.height() >= kBackgroundMaskPixels;
}

} // namespace

TSLImageComparisonView::TSLImageComparisonView(QWidget *parent)
    : QWidget(parent),
      m_differenceMode(quint64(TSLPreferences::TSImageScopeDifferenceMaskType().value())),
      m_primaryImageView(new TSLImageView(this)),
      m_backgroundPicture(new TSLBackgroundPicture(this)),
      m_splitterMaskView(new TSLImageSplitterMaskView(this, m_primaryImageView)),
      m_sideBySideImageView(new TSLSideBySideImageView(this)),
      m_alignmentPopover(new TSLImageAlignmentPopover(this, this))
{
    setFocusPolicy(Qt::StrongFocus);
    connect(m_backgroundPicture, &TSLBackgroundPicture::pendingChanged, this,
            &TSLImageComparisonView::primaryPicturePendingChanged);
    m_primaryImageView->setDelegate(this);
    m_sideBySideImageView->setDelegate(this);
    applySubviewVisibility();
    // Both views a mode zooms; every magnification change moves their content.
    for (TSLImageView *zoomView : {m_primaryImageView, m_sideBySideImageView->imageViewA()})
        connect(zoomView->scrollView(), &TSLImageScopeScrollView::contentViewDidChangeSizeOrPosition, this,
                &TSLImageComparisonView::notifyZoomIfChanged);
}

void TSLImageComparisonView::notifyZoomIfChanged()
{
    const double factor = zoomFactor();
    const qint64 mode = currentZoomMode();
    if (factor == m_notifiedZoomFactor && mode == m_notifiedZoomMode)
        return;
    m_notifiedZoomFactor = factor;
    m_notifiedZoomMode = mode;
    emit zoomFactorChanged();
}

TSLImageComparisonView::~TSLImageComparisonView()
{
    // The image views outlive this part of the destruction; they must not call back.
    m_primaryImageView->setDelegate(nullptr);
    m_sideBySideImageView->setDelegate(nullptr);
}

void TSLImageComparisonView::setImageA(const TSLCIImage &image)
{
    setImageA(image, m_imageB);
}

void TSLImageComparisonView::setImageB(const TSLCIImage &image)
{
    setImageA(m_imageA, image);
}

void TSLImageComparisonView::setImageA(const TSLCIImage &imageA, const TSLCIImage &imageB)
{
    const bool changedA = !(imageA == m_imageA);
    const bool changedB = !(imageB == m_imageB);
    if (!changedA && !changedB)
        return;
    const bool wasAvailable = imageAlignmentAvailable();
    m_imageA = imageA;
    m_imageB = imageB;
    if (changedA)
        emit imageAChanged();
    if (changedB)
        emit imageBChanged();
    if (wasAvailable != imageAlignmentAvailable())
        emit imageAlignmentAvailableChanged();
    if (!isGroupedUpdate())
        makeContainerImages();
}

void TSLImageComparisonView::setComparisonMode(quint64 mode)
{
    if (mode == m_comparisonMode)
        return;
    const quint64 oldMode = m_comparisonMode;
    m_comparisonMode = mode;
    handleComparisonModeChange(oldMode, mode);
    emit comparisonModeChanged();
    notifyZoomIfChanged();
}

TSLImageView *TSLImageComparisonView::zoomImageViewForMode(quint64 mode) const
{
    if (mode == TSLImageComparisonModeTwoUp && m_sideBySideImageView->imageViewA())
        return m_sideBySideImageView->imageViewA();
    return m_primaryImageView;
}

// The new mode shows the same zoom and place as the old one at once, without
// animation, so that no frame of another zoom is seen.
void TSLImageComparisonView::handleComparisonModeChange(quint64 oldMode, quint64 newMode)
{
    if (!m_isRestoring) {
        TSLImageView *oldView = zoomImageViewForMode(oldMode);
        const qint64 zoomMode = oldView->currentZoomMode();
        const double zoomFactor = oldView->zoomFactor();
        const QPointF relativeCenter = oldView->relativeCenterInDocument();
        if (!isGroupedUpdate())
            updateImage();
        TSLImageView *newView = zoomImageViewForMode(newMode);
        switch (zoomMode) {
        case TSLImageZoomModeAdaptive:
            newView->zoomImageAdaptive(false);
            break;
        case TSLImageZoomModeFit:
            newView->zoomImageToFit(false);
            break;
        case TSLImageZoomModeManual:
            newView->setImageZoomFactor(zoomFactor, QPointF(), false);
            break;
        default:
            break;
        }
        if (relativeCenter != QPointF(0.5, 0.5))
            newView->scrollToRelativeCenter(relativeCenter);
        newView->update();
    } else if (!isGroupedUpdate()) {
        updateImage();
    }
    applySubviewVisibility();
    zoomImageViewForMode(newMode)->renderView()->repaint();
}

void TSLImageComparisonView::applySubviewVisibility()
{
    if (m_comparisonMode > TSLImageComparisonModeDifference)
        return;
    const bool twoUp = m_comparisonMode == TSLImageComparisonModeTwoUp;
    m_primaryImageView->setVisible(!twoUp);
    m_splitterMaskView->setVisible(m_comparisonMode == TSLImageComparisonModeSplit);
    m_sideBySideImageView->setVisible(twoUp);
}

void TSLImageComparisonView::setSourceImage(quint64 sourceImage)
{
    if (sourceImage == m_sourceImage)
        return;
    m_sourceImage = sourceImage;
    if (!isGroupedUpdate())
        updateImage();
    emit sourceImageChanged();
}

void TSLImageComparisonView::toggleSourceImage()
{
    setSourceImage(m_sourceImage == TSLImageComparisonSourceImageB ? TSLImageComparisonSourceImageA
                                                                   : TSLImageComparisonSourceImageB);
}

void TSLImageComparisonView::setTwoUpVertical(bool vertical)
{
    if (vertical == m_twoUpVertical)
        return;
    m_twoUpVertical = vertical;
    m_sideBySideImageView->setVertical(vertical);
    emit twoUpVerticalChanged();
}

void TSLImageComparisonView::setDifferenceMode(quint64 mode)
{
    if (mode == m_differenceMode)
        return;
    m_differenceMode = mode;
    if (!isGroupedUpdate())
        updateImage();
    emit differenceModeChanged();
}

void TSLImageComparisonView::setDifferenceMaskOpacity(double opacity)
{
    const double clamped = std::isnan(opacity) ? 0 : std::clamp(opacity, 0.0, 1.0);
    if (clamped == m_differenceMaskOpacity)
        return;
    m_differenceMaskOpacity = clamped;
    if (!isGroupedUpdate())
        updateImage();
    emit differenceMaskOpacityChanged();
}

QColor TSLImageComparisonView::differenceMaskSimilarityHighlightColor() const
{
    return m_similarityHighlightColor.isValid() ? m_similarityHighlightColor : QColor(Qt::black);
}

void TSLImageComparisonView::setDifferenceMaskSimilarityHighlightColor(const QColor &color)
{
    if (color == m_similarityHighlightColor)
        return;
    m_similarityHighlightColor = color;
    if (!isGroupedUpdate())
        updateImage();
}

QColor TSLImageComparisonView::differenceMaskDifferenceHighlightColor() const
{
    return m_differenceHighlightColor.isValid() ? m_differenceHighlightColor : QColor(Qt::white);
}

void TSLImageComparisonView::setDifferenceMaskDifferenceHighlightColor(const QColor &color)
{
    if (color == m_differenceHighlightColor)
        return;
    m_differenceHighlightColor = color;
    if (!isGroupedUpdate())
        updateImage();
}

// Mask points reach the splitter at once, also during grouped updates.
void TSLImageComparisonView::setMaskPoint1(QPointF point)
{
    if (point == m_maskPoint1)
        return;
    m_maskPoint1 = point;
    m_splitterMaskView->setMaskPoint1(m_maskPoint1);
    m_splitterMaskView->setMaskPoint2(m_maskPoint2);
    m_splitterMaskView->update();
}

void TSLImageComparisonView::setMaskPoint2(QPointF point)
{
    if (point == m_maskPoint2)
        return;
    m_maskPoint2 = point;
    m_splitterMaskView->setMaskPoint1(m_maskPoint1);
    m_splitterMaskView->setMaskPoint2(m_maskPoint2);
    m_splitterMaskView->update();
}

bool TSLImageComparisonView::isPrimaryPicturePending() const
{
    return m_backgroundPicture->isPending();
}

void TSLImageComparisonView::updateImage()
{
    const TSLCIImage a = TSLImageByNormalizingOrigin(m_comparableImageA);
    const TSLCIImage b = TSLImageByNormalizingOrigin(m_comparableImageB);
    if (a.isNull() || b.isNull()) {
        if (m_comparisonMode == TSLImageComparisonModeTwoUp && (!a.isNull() || !b.isNull()))
            m_sideBySideImageView->setImageA(a, b);
    } else {
        switch (m_comparisonMode) {
        case TSLImageComparisonModeTwoUp:
            m_sideBySideImageView->setImageA(a, b);
            break;
        case TSLImageComparisonModeSplit:
            m_splitterMaskView->updateImage();
            break;
        case TSLImageComparisonModeOneUp:
        case TSLImageComparisonModeDifference: {
            const PrimaryPicture picture{a, b, m_comparisonMode, m_sourceImage, m_differenceMode,
                                         m_differenceMaskOpacity, differenceMaskSimilarityHighlightColor(),
                                         differenceMaskDifferenceHighlightColor()};
            if (m_primaryPicture == picture && !m_primaryImageView->image().isNull())
                break;
            const bool samePair = m_primaryPicture && m_primaryPicture->a == a && m_primaryPicture->b == b &&
                                  !m_primaryImageView->image().isNull();
            m_primaryPicture = picture;
            auto make = [picture] {
                return TSLImageProcessor::displayImageForMode(picture.comparisonMode, picture.a, picture.b,
                                                              picture.sourceImage, picture.differenceMode,
                                                              picture.opacity, picture.similarityColor,
                                                              picture.differenceColor);
            };
            if (!isMadeInBackground(m_comparisonMode, a, b)) {
                m_backgroundPicture->cancel();
                m_primaryImageView->setImage(make());
                break;
            }
            // A new pair shows its source image at once; a new mask of the
            // same pair keeps the one on screen until it is made.
            if (!samePair)
                m_primaryImageView->setImage(m_sourceImage == TSLImageComparisonSourceImageA ? a : b);
            m_backgroundPicture->request(make, [this](const TSLCIImage &made) { m_primaryImageView->setImage(made); });
            break;
        }
        default:
            break;
        }
    }
    updatePlaceholder();
}

void TSLImageComparisonView::setPlaceholderView(QWidget *placeholder)
{
    m_placeholderView = placeholder;
    m_sideBySideImageView->setPlaceholderView(placeholder);
}

void TSLImageComparisonView::updatePlaceholder()
{
    if (isGroupedUpdate() || !m_placeholderView || !m_delegate)
        return;
    const std::optional<bool> show = m_delegate->shouldShowPlaceholderImageComparisonView(this);
    if (!show)
        return;
    if (!*show) {
        m_placeholderView->setParent(nullptr);
        return;
    }
    if (m_comparisonMode != TSLImageComparisonModeTwoUp) {
        m_placeholderView->setParent(this);
        fillParent(m_placeholderView);
        m_placeholderView->raise();
        m_placeholderView->show();
        return;
    }
    if (isAncestorOf(m_placeholderView))
        m_placeholderView->setParent(nullptr);
    m_sideBySideImageView->updatePlaceholder();
}

void TSLImageComparisonView::beginGroupedUpdate()
{
    ++m_groupedUpdateCount;
}

void TSLImageComparisonView::endGroupedUpdate()
{
    if (--m_groupedUpdateCount == 0)
        makeContainerImages();
}

void TSLImageComparisonView::groupedUpdateWithBlock(const std::function<void()> &block)
{
    if (!block)
        return;
    beginGroupedUpdate();
    block();
    endGroupedUpdate();
}

QVariantMap TSLImageComparisonView::stateDictionary() const
{
    TSLImageComparisonViewConfiguration configuration;
    configuration.setComparisonMode(m_comparisonMode);
    configuration.setSourceImage(m_sourceImage);
    configuration.setTwoUpVertical(m_twoUpVertical);
    configuration.setAlignmentMode(m_alignmentMode);
    configuration.setManualTransform(m_manualTransform);
    configuration.setImageAlignment(m_imageAlignment);
    configuration.setMaskPoint1(m_maskPoint1);
    configuration.setMaskPoint2(m_maskPoint2);
    configuration.setDifferenceMode(m_differenceMode);
    configuration.setDifferenceMaskOpacity(m_differenceMaskOpacity);
    configuration.setDifferenceMaskSimilarityHighlightColor(differenceMaskSimilarityHighlightColor());
    configuration.setDifferenceMaskDifferenceHighlightColor(differenceMaskDifferenceHighlightColor());
    configuration.setZoomFactor(zoomFactor());
    configuration.setZoomMode(currentZoomMode());
    configuration.setRelativeScrollCenter(relativeCenterInDocument());
    return configuration.stateDictionary();
}

// Zoom factor and zoom mode are the owner's to apply.
void TSLImageComparisonView::restoreFromStateDictionary(const QVariantMap &dictionary)
{
    TSLImageComparisonViewConfiguration configuration;
    configuration.restoreFromStateDictionary(dictionary);
    m_isRestoring = true;
    groupedUpdateWithBlock([&] {
        setSourceImage(configuration.sourceImage());
        setTwoUpVertical(configuration.isTwoUpVertical());
        setAlignmentMode(configuration.alignmentMode());
        if (m_effectiveAlignmentMode != TSLImageAlignmentModeAuto) {
            m_effectiveAlignmentMode = TSLImageAlignmentModeAuto;
            emit effectiveAlignmentModeChanged();
        }
        setManualTransform(configuration.manualTransform());
        setImageAlignment(configuration.imageAlignment());
        setMaskPoint1(configuration.maskPoint1());
        setMaskPoint2(configuration.maskPoint2());
        setDifferenceMode(configuration.differenceMode());
        setDifferenceMaskOpacity(configuration.differenceMaskOpacity());
        setDifferenceMaskSimilarityHighlightColor(configuration.differenceMaskSimilarityHighlightColor().value_or(QColor()));
        setDifferenceMaskDifferenceHighlightColor(configuration.differenceMaskDifferenceHighlightColor().value_or(QColor()));
        setComparisonMode(configuration.comparisonMode());
    });
    if (configuration.relativeScrollCenter() != QPointF(0.5, 0.5))
        scrollToRelativeCenter(configuration.relativeScrollCenter());
    m_isRestoring = false;
}

QMarginsF TSLImageComparisonView::contentInsets() const
{
    return m_primaryImageView->contentInsets();
}

void TSLImageComparisonView::setContentInsets(const QMarginsF &insets)
{
    m_primaryImageView->setContentInsets(insets);
    m_sideBySideImageView->setContentInsets(insets);
}

QMarginsF TSLImageComparisonView::handleInsets() const
{
    return m_splitterMaskView->handleInsets();
}

void TSLImageComparisonView::setHandleInsets(const QMarginsF &insets)
{
    m_splitterMaskView->setHandleInsets(insets);
}

QColor TSLImageComparisonView::backgroundColor() const
{
    return m_primaryImageView->backgroundColor();
}

void TSLImageComparisonView::setBackgroundColor(const QColor &color)
{
    m_primaryImageView->setBackgroundColor(color);
    m_sideBySideImageView->setBackgroundColor(color);
}

QBrush TSLImageComparisonView::transparencyColor() const
{
    return m_primaryImageView->transparencyColor();
}

void TSLImageComparisonView::setTransparencyColor(const QBrush &brush)
{
    m_primaryImageView->setTransparencyColor(brush);
    m_sideBySideImageView->setTransparencyColor(brush);
}

TSLImageToolMode TSLImageComparisonView::currentToolMode() const
{
    return m_primaryImageView->currentToolMode();
}

void TSLImageComparisonView::setCurrentToolMode(TSLImageToolMode mode)
{
    m_primaryImageView->setCurrentToolMode(mode);
    m_sideBySideImageView->setCurrentToolMode(mode);
}

TSLImageMiniMapBehavior TSLImageComparisonView::miniMapBehavior() const
{
    return m_primaryImageView->miniMapBehavior();
}

void TSLImageComparisonView::setMiniMapBehavior(TSLImageMiniMapBehavior behavior)
{
    m_primaryImageView->setMiniMapBehavior(behavior);
    m_sideBySideImageView->setMiniMapBehavior(behavior);
}

TSLCIImage TSLImageComparisonView::miniMapImageForImageView(TSLImageView *) const
{
    return m_comparisonMode == TSLImageComparisonModeSplit ? m_comparableImageB : TSLCIImage();
}

void TSLImageComparisonView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QWidget *child : {static_cast<QWidget *>(m_primaryImageView), static_cast<QWidget *>(m_splitterMaskView),
                           static_cast<QWidget *>(m_sideBySideImageView)})
        fillParent(child);
    if (m_placeholderView && m_placeholderView->parentWidget() == this)
        fillParent(m_placeholderView);
}

void TSLImageComparisonView::keyPressEvent(QKeyEvent *event)
{
    if (isOneUpOrDifference(m_comparisonMode) && event->text().startsWith(QLatin1Char(' '))) {
        toggleSourceImage();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TSLImageComparisonView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_delegate)
        m_delegate->imageComparisonViewNeedsAppearanceUpdate(this);
}

void TSLImageComparisonView::imageViewDidHoverAtDocumentPoint(TSLImageView *imageView, QPointF point)
{
    if (m_delegate)
        m_delegate->imageComparisonViewDidHoverAtDocumentPoint(this, point, imageView);
}

void TSLImageComparisonView::imageViewDidSingleClickAtDocumentPoint(TSLImageView *imageView, QPointF point)
{
    if (m_delegate)
        m_delegate->imageComparisonViewDidSingleClickAtDocumentPoint(this, point, imageView);
}

void TSLImageComparisonView::imageViewDidDoubleClickAtDocumentPoint(TSLImageView *imageView, QPointF point)
{
    if (m_delegate)
        m_delegate->imageComparisonViewDidDoubleClickAtDocumentPoint(this, point, imageView);
}

void TSLImageComparisonView::imageViewDidExitHover(TSLImageView *)
{
    if (m_delegate)
        m_delegate->imageComparisonViewDidExitHover(this);
}

QMenu *TSLImageComparisonView::imageViewMenuForImage(TSLImageView *imageView, const TSLCIImage *image, QPointF)
{
    if (!m_delegate)
        return nullptr;
    if (!image || image->isNull())
        return m_delegate->imageComparisonViewMenuForEvent(this, TSLCIImage(), TSLCIImage());
    if (m_comparisonMode == TSLImageComparisonModeTwoUp) {
        if (imageView == m_sideBySideImageView->imageViewA())
            return m_delegate->imageComparisonViewMenuForEvent(this, m_imageA, TSLCIImage());
        if (imageView == m_sideBySideImageView->imageViewB())
            return m_delegate->imageComparisonViewMenuForEvent(this, TSLCIImage(), m_imageB);
    }
    return m_delegate->imageComparisonViewMenuForEvent(this, m_imageA, m_imageB);
}

double TSLImageComparisonView::zoomFactor() const
{
    return onActiveZoomView([&](auto *view) { return view->zoomFactor(); });
}

void TSLImageComparisonView::setZoomFactor(double zoomFactor, bool animated)
{
    return onActiveZoomView([&](auto *view) { return view->setZoomFactor(zoomFactor, animated); });
}

qint64 TSLImageComparisonView::currentZoomMode() const
{
    return onActiveZoomView([&](auto *view) { return view->currentZoomMode(); });
}

void TSLImageComparisonView::setCurrentZoomMode(qint64 mode)
{
    onActiveZoomView([&](auto *view) { return view->setCurrentZoomMode(mode); });
    notifyZoomIfChanged();
}

bool TSLImageComparisonView::isZoomToFit() const
{
    return currentZoomMode() == TSLImageZoomModeFit;
}

bool TSLImageComparisonView::isAdaptiveZoom() const
{
    return currentZoomMode() == TSLImageZoomModeAdaptive;
}

bool TSLImageComparisonView::canZoomIn() const
{
    return onActiveZoomView([&](auto *view) { return view->canZoomIn(); });
}

bool TSLImageComparisonView::canZoomOut() const
{
    return onActiveZoomView([&](auto *view) { return view->canZoomOut(); });
}

void TSLImageComparisonView::zoomImageToRect(const QRectF &documentRect)
{
    return onActiveZoomView([&](auto *view) { return view->zoomImageToRect(documentRect); });
}

void TSLImageComparisonView::zoomImageToFit(bool animated)
{
    return onActiveZoomView([&](auto *view) { return view->zoomImageToFit(animated); });
}

void TSLImageComparisonView::zoomImageAdaptive(bool animated)
{
    return onActiveZoomView([&](auto *view) { return view->zoomImageAdaptive(animated); });
}

void TSLImageComparisonView::zoomImageToActualSize(bool animated)
{
    return onActiveZoomView([&](auto *view) { return view->zoomImageToActualSize(animated); });
}

void TSLImageComparisonView::zoomIn()
{
    return onActiveZoomView([&](auto *view) { return view->zoomIn(); });
}

void TSLImageComparisonView::zoomOut()
{
    return onActiveZoomView([&](auto *view) { return view->zoomOut(); });
}

QPointF TSLImageComparisonView::relativeCenterInDocument() const
{
    return onActiveZoomView([&](auto *view) { return view->relativeCenterInDocument(); });
}

void TSLImageComparisonView::scrollToRelativeCenter(QPointF relativeCenter)
{
    return onActiveZoomView([&](auto *view) { return view->scrollToRelativeCenter(relativeCenter); });
}
