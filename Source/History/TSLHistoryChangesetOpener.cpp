/*
 * Forwards changeset requests to a single process-wide callback; a later setOpener replaces the
 * earlier one.
 */
#include "TSLHistoryChangesetOpener.h"

static TSLHistoryChangesetOpener::Opener &installedOpener()
{
    // Created on first use, so it exists however early setOpener is called.
    static TSLHistoryChangesetOpener::Opener opener;
    return opener;
}

void TSLHistoryChangesetOpener::setOpener(Opener opener)
{
    installedOpener() = std::move(opener);
}

void TSLHistoryChangesetOpener::openChangeset(const TGCDifftoolConfiguration::Pointer &configuration,
                                              TSFileArrayControllerDocument *parentDocument)
{
    if (configuration && installedOpener())
        installedOpener()(configuration, parentDocument);
}
