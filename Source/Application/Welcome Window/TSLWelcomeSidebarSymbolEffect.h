#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPixmap>

class QTimer;

// The animation of the sidebar's update symbol: a bounce (a short scaling)
// or a breath (a slow fade and swell), each played 50 times with 5 s of rest
// between two runs, or a turn that never stops. Playing another effect or
// none stops the one before. Main thread only.
class TSLWelcomeSidebarSymbolEffect : public QObject
{
    Q_OBJECT

public:
    enum Kind { None, Bounce, Breathe, Rotate };
    static constexpr int Runs = 50;
    static constexpr qint64 RestMilliseconds = 5000;
    static constexpr qint64 BounceMilliseconds = 600;
    static constexpr qint64 BreatheMilliseconds = 2000;

    // How the symbol is drawn at one moment of an effect.
    struct Pose
    {
        qreal scale = 1;
        qreal opacity = 1;
        qreal angle = 0;
        // Between two runs, or after the last one: the plain symbol.
        bool resting = true;
        // No run follows.
        bool finished = false;
    };
    // The pose elapsed milliseconds after the effect began.
    static Pose poseAt(Kind kind, qint64 elapsed);
    // The symbol drawn in a pose, on a canvas of its own size.
    static QPixmap frameForPose(const QPixmap &symbol, const Pose &pose);

    explicit TSLWelcomeSidebarSymbolEffect(QObject *parent = nullptr);

    void play(Kind kind, const QPixmap &symbol);
    Kind kind() const { return m_kind; }

signals:
    void frameChanged(const QPixmap &frame);

private:
    void advance();

    Kind m_kind = None;
    QPixmap m_symbol;
    QElapsedTimer m_clock;
    QTimer *m_frames = nullptr;
    QTimer *m_rest = nullptr;
};
