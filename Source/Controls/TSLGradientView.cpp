/*
 * Paints a gradient with optional noise, turned about the view's centre. The setters store a value
 * and request a repaint when it changed; paintEvent then derives everything from the stored state:
 * stops from gradientColors and the locations, end points from the drawn points, the angle from
 * effectiveRotation. The animation paints nothing itself: it supplies an angle that is read at
 * paint time, and its signals trigger the repaints.
 */
#include "TSLGradientView.h"

#include <QConicalGradient>
#include <QEasingCurve>
#include <QLinearGradient>
#include <QVariantAnimation>
#include <QtMath>

#include <QPainter>
#include <QPixmapCache>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <numbers>

TSLGradientView::TSLGradientView(QWidget *parent)
    : QWidget(parent)
{
    // Mouse events pass through the background to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_rotationAnimation = new QVariantAnimation(this);
    m_rotationAnimation->setObjectName(RotationAnimationKey);
    m_rotationAnimation->setStartValue(0.0);
    // A full turn ends where it began, so nothing jumps when the spin's angle is dropped at the
    // end.
    m_rotationAnimation->setEndValue(-2 * std::numbers::pi);
    m_rotationAnimation->setDuration(RotationAnimationDurationMs);
    // The platform's ease-out timing: a cubic Bézier through (0.58, 1).
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_rotationAnimation->setEasingCurve(easeOut);
    m_rotationAnimation->setLoopCount(1);
    connect(m_rotationAnimation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_rotationAnimation, &QAbstractAnimation::finished, this, qOverload<>(&QWidget::update));
}

template <typename T> void TSLGradientView::change(T &member, const T &value)
{
    if (member == value)
        return;
    member = value;
    update();
}

void TSLGradientView::setType(GradientType type)
{
    change(m_type, type);
}
void TSLGradientView::setColors(const QList<QColor> &colors)
{
    change(m_colors, colors);
}
void TSLGradientView::setColorMode(int mode)
{
    change(m_colorMode, mode);
}
void TSLGradientView::setBaseColor(const QColor &color)
{
    change(m_baseColor, color);
}
void TSLGradientView::setAlphaValues(const QList<qreal> &alphas)
{
    change(m_alphaValues, alphas);
}
void TSLGradientView::setLocations(const QList<qreal> &locations)
{
    change(m_locations, locations);
}

// The stored point starts at (0, 0) and the drawn one elsewhere: only a
// point that differs from the stored one reaches the drawing.
void TSLGradientView::setStartPoint(QPointF point)
{
    if (point == m_startPoint)
        return;
    m_startPoint = m_drawnStartPoint = point;
    update();
}

// As with the start point, (0, 0) on a fresh view leaves the drawn point at (0.5, 1). Once another
// point is stored it counts as a change: (1, 1) followed by (0, 0) does end the gradient at (0,
// 0).
void TSLGradientView::setEndPoint(QPointF point)
{
    if (point == m_endPoint)
        return;
    m_endPoint = m_drawnEndPoint = point;
    update();
}

void TSLGradientView::setAlphaValue(qreal alpha)
{
    // Clamped before the comparison, so 1.5 on a view at full opacity changes nothing.
    change(m_alphaValue, std::clamp<qreal>(alpha, 0, 1));
}

void TSLGradientView::setNoisePercentage(qreal percentage)
{
    // 5 is stored as 0.05. The conversion to float comes before the comparison, so setting the
    // same percentage again compares equal.
    change(m_noiseOpacity, float(percentage * 0.01));
}

void TSLGradientView::setRotation(qreal radians)
{
    if (radians == m_rotation)
        return;
    // A running spin is restarted so that it makes its full turn from the new angle instead of
    // continuing part-way.
    const bool spinning = isAnimationRunning();
    if (spinning)
        stopAnimation();
    m_rotation = radians;
    if (spinning)
        startAnimation();
    update();
}

void TSLGradientView::startAnimation()
{
    // start() does nothing on a running animation, so it is stopped first to begin again from
    // zero.
    m_rotationAnimation->stop();
    m_rotationAnimation->start();
}

void TSLGradientView::stopAnimation()
{
    m_rotationAnimation->stop();
    // Stopping part-way does not emit finished, so the repaint that returns the view to its plain
    // rotation is requested here.
    update();
}

bool TSLGradientView::isAnimationRunning() const
{
    return m_rotationAnimation->state() == QAbstractAnimation::Running;
}

qreal TSLGradientView::effectiveRotation() const
{
    return m_rotation + (isAnimationRunning() ? m_rotationAnimation->currentValue().toDouble() : 0);
}

QList<QColor> TSLGradientView::gradientColors() const
{
    if (m_colorMode != BaseColorMode)
        return m_colors;
    QList<QColor> colors;
    for (qreal alpha : m_alphaValues) {
        // With none set, the palette's, which follows a change of appearance.
        QColor color = m_baseColor.isValid() ? m_baseColor : palette().color(QPalette::Base);
        // The listed alpha replaces the base colour's own alpha instead of multiplying it.
        color.setAlphaF(float(alpha));
        colors.append(color);
    }
    return colors;
}

