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
    // Brings the index up to date: once for a question about many commits,
    // since even finding that nothing changed reads every reference.
    void refresh(git_repository *repository);
    // Full names of the references that peel to the commit, in that order, as of the last refresh.
    QStringList namesForCommit(const git_oid &commit) const;
    // The short name of the first of them (refs/heads/main is "main"); null for none.
    QString firstShorthandForCommit(const git_oid &commit) const;

private:
    QByteArray m_fingerprint;
    QHash<QByteArray, QStringList> m_namesByCommit;
    QHash<QByteArray, QString> m_firstShorthandByCommit;
};
