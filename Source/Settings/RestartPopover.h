#pragma once

#include <QWidget>

class QPushButton;

// Explains that a change needs a restart and offers to relaunch the
// application: a new instance is started and, once it runs, this one quits;
// when it cannot be started nothing happens. Main thread.
class RestartPopover : public QWidget
{
    Q_OBJECT

public:
    explicit RestartPopover(QWidget *parent = nullptr);

    QPushButton *restartButton() const { return m_restartButton; }

    // Starts a new instance of this program with its arguments and, when that
    // worked, asks this one to quit. Answers whether the new one started.
    static bool restart();

private:
    QPushButton *m_restartButton;
};
