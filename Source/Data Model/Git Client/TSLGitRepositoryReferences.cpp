#include "TSLGitRepository.h"

#include "TSLGitCommit.h"
#include "TSLGitNotifications.h"
#include "TSLGitRepositoryMonitor.h"
#include "TSLGitRevisionToken.h"

#include <QDir>
#include <QTimer>

#include <algorithm>

static constexpr std::chrono::milliseconds ReferenceUpdateDelay(500);

static QStringList textList(const QCborValue &value)
{
    QStringList texts;
    for (const QCborValue &item : value.toArray()) {
        if (item.isString())
            texts.append(item.toString());
    }
    return texts;
}

static QString commitHashOf(const TSLGitRepository::CommitPointer &commit)
{
    return commit ? commit->commitHash() : QString();
}

TSLGitRepository::CommitPointer TSLGitRepository::commitFromRecord(const QCborValue &record)
{
    if (!record.isMap())
        return nullptr;
    return TSLGitCommit::make(shared_from_this(), TGICommitInformation::fromCbor(record.toMap()));
}

QStringList TSLGitRepository::allReferenceNames()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_allReferenceNamesCache)
            return *m_allReferenceNamesCache;
    }
    const std::optional<QCborArray> reply = synchronousRequest(QStringLiteral("requestAllReferenceNamesWithReply:"));
    const QStringList names = reply ? textList(reply->at(0)) : QStringList();
    std::lock_guard lock(m_mutex);
    m_allReferenceNamesCache = names;
    return names;
}

QList<TSLGitReference> TSLGitRepository::allReferencesSorted(bool sorted, bool includingHEAD)
{
    QStringList names = allReferenceNames();
    if (sorted)
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
        });
    if (includingHEAD && !names.isEmpty())
        names.prepend(QStringLiteral("HEAD"));
    QList<TSLGitReference> references;
    for (const QString &name : std::as_const(names))
        references.append(TSLGitReference(shared_from_this(), name));
    return references;
}

void TSLGitRepository::requestBranchReferenceSearchForCommit(const CommitPointer &commit,
                                                             const QList<TSLGitReference> &hints,
                                                             ReferenceCompletion completion)
{
    QStringList hintNames;
    for (const TSLGitReference &hint : hints)
        hintNames.append(hint.name());
    request(QStringLiteral("requestBranchReferenceNameSearchForCommitHash:hints:reply:"),
            {commitHashOf(commit), QCborArray::fromStringList(hintNames)},
            [self = shared_from_this(), completion = std::move(completion)](const QCborArray &reply) {
                const QCborValue name = reply.at(0);
                completion(name.isString() ? std::optional(TSLGitReference(self, name.toString())) : std::nullopt);
            });
}

void TSLGitRepository::requestBranchReferenceSearchForCommit(const CommitPointer &commit,
                                                             ReferenceCompletion completion)
{
    requestBranchReferenceSearchForCommit(commit, {}, std::move(completion));
}

QString TSLGitRepository::firstMatchingReferenceShorthandForCommit(const CommitPointer &commit)
{
    const std::optional<QCborArray> reply = synchronousRequest(
        QStringLiteral("requestFirstMatchingReferenceShorthandForCommitHash:reply:"), {commitHashOf(commit)});
    return reply ? reply->at(0).toString() : QString();
}

QHash<QString, QString> TSLGitRepository::firstMatchingReferenceShorthandsForCommitHashes(const QStringList &hashes)
{
    QHash<QString, QString> shorthands;
    if (hashes.isEmpty())
        return shorthands;
    const std::optional<QCborArray> reply
        = synchronousRequest(QStringLiteral("requestFirstMatchingReferenceShorthandsForCommitHashes:reply:"),
                             // Wrapped, so that the list is one argument and not the argument list itself.
                             QCborArray{QCborValue(QCborArray::fromStringList(hashes))});
    if (!reply)
        return shorthands;
    const QCborMap map = reply->at(0).toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        shorthands.insert(it.key().toString(), it.value().toString());
    return shorthands;
}

QString TSLGitRepository::firstMatchingReferenceNameForCommit(const CommitPointer &commit)
{
    const std::optional<QCborArray> reply = synchronousRequest(
        QStringLiteral("requestFirstMatchingReferenceNameForCommitHash:reply:"), {commitHashOf(commit)});
    return reply ? reply->at(0).toString() : QString();
}

