/*
 * Runs a single-shot QTimer towards a date and passes each firing to the delegate, arming it again
 * when repeating. startTimer() leads through scheduleAt() to timerDidFire(); m_valid turns false
 * after a last firing or a stop, and startTimer() then does nothing.
 */
#include "TSTimerTarget.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The interval is rounded to whole milliseconds: 1.5 seconds gives 1500, while 0.0004 gives 0, and
// the timer then fires once even if repeats is set.
TSTimerTarget::TSTimerTarget(const QDateTime &fireDate, double timeInterval, const QVariant &userInfo, bool repeats,
                             QObject *delegate, QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
    , m_delegate(delegate)
    , m_userInfo(userInfo)
    , m_fireDate(fireDate)
    , m_intervalMilliseconds(std::max<qint64>(0, std::llround(timeInterval * 1000)))
    , m_repeats(repeats)
{
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TSTimerTarget::timerDidFire);
}

QObject *TSTimerTarget::delegate() const
{
    return m_delegate;
}

void TSTimerTarget::setDelegate(QObject *delegate)
{
    m_delegate = delegate;
}

void TSTimerTarget::startTimer()
{
    if (m_valid)
        scheduleAt(m_fireDate);
}

void TSTimerTarget::stopTimer(bool clearDelegate)
{
    if (m_valid) {
        m_timer->stop();
        m_valid = false;
        m_fireCount = 0;
    }
    if (clearDelegate)
        m_delegate = nullptr;
}

void TSTimerTarget::scheduleAt(const QDateTime &fireDate)
{
    // A date already past gives a wait of 0, so the timer fires when the event loop next runs.
    const qint64 wait = std::max<qint64>(0, QDateTime::currentDateTimeUtc().msecsTo(fireDate));
    m_timer->start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
}

void TSTimerTarget::timerDidFire()
{
    // The next date counts from now, so missed firings are not made up. Arming before the delegate
    // call lets the delegate cancel the next firing with stopTimer().
    if (m_repeats && m_intervalMilliseconds > 0) {
        m_fireDate = QDateTime::currentDateTimeUtc().addMSecs(m_intervalMilliseconds);
        scheduleAt(m_fireDate);
    } else {
        m_valid = false;
    }
    ++m_fireCount;
    if (auto *delegate = dynamic_cast<TSTimerTargetDelegate *>(m_delegate.data()))
        delegate->timerDidFire(this, m_timer);
}
