// Merges: from the command line and the text merge example.
#include "TSStagingController.h"

#include "TSChangesetItem.h"
#include "TSCLISerializedDiffInvocation.h"
#include "TSDocumentController.h"
#include "TSDocumentCreationContext.h"
#include "TSLMergeModel.h"
#include "TSMergeDocument.h"
#include "VLProcessInformation.h"

static TSMergeDocument *makeMergeDocument(const std::shared_ptr<TSDocumentCreationContext> &context)
{
    TSDocument *document = TSDocumentController::sharedDocumentController().makeDocumentOfType(
        TSDocumentController::MergeDocumentType, context);
    return qobject_cast<TSMergeDocument *>(document);
}

// The merge's files go in as one item, in the order A, B, output, base.
static void showMerge(TSMergeDocument &document, TSLMergeModel *model, const QString &label,
                      const TSStagingController::ResourceList &resources, TSChangesetItem::Status status)
{
    document.setIgnoringWhitespace(false);
    document.setMergeModel(model);
    model->setLabel(label);
    document.addTSResources(resources);
    model->setMergeItem(TSChangesetItem::changesetItemWithLabel(QString(), resources, status));
}

TSDocument *TSStagingController::makeDocumentForMergeInvocation(const TSCLISerializedDiffInvocation &invocation,
                                                                const VLProcessInformation &processInfo)
{
    const std::optional<TSCLISerializedFileList> &fileList = invocation.merge()->fileList();
    const ResourceList resources = fileList ? resourcesForFileList(*fileList, invocation, processInfo) : ResourceList();
    if (resources.isEmpty())
        return nullptr;
    TSMergeDocument *document = makeMergeDocument(TSDocumentCreationContext::contextForIncomingMergeInvocation());
    if (document) {
        const auto status = TSChangesetItem::Status(changesetItemStatusForFileListStatus(fileList->status()));
        showMerge(*document, new TSLMergeModel(invocation.parentPID()), invocation.merge()->label().value_or(QString()),
                  resources, status);
    }
    m_activateApplication(document);
    return document;
}

TSDocument *TSStagingController::openExampleMergeTextDocumentWithResources(const ResourceList &resources)
{
    auto context = TSDocumentCreationContext::contextForIncomingMergeInvocation();
    context->isExampleDocument = true;
    TSMergeDocument *document = makeMergeDocument(context);
    if (!document)
        return nullptr;
    showMerge(*document, new TSLMergeModel(VLProcessInformation::currentProcess()), MergeExampleLabel, resources,
              TSChangesetItem::Changed);
    document->setLabel(MergeExampleLabel);
    return document;
}
