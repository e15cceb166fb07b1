#pragma once

#include "TGCDifftoolConfiguration.h"
#include "TSLGitCommitListRowBuilder.h"
#include "TSLGitRevisionToken.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class QThreadPool;
class QUrl;
class TSLGitCommit;
class TSLGitRepository;

// Which commits a changeset's commit history lists: the right side's own
// commits only, or those of both sides.
enum class TSLChangesetCommitHistoryComparisonMode : qint64 { RightSideOnly = 0, BothSides = 1 };

// What one load found: either a message shown instead of a list, or the
// commits between the two sides with the rows for sides that are not
// commits. Made by the loader for each load; the caller marks a result that
// a newer load has superseded and ignores it.
struct TSLChangesetCommitHistoryLoaderResult
{
    using CommitPointer = std::shared_ptr<TSLGitCommit>;

    bool isCancelled() const { return cancelled; }

    // Set by the caller on the main thread; the loader never reads it.
    bool cancelled = false;
    // The commits found so far of a history still streaming in.
    bool partial = false;
    // Null when there is no message.
    QString infoText;
    bool foundNoCommitsBetweenSides = false;
    // The one commit that stands for the whole changeset.
    CommitPointer singleCommit;
    // In display order: the right side's own commits, then the left side's.
    QList<CommitPointer> commits;
    QList<TSLGitCommitListContextItem> contextItems;
    // Full hash to 0 (left side) or 1 (right side); only for a both-sides
    // list in which the left side has commits of its own.
    QHash<QString, qint64> commitSideByHash;
    // The left and the right side's names as their chips show them, when
    // the configuration names two sides.
    QStringList comparisonRefNames;
};

// Works out the commits between the two sides of a changeset that comes
// from git, the rows for staged work, the working copy and uncommitted
// changes in other worktrees, and whether a history or the switch between
// the two modes is worth offering. Keeps no state. Loads and counts run on
// the loader's own pool and complete on the main thread; the predicates
// and the steps ask the Git service synchronously, so they are called off
// the main thread (on pool(), for instance).
class TSLChangesetCommitHistoryLoader
{
public:
    using CommitPointer = std::shared_ptr<TSLGitCommit>;
    using ResultPointer = std::shared_ptr<TSLChangesetCommitHistoryLoaderResult>;
    using Completion = std::function<void(const ResultPointer &result)>;
    using ContextItemsCompletion = std::function<void(const QList<TSLGitCommitListContextItem> &items)>;
    using CountCompletion = std::function<void(quint64 count)>;

    static inline const QString NoRepositoryMessage = QStringLiteral("No Git repository available.");
    static inline const QString UnresolvedRevisionsMessage
        = QStringLiteral("Could not resolve both revisions to commits.");
    static inline const QString UnresolvedHEADMessage
        = QStringLiteral("Could not resolve HEAD for working copy comparison.");
    static inline const QString NoCommitsOnThisSideMessage = QStringLiteral(
        "No commits found on this side. Switch to \u201CBoth Sides\u201D to see the other side's commits.");
    static inline const QString NoCommitsBetweenSidesMessage = QStringLiteral("No commits found between these sides.");
    static inline const QString ThisWorktreeTitle = QStringLiteral("This worktree");

    TSLChangesetCommitHistoryLoader() = delete;

    // The pool that loads and counts run on; the caller's predicates may run there too.
    static QThreadPool &pool();

    // Starts a load on the pool; the completion runs exactly once, on the main thread. While a long
    // history streams in, `partial` gets the commits found so far, on the main thread and before the
    // completion; a partial result has no count of its own to show and never a single commit.
    static void loadHistoryForConfiguration(const TGCDifftoolConfiguration::Pointer &configuration,
                                            TSLChangesetCommitHistoryComparisonMode mode, Completion completion,
                                            Completion partial = {});
    // Rows for the worktree tokens whose working copies have uncommitted
    // changes, in the order the counts arrive; on the main thread. The
    // changeset window puts them ahead of a result's own rows.
    // Counted by the git that the command line found, or by the one given.
    static void uncommittedWorktreeContextItemsForConfiguration(const TGCDifftoolConfiguration::Pointer &configuration,
                                                                ContextItemsCompletion completion,
                                                                const QString &gitPath = QString());
    static bool hasMeaningfulHistoryForConfiguration(const TGCDifftoolConfiguration &configuration);
    static bool comparisonModeSwitchIsMeaningfulForConfiguration(const TGCDifftoolConfiguration &configuration);
    // When this is false the window shows both sides even when the right side alone is asked for.
    static bool branchOnlyModeHasCommitsForConfiguration(const TGCDifftoolConfiguration &configuration);

