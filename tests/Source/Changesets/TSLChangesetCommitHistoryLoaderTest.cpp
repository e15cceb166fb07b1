/*
 * Runs the commit history loader against real git repositories and checks which commits, sides,
 * messages and context rows it reports. A test builds a difftool configuration from revision
 * strings or typed tokens, hands it to loadHistory, which waits for the asynchronous result, and
 * compares the hashes with what git rev-list prints for the same range. Most tests share one
 * repository with two diverged branches and a second worktree, and rely on its history staying as
 * it was built. The final tests cover how tokens are read and how uncommitted work in other
 * worktrees is counted.
 */
#include "TSLChangesetCommitHistoryLoader.h"
#include "../History/HistoryTestSupport.h"
#include "TGCDifftoolConfiguration.h"
#include "TSLGitCommit.h"

#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using Loader = TSLChangesetCommitHistoryLoader;
using Mode = TSLChangesetCommitHistoryComparisonMode;
using Token = TSLGitRevisionToken;

// For an Unstaged or Worktree token the user argument carries the worktree's path; the title is
// what a Worktree token's row is named by.
Token historyLoaderToken(Token::Type type, const QString &value, const QString &userArgument = QString(),
                         const QString &worktreeTitle = QString())
{
    Token token;
    token.type = type;
    token.stringValue = value;
    token.userArgument = userArgument;
    token.worktreeTitle = worktreeTitle;
    return token;
}

// base ── m1 ── m2 (main)
//    └─── f1 ── f2 (feature, also checked out in a second worktree)
// The tag "base" names the fork point.
struct HistoryLoaderRepository
{
    // The steps must keep this order: feature forks before main moves on, so neither branch's
    // commits are ancestors of the other's. The checkout ends on main, which makes m2 the HEAD
    // that the working copy tests expect.
    HistoryLoaderRepository()
        : folder(QStringLiteral("loader"))
    {
        folder.write("a.txt", "base\n");
        base = folder.commitAll("base");
        folder.git({"tag", "base"});
        folder.git({"checkout", "-q", "-b", "feature"});
        folder.write("f.txt", "one\n");
        f1 = folder.commitAll("f1");
        folder.write("f.txt", "two\n");
        f2 = folder.commitAll("f2");
        folder.git({"checkout", "-q", "main"});
        folder.write("a.txt", "m1\n");
        m1 = folder.commitAll("m1");
        folder.write("a.txt", "m2\n");
        m2 = folder.commitAll("m2");
        // The second worktree lies beside the repository folder, not in it, so it does not appear
        // there as an untracked folder.
        worktreePath = folder.path() + QStringLiteral("-feature");
        // Works only because main is checked out here by now: git refuses to check out one branch
        // in two worktrees.
        folder.git({"worktree", "add", "-q", worktreePath, "feature"});
        folder.repository();
    }

    QUrl url() const { return QUrl::fromLocalFile(folder.path()); }
    // Asks git itself for the expected commits, as a set because the order is not compared. A
    // leading "^" excludes what that revision reaches: {"feature", "^main"} gives f1 and f2,
    // without base.
    QSet<QString> revList(const QStringList &arguments) const
    {
        QProcess process;
        process.start(QStringLiteral("git"), QStringList({"-C", folder.path(), "rev-list"}) + arguments);
        process.waitForFinished();
        const QStringList lines = QString::fromLatin1(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        return QSet<QString>(lines.begin(), lines.end());
    }

    HistoryTestGitFolder folder;
    QString base, f1, f2, m1, m2;
    QString worktreePath;
};

// Made once and kept to the end, as the service connection needs.
HistoryLoaderRepository &historyLoaderRepository()
{
    // The tests share this instance, so none of them may commit to it, move its branches or switch
    // its checkout.
    static auto *repository = new HistoryLoaderRepository;
    return *repository;
}

// Turns the asynchronous load into a plain call by running the event loop until the completion
// arrives, for at most 20 seconds. It also checks that the completion comes exactly once and on
// the application's thread.
Loader::ResultPointer loadHistory(const TGCDifftoolConfiguration::Pointer &configuration, Mode mode)
{
    Loader::ResultPointer result;
    int completions = 0;
    // The callback refers to this function's locals, so it must have run before the function
    // returns; the wait below is there for that.
    Loader::loadHistoryForConfiguration(configuration, mode, [&](const Loader::ResultPointer &loaded) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        result = loaded;
        ++completions;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return completions > 0; }, 20000));
    // Runs the event loop a little longer, so that a second completion would still be counted.
    QTest::qWait(20);
    EXPECT_EQ(completions, 1);
    // A missing result is replaced by an empty one, so callers can dereference the pointer without
    // checking; their expectations then fail instead of the process crashing.
    return result ? result : std::make_shared<TSLChangesetCommitHistoryLoaderResult>();
}

