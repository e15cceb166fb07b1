#include "TSDocumentController.h"

#include "TSComparisonDocument.h"
#include "TSDocumentCreationContext.h"
#include "TSLRecentDocument.h"
#include "TSLRecentDocumentsManager.h"

#include <QApplication>
#include <QMessageBox>

bool TSDocumentController::openChangesetForConfiguration(const std::shared_ptr<TGCDifftoolConfiguration> &configuration)
{
    return configuration && m_changesetOpener && m_changesetOpener(configuration);
}

bool TSDocumentController::openRecentDocument(const TSLRecentDocument &entry)
{
    for (TSDocument *document : std::as_const(m_documents)) {
        if (document->guid() == entry.guid) {
            selectDocument(document);
            return true;
        }
    }
    const QVariantMap state = entry.restorableStateDictionary();
    if (TSComparisonDocument::canCreateDocumentFromRestorableState(state)) {
        TSLRecentDocumentsManager &recents = TSLRecentDocumentsManager::sharedManager();
        auto context = TSDocumentCreationContext::context();
        context->windowFrameString = entry.frameString;
        context->completionHandler = [&state, &recents](TSDocument *document) -> TSDocument * {
            recents.setDocumentBeingReopened(document);
            if (auto *comparison = qobject_cast<TSComparisonDocument *>(document))
                comparison->restoreComparisonState(state);
            return document;
        };
        TSDocument *document = makeDocumentOfType(ComparisonDocumentType, context);
        recents.setDocumentBeingReopened(nullptr);
        if (document) {
            noteNewRecentDocument(document);
            return true;
        }
        return false;
    }
    if (auto configuration = entry.difftoolConfiguration())
        return openChangesetForConfiguration(configuration);
    if (entry.displayName.isEmpty()) {
        QApplication::beep();
        return false;
    }
    QMessageBox alert(QMessageBox::Warning, QApplication::applicationDisplayName(), CouldNotOpenRecentFormat.arg(entry.displayName),
                      QMessageBox::Ok);
    alert.exec();
    return false;
}
