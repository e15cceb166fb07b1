/*
 * Checks how the shared staging controller turns URLs into documents, or into additions to
 * documents that exist: dropped files, child documents, images from a shortcut, file histories and
 * Git revisions. The base fixture supplies the folder, the file makers and a document type that
 * records each addition with its spots, which the tests read back. Most tests write files, call
 * one controller method, then compare the returned document with its resources. Where an error box
 * is involved the result also depends on the event loop, so those tests spin it. The Git tests
 * build a small real repository by running git before they ask for versions.
 */
#include "StagingTestSupport.h"

#include "TSGitResource.h"
#include "TSLGitCommit.h"
#include "TSLGitRevisionToken.h"
#include "TSMainWindowController.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>

namespace {

using Staging = TSStagingController;
using Token = TSLGitRevisionToken;

// Adds message box handling to the staging fixture, since a missing file makes the controller
// report an error in a box that outlives the call.
class URLStagingTest : public StagingTest
{
protected:
    void TearDown() override
    {
        // Error boxes that a test left open are finished here, before the base class tears down. A
        // box with a parent is still a window of its own, so this list holds sheets as well as
        // parentless boxes.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget))
                box->done(0);
        }
        StagingTest::TearDown();
    }
    // Finds the first visible message box whose parent is exactly the given widget. Passing null
    // therefore finds a box without a parent, not just any box, and a sheet on some window is not
    // matched.
    static QMessageBox *openMessageBox(QWidget *parent)
    {
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible() && box->parentWidget() == parent)
                return box;
        }
        return nullptr;
    }
    // The cast is unchecked, so the document must really be a StagingTestDocument. A null pointer
    // stays null through it, which lets callers cast first and test for null afterwards.
    static StagingTestDocument *stagingDocument(TSDocument *document)
    {
        return static_cast<StagingTestDocument *>(document);
    }
    static QWidget *windowOf(TSDocument *document) { return document->windows().mainWindowController()->window(); }
};

TEST_F(URLStagingTest, SpotsOfAFileAndItsVersions)
{
    // The count includes the file itself. With no version beside it there is nothing to place, so
    // no spots are given. With one version the file, first in the list, takes 2 and the version 1.
    // From three on the file takes 0 and the next two take 1 and 2; a count of 4 still yields
    // three spots, so the last version gets none.
    EXPECT_EQ(Staging::spotsForFileVersions(0), std::nullopt);
    EXPECT_EQ(Staging::spotsForFileVersions(1), std::nullopt);
    EXPECT_EQ(Staging::spotsForFileVersions(2), QList<int>({2, 1}));
    EXPECT_EQ(Staging::spotsForFileVersions(3), QList<int>({0, 1, 2}));
    EXPECT_EQ(Staging::spotsForFileVersions(4), QList<int>({0, 1, 2}));
}

TEST_F(URLStagingTest, ValidFilesFollowTheErrorSheetOfAVisibleWindow)
{
    auto *document = stagingDocument(Staging::sharedController().makeDocumentForNewTSResources(
        resourcesNamed({"t1"}), std::nullopt, nullptr, false, false));
    // The sheet path depends on a visible window, so the test stops here if the window is not
    // shown.
    ASSERT_TRUE(windowOf(document)->isVisible());
    // One URL can be opened and one cannot, which makes a single call produce both an error and a
    // valid file.
    const QList<QUrl> urls = {QUrl::fromLocalFile(textFile(QStringLiteral("valid.txt"))),
                              QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("missing.txt")))};
    // Null is the answer while the sheet is open: the valid file has not been added, and the
    // document still holds just t1.
    EXPECT_EQ(Staging::sharedController().addURLsToDocument(urls, document, false, true, TSOrigin::Dropped), nullptr);
    EXPECT_EQ(document->resources().size(), 1);
    QMessageBox *sheet = openMessageBox(windowOf(document));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // Finishing the sheet releases the waiting file. It arrives through the event loop, hence the
    // spin until the count goes from 1 to 2.
    sheet->done(0);
    ASSERT_TRUE(spinUntil([&] { return document->resources().size() == 2; }));
    EXPECT_EQ(document->resources().last()->filename(), QStringLiteral("valid.txt"));
    // The origin given in the call has to survive the wait for the sheet.
    EXPECT_EQ(document->resources().last()->origin(), TSOrigin::Dropped);
}

