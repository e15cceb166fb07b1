/*
 * Checks how a document becomes a window title, made of text and revision-token segments, and
 * which file the window represents. The tests start with single files, their names, locations,
 * tokens and repositories, and go on to whole comparisons, changesets and merges. One fixture
 * supplies plain files and a link, and a second one builds a real Git repository on top of it.
 * Changesets come from a fake document whose data the tests fill in, so they need no repository on
 * disk.
 */
#include "TSLMainWindowTitleResolver.h"
#include "TSComparisonDocument.h"
#include "TSDocumentViewController.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSGitResource.h"
#include "TSLGitCommit.h"
#include "TSLGitRepository.h"
#include "TSLGitRepositoryCache.h"
#include "TSLMergeModel.h"
#include "TSLWindowTitleChangesetSource.h"
#include "TSMainWindowController.h"
#include "TSMergeDocument.h"
#include "TSOrigin.h"
#include "TSResource.h"
#include "TSResourceManager.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Two files and a link to the first, in a temporary folder.
class TitleResolverFixture : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    QString left, right, link;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        left = folder.filePath(QStringLiteral("left.txt"));
        right = folder.filePath(QStringLiteral("right.txt"));
        link = folder.filePath(QStringLiteral("link.txt"));
        // Opening a file for writing creates it, and both stay empty, as only their paths and
        // names matter to these tests.
        for (const QString &path : {left, right}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QFile::link(left, link));
    }

    // Builds the resource directly, without the resource manager, so every call gives a separate
    // object. Two files at one path can therefore only be matched by their location, not by
    // sharing a resource.
    static std::shared_ptr<TSFile> fileAt(const QString &path, const QString &displayName = {})
    {
        auto resource = TSResource::makeResource(QUrl::fromLocalFile(path), false, TSOrigin::FileOpen, displayName);
        return TSFile::makeWithResource(resource);
    }
};

TEST_F(TitleResolverFixture, TitleTextIsTheDisplayNameOrTheFallback)
{
    const auto named = fileAt(left, QStringLiteral("Left side"));
    EXPECT_EQ(TSLMainWindowTitleResolver::titleTextForFile(named.get(), QStringLiteral("A")),
              QStringLiteral("Left side"));
    EXPECT_EQ(TSLMainWindowTitleResolver::titleTextForFile(nullptr, QStringLiteral("B")), QStringLiteral("B"));
    // A file object without a resource has no name to show, so it is treated like no file and the
    // fallback is used.
    const auto empty = TSFile::makeWithResource(nullptr);
    EXPECT_EQ(TSLMainWindowTitleResolver::titleTextForFile(empty.get(), QStringLiteral("A")), QStringLiteral("A"));
}

TEST_F(TitleResolverFixture, SameLocationFollowsLinksAndStandardizesPaths)
{
    const auto first = fileAt(left);
    const auto viaLink = fileAt(link);
    // The folder sub is never created, so the path has to be tidied as text, with /./sub/../
    // reduced to a single slash. Asking the file system to follow it as it stands would find
    // nothing.
    const auto dotted = fileAt(folder.path() + QStringLiteral("/./sub/../left.txt"));
    const auto other = fileAt(right);
    EXPECT_TRUE(TSLMainWindowTitleResolver::filesReferToSameLocation(first.get(), viaLink.get()));
    EXPECT_TRUE(TSLMainWindowTitleResolver::filesReferToSameLocation(first.get(), dotted.get()));
    EXPECT_FALSE(TSLMainWindowTitleResolver::filesReferToSameLocation(first.get(), other.get()));
    EXPECT_FALSE(TSLMainWindowTitleResolver::filesReferToSameLocation(first.get(), nullptr));
}

TEST_F(TitleResolverFixture, OtherLocationsCompareByTheirText)
{
    const auto first = fileAt(left);
    const auto second = fileAt(right);
    // The data still lies in two different local files, yet equal display URLs make them one
    // location. The display URL is thus what is compared, and for web addresses its text decides.
    first->resource()->setDisplayURL(QUrl(QStringLiteral("https://example.org/a")));
    second->resource()->setDisplayURL(QUrl(QStringLiteral("https://example.org/a")));
    EXPECT_TRUE(TSLMainWindowTitleResolver::filesReferToSameLocation(first.get(), second.get()));
    second->resource()->setDisplayURL(QUrl(QStringLiteral("https://example.org/b")));
    EXPECT_FALSE(TSLMainWindowTitleResolver::filesReferToSameLocation(first.get(), second.get()));
}

