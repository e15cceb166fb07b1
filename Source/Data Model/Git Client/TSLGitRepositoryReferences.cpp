/*
 * Answers questions about references and commits by sending named requests through the repository
 * and decoding the first element of the reply. The synchronous methods block their caller and give
 * an empty or null result when no reply comes; the others hand their result to a completion.
 * Commits go out as hashes and come back as records that the repository turns into commit objects.
 * Only the list of all reference names is kept between calls, guarded by the mutex, and it lasts
 * until forgetReferenceNames() is called.
 */
#include "TSLGitRepositoryReferences.h"

#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRevisionToken.h"

#include <QDir>

#include <algorithm>

// Keeps the string elements and skips the rest, so the list can be shorter than the reply's array.
// A value that is no array gives an empty list.
static QStringList textList(const QCborValue &value)
{
    QStringList texts;
    for (const QCborValue &item : value.toArray()) {
        if (item.isString())
            texts.append(item.toString());
    }
    return texts;
}

static QString commitHashOf(const TSLGitRepositoryReferences::CommitPointer &commit)
{
    return commit ? commit->commitHash() : QString();
}

TSLGitRepositoryReferences::TSLGitRepositoryReferences(TSLGitRepository &repository)
    : m_repository(repository)
{
}

// Serves the kept list, or asks the service and keeps the answer. The lock is held for the cache
// alone and not across the blocking request, so other threads can read or drop the cache
// meanwhile; two threads that both find it unset both ask, and the later one to finish sets the
// list.
QStringList TSLGitRepositoryReferences::allReferenceNames()
{
    {
        std::lock_guard lock(m_mutex);
        // Tests the optional, not the list: an empty list that was kept is an answer too and
        // causes no new request.
        if (m_allReferenceNamesCache)
            return *m_allReferenceNamesCache;
    }
    const std::optional<QCborArray> reply
        = m_repository.synchronousRequest(QStringLiteral("requestAllReferenceNamesWithReply:"));
    const QStringList names = reply ? textList(reply->at(0)) : QStringList();
    std::lock_guard lock(m_mutex);
    m_allReferenceNamesCache = names;
    return names;
}

void TSLGitRepositoryReferences::forgetReferenceNames()
{
    std::lock_guard lock(m_mutex);
    m_allReferenceNamesCache.reset();
}

// Builds new reference objects from the names on each call; just the names are cached. Each object
// is handed the repository as a shared pointer, so the repository must itself be owned by one, or
// shared_from_this() throws.
QList<TSLGitReference> TSLGitRepositoryReferences::allReferencesSorted(bool sorted, bool includingHEAD)
{
    QStringList names = allReferenceNames();
    if (sorted)
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
        });
    // Added after the sort so that HEAD stays first, and only to a list with names: a repository
    // without references gives an empty list, not a lone HEAD.
    if (includingHEAD && !names.isEmpty())
        names.prepend(QStringLiteral("HEAD"));
    QList<TSLGitReference> references;
    for (const QString &name : std::as_const(names))
        references.append(TSLGitReference(m_repository.shared_from_this(), name));
    return references;
}

void TSLGitRepositoryReferences::requestBranchReferenceSearchForCommit(const CommitPointer &commit,
                                                                       const QList<TSLGitReference> &hints,
                                                                       ReferenceCompletion completion)
{
    QStringList hintNames;
    for (const TSLGitReference &hint : hints)
        hintNames.append(hint.name());
    m_repository.request(
        QStringLiteral("requestBranchReferenceNameSearchForCommitHash:hints:reply:"),
        {commitHashOf(commit), QCborArray::fromStringList(hintNames)},
        [self = m_repository.shared_from_this(), completion = std::move(completion)](const QCborArray &reply) {
            // The captured shared pointer keeps the repository alive until the handler is gone, so
            // a reference can still be made from it here. For an empty reply, at(0) is an
            // undefined value and not an error, and the completion gets nothing.
            const QCborValue name = reply.at(0);
            completion(name.isString() ? std::optional(TSLGitReference(self, name.toString())) : std::nullopt);
        });
}

void TSLGitRepositoryReferences::requestBranchReferenceSearchForCommit(const CommitPointer &commit,
                                                                       ReferenceCompletion completion)
{
    requestBranchReferenceSearchForCommit(commit, {}, std::move(completion));
}

QString TSLGitRepositoryReferences::firstMatchingReferenceShorthandForCommit(const CommitPointer &commit)
{
    const std::optional<QCborArray> reply = m_repository.synchronousRequest(
        QStringLiteral("requestFirstMatchingReferenceShorthandForCommitHash:reply:"), {commitHashOf(commit)});
    return reply ? reply->at(0).toString() : QString();
}

QHash<QString, QString>
TSLGitRepositoryReferences::firstMatchingReferenceShorthandsForCommitHashes(const QStringList &hashes)
{
    QHash<QString, QString> shorthands;
    if (hashes.isEmpty())
        return shorthands;
    const std::optional<QCborArray> reply = m_repository.synchronousRequest(
        QStringLiteral("requestFirstMatchingReferenceShorthandsForCommitHashes:reply:"),
        // Wrapped, so that the list is one argument and not the argument list itself.
        QCborArray{QCborValue(QCborArray::fromStringList(hashes))});
    if (!reply)
        return shorthands;
    const QCborMap map = reply->at(0).toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        shorthands.insert(it.key().toString(), it.value().toString());
    return shorthands;
}

