#pragma once

#include <QWidget>

// The background of a sidebar. Qt Widgets cannot filter what lies behind a
// widget, so in place of a blur of the content behind it the view lays a
// translucent film of the window colour over it; the radius is kept for
// callers that tune it. It can let clicks through to the views behind.
// Owned by its parent widget; main thread only.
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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_passesThroughHitTesting = false;
    double m_blurRadius = DefaultBlurRadius;
};
