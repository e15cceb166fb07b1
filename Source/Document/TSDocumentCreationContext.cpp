/*
 * Both presets start from a fresh default context; only the changeset one turns on
 * waitForReadyToDisplay, which a merge leaves false.
 */
#include "TSDocumentCreationContext.h"

std::shared_ptr<TSDocumentCreationContext> TSDocumentCreationContext::contextForIncomingChangesetInvocation()
{
    auto result = context();
    result->makeNewDocumentActive = true;
    result->waitForReadyToDisplay = true;
    return result;
}

std::shared_ptr<TSDocumentCreationContext> TSDocumentCreationContext::contextForIncomingMergeInvocation()
{
    return context();
}