TEST_F(URLStagingTest, HiddenWindowGetsTheValidFilesAtOnceAndTheErrorAlone)
{
    auto *document = stagingDocument(Staging::sharedController().makeDocumentForNewTSResources(
        resourcesNamed({"t1"}), std::nullopt, nullptr, false, false));
    // A hidden window cannot carry a sheet in view, so the controller takes its other path: the
    // file goes in during the call and the document itself is returned.
    windowOf(document)->hide();
    const QList<QUrl> urls = {QUrl::fromLocalFile(textFile(QStringLiteral("valid.txt"))),
                              QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("missing.txt")))};
    EXPECT_EQ(Staging::sharedController().addURLsToDocument(urls, document, false, true, TSOrigin::Dropped), document);
    EXPECT_EQ(document->resources().size(), 2);
    // The box must not be open yet when the call returns. It appears once events are processed,
    // has no parent, and blocks the whole application rather than one window.
    EXPECT_EQ(openMessageBox(nullptr), nullptr);
    ASSERT_TRUE(spinUntil([] { return openMessageBox(nullptr) != nullptr; }));
    EXPECT_EQ(openMessageBox(nullptr)->windowModality(), Qt::ApplicationModal);
}

TEST_F(URLStagingTest, FilesForAnEmptyWindowGoInOrderOfAge)
{
    // The newer file is created first and also passed first, so only sorting by modification time
    // can put older.txt in front.
    const QString newer = textFile(QStringLiteral("newer.txt"));
    const QString older = textFile(QStringLiteral("older.txt"));
    QFile file(older);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The time can be set only on an open file. Two days back keeps the gap far above any file
    // system's time resolution.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    file.close();
    // With no target document the controller has to make one, and both files land in it.
    TSDocument *document = Staging::sharedController().addURLsToDocument(
        {QUrl::fromLocalFile(newer), QUrl::fromLocalFile(older)}, nullptr, true, true, TSOrigin::Dropped);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->resources().size(), 2);
    EXPECT_EQ(document->resources().first()->filename(), QStringLiteral("older.txt"));
}

TEST_F(URLStagingTest, ChildDocumentForURLsKeepsTheirSpots)
{
    // An empty list makes no document at all.
    EXPECT_EQ(Staging::sharedController().openDocumentForURLs({}, nullptr), nullptr);

    auto *parent = stagingDocument(Staging::sharedController().makeDocumentForNewTSResources(
        resourcesNamed({"t1"}), std::nullopt, nullptr, true, false));
    // The three entries cover a file with a spot, a URL that yields no resource, and a file
    // without a spot. The result should be two resources with spots 2 and -1, where -1 stands for
    // the missing spot; keeping the 1 of the middle entry would shift y.txt onto the wrong place.
    const QList<TSStagedURL> urls = {{QUrl::fromLocalFile(textFile(QStringLiteral("x.txt"))), 2, {}},
                                     {QUrl(QStringLiteral("https://example.invalid/gone.txt")), 1, {}},
                                     {QUrl::fromLocalFile(textFile(QStringLiteral("y.txt"))), std::nullopt, {}}};
    auto *child = stagingDocument(Staging::sharedController().openDocumentForURLs(urls, parent));
    ASSERT_NE(child, nullptr);
    // The child records its parent and takes over the example flag, which the parent got through
    // the fourth argument above.
    EXPECT_EQ(child->creationContext()->parentDocument, parent);
    EXPECT_TRUE(child->creationContext()->isExampleDocument);
    // Both files have to come in one addition, because the spots are matched to the resources by
    // index.
    ASSERT_EQ(child->additions.size(), 1);
    // The URL that gives no resource takes its spot with it.
    EXPECT_EQ(child->additions.first().spots, QList<int>({2, -1}));
    EXPECT_EQ(child->resources().first()->origin(), TSOrigin::FolderComparison);
}

