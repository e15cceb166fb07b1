#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QWidget>

// A background of a colour gradient with a film of noise over it: axial or
// radial, its colours given as they are or as one base colour at several
// alphas, its points in the unit square with y growing upwards (as the
// other platform's layers count it; (0, 0) is the bottom left corner). A
// radial gradient is centred on the start point and reaches the end point
// along each axis. Setters given the value the view has do nothing. Owned
// by its parent widget; main thread only.
class TSLGradientView : public QWidget
{
    Q_OBJECT

public:
    enum class GradientType { Axial, Radial };
    // 1: baseColor at each of alphaValues; any other value: colors.
    static constexpr int BaseColorMode = 1;
    static constexpr int NoiseTileSize = 128;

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
    qreal noisePercentage() const { return m_noisePercentage; }
    void setNoisePercentage(qreal percentage);

    // The colours the gradient draws, one per stop.
    QList<QColor> gradientColors() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static const QImage &noiseTile();
    template <typename T>
    void change(T &member, const T &value);

    GradientType m_type = GradientType::Axial;
    QList<QColor> m_colors;
    int m_colorMode = 0;
    QColor m_baseColor;
    QList<qreal> m_alphaValues;
    QList<qreal> m_locations;
    QPointF m_startPoint {0.5, 0};
    QPointF m_endPoint {0.5, 1};
    qreal m_noisePercentage = 0;
};
