/*
 * Shows a scaled-down image with a frame around the visible part and turns mouse positions on it
 * into navigation requests. Content size sets the scale and the map's size; the thumbnail, the
 * veil's hole and the frame are worked out from these. Mouse handlers turn a position into a
 * fraction of the content and pass it to the delegate, and the frame moves when a new viewport
 * rect is set. The veil and the frame are child widgets laid over the painted thumbnail.
 */
#include "TSLImageMiniMap.h"

#include "TSLDimmedOverlayView.h"
#include "TSLImageDisplayPyramid.h"
#include "TSLImageTransparencyBackgroundController.h"
#include "TSLTimingFunction.h"
#include "TSThemeColors.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr double MiniMapCornerRadius = 4;
constexpr double MiniMapIndicatorCornerRadius = 3;

// The yellow frame around the visible part, drawn at a fractional frame so
// that it can glide; it never takes the mouse.
class TSLMiniMapIndicatorView : public QWidget
{
public:
    explicit TSLMiniMapIndicatorView(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setFrame(const QRectF &frame)
    {
        m_frame = frame;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(systemColor(TSSystemColor::Yellow), 1));
        painter.drawRoundedRect(m_frame.adjusted(0.5, 0.5, -0.5, -0.5), MiniMapIndicatorCornerRadius,
                                MiniMapIndicatorCornerRadius);
    }

private:
    QRectF m_frame;
};

} // namespace

TSLImageMiniMap::TSLImageMiniMap(QWidget *parent)
    : QWidget(parent)
    , m_dimmedOverlay(new TSLDimmedOverlayView(this))
    , m_indicatorView(new TSLMiniMapIndicatorView(this))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    // The widget takes ownership of the effect. setAlphaValue casts graphicsEffect() back to this
    // type, so no other effect may be set on the map.
    auto *opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(m_alphaValue);
    setGraphicsEffect(opacity);
    m_transparencyBackgroundController = std::make_unique<TSLImageTransparencyBackgroundController>(
        &TSLImageTransparencyBackgroundController::miniMapCheckerSizeForEnumValue);
    // The guarded pointer lets the handler do nothing if it is called after the map is gone.
    QPointer<TSLImageMiniMap> self(this);
    m_transparencyBackgroundController->setUpdateHandler([self](const QBrush &brush) {
        if (!self)
            return;
        self->m_backgroundBrush = brush;
        self->update();
    });
    m_transparencyBackgroundController->start();
    updateViewPortIndicatorAnimated(false);
}

// Defined here because the unique_ptr needs the controller's full type to delete it, and the
// header only declares it.
TSLImageMiniMap::~TSLImageMiniMap()
{
    m_transparencyBackgroundController->stop();
}

void TSLImageMiniMap::setImage(const TSLCIImage &image)
{
    if (image == m_image)
        return;
    m_image = image;
    // The thumbnail is rendered with the scale and map size already in place, so the content size
    // has to be set before the image. A later change of content size alone renders no new
    // thumbnail.
    updateImageDisplay();
    updateMiniMapSize();
    updateViewPortIndicatorAnimated(true);
}

void TSLImageMiniMap::setContentSize(QSizeF size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    updateMiniMapSize();
    updateViewPortIndicatorAnimated(true);
}

void TSLImageMiniMap::setViewportRect(const QRectF &rect)
{
    if (rect == m_viewportRect)
        return;
    m_viewportRect = rect;
    updateViewPortIndicatorAnimated(true);
}

void TSLImageMiniMap::setAlphaValue(double alpha)
{
    m_alphaValue = alpha;
    static_cast<QGraphicsOpacityEffect *>(graphicsEffect())->setOpacity(alpha);
}

QSize TSLImageMiniMap::sizeHint() const
{
    return QSize(int(std::ceil(m_minimapSize.width())), int(std::ceil(m_minimapSize.height())));
}

void TSLImageMiniMap::updateMiniMapSize()
{
    if (m_contentSize.width() == 0 && m_contentSize.height() == 0) {
        m_minimapSize = QSizeF(0, 0);
        m_scale = 1;
    } else {
        // The smaller ratio makes the longer side fit. Content of 3000 x 2000 gives min(0.05,
        // 0.075) = 0.05 and a map of 150 x 100. Zero content is handled above to avoid dividing by
        // 0.
        m_scale = std::min(m_maxDimension / m_contentSize.width(), m_maxDimension / m_contentSize.height());
        m_minimapSize = m_contentSize * m_scale;
    }
    updateGeometry();
}

