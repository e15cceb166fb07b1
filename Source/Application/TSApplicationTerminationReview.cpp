#include "TSApplicationTerminationReview.h"

#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSMainWindowController.h"

#include <QMessageBox>
#include <QPushButton>

bool TSApplicationTerminationReview::reviewEditedDocuments(const QList<TSDocument *> &documents, const Ask &ask,
                                                           const SaveDocument &save)
{
    QList<TSDocument *> discarded;
    for (TSDocument *document : documents) {
        if (!document->isDocumentEdited())
            continue;
        switch (ask(document)) {
        case Save:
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
    // Marked only once the quit goes ahead: a later Cancel leaves every document as it was.
    for (TSDocument *document : std::as_const(discarded))
        document->setEditsDiscardedForQuit();
    return true;
}

TSApplicationTerminationReview::Answer TSApplicationTerminationReview::askAboutDocument(TSDocument *document)
{
    TSDocumentController::sharedDocumentController().selectDocument(document);
    TSMainWindowController *controller = document->mainWindowController();
    QWidget *window = controller && controller->isWindowLoaded() ? controller->window()->window() : nullptr;
    const TSDocument::AlertTexts texts = document->closeAlertTexts();
    QMessageBox alert(QMessageBox::Warning, QStringLiteral("Tessellarium"), texts.messageText, QMessageBox::NoButton, window);
    alert.setInformativeText(texts.informativeText);
    // Save (or review), don't save (or discard), cancel.
    QPushButton *saveButton = alert.addButton(texts.buttons.value(0), QMessageBox::AcceptRole);
    QPushButton *dontSaveButton = alert.addButton(texts.buttons.value(1), QMessageBox::DestructiveRole);
    QPushButton *cancelButton = alert.addButton(texts.buttons.value(2), QMessageBox::RejectRole);
    alert.setDefaultButton(saveButton);
    alert.setEscapeButton(cancelButton);
    alert.exec();
    if (alert.clickedButton() == saveButton)
        return Save;
    if (alert.clickedButton() == dontSaveButton)
        return DontSave;
    return Cancel;
}
