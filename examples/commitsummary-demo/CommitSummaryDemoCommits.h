#pragma once

#include <QList>
#include <QString>

#include <memory>

class TSLGitCommit;

// Eight commits of a folder-scanning feature, newest first, in a new empty
// repository made in the folder (commits need a repository). Their hashes
// are made up from their messages, so they are the same on every run.
// None when no repository can be made there (no git).
QList<std::shared_ptr<TSLGitCommit>> commitSummaryDemoCommits(const QString &repositoryFolder);