QStringList historyLoaderHashes(const QList<Loader::CommitPointer> &commits)
{
    QStringList hashes;
    for (const Loader::CommitPointer &commit : commits)
        hashes.append(commit->commitHash());
    return hashes;
}

// Drops the order, to match revList(); tests that care about the order use the list of hashes.
QSet<QString> historyLoaderHashSet(const QList<Loader::CommitPointer> &commits)
{
    const QStringList hashes = historyLoaderHashes(commits);
    return QSet<QString>(hashes.begin(), hashes.end());
}

QStringList historyLoaderTitles(const QList<TSLGitCommitListContextItem> &items)
{
    QStringList titles;
    for (const TSLGitCommitListContextItem &item : items)
        titles.append(item.title);
    return titles;
}

} // namespace

// Two branches that both moved on, named by plain revision strings (no tokens): the right side's
// own commits alone, or followed by the left side's with their sides.
TEST(ChangesetCommitHistoryLoader, ListsTheCommitsOfOneOrBothSidesOfTwoBranches)
{
    HistoryLoaderRepository &repository = historyLoaderRepository();
    // The empty string in the middle is not a side: main is the left one and feature the right.
    const auto configuration = TGCDifftoolConfiguration::makeWithURL(repository.url(), {"main", "", "feature"});

    const auto rightOnly = loadHistory(configuration, Mode::RightSideOnly);
    EXPECT_TRUE(rightOnly->infoText.isNull());
    // The range holds f1 and f2: base is reachable from main and so left out.
    EXPECT_EQ(historyLoaderHashSet(rightOnly->commits), repository.revList({"feature", "^main"}));
    // Sides are recorded only when both sides contribute commits, so a one-sided list has none.
    EXPECT_TRUE(rightOnly->commitSideByHash.isEmpty());
    EXPECT_FALSE(rightOnly->singleCommit);
    EXPECT_EQ(rightOnly->comparisonRefNames, QStringList({"main", "feature"}));
    EXPECT_TRUE(rightOnly->contextItems.isEmpty());

    const auto both = loadHistory(configuration, Mode::BothSides);
    const QStringList hashes = historyLoaderHashes(both->commits);
    // Has to hold before the list is cut in two below, as the iterators assume at least two
    // hashes.
    ASSERT_EQ(hashes.size(), 4);
    // The right side's first, then the left side's.
    EXPECT_EQ(QSet<QString>(hashes.begin(), hashes.begin() + 2), repository.revList({"feature", "^main"}));
    EXPECT_EQ(QSet<QString>(hashes.begin() + 2, hashes.end()), repository.revList({"main", "^feature"}));
    // 1 marks a commit of the right side, 0 one of the left.
    const QHash<QString, qint64> sides
        = {{repository.f1, 1}, {repository.f2, 1}, {repository.m1, 0}, {repository.m2, 0}};
    EXPECT_EQ(both->commitSideByHash, sides);

    // Switching makes a difference here, because main has m1 and m2 that feature lacks.
    EXPECT_TRUE(Loader::comparisonModeSwitchIsMeaningfulForConfiguration(*configuration));
    EXPECT_TRUE(Loader::branchOnlyModeHasCommitsForConfiguration(*configuration));
    EXPECT_TRUE(Loader::hasMeaningfulHistoryForConfiguration(*configuration));
}

