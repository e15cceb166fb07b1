#pragma once

#include <QTimer>
#include <QWidget>

class QPainter;

// A small spinning progress indicator: twelve spokes, the newest darkest.
// Spins while animating. Main thread only.
class TSLSpinnerView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Spokes = 12;
    static constexpr int StepMilliseconds = 80;

    explicit TSLSpinnerView(QWidget *parent = nullptr);

    bool isAnimating() const { return m_timer.isActive(); }
    void startAnimation();
    void stopAnimation();

    // Draws the spokes of one step about the centre, within a square of that side.
    static void paintSpokes(QPainter &painter, QPointF centre, double side, int step, const QColor &color);

    QSize sizeHint() const override { return QSize(16, 16); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};
