/*
 * Runs a window-modal sheet with one checkbox for automatic update checks and a sentence that
 * describes the schedule. The update manager holds the setting: a toggle is written there first,
 * then a change signal makes the label compute its sentence again from the manager. The OK button
 * ends the dialog with 1, and the dialog's finished signal carries that number to the caller's
 * completion handler.
 */
#include "TSLSoftwareUpdateSettingsViewController.h"

#include <PLDurationFormatter.h>
#include <PLRelativeDateTimeFormatter.h>
#include <TSLSoftwareUpdateManager.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

TSLSoftwareUpdateSettingsViewController *
TSLSoftwareUpdateSettingsViewController::showInWindow(QWidget *window, std::function<void(int)> completionHandler)
{
    auto *sheet = new TSLSoftwareUpdateSettingsViewController(nullptr, window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Every way of ending the dialog emits finished, so Escape or closing the window reaches the
    // handler too, with 0. Calling an empty std::function would throw, hence the test.
    connect(sheet, &QDialog::finished, sheet, [completion = std::move(completionHandler)](int response) {
        if (completion)
            completion(response);
    });
    // open() returns at once, and the sheet deletes itself on closing, so the returned pointer
    // must not be kept beyond that.
    sheet->open();
    return sheet;
}

TSLSoftwareUpdateSettingsViewController::TSLSoftwareUpdateSettingsViewController(TSLSoftwareUpdateManager *manager,
                                                                                 QWidget *parent)
    : QDialog(parent)
    , m_updateManager(manager ? manager : &TSLSoftwareUpdateManager::shared())
    , m_checkSwitch(new QCheckBox(tr("Check for updates automatically"), this))
    , m_descriptionLabel(new QLabel(this))
{
    setWindowTitle(WindowTitle);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(420);
    m_descriptionLabel->setTextFormat(Qt::MarkdownText);
    m_descriptionLabel->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(m_checkSwitch);
    layout->addWidget(m_descriptionLabel);
    layout->addWidget(buttons);

    // Set before the connection below, so that showing the stored value does not write it back to
    // the manager.
    m_checkSwitch->setChecked(m_updateManager->automaticallyChecksForUpdates());
    // The switch writes the manager's setting; its action only refreshes the sentence.
    connect(m_checkSwitch, &QCheckBox::toggled, this, [this](bool on) {
        // The write has to come before the refresh, because the sentence is read from the manager
        // and not from the switch.
        if (m_updateManager)
            m_updateManager->setAutomaticallyChecksForUpdates(on);
        checkSwitchAction();
    });
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            &TSLSoftwareUpdateSettingsViewController::okButtonAction);
    connect(this, &TSLSoftwareUpdateSettingsViewController::checkDescriptionChanged, this,
            [this] { m_descriptionLabel->setText(checkDescription()); });
    m_descriptionLabel->setText(checkDescription());
}

QString TSLSoftwareUpdateSettingsViewController::checkDescription() const
{
    // The QPointer turns null if the manager is destroyed while the sheet is open; the sheet then
    // describes checks as off.
    if (!m_updateManager || !m_updateManager->automaticallyChecksForUpdates())
        return NoChecksDescription;
    // Rounded to the nearest whole number, so 3599.6 is formatted as 3600.
    const qint64 interval = std::llround(m_updateManager->updateCheckInterval());
    const qint64 nextCheck = std::llround(m_updateManager->nextCheckInterval());
    return QStringLiteral("Checks will happen every %1. The next check is scheduled %2.")
        .arg(PLDurationFormatter::localizedStringForInterval(interval),
             PLRelativeDateTimeFormatter::localizedNumericStringForInterval(nextCheck));
}

void TSLSoftwareUpdateSettingsViewController::updateDescription()
{
    emit checkDescriptionChanged();
}

void TSLSoftwareUpdateSettingsViewController::checkSwitchAction()
{
    updateDescription();
}

void TSLSoftwareUpdateSettingsViewController::okButtonAction()
{
    done(1);
}
