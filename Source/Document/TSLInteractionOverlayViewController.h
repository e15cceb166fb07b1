#pragma once

#include "QKViewController.h"

#include <QPointer>
#include <QString>

#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QTimer;

// A small rounded panel shown for about half a second in the middle of a
// document's view: a symbol, and for a move between files the file's name.
// It tells that stepping through changes wrapped around or stopped at the
// first or last change, or moved to another file. Made by the document view
// controller on first use and kept as its child. Main thread only.
class TSLInteractionOverlayViewController : public QKViewController
{
    Q_OBJECT

public:
    // TSLInteractionOverlayType: 1-4 stepping within a document (looped),
    // 5-8 moving between files (cross-file); 0 and values above 8 show nothing.
    enum TSLInteractionOverlayType : int {
        None = 0,
        BackwardWrapped = 1,
        BackwardStoppedAtFirst = 2,
        ForwardWrapped = 3,
        ForwardStoppedAtLast = 4,
        NextFile = 5,
        PreviousFile = 6,
        NextFileWrapped = 7,
        PreviousFileWrapped = 8,
    };
    enum class Feedback { None, Haptic, Beep };

    static constexpr double DefaultDisplayDuration = 0.5;
    static constexpr double LoopedDisplayDuration = 0.5;
    static constexpr double CrossFileDisplayDuration = 0.8;
    static constexpr double FadeDuration = 0.13333333333333333;
    // Below this display duration the pause is fixed; from it on, fade in,
    // pause and fade out add up to the display duration.
    static constexpr double ShortDisplayDurationLimit = 0.4;
    static constexpr double ShortDisplayPause = 0.2333333333333333;
    static constexpr double FadesAndSlack = 0.2666666666666667;
    static constexpr int SymbolPointSize = 48;
    static constexpr int TitlePointSize = 18;
    static constexpr int StackSpacing = 24;
    static constexpr int ContentInset = 24;
    static constexpr int CornerRadius = 20;
    static constexpr int MaximumWidth = 400;

    explicit TSLInteractionOverlayViewController(QObject *parent = nullptr);
    ~TSLInteractionOverlayViewController() override;

    // The symbol of a type (the newer name set); empty for none.
    static QString imageNameForOverlayType(int type);
    static bool isCrossFileOverlayType(int type) { return type >= NextFile && type <= PreviousFileWrapped; }
    static Feedback feedbackForOverlayType(int type);
    // The type of a move between the files of a changeset.
    static int crossFileOverlayType(bool backward, bool wrapped)
    {
        return NextFile + (backward ? 1 : 0) + (wrapped ? 2 : 0);
    }
    // Seconds between the end of the fade-in and the start of the fade-out.
    static double displayTimerIntervalForDuration(double displayDuration);

    void presentDocumentLoopedOverlayType(int type, QWidget *view, double duration);
    void presentCrossFileOverlayType(int type, const QString &filename, QWidget *view, double duration);

    QWidget *presentingView() const { return m_presentingView; }
    QLabel *imageView() const { return m_imageView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QTimer *displayTimer() const { return m_displayTimer; }
    double displayDuration() const { return m_displayDuration; }
    void setDisplayDuration(double duration) { m_displayDuration = duration; }
    // The symbol shown now.
    QString imageName() const { return m_imageName; }
    double overlayOpacity() const;

    void startDisplayTimer();
    void resetDisplayTimer();
    void installOverlayView();
    // The completion is told whether the animation was cut short.
    void showOverlayViewAnimated(bool animated, std::function<void(bool interrupted)> completion);
    void hideOverlayViewAnimated(bool animated, std::function<void(bool interrupted)> completion);
    void removeOverlayView();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void presentOverlayType(int type, const QString &filename, QWidget *view, double duration);
    void animateOpacityTo(double target, bool animated, std::function<void(bool)> completion);
    void centreInPresentingView();
    void displayTimerDidFire();

    QPointer<QWidget> m_presentingView;
    QLabel *m_imageView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QTimer *m_displayTimer = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QPropertyAnimation *m_animation = nullptr;
    QString m_imageName;
    double m_displayDuration = DefaultDisplayDuration;
};
