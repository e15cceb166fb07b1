/*
 * Maps commits to the references that peel to them, in two hash tables keyed by a commit's raw id
 * bytes. refresh() digests the reference names, their targets and HEAD's branch, and rebuilds the
 * tables only when the digest differs from the last one. It has to run before the lookups, which
 * read the tables as they stand. The references are sorted before the tables are filled, so the
 * lookups need no sorting of their own.
 */
#include "TGIReferenceIndex.h"

#include "TGIGitHandle.h"

#include <QCryptographicHash>

#include <algorithm>
#include <utility>
#include <vector>

static QByteArray oidKey(const git_oid &oid)
{
    return QByteArray(reinterpret_cast<const char *>(oid.id), GIT_OID_RAWSZ);
}

// The result is null for a detached or missing HEAD. It then equals no reference name, so
// groupOf() puts nothing in group 0.
static QString headBranchName(git_repository *repository)
{
    git_reference *head = nullptr;
    if (git_reference_lookup(&head, repository, "HEAD") != 0)
        return QString();
    TGIGitReferenceHandle owned(head);
    if (git_reference_type(head) != GIT_REFERENCE_SYMBOLIC)
        return QString();
    return QString::fromUtf8(git_reference_symbolic_target(head));
}

static int groupOf(const QString &name, const QString &headBranch)
{
    if (name == headBranch)
        return 0;
    if (name.startsWith(QLatin1String("refs/heads/")))
        return 1;
    if (name.startsWith(QLatin1String("refs/remotes/")))
        return 2;
    if (name.startsWith(QLatin1String("refs/tags/")))
        return 3;
    return 4;
}

QStringList TGIReferenceIndex::namesForCommit(const git_oid &commit) const
{
    return m_namesByCommit.value(oidKey(commit));
}

QString TGIReferenceIndex::firstShorthandForCommit(const git_oid &commit) const
{
    return m_firstShorthandByCommit.value(oidKey(commit));
}

void TGIReferenceIndex::refresh(git_repository *repository)
{
    // The names and direct targets of every reference and HEAD's branch: cheap
    // to read, and enough to know that no peeled answer can have changed.
    git_reference_iterator *iterator = nullptr;
    if (git_reference_iterator_new(&iterator, repository) != 0) {
        // The digest goes with the tables: a SHA-1 result is 20 bytes and cannot equal an empty
        // one, so the next refresh that can read the references rebuilds.
        m_fingerprint.clear();
        m_namesByCommit.clear();
        m_firstShorthandByCommit.clear();
        return;
    }
    TGIGitReferenceIteratorHandle ownedIterator(iterator);
    const QString headBranch = headBranchName(repository);
    std::vector<std::pair<QString, TGIGitReferenceHandle>> references;
    QCryptographicHash fingerprint(QCryptographicHash::Sha1);
    // Switching HEAD to another branch moves no reference but changes which one sorts first, so it
    // has to change the digest too.
    fingerprint.addData(headBranch.toUtf8());
    git_reference *reference = nullptr;
    while (git_reference_next(&reference, iterator) == 0) {
        TGIGitReferenceHandle owned(reference);
        const char *name = git_reference_name(reference);
        // The terminating zero is digested as well, so that a name cannot run into the bytes after
        // it: "ab" then "c" differs from "a" then "bc".
        fingerprint.addData(QByteArrayView(name, qstrlen(name) + 1));
        if (const git_oid *target = git_reference_target(reference))
            fingerprint.addData(QByteArrayView(reinterpret_cast<const char *>(target->id), GIT_OID_RAWSZ));
        else if (const char *symbolic = git_reference_symbolic_target(reference))
            fingerprint.addData(QByteArrayView(symbolic, qstrlen(symbolic) + 1));
        references.emplace_back(QString::fromUtf8(name), std::move(owned));
    }
    const QByteArray result = fingerprint.result();
    if (result == m_fingerprint)
        return;
    m_fingerprint = result;
    m_namesByCommit.clear();
    m_firstShorthandByCommit.clear();
    std::sort(references.begin(), references.end(), [&headBranch](const auto &a, const auto &b) {
        const int groupA = groupOf(a.first, headBranch);
        const int groupB = groupOf(b.first, headBranch);
        return groupA != groupB ? groupA < groupB : a.first < b.first;
    });
    for (const auto &[name, owned] : references) {
        git_object *peeled = nullptr;
        // A tag may name a tree or a blob, which has no commit to be listed under.
        if (git_reference_peel(&peeled, owned.get(), GIT_OBJECT_COMMIT) != 0)
            continue;
        TGIGitObjectHandle ownedPeeled(peeled);
        const QByteArray commit = oidKey(*git_object_id(peeled));
        QStringList &names = m_namesByCommit[commit];
        // The references come in sorted order, so the one that finds the list empty is the
        // commit's first, and its shorthand is the one kept.
        if (names.isEmpty())
            m_firstShorthandByCommit.insert(commit, QString::fromUtf8(git_reference_shorthand(owned.get())));
        names.append(name);
    }
}
