#pragma once

#include "PLError.h"
#include "TGCDifftoolConfiguration.h"

#include <functional>
#include <memory>
#include <optional>

class QUrl;
class TSChangesetDocument;
class TSDocument;
class TSLGitRepository;

// The document controller's opening of a changeset for a git comparison
// (a commit, two references, staged or unstaged work, two folders): git
// difftool runs with this build's tool, the intake makes the document as
// the files arrive, and the outcome comes back to the handler. Main thread.
class TSChangesetOpening
{
public:
    using OpenHandler = std::function<void(TSDocument *document, const std::optional<PLError> &error)>;

    // True when git was started; without a configuration the handler gets two nothings at once.
    static bool openChangesetForConfiguration(const TGCDifftoolConfiguration::Pointer &configuration,
                                              TSDocument *parent, OpenHandler handler);
    // The same, reporting the outcome to the user.
    static void openChangesetForConfiguration(const TGCDifftoolConfiguration::Pointer &configuration,
                                              TSDocument *parent);
    // Brings forward the open live changeset of the worktree (the
    // repository's own working copy for an empty URL), or makes one whose
    // source follows the working copy; none when none could be shown (the
    // user has been told).
    static TSChangesetDocument *
    openLiveWorkingCopyChangesetForRepository(const std::shared_ptr<TSLGitRepository> &repository,
                                              const QUrl &worktreeURL, TSDocument *parent);
    static void handleOpenError(const std::optional<PLError> &error,
                                const TGCDifftoolConfiguration::Pointer &configuration, TSDocument *document);
};