TEST_F(URLStagingTest, ImageForAShortcutJoinsTheRecentImageComparison)
{
    auto *images = Staging::sharedController().makeDocumentForNewTSResources(resourcesNamed({"i1"}), std::nullopt,
                                                                             nullptr, false, false);
    ASSERT_NE(images, nullptr);
    // Sets which document counts as the recent one, so the image has a comparison to join.
    TSDocumentController::sharedDocumentController().setMostRecentlyUsedStillExistingDocument(images);
    // Counted after the image document exists, so an unchanged number means the image joined it
    // and one more means a new document.
    const qsizetype before = documentCount();
    const TSStagedURL image{QUrl::fromLocalFile(imageFile(QStringLiteral("shortcut.png"))), std::nullopt,
                            QStringLiteral("From Shortcut")};
    // The same document comes back, and the name given with the URL replaces the file name as the
    // display name.
    EXPECT_EQ(Staging::sharedController().documentForURL(image, true), images);
    EXPECT_EQ(images->resources().last()->displayName(), QStringLiteral("From Shortcut"));
    EXPECT_EQ(images->resources().last()->origin(), TSOrigin::ShortcutIntent);
    EXPECT_EQ(documentCount(), before);

    // A text file does not join the image comparison even though that is still the recent
    // document, so a second document is made.
    const TSStagedURL text{QUrl::fromLocalFile(textFile(QStringLiteral("shortcut.txt"))), std::nullopt, {}};
    TSDocument *made = Staging::sharedController().documentForURL(text, true);
    EXPECT_NE(made, images);
    EXPECT_EQ(documentCount(), before + 1);
    // A path with no file behind it gives null instead of an empty document.
    EXPECT_EQ(
        Staging::sharedController().documentForURL({QUrl::fromLocalFile(m_folder.filePath("none.txt")), {}, {}}, true),
        nullptr);
}

TEST_F(URLStagingTest, FileHistoryPutsTheFileOnSideA)
{
    auto *document = stagingDocument(Staging::sharedController().openFileHistoryForURL(
        QUrl::fromLocalFile(textFile(QStringLiteral("h.txt"))), QStringLiteral("History"), TSOrigin::FileOpen));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->names().label(), QStringLiteral("History"));
    EXPECT_TRUE(document->creationContext()->forceOpenHistory);
    ASSERT_EQ(document->additions.size(), 1);
    // A lone file is placed at 1 explicitly here, although spotsForFileVersions gives no spots for
    // a count of one.
    EXPECT_EQ(document->additions.first().spots, QList<int>({1}));
}

