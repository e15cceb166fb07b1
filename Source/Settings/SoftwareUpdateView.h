#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The software update row of the General pane: whether the updater checks
// for updates by itself ("Enabled", a green icon while the window is active)
// and "Configure…", which shows the updater's settings sheet on the pane's
// window. The updater lives above the settings, so the application hands its
// two calls in at start-up; without them the row reads "Disabled" and
// "Configure…" is off. The status is read each time the row is shown and
// when the sheet ends. Main thread.
class SoftwareUpdateView : public QWidget
{
    Q_OBJECT

public:
    struct Updater
    {
        // Whether the updater runs and checks for updates by itself.
        std::function<bool()> automaticallyChecksForUpdates;
        // Shows the settings sheet on the window; the completion runs when the sheet ends.
        std::function<void(QWidget *window, std::function<void()> completion)> showSettingsSheet;
    };
    static void setUpdater(Updater updater);

    explicit SoftwareUpdateView(QWidget *parent = nullptr);

    bool checksForUpdates() const { return m_checksForUpdates; }
    QLabel *statusLabel() const { return m_status; }
    QPushButton *configureButton() const { return m_configureButton; }
    // The icon's colour: green when checking and the window is active, the
    // secondary colour when checking in an inactive window, else half-transparent text colour.
    QColor iconColor() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void readStatus();
    void showStatus();

    bool m_checksForUpdates = false;
    QLabel *m_icon;
    QLabel *m_status;
    QPushButton *m_configureButton;
};
