/*
 * Tests how references are listed, normalized, turned into tokens, displayed and cached, mostly by
 * asking git the same question and comparing. Names typed by a user go through the normalizer,
 * which finds the full reference name, and then the resolver, which makes a token that may rest on
 * an underlying token. The service's call log shows whether an answer came from the cache or
 * needed a new request. The cache test replaces the watcher's timers with a clock of its own, so
 * it never has to wait for real time.
 */
#include "TGIServiceRepositories.h"
#include "TSLGitCommit.h"
#include "TSLGitNotifications.h"
#include "TSLGitReferenceChangeWatcher.h"
#include "TSLGitReferenceNormalizer.h"
#include "TSLGitRepository.h"
#include "TSLGitRevisionToken.h"

#include <gtest/gtest.h>

namespace {

using Token = TSLGitRevisionToken;

// Resolves, displays and caches references against the shared fixture's
// main repository ("repo ü x": branches main and feature, tags v1 and light,
// remote-tracking origin/main).
class TSLGitRepositoryReferencesTest : public TGIServiceRepositoriesTest
{
protected:
    void SetUp() override
    {
        repository = TSLGitRepository::makeWithURL(QUrl::fromLocalFile(git().path(repositories->main)), false);
        ASSERT_TRUE(repository);
    }

    static QString revParse(const QString &expression)
    {
        // Runs in the main repository. An expression such as "v1^{commit}" also follows an
        // annotated tag to its commit, where plain "v1" would give the tag object.
        return git().gitLine(repositories->main, {"rev-parse", "--verify", "-q", expression});
    }
    // Holds one entry for each request made to the service, so counting a name tells how often it
    // was asked.
    QStringList callLog() const { return repository->gitService()->callLog(); }

    std::shared_ptr<TSLGitRepository> repository;
};

// Names a token and the chain of tokens beneath it, for the trace messages of failed rows.
std::string describe(const Token &token)
{
    QString text = token.description();
    for (auto under = token.underlyingToken; under; under = under->underlyingToken)
        text += QStringLiteral(" over ") + under->description();
    return text.toStdString();
}

TEST_F(TSLGitRepositoryReferencesTest, ReferenceNamesAgreeWithGit)
{
    QStringList expected = QString::fromUtf8(git().git(repositories->main, {"for-each-ref", "--format=%(refname)"}))
                               .split('\n', Qt::SkipEmptyParts);
    QStringList names = repository->references().allReferenceNames();
    // Both lists are sorted the same way because the order of allReferenceNames is not part of the
    // check.
    std::sort(expected.begin(), expected.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);

    const QList<TSLGitReference> references = repository->references().allReferencesSorted(true, true);
    // git's for-each-ref does not list HEAD, so the sorted list is longer by that one entry.
    ASSERT_EQ(references.size(), expected.size() + 1);
    EXPECT_EQ(references.first().name(), "HEAD");
    // Starts at 2 so that the first pair compared is 1 and 2. HEAD at 0 is placed first whatever
    // its letters and would not fit the alphabetical order, which ignores case.
    for (qsizetype index = 2; index < references.size(); ++index)
        EXPECT_LE(references[index - 1].name().toLower().localeAwareCompare(references[index].name().toLower()), 0);

    // The names are asked once, then remembered.
    repository->references().allReferenceNames();
    // The two direct calls and the sorted list in between share a single request.
    EXPECT_EQ(callLog().count("requestAllReferenceNamesWithReply:"), 1);
}

TEST_F(TSLGitRepositoryReferencesTest, ARepositoryWithoutReferencesAnswersNothingAlsoWithHEAD)
{
    // A repository fresh from initialise has no commits, so its HEAD names a branch that does not
    // exist yet.
    git().initialise("empty");
    const auto empty = TSLGitRepository::makeWithURL(QUrl::fromLocalFile(git().path("empty")), false);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->references().allReferenceNames().isEmpty());
    // HEAD is asked for here as well, but it is added only when there are references to go with
    // it.
    EXPECT_TRUE(empty->references().allReferencesSorted(true, true).isEmpty());
    // The empty answer is remembered too.
    EXPECT_EQ(empty->gitService()->callLog().count("requestAllReferenceNamesWithReply:"), 1);
}