QString TSLGitRepositoryReferences::firstMatchingReferenceNameForCommit(const CommitPointer &commit)
{
    const std::optional<QCborArray> reply = m_repository.synchronousRequest(
        QStringLiteral("requestFirstMatchingReferenceNameForCommitHash:reply:"), {commitHashOf(commit)});
    return reply ? reply->at(0).toString() : QString();
}

// A missing reply and an empty name in the reply look the same here, and both end as nothing.
std::optional<TSLGitReference> TSLGitRepositoryReferences::firstMatchingReferenceForCommit(const CommitPointer &commit)
{
    const QString name = firstMatchingReferenceNameForCommit(commit);
    if (name.isEmpty())
        return std::nullopt;
    return TSLGitReference(m_repository.shared_from_this(), name);
}

// Sends the same request as firstMatchingReferenceNameForCommit(), with a completion in place of a
// return value. The completion gets nothing when the name is empty or not a string.
void TSLGitRepositoryReferences::requestFirstMatchingReferenceForCommit(const CommitPointer &commit,
                                                                        ReferenceCompletion completion)
{
    m_repository.request(
        QStringLiteral("requestFirstMatchingReferenceNameForCommitHash:reply:"), {commitHashOf(commit)},
        [self = m_repository.shared_from_this(), completion = std::move(completion)](const QCborArray &reply) {
            const QString name = reply.at(0).toString();
            completion(name.isEmpty() ? std::nullopt : std::optional(TSLGitReference(self, name)));
        });
}

QStringList TSLGitRepositoryReferences::referenceNamesForCommit(const CommitPointer &commit)
{
    const std::optional<QCborArray> reply = m_repository.synchronousRequest(
        QStringLiteral("requestAllReferenceNamesForCommitHash:reply:"), {commitHashOf(commit)});
    return reply ? textList(reply->at(0)) : QStringList();
}

void TSLGitRepositoryReferences::requestCorrespondingReferencesForCommit(const CommitPointer &commit,
                                                                         ReferencesCompletion completion)
{
    m_repository.request(
        QStringLiteral("requestAllReferenceNamesForCommitHash:reply:"), {commitHashOf(commit)},
        [self = m_repository.shared_from_this(), completion = std::move(completion)](const QCborArray &reply) {
            QList<TSLGitReference> references;
            for (const QString &name : textList(reply.at(0)))
                references.append(TSLGitReference(self, name));
            completion(references);
        });
}

// Only a null name becomes HEAD; an empty but non-null one is sent as it is.
QString TSLGitRepositoryReferences::resolvedReferenceNameForReferenceName(const QString &name)
{
    const std::optional<QCborArray> reply
        = m_repository.synchronousRequest(QStringLiteral("requestResolvedReferenceNameForSymbolicReferenceName:reply:"),
                                          {name.isNull() ? QStringLiteral("HEAD") : name});
    return reply ? reply->at(0).toString() : QString();
}

TSLGitRepositoryReferences::CommitPointer TSLGitRepositoryReferences::commitForHash(const QString &hash)
{
    const std::optional<QCborArray> reply
        = m_repository.synchronousRequest(QStringLiteral("requestCommitForHash:reply:"), {hash});
    return reply ? m_repository.commitFromRecord(reply->at(0)) : nullptr;
}

// An empty URL is sent as a CBOR null, so the request has one argument either way;
// commitForHEADReference() relies on this to ask without naming a worktree.
TSLGitRepositoryReferences::CommitPointer
TSLGitRepositoryReferences::commitForHEADReferenceForWorktreeURL(const QUrl &url)
{
    const std::optional<QCborArray> reply
        = m_repository.synchronousRequest(QStringLiteral("requestCommitForHEADForWorktreeURL:reply:"),
                                          {url.isEmpty() ? QCborValue(nullptr) : QCborValue(url)});
    return reply ? m_repository.commitFromRecord(reply->at(0)) : nullptr;
}

TSLGitRepositoryReferences::CommitPointer TSLGitRepositoryReferences::commitForHEADReference()
{
    return commitForHEADReferenceForWorktreeURL(QUrl());
}

// A null shorthand means HEAD and goes to commitForHEADReference(), while an empty one is still
// sent. This differs from commitForRevisionExpression(), where null and empty alike give null
// without a request.
TSLGitRepositoryReferences::CommitPointer
TSLGitRepositoryReferences::commitForHeadOfReferenceWithShorthand(const QString &shorthand)
{
    if (shorthand.isNull())
        return commitForHEADReference();
    const std::optional<QCborArray> reply
        = m_repository.synchronousRequest(QStringLiteral("requestCommitForHEADReferenceShorthand:reply:"), {shorthand});
    return reply ? m_repository.commitFromRecord(reply->at(0)) : nullptr;
}

