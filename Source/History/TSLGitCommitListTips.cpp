/*
 * Keeps one table of flags per hash and derives the tips from it. A call compares the list with
 * the one taken before, starts afresh unless it begins with the same pointers, and runs the added
 * commits through takeIn(). The returned reference is to a member that the next call rewrites.
 */
#include "TSLGitCommitListTips.h"

#include "TSLGitCommit.h"

#include <algorithm>

const QStringList &TSLGitCommitListTips::tipHashesForCommits(const QList<CommitPointer> &commits)
{
    const qsizetype known = m_commits.size();
    const bool continues
        = commits.size() >= known && std::equal(m_commits.cbegin(), m_commits.cend(), commits.cbegin());
    if (!continues)
        *this = TSLGitCommitListTips();
    takeIn(commits, m_commits.size());
    m_commits = commits;
    m_tips = m_unparented;
    // A merged parent may be named before it is listed. Testing Listed again on each call lets it
    // become a tip once a later batch holds it.
    for (const QString &parent : std::as_const(m_mergedParents))
        if (m_seen.value(parent) & Listed)
            m_tips.append(parent);
    return m_tips;
}

void TSLGitCommitListTips::takeIn(const QList<CommitPointer> &commits, qsizetype from)
{
    // Parents are marked before any commit is listed, so the order of commits within a batch
    // doesn't matter.
    for (qsizetype index = from; index < commits.size(); ++index) {
        const QStringList &parents = commits.at(index)->parentHashes();
        for (qsizetype parent = 0; parent < parents.size(); ++parent) {
            const QString &hash = parents.at(parent);
            quint8 &seen = m_seen[hash];
            if (parent > 0 && !(seen & AsMergedParent))
                m_mergedParents.append(hash);
            seen |= parent > 0 ? AsParent | AsMergedParent : AsParent;
        }
    }
    // A tip stops being one when an added commit names it as a parent.
    m_unparented.removeIf([this](const QString &hash) { return m_seen.value(hash) & AsParent; });
    for (qsizetype index = from; index < commits.size(); ++index) {
        const QString &hash = commits.at(index)->commitHash();
        if (hash.isEmpty())
            continue;
        quint8 &seen = m_seen[hash];
        if (seen & Listed)
            continue;
        seen |= Listed;
        if (!(seen & AsParent))
            m_unparented.append(hash);
    }
}