TEST_F(TSLGitRepositoryReferencesTest, NormalizerTriesGitsPatternsInOrder)
{
    const TSLGitReferenceNormalizer normalizer(repository);
    // The first pattern that gives an existing reference wins. "v1" fails as "v1" and "refs/v1"
    // and is found as refs/tags/v1, while "heads/feature" is already found by the second pattern.
    // A name that fits none gives an empty string.
    const struct
    {
        const char *name;
        const char *full;
    } rows[] = {
        {"main", "refs/heads/main"},
        {"v1", "refs/tags/v1"},
        {"heads/feature", "refs/heads/feature"},
        {"origin/main", "refs/remotes/origin/main"},
        {"refs/tags/light", "refs/tags/light"},
        {"nothing", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(normalizer.normalizeReferenceName(row.name), row.full) << row.name;
    // Without a repository the answer is a null string. It is tested with isNull because a
    // comparison with "" would not tell null from empty.
    EXPECT_TRUE(TSLGitReferenceNormalizer(nullptr).normalizeReferenceName("main").isNull());
}

TEST_F(TSLGitRepositoryReferencesTest, ResolverTurnsArgumentsIntoTokens)
{
    const TSLGitReferenceNormalizer normalizer(repository);
    const QString head = revParse("HEAD");
    const QString first = revParse("v1^{commit}");
    // A revision with a suffix is split, its base resolved and the suffix put back: "main^"
    // becomes "refs/heads/main^" over a reference token, and seven digits of a hash grow to the
    // full hash before ":a.txt". "@{u}" has no base, so HEAD is put in front. ":/message" and
    // "^foo" get no underlying token. "deadbeef" looks like a short hash but names no commit here,
    // and 41 digits are one more than a full hash, so both stay Custom.
    const struct
    {
        QString argument;
        Token::Type type;
        QString value;
        // Among these rows only "@" and "foo~1" keep the typed text on the token itself. For
        // "@{u}" and "@{-1}" it sits on the underlying token.
        QString userArgument;
        // The underlying token's type and user argument; -1 for none.
        int underlyingType;
        QString underlyingUserArgument;
    } rows[] = {
        {"@", Token::Reference, "HEAD", "@", -1, {}},
        {"FETCH_HEAD", Token::Reference, "FETCH_HEAD", {}, -1, {}},
        {"HEAD~2", Token::ComplexRevisionWithReference, "HEAD~2", {}, Token::Reference, {}},
        {"main^", Token::ComplexRevisionWithReference, "refs/heads/main^", {}, Token::Reference, {}},
        {head.left(7) + ":a.txt", Token::ComplexRevisionWithCommit, head + ":a.txt", {}, Token::Commit, {}},
        {"@{u}", Token::ComplexRevisionWithReference, "HEAD@{u}", {}, Token::Reference, "@{u}"},
        {"@{-1}", Token::ComplexRevisionWithReference, "HEAD@{-1}", {}, Token::Reference, "@{-1}"},
        {":/message", Token::ComplexRevision, ":/message", {}, -1, {}},
        {":0:file", Token::ComplexRevision, ":0:file", {}, -1, {}},
        {"^foo", Token::ComplexRevision, "^foo", {}, -1, {}},
        {"foo~1", Token::ComplexRevision, "foo~1", "foo~1", Token::Custom, {}},
        {first.left(10), Token::Commit, first, {}, -1, {}},
        {head, Token::Commit, head, {}, -1, {}},
        {"deadbeef", Token::Custom, "deadbeef", {}, -1, {}},
        {QString(41, 'a'), Token::Custom, QString(41, 'a'), {}, -1, {}},
        {"feature", Token::Reference, "refs/heads/feature", {}, -1, {}},
        {"light", Token::Reference, "refs/tags/light", {}, -1, {}},
        {"unknown-name", Token::Custom, "unknown-name", {}, -1, {}},
    };
    for (const auto &row : rows) {
        const Token token = Token::resolveGitRevision(row.argument, normalizer);
        SCOPED_TRACE(row.argument.toStdString() + " → " + describe(token));
        EXPECT_EQ(token.type, row.type);
        EXPECT_EQ(token.stringValue, row.value);
        EXPECT_EQ(token.userArgument, row.userArgument);
        // The type is turned into a number so that "no underlying token" can be compared as -1 in
        // the same check.
        EXPECT_EQ(token.underlyingToken ? int(token.underlyingToken->type) : -1, row.underlyingType);
        if (token.underlyingToken) {
            EXPECT_EQ(token.underlyingToken->userArgument, row.underlyingUserArgument);
        }
    }
}

TEST_F(TSLGitRepositoryReferencesTest, EveryTokenTypeHasItsDisplayString)
{
    const QString head = revParse("HEAD");
    // Display strings shorten a commit hash to eight characters.
    const QString shortHead = head.left(8);
    Token worktreeWithoutTitle = Token::worktreeRevision(head, "wt", QString(), QString());
    // A hash is shortened only if the repository has that commit: the one ending in 1 and
    // "feedbeef^" stay as they are. References lose their refs/heads/ or refs/tags/ part, also in
    // front of a suffix like "~3". A worktree shows its title, or without one its head commit as a
    // commit token would. Most kinds get square brackets and options get angle brackets, while
    // sequence operators and the working copy states stay bare.
    const struct
    {
        Token token;
        QString display;
    } rows[] = {
        {{Token::Custom, "Patch"}, "[Patch]"},
        {{Token::Commit, head}, "[" + shortHead + "]"},
        {{Token::Commit, "0000000000000000000000000000000000000001"}, "[0000000000000000000000000000000000000001]"},
        {{Token::Reference, "refs/heads/main"}, "[main]"},
        {{Token::Reference, "refs/tags/v1"}, "[v1]"},
        {{Token::RevisionSequenceOperator, ".."}, ".."},
        {{Token::Option, "--staged"}, "<--staged>"},
        {{Token::Unstaged, "Working Copy"}, "Working Copy"},
        {{Token::Staged, "Staged"}, "Staged"},
        {{Token::ComplexRevision, ":/fix"}, "[:/fix]"},
        {{Token::ComplexRevisionWithReference, "refs/heads/main~3"}, "[main~3]"},
        {{Token::ComplexRevisionWithCommit, head + "^2"}, "[" + shortHead + "^2]"},
        {{Token::ComplexRevisionWithCommit, "feedbeef^"}, "[feedbeef^]"},
        {Token::worktreeRevision(head, "wt", "Linked", QString()), "[Linked]"},
        {worktreeWithoutTitle, "[" + shortHead + "]"},
        {Token::worktreeRevision("not-a-commit", "wt", QString(), QString()), "[not-a-commit]"},
        {{Token::LiveWorkingCopy, "Working Copy Changes"}, "Working Copy Changes"},
        {{Token::Type(12), "x"}, QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(describe(row.token));
        const QString display = repository->references().displayStringForToken(row.token);
        EXPECT_EQ(display, row.display);
        // QString counts null and empty as equal, so this check is needed to see that only the
        // type made from the number 12 gives a null string.
        EXPECT_EQ(display.isNull(), row.display.isNull());
    }
}

TEST_F(TSLGitRepositoryReferencesTest, OnlyLockFileChangesDropTheNamesOnceHalfASecondAfterTheFirst)
{
    using namespace std::chrono_literals;
    struct Timer
    {
        // A point on the test's own clock, not a delay: the scheduler below adds the delay to the
        // current time.
        std::chrono::milliseconds due;
        std::function<void()> action;
    };
    std::chrono::milliseconds now{0};
    std::vector<Timer> timers;
    // From here on the watcher's timers go into the vector and fire only when advanceTo is called.
    repository->referenceChangeWatcher().setTimerScheduler(
        [&](std::chrono::milliseconds delay, std::function<void()> action) {
            timers.push_back({now + delay, std::move(action)});
        });
    // Sets the clock and then runs each timer that is due. During the actions "now" is already the
    // new time, which is the time recorded for an announcement.
    const auto advanceTo = [&](std::chrono::milliseconds time) {
        now = time;
        for (auto timer = timers.begin(); timer != timers.end();) {
            if (timer->due > now) {
                ++timer;
                continue;
            }
            // The action is taken out first because erase destroys the entry; erase also returns
            // the next timer to look at.
            auto action = std::move(timer->action);
            timer = timers.erase(timer);
            action();
        }
    };
    std::vector<std::chrono::milliseconds> announced;
    // The notification center is shared by all repositories, so the handler keeps only changes of
    // this one. It refers to local variables and must be disconnected before the test ends.
    const QMetaObject::Connection connection = QObject::connect(
        &TSLGitNotifications::defaultCenter(), &TSLGitNotifications::TSLGitRepositoryReferencesDidChange,
        [&](const std::shared_ptr<TSLGitRepository> &changed) {
            if (changed == repository)
                announced.push_back(now);
        });

    ASSERT_NE(repository->referenceChangeWatcher().monitor(), nullptr);
    // Reports a change straight to the watcher, in the name of its own monitor. No file is
    // touched, so the timing depends on the fake clock alone.
    const auto change = [&](const char *relative) {
        repository->referenceChangeWatcher().repositoryMonitorDidDetectChange(
            repository->referenceChangeWatcher().monitor(),
            QUrl::fromLocalFile(git().path(repositories->main + "/.git/refs/heads/" + relative)));
    };
    // Fills the cache first; without this there would be nothing for a later change to drop.
    repository->references().allReferenceNames();
    // A plain reference file schedules nothing. Even at 600 ms, past the half second, no timer
    // exists and the names still come from the cache.
    change("main");
    advanceTo(600ms);
    EXPECT_TRUE(timers.empty());
    EXPECT_TRUE(announced.empty());
    repository->references().allReferenceNames();
    EXPECT_EQ(callLog().count("requestAllReferenceNamesWithReply:"), 1);

    // The first lock file at 1000 ms sets a timer due at 1500 ms. Those at 1200 and 1400 ms
    // neither add a timer nor move the first one, so a steady run of changes cannot put off the
    // announcement.
    now = 1000ms;
    change("main.lock");
    advanceTo(1200ms);
    change("feature.lock");
    advanceTo(1400ms);
    change("main.lock");
    EXPECT_EQ(timers.size(), 1u);
    // One millisecond before the due time nothing may have been announced.
    advanceTo(1499ms);
    EXPECT_TRUE(announced.empty());
    advanceTo(1500ms);
    EXPECT_EQ(announced, std::vector<std::chrono::milliseconds>{1500ms});
    // Far enough ahead to show that the two later lock files do not lead to a second announcement.
    advanceTo(3000ms);
    EXPECT_EQ(announced.size(), 1u);
    repository->references().allReferenceNames();
    // The names were dropped with the announcement, so this call had to ask the service a second
    // time.
    EXPECT_EQ(callLog().count("requestAllReferenceNamesWithReply:"), 2);

    // Another monitor's lock file is not this cache's business.
    repository->referenceChangeWatcher().repositoryMonitorDidDetectChange(
        nullptr, QUrl::fromLocalFile("/x/refs/heads/main.lock"));
    EXPECT_TRUE(timers.empty());
    QObject::disconnect(connection);
}

TEST_F(TSLGitRepositoryReferencesTest, CommitLookUpsAgreeWithGit)
{
    EXPECT_EQ(repository->references().commitForHEADReference()->commitHash(), revParse("HEAD"));
    EXPECT_EQ(repository->references().commitForHeadOfReferenceWithFullName("refs/heads/feature")->commitHash(),
              revParse("feature"));
    EXPECT_EQ(repository->references().commitForHeadOfReferenceWithShorthand("v1")->commitHash(),
              revParse("v1^{commit}"));
    // A null shorthand stands for HEAD.
    EXPECT_EQ(repository->references().commitForHeadOfReferenceWithShorthand(QString())->commitHash(),
              revParse("HEAD"));
    EXPECT_EQ(repository->references().commitForRevisionExpression("HEAD~2")->commitHash(), revParse("HEAD~2"));
    EXPECT_EQ(repository->references().mergeBaseCommitForRevisionExpression("main", "feature")->commitHash(),
              git().gitLine(repositories->main, {"merge-base", "main", "feature"}));
    // A null name means HEAD here too, and the answer is the branch that HEAD points to.
    EXPECT_EQ(repository->references().resolvedReferenceNameForReferenceName(QString()), "refs/heads/main");
    // A static function that takes only the worktree's folder. It has to read that worktree's own
    // HEAD, which can differ from the main repository's.
    EXPECT_EQ(TSLGitRepositoryReferences::headRevisionForWorktreeURL(QUrl::fromLocalFile(git().path("wt linked"))),
              git().gitLine("wt linked", {"rev-parse", "HEAD"}));
    EXPECT_TRUE(TSLGitRepositoryReferences::headRevisionForWorktreeURL(QUrl()).isNull());

    // The commit knows the references that point at it. They are compared with git's --points-at
    // list, which also includes annotated tags of the commit.
    const auto head = repository->references().commitForHEADReference();
    QStringList expected = QString::fromUtf8(git().git(repositories->main,
                                                       {"for-each-ref", "--points-at", "HEAD", "--format=%(refname)"}))
                               .split('\n', Qt::SkipEmptyParts);
    QStringList names = head->referenceNames();
    std::sort(expected.begin(), expected.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
    // Several references can point at the commit, so any of them is accepted as the first match.
    EXPECT_TRUE(expected.contains(head->firstMatchingReferenceName()));

    const auto older = repository->references().commitForRevisionExpression("HEAD~3");
    // The newer commit is passed first, so the expected result, oldest first, proves that the list
    // was reordered.
    EXPECT_EQ(TSLGitRepositoryReferences::sortedCommits({head, older}),
              (QList<TSLGitRepository::CommitPointer>{older, head}));
}

TEST_F(TSLGitRepositoryReferencesTest, EmptyExpressionsAskNothing)
{
    // The whole log is compared before and after, so a request of any kind would show. For the
    // merge base one empty side is enough to prevent asking.
    const QStringList before = callLog();
    EXPECT_EQ(repository->references().commitForRevisionExpression(QString()), nullptr);
    EXPECT_EQ(repository->references().mergeBaseCommitForRevisionExpression("HEAD", QString()), nullptr);
    EXPECT_EQ(repository->references().mergeBaseCommitForRevisionExpression(QString(), "HEAD"), nullptr);
    EXPECT_EQ(callLog(), before);
}

} // namespace
