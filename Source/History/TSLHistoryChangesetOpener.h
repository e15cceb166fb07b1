#pragma once

#include "TGCDifftoolConfiguration.h"

#include <functional>

class TSFileArrayControllerDocument;

// The history views' way to open a changeset: the documents layer, which can
// make changeset documents, installs the opener at start, and the file
// history and commit details open changesets through it. Main thread.
class TSLHistoryChangesetOpener
{
public:
    // Opens a changeset; with no parent document when asked for a new window.
    using Opener = std::function<void(const TGCDifftoolConfiguration::Pointer &configuration,
                                      TSFileArrayControllerDocument *parentDocument)>;

    static void setOpener(Opener opener);
    // Through the installed opener; nothing without a configuration or an opener.
    static void openChangeset(const TGCDifftoolConfiguration::Pointer &configuration,
                              TSFileArrayControllerDocument *parentDocument);
};