// One pixel per point inside the border, from the smallest display copy that
// still has a pixel per thumbnail pixel, reduced by Qt's smooth scaling (an
// area average when shrinking). The scaled image is cut from its lower-left
// corner, as the map's content runs from there.
void TSLImageMiniMap::updateImageDisplay()
{
    // The border takes 1 point on each side, so a 150 x 100 map has a 148 x 98 inside.
    const int innerWidth = int(std::lround(m_minimapSize.width() - 2));
    const int innerHeight = int(std::lround(m_minimapSize.height() - 2));
    if (m_image.isNull() || innerWidth <= 0 || innerHeight <= 0) {
        m_thumbnail = QImage();
        update();
        return;
    }
    const QImage &source = m_image.displayCopies().level(TSLImageDisplayPyramid::levelForScale(m_scale));
    // Each side is at least 1, as scaling to an empty size would give a null image for very flat
    // or narrow images.
    const QSize scaledSize(std::max(1, int(std::lround(m_image.extent().width() * m_scale))),
                           std::max(1, int(std::lround(m_image.extent().height() * m_scale))));
    const QImage scaled = source.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // An image scaled to 150 x 100 loses its top 2 rows and its right 2 columns here, which leaves
    // 148 x 98.
    m_thumbnail = scaled.copy(0, scaled.height() - innerHeight, innerWidth, innerHeight);
    ++m_thumbnailRenderCount;
    update();
}

void TSLImageMiniMap::updateViewPortIndicatorAnimated(bool animated)
{
    auto *indicator = static_cast<TSLMiniMapIndicatorView *>(m_indicatorView);
    // Without a viewport rect there is nothing to frame, so the veil goes too and the whole
    // thumbnail shows clear.
    if (m_minimapSize.isNull() || m_viewportRect == QRectF()) {
        m_indicatorVisible = false;
        indicator->hide();
        m_dimmedOverlay->hide();
        return;
    }
    m_indicatorVisible = true;
    indicator->show();
    m_dimmedOverlay->show();
    // Worked out with y up, then turned over for the widget: the overlay's
    // area is the one inside the border, the indicator's the whole map.
    const QRectF scaled(m_viewportRect.topLeft() * m_scale, m_viewportRect.size() * m_scale);
    const double innerHeight = m_minimapSize.height() - 2;
    // At scale 0.05 on a 150 x 100 map, the viewport (500, 400, 1000 x 600) scales to (25, 20, 50
    // x 30). The hole's top is 98 - 20 - 30 - 0.5 = 47.5. The overlay sits 1 point in, so the hole
    // starts at (25.5, 48.5) in the map, which is the middle of the yellow line.
    const QRectF hole(scaled.x() - 0.5, innerHeight - scaled.y() - scaled.height() - 0.5, scaled.width() + 1,
                      scaled.height() + 1);
    // Under QPainterPath's default odd-even rule the inner rounded rect lies outside the filled
    // area, so the veil leaves it open.
    QPainterPath path;
    path.addRect(QRectF(QPointF(0, 0), m_minimapSize));
    path.addRoundedRect(hole, MiniMapIndicatorCornerRadius, MiniMapIndicatorCornerRadius);
    // For the same viewport the frame is (25, 48, 52 x 32): 1 point wider than the visible part on
    // each side.
    const QRectF frame(scaled.x(), m_minimapSize.height() - scaled.y() - scaled.height() - 2, scaled.width() + 2,
                       scaled.height() + 2);
    if (m_indicatorAnimation)
        m_indicatorAnimation->stop();
    // The first frame has no earlier place to glide from, so it is set at once.
    if (!animated || m_indicatorFrame.isNull()) {
        m_dimmedOverlay->setPath(path);
        m_indicatorFrame = frame;
        indicator->setFrame(frame);
        return;
    }
    m_dimmedOverlay->setPath(path, TSLImageScrollAnimationMilliseconds, TSLEaseInEaseOut());
    const QRectF from = m_indicatorFrame;
    // Holds the target from the start of the glide, so the cursor test and the start of the next
    // glide use the target and not the frame then on screen.
    m_indicatorFrame = frame;
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(TSLImageScrollAnimationMilliseconds);
    animation->setEasingCurve(TSLEaseInEaseOut());
    animation->setStartValue(from);
    animation->setEndValue(frame);
    connect(animation, &QVariantAnimation::valueChanged, indicator,
            [indicator](const QVariant &value) { indicator->setFrame(value.toRectF()); });
    m_indicatorAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QPointF TSLImageMiniMap::fractionForLocation(QPointF location) const
{
    // On a map 150 wide, x = 75 gives 74 / 148 = 0.5. The test for value > 0 also turns the NaN of
    // 0 / 0 into 0, which std::min would let through.
    const auto fraction = [](double position, double length) {
        const double value = std::min((position - 1) / (length - 2), 1.0);
        return value > 0 ? value : 0.0;
    };
    return QPointF(fraction(location.x(), m_minimapSize.width()),
                   fraction(m_minimapSize.height() - location.y(), m_minimapSize.height()));
}

void TSLImageMiniMap::navigate(QPointF location, bool animated)
{
    ensureCursor(location);
    if (m_delegate)
        m_delegate->miniMapDidNavigateToPercentage(this, fractionForLocation(location), animated);
}

void TSLImageMiniMap::ensureCursor(QPointF location)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    // The frame takes the open hand; a running drag overrides it wherever the pointer is.
    if (m_indicatorVisible && m_indicatorFrame.contains(location))
        shape = Qt::OpenHandCursor;
    if (m_isDraggingIndicator)
        shape = Qt::ClosedHandCursor;
    if (cursor().shape() != shape)
        setCursor(shape);
}

