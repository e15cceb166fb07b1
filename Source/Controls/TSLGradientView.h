#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

// A background of a colour gradient with a film of noise over it: axial,
// radial or conic, its colours given as they are or as one base colour at
// several alphas, its points in the unit square with y growing upwards (as
// the other platform's layers count it; (0, 0) is the bottom left corner).
// A radial gradient is centred on the start point and reaches the end point
// along each axis; a conic one turns about the start point, beginning
// towards the end point. The gradient (with its noise) can be turned about
// the view's centre and spun once around from there, slowing down. The
// points read (0, 0) until set, while the gradient runs from (0.5, 0) to
// (0.5, 1): setting (0, 0) on a fresh view changes nothing. Setters given
// the value the view has do nothing. Owned by its parent widget; main
// thread only.
class QVariantAnimation;

class TSLGradientView : public QWidget
{
    Q_OBJECT

public:
    enum class GradientType { Axial, Radial, Conic };
    // 1: baseColor at each of alphaValues; any other value: colors.
    static constexpr int BaseColorMode = 1;
    static constexpr int NoiseTileSize = 128;
    static inline const QString RotationAnimationKey = QStringLiteral("RotationAnimation");
    static constexpr int RotationAnimationDurationMs = 8000;

    explicit TSLGradientView(QWidget *parent = nullptr);

    GradientType type() const { return m_type; }
    void setType(GradientType type);
    const QList<QColor> &colors() const { return m_colors; }
    void setColors(const QList<QColor> &colors);
    int colorMode() const { return m_colorMode; }
    void setColorMode(int mode);
    const QColor &baseColor() const { return m_baseColor; }
    void setBaseColor(const QColor &color);
    const QList<qreal> &alphaValues() const { return m_alphaValues; }
    void setAlphaValues(const QList<qreal> &alphas);
    const QList<qreal> &locations() const { return m_locations; }
    void setLocations(const QList<qreal> &locations);
    QPointF startPoint() const { return m_startPoint; }
    void setStartPoint(QPointF point);
    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(QPointF point);
    // The noise film's opacity times 100 (kept at single precision).
    qreal noisePercentage() const { return m_noiseOpacity * 100; }
    void setNoisePercentage(qreal percentage);
    float noiseOpacity() const { return m_noiseOpacity; }

    // The whole view's opacity (0 to 1), gradient and noise alike; painted
    // here rather than by an effect, which would cache the turning view.
    qreal alphaValue() const { return m_alphaValue; }
    void setAlphaValue(qreal alpha);

    // Radians, counterclockwise on screen, about the view's centre.
    qreal rotation() const { return m_rotation; }
    void setRotation(qreal radians);
    // One turn clockwise (0 to −2π) over 8 s, slowing down, added to the rotation.
    void startAnimation();
    void stopAnimation();
    bool isAnimationRunning() const;
    QVariantAnimation *rotationAnimation() const { return m_rotationAnimation; }
    // The rotation plus the spin's current angle.
    qreal effectiveRotation() const;

    // The colours the gradient draws, one per stop.
    QList<QColor> gradientColors() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static const QImage &noiseTile();
    template <typename T> void change(T &member, const T &value);

    GradientType m_type = GradientType::Axial;
    QList<QColor> m_colors;
    int m_colorMode = 0;
    QColor m_baseColor;
    QList<qreal> m_alphaValues;
    QList<qreal> m_locations;
    QPointF m_startPoint;
    QPointF m_endPoint;
    QPointF m_drawnStartPoint{0.5, 0};
    QPointF m_drawnEndPoint{0.5, 1};
    float m_noiseOpacity = 0;
    qreal m_rotation = 0;
    qreal m_alphaValue = 1;
    QVariantAnimation *m_rotationAnimation = nullptr;
};