TEST(ChangesetCommitHistoryLoader, RightSideAnAncestorOfTheLeftHasNoCommitsOfItsOwn)
{
    HistoryLoaderRepository &repository = historyLoaderRepository();
    // The tag base is the right side here and is an ancestor of main, so excluding what main
    // reaches leaves it nothing.
    const auto configuration = TGCDifftoolConfiguration::difftoolConfigurationWithURL(
        repository.url(), {},
        {historyLoaderToken(Token::Reference, "refs/heads/main"), historyLoaderToken(Token::Custom, "base")});
    EXPECT_FALSE(Loader::branchOnlyModeHasCommitsForConfiguration(*configuration));

    const auto rightOnly = loadHistory(configuration, Mode::RightSideOnly);
    EXPECT_TRUE(rightOnly->foundNoCommitsBetweenSides);
    EXPECT_EQ(rightOnly->infoText,
              "No commits found on this side. Switch to \u201CBoth Sides\u201D to see the other side's commits.");
    EXPECT_TRUE(rightOnly->commits.isEmpty());

    const auto both = loadHistory(configuration, Mode::BothSides);
    EXPECT_EQ(historyLoaderHashSet(both->commits), repository.revList({"main", "^base"}));
    // Only the left side has commits, and they still get their side, 0. This differs from the
    // opposite case, an ancestor on the left, where the map stays empty.
    EXPECT_EQ(both->commitSideByHash, (QHash<QString, qint64>{{repository.m1, 0}, {repository.m2, 0}}));
    // A side is named as its chip shows it: the reference by its short name.
    EXPECT_EQ(both->comparisonRefNames, QStringList({"main", "base"}));
}

// A left side that the right one descends from has no commits of its own: both sides list the
// right side's commits alone, without sides, from a root commit or from any other.
TEST(ChangesetCommitHistoryLoader, BothSidesOfALeftSideTheRightDescendsFromListTheRightSideAlone)
{
    HistoryLoaderRepository &repository = historyLoaderRepository();
    // The ranges vary in length: base to either branch covers two commits, m1 to m2 and f1 to
    // feature one each.
    const struct
    {
        const char *left;
        const char *right;
    } cases[] = {{"base", "feature"}, {"base", "main"}, {"m1", "m2"}, {"f1", "feature"}};
    for (const auto &sides : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(sides.left, sides.right).toStdString());
        const auto configuration
            = TGCDifftoolConfiguration::makeWithURL(repository.url(), {sides.left, "", sides.right});
        const auto both = loadHistory(configuration, Mode::BothSides);
        const auto rightOnly = loadHistory(configuration, Mode::RightSideOnly);
        EXPECT_EQ(historyLoaderHashSet(both->commits),
                  repository.revList({sides.right, QStringLiteral("^") + sides.left}));
        // Compared as lists, so the order has to agree between the modes as well.
        EXPECT_EQ(historyLoaderHashes(both->commits), historyLoaderHashes(rightOnly->commits));
        EXPECT_EQ(both->infoText, rightOnly->infoText);
        // Compares only whether a single commit is set, not the pointers, since the results come
        // from separate loads.
        EXPECT_EQ(bool(both->singleCommit), bool(rightOnly->singleCommit));
        EXPECT_TRUE(both->commitSideByHash.isEmpty());
    }
}

// "..." between the sides, or "--merge-base": the history starts at the merge base, so the left
// side has nothing of its own and the switch says nothing.
TEST(ChangesetCommitHistoryLoader, MergeBaseComparisonsStartAtTheMergeBase)
{
    HistoryLoaderRepository &repository = historyLoaderRepository();
    // The same comparison is expressed twice: here with a "..." operator token between the sides,
    // below with an option beside plain revision strings.
    const auto dots = TGCDifftoolConfiguration::difftoolConfigurationWithURL(
        repository.url(), {},
        {historyLoaderToken(Token::Custom, "main"), historyLoaderToken(Token::RevisionSequenceOperator, "..."),
         historyLoaderToken(Token::Custom, "feature")});
    const auto option = TGCDifftoolConfiguration::makeWithURL(repository.url(), {}, {}, {"--merge-base"},
                                                              {"main", "feature"}, {}, {});
    for (const auto &configuration : {dots, option}) {
        EXPECT_TRUE(Loader::usesMergeBaseComparisonForConfiguration(*configuration));
        EXPECT_FALSE(Loader::comparisonModeSwitchIsMeaningfulForConfiguration(*configuration));
        for (Mode mode : {Mode::RightSideOnly, Mode::BothSides}) {
            const auto result = loadHistory(configuration, mode);
            // The merge base of main and feature is base, so f1 and f2 are expected in either
            // mode. A plain comparison of the two branches would add m1 and m2 in the mode for
            // both sides.
            EXPECT_EQ(historyLoaderHashSet(result->commits), repository.revList({"feature", "^base"}));
            EXPECT_TRUE(result->commitSideByHash.isEmpty());
        }
    }
    // Two plain revisions, with neither the operator nor the option, compare the tips directly.
    EXPECT_FALSE(Loader::usesMergeBaseComparisonForConfiguration(
        *TGCDifftoolConfiguration::makeWithURL(repository.url(), {"main", "feature"})));
}

