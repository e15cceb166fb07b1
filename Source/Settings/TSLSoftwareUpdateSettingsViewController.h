#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class TSLSoftwareUpdateManager;

// The sheet with the switch for automatic update checks and the sentence that
// says how often checks run and when the next one is due. The software update
// page opens it from its settings toolbar item; other settings screens open
// the same sheet on their window. Main thread.
class TSLSoftwareUpdateSettingsViewController : public QDialog
{
    Q_OBJECT

public:
    static inline const QString WindowTitle = QStringLiteral("Software Update Settings");
    static inline const QString NoChecksDescription
        = QStringLiteral("No automatic checks will be performed. Use **Check for Updates** as needed.");

    // Shows a new sheet on the window; completion receives the sheet's response (1 for OK).
    static TSLSoftwareUpdateSettingsViewController *showInWindow(QWidget *window,
                                                                 std::function<void(int)> completionHandler);

    explicit TSLSoftwareUpdateSettingsViewController(TSLSoftwareUpdateManager *manager = nullptr,
                                                     QWidget *parent = nullptr);

    // Computed at every read from the manager's settings and schedule.
    QString checkDescription() const;
    void updateDescription();
    void checkSwitchAction();
    void okButtonAction();

    QCheckBox *checkSwitch() const { return m_checkSwitch; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }

signals:
    void checkDescriptionChanged();

private:
    QPointer<TSLSoftwareUpdateManager> m_updateManager;
    QCheckBox *m_checkSwitch;
    QLabel *m_descriptionLabel;
};