TSLGitRepositoryReferences::CommitPointer
TSLGitRepositoryReferences::commitForHeadOfReferenceWithFullName(const QString &fullName)
{
    if (fullName.isNull())
        return commitForHEADReference();
    const std::optional<QCborArray> reply = m_repository.synchronousRequest(
        QStringLiteral("requestCommitForHEADReferenceWithFullName:reply:"), {fullName});
    return reply ? m_repository.commitFromRecord(reply->at(0)) : nullptr;
}

TSLGitRepositoryReferences::CommitPointer
TSLGitRepositoryReferences::commitForRevisionExpression(const QString &expression)
{
    if (expression.isEmpty())
        return nullptr;
    const std::optional<QCborArray> reply
        = m_repository.synchronousRequest(QStringLiteral("requestCommitForRevisionExpression:reply:"), {expression});
    return reply ? m_repository.commitFromRecord(reply->at(0)) : nullptr;
}

// Both expressions are needed: if either is empty, the result is null and no request is sent.
TSLGitRepositoryReferences::CommitPointer
TSLGitRepositoryReferences::mergeBaseCommitForRevisionExpression(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return nullptr;
    const std::optional<QCborArray> reply = m_repository.synchronousRequest(
        QStringLiteral("requestMergeBaseCommitForRevisionExpression:andRevisionExpression:reply:"), {first, second});
    return reply ? m_repository.commitFromRecord(reply->at(0)) : nullptr;
}

TSLGitRepositoryReferences::CommitPointer TSLGitRepositoryReferences::rebaseOntoCommit()
{
    const std::optional<QCborArray> reply
        = m_repository.synchronousRequest(QStringLiteral("requestRebaseOntoCommitWithReply:"));
    return reply ? m_repository.commitFromRecord(reply->at(0)) : nullptr;
}

// Opens a second repository at the worktree's path and asks that one for its HEAD, which blocks
// the caller. A URL that is not local, a repository that cannot be made, and a missing commit or
// hash all give a null string.
QString TSLGitRepositoryReferences::headRevisionForWorktreeURL(const QUrl &url)
{
    const QString path = url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
    if (path.isEmpty())
        return QString();
    const std::shared_ptr<TSLGitRepository> worktree = TSLGitRepository::makeWithURL(QUrl::fromLocalFile(path), false);
    const CommitPointer head = worktree ? worktree->references().commitForHEADReference() : nullptr;
    return head && !head->commitHash().isEmpty() ? head->commitHash() : QString();
}

QList<TSLGitRepositoryReferences::CommitPointer> TSLGitRepositoryReferences::sortedCommits(QList<CommitPointer> commits)
{
    // Stable, so commits with the same date keep the order they came in. The list was passed by
    // value, so the caller's own stays as it was.
    std::stable_sort(commits.begin(), commits.end(), [](const CommitPointer &a, const CommitPointer &b) {
        return a && b && a->committerDate() < b->committerDate();
    });
    return commits;
}

// Wraps a token's text by its type: square brackets for revisions, angle brackets for options, and
// nothing for operators and the working states. Commit types, and worktrees without a title, go
// through commitForHash(), so a call can block on the service.
QString TSLGitRepositoryReferences::displayStringForToken(const TSLGitRevisionToken &token)
{
    const QString &value = token.stringValue;
    const auto bracketed = [](const QString &text) { return QStringLiteral("[%1]").arg(text); };
    const auto shortHashOr = [this](const QString &hash) {
        const CommitPointer commit = commitForHash(hash);
        // Without a commit the hash is shown in full.
        return commit ? commit->shortHash() : hash;
    };
    const auto shorthandOf
        = [this](const QString &name) { return TSLGitReference(m_repository.shared_from_this(), name).shorthand(); };
    switch (token.type) {
    case TSLGitRevisionToken::Custom:
    case TSLGitRevisionToken::ComplexRevision:
        return bracketed(value);
    case TSLGitRevisionToken::Commit:
        return bracketed(shortHashOr(value));
    case TSLGitRevisionToken::Reference:
        return bracketed(shorthandOf(value));
    case TSLGitRevisionToken::Option:
        return QStringLiteral("<%1>").arg(value);
    case TSLGitRevisionToken::ComplexRevisionWithReference:
        // Only the revision part is shortened and the parameter is put back: shorthand "main" with
        // "~3" gives "[main~3]".
        return bracketed(shorthandOf(token.revisionString()) + token.parameterString());
    case TSLGitRevisionToken::ComplexRevisionWithCommit:
        return bracketed(shortHashOr(token.revisionString()) + token.parameterString());
    case TSLGitRevisionToken::Worktree:
        return bracketed(!token.worktreeTitle.isEmpty() ? token.worktreeTitle : shortHashOr(value));
    case TSLGitRevisionToken::RevisionSequenceOperator:
    case TSLGitRevisionToken::Unstaged:
    case TSLGitRevisionToken::Staged:
    case TSLGitRevisionToken::LiveWorkingCopy:
        return value;
    }
    // Reached only by a value that no case lists, as the switch has no default.
    return QString();
}
