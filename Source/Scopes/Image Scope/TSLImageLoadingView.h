#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class QParallelAnimationGroup;

// The translucent badge with a spinner and a text ("Loading…") that image
// scopes show while their images load. It grows in from half size while it
// fades in and shrinks while it fades out, in 0.2 s; an interrupted
// animation continues from where it is. It starts hidden (transparent, half
// size) and stays in its parent when hidden; it never takes mouse events.
// Main thread only.
class TSLImageLoadingView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int AnimationMilliseconds = 200;

    explicit TSLImageLoadingView(QWidget *parent = nullptr);

    // Appears with the text, or only changes the text while it is (still)
    // visible, fading out included.
    void showWithText(const QString &text);
    // Disappears; the widget itself stays shown, transparent.
    void hideWithAnimation();

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool showSpinner() const { return m_showSpinner; }
    void setShowSpinner(bool show);

    // The values on screen now, mid-animation included.
    double currentOpacity() const { return m_opacity; }
    double currentScale() const { return m_scale; }
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void animateTo(double scale, double opacity, bool appearing);

    QString m_text;
    bool m_showSpinner = false;
    double m_scale = 0.5;
    double m_opacity = 0;
    int m_spinnerStep = 0;
    QTimer m_spinnerTimer;
    QPointer<QParallelAnimationGroup> m_animation;
};
