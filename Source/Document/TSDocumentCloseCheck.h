#pragma once

#include "TSDocument.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>

// Whether a document may close: a scope that refuses is asked first, then
// the prompt that names the files really edited (or, for a folder
// comparison, offers to review the pending copies) decides; and the answer
// the quit review gave for the document. Owned by its document; main thread
// only.
class TSDocumentCloseCheck : public QObject
{
    Q_OBJECT

public:
    explicit TSDocumentCloseCheck(TSDocument &document);

    // Closing from the window: runs the document's close check and, when it
    // allows, removes the document, which closes its window and tells
    // waiting tools.
    void closeAfterCheck();
    // The quit review's "Don't Save" was the user's answer for this document:
    // its window closes without asking again.
    void setEditsDiscardedForQuit() { m_editsDiscardedForQuit = true; }
    bool editsDiscardedForQuit() const { return m_editsDiscardedForQuit; }
    // The close check of the window or of the file list: a scope that
    // refuses is asked first; then an edited document asks the close prompt
    // and saves when told to. The completion hears whether the caller may go
    // on; the check itself closes nothing, so the file list's caller keeps
    // the window and the resources.
    void runCloseCheck(std::function<void(bool)> completion);
    // Ends the refusal alert of a scope whose reason went away (a copy ended)
    // as if the user had chosen to stop it: the close goes on.
    void saveErrorHasBeenResolved();

private:
    void continueCloseCheck(std::function<void(bool)> completion);

    TSDocument &m_document;
    bool m_editsDiscardedForQuit = false;
    // The shown refusal of a scope and what its ending as resolved runs.
    QPointer<QMessageBox> m_closeRefusalAlert;
    std::function<void()> m_closeRefusalResolved;
};
