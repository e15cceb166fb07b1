/*
 * Tests how the staging controller handles diff invocations from the command line: when a caller
 * counts as the same as before, what origin, relative path and temporary state its files get, and
 * which documents they end up in. The fixture puts a hand-moved clock and an activation recorder
 * on the shared controller. Tests write real files, wrap them in an invocation with a caller name
 * and pid, and follow it to resources or to a document; others ask the path and status helpers
 * directly. The controller remembers callers and claims between calls, so the order of calls and
 * the time between them matter.
 */
#include "StagingTestSupport.h"
#include "TSSentFile.h"

#include "TSCLISerializedDiffInvocation.h"
#include "TSInvocationPaths.h"
#include "TSResourceManager.h"
#include "TSTemporaryResource.h"
#include "VLProcessInformation.h"

#include <QDir>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

using Staging = TSStagingController;

// A clock the test moves by hand, and the activations the staging asked for.
class CommandLineTest : public StagingTest
{
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        Staging &staging = Staging::sharedController();
        staging.callers().setClock([this] { return m_now; });
        staging.setApplicationActivator([this](TSDocument *document) { activations.append(document); });
    }
    void TearDown() override
    {
        // The clock and the activator capture this fixture, and the shared controller would go on
        // calling them after the test, so they are replaced before the fixture goes away.
        Staging &staging = Staging::sharedController();
        staging.callers().setClock(nullptr);
        staging.setApplicationActivator([](TSDocument *) {});
        StagingTest::TearDown();
    }
    void advance(qint64 seconds) { m_now = m_now.addSecs(seconds); }

    // The temporary flag has three states: true, false and not given. Without a value the staging
    // has to find out from the path whether the file is a snapshot, which the merge and snapshot
    // tests below depend on.
    TSCLISerializedFile serializedFile(const QString &path, std::optional<bool> temporary = false)
    {
        return TSSentFile(path, temporary);
    }
    // The files are sent as not temporary. A test that leaves this question to the staging builds
    // its list by hand.
    TSCLISerializedFileList fileListOf(const QStringList &paths, std::optional<QString> label = std::nullopt)
    {
        TSCLISerializedFileList list;
        for (const QString &path : paths)
            list.addFile(serializedFile(path));
        list.setLabel(std::move(label));
        return list;
    }
    // An invocation from this test process under the given caller name.
    static TSCLISerializedDiffInvocation invocationFrom(const QString &caller, qint32 pid = ::getpid())
    {
        TSCLISerializedDiffInvocation invocation;
        invocation.setParentPID(pid);
        invocation.setParentProcessName(caller);
        return invocation;
    }
    // Creates the missing parent folders first, since the relative part can be several levels
    // deep, as in r1/left/src/a.c.
    QString pathIn(const QString &relative, const QByteArray &content = "text\n")
    {
        const QString path = m_folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, content);
        return path;
    }

    // Each test starts a day after the one before: the shared controller remembers callers and claims.
    static inline int s_day = 0;
    // A day is far longer than both memories tested here, 30 seconds for the same caller and 300
    // seconds for a live claim, so both have run out when the next test begins.
    QDateTime m_now = QDateTime::fromSecsSinceEpoch(1'800'000'000 + 86'400 * ++s_day, Qt::UTC);
    QList<TSDocument *> activations;
};