TEST_F(TitleResolverFixture, TheRepresentedFileIsTheDataFile)
{
    const auto first = fileAt(left);
    EXPECT_EQ(TSLMainWindowTitleResolver::bestRepresentedURLForFile(first.get()), QUrl::fromLocalFile(left));
    // Without a file the result is an empty URL, not some default path.
    EXPECT_EQ(TSLMainWindowTitleResolver::bestRepresentedURLForFile(nullptr), QUrl());
}

TEST_F(TitleResolverFixture, NormalizedURLs)
{
    // An existing path is resolved through links to its canonical form. A path that does not exist
    // cannot be resolved, so only its dots are removed: /no/such/./x/../y.txt gives
    // /no/such/y.txt. Anything that is not a local file gives an empty URL.
    const struct
    {
        const char *name;
        QUrl url;
        QUrl expected;
    } cases[] = {
        {"link", QUrl::fromLocalFile(link), QUrl::fromLocalFile(QFileInfo(left).canonicalFilePath())},
        {"dots in a missing path", QUrl::fromLocalFile(QStringLiteral("/no/such/./x/../y.txt")),
         QUrl::fromLocalFile(QStringLiteral("/no/such/y.txt"))},
        {"web", QUrl(QStringLiteral("https://example.org/a")), QUrl()},
        {"empty", QUrl(), QUrl()},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSLMainWindowTitleResolver::normalizedFileURL(row.url), row.expected);
    }
}

// Segments compare by kind, text, token and repository; a failure prints them.
QString describe(const QList<TSLWindowTitleSegment> &segments)
{
    QStringList parts;
    for (const TSLWindowTitleSegment &segment : segments) {
        // A token prints as its type number and text in brackets, followed by @repo if it has a
        // repository, while plain text prints in quotes. A wrong kind or a lost repository
        // therefore shows up even when the visible words are the same.
        if (const auto &token = segment.token())
            parts.append(QStringLiteral("[%1 %2%3]")
                             .arg(token->type)
                             .arg(token->stringValue, segment.repository() ? QStringLiteral(" @repo") : QString()));
        else
            parts.append(QStringLiteral("\"%1\"").arg(segment.text()));
    }
    return parts.join(QLatin1Char(' '));
}

TSLWindowTitleSegment text(const QString &value)
{
    return TSLWindowTitleSegment::textSegment(value);
}

// A changeset document as the title sees one; its title is "Changes".
class FakeChangesetDocument : public TSDocument, public TSLWindowTitleChangesetSource
{
public:
    // Set by a test before it asks for a descriptor, and handed out unchanged by
    // windowTitleChangeset.
    Changeset changeset;
    QString ourDocumentDisplayName() const override { return QStringLiteral("Changes"); }
    bool isChangeset() const override { return true; }
    Changeset windowTitleChangeset() const override { return changeset; }
    // Answers yes at once, so closing never waits for a user.
    void canCloseDocumentKeepingWindow(std::function<void(bool)> completion) override { completion(true); }
    void showCriticalAlert(const QString &, const QString &, const QStringList &, std::function<void(int)>) override { }

protected:
    void makeViewControllerForMainWindowController(TSMainWindowController *) override { }
};

// A throwaway repository with one file in two commits, and the file and its
// two committed versions as files of a comparison.
class TitleResolverGitFixture : public TitleResolverFixture
{
protected:
    std::shared_ptr<TSLGitRepository> repository;
    std::shared_ptr<TSLGitCommit> first, second;
    std::shared_ptr<TSResource> workingCopy;