void TSLImageMiniMap::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press only records where it began. Whether it is a click or a pan is settled by the moves
    // and the release.
    m_mousePressed = true;
    m_pressLocation = event->position();
}

void TSLImageMiniMap::mouseMoveEvent(QMouseEvent *event)
{
    // Moves without a button arrive because mouse tracking is on; they only keep the cursor right.
    if (!m_mousePressed) {
        ensureCursor(event->position());
        return;
    }
    // The first move begins the pan; the ones after it navigate.
    if (!m_isDraggingIndicator) {
        m_isDraggingIndicator = true;
        ensureCursor(event->position());
        return;
    }
    navigate(event->position(), false);
}

void TSLImageMiniMap::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_mousePressed)
        return QWidget::mouseReleaseEvent(event);
    m_mousePressed = false;
    if (!m_isDraggingIndicator) {
        navigate(event->position(), true);
        return;
    }
    // Cleared before navigating, so that ensureCursor no longer picks the closed hand.
    m_isDraggingIndicator = false;
    const QPointF translation = event->position() - m_pressLocation;
    // Both directions must stay below the threshold: a shift of (2, -2) is still a click and jumps
    // with animation, while (3, 0) ends a pan.
    if (std::abs(translation.x()) < ClickThreshold && std::abs(translation.y()) < ClickThreshold) {
        navigate(event->position(), true);
        return;
    }
    // The delegate hears that the pan has ended before it gets the final position.
    if (m_delegate)
        m_delegate->miniMapDidEndPanning(this);
    navigate(event->position(), false);
}

void TSLImageMiniMap::leaveEvent(QEvent *event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

bool TSLImageMiniMap::event(QEvent *event)
{
    // A pinch on the map zooms the image it stands for.
    if (event->type() == QEvent::NativeGesture && m_delegate) {
        m_delegate->miniMapDidReceiveGesture(this, static_cast<QNativeGestureEvent *>(event));
        return true;
    }
    return QWidget::event(event);
}

void TSLImageMiniMap::changeEvent(QEvent *event)
{
    // The border's colour is read from the palette at paint time, so a repaint is enough.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
    QWidget::changeEvent(event);
}

void TSLImageMiniMap::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // updateViewPortIndicatorAnimated relies on these two geometries: the overlay's origin is
    // inside the border, the indicator's is the map's corner.
    m_dimmedOverlay->setGeometry(rect().adjusted(1, 1, -1, -1));
    m_indicatorView->setGeometry(rect());
    updateViewPortIndicatorAnimated(true);
}

void TSLImageMiniMap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), MiniMapCornerRadius, MiniMapCornerRadius);
    painter.setClipPath(outline);
    if (m_backgroundBrush.style() != Qt::NoBrush)
        painter.fillRect(rect(), m_backgroundBrush);
    // Offset by the border; the thumbnail was cut to the size inside it.
    if (!m_thumbnail.isNull())
        painter.drawImage(QPointF(1, 1), m_thumbnail);
    // The border is drawn unclipped, so that the rounded clip doesn't trim its smoothed edge.
    painter.setClipping(false);
    painter.setPen(QPen(palette().color(QPalette::Base), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), MiniMapCornerRadius, MiniMapCornerRadius);
}
