/*
 * Animates a symbol by turning elapsed time into a pose and the pose into a pixmap, sent out
 * through frameChanged. Calling play restarts the clock; the repeating timer m_frames then calls
 * advance for each frame. In the pause between runs m_frames stops and the single-shot m_rest
 * wakes the effect for the next run, so at most one of the two is needed at a time.
 */
#include "TSLWelcomeSidebarSymbolEffect.h"

#include <QPainter>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace {

// In milliseconds, so about 25 frames a second.
constexpr int FrameInterval = 40;
// Degrees per second of the turn.
constexpr qreal TurnSpeed = 300;

// Meant for the kinds with runs; anything but Bounce gets the Breathe length.
qint64 runLength(TSLWelcomeSidebarSymbolEffect::Kind kind)
{
    return kind == TSLWelcomeSidebarSymbolEffect::Bounce ? TSLWelcomeSidebarSymbolEffect::BounceMilliseconds
                                                         : TSLWelcomeSidebarSymbolEffect::BreatheMilliseconds;
}

} // namespace

TSLWelcomeSidebarSymbolEffect::Pose TSLWelcomeSidebarSymbolEffect::poseAt(Kind kind, qint64 elapsed)
{
    Pose pose;
    if (kind == None) {
        pose.finished = true;
        return pose;
    }
    if (kind == Rotate) {
        pose.resting = false;
        // After 1500 ms the turn is 450 degrees, which wraps to 90.
        pose.angle = std::fmod(elapsed * TurnSpeed / 1000, 360);
        return pose;
    }
    const qint64 length = runLength(kind);
    const qint64 period = length + RestMilliseconds;
    // A period is one run and its rest, so the effect finishes after the last rest.
    if (elapsed / period >= Runs) {
        pose.finished = true;
        return pose;
    }
    const qint64 intoRun = elapsed % period;
    if (intoRun >= length)
        return pose;
    pose.resting = false;
    const qreal t = qreal(intoRun) / length;
    if (kind == Bounce) {
        // Pressed in for the first 30 %, then springs out past its size and settles.
        if (t < 0.3) {
            // Shrinks to 0.8 at t = 0.3, where the next branch starts at the same 0.8; that one
            // passes 1 at u = 1/3, reaches about 1.07 at u = 2/3 and ends at 1.
            pose.scale = 1 - 0.2 * std::sin(t / 0.3 * std::numbers::pi / 2);
        } else {
            const qreal u = (t - 0.3) / 0.7;
            pose.scale = 1 - 0.2 * std::cos(u * 1.5 * std::numbers::pi) * (1 - u);
        }
    } else {
        // Rises from 0 to 1 at mid-run and back, giving opacity 0.4 and scale 1.1 at the peak.
        const qreal swell = (1 - std::cos(t * 2 * std::numbers::pi)) / 2;
        pose.opacity = 1 - 0.6 * swell;
        pose.scale = 1 + 0.1 * swell;
    }
    return pose;
}

QPixmap TSLWelcomeSidebarSymbolEffect::frameForPose(const QPixmap &symbol, const Pose &pose)
{
    if (pose.resting)
        return symbol;
    QPixmap frame(symbol.size());
    frame.setDevicePixelRatio(symbol.devicePixelRatio());
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(QPointF(), symbol.deviceIndependentSize()).center();
    // Moves the origin to the centre and back, so turn and scale leave the centre in place.
    painter.translate(centre);
    painter.rotate(pose.angle);
    painter.scale(pose.scale, pose.scale);
    painter.translate(-centre);
    painter.setOpacity(pose.opacity);
    painter.drawPixmap(0, 0, symbol);
    return frame;
}

TSLWelcomeSidebarSymbolEffect::TSLWelcomeSidebarSymbolEffect(QObject *parent)
    : QObject(parent)
    , m_frames(new QTimer(this))
    , m_rest(new QTimer(this))
{
    m_frames->setInterval(FrameInterval);
    m_rest->setSingleShot(true);
    connect(m_frames, &QTimer::timeout, this, &TSLWelcomeSidebarSymbolEffect::advance);
    connect(m_rest, &QTimer::timeout, this, [this] {
        m_frames->start();
        advance();
    });
}

void TSLWelcomeSidebarSymbolEffect::play(Kind kind, const QPixmap &symbol)
{
    m_kind = kind;
    m_symbol = symbol;
    // A pending rest would otherwise restart the frames of the effect just replaced.
    m_rest->stop();
    m_clock.start();
    if (kind == None) {
        m_frames->stop();
        return;
    }
    m_frames->start();
    advance();
}

void TSLWelcomeSidebarSymbolEffect::advance()
{
    const qint64 elapsed = m_clock.elapsed();
    const Pose pose = poseAt(m_kind, elapsed);
    // Sent before the resting check, so the plain symbol is shown when a run ends.
    emit frameChanged(frameForPose(m_symbol, pose));
    if (!pose.resting)
        return;
    // Nothing moves until the next run: no frames until then.
    m_frames->stop();
    if (!pose.finished) {
        const qint64 period = runLength(m_kind) + RestMilliseconds;
        // With a period of 1500 ms and 1020 elapsed, it waits 480.
        m_rest->start(int(period - elapsed % period));
    }
}
