/*
 * Sets up a dialog for one existing file and overrides accept(), so that the validator decides
 * before the dialog may close.
 */
#include "TSLHistoryFilePanel.h"

#include <QFileInfo>
#include <QMessageBox>

static const QString HistoryPanelRecoverySuggestionKey = QStringLiteral("NSLocalizedRecoverySuggestion");

TSLHistoryFilePanel::TSLHistoryFilePanel(URLValidator validator, QWidget *parent)
    : QFileDialog(parent)
    , m_validator(std::move(validator))
{
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(MessageText);
    setLabelText(QFileDialog::Accept, PromptText);
}

void TSLHistoryFilePanel::accept()
{
    const QStringList chosen = selectedFiles();
    // A folder is opened, as Qt's panel does, never chosen.
    if (chosen.size() != 1 || QFileInfo(chosen.first()).isDir()) {
        QFileDialog::accept();
        return;
    }
    PLError error;
    // Without a validator any file is accepted.
    if (!m_validator || m_validator(QUrl::fromLocalFile(chosen.first()), &error)) {
        QFileDialog::accept();
        return;
    }
    // A refusal without an error leaves the panel open and shows nothing.
    if (error.isNull())
        return;
    auto *alert
        = new QMessageBox(QMessageBox::Warning, windowTitle(), error.localizedDescription(), QMessageBox::Ok, this);
    alert->setInformativeText(error.userInfo().value(HistoryPanelRecoverySuggestionKey).toString());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    // open() returns at once, so the signal below is emitted while the alert is still showing. The
    // alert deletes itself when it is closed.
    alert->open();
    emit choiceRefused(error);
}