// A repository with two commits of one file and an edit on top.
class GitVersionsTest : public URLStagingTest
{
protected:
    // Leaves three contents of one file: "one" in the first commit, "two" in the second, "three"
    // only on disk. The base set-up runs first because the repository lies inside its folder.
    void SetUp() override
    {
        URLStagingTest::SetUp();
        m_repository = m_folder.filePath(QStringLiteral("repo"));
        QDir().mkpath(m_repository);
        // Naming the branch keeps the reference refs/heads/main valid whatever default branch the
        // machine's git is set to.
        git({"init", "-q", "-b", "main"});
        m_file = m_repository + QStringLiteral("/file.txt");
        writeFile(m_file, "one\n");
        git({"add", "file.txt"});
        git({"commit", "-q", "-m", "first"});
        // HEAD moves with each commit, so the hash has to be read before the next one is made.
        m_first = git({"rev-parse", "HEAD"});
        writeFile(m_file, "two\n");
        git({"commit", "-q", "-a", "-m", "second"});
        m_second = git({"rev-parse", "HEAD"});
        writeFile(m_file, "three\n");
    }
    // Runs git to its end in the repository and returns its output without the trailing newline,
    // so a hash can be compared directly. The name and address passed with -c let commits work on
    // a machine with no git identity. A failing command is reported with EXPECT, since ASSERT
    // cannot be used in a function that returns a value.
    QString git(const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(m_repository);
        process.start(QStringLiteral("git"),
                      QStringList{"-c", "user.name=Test", "-c", "user.email=test@example.invalid"} + arguments);
        process.waitForFinished();
        EXPECT_EQ(process.exitCode(), 0) << arguments.join(' ').toStdString();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    // The commit of each version after the file itself.
    static QStringList versionHashes(const TSDocument &document)
    {
        QStringList hashes;
        // The first resource is the file on disk and is skipped. Anything that is not a Git
        // version with a commit becomes "?", so it shows up as a mismatch instead of shortening
        // the list.
        for (const auto &resource : document.resources().mid(1)) {
            const auto *version = dynamic_cast<const TSGitResource *>(resource.get());
            hashes << (version && version->commit() ? version->commit()->commitHash() : QStringLiteral("?"));
        }
        return hashes;
    }

    QString m_repository;
    QString m_file;
    // Hash of the commit holding "one"; m_second is the hash of the one holding "two", which is
    // also HEAD.
    QString m_first;
    QString m_second;
};

TEST_F(GitVersionsTest, RevisionTokensBecomeVersions)
{
    struct Row
    {
        const char *name;
        QList<Token> tokens;
        QStringList versions;
        std::optional<QList<int>> spots;
    };
    // Unstaged or staged changes on their own are compared with HEAD, hence m_second. Beside a
    // commit the unstaged token adds nothing: two tokens give one version, so two resources and
    // spots 2 and 1. Two commits give three resources and spots 0, 1 and 2. In the last row the
    // commit text looks like a git option that names an output file; it yields no version, and the
    // file alone has no spots.
    const Row rows[] = {
        {"UnstagedIsTheLastCommit", {{Token::Unstaged, {}}}, {m_second}, QList<int>{2, 1}},
        {"UnstagedBesideACommitIsSkipped",
         {{Token::Unstaged, {}}, {Token::Commit, m_first}},
         {m_first},
         QList<int>{2, 1}},
        {"TwoCommitsAreAAndB",
         {{Token::Commit, m_first}, {Token::Commit, m_second}},
         {m_first, m_second},
         QList<int>{0, 1, 2}},
        {"OptionsNameNoVersion",
         {{Token::Option, QStringLiteral("--cached")}, {Token::Staged, {}}},
         {m_second},
         QList<int>{2, 1}},
        {"Reference", {{Token::Reference, QStringLiteral("refs/heads/main")}}, {m_second}, QList<int>{2, 1}},
        {"UnknownCommitIsLeftOut",
         {{Token::Commit, QStringLiteral("--output=") + m_folder.filePath("x")}},
         {},
         std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto *document = stagingDocument(Staging::sharedController().openDocumentForURLRevisionTokens(
            QUrl::fromLocalFile(m_file), row.tokens, nullptr));
        // Even the row without any version must open a document with the file in it.
        ASSERT_NE(document, nullptr);
        EXPECT_TRUE(document->creationContext()->forceOpenHistory);
        EXPECT_EQ(versionHashes(*document), row.versions);
        ASSERT_EQ(document->additions.size(), 1);
        EXPECT_EQ(document->additions.first().spots, row.spots);
        EXPECT_EQ(document->resources().first()->origin(), TSOrigin::Changeset);
    }
    // Had git taken the last row's text as an option, it could have written this file.
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath("x")));
}

TEST_F(GitVersionsTest, HistoryItemsBecomeVersionsAsGiven)
{
    const auto file = resourcesForPaths({m_file}).first();
    const auto repository = file->gitRepository();
    ASSERT_NE(repository, nullptr);
    // The newer commit is listed first, and the expected hashes keep that order, so the versions
    // are not sorted by age.
    const QList<TSLGitHistoryItem> items = {
        *TSLGitHistoryItem::withCommit(TSLGitCommit::commitForRevision(repository, m_second),
                                       QStringLiteral("file.txt")),
        *TSLGitHistoryItem::withCommit(TSLGitCommit::commitForRevision(repository, m_first),
                                       QStringLiteral("file.txt")),
    };
    auto *document = stagingDocument(
        Staging::sharedController().openDocumentForURLHistoryItems(QUrl::fromLocalFile(m_file), items, nullptr));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(versionHashes(*document), QStringList({m_second, m_first}));
}

} // namespace
