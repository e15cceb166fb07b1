#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TSLGitCommit;

// The tips of a commit list, whose names name the graph's lines: the commits
// nothing in the list descends from, then the merged-in parents of merges
// that the list holds. A list that begins with the commits taken last (a
// history streaming in) is taken in for its added commits alone. Main thread.
class TSLGitCommitListTips
{
public:
    using CommitPointer = std::shared_ptr<TSLGitCommit>;

    const QStringList &tipHashesForCommits(const QList<CommitPointer> &commits);

private:
    void takeIn(const QList<CommitPointer> &commits, qsizetype from);

    enum Seen : quint8 { AsParent = 1, AsMergedParent = 2, Listed = 4 };

    QList<CommitPointer> m_commits;
    // How each hash was seen: one table, so that a hash is looked up once for either.
    QHash<QString, quint8> m_seen;
    // The commits no commit names as a parent, in list order, once each.
    QStringList m_unparented;
    // Every parent after the first, in list order, once each, listed or not.
    QStringList m_mergedParents;
    QStringList m_tips;
};
