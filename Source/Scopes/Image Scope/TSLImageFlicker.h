#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QTimer;

// The One-Up flicker: switches between the two images at the interval the
// user chose, the first switch one interval after the start. What a switch
// does is the owner's tick. Owned by the image scope; main thread only.
class TSLImageFlicker : public QObject
{
    Q_OBJECT

public:
    explicit TSLImageFlicker(std::function<void()> tick, QObject *parent = nullptr);

    // The intervals' titles, in order, and their seconds (0 for an unknown title).
    static const QStringList &availableIntervals();
    static double secondsForInterval(const QString &key);

    const QString &intervalKey() const { return m_intervalKey; }
    // A running flicker goes on at the new interval.
    void setIntervalKey(const QString &key);

    void start();
    // Whether it was running.
    bool stop();
    bool isRunning() const { return m_timer; }
    QTimer *timer() const { return m_timer; }

private:
    std::function<void()> m_tick;
    QString m_intervalKey;
    QPointer<QTimer> m_timer;
};
