/*
 * Shows a document's prompts and its save panel without blocking: each function opens its dialog
 * and returns, and the answer arrives later through the callback. The dialog is modal to the
 * document's window when that is loaded, otherwise to the whole application. Both dialogs delete
 * themselves on closing, and their callbacks are tied to the document, so none runs once it is
 * destroyed.
 */
#include "TSDocumentAlert.h"

#include "TSDocument.h"
#include "TSWindowController.h"

#include <QFileDialog>
#include <QPushButton>

QMessageBox *TSShowDocumentAlert(TSDocument &document, QMessageBox::Icon icon, const QString &messageText,
                                 const QString &informativeText, const QStringList &buttons,
                                 std::function<void(int)> completion)
{
    TSWindowController *controller = document.windows().windowController();
    QWidget *window = controller && controller->isWindowLoaded() ? controller->window() : nullptr;
    // No title of its own, as the program's other alerts: the question is the
    // alert's text, and the title bar falls back to the application's name.
    auto *alert = new QMessageBox(icon, QString(), messageText, QMessageBox::NoButton, window);
    alert->setInformativeText(informativeText);
    alert->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QList<QAbstractButton *> added;
    // The list keeps the order of the titles, since the answer is a position in it: with three
    // titles, a click on the last one answers 2, wherever the platform places that button.
    for (const QString &title : buttons)
        added.append(alert->addButton(title, QMessageBox::AcceptRole));
    QObject::connect(alert, &QMessageBox::buttonClicked, &document, [added, completion](QAbstractButton *button) {
        if (completion)
            completion(int(added.indexOf(button)));
    });
    alert->open();
    // The caller's pointer is good only until the alert closes.
    return alert;
}

void TSShowDocumentSavePanel(TSDocument &document, const std::function<void(QFileDialog &)> &prepare,
                             std::function<void(const QUrl &)> chosen)
{
    TSWindowController *controller = document.windows().windowController();
    QWidget *window = controller && controller->isWindowLoaded() ? controller->window() : nullptr;
    auto *panel = new QFileDialog(window);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    if (prepare)
        prepare(*panel);
    // The signal comes for acceptance and cancellation alike, so the callback hears of both.
    QObject::connect(panel, &QFileDialog::finished, &document, [panel, chosen](int result) {
        const QList<QUrl> urls = panel->selectedUrls();
        chosen(result == QDialog::Accepted && !urls.isEmpty() ? urls.first() : QUrl());
    });
    panel->open();
}
