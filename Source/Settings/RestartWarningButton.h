#pragma once

#include <QToolButton>

// The yellow warning triangle a pane places beside an option whose change
// takes effect after a restart; a click opens a RestartPopover. The pane
// decides when it is visible. Main thread.
class RestartWarningButton : public QToolButton
{
    Q_OBJECT

public:
    explicit RestartWarningButton(QWidget *parent = nullptr);

    bool showRestartPopover() const { return m_showRestartPopover; }

signals:
    void showRestartPopoverChanged(bool shown);

private:
    void openPopover();

    bool m_showRestartPopover = false;
};
