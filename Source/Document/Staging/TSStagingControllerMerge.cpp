// Merges: from the command line and the text merge example.
#include "TSStagingController.h"

#include "TSCLISerializedDiffInvocation.h"
#include "TSChangesetItem.h"
#include "TSDocumentController.h"
#include "TSDocumentCreationContext.h"
#include "TSLMergeModel.h"
#include "TSMergeDocument.h"
#include "VLProcessInformation.h"

// Builds merge documents for a merge invocation and for the text merge example. Both routes make
// the document from an incoming-merge context and then show it one merge item with a new model, a
// label, the resources and a status. The making step gives null for a missing document or one of
// another type, so both routes test it before showing the item.
static TSMergeDocument *makeMergeDocument(const std::shared_ptr<TSDocumentCreationContext> &context)
{
    TSDocument *document = TSDocumentController::sharedDocumentController().makeDocumentOfType(
        TSDocumentController::MergeDocumentType, context);
    return qobject_cast<TSMergeDocument *>(document);
}

TSDocument *TSStagingController::makeDocumentForMergeInvocation(const TSCLISerializedDiffInvocation &invocation,
                                                                const VLProcessInformation &processInfo)
{
    // Relies on merge() being set, which the isMerge() test of the routing stands for; the file
    // list itself may be absent.
    const std::optional<TSCLISerializedFileList> &fileList = invocation.merge()->fileList();
    const ResourceList resources = fileList ? resourcesForFileList(*fileList, invocation, processInfo) : ResourceList();
    // Passing this check also proves that fileList is set, so its status is read below without
    // another test.
    if (resources.isEmpty())
        return nullptr;
    TSMergeDocument *document = makeMergeDocument(TSDocumentCreationContext::contextForIncomingMergeInvocation());
    if (document) {
        const TSChangesetItem::Status status = TSChangesetItem::statusOfFileListStatus(fileList->status());
        document->showMergeItem(new TSLMergeModel(invocation.parentPID()),
                                invocation.merge()->label().value_or(QString()), resources, status);
    }
    m_activateApplication(document);
    return document;
}

TSDocument *TSStagingController::openExampleMergeTextDocumentWithResources(const ResourceList &resources)
{
    auto context = TSDocumentCreationContext::contextForIncomingMergeInvocation();
    // Set before the context is handed over, so that it is in place while the document is made.
    context->isExampleDocument = true;
    TSMergeDocument *document = makeMergeDocument(context);
    if (!document)
        return nullptr;
    // The example has no calling process, so its model is tied to this one.
    document->showMergeItem(new TSLMergeModel(VLProcessInformation::currentProcess()), MergeExampleLabel, resources,
                            TSChangesetItem::Changed);
    document->names().setLabel(MergeExampleLabel);
    return document;
}
