#pragma once

class QObject;
class TSLGitCommitDetailViewController;
class TSLGitHistoryCellDelegate;

// Makes the commit details every presenter shows (the file history's and
// the changeset window's popovers, the open-commit window, the merge
// shelf's headers), built in code. Main thread only.
class TSLGitCommitDetailViewControllerFactory
{
public:
    TSLGitCommitDetailViewControllerFactory() = delete;

    // A new controller owned by owner (the caller when null), with the
    // document a changeset opened from it belongs to and its presenter.
    static TSLGitCommitDetailViewController *
    newDetailViewController(QObject *parentDocument, TSLGitHistoryCellDelegate *delegate, QObject *owner = nullptr);
    // A commit on its own: no history entry, no previous entry, no changed
    // file and no comparison with a previous entry.
    static void prepareDetailViewControllerForCommitMode(TSLGitCommitDetailViewController &controller);
};
