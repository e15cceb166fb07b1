#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the signals that ask a program to end (SIGTERM as a desktop session
// sends at logout, SIGINT from a terminal, SIGHUP when the terminal goes)
// into a signal of this object on the main thread's event loop: the handler
// only writes the signal's number into a pipe, which the event loop reads.
// Nothing runs inside the signal handler that could meet the application
// half-way through its own work. One per process, made on the main thread.
class TSApplicationSignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit TSApplicationSignalWatcher(QObject *parent = nullptr);
    ~TSApplicationSignalWatcher() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignals();

    QSocketNotifier *m_notifier = nullptr;
};
