#include "TSLGradientView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmapCache>
#include <QRadialGradient>
#include <QRandomGenerator>

TSLGradientView::TSLGradientView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

template <typename T>
void TSLGradientView::change(T &member, const T &value)
{
    if (member == value)
        return;
    member = value;
    update();
}

void TSLGradientView::setType(GradientType type) { change(m_type, type); }
void TSLGradientView::setColors(const QList<QColor> &colors) { change(m_colors, colors); }
void TSLGradientView::setColorMode(int mode) { change(m_colorMode, mode); }
void TSLGradientView::setBaseColor(const QColor &color) { change(m_baseColor, color); }
void TSLGradientView::setAlphaValues(const QList<qreal> &alphas) { change(m_alphaValues, alphas); }
void TSLGradientView::setLocations(const QList<qreal> &locations) { change(m_locations, locations); }
void TSLGradientView::setStartPoint(QPointF point) { change(m_startPoint, point); }
void TSLGradientView::setEndPoint(QPointF point) { change(m_endPoint, point); }
void TSLGradientView::setNoisePercentage(qreal percentage) { change(m_noisePercentage, percentage); }

QList<QColor> TSLGradientView::gradientColors() const
{
    if (m_colorMode != BaseColorMode)
        return m_colors;
    QList<QColor> colors;
    for (qreal alpha : m_alphaValues) {
        QColor color = m_baseColor;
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
    if (colors.isEmpty())
        return;
    const qreal width = this->width();
    const qreal height = this->height();
    // The unit square counts y upwards; the widget counts it downwards.
    const auto toWidget = [width, height](QPointF unit) { return QPointF(unit.x() * width, (1 - unit.y()) * height); };
    QGradientStops stops;
    for (qsizetype index = 0; index < colors.size(); ++index) {
        const qreal position = index < m_locations.size() ? m_locations.at(index)
                                                          : (colors.size() == 1 ? 0 : qreal(index) / (colors.size() - 1));
        stops.append({std::clamp<qreal>(position, 0, 1), colors.at(index)});
    }
    QPainter painter(this);
    if (m_type == GradientType::Radial) {
        const QPointF center = toWidget(m_startPoint);
        const QPointF reach = toWidget(m_endPoint) - center;
        const qreal radiusX = std::max<qreal>(std::abs(reach.x()), 1);
        const qreal radiusY = std::max<qreal>(std::abs(reach.y()), 1);
        QRadialGradient gradient(QPointF(0, 0), 1);
        gradient.setStops(stops);
        QBrush brush(gradient);
        brush.setTransform(QTransform::fromTranslate(center.x(), center.y()).scale(radiusX, radiusY));
        painter.fillRect(rect(), brush);
    } else {
        QLinearGradient gradient(toWidget(m_startPoint), toWidget(m_endPoint));
        gradient.setStops(stops);
        painter.fillRect(rect(), gradient);
    }
    if (m_noisePercentage > 0) {
        painter.setOpacity(m_noisePercentage / 100);
        painter.setCompositionMode(QPainter::CompositionMode_Overlay);
        // Converted once: a banner repaints on every frame of its animations.
        static const QString noiseKey = QStringLiteral("TSLGradientView.noise");
        QPixmap noise;
        if (!QPixmapCache::find(noiseKey, &noise)) {
            noise = QPixmap::fromImage(noiseTile());
            QPixmapCache::insert(noiseKey, noise);
        }
        painter.drawTiledPixmap(rect(), noise);
    }
}
