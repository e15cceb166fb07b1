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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_passesThroughHitTesting = false;
    double m_blurRadius = DefaultBlurRadius;
};
