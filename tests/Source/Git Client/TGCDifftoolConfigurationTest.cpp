/*
 * Checks how difftool configurations compare, hash, archive, classify and title themselves. The
 * plain tests use folder URLs such as /w merely as values, while the fixture tests at the end open
 * a real repository through the shared cache, because titles and look-ups by hash draw on its
 * name, references and commits. The helper full() gives the reference configuration that the
 * equality, hash, archive and description tests start from. Equality and hash must go by the same
 * fields, so a change to either concerns the first two tests together.
 */
#include "TGCDifftoolConfiguration.h"
#include "TGCDifftoolRepositories.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSLRecentGitRepositories.h"

#include <gtest/gtest.h>

namespace {

using Configuration = TGCDifftoolConfiguration;
using Token = TSLGitRevisionToken;

QUrl folderURL(const QString &path)
{
    // The trailing slash makes the URL name a folder. QUrl does not treat the URLs for "/w" and
    // "/w/" as equal, so the tests build theirs in one way.
    return QUrl::fromLocalFile(path + u'/');
}

Configuration::Pointer full(const QUrl &url)
{
    // Fills each list, so that a field lost on the way through an archive shows up. The leading
    // lists, -C x and --stat, do not count for equality, while --cached, the revisions and the
    // paths do. The 0 is the comparison mode, and the two empty URLs are the left and right
    // folders.
    return std::make_shared<Configuration>(
        url, 0, QUrl(), QUrl(), QStringList{"-C", "x"}, QStringList{"--stat"}, QStringList{"--cached"},
        QStringList{"main", "topic"}, QList<Token>{{Token::Reference, "refs/heads/main"}}, QStringList{"a.c", "b.c"});
}

TEST(TGCDifftoolConfiguration, EqualityIgnoresTokensOptionsAndDisplayInformation)
{
    const QUrl url = folderURL("/w");
    const auto base = full(url);
    // Other lists in the two leading places and no tokens, but the same folder, mode, --cached,
    // revisions and paths: this must still equal base.
    const auto other = std::make_shared<Configuration>(url, 0, QUrl(), QUrl(), QStringList{"-p"}, QStringList(),
                                                       QStringList{"--cached"}, QStringList{"main", "topic"},
                                                       QList<Token>(), QStringList{"a.c", "b.c"});
    other->setCustomDisplayInformation(TSLCellCustomDisplayInformation{"Mine"});
    EXPECT_TRUE(*base == *other);
    // Equal configurations need equal hashes, or a hashed container would keep both.
    EXPECT_EQ(base->hash(), other->hash());

    struct Case
    {
        const char *name;
        Configuration::Pointer configuration;
    };
    // Each row changes one field that counts. Several rows also leave the two leading lists and
    // the tokens empty, which the check above shows to make no difference, so the named field
    // alone has to cause the inequality.
    const Case differing[] = {
        {"folder", full(folderURL("/v"))},
        {"revisions",
         Configuration::makeWithURL(url, {"-C", "x"}, {"--stat"}, {"--cached"}, {"main"}, {}, {"a.c", "b.c"})},
        {"paths", Configuration::makeWithURL(url, {}, {}, {"--cached"}, {"main", "topic"}, {}, {"a.c"})},
        {"options", Configuration::makeWithURL(url, {}, {}, {}, {"main", "topic"}, {}, {"a.c", "b.c"})},
        {"mode",
         std::make_shared<Configuration>(url, 1, QUrl(), QUrl(), QStringList(), QStringList(), QStringList{"--cached"},
                                         QStringList{"main", "topic"}, QList<Token>(), QStringList{"a.c", "b.c"})},
        {"left folder",
         std::make_shared<Configuration>(url, 0, folderURL("/l"), QUrl(), QStringList(), QStringList(),
                                         QStringList{"--cached"}, QStringList{"main", "topic"}, QList<Token>(),
                                         QStringList{"a.c", "b.c"})},
    };
    for (const Case &c : differing) {
        SCOPED_TRACE(c.name);
        // Asked both ways round, since the comparison runs on the receiver's own fields and could
        // be lopsided.
        EXPECT_FALSE(*base == *c.configuration);
        EXPECT_FALSE(*c.configuration == *base);
    }
    // Lists the receiver lacks never compare equal, not even with themselves absent on both sides.
    EXPECT_FALSE(*Configuration::makeWithURL(url) == *Configuration::makeWithURL(url));
}

TEST(TGCDifftoolConfiguration, StoredHashIsDroppedWhenAHashedFieldChanges)
{
    const auto moved = full(folderURL("/w"));
    // This call also stores the hash, so the new folder below has an old value to displace.
    const quint64 before = moved->hash();
    moved->setWorkingDirectoryURL(folderURL("/v"));
    EXPECT_NE(moved->hash(), before);
    EXPECT_EQ(moved->hash(), full(folderURL("/v"))->hash()) << "equal configurations hash equally";

    const auto mode = full(folderURL("/w"));
    // The result is not needed: the call fills the stored hash before the setters run. Without it
    // the later hash() would be computed fresh and would match calculateHash() even if no setter
    // dropped anything.
    mode->hash();
    mode->setComparisonMode(1);
    mode->setLeftDirectoryURL(folderURL("/l"));
    mode->setRightDirectoryURL(folderURL("/r"));
    EXPECT_EQ(mode->hash(), mode->calculateHash());

    // Recents and notifications are named by this value in later runs: it must never drift.
    EXPECT_EQ(full(folderURL("/w"))->hash(), Q_UINT64_C(0x0ce7e4f42b3eddaa));
}

TEST(TGCDifftoolConfiguration, ArchiveRoundTrips)
{
    const auto noIndex = Configuration::difftoolConfigurationForNoIndexDirectoryComparisonWithLeftURL(folderURL("/l"),
                                                                                                      folderURL("/r"));
    const auto revisions = full(folderURL("/w"));
    // One configuration carries the two compared folders, the other carries filled lists, so
    // between them both kinds of field travel through the archive.
    for (const auto &original : {noIndex, revisions}) {
        const auto decoded = Configuration::decode(original->encode());
        EXPECT_TRUE(*decoded == *original);
        // Git options, diff options and tokens take no part in equality, so the check above would
        // not notice their loss; they are compared one by one.
        EXPECT_EQ(decoded->comparisonMode(), original->comparisonMode());
        EXPECT_EQ(decoded->leftDirectoryURL(), original->leftDirectoryURL());
        EXPECT_EQ(decoded->gitOptions(), original->gitOptions());
        EXPECT_EQ(decoded->diffOptions(), original->diffOptions());
        EXPECT_EQ(decoded->revisionTokens(), original->revisionTokens());
        EXPECT_EQ(decoded->hash(), original->hash());
    }
    // One key for each of the ten constructor arguments, written even though this configuration
    // leaves most of its lists unfilled. A new archived field changes this number.
    EXPECT_EQ(noIndex->encode().keys().size(), 10);

    // An archive from before the mode existed: the folders it holds are not read.
    QCborMap old = noIndex->encode();
    // Only the mode is taken out. Both folders are still in the map, so the empty URLs below show
    // that decoding passes them over when the mode reads as 0.
    old.remove(Configuration::ComparisonModeKey);
    const auto decoded = Configuration::decode(old);
    EXPECT_EQ(decoded->comparisonMode(), 0);
    EXPECT_TRUE(decoded->leftDirectoryURL().isEmpty());
    EXPECT_TRUE(decoded->rightDirectoryURL().isEmpty());

    // A value of the wrong kind reads as absent.
    QCborMap wrong = revisions->encode();
    // An array, but of integers instead of strings: the list as a whole counts as missing, and
    // decoding still yields a configuration.
    wrong.insert(Configuration::PathsKey, QCborArray{1, 2});
    EXPECT_FALSE(Configuration::decode(wrong)->paths());
}

TEST(TGCDifftoolConfiguration, Predicates)
{
    struct Case
    {
        const char *name;
        QStringList options;
        QStringList revisions;
        QStringList paths;
        bool unstaged, staged, wholeWorkingCopy, needsWorkingCopyChange;
    };
    // HEAD and @ mean the same revision. With --cached they still ask for staged changes, without
    // it for the whole working copy. Two revisions turn --staged into a comparison of commits, so
    // that row expects false throughout. A path narrows the first row without changing its
    // answers.
    const Case cases[] = {
        {"nothing", {}, {}, {}, true, false, false, true},
        {"HEAD", {}, {"HEAD"}, {}, false, false, true, true},
        {"@", {}, {"@"}, {}, false, false, true, true},
        {"cached @", {"--cached"}, {"@"}, {}, false, true, false, true},
        {"staged", {"--staged"}, {}, {}, false, true, false, true},
        {"staged two revisions", {"--staged"}, {"a", "b"}, {}, false, false, false, false},
        {"one branch", {}, {"main"}, {}, false, false, false, false},
        {"paths", {}, {}, {"a.c"}, true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto configuration
            = Configuration::makeWithURL(folderURL("/w"), {}, {}, c.options, c.revisions, {}, c.paths);
        EXPECT_EQ(configuration->requiresUnstagedChanges(), c.unstaged);
        EXPECT_EQ(configuration->requiresStagedChanges(), c.staged);
        EXPECT_EQ(configuration->isWholeWorkingCopyComparison(), c.wholeWorkingCopy);
        EXPECT_EQ(configuration->requiresWorkingCopyChangeForChangesetToOpen(), c.needsWorkingCopyChange);
    }
    // Two folders compared directly involve no repository state, so no working copy change has to
    // exist.
    EXPECT_FALSE(
        Configuration::difftoolConfigurationForNoIndexDirectoryComparisonWithLeftURL(folderURL("/l"), folderURL("/r"))
            ->requiresWorkingCopyChangeForChangesetToOpen());
    // Without tokens a configuration counts as a branch one; a single Commit token is enough to
    // end that.
    EXPECT_TRUE(Configuration::makeWithURL(folderURL("/w"))->isBranchConfiguration());
    EXPECT_FALSE(Configuration::difftoolConfigurationWithURL(folderURL("/w"), {"abc"}, {{Token::Commit, "abc"}})
                     ->isBranchConfiguration());
}

TEST(TGCDifftoolConfiguration, DisplayStringsWithoutRepository)
{
    const auto nothing = Configuration::difftoolConfigurationForUnstagedWithURL(folderURL("/nowhere/at/all"));
    // File, repository and revision strings are empty here, and what remains is the space that
    // otherwise stands between the repository and the revisions, as in "proj Unstaged Changes".
    EXPECT_EQ(nothing->displayName(), " ");
    EXPECT_EQ(nothing->revisionString(), "");
    EXPECT_EQ(nothing->repositoryString(), "");
    const auto three = Configuration::makeWithURL(folderURL("/nowhere"), {}, {}, {}, {}, {}, {"src/a.c", "b.c", "c.c"});
    // The last component of the first path, then the number of further paths: three paths give
    // "a.c + 2", and a single one gives no count.
    EXPECT_EQ(three->fileString(), "a.c + 2");
    EXPECT_EQ(Configuration::makeWithURL(folderURL("/nowhere"), {}, {}, {}, {}, {}, {"src/a.c"})->fileString(), "a.c");
    three->setCustomDisplayInformation(TSLCellCustomDisplayInformation{"Chosen"});
    EXPECT_EQ(three->displayName(), "Chosen");
    const QString description = full(folderURL("/w"))->description();
    // What follows 0x is not fixed, and the token's own description sits in the middle, so the
    // text is checked in pieces around the parts that vary.
    EXPECT_TRUE(description.startsWith("<TGCDifftoolConfiguration 0x")) << qPrintable(description);
    EXPECT_TRUE(description.contains(" options: (--cached) revisions: (<TSLGitRevisionToken "));
    EXPECT_TRUE(description.endsWith(" Reference `refs/heads/main`>) paths: (a.c, b.c)>"));
}

// GoogleTest wants one fixture class for the tests of a suite, so these cannot share the suite
// name of the plain TEST cases above. The empty subclass gives them their own name and inherits
// the shared repository.
class TGCDifftoolConfigurationRepositoryTest : public TGCDifftoolRepositoriesTest
{
};

TEST_F(TGCDifftoolConfigurationRepositoryTest, DisplayStringsWithRepository)
{
    const QUrl url = folderURL(path("proj"));
    EXPECT_EQ(Configuration::difftoolConfigurationForUnstagedWithURL(url)->displayName(), "proj Unstaged Changes");
    EXPECT_EQ(Configuration::difftoolConfigurationForStagedWithURL(url)->revisionString(), "Staged Changes");
    const auto files = Configuration::makeWithURL(url, {}, {}, {}, {"main", "topic"}, {}, {"a.txt", "b.txt", "c.txt"});
    // Without tokens, revision names that are not full hashes are joined with nothing between
    // them: "main" and "topic" become "maintopic".
    EXPECT_EQ(files->displayName(), "a.txt + 2 in proj maintopic");
    // Tokens take precedence over the revision list. The option is left out, the reference appears
    // by its short name in brackets, and the operator and the staged marker appear as their plain
    // text.
    const auto tokens = Configuration::makeWithURL(url, {}, {}, {"--staged"}, {"main"},
                                                   {{Token::Option, "--staged"},
                                                    {Token::Reference, "refs/heads/main"},
                                                    {Token::RevisionSequenceOperator, ".."},
                                                    {Token::Staged, "Staged"}},
                                                   {});
    EXPECT_EQ(tokens->revisionString(), "[main]..Staged");

    // Two commits opened from a history arrive as full hashes and are titled as their chips are.
    const auto repository = TSLGitRepositoryCache::sharedCache().repositoryForURL(url, false, false);
    ASSERT_TRUE(repository);
    const QString older = revParse("main~1");
    const QString newer = revParse("main");
    // No tokens are passed, so the title has to come from looking up both hashes in the
    // repository, unlike the plain names "main" and "topic" above.
    const auto commits = Configuration::makeWithURL(url, {older, newer});
    EXPECT_EQ(commits->revisionString(),
              QStringLiteral("[%1][%2]")
                  .arg(repository->references().commitForHash(older)->shortHash(),
                       repository->references().commitForHash(newer)->shortHash()));
}

TEST_F(TGCDifftoolConfigurationRepositoryTest, ConfigurationForAHashOfARecentRepository)
{
    const auto repository
        = TSLGitRepositoryCache::sharedCache().repositoryForURL(folderURL(path("proj")), false, false);
    ASSERT_TRUE(repository);
    const auto elsewhere
        = TSLGitRepositoryCache::sharedCache().repositoryForURL(folderURL(path("proj-topic")), false, false);
    // The null entry comes first, so the search has to step over it to reach the repository. The
    // lambda refers to a local variable and must not stay installed after this test returns.
    TSLRecentGitRepositories::install({}, [&] {
        return QList<std::shared_ptr<TSLGitRepository>>{nullptr, repository};
    });

    const QString head = revParse("main");
    const auto configuration = Configuration::difftoolConfigurationForHashString(head);
    ASSERT_TRUE(configuration);
    // A commit is shown as the change from its parent, so one hash becomes two revisions, the
    // older first.
    EXPECT_EQ(configuration->revisions(), (QStringList{revParse("main~1"), head}));
    EXPECT_EQ(configuration->workingDirectoryURL(), repository->workingCopyURL());
    EXPECT_FALSE(Configuration::difftoolConfigurationForHashString(revParse("main~1")))
        << "a root commit has no parent";
    // Forty valid hex digits, but no such commit in the repository: the answer is null, not a
    // configuration that cannot be opened.
    EXPECT_FALSE(Configuration::difftoolConfigurationForHashString("0123456789abcdef0123456789abcdef01234567"));
    // Takes the lambda out again before the repository it refers to goes out of scope.
    TSLRecentGitRepositories::install({}, {});
}

} // namespace
