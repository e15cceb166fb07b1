/*
 * Looks up a file's default comparison version in its Git repository and, once the answer arrives,
 * has the document add it so that the version ends up as A.
 */
#include "TSFileArrayController.h"

#include "TSFile.h"
#include "TSGitResource.h"
#include "TSLGitRepository.h"
#include "TSResource.h"

#include <QPointer>

void TSFileArrayController::addDefaultHistoryObjectForFile(const std::shared_ptr<TSFile> &file)
{
    const std::shared_ptr<TSResource> resource = file ? file->resource() : nullptr;
    if (!resource || resource->isTemporaryResource())
        return;
    const std::shared_ptr<TSLGitRepository> repository = resource->gitRepository();
    if (!repository)
        return;
    QPointer<TSFileArrayController> weakSelf(this);
    repository->defaultComparisonCommitHistoryItemFromHEADForFileAtURL(
        resource->dataURL(), [weakSelf, file, resource](const std::optional<TSLGitHistoryItem> &item) {
            // The answer may come after the controller or its document is gone, so both are
            // checked again.
            if (!weakSelf || !item || !weakSelf->m_document)
                return;
            auto version = TSGitResource::gitResourceWithResource(resource, *item);
            if (!version)
                return;
            version->setRepresentsDefaultHistoryCommit(true);
            // The version from Git goes on A's side and the file on disk on B's.
            if (weakSelf->m_selection[VLSideA] == file) {
                // With the file on A, the version first takes B and the swap then exchanges them,
                // so the file is not pushed out of the pair.
                weakSelf->m_document->addTSResource(version, SpotB);
                weakSelf->swapAB();
            } else {
                weakSelf->m_document->addTSResource(version, SpotA);
            }
        });
}
