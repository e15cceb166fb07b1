#pragma once

#include "TSLBarBaseView.h"

#include <QList>

// A bar drawn as a gradient of colours its owner chooses (red to blue until
// then), evenly spaced from left to right, with the markers on top. A new
// list of as many colours fades over 0.1 s, taking the short way round the
// hue circle between saturated colours; any other change shows at once.
// Main thread.
class TSLGradientMarkerBarView : public TSLBarBaseView
{
    Q_OBJECT

public:
    explicit TSLGradientMarkerBarView(QWidget *parent = nullptr);

    QList<QColor> gradientColors() const { return m_gradientColors; }
    void setGradientColors(const QList<QColor> &colors);
    // The colours drawn now.
    QList<QColor> currentColors() const { return m_currentColors; }
    bool isAnimatingGradient() const { return m_gradientTimer.isActive(); }
    bool showsSecondaryMarker() const { return m_showsSecondaryMarker; }
    void setShowsSecondaryMarker(bool shows);
    bool animatesGradientChanges() const { return m_animatesGradientChanges; }
    void setAnimatesGradientChanges(bool animates) { m_animatesGradientChanges = animates; }

    std::optional<QColor> barBackgroundColor() const override;
    QColor referenceLineColor() const override;

    // Equal counts and every colour within 0.0005 a component.
    static bool gradientColorsEqual(const QList<QColor> &a, const QList<QColor> &b);
    static QColor interpolatedColorFrom(const QColor &from, const QColor &to, double progress);
    // Between two saturated colours (0.9999 or more) the shorter way round
    // the hue circle; invalid otherwise.
    static QColor interpolatedHSBColorFrom(const QColor &from, const QColor &to, double progress);

protected:
    void drawBar(QPainter &painter) override;
    void hideEvent(QHideEvent *event) override;

private:
    void stopGradientAnimation();
    void tickGradient();

    QList<QColor> m_gradientColors;
    QList<QColor> m_currentColors;
    QList<QColor> m_startColors;
    bool m_showsSecondaryMarker = true;
    bool m_animatesGradientChanges = true;
    QElapsedTimer m_gradientClock;
    QTimer m_gradientTimer;
};
