/*
 * Works out which commits lie between the two sides of a comparison, and which extra rows describe
 * working copy changes. A load runs on a small thread pool: it picks the revision tokens, resolves
 * them to two commits, walks the history from one or both sides, then merges the walks into a
 * shared result. Early outcomes such as a missing repository or a lone HEAD commit skip the walks.
 * Results go back to the main thread through its event queue, whose order keeps partial results
 * ahead of the final one. The remaining functions answer quick questions about a configuration or
 * count uncommitted changes by running git.
 */
#include "TSLChangesetCommitHistoryLoader.h"

#include "TGCCommandLine.h"
#include "TSGitEnvironment.h"
#include "TSLGitCommit.h"
#include "TSLGitReference.h"
#include "TSLGitRepository.h"
#include "TSLHexUtils.h"
#include "TSLTaskLaunchEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QProcess>
#include <QSet>
#include <QStringDecoder>
#include <QThreadPool>
#include <QUrl>

#include <utility>

namespace {

using LoaderMode = TSLChangesetCommitHistoryComparisonMode;

void runOnMainThreadForHistoryLoader(std::function<void()> work)
{
    // The queued connection defers the work to a later turn of the event loop even when the caller
    // is already on the main thread. Work posted from one thread runs in the order of posting,
    // which runHistoryQuery relies on for its partial results.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void runOnHistoryLoaderPool(std::function<void()> work)
{
    TSLChangesetCommitHistoryLoader::pool().start(std::move(work));
}

QString standardizedHistoryLoaderPath(const QString &path)
{
    // An empty path stays empty, because QDir would take it for the current directory. The rest is
    // a textual clean-up, so "/a/b/../c/" becomes "/a/c"; symbolic links are not followed.
    return path.isEmpty() ? QString() : QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace

QThreadPool &TSLChangesetCommitHistoryLoader::pool()
{
    // Kept to the end of the program: loads still running at exit must not find it gone.
    static QThreadPool *const shared = [] {
        auto *made = new QThreadPool;
        made->setObjectName(QStringLiteral("TSLChangesetCommitHistoryLoader"));
        // Loads, their finishing steps and the git status runs share these four threads. A task
        // that waited for another task of this pool could hold up the whole pool.
        made->setMaxThreadCount(4);
        return made;
    }();
    return *shared;
}

TSLGitCommitListContextItem TSLChangesetCommitHistoryLoader::stagedContextItem()
{
    return {QStringLiteral("Staged Changes"), QStringLiteral("Diff side represents staged working copy changes."),
            QStringLiteral("staged working copy")};
}

TSLGitCommitListContextItem TSLChangesetCommitHistoryLoader::workingCopyContextItem()
{
    return {QStringLiteral("Working Copy"), QStringLiteral("Diff side represents working copy changes."),
            QStringLiteral("working copy unstaged")};
}

TSLGitCommitListContextItem TSLChangesetCommitHistoryLoader::uncommittedChangesContextItem(const QString &worktreeTitle,
                                                                                           quint64 count)
{
    // A count of 1 reads "has 1 uncommitted change", 3 reads "has 3 uncommitted changes". An empty
    // title falls back to ThisWorktreeTitle.
    const QString subtitle = QStringLiteral("%1 has %2 uncommitted change%3 not reflected in this comparison.")
                                 .arg(worktreeTitle.isEmpty() ? ThisWorktreeTitle : worktreeTitle)
                                 .arg(count)
                                 .arg(count == 1 ? QString() : QStringLiteral("s"));
    return {QStringLiteral("Working Copy Changes"), subtitle, QStringLiteral("working copy uncommitted changes")};
}

std::pair<QDateTime, QDateTime> TSLChangesetCommitHistoryLoader::dateRangeOfCommits(const QList<CommitPointer> &commits,
                                                                                    bool authorDateWhenUncommitted)
{
    // Both ends stay invalid when no commit has a usable date, and a single dated commit gives the
    // same date for both.
    QDateTime earliest;
    QDateTime latest;
    for (const CommitPointer &commit : commits) {
        if (!commit)
            continue;
        // The committer date wins whenever it is valid. The author date steps in only for a commit
        // without one, and only if the caller asked for that.
        const QDateTime &date = commit->committerDate().isValid() || !authorDateWhenUncommitted
            ? commit->committerDate()
            : commit->authorDate();
        if (!date.isValid())
            continue;
        if (!earliest.isValid() || date < earliest)
            earliest = date;
        if (!latest.isValid() || date > latest)
            latest = date;
    }
    return {earliest, latest};
}

QList<TSLGitRevisionToken>
TSLChangesetCommitHistoryLoader::explicitRevisionTokensForConfiguration(const TGCDifftoolConfiguration &configuration)
{
    // The number of tokens returned decides how a load proceeds: two or more are compared by their
    // ends, one is compared with HEAD, and none leaves at most the working copy. Staged and
    // unstaged markers are left out because they name no commit.
    QList<TSLGitRevisionToken> explicitTokens;
    for (const TSLGitRevisionToken &token :
         TSLGitRevisionToken::cleanedTokenList(configuration.revisionTokens().value_or(QList<TSLGitRevisionToken>()))) {
        const bool namesVersion = token.type == TSLGitRevisionToken::Custom
            || (TSLGitRevisionTokenTypeIsRevision(token.type) && token.type != TSLGitRevisionToken::Unstaged
                && token.type != TSLGitRevisionToken::Staged);
        if (namesVersion && !token.stringValue.isEmpty())
            explicitTokens.append(token);
    }
    // The plain revision strings are a fallback for when no token qualifies. Mixing both lists
    // could count the same revision twice and turn a one-sided comparison into a two-sided one.
    if (!explicitTokens.isEmpty())
        return explicitTokens;
    for (const QString &revision : configuration.revisions().value_or(QStringList())) {
        if (revision.isEmpty())
            continue;
        TSLGitRevisionToken token;
        // A plain string becomes a Custom token, so later steps handle both sources alike and pass
        // its text on as the expression.
        token.type = TSLGitRevisionToken::Custom;
        token.stringValue = revision;
        explicitTokens.append(token);
    }
    return explicitTokens;
}

bool TSLChangesetCommitHistoryLoader::hasTokenTypeInConfiguration(TSLGitRevisionToken::Type type,
                                                                  const TGCDifftoolConfiguration &configuration)
{
    // This searches the list as configured, before any cleaning, and a missing list counts as
    // empty.
    const QList<TSLGitRevisionToken> tokens = configuration.revisionTokens().value_or(QList<TSLGitRevisionToken>());
    return std::any_of(tokens.begin(), tokens.end(),
                       [type](const TSLGitRevisionToken &token) { return token.type == type; });
}

QString TSLChangesetCommitHistoryLoader::revisionExpressionForToken(const TSLGitRevisionToken &token)
{
    // The token's own text comes first and the composed revision second. An empty answer means
    // there is nothing to look up, which commitForRevisionToken turns into a null commit.
    if (!token.stringValue.isEmpty())
        return token.stringValue;
    const QString revision = token.revisionString();
    return revision.isEmpty() ? QStringLiteral("") : revision;
}

// A side's name as its chip shows it, without the brackets: a reference by
// its short name ("main~12", not "refs/heads/main~12"), a commit by its
// short hash. Worked out from the token's text alone, without asking git.
static QString sideNameForToken(const TSLGitRevisionToken &token, const std::shared_ptr<TSLGitRepository> &repository)
{
    const auto shorthandOf = [&](const QString &name) { return TSLGitReference(repository, name).shorthand(); };
    switch (token.type) {
    case TSLGitRevisionToken::Commit:
        return shortHash(token.stringValue);
    case TSLGitRevisionToken::ComplexRevisionWithCommit:
        // Only the revision part is shortened and the parameter is put back after it, so a suffix
        // such as "~12" is not cut off together with the hash.
        return shortHash(token.revisionString()) + token.parameterString();
    case TSLGitRevisionToken::Reference:
        return shorthandOf(token.stringValue);
    case TSLGitRevisionToken::ComplexRevisionWithReference:
        return shorthandOf(token.revisionString()) + token.parameterString();
    default:
        return TSLChangesetCommitHistoryLoader::revisionExpressionForToken(token);
    }
}

TSLChangesetCommitHistoryLoader::CommitPointer
TSLChangesetCommitHistoryLoader::commitForRevisionToken(const TSLGitRevisionToken *token, TSLGitRepository &repository)
{
    const QString expression = token ? revisionExpressionForToken(*token) : QString();
    // A null token or an empty expression gives a null commit without asking the repository.
    return expression.isEmpty() ? nullptr : repository.references().commitForRevisionExpression(expression);
}

bool TSLChangesetCommitHistoryLoader::usesMergeBaseComparisonForConfiguration(
    const TGCDifftoolConfiguration &configuration)
{
    // Either the option or a three-dot operator among the tokens asks for a comparison from the
    // merge base.
    if (configuration.options().value_or(QStringList()).contains(QStringLiteral("--merge-base")))
        return true;
    const QList<TSLGitRevisionToken> cleaned
        = TSLGitRevisionToken::cleanedTokenList(configuration.revisionTokens().value_or(QList<TSLGitRevisionToken>()));
    return std::any_of(cleaned.begin(), cleaned.end(), [](const TSLGitRevisionToken &token) {
        return token.type == TSLGitRevisionToken::RevisionSequenceOperator && token.stringValue == QLatin1String("...");
    });
}

void TSLChangesetCommitHistoryLoader::resolveCommitEndpoints(const TGCDifftoolConfiguration &configuration,
                                                             const QList<TSLGitRevisionToken> &candidates,
                                                             TSLGitRepository &repository, CommitPointer *firstCommit,
                                                             CommitPointer *secondCommit)
{
    CommitPointer first;
    CommitPointer second;
    // Only the ends of the list count; tokens between them are ignored. With fewer than two
    // candidates both commits stay null, and null is written to the caller's pointers as well, so
    // old values do not survive.
    if (candidates.size() >= 2) {
        if (usesMergeBaseComparisonForConfiguration(configuration)) {
            const QString firstExpression = revisionExpressionForToken(candidates.first());
            const QString lastExpression = revisionExpressionForToken(candidates.last());
            if (!firstExpression.isEmpty() && !lastExpression.isEmpty()) {
                // For "main...topic" the first side is the commit where the two split, not the tip
                // of main, and the second is the tip of topic. If either expression is empty,
                // neither side is looked up.
                first = repository.references().mergeBaseCommitForRevisionExpression(firstExpression, lastExpression);
                second = repository.references().commitForRevisionExpression(lastExpression);
            }
        } else {
            // Here each side is resolved by itself, so one can be null while the other is found;
            // callers have to check both.
            first = commitForRevisionToken(&candidates.first(), repository);
            second = commitForRevisionToken(&candidates.last(), repository);
        }
    }
    if (firstCommit)
        *firstCommit = first;
    if (secondCommit)
        *secondCommit = second;
}

QString
TSLChangesetCommitHistoryLoader::externalWorktreePathForConfiguration(const TGCDifftoolConfiguration &configuration,
                                                                      const TSLGitRepository &repository)
{
    // A repository without a working copy leaves this path empty, and the loop below then takes
    // the first staged or unstaged token with a path as external.
    const QUrl workingCopy = repository.workingCopyURL();
    const QString workingCopyPath
        = workingCopy.isEmpty() ? QString() : standardizedHistoryLoaderPath(workingCopy.toLocalFile());
    for (const TSLGitRevisionToken &token : configuration.revisionTokens().value_or(QList<TSLGitRevisionToken>())) {
        if ((token.type != TSLGitRevisionToken::Unstaged && token.type != TSLGitRevisionToken::Staged)
            || token.userArgument.isEmpty())
            continue;
        // Both paths are brought to the same form before they are compared, so "/src/app/" is not
        // taken for a different worktree than "/src/app". The path is returned as the token gave
        // it.
        if (workingCopy.isEmpty() || standardizedHistoryLoaderPath(token.userArgument) != workingCopyPath)
            return token.userArgument;
    }
    return QString();
}

TSLChangesetCommitHistoryLoader::CommitPointer
TSLChangesetCommitHistoryLoader::workingCopyHeadCommitForConfiguration(const TGCDifftoolConfiguration &configuration,
                                                                       TSLGitRepository &repository)
{
    const QString worktreePath = externalWorktreePathForConfiguration(configuration, repository);
    // With no external worktree in the tokens, the repository's own HEAD is the one compared.
    if (worktreePath.isEmpty())
        return repository.references().commitForHEADReference();
    // Another worktree's working copy is compared: its own HEAD, never the main working copy's.
    const QString hash = TSLGitRepositoryReferences::headRevisionForWorktreeURL(QUrl::fromLocalFile(worktreePath));
    // A worktree whose HEAD cannot be read gives null, which callers report as a message instead
    // of showing a commit from elsewhere.
    return hash.isEmpty() ? nullptr : repository.references().commitForHash(hash);
}

void TSLChangesetCommitHistoryLoader::loadHistoryForConfiguration(
    const TGCDifftoolConfiguration::Pointer &configuration, TSLChangesetCommitHistoryComparisonMode mode,
    Completion completion, Completion partial)
{
    // The lambda is mutable so that the callbacks can be moved out of it; the task runs once.
    runOnHistoryLoaderPool(
        [configuration, mode, completion = std::move(completion), partial = std::move(partial)]() mutable {
            loadHistoryOnCallingThread(
                configuration, mode,
                [completion = std::move(completion)](const ResultPointer &result) {
                    // This wrapper is needed for outcomes reported straight from the pool thread.
                    // A finished query already reports on the main thread and passes through the
                    // queue once more here. The partial callback needs no wrapper, because
                    // runHistoryQuery posts it itself.
                    runOnMainThreadForHistoryLoader([completion, result] { completion(result); });
                },
                std::move(partial));
        });
}

void TSLChangesetCommitHistoryLoader::loadHistoryOnCallingThread(const TGCDifftoolConfiguration::Pointer &configuration,
                                                                 TSLChangesetCommitHistoryComparisonMode mode,
                                                                 Completion completion, Completion partial)
{
    // Early outcomes call the completion on the calling thread before this function returns. Once
    // a history query is started, the completion comes later on the main thread instead, so a
    // direct caller must be ready for both.
    const ResultPointer result = std::make_shared<TSLChangesetCommitHistoryLoaderResult>();
    const std::shared_ptr<TSLGitRepository> repository = configuration ? configuration->repository() : nullptr;
    if (!repository) {
        result->infoText = NoRepositoryMessage;
        completion(result);
        return;
    }
    const QList<TSLGitRevisionToken> tokens = explicitRevisionTokensForConfiguration(*configuration);
    // The names are set before anything is resolved, so partial results and results that end in a
    // message carry them too.
    if (tokens.size() >= 2)
        result->comparisonRefNames
            = {sideNameForToken(tokens.first(), repository), sideNameForToken(tokens.last(), repository)};
    const bool staged = hasTokenTypeInConfiguration(TSLGitRevisionToken::Staged, *configuration);
    const bool unstaged = hasTokenTypeInConfiguration(TSLGitRevisionToken::Unstaged, *configuration);
    const bool requiresWorkingCopy = configuration->requiresWorkingCopyChangeForChangesetToOpen();
    // At most one context row is made, and staged changes win when both kinds are present.
    if (staged)
        result->contextItems = {stagedContextItem()};
    else if (unstaged || requiresWorkingCopy)
        result->contextItems = {workingCopyContextItem()};
    const bool workingCopyInvolved = staged || unstaged || requiresWorkingCopy;

    // These helpers capture the locals by reference, so they may run only while this function
    // does. They must also not be used after the completion has been moved into runHistoryQuery;
    // each branch below takes one way or the other.
    const auto completeWithSingleCommit = [&](const CommitPointer &commit, const QString &missingMessage) {
        if (commit) {
            result->singleCommit = commit;
            result->commits = {commit};
        } else {
            result->infoText = missingMessage;
        }
        completion(result);
    };
    const auto completeWithHeadFallback = [&] {
        completeWithSingleCommit(workingCopyHeadCommitForConfiguration(*configuration, *repository),
                                 UnresolvedRevisionsMessage);
    };

    if (tokens.size() >= 2) {
        CommitPointer first;
        CommitPointer second;
        resolveCommitEndpoints(*configuration, tokens, *repository, &first, &second);
        if (first && second) {
            runHistoryQuery(repository, first, second, mode, result, std::move(completion), std::move(partial));
        } else if (workingCopyInvolved) {
            // The named revisions could not be resolved, but a working copy takes part, so its
            // HEAD commit is still worth showing.
            completeWithHeadFallback();
        } else {
            result->infoText = UnresolvedRevisionsMessage;
            completion(result);
        }
    } else if (tokens.size() == 1) {
        // A single revision is compared with HEAD: for "main" while topic is checked out, main is
        // the first side and topic's HEAD the second, so the walk starts at HEAD.
        const CommitPointer head = workingCopyHeadCommitForConfiguration(*configuration, *repository);
        // Without a HEAD there is no second side, so the token's lookup is skipped.
        const CommitPointer tokenCommit = head ? commitForRevisionToken(&tokens.first(), *repository) : nullptr;
        if (!head) {
            result->infoText = UnresolvedHEADMessage;
            completion(result);
        } else if (!tokenCommit) {
            completeWithHeadFallback();
        } else {
            runHistoryQuery(repository, tokenCommit, head, mode, result, std::move(completion), std::move(partial));
        }
    } else if (workingCopyInvolved) {
        // No revision is named, only working copy changes, so the commit they sit on is the whole
        // history.
        completeWithSingleCommit(workingCopyHeadCommitForConfiguration(*configuration, *repository),
                                 UnresolvedHEADMessage);
    } else {
        result->infoText = UnresolvedRevisionsMessage;
        completion(result);
    }
}

// The commits found so far, in the complete list's order, with what the load
// knew before its query; nothing in it asks the Git service.
static TSLChangesetCommitHistoryLoader::ResultPointer
partialHistoryResult(const TSLChangesetCommitHistoryLoaderResult &known,
                     const QList<TSLChangesetCommitHistoryLoader::CommitPointer> &rightCommits,
                     const QList<TSLChangesetCommitHistoryLoader::CommitPointer> &leftCommits)
{
    // A copy is handed out so that the main thread can read it while a pool thread goes on to fill
    // the original.
    auto result = std::make_shared<TSLChangesetCommitHistoryLoaderResult>(known);
    result->partial = true;
    result->commits = rightCommits + leftCommits;
    // With commits from one side only, no side is recorded for any of them.
    if (leftCommits.isEmpty())
        return result;
    // The left side is entered first and the right side second, so a commit found on both ends up
    // with 1, the same outcome as in finishHistoryQuery.
    for (const auto *side : {&leftCommits, &rightCommits})
        for (const auto &commit : *side)
            result->commitSideByHash.insert(commit->commitHash(), side == &rightCommits ? 1 : 0);
    return result;
}

// Whether a commit of the list has the hash among its parents; newest first, a walk lists the
// children of the commit it stops at last.
static bool namesAsParent(const QList<TSLChangesetCommitHistoryLoader::CommitPointer> &commits, const QString &hash)
{
    // The search starts at the back, where those children stand, and so usually ends early.
    return std::any_of(commits.crbegin(), commits.crend(),
                       [&hash](const auto &commit) { return commit && commit->parentHashes().contains(hash); });
}

void TSLChangesetCommitHistoryLoader::runHistoryQuery(const std::shared_ptr<TSLGitRepository> &repository,
                                                      const CommitPointer &first, const CommitPointer &second,
                                                      TSLChangesetCommitHistoryComparisonMode mode,
                                                      const ResultPointer &result, Completion completion,
                                                      Completion partial)
{
    // The replies come on the connection's thread, which must stay free for
    // the requests that finishing makes: finishing runs on the pool.
    const auto finish = [repository, mode, result, completion](const QList<CommitPointer> &rightCommits,
                                                               const QList<CommitPointer> &leftCommits) {
        // Each way through the replies ends in one call of finish, so the completion is posted
        // once per query. Null commits and duplicates are dealt with there, off the reply thread.
        runOnHistoryLoaderPool([repository, mode, result, completion, rightCommits, leftCommits] {
            finishHistoryQuery(*repository, rightCommits, leftCommits, mode, *result);
            runOnMainThreadForHistoryLoader([completion, result] { completion(result); });
        });
    };
    // Partial results are posted from the reply thread before the finishing
    // is handed to the pool, so the main thread always sees them first.
    const auto report
        = [result, partial](const QList<CommitPointer> &rightCommits, const QList<CommitPointer> &leftCommits) {
              // The copy is made here, on the reply thread, before finish is called; nothing else
              // is changing the result at that moment.
              const ResultPointer found = partialHistoryResult(*result, rightCommits, leftCommits);
              runOnMainThreadForHistoryLoader([partial, found] { partial(found); });
          };
    // Without a partial callback the walk gets an empty function, since a wrapper would end up
    // calling an empty std::function, which throws.
    const auto reportRight = partial ? TSLGitRepository::CommitsCompletion(
                                 [report](const QList<CommitPointer> &rightCommits) { report(rightCommits, {}); })
                                     : TSLGitRepository::CommitsCompletion();
    // The left side's query starts from the right side's reply, so the two never overlap.
    repository->commitHistoryFromCommit(
        second, first,
        [=](const QList<CommitPointer> &rightCommits) {
            // A right side that reaches the first commit leaves the left side nothing of its own: the
            // second walk would only read the whole history down to the first commit to find that.
            if (mode != LoaderMode::BothSides || namesAsParent(rightCommits, first->commitHash())) {
                // Take main at B and topic with E and F on top of B: the right list is F, E, and E
                // names B as a parent, so the result is complete. If main had its own commit D on
                // top of B, no listed commit would name D, and the left walk would run in
                // both-sides mode.
                finish(rightCommits, {});
                return;
            }
            // The finished right side is shown before the left walk begins, because that walk may
            // take a while to report anything.
            if (partial && !rightCommits.isEmpty())
                report(rightCommits, {});
            const auto reportLeft = partial
                ? TSLGitRepository::CommitsCompletion([report, rightCommits](const QList<CommitPointer> &leftCommits) {
                      // Each report carries the complete right side plus the left commits so far.
                      // A partial result therefore replaces the one before it and is not an
                      // addition to it.
                      report(rightCommits, leftCommits);
                  })
                : TSLGitRepository::CommitsCompletion();
            // The ends are swapped for this walk: it starts at the first commit and is given the
            // second as the other end.
            repository->commitHistoryFromCommit(
                first, second, [=](const QList<CommitPointer> &leftCommits) { finish(rightCommits, leftCommits); },
                reportLeft);
        },
        reportRight);
}

void TSLChangesetCommitHistoryLoader::finishHistoryQuery(TSLGitRepository &repository,
                                                         const QList<CommitPointer> &rightCommits,
                                                         const QList<CommitPointer> &leftCommits,
                                                         TSLChangesetCommitHistoryComparisonMode mode,
                                                         TSLChangesetCommitHistoryLoaderResult &result)
{
    // The right side goes in ahead of the left, the same order as in the partial results, so rows
    // already on screen keep their places.
    QList<CommitPointer> commits;
    commits.reserve(rightCommits.size() + leftCommits.size());
    // A walk lists each commit once: only two walks can list one twice.
    const bool twoWalks = !leftCommits.isEmpty();
    // Filled only when both walks returned commits, which spares a long one-sided history the cost
    // of the set.
    QSet<QString> listed;
    for (const QList<CommitPointer> *side : {&rightCommits, &leftCommits}) {
        for (const CommitPointer &commit : *side) {
            // Commits that are null or have no hash are dropped. One listed by both walks keeps
            // its place among the right side's commits.
            if (!commit || commit->commitHash().isEmpty() || (twoWalks && listed.contains(commit->commitHash())))
                continue;
            if (twoWalks)
                listed.insert(commit->commitHash());
            commits.append(commit);
        }
    }
    if (commits.isEmpty()) {
        // The flag separates a successful query that found nothing from a failure, which sets a
        // text alone. The text depends on whether one side or both were asked for.
        result.foundNoCommitsBetweenSides = true;
        result.infoText = mode == LoaderMode::RightSideOnly ? NoCommitsOnThisSideMessage : NoCommitsBetweenSidesMessage;
        return;
    }
    // A lone commit is looked up again by its hash and becomes the single commit of the result. If
    // that lookup fails, the walked commit is kept as an ordinary list of one.
    if (commits.size() == 1) {
        if (const CommitPointer single = repository.references().commitForHash(commits.first()->commitHash())) {
            result.singleCommit = single;
            result.commits = {single};
            return;
        }
    }
    // The local list is given away here; the sides below are therefore recorded from the two walks
    // and not from it.
    result.commits = std::move(commits);
    // Without left commits the side map stays empty, so a reader must treat a hash that is missing
    // from it as having no recorded side.
    if (leftCommits.isEmpty())
        return;
    // Left is recorded as 0, then right as 1. A later insert replaces an earlier one, so a hash
    // found by both walks ends as 1, in line with its place in the list.
    for (const CommitPointer &commit : leftCommits)
        if (commit && !commit->commitHash().isEmpty())
            result.commitSideByHash.insert(commit->commitHash(), 0);
    for (const CommitPointer &commit : rightCommits)
        if (commit && !commit->commitHash().isEmpty())
            result.commitSideByHash.insert(commit->commitHash(), 1);
}

bool TSLChangesetCommitHistoryLoader::hasMeaningfulHistoryForConfiguration(
    const TGCDifftoolConfiguration &configuration)
{
    const QList<TSLGitRevisionToken> tokens = explicitRevisionTokensForConfiguration(configuration);
    const bool workingCopyInvolved = hasTokenTypeInConfiguration(TSLGitRevisionToken::Staged, configuration)
        || hasTokenTypeInConfiguration(TSLGitRevisionToken::Unstaged, configuration)
        || configuration.requiresWorkingCopyChangeForChangesetToOpen();
    // Decided from the tokens alone, without asking git: two or more named revisions have a
    // history to show, none has not.
    if (!workingCopyInvolved && tokens.size() != 1)
        return tokens.size() >= 2;
    // Working copy changes with no named revision have only the HEAD commit behind them.
    if (tokens.isEmpty())
        return false;
    const std::shared_ptr<TSLGitRepository> repository = configuration.repository();
    // Nothing can be looked up without a repository, so the history is presumed worth showing.
    if (!repository)
        return true;
    CommitPointer first;
    CommitPointer second;
    if (tokens.size() == 1) {
        // A single token is set against HEAD, the same pairing that a load uses.
        first = commitForRevisionToken(&tokens.first(), *repository);
        second = workingCopyHeadCommitForConfiguration(configuration, *repository);
    } else {
        resolveCommitEndpoints(configuration, tokens, *repository, &first, &second);
    }
    // Only two resolved, equal commits make the history pointless; an end that cannot be resolved
    // counts as meaningful.
    return !(first && second && first->isEqualToCommit(second.get()));
}

bool TSLChangesetCommitHistoryLoader::resolveMergeBaseTriple(const TGCDifftoolConfiguration &configuration,
                                                             CommitPointer *firstCommit, CommitPointer *secondCommit,
                                                             CommitPointer *mergeBase)
{
    // The caller's three pointers must not be null. They are written only when everything was
    // found, so after a false result they still hold what the caller put there.
    const std::shared_ptr<TSLGitRepository> repository = configuration.repository();
    if (!repository)
        return false;
    const QList<TSLGitRevisionToken> tokens = explicitRevisionTokensForConfiguration(configuration);
    if (tokens.size() < 2)
        return false;
    CommitPointer first;
    CommitPointer second;
    resolveCommitEndpoints(configuration, tokens, *repository, &first, &second);
    // Two sides at the same commit have no split to describe.
    if (!first || !second || first->isEqualToCommit(second.get()))
        return false;
    // In a merge base comparison the first commit is already the split point, so the base computed
    // here is that same commit.
    const CommitPointer base
        = repository->references().mergeBaseCommitForRevisionExpression(first->commitHash(), second->commitHash());
    if (!base)
        return false;
    *firstCommit = first;
    *secondCommit = second;
    *mergeBase = base;
    return true;
}

bool TSLChangesetCommitHistoryLoader::comparisonModeSwitchIsMeaningfulForConfiguration(
    const TGCDifftoolConfiguration &configuration)
{
    CommitPointer first;
    CommitPointer second;
    CommitPointer base;
    // Switching sides matters when the first side has commits of its own. With D on main and F on
    // topic, both grown from B, the base B differs from D and the answer is true; with main still
    // at B it is false.
    return resolveMergeBaseTriple(configuration, &first, &second, &base) && !base->isEqualToCommit(first.get());
}

bool TSLChangesetCommitHistoryLoader::branchOnlyModeHasCommitsForConfiguration(
    const TGCDifftoolConfiguration &configuration)
{
    CommitPointer first;
    CommitPointer second;
    CommitPointer base;
    // False only when the second commit is itself the merge base, meaning all of its history is
    // already in the first. The answer is true when the three commits cannot be worked out.
    return !(resolveMergeBaseTriple(configuration, &first, &second, &base) && base->isEqualToCommit(second.get()));
}

void TSLChangesetCommitHistoryLoader::uncommittedWorktreeContextItemsForConfiguration(
    const TGCDifftoolConfiguration::Pointer &configuration, ContextItemsCompletion completion, const QString &gitPath)
{
    QList<TSLGitRevisionToken> worktrees;
    for (const TSLGitRevisionToken &token : configuration
             ? configuration->revisionTokens().value_or(QList<TSLGitRevisionToken>())
             : QList<TSLGitRevisionToken>())
        if (token.type == TSLGitRevisionToken::Worktree && !token.userArgument.isEmpty())
            worktrees.append(token);
    if (worktrees.isEmpty()) {
        // With no worktree to count, the completion runs at once, inside this call; otherwise it
        // runs later on the main thread.
        completion({});
        return;
    }
    // The counts arrive on the main thread, one at a time: the rows need no lock.
    struct Collection
    {
        QList<TSLGitCommitListContextItem> rows;
        qsizetype remaining = 0;
        ContextItemsCompletion completion;
    };
    const auto collection = std::make_shared<Collection>();
    // Set to the full number before any count starts, so the first answer cannot be taken for the
    // last.
    collection->remaining = worktrees.size();
    collection->completion = std::move(completion);
    for (const TSLGitRevisionToken &token : std::as_const(worktrees)) {
        // Up to four counts run at a time, and rows are added as the answers come in, so their
        // order can differ from the tokens' order.
        numberOfUncommittedChangesAtWorktreePath(
            token.userArgument, gitPath, [collection, title = token.worktreeTitle](quint64 count) {
                // A count of 0 adds no row, whether the worktree has no changes or git failed, but
                // it still has to be subtracted below or the completion would not come.
                if (count != 0)
                    collection->rows.append(uncommittedChangesContextItem(title, count));
                if (--collection->remaining == 0)
                    collection->completion(collection->rows);
            });
    }
}

quint64 TSLChangesetCommitHistoryLoader::numberOfUncommittedChangesAtWorktreePath(const QString &path,
                                                                                  const QString &gitPath)
{
    // This overload blocks its thread until git ends, without a time limit, so it belongs on a
    // pool thread. A result of 0 also stands for every failure on the way.
    const QString git = !gitPath.isEmpty() ? gitPath : TGCCommandLine::standardGitCLI().gitExecutablePath();
    if (git.isEmpty())
        return 0;
    QProcess status;
    status.setProgram(git);
    // The repository's configuration cannot make this run a program of its choosing.
    status.setArguments({QStringLiteral("-c"), QStringLiteral("core.fsmonitor=false"), QStringLiteral("-C"), path,
                         QStringLiteral("status"), QStringLiteral("--porcelain")});
    status.setProcessEnvironment(TSGitEnvironment::forGitProgram(TSL_defaultTessellariumTaskLaunchEnvironment()));
    // With nothing to read on its input, git cannot sit waiting for an answer, which matters as
    // the waits below have no timeout.
    status.setStandardInputFile(QProcess::nullDevice());
    status.setStandardErrorFile(QProcess::nullDevice());
    status.start();
    if (!status.waitForStarted(-1))
        return 0;
    QByteArray output;
    // Output is collected while git is still running, and the loop ends when no more can come.
    while (status.waitForReadyRead(-1))
        output += status.readAllStandardOutput();
    status.waitForFinished(-1);
    // Picks up bytes that arrived between the last read and the end of the process.
    output += status.readAllStandardOutput();
    // Output from a run that crashed or failed, for example because the path is not a repository,
    // may be incomplete and is not counted.
    if (status.exitStatus() != QProcess::NormalExit || status.exitCode() != 0)
        return 0;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(output);
    // The decoder converts when the string above is built, so its error state means something only
    // from here on.
    if (decoder.hasError())
        return 0;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return quint64(lines.size());
}

void TSLChangesetCommitHistoryLoader::numberOfUncommittedChangesAtWorktreePath(const QString &path,
                                                                               const QString &gitPath,
                                                                               CountCompletion completion)
{
    // Path and program are copied into the task, which may start after the caller has returned.
    runOnHistoryLoaderPool([path, gitPath, completion = std::move(completion)] {
        const quint64 count = numberOfUncommittedChangesAtWorktreePath(path, gitPath);
        runOnMainThreadForHistoryLoader([completion, count] { completion(count); });
    });
}