// A caller is the same when its pid is the remembered one and at most 30 seconds have passed since
// the last call that counted. A call that comes too late still renews the memory: after the
// refusal at 31 seconds, the call 30 seconds later is the same again. Names are matched with
// regard to case, so python is ignored while Python counts, and it then matches the pid that git
// left behind.
TEST_F(CommandLineTest, SameCallerRule)
{
    struct Step
    {
        const char *caller;
        qint32 pid;
        qint64 secondsLater;
        bool same;
    };
    // git 4711 first; later steps count from the step before.
    const Step steps[] = {
        {"git", 4711, 0, false},
        {"git", 4711, 10, true},
        {"git", 4711, 31, false},
        {"git", 4711, 30, true},
        {"git", 4712, 1, false},
        // Other callers never count and leave the remembered caller alone.
        {"hg", 4712, 1, false},
        {"git", 4712, 1, true},
        {"python", 4713, 1, false},
        // The name only lets a caller count; the process decides.
        {"Python", 4712, 1, true},
        {"svn", 4713, 1, false},
        {"svn", 4713, 1, true},
    };
    Staging &staging = Staging::sharedController();
    for (const Step &step : steps) {
        SCOPED_TRACE(QStringLiteral("%1 %2 +%3")
                         .arg(QLatin1String(step.caller))
                         .arg(step.pid)
                         .arg(step.secondsLater)
                         .toStdString());
        // The question itself changes what the controller remembers, so each row builds on those
        // before it. Adding, moving or dropping a row can change the answers further down.
        advance(step.secondsLater);
        EXPECT_EQ(staging.callers().previousProcessWasSameAs(step.pid, QString::fromLatin1(step.caller)), step.same);
    }
    EXPECT_FALSE(staging.callers().previousProcessWasSameAs(4712, std::nullopt));
}

// One invocation is sent three times. The first makes its document active, the second comes 10
// seconds later and stays in the background, and the third comes after 31 seconds, just past the
// limit of 30, and is active again.
TEST_F(CommandLineTest, DiffFromTheSameCallerStaysInTheBackground)
{
    const QStringList paths = {pathIn("a.txt"), pathIn("b.txt")};
    auto invocation = invocationFrom(QStringLiteral("git"), 4711);
    invocation.setFileList(fileListOf(paths));
    Staging &staging = Staging::sharedController();
    const VLProcessInformation self(::getpid());

    struct Round
    {
        qint64 secondsLater;
        bool active;
    };
    for (const Round round : {Round{0, true}, Round{10, false}, Round{31, true}}) {
        SCOPED_TRACE(round.secondsLater);
        advance(round.secondsLater);
        activations.clear();
        auto *document = static_cast<StagingTestDocument *>(staging.makeDocumentForInvocation(invocation, self));
        ASSERT_NE(document, nullptr);
        // Returned before its files are in.
        EXPECT_TRUE(document->additions.isEmpty());
        EXPECT_EQ(document->creationContext()->makeNewDocumentActive, round.active);
        // The activation is checked only after this wait, so one that arrives together with the
        // files is seen as well.
        ASSERT_TRUE(spinUntil([&] { return !document->additions.isEmpty(); }));
        EXPECT_EQ(document->resources().size(), 2);
        EXPECT_EQ(activations.contains(document), round.active);
    }
}

// The name of the calling process picks the origin: git gives Git, the shell zsh gives TSDiff, and
// the server process of LLDB gives Debugger. Only the debugger's resources are dynamic among
// these.
TEST_F(CommandLineTest, ResourcesCarryTheCallersOrigin)
{
    struct Row
    {
        const char *caller;
        TSOriginValue origin;
        bool dynamic;
    };
    const Row rows[] = {
        {"git", TSOrigin::Git, false}, {"zsh", TSOrigin::TSDiff, false}, {"lldb-rpc-server", TSOrigin::Debugger, true}};
    const VLProcessInformation self(::getpid());
    int round = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.caller);
        // A folder of its own for each row keeps the paths apart, so a resource made for one
        // caller cannot turn up for the next.
        const QString path = pathIn(QStringLiteral("origin%1/x.txt").arg(round++));
        const auto resources = Staging::sharedController().resourcesForFileList(
            fileListOf({path}), invocationFrom(QString::fromLatin1(row.caller)), self);
        ASSERT_EQ(resources.size(), 1);
        EXPECT_EQ(resources.first()->origin(), row.origin);
        EXPECT_EQ(resources.first()->isDynamicResource(), row.dynamic);
    }
}

