/*
 * Runs the caller's function on a repeating timer. A start makes a new QTimer and a stop lets it
 * go, so a set m_timer is what running means.
 */
#include "TSLImageFlicker.h"

#include <QTimer>

TSLImageFlicker::TSLImageFlicker(std::function<void()> tick, QObject *parent)
    : QObject(parent)
    , m_tick(std::move(tick))
    , m_intervalKey(availableIntervals().at(1))
{
}

const QStringList &TSLImageFlicker::availableIntervals()
{
    static const QStringList keys = {QStringLiteral("⅛ s"), QStringLiteral("¼ s"), QStringLiteral("½ s"),
                                     QStringLiteral("¾ s"), QStringLiteral("1 s")};
    return keys;
}

double TSLImageFlicker::secondsForInterval(const QString &key)
{
    // Parallel to the titles: the index found there is used here, so both need the same order and
    // length. "¾ s" has index 3 and gives 0.75.
    static const double seconds[] = {0.125, 0.25, 0.5, 0.75, 1.0};
    const qsizetype index = availableIntervals().indexOf(key);
    return index < 0 ? 0 : seconds[index];
}

void TSLImageFlicker::setIntervalKey(const QString &key)
{
    const bool wasRunning = stop();
    m_intervalKey = key;
    if (wasRunning)
        start();
}

void TSLImageFlicker::start()
{
    const double seconds = secondsForInterval(m_intervalKey);
    // An unknown title gives 0 seconds, so the flicker stays stopped.
    if (seconds <= 0 || m_timer)
        return;
    auto *timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    // A repeating timer: the first switch comes one interval after the start.
    timer->setInterval(int(seconds * 1000));
    connect(timer, &QTimer::timeout, this, [this] { m_tick(); });
    timer->start();
    m_timer = timer;
}

bool TSLImageFlicker::stop()
{
    if (!m_timer)
        return false;
    QTimer *timer = m_timer;
    m_timer = nullptr;
    timer->stop();
    // Deleted later because stop may be called from the tick, inside this timer's own timeout
    // signal.
    timer->deleteLater();
    return true;
}
