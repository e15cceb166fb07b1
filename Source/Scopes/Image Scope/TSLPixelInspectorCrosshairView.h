#pragma once

#include <QPointF>
#include <QWidget>

// The pixel inspector's crosshair over an image view: four arms around an
// open centre, white with a black core, growing slowly with the scale (up to
// scale 30). It never takes mouse events. Owned by the image view; main
// thread only.
class TSLPixelInspectorCrosshairView : public QWidget
{
    Q_OBJECT

public:
    explicit TSLPixelInspectorCrosshairView(QWidget *parent = nullptr);

    struct Geometry
    {
        double lineWidth; // of the black core; the white outline is three times as wide
        double armLength; // from the centre to the end of an arm
        double gap; // from the centre to the start of an arm
    };
    static Geometry geometryForScale(double scale, double size, double backingScale);

    bool crosshairVisible() const { return m_crosshairVisible; }
    void setCrosshairVisible(bool visible) { m_crosshairVisible = visible; }
    double crosshairSize() const { return m_crosshairSize; }
    void setCrosshairSize(double size) { m_crosshairSize = size; }
    double crosshairScale() const { return m_crosshairScale; }
    void setCrosshairScale(double scale) { m_crosshairScale = scale; }
    // In this view's coordinates.
    QPointF crosshairPoint() const { return m_crosshairPoint; }
    void setCrosshairPoint(QPointF point) { m_crosshairPoint = point; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_crosshairVisible = false;
    double m_crosshairSize = 6;
    double m_crosshairScale = 1;
    QPointF m_crosshairPoint;
};