std::optional<TSLGitReference> TSLGitRepository::firstMatchingReferenceForCommit(const CommitPointer &commit)
{
    const QString name = firstMatchingReferenceNameForCommit(commit);
    if (name.isEmpty())
        return std::nullopt;
    return TSLGitReference(shared_from_this(), name);
}

void TSLGitRepository::requestFirstMatchingReferenceForCommit(const CommitPointer &commit,
                                                              ReferenceCompletion completion)
{
    request(QStringLiteral("requestFirstMatchingReferenceNameForCommitHash:reply:"), {commitHashOf(commit)},
            [self = shared_from_this(), completion = std::move(completion)](const QCborArray &reply) {
                const QString name = reply.at(0).toString();
                completion(name.isEmpty() ? std::nullopt : std::optional(TSLGitReference(self, name)));
            });
}

QStringList TSLGitRepository::referenceNamesForCommit(const CommitPointer &commit)
{
    const std::optional<QCborArray> reply
        = synchronousRequest(QStringLiteral("requestAllReferenceNamesForCommitHash:reply:"), {commitHashOf(commit)});
    return reply ? textList(reply->at(0)) : QStringList();
}

void TSLGitRepository::requestCorrespondingReferencesForCommit(const CommitPointer &commit,
                                                               ReferencesCompletion completion)
{
    request(QStringLiteral("requestAllReferenceNamesForCommitHash:reply:"), {commitHashOf(commit)},
            [self = shared_from_this(), completion = std::move(completion)](const QCborArray &reply) {
                QList<TSLGitReference> references;
                for (const QString &name : textList(reply.at(0)))
                    references.append(TSLGitReference(self, name));
                completion(references);
            });
}

QString TSLGitRepository::resolvedReferenceNameForReferenceName(const QString &name)
{
    const std::optional<QCborArray> reply
        = synchronousRequest(QStringLiteral("requestResolvedReferenceNameForSymbolicReferenceName:reply:"),
                             {name.isNull() ? QStringLiteral("HEAD") : name});
    return reply ? reply->at(0).toString() : QString();
}

TSLGitRepository::CommitPointer TSLGitRepository::commitForHash(const QString &hash)
{
    const std::optional<QCborArray> reply = synchronousRequest(QStringLiteral("requestCommitForHash:reply:"), {hash});
    return reply ? commitFromRecord(reply->at(0)) : nullptr;
}

TSLGitRepository::CommitPointer TSLGitRepository::commitForHEADReferenceForWorktreeURL(const QUrl &url)
{
    const std::optional<QCborArray> reply
        = synchronousRequest(QStringLiteral("requestCommitForHEADForWorktreeURL:reply:"),
                             {url.isEmpty() ? QCborValue(nullptr) : QCborValue(url)});
    return reply ? commitFromRecord(reply->at(0)) : nullptr;
}

TSLGitRepository::CommitPointer TSLGitRepository::commitForHEADReference()
{
    return commitForHEADReferenceForWorktreeURL(QUrl());
}

TSLGitRepository::CommitPointer TSLGitRepository::commitForHeadOfReferenceWithShorthand(const QString &shorthand)
{
    if (shorthand.isNull())
        return commitForHEADReference();
    const std::optional<QCborArray> reply
        = synchronousRequest(QStringLiteral("requestCommitForHEADReferenceShorthand:reply:"), {shorthand});
    return reply ? commitFromRecord(reply->at(0)) : nullptr;
}

TSLGitRepository::CommitPointer TSLGitRepository::commitForHeadOfReferenceWithFullName(const QString &fullName)
{
    if (fullName.isNull())
        return commitForHEADReference();
    const std::optional<QCborArray> reply
        = synchronousRequest(QStringLiteral("requestCommitForHEADReferenceWithFullName:reply:"), {fullName});
    return reply ? commitFromRecord(reply->at(0)) : nullptr;
}

TSLGitRepository::CommitPointer TSLGitRepository::commitForRevisionExpression(const QString &expression)
{
    if (expression.isEmpty())
        return nullptr;
    const std::optional<QCborArray> reply
        = synchronousRequest(QStringLiteral("requestCommitForRevisionExpression:reply:"), {expression});
    return reply ? commitFromRecord(reply->at(0)) : nullptr;
}

