#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QFileDialog;
class TSDocument;

// An alert about a document: a sheet on its window when the window is
// loaded, else an application-modal alert; the completion gets the index of
// the button pressed. Answers the alert, which deletes itself when closed.
// Main thread.
QMessageBox *TSShowDocumentAlert(TSDocument &document, QMessageBox::Icon icon, const QString &messageText,
                                 const QString &informativeText, const QStringList &buttons,
                                 std::function<void(int)> completion);

// A save panel, a sheet on the document's window when it is loaded, set up
// by prepare before it shows; chosen gets the place, or an empty URL for a
// cancel. Main thread.
void TSShowDocumentSavePanel(TSDocument &document, const std::function<void(QFileDialog &)> &prepare,
                             std::function<void(const QUrl &)> chosen);
