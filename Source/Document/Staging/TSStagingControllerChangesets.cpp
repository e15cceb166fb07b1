// Changesets from the command line: a whole changeset at once, or one file
// (or the summary) of a changeset that arrives a file at a time.
#include "TSStagingController.h"

#include "TSCLISerializedDiffInvocation.h"
#include "TSDocument.h"
#include "TSDocumentController.h"
#include "TSDocumentCreationContext.h"
#include "VLBlockOperation.h"
#include "VLMainThread.h"
#include "VLProcessInformation.h"

#include <QFileInfo>

TSChangesetItem::Pointer TSStagingController::createChangesetItemForFileList(const TSCLISerializedFileList &fileList,
                                                                             const ResourceList &resources)
{
    if (resources.isEmpty())
        return nullptr;
    const auto status = TSChangesetItem::Status(changesetItemStatusForFileListStatus(fileList.status()));
    return TSChangesetItem::changesetItemWithLabel(QString(), resources, status);
}

static TSDocument *makeChangesetDocument(const std::shared_ptr<TSDocumentCreationContext> &context)
{
    return TSDocumentController::sharedDocumentController().makeDocumentOfType(TSDocumentController::ChangesetDocumentType,
                                                                                context);
}

TSDocument *TSStagingController::makeDocumentForChangesetInvocation(const TSCLISerializedDiffInvocation &invocation,
                                                                    const VLProcessInformation &processInfo)
{
    TSDocument *document =
        m_changesets ? makeChangesetDocument(TSDocumentCreationContext::contextForIncomingChangesetInvocation()) : nullptr;
    if (!document) {
        m_activateApplication(nullptr);
        return nullptr;
    }
    const TSStagingChangesets::Model model = m_changesets->makeChangesetModel(invocation.parentPID());
    m_changesets->setChangesetModel(document, model);
    m_changesets->setLabel(model, invocation.changeset()->label().value_or(QString()));
    m_changesets->trackChangesetInDocument(document);
    QList<TSChangesetItem::Pointer> items;
    for (const TSCLISerializedFileList &fileList : invocation.changeset()->fileLists()) {
        if (auto item = createChangesetItemForFileList(fileList, resourcesForFileList(fileList, invocation, processInfo)))
            items.append(item);
    }
    m_changesets->applyItems(model, items, true);
    return document;
}

// A folder-to-folder comparison needs no list of items beside it.
static bool comparesTwoFolders(std::optional<TSCLISerializedFileList> fileList)
{
    const QList<TSCLISerializedFile> files = fileList ? fileList->uniqueFiles() : QList<TSCLISerializedFile>();
    return files.size() == 2 && std::ranges::all_of(files, [](const TSCLISerializedFile &file) {
               return QFileInfo(file.bookmarkURL().toLocalFile()).isDir();
           });
}

TSDocument *TSStagingController::documentForPartialChangesetInvocation(const TSCLISerializedDiffInvocation &invocation,
                                                                       const VLProcessInformation &processInfo)
{
    // The caller's changes already show in the live working-copy changeset.
    if (isInvocationClaimedByLive(invocation))
        return nullptr;
    if (!m_changesets) {
        m_activateApplication(nullptr);
        return nullptr;
    }
    const std::optional<TSCLISerializedPartialChangeset> &partial = invocation.partialChangeset();
    const std::optional<TSCLISerializedFileList> fileList = partial ? partial->fileList() : invocation.fileList();
    const ResourceList resources = fileList ? resourcesForFileList(*fileList, invocation, processInfo) : ResourceList();

    TSDocument *document = nullptr;
    if (const TSStagingChangesets::Model found = m_changesets->changesetWithPartialChangesetInvocation(invocation)) {
        // Its window was closed before the tool finished.
        if (m_changesets->status(found) == TSStagingChangesets::DocumentClosed)
            return nullptr;
        document = m_changesets->documentForChangeset(found);
        if (!document)
            return nullptr;
    } else {
        const TSStagingChangesets::Model model = m_changesets->makeChangesetModel(invocation.parentPID());
        if (!invocation.forceStatic().value_or(false)) {
            if (const auto live = m_changesets->liveWorkingCopyDifftool(model)) {
                claimInvocationForLive(invocation);
                m_changesets->openLiveWorkingCopyChangesetForRepository(live->repository, live->worktreeURL, nullptr);
                return nullptr;
            }
        }
        if (partial) {
            m_changesets->setUUID(model, partial->UUID().value_or(partial->UUIDForProcess().value_or(QString())));
            m_changesets->setLabel(model, partial->label().value_or(QString()));
        } else {
            m_changesets->setUUID(model, invocation.changesetSummary()->UUIDForProcess().value_or(QString()));
            m_changesets->takeSerializedChangesetSummary(model, *invocation.changesetSummary());
        }
        document = m_changesets->documentUpdatedWithChangeset(model);
        if (document) {
            TSDocumentController::sharedDocumentController().selectDocument(document);
        } else {
            auto context = TSDocumentCreationContext::contextForIncomingChangesetInvocation();
            context->initialChangeset = model;
            if (fileList && TSCLISerializedFileList(*fileList).uniqueFiles().size() == 2)
                context->allowChangesetSidebar = !comparesTwoFolders(fileList);
            document = makeChangesetDocument(context);
            if (!document) {
                m_activateApplication(nullptr);
                return nullptr;
            }
            m_changesets->setChangesetModel(document, model);
            m_changesets->trackChangesetInDocument(document);
        }
        m_activateApplication(document);
    }

    const TSChangesetItem::Pointer item = fileList ? createChangesetItemForFileList(*fileList, resources) : nullptr;
    if (!item)
        return document;
    document->addTSResources(item->resources());
    // The model the document has when the types are known: a reused document may have been given another meanwhile.
    TSStagingChangesets *changesets = m_changesets;
    const QPointer<TSDocument> target(document);
    auto operation = VLBlockOperation::make([changesets, target, item] {
        TSStagingChangesets::Model model;
        VL_performBlockOnMainThreadAndWait([&] { model = target ? changesets->changesetModel(target) : nullptr; });
        if (!model)
            return;
        changesets->applyItems(model, changesets->changesetItems(model) << item, false);
    });
    _runOperation(operation, item->resources());
    return document;
}