TEST_F(CommandLineTest, RelativePathsOfAFileList)
{
    struct Row
    {
        const char *name;
        QStringList files;
        std::optional<QString> givenRelativePath;
        QStringList relativePaths;
        QStringList filenames;
    };
    const Row rows[] = {
        {"SharedBelowSideFolders",
         {"r1/left/src/a.c", "r1/right/src/a.c"},
         std::nullopt,
         {"src/a.c", "src/a.c"},
         {"a.c", "a.c"}},
        {"EachKeepsItsOwn",
         {"r2/left/src/a.c", "r2/right/src/b.c"},
         std::nullopt,
         {"src/a.c", "src/b.c"},
         {"a.c", "b.c"}},
        {"NoSideFolder", {"r3/x/a.c", "r3/y/a.c"}, std::nullopt, {"", ""}, {"a.c", "a.c"}},
        {"GivenPathWins",
         {"r4/left/a.c", "r4/right/a.c"},
         QStringLiteral("lib/z.c"),
         {"lib/z.c", "lib/z.c"},
         {"z.c", "z.c"}},
    };
    const VLProcessInformation self(::getpid());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QStringList paths;
        for (const QString &file : row.files)
            paths << pathIn(file);
        auto list = fileListOf(paths);
        list.setRelativePath(row.givenRelativePath);
        const auto resources
            = Staging::sharedController().resourcesForFileList(list, invocationFrom(QStringLiteral("zsh")), self);
        ASSERT_EQ(resources.size(), row.files.size());
        for (qsizetype index = 0; index < resources.size(); ++index) {
            EXPECT_EQ(resources.at(index)->relativePath(), row.relativePaths.at(index));
            EXPECT_EQ(resources.at(index)->filename(), row.filenames.at(index));
        }
    }
}