    void SetUp() override
    {
        // The plain files must exist first, since git runs in their folder and left.txt is the
        // file it adds.
        TitleResolverFixture::SetUp();
        git({"init", "-q", "."});
        // Only left.txt is tracked. The other file and the link stay outside both commits.
        git({"add", "left.txt"});
        git({"commit", "-q", "-m", "first"});
        QFile file(left);
        // Appending takes the file from empty in the first commit to one line in the second, so
        // that the second commit has a change to record.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("two\n");
        file.close();
        git({"commit", "-q", "-am", "second"});
        // Taken from the shared cache, because the tests compare repositories as pointers: what
        // the resolver finds for a file must be this very object, not another one for the same
        // folder.
        repository
            = TSLGitRepositoryCache::sharedCache().repositoryForURL(QUrl::fromLocalFile(folder.path()), false, false);
        ASSERT_NE(repository, nullptr);
        first = TSLGitCommit::commitForRevision(repository, QStringLiteral("HEAD~1"));
        second = TSLGitCommit::commitForRevision(repository, QStringLiteral("HEAD"));
        ASSERT_TRUE(first && second);
        // Goes through the resource manager, unlike fileAt. This one resource is the base from
        // which both committed versions are made.
        workingCopy = TSResourceManager::sharedManager()
                          .lookupOrCreateResourcesForURLs({QUrl::fromLocalFile(left)}, false, TSOrigin::FileOpen)
                          .first();
    }

    // Runs git in the temporary folder and waits for it to end. The global configuration is
    // replaced by an empty one, so personal settings cannot change the result, and the names and
    // addresses come from the environment because a commit needs an identity.
    void git(const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
        environment.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("Tester"));
        environment.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("tester@example.org"));
        environment.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("Tester"));
        environment.insert(QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("tester@example.org"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("git"), arguments);
        process.waitForFinished();
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    // The file as it was at the commit, as staging makes it from a revision.
    std::shared_ptr<TSFile> versionAt(const std::shared_ptr<TSLGitCommit> &commit)
    {
        // The path in the history item is relative to the root of the repository, which here is
        // the temporary folder itself.
        auto version = TSGitResource::gitResourceWithResource(
            workingCopy, *TSLGitHistoryItem::withCommit(commit, QStringLiteral("left.txt")));
        EXPECT_NE(version, nullptr);
        return TSFile::makeWithResource(version);
    }

    // The segment expected for one side at a commit: a token with the commit's hash, tied to the
    // fixture's repository.
    TSLWindowTitleSegment chip(const std::shared_ptr<TSLGitCommit> &commit) const
    {
        return TSLWindowTitleSegment::tokenSegment({TSLGitRevisionToken::Commit, commit->commitHash()}, repository);
    }
};

TEST_F(TitleResolverGitFixture, AGitVersionGivesItsCommitAndRepository)
{
    const auto version = versionAt(first);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(TSLMainWindowTitleResolver::tokenForFile(version.get()),
              (TSLGitRevisionToken{TSLGitRevisionToken::Commit, first->commitHash()}));
    EXPECT_EQ(TSLMainWindowTitleResolver::repositoryForFile(version.get()), repository);
    // Titled with the working-copy file's name, not the version's "name (hash)".
    EXPECT_EQ(TSLMainWindowTitleResolver::titleTextForFile(version.get(), QStringLiteral("A")),
              QStringLiteral("left.txt"));

    // The Git version's own item comes before one set on the file.
    version->setHistoryItem(TSLGitHistoryItem{TSLGitHistoryItem::Staged, QUrl(), QStringLiteral("left.txt")});
    EXPECT_EQ(TSLMainWindowTitleResolver::tokenForFile(version.get())->type, TSLGitRevisionToken::Commit);

    // The working copy has no revision to show, yet its repository is still found, so the two
    // lookups do not depend on each other.
    const auto plain = TSFile::makeWithResource(workingCopy);
    EXPECT_EQ(TSLMainWindowTitleResolver::tokenForFile(plain.get()), std::nullopt);
    EXPECT_EQ(TSLMainWindowTitleResolver::repositoryForFile(plain.get()), repository);
    // With no Git version behind the file, the item set on it is used. A working-copy item becomes
    // a token of the Unstaged type that reads Working Copy.
    plain->setHistoryItem(TSLGitHistoryItem{TSLGitHistoryItem::WorkingCopy, QUrl(), QStringLiteral("left.txt")});
    EXPECT_EQ(TSLMainWindowTitleResolver::tokenForFile(plain.get()),
              (TSLGitRevisionToken{TSLGitRevisionToken::Unstaged, QStringLiteral("Working Copy")}));
    EXPECT_EQ(TSLMainWindowTitleResolver::tokenForFile(nullptr), std::nullopt);
    EXPECT_EQ(TSLMainWindowTitleResolver::repositoryForFile(nullptr), nullptr);
}