TEST(ChangesetCommitHistoryLoader, ComparesACommitWithTheWorkingCopy)
{
    HistoryLoaderRepository &repository = historyLoaderRepository();
    // One commit against the working copy: the commits from it up to HEAD.
    const auto fromBase = TGCDifftoolConfiguration::makeWithURL(repository.url(), {repository.base});
    const auto result = loadHistory(fromBase, Mode::RightSideOnly);
    // HEAD is main, so the range from base holds m1 and m2.
    EXPECT_EQ(historyLoaderHashSet(result->commits), repository.revList({"HEAD", "^" + repository.base}));
    EXPECT_TRUE(Loader::hasMeaningfulHistoryForConfiguration(*fromBase));

    // HEAD itself: nothing on this side, and nothing worth offering; the working copy's row stays.
    const auto fromHead = TGCDifftoolConfiguration::makeWithURL(repository.url(), {"HEAD"});
    const auto none = loadHistory(fromHead, Mode::RightSideOnly);
    // From HEAD to HEAD the range is empty. That is reported with a flag and a text, not as an
    // unresolved revision.
    EXPECT_TRUE(none->foundNoCommitsBetweenSides);
    EXPECT_EQ(none->infoText, Loader::NoCommitsOnThisSideMessage);
    EXPECT_EQ(historyLoaderTitles(none->contextItems), QStringList({"Working Copy"}));
    EXPECT_FALSE(Loader::hasMeaningfulHistoryForConfiguration(*fromHead));
    // The text depends on the mode: with both sides shown it no longer speaks of this side alone.
    EXPECT_EQ(loadHistory(fromHead, Mode::BothSides)->infoText, "No commits found between these sides.");

    // No revision at all: the working copy's HEAD stands for the changeset.
    const auto workingCopy = TGCDifftoolConfiguration::difftoolConfigurationForUnstagedWithURL(repository.url());
    // The single commit is also the only entry of the commit list, so a view of the list has
    // something to show; even so, the configuration does not count as having a meaningful history.
    const auto single = loadHistory(workingCopy, Mode::RightSideOnly);
    // Stops the test before the pointer is dereferenced.
    ASSERT_TRUE(single->singleCommit);
    EXPECT_EQ(single->singleCommit->commitHash(), repository.m2);
    EXPECT_EQ(historyLoaderHashes(single->commits), QStringList({repository.m2}));
    EXPECT_FALSE(Loader::hasMeaningfulHistoryForConfiguration(*workingCopy));
}

TEST(ChangesetCommitHistoryLoader, StagedComparisonsCarryOnlyTheStagedRow)
{
    HistoryLoaderRepository &repository = historyLoaderRepository();
    // Neither the option token nor the Staged token names a revision, so there is no range to list
    // and HEAD's commit, m2, is taken.
    const auto staged = TGCDifftoolConfiguration::difftoolConfigurationForStagedWithURL(
        repository.url(), {}, {historyLoaderToken(Token::Option, "--staged"), historyLoaderToken(Token::Staged, "")});
    const auto result = loadHistory(staged, Mode::RightSideOnly);
    EXPECT_EQ(historyLoaderTitles(result->contextItems), QStringList({"Staged Changes"}));
    EXPECT_EQ(result->contextItems.first().subtitle, "Diff side represents staged working copy changes.");
    EXPECT_EQ(result->contextItems.first().filterText, "staged working copy");
    ASSERT_TRUE(result->singleCommit);
    EXPECT_EQ(result->singleCommit->commitHash(), repository.m2);
}

