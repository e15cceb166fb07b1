#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>

class TSTimerTarget;

// Told about each firing of a TSTimerTarget.
class TSTimerTargetDelegate
{
public:
    virtual ~TSTimerTargetDelegate() = default;
    virtual void timerDidFire(TSTimerTarget *target, QTimer *timer) = 0;
};

// A one-shot or repeating timer whose firings reach a delegate that it does
// not keep alive: an owner can hold the timer while the timer holds the owner
// only weakly. The timer fires first at its fire date, then every interval.
// Lives on the thread that starts it; start, stop and firing belong there.
class TSTimerTarget : public QObject
{
    Q_OBJECT

public:
    // The delegate is a QObject that implements TSTimerTargetDelegate; it is
    // held weakly. The timer is made but not started.
    TSTimerTarget(const QDateTime &fireDate, double timeInterval, const QVariant &userInfo, bool repeats,
                  QObject *delegate, QObject *parent = nullptr);

    QObject *delegate() const;
    void setDelegate(QObject *delegate);
    QTimer *timer() const { return m_timer; }
    QVariant userInfo() const { return m_userInfo; }
    quint64 fireCount() const { return m_fireCount; }
    // When the timer fires next.
    QDateTime fireDate() const { return m_fireDate; }
    // False once stopped, and once a one-shot timer has fired: such a timer never starts again.
    bool isValid() const { return m_valid; }

    // Hides QObject's own startTimer(int): this starts the one timer.
    void startTimer();
    // Invalidates a valid timer and sets the fire count to 0; with the flag,
    // also forgets the delegate.
    void stopTimer(bool clearDelegate);

private:
    void timerDidFire();
    void scheduleAt(const QDateTime &fireDate);

    QTimer *m_timer;
    QPointer<QObject> m_delegate;
    QVariant m_userInfo;
    QDateTime m_fireDate;
    qint64 m_intervalMilliseconds;
    bool m_repeats;
    bool m_valid = true;
    quint64 m_fireCount = 0;
};