TEST_F(TitleResolverGitFixture, AComparisonReadsItsSidesAroundTheSeparator)
{
    const auto leftFile = fileAt(left);
    const auto rightFile = fileAt(right);
    const auto viaLink = fileAt(link);
    const auto earlier = versionAt(first);
    const auto later = versionAt(second);
    // Each row names the files on the two sides, the segments expected and the file the window
    // represents. An empty side reads as its letter, A or B. With two different files no single
    // one can stand for the window, so the URL is empty, while one file alone or the same file
    // twice gives its canonical path.
    const struct
    {
        const char *name;
        std::shared_ptr<TSFile> a, b;
        // A function instead of a list, so that a row's segments are built only when the row is
        // run.
        std::function<QList<TSLWindowTitleSegment>()> expected;
        QUrl represented;
    } rows[] = {
        {"two files", leftFile, rightFile,
         [] {
             return QList{text("left.txt"), text("|"), text("right.txt")};
         },
         QUrl()},
        {"only A", leftFile, nullptr,
         [] {
             return QList{text("left.txt"), text("|"), text("B")};
         },
         QUrl::fromLocalFile(QFileInfo(left).canonicalFilePath())},
        {"only B", nullptr, rightFile,
         [] {
             return QList{text("A"), text("|"), text("right.txt")};
         },
         QUrl::fromLocalFile(QFileInfo(right).canonicalFilePath())},
        {"one file twice", leftFile, viaLink, [] { return QList{text("left.txt")}; },
         QUrl::fromLocalFile(QFileInfo(left).canonicalFilePath())},
        {"one file at two revisions", earlier, later,
         [&] {
             return QList{text("left.txt"), chip(first), text("|"), chip(second)};
         },
         QUrl()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new document for each row, so that no selection from the row before remains on a side
        // that is now null.
        TSComparisonDocument document;
        document.fileArrayController()->setSelection(VLSideA, row.a);
        document.fileArrayController()->setSelection(VLSideB, row.b);
        const TSLWindowTitleDescriptor descriptor = TSLMainWindowTitleResolver::descriptorForDocument(&document);
        const QList<TSLWindowTitleSegment> expected = row.expected();
        EXPECT_EQ(descriptor.segments, expected)
            << describe(descriptor.segments).toStdString() << " instead of " << describe(expected).toStdString();
        EXPECT_EQ(TSLMainWindowTitleResolver::representedURLForDocument(&document), row.represented);
    }
}

TEST(TitleResolverChangesets, AChangesetReadsItsRepositoryAndRevisions)
{
    // Serves only as an object for segments to carry and compare.
    const auto repository
        = TSLGitRepository::makeWithRepositoryURL(QUrl::fromLocalFile(QStringLiteral("/work/project")), false);
    const TSLGitRevisionToken main{TSLGitRevisionToken::Reference, QStringLiteral("refs/heads/main")};
    const TSLGitRevisionToken dots{TSLGitRevisionToken::RevisionSequenceOperator, QStringLiteral("..")};
    const TSLGitRevisionToken topic{TSLGitRevisionToken::Reference, QStringLiteral("refs/heads/topic")};
    // An option token that stands in a changeset's list beside the staged token. The second row
    // expects it to be left out, so the title shows the staged token alone.
    const TSLGitRevisionToken cached{TSLGitRevisionToken::Option, QStringLiteral("--cached")};
    const TSLGitRevisionToken staged{TSLGitRevisionToken::Staged, QStringLiteral("Staged")};
    const TSLGitRevisionToken live{TSLGitRevisionToken::LiveWorkingCopy, QStringLiteral("Working Copy Changes")};
    const auto token = [](const TSLGitRevisionToken &value, const std::shared_ptr<TSLGitRepository> &in) {
        return TSLWindowTitleSegment::tokenSegment(value, in);
    };
    using Changeset = TSLWindowTitleChangesetSource::Changeset;
    // The fields of a changeset are, in order, its tokens, the repository's name, the repository,
    // whether it is the live working copy, and the name to show in that case. Tokens come first:
    // if there are some, the live flag is ignored. Without tokens a live changeset gets the live
    // token, which carries no repository even if the changeset has one. If it has neither, only
    // the document's title is shown, even when names are given.
    const struct
    {
        const char *name;
        Changeset changeset;
        QList<TSLWindowTitleSegment> expected;
    } rows[] = {
        {"revisions",
         {{main, dots, topic}, QStringLiteral("project"), repository, false, {}},
         {text("project"), token(main, repository), token(dots, repository), token(topic, repository)}},
        {"index option before the staged token",
         {{cached, staged}, QStringLiteral("project"), repository, false, {}},
         {text("project"), token(staged, repository)}},
        {"no repository", {{main}, {}, nullptr, false, {}}, {text("Changes"), token(main, nullptr)}},
        {"revisions win over the live working copy",
         {{main}, QStringLiteral("project"), repository, true, QStringLiteral("project")},
         {text("project"), token(main, repository)}},
        {"live working copy",
         {{}, {}, repository, true, QStringLiteral("project")},
         {text("project"), token(live, nullptr)}},
        {"live working copy without a name", {{}, {}, nullptr, true, {}}, {text("Changes"), token(live, nullptr)}},
        {"nothing to show",
         {{}, QStringLiteral("project"), repository, false, QStringLiteral("project")},
         {text("Changes")}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeChangesetDocument document;
        document.changeset = row.changeset;
        const TSLWindowTitleDescriptor descriptor = TSLMainWindowTitleResolver::descriptorForDocument(&document);
        // The fallback stays the document's title in every row, even where the segments show
        // something else.
        EXPECT_EQ(descriptor.fallbackTitle, QStringLiteral("Changes"));
        EXPECT_EQ(descriptor.segments, row.expected) << describe(descriptor.segments).toStdString();
        // A changeset stands for no single file, so the window represents none.
        EXPECT_TRUE(TSLMainWindowTitleResolver::representedURLForDocument(&document).isEmpty());
    }
}

TEST(TitleResolverMerges, AMergeShowsOnlyItsTitle)
{
    TSMergeDocument merge;
    const TSLWindowTitleDescriptor descriptor = TSLMainWindowTitleResolver::descriptorForDocument(&merge);
    // Compares with the descriptor's own fallback title, so the test holds whatever an empty merge
    // document is called. One text segment is expected, without sides, separator or tokens.
    EXPECT_EQ(descriptor.segments, QList{text(descriptor.fallbackTitle)});
    EXPECT_TRUE(TSLMainWindowTitleResolver::representedURLForDocument(&merge).isEmpty());
}

TEST(TitleResolverSegments, ATokenSegmentCarriesItsTokenAndRepository)
{
    const auto repository
        = TSLGitRepository::makeWithRepositoryURL(QUrl::fromLocalFile(QStringLiteral("/work/project")), false);
    const TSLWindowTitleSegment segment
        = TSLWindowTitleSegment::tokenSegment({TSLGitRevisionToken::Commit, QStringLiteral("0123abcd")}, repository);
    EXPECT_EQ(segment.kind(), TSLWindowTitleSegment::Token);
    // The text of a token segment is the token's own string, so code that reads only the text
    // still gets something to show.
    EXPECT_EQ(segment.text(), QStringLiteral("0123abcd"));
    EXPECT_EQ(segment.repository(), repository);
    // QString tells null from empty. A token made with a null string must still give a text that
    // is not null, and the same holds for a text segment below.
    const TSLWindowTitleSegment empty
        = TSLWindowTitleSegment::tokenSegment({TSLGitRevisionToken::Custom, QString()}, nullptr);
    EXPECT_FALSE(empty.text().isNull());
    EXPECT_EQ(TSLWindowTitleSegment::textSegment(QString()).kind(), TSLWindowTitleSegment::Text);
    EXPECT_FALSE(TSLWindowTitleSegment::textSegment(QString()).text().isNull());
    // A text segment has no token at all, which is what describe relies on to tell the two kinds
    // apart.
    EXPECT_EQ(TSLWindowTitleSegment::textSegment(QStringLiteral("x")).token(), std::nullopt);
}

} // namespace
