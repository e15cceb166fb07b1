#pragma once

#include <QImage>
#include <QWidget>

// The background of a strip that floats over other views (a sidebar's
// chrome): it shows the sibling views that lie behind it, under its parent's
// window colour, blurred with a Gaussian of blurRadius points. It can let
// clicks through to the views behind. Owned by its parent widget; main
// thread only.
class TSLBlurBackgroundView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double DefaultBlurRadius = 3;

    explicit TSLBlurBackgroundView(QWidget *parent = nullptr);

    bool passesThroughHitTesting() const { return m_passesThroughHitTesting; }
    void setPassesThroughHitTesting(bool passes);
    double blurRadius() const { return m_blurRadius; }
    void setBlurRadius(double radius);

    // What the view shows: the blurred picture of what lies behind it, one
    // pixel per device pixel.
    QImage blurredBackground() const;
    // The blurred picture the last paint drew.
    const QImage &paintedBackground() const { return m_paintedBlur; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What lies behind the view, a blur's reach larger on every side.
    QImage picturedBackground(int reach) const;
    int blurBoxRadius() const;
    // The picture's middle, the size of the view.
    QImage blurred(QImage picture, int radius, int reach) const;

    bool m_passesThroughHitTesting = false;
    double m_blurRadius = DefaultBlurRadius;
    // The last picture painted and its blur: the views behind repaint far
    // more often than what they show under the chrome changes.
    QImage m_paintedPicture;
    int m_paintedRadius = 0;
    QImage m_paintedBlur;
};