// Another worktree's working copy is compared: its own HEAD, not the main working copy's.
TEST(ChangesetCommitHistoryLoader, TakesTheHeadOfTheWorktreeItCompares)
{
    HistoryLoaderRepository &repository = historyLoaderRepository();
    // The path in the Unstaged token points the comparison at the second worktree, where feature
    // is checked out. The range from base therefore ends at f2 and holds f1 and f2, not m1 and m2.
    const auto configuration = TGCDifftoolConfiguration::difftoolConfigurationWithURL(
        repository.url(), {},
        {historyLoaderToken(Token::Commit, repository.base),
         historyLoaderToken(Token::Unstaged, "", repository.worktreePath)});
    EXPECT_EQ(Loader::externalWorktreePathForConfiguration(*configuration, *repository.folder.repository()),
              repository.worktreePath);
    const auto result = loadHistory(configuration, Mode::RightSideOnly);
    EXPECT_EQ(historyLoaderHashSet(result->commits), repository.revList({"feature", "^base"}));
    // The row's title is the same for another worktree as for the main working copy.
    EXPECT_EQ(historyLoaderTitles(result->contextItems), QStringList({"Working Copy"}));

    // The main working copy's own path is no other worktree.
    const auto own = TGCDifftoolConfiguration::difftoolConfigurationWithURL(
        repository.url(), {},
        {historyLoaderToken(Token::Commit, repository.base),
         historyLoaderToken(Token::Unstaged, "", repository.folder.path() + "/")});
    // The path is given with a trailing slash and must still be recognised as the main working
    // copy. An empty answer means no other worktree, and the history runs to main's HEAD again.
    EXPECT_TRUE(Loader::externalWorktreePathForConfiguration(*own, *repository.folder.repository()).isEmpty());
    EXPECT_EQ(historyLoaderHashSet(loadHistory(own, Mode::RightSideOnly)->commits),
              repository.revList({"main", "^base"}));
}

TEST(ChangesetCommitHistoryLoader, SaysWhichSideDidNotResolve)
{
    HistoryLoaderRepository &repository = historyLoaderRepository();
    // With a working copy in the comparison, an unknown revision falls back to HEAD's commit, m2,
    // without any text, even when another side such as main does resolve. With no working copy
    // there is nothing to fall back to, and the text says that the revisions did not resolve. The
    // last entry uses the root folder, which is expected to lie in no repository.
    const struct
    {
        const char *name;
        TGCDifftoolConfiguration::Pointer configuration;
        QString infoText;
        // Hash of the commit expected to stand alone; empty where there should be none.
        QString singleCommit;
    } cases[] = {
        {"two unknown revisions",
         TGCDifftoolConfiguration::makeWithURL(repository.url(), {"no-such-1", "no-such-2"}),
         Loader::UnresolvedRevisionsMessage,
         {}},
        {"one side unknown beside the working copy",
         TGCDifftoolConfiguration::difftoolConfigurationWithURL(repository.url(), {},
                                                                {historyLoaderToken(Token::Custom, "no-such"),
                                                                 historyLoaderToken(Token::Custom, "main"),
                                                                 historyLoaderToken(Token::Unstaged, "")}),
         QString(), repository.m2},
        {"one unknown revision against the working copy",
         TGCDifftoolConfiguration::makeWithURL(repository.url(), {"no-such"}), QString(), repository.m2},
        {"no revision and no working copy",
         TGCDifftoolConfiguration::difftoolConfigurationForNoIndexDirectoryComparisonWithLeftURL(repository.url(),
                                                                                                 repository.url()),
         Loader::UnresolvedRevisionsMessage,
         {}},
        {"no repository",
         TGCDifftoolConfiguration::makeWithURL(QUrl::fromLocalFile(QDir::rootPath()), {"a", "b"}),
         Loader::NoRepositoryMessage,
         {}},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const auto result = loadHistory(each.configuration, Mode::RightSideOnly);
        EXPECT_EQ(result->infoText, each.infoText);
        // A missing commit is compared as an empty string, so the entries without one need no
        // branch of their own.
        EXPECT_EQ(result->singleCommit ? result->singleCommit->commitHash() : QString(), each.singleCommit);
    }

    // A repository without commits has no HEAD to compare with.
    static auto *empty = new HistoryTestGitFolder(QStringLiteral("empty"));
    // In a repository with commits an unknown revision would fall back to HEAD; here HEAD has no
    // commit, and that is what the text reports.
    const auto unborn = TGCDifftoolConfiguration::makeWithURL(QUrl::fromLocalFile(empty->path()), {"main"});
    EXPECT_EQ(loadHistory(unborn, Mode::RightSideOnly)->infoText, Loader::UnresolvedHEADMessage);
}

