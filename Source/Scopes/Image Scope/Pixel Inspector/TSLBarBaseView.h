#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QPainterPath>
#include <QTimer>
#include <QWidget>

#include <limits>
#include <optional>

class QPainter;

// One channel bar of the pixel inspector: where the values of A and B lie in
// the bar's range, an optional reference line and a triangle marker at each
// value (A's hanging from the top edge, B's standing on the bottom one), in a
// rounded frame with a soft shading along its top. New values move there
// linearly over 0.1 s on a 1/60 s timer when the bar is on screen, not
// suppressed and motion is not reduced; changes within 0.000001 do nothing.
// Subclasses fill the bar. Main thread.
class TSLBarBaseView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double Tolerance = 0.000001;
    static constexpr double AnimationSeconds = 0.1;
    static constexpr double MarkerWidth = 9;
    static constexpr double MarkerLineWidth = 1.75;

    explicit TSLBarBaseView(QWidget *parent = nullptr);

    double valueA() const { return m_valueA; }
    double valueB() const { return m_valueB; }
    void setValueA(double value) { m_valueA = value; }
    void setValueB(double value) { m_valueB = value; }
    double minValue() const { return m_minValue; }
    double maxValue() const { return m_maxValue; }
    void setMinValue(double value) { m_minValue = value; }
    void setMaxValue(double value) { m_maxValue = value; }
    // NaN: no line.
    double referenceValue() const { return m_referenceValue; }
    std::optional<QColor> referenceLineColorOverride() const { return m_referenceLineColorOverride; }
    void setReferenceLineColorOverride(const std::optional<QColor> &color) { m_referenceLineColorOverride = color; }
    // The line is hidden closer than this to either end of the bar.
    double referenceLineVisibilityInset() const { return m_referenceLineVisibilityInset; }
    void setReferenceLineVisibilityInset(double inset) { m_referenceLineVisibilityInset = inset; }
    bool showsMarkerA() const { return m_showsMarkerA; }
    void setShowsMarkerA(bool shows) { m_showsMarkerA = shows; }
    bool showsMarkerB() const { return m_showsMarkerB; }
    void setShowsMarkerB(bool shows) { m_showsMarkerB = shows; }
    bool suppressValueAnimations() const { return m_suppressValueAnimations; }

    void setValues(double valueA, double valueB);
    // A maximum that does not exceed the minimum becomes minimum + 1.
    void setRangeMinValue(double minValue, double maxValue);
    void setReferenceValue(double value);
    void setSuppressValueAnimations(bool suppress);
    bool shouldAnimateValues() const;
    bool isAnimatingValues() const { return m_valueTimer.isActive(); }

    // The span of the range (1 when the range is empty) and where a value
    // lies on it, 0 to 1 (unclamped).
    double span() const;
    double positionOfValue(double value) const;

    virtual QRectF barBounds() const;
    virtual double barCornerRadius() const { return 6.5; }
    virtual QColor barBorderColor() const;
    // None: the frame shows what lies behind it.
    virtual std::optional<QColor> barBackgroundColor() const { return std::nullopt; }
    virtual QColor referenceLineColor() const;
    virtual bool usesDarkAppearance() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // The fill between the background and the frame.
    virtual void drawBar(QPainter &painter) = 0;

    // A line of one device pixel at the value, snapped to the pixel grid;
    // nothing outside the bar or within the visibility inset of its ends.
    void drawReferenceLineAtValue(QPainter &painter, double value, const QRectF &bounds);
    // A triangle with its tip at (x, tipY) and its base height away: below
    // the tip, or above it when pointing down; stroked, then filled.
    void drawTriangleAtX(QPainter &painter, double x, double tipY, double height, double width, bool pointsDown,
                         const QColor &fillColor, const QColor &strokeColor, double lineWidth);
    // A's and B's markers on the bar's bounds; B's only when drawSecondary.
    void drawMarkers(QPainter &painter, bool drawSecondary);

private:
    void stopValueAnimation();
    void tickValues();
    double backingScale() const;

    double m_valueA = 0;
    double m_valueB = 0;
    double m_targetA = 0;
    double m_targetB = 0;
    double m_startA = 0;
    double m_startB = 0;
    double m_minValue = 0;
    double m_maxValue = 1;
    double m_referenceValue = std::numeric_limits<double>::quiet_NaN();
    std::optional<QColor> m_referenceLineColorOverride;
    double m_referenceLineVisibilityInset = 0;
    bool m_showsMarkerA = true;
    bool m_showsMarkerB = true;
    bool m_suppressValueAnimations = false;
    QElapsedTimer m_valueClock;
    QTimer m_valueTimer;
    QPainterPath m_trianglePath;
    double m_triangleHeight = -1;
    double m_triangleWidth = -1;
};
