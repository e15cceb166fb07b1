#include "TSApplicationTerminationReview.h"

#include "TSDocument.h"
#include "TSDocumentController.h"

#include <QMessageBox>
#include <QPushButton>

bool TSApplicationTerminationReview::reviewEditedDocuments(const QList<TSDocument *> &documents, const Ask &ask,
                                                           const SaveDocument &save)
{
    for (TSDocument *document : documents) {
        if (!document->isDocumentEdited())
            continue;
        switch (ask(document)) {
        case Save:
            if (!save || !save(document))
                return false;
            break;
        case DontSave:
            break;
        case Cancel:
            return false;
        }
    }
    return true;
}

TSApplicationTerminationReview::Answer TSApplicationTerminationReview::askAboutDocument(TSDocument *document)
{
    TSDocumentController::sharedDocumentController().selectDocument(document);
    TSMainWindowController *controller = document->mainWindowController();
    QWidget *window = controller && controller->isWindowLoaded() ? controller->window()->window() : nullptr;
    QMessageBox alert(QMessageBox::Warning, QStringLiteral("Tessellarium"), MessageFormat.arg(document->displayName()),
                      QMessageBox::NoButton, window);
    alert.setInformativeText(InformativeText);
    QPushButton *saveButton = alert.addButton(SaveButtonTitle, QMessageBox::AcceptRole);
    QPushButton *dontSaveButton = alert.addButton(DontSaveButtonTitle, QMessageBox::DestructiveRole);
    QPushButton *cancelButton = alert.addButton(CancelButtonTitle, QMessageBox::RejectRole);
    alert.setDefaultButton(saveButton);
    alert.setEscapeButton(cancelButton);
    alert.exec();
    if (alert.clickedButton() == saveButton)
        return Save;
    if (alert.clickedButton() == dontSaveButton)
        return DontSave;
    return Cancel;
}