TEST(ChangesetCommitHistoryLoader, ExplicitTokensAndTheirExpressions)
{
    // The folder need not be a repository: these calls read the configuration's tokens and strings
    // without resolving a revision.
    const QUrl url = QUrl::fromLocalFile(QDir::tempPath());
    // Revision strings stand in when no token names a version; empty ones are skipped.
    const auto plain = TGCDifftoolConfiguration::makeWithURL(url, {"one", "", "two"});
    // The three strings become two tokens, "one" and "two", both of type Custom.
    const auto tokens = Loader::explicitRevisionTokensForConfiguration(*plain);
    ASSERT_EQ(tokens.size(), 2);
    EXPECT_EQ(tokens.at(0).type, Token::Custom);
    EXPECT_EQ(tokens.at(1).stringValue, "two");

    // Unstaged, Staged, options and operators are not sides; a complex revision is.
    const auto typed = TGCDifftoolConfiguration::difftoolConfigurationWithURL(
        url, {"ignored"},
        {historyLoaderToken(Token::Unstaged, ""), historyLoaderToken(Token::Reference, "refs/heads/main"),
         historyLoaderToken(Token::RevisionSequenceOperator, ".."),
         historyLoaderToken(Token::ComplexRevision, "main~2"), historyLoaderToken(Token::Option, "--staged"),
         historyLoaderToken(Token::Staged, "")});
    // Six tokens go in and two come out, in their given order. The string "ignored" does not
    // appear, because typed tokens that name a version take precedence over revision strings.
    const auto sides = Loader::explicitRevisionTokensForConfiguration(*typed);
    ASSERT_EQ(sides.size(), 2);
    // The expression keeps the full reference name, unlike the short name used for display in the
    // comparison's ref names.
    EXPECT_EQ(Loader::revisionExpressionForToken(sides.at(0)), "refs/heads/main");
    EXPECT_EQ(Loader::revisionExpressionForToken(sides.at(1)), "main~2");
    // This query looks at the configuration's tokens as given, so it finds Staged although that is
    // not a side.
    EXPECT_TRUE(Loader::hasTokenTypeInConfiguration(Token::Staged, *typed));
    EXPECT_FALSE(Loader::hasTokenTypeInConfiguration(Token::Worktree, *typed));
    // Neither sides nor a working copy: nothing to offer; two sides: offered, resolved or not.
    EXPECT_FALSE(Loader::hasMeaningfulHistoryForConfiguration(
        *TGCDifftoolConfiguration::difftoolConfigurationForNoIndexDirectoryComparisonWithLeftURL(url, url)));
    EXPECT_TRUE(Loader::hasMeaningfulHistoryForConfiguration(*TGCDifftoolConfiguration::makeWithURL(url, {"a", "b"})));
}

