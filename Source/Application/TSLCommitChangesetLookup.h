#pragma once

#include <QString>

#include <functional>

// Opens the changeset of a commit against its first parent, found in the
// first recent repository that knows the hash. The repositories are asked
// one after another, each waiting for the Git service, so the search runs
// off the main thread; the completion comes on the main thread with whether
// a changeset was asked for. Called on the main thread.
namespace TSLCommitChangesetLookup {

void openChangesetForHash(const QString &hash, std::function<void(bool requested)> completion);

} // namespace TSLCommitChangesetLookup