    // The earliest and the latest committer date of the commits (the author date for a commit
    // without one, when asked); invalid dates when no commit has one.
    static std::pair<QDateTime, QDateTime> dateRangeOfCommits(const QList<CommitPointer> &commits,
                                                              bool authorDateWhenUncommitted);

    // The three kinds of row.
    static TSLGitCommitListContextItem stagedContextItem();
    static TSLGitCommitListContextItem workingCopyContextItem();
    static TSLGitCommitListContextItem uncommittedChangesContextItem(const QString &worktreeTitle, quint64 count);

    // The steps, for tests and for the window.
    static QList<TSLGitRevisionToken>
    explicitRevisionTokensForConfiguration(const TGCDifftoolConfiguration &configuration);
    static bool hasTokenTypeInConfiguration(TSLGitRevisionToken::Type type,
                                            const TGCDifftoolConfiguration &configuration);
    static QString revisionExpressionForToken(const TSLGitRevisionToken &token);
    static bool usesMergeBaseComparisonForConfiguration(const TGCDifftoolConfiguration &configuration);
    static void resolveCommitEndpoints(const TGCDifftoolConfiguration &configuration,
                                       const QList<TSLGitRevisionToken> &candidates, TSLGitRepository &repository,
                                       CommitPointer *firstCommit, CommitPointer *secondCommit);
    static QString externalWorktreePathForConfiguration(const TGCDifftoolConfiguration &configuration,
                                                        const TSLGitRepository &repository);
    static CommitPointer workingCopyHeadCommitForConfiguration(const TGCDifftoolConfiguration &configuration,
                                                               TSLGitRepository &repository);
    // The non-empty lines of `git status --porcelain` in the worktree, untracked files included,
    // by that git without the caller's Git variables; 0 when git fails or cannot start.
    // Blocks: off the main thread.
    static quint64 numberOfUncommittedChangesAtWorktreePath(const QString &path, const QString &gitPath);
    // The same on the pool; the completion runs on the main thread.
    static void numberOfUncommittedChangesAtWorktreePath(const QString &path, const QString &gitPath,
                                                         CountCompletion completion);

    // The body of a load on the calling thread: an outcome that needs no
    // history query completes before this returns, on this thread; a
    // history query completes on the main thread, its partial results too.
    static void loadHistoryOnCallingThread(const TGCDifftoolConfiguration::Pointer &configuration,
                                           TSLChangesetCommitHistoryComparisonMode mode, Completion completion,
                                           Completion partial = {});

private:
    static CommitPointer commitForRevisionToken(const TSLGitRevisionToken *token, TSLGitRepository &repository);
    static bool resolveMergeBaseTriple(const TGCDifftoolConfiguration &configuration, CommitPointer *firstCommit,
                                       CommitPointer *secondCommit, CommitPointer *mergeBase);
    static void runHistoryQuery(const std::shared_ptr<TSLGitRepository> &repository, const CommitPointer &first,
                                const CommitPointer &second, TSLChangesetCommitHistoryComparisonMode mode,
                                const ResultPointer &result, Completion completion, Completion partial);
    static void finishHistoryQuery(TSLGitRepository &repository, const QList<CommitPointer> &rightCommits,
                                   const QList<CommitPointer> &leftCommits,
                                   TSLChangesetCommitHistoryComparisonMode mode,
                                   TSLChangesetCommitHistoryLoaderResult &result);
};