TSLGitRepository::CommitPointer TSLGitRepository::mergeBaseCommitForRevisionExpression(const QString &first,
                                                                                       const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return nullptr;
    const std::optional<QCborArray> reply = synchronousRequest(
        QStringLiteral("requestMergeBaseCommitForRevisionExpression:andRevisionExpression:reply:"), {first, second});
    return reply ? commitFromRecord(reply->at(0)) : nullptr;
}

TSLGitRepository::CommitPointer TSLGitRepository::rebaseOntoCommit()
{
    const std::optional<QCborArray> reply = synchronousRequest(QStringLiteral("requestRebaseOntoCommitWithReply:"));
    return reply ? commitFromRecord(reply->at(0)) : nullptr;
}

QString TSLGitRepository::headRevisionForWorktreeURL(const QUrl &url)
{
    const QString path = url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
    if (path.isEmpty())
        return QString();
    const std::shared_ptr<TSLGitRepository> worktree = makeWithURL(QUrl::fromLocalFile(path), false);
    const CommitPointer head = worktree ? worktree->commitForHEADReference() : nullptr;
    return head && !head->commitHash().isEmpty() ? head->commitHash() : QString();
}

QList<TSLGitRepository::CommitPointer> TSLGitRepository::sortedCommits(QList<CommitPointer> commits)
{
    std::stable_sort(commits.begin(), commits.end(), [](const CommitPointer &a, const CommitPointer &b) {
        return a && b && a->committerDate() < b->committerDate();
    });
    return commits;
}

QString TSLGitRepository::displayStringForToken(const TSLGitRevisionToken &token)
{
    const QString &value = token.stringValue;
    const auto bracketed = [](const QString &text) { return QStringLiteral("[%1]").arg(text); };
    const auto shortHashOr = [this](const QString &hash) {
        const CommitPointer commit = commitForHash(hash);
        return commit ? commit->shortHash() : hash;
    };
    const auto shorthandOf
        = [this](const QString &name) { return TSLGitReference(shared_from_this(), name).shorthand(); };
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
    return QString();
}

void TSLGitRepository::startReferenceChangeMonitor()
{
    if (m_referenceChangeMonitor)
        return;
    m_referenceChangeMonitor = std::make_unique<TSLGitRepositoryMonitor>(weak_from_this());
    m_referenceChangeMonitor->setDelegate(this);
    m_referenceChangeMonitor->startMonitoringReferences();
}

void TSLGitRepository::stopReferenceChangeMonitor()
{
    std::unique_ptr<TSLGitRepositoryMonitor> monitor = std::move(m_referenceChangeMonitor);
    if (!monitor)
        return;
    monitor->setDelegate(nullptr);
    monitor->stopMonitoring();
}

void TSLGitRepository::repositoryMonitorDidDetectChange(TSLGitRepositoryMonitor *monitor, const QUrl &fileURL)
{
    if (!monitor || monitor != m_referenceChangeMonitor.get() || !fileURL.path().endsWith(QLatin1String(".lock")))
        return;
    invalidateReferenceCache();
}

void TSLGitRepository::invalidateReferenceCache()
{
    m_referencesNeedUpdate = true;
    scheduleUpdateTimer();
}

void TSLGitRepository::scheduleUpdateTimer()
{
    if (m_updateTimerPending)
        return;
    m_updateTimerPending = true;
    std::function<void()> fire = [weak = weak_from_this()] {
        if (const std::shared_ptr<TSLGitRepository> self = weak.lock())
            self->updateTimerFired();
    };
    if (m_timerScheduler)
        m_timerScheduler(ReferenceUpdateDelay, std::move(fire));
    else
        QTimer::singleShot(ReferenceUpdateDelay, std::move(fire));
}

void TSLGitRepository::updateTimerFired()
{
    updateIfNeeded();
    m_updateTimerPending = false;
}

void TSLGitRepository::updateIfNeeded()
{
    if (!m_referencesNeedUpdate)
        return;
    m_referencesNeedUpdate = false;
    {
        std::lock_guard lock(m_mutex);
        m_allReferenceNamesCache.reset();
    }
    emit TSLGitNotifications::defaultCenter().TSLGitRepositoryReferencesDidChange(shared_from_this());
}
