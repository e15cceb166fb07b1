#pragma once

#include <git2.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// Which references point at each commit, in the order the application shows
// them: HEAD's branch, local branches, remote branches, tags, then any other
// reference, each group sorted by name. Rebuilt only when a reference (or
// what HEAD names) changed since the last look. The worker thread of its repository only.
class TGIReferenceIndex
{
public:
    // Full names of the references that peel to the commit, in that order.
    QStringList namesForCommit(git_repository *repository, const git_oid &commit);

private:
    void rebuildWhenChanged(git_repository *repository);

    QByteArray m_fingerprint;
    QHash<QByteArray, QStringList> m_namesByCommit;
};
