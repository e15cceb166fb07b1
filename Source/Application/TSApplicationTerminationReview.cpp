/*
 * Walks the edited documents before a close, asks about each, and either saves it, remembers it as
 * discarded or stops the walk. The question and the save are passed in as functions; the entry
 * point for tabs gathers the documents from the tabs' controllers and passes the on-screen prompt
 * and the waiting save. That save turns a callback into a return value by running a nested event
 * loop, so other events are handled while a review is under way. Discards reach the documents'
 * close checks only at the end, whereas a save made before a Cancel stays made.
 */
#include "TSApplicationTerminationReview.h"

#include "TSChangesetDocument.h"
#include "TSDocument.h"
#include "TSDocumentCloseCheck.h"
#include "TSDocumentController.h"
#include "TSDocumentPromptTexts.h"
#include "TSMainWindow.h"
#include "TSMainWindowController.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>

bool TSApplicationTerminationReview::reviewEditedDocuments(const QList<TSDocument *> &documents, const Ask &ask,
                                                           const SaveDocument &save)
{
    // If A is answered DontSave and B then Cancel, A is only in this list and its close check was
    // never touched.
    QList<TSDocument *> discarded;
    for (TSDocument *document : documents) {
        // Edits let go at an earlier question (the quit's, before its windows close) are not asked about again.
        if (!document->isDocumentEdited() || document->closeCheck().editsDiscardedForQuit())
            continue;
        switch (ask(document)) {
        case Save:
            // A missing save function counts as a failed save, so edits are not passed over as if
            // they had been written.
            if (!save || !save(document))
                return false;
            break;
        case DontSave:
            discarded.append(document);
            break;
        case Cancel:
            return false;
        }
    }
    // Marked only once the review goes through: a later Cancel leaves every document as it was.
    for (TSDocument *document : std::as_const(discarded))
        document->closeCheck().setEditsDiscardedForQuit();
    return true;
}

bool TSApplicationTerminationReview::reviewTabsBeforeClose(const QList<TSMainWindow *> &tabs)
{
    QList<TSDocument *> documents;
    for (TSMainWindow *tab : tabs) {
        // A tab whose controller is of another class or has no document adds nothing to the review
        // and cannot hold up the close.
        if (auto *controller = qobject_cast<TSMainWindowController *>(tab->windowController());
            controller && controller->document())
            documents.append(controller->document());
    }
    return reviewEditedDocuments(documents, &askAboutDocument, &saveDocumentAndWait);
}

bool TSApplicationTerminationReview::saveDocumentAndWait(TSDocument *document)
{
    // A changeset writes every edited file of its items at once.
    if (auto *changeset = qobject_cast<TSChangesetDocument *>(document))
        return changeset->saveAllModifiedFiles();
    // The save may ask the user first; the review waits for its answer.
    auto outcome = std::make_shared<std::optional<bool>>();
    QEventLoop loop;
    const auto saved = [outcome, &loop](bool didSave) {
        *outcome = didSave;
        loop.quit();
    };
    document->saveDocument(saved);
    // A save that answered within the call above has already called quit() on a loop that was not
    // running, which has no effect; entering exec() then would wait for an answer that has already
    // come.
    if (!outcome->has_value())
        loop.exec();
    return outcome->value_or(false);
}

TSApplicationTerminationReview::Answer TSApplicationTerminationReview::askAboutDocument(TSDocument *document)
{
    TSDocumentController::sharedDocumentController().selectDocument(document);
    TSMainWindowController *controller = document->windows().mainWindowController();
    // The outer window() call gives the top-level window when the controller's own window is
    // embedded in another, as a tab is. Without a loaded window the box has no parent.
    QWidget *window = controller && controller->isWindowLoaded() ? controller->window()->window() : nullptr;
    const TSDocument::AlertTexts texts = TSDocumentPromptTexts(*document).closeAlertTexts();
    QMessageBox alert(QMessageBox::Warning, QStringLiteral("Tessellarium"), texts.messageText, QMessageBox::NoButton,
                      window);
    alert.setInformativeText(texts.informativeText);
    // Save (or review), don't save (or discard), cancel.
    QPushButton *saveButton = alert.addButton(texts.buttons.value(0), QMessageBox::AcceptRole);
    QPushButton *dontSaveButton = alert.addButton(texts.buttons.value(1), QMessageBox::DestructiveRole);
    QPushButton *cancelButton = alert.addButton(texts.buttons.value(2), QMessageBox::RejectRole);
    alert.setDefaultButton(saveButton);
    alert.setEscapeButton(cancelButton);
    alert.exec();
    // The buttons are compared by pointer because their order, texts and roles do not name the
    // answer; Escape reports the cancel button, and whatever is not one of the first two counts as
    // Cancel.
    if (alert.clickedButton() == saveButton)
        return Save;
    if (alert.clickedButton() == dontSaveButton)
        return DontSave;
    return Cancel;
}
