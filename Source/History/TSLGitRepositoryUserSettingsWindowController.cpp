/*
 * Hosts the settings content in an application-modal dialog and turns its end signal into the
 * return value of a blocking call. The content's buttons, Escape and the close button all arrive
 * as endModalSession, which stops the nested event loop in runModal. The content controller exists
 * from construction on, while its view is placed in the dialog when the window is loaded.
 */
#include "TSLGitRepositoryUserSettingsWindowController.h"

#include "TSLGitRepositoryUserSettingsViewController.h"

#include <QDialog>
#include <QEventLoop>
#include <QVBoxLayout>

TSLGitRepositoryUserSettingsWindowController::TSLGitRepositoryUserSettingsWindowController(QObject *parent)
    : QKWindowController(parent)
    , m_content(new TSLGitRepositoryUserSettingsViewController(this))
{
    addViewController(m_content);
}

void TSLGitRepositoryUserSettingsWindowController::loadWindow()
{
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("TSLGitRepositoryUserSettings"));
    dialog->setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(m_content->view());
    // Escape and the window's close button end the run as Cancel does.
    connect(dialog, &QDialog::rejected, this, &TSLGitRepositoryUserSettingsWindowController::windowWillClose);
    setWindow(dialog);
}

void TSLGitRepositoryUserSettingsWindowController::windowDidLoad()
{
    QKWindowController::windowDidLoad();
    window()->setWindowTitle(m_content->view()->windowTitle());
}

void TSLGitRepositoryUserSettingsWindowController::windowWillClose()
{
    // Emitted on the content's behalf, so runModal has one signal to listen to.
    emit m_content->endModalSession(TSLGitRepositoryUserSettingsViewController::CancelResponse);
}

int TSLGitRepositoryUserSettingsWindowController::runModal()
{
    QWidget *sheet = window();
    // Cancel stands until the signal says otherwise, so a loop ended by the application quitting
    // does not count as OK.
    int response = TSLGitRepositoryUserSettingsViewController::CancelResponse;
    QEventLoop run;
    // The lambda refers to locals of this call, so the connection must not outlive it.
    const QMetaObject::Connection ending
        = connect(m_content, &TSLGitRepositoryUserSettingsViewController::endModalSession, &run, [&](int ended) {
              response = ended;
              run.quit();
          });
    sheet->adjustSize();
    if (const QWidget *parent = sheet->parentWidget())
        sheet->move(parent->geometry().center() - sheet->rect().center());
    sheet->show();
    run.exec();
    disconnect(ending);
    sheet->hide();
    return response;
}
