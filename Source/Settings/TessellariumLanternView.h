#pragma once

#include <QObject>
#include <QWidget>

class HelpButtonWithPopover;
class QComboBox;
class QPushButton;
class TSLLanternLauncherController;

// The launcher controller's option and login-item state as the settings row
// last read them: the option after every change the controller reports, the
// approval state whenever the application becomes active. Main thread.
class TSLLanternLauncherControllerWrapper : public QObject
{
    Q_OBJECT

public:
    explicit TSLLanternLauncherControllerWrapper(TSLLanternLauncherController &controller, QObject *parent = nullptr);

    TSLLanternLauncherController &controller() const { return m_controller; }
    qint64 selectedLaunchOption() const { return m_selectedLaunchOption; }
    bool loginItemRequiresApproval() const { return m_loginItemRequiresApproval; }

signals:
    void changed();

private:
    TSLLanternLauncherController &m_controller;
    qint64 m_selectedLaunchOption;
    bool m_loginItemRequiresApproval;
};

// The helper program's row of the General pane: a pop-up of the launch
// options 0 to 2 with the controller's labels (a stored option it does not
// offer selects none), "Start" while the option is 0, and a help button that
// explains the helper. Choosing an option hands it to the controller. Main thread.
class TessellariumLanternView : public QWidget
{
    Q_OBJECT

public:
    explicit TessellariumLanternView(TSLLanternLauncherController &controller, QWidget *parent = nullptr);

    QComboBox *picker() const { return m_picker; }
    QPushButton *startButton() const { return m_startButton; }
    HelpButtonWithPopover *helpButton() const { return m_helpButton; }
    static QWidget *makeHelpContent();

private:
    void showLaunchOption();

    TSLLanternLauncherControllerWrapper *m_launchControllerWrapper;
    QComboBox *m_picker;
    QPushButton *m_startButton;
    HelpButtonWithPopover *m_helpButton;
};
