#pragma once

// Starts libgit2 once for the service and makes it read repositories as the
// git program does: the owner of a repository is checked (git's
// "safe.directory" answer), the "worktreeconfig" extension is understood, and
// the global configuration is the one HOME or GIT_CONFIG_GLOBAL names.
// Call on the main thread before any repository is opened; true when libgit2 started.
namespace TGILibrarySetUp {

bool setUp();

} // namespace TGILibrarySetUp
