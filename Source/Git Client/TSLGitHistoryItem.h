#pragma once

#include <QString>

#include <memory>

class TSLGitCommit;

// One entry of a file's Git history, held as a value by files and Git resources.
struct TSLGitHistoryItem
{
    enum Type : int { WorkingCopy = 1, Staged = 2, Commit = 3, Patch = 4, MostRecentVersions = 5 };

    Type type = WorkingCopy;
    // Set for the commit kind.
    std::shared_ptr<TSLGitCommit> commit;
    // The repository-relative path of the file.
    QString relativePath;
};
