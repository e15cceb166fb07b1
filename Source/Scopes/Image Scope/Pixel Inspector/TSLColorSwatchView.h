#pragma once

#include "PLColor.h"

#include <QBrush>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <optional>

// One colour as a patch with corners of 12 points: an opaque colour fills
// it, a translucent one is drawn over a checkerboard (or another pattern) so
// that its transparency shows. A new colour fades in over a tenth of a second
// on a 1/60 s timer, in extended sRGB; outside a window or with reduced
// motion it shows at once. Qt's widgets paint standard range on X11, so the
// swatch draws in sRGB. Main thread.
class TSLColorSwatchView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double CornerRadius = 12;
    static constexpr double FadeSeconds = 0.1;

    explicit TSLColorSwatchView(QWidget *parent = nullptr);

    // Null: only the pattern.
    PLColor color() const { return m_color; }
    void setColor(const PLColor &color);
    // Null: the default checkerboard.
    std::optional<QBrush> backgroundPatternColor() const { return m_backgroundPattern; }
    void setBackgroundPatternColor(const std::optional<QBrush> &pattern);

    // The colour drawn now: between the start and the target while fading.
    PLColor displayColor() const { return m_displayColor; }
    bool isAnimating() const { return m_timer.isActive(); }

    // White at 0.2 in the dark appearance, black at 0.15 in the light one.
    static QColor swatchBorderColor();
    // Each of red, green, blue and alpha in extended sRGB moved by progress,
    // without clamping; a missing end gives the other.
    static PLColor interpolatedColorFrom(const PLColor &from, const PLColor &to, double progress);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool canAnimate() const;
    void stopAnimation();
    void tick();

    PLColor m_color;
    PLColor m_displayColor;
    PLColor m_startColor;
    std::optional<QBrush> m_backgroundPattern;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