// The rows for worktrees with uncommitted work, counted as `git status --porcelain` counts them.
TEST(ChangesetCommitHistoryLoader, CountsUncommittedChangesOfWorktrees)
{
    HistoryLoaderRepository &repository = historyLoaderRepository();
    // The executable's path is passed to the loader explicitly, and the same one is used for the
    // check against git below.
    const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
    ASSERT_FALSE(git.isEmpty());
    HistoryTestGitFolder one(QStringLiteral("one-change"));
    one.write("a.txt", "a\n");
    one.commitAll("a");
    one.write("a.txt", "changed\n");
    HistoryTestGitFolder three(QStringLiteral("three-changes"));
    three.write("a.txt", "a\n");
    three.write("b.txt", "b\n");
    three.commitAll("ab");
    // One modified, one deleted and one untracked file make three changes, so each of these kinds
    // has to be counted.
    three.write("a.txt", "changed\n");
    QFile::remove(three.path() + "/b.txt");
    three.write("new.txt", "untracked\n");
    HistoryTestGitFolder clean(QStringLiteral("clean"));
    clean.write("a.txt", "a\n");
    clean.commitAll("a");

    // Git's own count: the porcelain format prints one line for each changed path, and empty
    // pieces are skipped so that the final newline adds nothing.
    const auto porcelainLines = [&](const QString &path) {
        QProcess status;
        status.start(git, {"-C", path, "status", "--porcelain"});
        status.waitForFinished();
        return quint64(QString::fromUtf8(status.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size());
    };
    EXPECT_EQ(Loader::numberOfUncommittedChangesAtWorktreePath(one.path(), git), porcelainLines(one.path()));
    EXPECT_EQ(Loader::numberOfUncommittedChangesAtWorktreePath(three.path(), git), 3u);
    // Confirms with git that the literal 3 above is right for this folder.
    EXPECT_EQ(porcelainLines(three.path()), 3u);
    // A caller's GIT_DIR does not send git elsewhere.
    qputenv("GIT_DIR", clean.path().toUtf8() + "/.git");
    // GIT_DIR now names the clean repository, which has no b.txt. A count that followed the
    // variable would compare the folder with the wrong history.
    EXPECT_EQ(Loader::numberOfUncommittedChangesAtWorktreePath(three.path(), git), 3u);
    // Has to be removed before going on, since git processes started later inherit the
    // environment.
    qunsetenv("GIT_DIR");
    // Failures count as no changes: neither a folder outside any repository nor a missing
    // executable is reported as an error.
    EXPECT_EQ(Loader::numberOfUncommittedChangesAtWorktreePath(QDir::rootPath(), git), 0u);
    EXPECT_EQ(Loader::numberOfUncommittedChangesAtWorktreePath(one.path(), QStringLiteral("/no/such/git")), 0u);

    // Four worktrees are named but only two rows are due: the clean one has nothing to report and
    // the one without a path cannot be examined. The third has an empty title, which the row's
    // text has to make up for.
    const auto configuration = TGCDifftoolConfiguration::difftoolConfigurationWithURL(
        repository.url(), {},
        {historyLoaderToken(Token::Worktree, "HEAD", one.path(), "feature-one"),
         historyLoaderToken(Token::Worktree, "HEAD", clean.path(), "clean"),
         historyLoaderToken(Token::Worktree, "HEAD", three.path(), ""),
         historyLoaderToken(Token::Worktree, "HEAD", "", "no path")});
    QList<TSLGitCommitListContextItem> rows;
    bool done = false;
    Loader::uncommittedWorktreeContextItemsForConfiguration(
        configuration,
        [&](const QList<TSLGitCommitListContextItem> &items) {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            rows = items;
            done = true;
        },
        git);
    // Waits for the callback, which writes to the locals above, and ends the test if it never
    // comes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    // A set, because the order in which the worktrees are reported is not part of the expectation.
    QSet<QString> subtitles;
    for (const TSLGitCommitListContextItem &row : std::as_const(rows)) {
        EXPECT_EQ(row.title, "Working Copy Changes");
        EXPECT_EQ(row.filterText, "working copy uncommitted changes");
        subtitles.insert(row.subtitle);
    }
    // The count decides between "change" and "changes", and a worktree without a title is called
    // "This worktree".
    EXPECT_EQ(subtitles,
              QSet<QString>({"feature-one has 1 uncommitted change not reflected in this comparison.",
                             "This worktree has 3 uncommitted changes not reflected in this comparison."}));

    // No worktree token: an empty list at once.
    bool empty = false;
    Loader::uncommittedWorktreeContextItemsForConfiguration(
        TGCDifftoolConfiguration::makeWithURL(repository.url(), {"main"}),
        [&](const QList<TSLGitCommitListContextItem> &items) { empty = items.isEmpty(); }, git);
    // Checked without running the event loop, so the callback must have been called before the
    // function returned.
    EXPECT_TRUE(empty);
}
