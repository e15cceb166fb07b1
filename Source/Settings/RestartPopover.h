#pragma once

#include <QStringList>
#include <QWidget>

class QPushButton;

// Explains that a change needs a restart and offers to relaunch the
// application: this instance quits and a new one starts once it has ended;
// when the quit is refused nothing happens. Main thread.
class RestartPopover : public QWidget
{
    Q_OBJECT

public:
    explicit RestartPopover(QWidget *parent = nullptr);

    QPushButton *restartButton() const { return m_restartButton; }

    // Asks this program to quit and, when it does, starts it again with its
    // arguments once this process has ended: a new instance started earlier
    // would find this one still running, hand its start over to it and end.
    // Answers whether the quit went ahead (the user may keep unsaved work).
    static bool restart();
    // The command (program first) that waits until the process ends and then
    // runs the program with the arguments; no shell sees the arguments' text.
    static QStringList relaunchAfterExitCommand(qint64 processID, const QString &program, const QStringList &arguments);

private:
    QPushButton *m_restartButton;
};