// A path inside the work tree is taken relative to it. Both are cleaned first, so
// /w/src/../src/a.c under /w/ gives src/a.c. Whole folder names are compared: /work/a.c does not
// lie in /w, although the text begins alike. The work tree itself has nothing below it and gives
// no value.
TEST_F(CommandLineTest, RelativePathOfAPath)
{
    struct Row
    {
        const char *path;
        const char *workTree;
        std::optional<QString> expected;
    };
    // Outside the work tree a side folder decides, so /t/before/x/y.c gives x/y.c. With two of
    // them in a path the outer one counts: /t/after/left/y.c keeps left/y.c.
    const Row rows[] = {
        {"/w/src/a.c", "/w", QStringLiteral("src/a.c")},
        {"/w/src/../src/a.c", "/w/", QStringLiteral("src/a.c")},
        {"/work/a.c", "/w", std::nullopt},
        {"/w", "/w", std::nullopt},
        {"/t/before/x/y.c", "/w", QStringLiteral("x/y.c")},
        {"/t/output", "", std::nullopt},
        {"/t/after/left/y.c", "", QStringLiteral("left/y.c")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(
            TSInvocationPaths::relativePathOfPath(QString::fromLatin1(row.path), QString::fromLatin1(row.workTree)),
            row.expected);
    }
}

// The file name carries the display name as Base64, then optionally # and a second name, then @
// and a rest that is ignored. Base64 uses neither # nor @, so the marks cannot be mistaken for
// part of the encoded name. With two # marks only the first name is kept. Without an @, or when
// the first part is not valid Base64, the result is empty.
TEST_F(CommandLineTest, DebuggerDisplayNames)
{
    const QString expected = QString::fromLatin1(QByteArray("Expected").toBase64());
    struct Row
    {
        QString fileName;
        QString displayName;
    };
    const Row rows[] = {
        {expected + QStringLiteral("#actual@1.txt"), QStringLiteral("Expected ➙ actual")},
        {expected + QStringLiteral("@1.txt"), QStringLiteral("Expected")},
        {expected + QStringLiteral("#a#b@1"), QStringLiteral("Expected")},
        {expected + QStringLiteral("#actual.txt"), QString()},
        {QStringLiteral("plain.txt"), QString()},
        {QStringLiteral("!!!#actual@1.txt"), QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.fileName.toStdString());
        EXPECT_EQ(TSInvocationPaths::debuggerDisplayNameForPath(QStringLiteral("/tmp/x/") + row.fileName),
                  row.displayName);
    }
}

// The status arrives as a plain number. The values 0 to 4 each have their own item status, and
// numbers outside that range, here 7 and -1, become Changed.
TEST_F(CommandLineTest, ChangesetItemStatus)
{
    using Item = TSChangesetItem;
    const std::pair<qint64, Item::Status> rows[]
        = {{0, Item::Changed}, {1, Item::Added},   {2, Item::Deleted}, {3, Item::Moved},
           {4, Item::Copied},  {7, Item::Changed}, {-1, Item::Changed}};
    for (const auto &[fileListStatus, itemStatus] : rows)
        EXPECT_EQ(Item::statusOfFileListStatus(fileListStatus), itemStatus) << fileListStatus;
}

// All three files lie in folders named like git's blob copies and are sent without a temporary
// flag, so the path alone would make each a snapshot. Being named as the output exempts the third
// one, whose resource must keep pointing at the real file for the merge result to land there.
TEST_F(CommandLineTest, MergeOutputIsNeverTemporary)
{
    const QString left = pathIn("git-blob-Ab12/left.txt");
    const QString right = pathIn("git-blob-Cd34/right.txt");
    const QString output = pathIn("m/git-blob-Ef56/output.txt");
    TSCLISerializedFileList list;
    for (const QString &path : {left, right, output})
        list.addFile(serializedFile(path, std::nullopt));
    TSCLISerializedMerge merge;
    merge.setFileList(list);
    merge.setOutputFile(serializedFile(output, std::nullopt));
    auto invocation = invocationFrom(QStringLiteral("git"));
    invocation.setMerge(merge);

    // The sides are git's snapshots; the output lies among them too.
    const auto resources
        = Staging::sharedController().resourcesForFileList(list, invocation, VLProcessInformation(::getpid()));
    ASSERT_EQ(resources.size(), 3);
    EXPECT_TRUE(resources.at(0)->isTemporaryResource());
    EXPECT_TRUE(resources.at(1)->isTemporaryResource());
    EXPECT_FALSE(resources.at(2)->isTemporaryResource());
    // Compared by the canonical path, with links resolved, because the test folder may itself be
    // reached through a link.
    EXPECT_EQ(resources.at(2)->dataURL(), QUrl::fromLocalFile(QFileInfo(output).canonicalFilePath()));
}

// Files and folders under /tmp are the user's; only what git made is a
// snapshot, and a snapshot folder is copied only for a caller that will not
// wait for the comparison.
TEST_F(CommandLineTest, OnlyGitsCopiesAreSnapshotsAndOnlyANonWaitingCallersFolderIsCopied)
{
    // Lies directly under /tmp, as the test is about what counts as a snapshot there. The folder
    // is removed again when scratch goes out of scope.
    QTemporaryDir scratch(QStringLiteral("/tmp/ts-staging-XXXXXX"));
    ASSERT_TRUE(scratch.isValid());
    const auto make = [&](const QString &relative) {
        const QString path = scratch.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, "text\n");
        return path;
    };
    const QString userFile = make("work/a.txt");
    // make writes a file, and the row then sends the folder around it, so the folder exists and
    // has content.
    const QString userFolder = QFileInfo(make("fa/x.txt")).path();
    const QString blob = make("git-blob-Xy12/a.txt");
    const QString difftoolFolder = QFileInfo(make("git-difftool.Q1/left/x.txt")).path();

    struct Row
    {
        QString path;
        bool wait;
        bool temporary;
        bool copied;
        QString maker;
    };
    // The blob row shows that a single snapshot file is copied even for a waiting caller. The last
    // two rows send the same folder and differ only in the waiting, which alone decides whether it
    // is copied.
    const Row rows[] = {
        {userFile, false, false, false, ""},
        {userFolder, false, false, false, ""},
        {blob, true, true, true, "git difftool"},
        {difftoolFolder, true, true, false, "git difftool"},
        {difftoolFolder, false, true, true, "git difftool"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(qPrintable(row.path + (row.wait ? " waiting" : "")));
        TSCLISerializedFileList list;
        list.addFile(serializedFile(row.path, std::nullopt));
        auto invocation = invocationFrom(QStringLiteral("git"));
        invocation.setWaitForTabClose(row.wait);
        const auto resources
            = Staging::sharedController().resourcesForFileList(list, invocation, VLProcessInformation(::getpid()));
        ASSERT_EQ(resources.size(), 1);
        // The cast gives null for an ordinary resource, which the check of the maker below treats
        // as an empty name.
        const auto *snapshot = dynamic_cast<const TSTemporaryResource *>(resources.first().get());
        EXPECT_EQ(resources.first()->isTemporaryResource(), row.temporary);
        // A resource that points somewhere other than the path sent is a copy, so this comparison
        // shows whether one was made.
        EXPECT_EQ(resources.first()->dataURL() != QUrl::fromLocalFile(row.path), row.copied);
        EXPECT_EQ(snapshot ? snapshot->snapshotMaker() : QString(), row.maker);
        if (row.copied) {
            // The copy outlives the caller's folder.
            const QString copy = resources.first()->dataURL().toLocalFile();
            // For a folder the file inside is looked up, which shows that the content was copied
            // and not just an empty folder.
            const QString probe = QFileInfo(copy).isDir() ? copy + QStringLiteral("/x.txt") : copy;
            EXPECT_TRUE(QFileInfo::exists(probe)) << qPrintable(probe);
        }
        // Hands the resources back before the next row, since two rows ask for the same folder.
        TSResourceManager::sharedManager().removeResources(resources);
    }
}

// A claim is held under the pid and the caller name joined by a colon, so git 4711 holds one that
// git 4712 does not share. An invocation with neither gives 0 and an empty name. The limit is
// inclusive: the claim still holds at 300 seconds and is gone at 301.
TEST_F(CommandLineTest, LiveClaimsLastFiveMinutes)
{
    Staging &staging = Staging::sharedController();
    auto partial = invocationFrom(QStringLiteral("git"), 4711);
    partial.setPartialChangeset(TSCLISerializedPartialChangeset());
    auto other = invocationFrom(QStringLiteral("git"), 4712);
    other.setPartialChangeset(TSCLISerializedPartialChangeset());
    // Has the same pid and name as the claimed invocation, so only the lack of a partial changeset
    // can explain why it is not claimed.
    auto plain = invocationFrom(QStringLiteral("git"), 4711);

    EXPECT_EQ(TSInvocationCallers::liveClaimKeyForInvocation(partial), QStringLiteral("4711:git"));
    EXPECT_EQ(TSInvocationCallers::liveClaimKeyForInvocation(TSCLISerializedDiffInvocation()), QStringLiteral("0:"));
    EXPECT_FALSE(staging.callers().isInvocationClaimedByLive(partial));
    staging.callers().claimInvocationForLive(partial);
    advance(300);
    EXPECT_TRUE(staging.callers().isInvocationClaimedByLive(partial));
    EXPECT_FALSE(staging.callers().isInvocationClaimedByLive(other));
    // Only partial changesets are ever claimed.
    EXPECT_FALSE(staging.callers().isInvocationClaimedByLive(plain));
    advance(1);
    EXPECT_FALSE(staging.callers().isInvocationClaimedByLive(partial));
}

// Four files are sent under the label Review. The two texts join the document that has this label,
// the image gets a new document, which is the one returned, and the last file is only reported.
TEST_F(CommandLineTest, LabelledDocumentsTakeTheFilesTheyCanShow)
{
    Staging &staging = Staging::sharedController();
    auto *review = staging.makeDocumentForNewTSResources(resourcesNamed({"t1"}), std::nullopt, nullptr, false, false);
    ASSERT_NE(review, nullptr);
    review->names().setLabel(QStringLiteral("Review"));
    // Holds a text file just as the labelled document does. That it still has one resource at the
    // end shows that the label, and not the kind of file, chose the target.
    auto *unlabelled
        = staging.makeDocumentForNewTSResources(resourcesNamed({"t2"}), std::nullopt, nullptr, false, false);
    const qsizetype before = documentCount();
    // Lets the work for the two documents above finish and drops what it reported, so the one
    // report counted at the end belongs to this invocation.
    settle();
    reports.clear();

    auto invocation = invocationFrom(QStringLiteral("zsh"));
    invocation.setFileList(fileListOf({pathIn("l/a.txt"), imageFile(QStringLiteral("l.png")), pathIn("l/c.txt"),
                                       unsupportedFile(QStringLiteral("l.bin"))},
                                      QStringLiteral("Review")));
    auto *result = static_cast<StagingTestDocument *>(staging.openDocumentForTSDiffInvocation(invocation));
    ASSERT_NE(result, nullptr);
    // The image needed a document of its own, which carries the label too.
    EXPECT_EQ(documentCount(), before + 1);
    EXPECT_NE(result, review);
    EXPECT_EQ(result->names().label(), QStringLiteral("Review"));
    EXPECT_EQ(result->activeScopeIdentifier(), TSScopeViewControlling::TSImageScopeIdentifier);
    QStringList reviewFiles;
    for (const auto &resource : review->resources())
        reviewFiles << resource->filename();
    // The document keeps its own file first, and the new ones follow in the order they were sent,
    // with the image left out between them.
    EXPECT_EQ(reviewFiles, QStringList({"t1.txt", "a.txt", "c.txt"}));
    EXPECT_EQ(unlabelled->resources().size(), 1);
    EXPECT_TRUE(review->hasLoadedInitially());
    EXPECT_TRUE(result->hasLoadedInitially());
    settle();
    // The file no scope shows is reported once.
    ASSERT_EQ(reports.size(), 1);
    ASSERT_EQ(reports.first().unsupported.size(), 1);
    EXPECT_EQ(reports.first().unsupported.first()->filename(), QStringLiteral("l.bin"));
}

// An empty file list gives no value instead of the identifier of an empty document, and the
// unchanged count shows that none was left open.
TEST_F(CommandLineTest, InvocationWithoutFilesGivesNoDocument)
{
    auto invocation = invocationFrom(QStringLiteral("git"));
    invocation.setFileList(TSCLISerializedFileList());
    const qsizetype before = documentCount();
    EXPECT_EQ(Staging::sharedController().GUIDForDocumentWithTSDiffInvocation(invocation), std::nullopt);
    EXPECT_EQ(documentCount(), before);
}

// The identifier can be returned before the files are in. The document is therefore looked up by
// it first, and its two resources are awaited afterwards. It is a new document that took its label
// from the file list.
TEST_F(CommandLineTest, DelegateAnswersTheDocumentsIdentifier)
{
    auto invocation = invocationFrom(QStringLiteral("zsh"));
    invocation.setFileList(fileListOf({pathIn("g/a.txt"), pathIn("g/b.txt")}, QStringLiteral("Fresh")));
    const auto guid = Staging::sharedController().GUIDForDocumentWithTSDiffInvocation(invocation);
    ASSERT_TRUE(guid.has_value());
    const auto &documents = TSDocumentController::sharedDocumentController().documents();
    const auto found = std::ranges::find_if(documents, [&](TSDocument *document) { return document->guid() == *guid; });
    ASSERT_NE(found, documents.end());
    EXPECT_EQ((*found)->names().label(), QStringLiteral("Fresh"));
    ASSERT_TRUE(spinUntil([&] { return (*found)->resources().size() == 2; }));
}

} // namespace
