#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class TSDocument;

// An alert about a document: a sheet on its window when the window is
// loaded, else an application-modal alert; the completion gets the index of
// the button pressed. Main thread.
void TSShowDocumentAlert(TSDocument &document, QMessageBox::Icon icon, const QString &messageText,
                         const QString &informativeText, const QStringList &buttons, std::function<void(int)> completion);
