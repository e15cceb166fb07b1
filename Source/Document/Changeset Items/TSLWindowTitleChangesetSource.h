#pragma once

#include "TSLGitRevisionToken.h"

#include <QList>
#include <QString>

#include <memory>

class TSLGitRepository;

// What a changeset document tells its window's title: the revisions of the
// Git run it shows (from its difftool configuration) and whether it is the
// live working copy of a repository. A changeset document derives from it
// next to TSDocument; the title resolver reads nothing else of changesets.
// Main thread only.
class TSLWindowTitleChangesetSource
{
public:
    struct Changeset
    {
        // As the configuration holds them, before cleaning.
        QList<TSLGitRevisionToken> revisionTokens;
        // The repository's name as the configuration writes it; empty when it has none.
        QString repositoryString;
        // Where the tokens are read; may be none.
        std::shared_ptr<TSLGitRepository> repository;
        bool isLiveWorkingCopyChangeset = false;
        QString liveWorkingCopyRepositoryName;
    };

    virtual ~TSLWindowTitleChangesetSource() = default;

    virtual Changeset windowTitleChangeset() const = 0;
};