const QImage &TSLGradientView::noiseTile()
{
    // One fixed tile for every view: the film must not shimmer between repaints.
    static const QImage tile = [] {
        QImage image(NoiseTileSize, NoiseTileSize, QImage::Format_ARGB32_Premultiplied);
        // The fixed seed gives the same pattern in each run.
        QRandomGenerator generator(0x5eed);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int gray = int(generator.bounded(256));
                line[x] = qRgba(gray, gray, gray, 255);
            }
        }
        return image;
    }();
    return tile;
}

void TSLGradientView::paintEvent(QPaintEvent *)
{
    const QList<QColor> colors = gradientColors();
    // Without colours nothing is painted, not even the noise.
    if (colors.isEmpty())
        return;
    // In a view 200 wide and 100 high the initial points (0.5, 0) and (0.5, 1) become (100, 100)
    // and (100, 0), so the gradient runs from bottom to top.
    const qreal width = this->width();
    const qreal height = this->height();
    // The unit square counts y upwards; the widget counts it downwards.
    const auto toWidget = [width, height](QPointF unit) { return QPointF(unit.x() * width, (1 - unit.y()) * height); };
    QGradientStops stops;
    for (qsizetype index = 0; index < colors.size(); ++index) {
        // Colours beyond the given locations are placed by their index: three colours without
        // locations sit at 0, 0.5 and 1. A single colour goes to 0, which avoids dividing by zero.
        const qreal position = index < m_locations.size()
            ? m_locations.at(index)
            : (colors.size() == 1 ? 0 : qreal(index) / (colors.size() - 1));
        stops.append({std::clamp<qreal>(position, 0, 1), colors.at(index)});
    }
    QPainter painter(this);
    painter.setOpacity(m_alphaValue);
    if (const qreal turn = effectiveRotation(); turn != 0) {
        // Counterclockwise on screen is a negative angle for the painter (y down).
        painter.translate(width / 2, height / 2);
        // The shifts around the turn make the centre its pivot.
        painter.rotate(-qRadiansToDegrees(turn));
        painter.translate(-width / 2, -height / 2);
    }
    // What the turned painter must fill so that the whole view is covered,
    // corners included.
    const QRectF area = painter.transform().inverted().mapRect(QRectF(rect()));
    if (m_type == GradientType::Conic) {
        const QPointF center = toWidget(m_drawnStartPoint);
        const QPointF towards = toWidget(m_drawnEndPoint) - center;
        // The conical gradient counts its angle counterclockwise from the right, hence the negated
        // y. The initial points give an upward direction, so 90 degrees.
        QConicalGradient gradient(center, qRadiansToDegrees(std::atan2(-towards.y(), towards.x())));
        gradient.setStops(stops);
        painter.fillRect(area, gradient);
    } else if (m_type == GradientType::Radial) {
        const QPointF center = toWidget(m_drawnStartPoint);
        const QPointF reach = toWidget(m_drawnEndPoint) - center;
        // The lower limit of 1 keeps the brush's scale invertible when the points share a
        // coordinate: the initial points have no horizontal reach, so radiusX would be 0.
        const qreal radiusX = std::max<qreal>(std::abs(reach.x()), 1);
        const qreal radiusY = std::max<qreal>(std::abs(reach.y()), 1);
        QRadialGradient gradient(QPointF(0, 0), 1);
        gradient.setStops(stops);
        QBrush brush(gradient);
        brush.setTransform(QTransform::fromTranslate(center.x(), center.y()).scale(radiusX, radiusY));
        painter.fillRect(area, brush);
    } else {
        // Beyond its points the gradient continues with its outermost colours, which fills the
        // rest of the area.
        QLinearGradient gradient(toWidget(m_drawnStartPoint), toWidget(m_drawnEndPoint));
        gradient.setStops(stops);
        painter.fillRect(area, gradient);
    }
    if (m_noiseOpacity > 0) {
        // setOpacity replaces the earlier value, so the view's alpha is multiplied in again: noise
        // 0.1 at alpha 0.5 is drawn at 0.05.
        painter.setOpacity(m_noiseOpacity * m_alphaValue);
        painter.setCompositionMode(QPainter::CompositionMode_Overlay);
        // Converted once: a banner repaints on every frame of its animations.
        static const QString noiseKey = QStringLiteral("TSLGradientView.noise");
        QPixmap noise;
        // The cache may drop the pixmap at some point, so it is looked up on each paint and
        // rebuilt from the tile when absent.
        if (!QPixmapCache::find(noiseKey, &noise)) {
            noise = QPixmap::fromImage(noiseTile());
            QPixmapCache::insert(noiseKey, noise);
        }
        painter.drawTiledPixmap(area, noise);
    }
}
