/*
 * Runs staged merge choices between two folder trees, A and B, and checks what is then on disk, in
 * the Trash and in the reported error. The fixture tests write files, open the pair, stage rows
 * and commit: 0x11 copies A to B, 0x12 copies B to A, and 0x21 makes B's folder a clone of A's.
 * Some tests hold a file operation at a gate, so that they can cancel, overlap or tear down at a
 * known point of the run. XDG_DATA_HOME and the set of active commits outlast a test, so a test
 * that changes either puts it back.
 */
#include "FolderCopyTestSupport.h"
#include "TSCoreAdditions.h"
#include "TSFolderMergeErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The same names in precomposed and decomposed form.
const QString kCafeNFC = QStringLiteral("caf\u00e9.txt");
// In NFC the i and the U+0308 after it become the single U+00EF. The two spellings look alike but
// differ in bytes, so a test can tell which one a file was written under.
const QString kNaiveNFD = QStringLiteral("nai\u0308ve.txt");
const QString kResumeNFD = QStringLiteral("re\u0301sume\u0301.txt");

// googletest builds a new fixture object for each TEST_F. The path helpers return native bytes
// because the results go straight to calls such as chmod and mkdir.
class TSFolderCopyRunTest : public testing::Test
{
protected:
    QByteArray pathA(const QString &relative) const { return f.pair.a.nativePath(relative); }
    QByteArray pathB(const QString &relative) const { return f.pair.b.nativePath(relative); }

    // Files a.txt, b.txt and c.txt on both sides with different bytes.
    void writeThreeDifferentFiles()
    {
        // Both sides have the same length, "new a.txt" against "old a.txt", and differ only in
        // content. The content also tells a later check whether a file was replaced or left alone.
        for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
            f.pair.a.writeFile(QString::fromUtf8(name), QByteArray("new ") + name);
            f.pair.b.writeFile(QString::fromUtf8(name), QByteArray("old ") + name);
        }
    }

    FolderScopeFixture f;
};

} // namespace

TEST_F(TSFolderCopyRunTest, AddsReplacesAndClonesWhateverTheNames)
{
    const QStringList replaced = {"with space.txt", "quote\"d'.txt", "-leading.txt", kCafeNFC, kNaiveNFD};
    for (const QString &name : replaced) {
        f.pair.a.writeFile(name, "new " + name.toUtf8());
        f.pair.b.writeFile(name, "old " + name.toUtf8());
    }
    f.pair.a.writeFile(kResumeNFD, "added");
    f.pair.a.makeSymbolicLink("target-a", QStringLiteral("link"));
    f.pair.b.makeSymbolicLink("target-b", QStringLiteral("link"));
    for (FolderFixture *side : {&f.pair.a, &f.pair.b})
        side->makeFolder(QStringLiteral("tree"));
    f.pair.a.makeFolder(QStringLiteral("tree/sub"));
    f.pair.a.writeFile(QStringLiteral("tree/x"), "new x");
    f.pair.a.writeFile(QStringLiteral("tree/sub/y"), "y");
    f.pair.b.writeFile(QStringLiteral("tree/x"), "old x");
    f.pair.b.writeFile(QStringLiteral("tree/old"), "only in B");
    f.open();

    // Rows are looked up by precomposed path even when the name on disk is decomposed, while the
    // comparison of the two sides below uses the original spelling.
    QStringList rows;
    for (const QString &name : replaced)
        rows << "/" + name.normalized(QString::NormalizationForm_C);
    rows << "/" + kResumeNFD.normalized(QString::NormalizationForm_C) << QStringLiteral("/link");
    stageRows(f, 0x11, rows);
    // A clone replaces the folder as a whole instead of merging into it: tree/sub/y arrives in B,
    // and tree/old, which A lacks, goes.
    stageRows(f, 0x21, {QStringLiteral("/tree")});
    const CopyRunOutcome outcome = commitAndWait(*f.controller);
    ASSERT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();
    EXPECT_TRUE(outcome.finished);

    for (const QString &name : replaced + QStringList{kResumeNFD, QStringLiteral("link"), QStringLiteral("tree")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(diffAgrees(pathA(name), pathB(name)));
    }
    // Decomposed names are written under their own bytes, with no precomposed twin.
    EXPECT_FALSE(itemExists(pathB(kNaiveNFD.normalized(QString::NormalizationForm_C))));
    EXPECT_FALSE(itemExists(pathB(kResumeNFD.normalized(QString::NormalizationForm_C))));
    EXPECT_FALSE(itemExists(pathB(QStringLiteral("tree/old"))));
    EXPECT_TRUE(temporaryCopiesBelow(f.pair.b.nativePath()).isEmpty());
    EXPECT_TRUE(f.controller->mergeChoiceCount() == 0 && !f.document.isDocumentEdited());

    // Every replaced item is in the Trash under its original place, with its old bytes.
    const QString listing = trashListing();
    for (const QString &name : replaced + QStringList{QStringLiteral("link"), QStringLiteral("tree")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(listing.contains(QFile::decodeName(pathB(name)))) << listing.toStdString();
    }
    // Replaced files lie directly in Trash/files, while the cloned folder went there in one piece,
    // so its old child is found at tree/old. These fixed paths hold only while no earlier item of
    // the same name is in the Trash.
    const QString trashFiles = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/");
    EXPECT_EQ(fileContents(QFile::encodeName(trashFiles + QStringLiteral("-leading.txt"))), "old -leading.txt");
    EXPECT_EQ(fileContents(QFile::encodeName(trashFiles + QStringLiteral("tree/old"))), "only in B");
}

TEST_F(TSFolderCopyRunTest, DestinationLinkedOutsideItsFolderIsNeverWritten)
{
    QTemporaryDir outside;
    f.pair.a.makeFolder(QStringLiteral("out"));
    f.pair.a.writeFile(QStringLiteral("out/f"), "a");
    f.pair.a.writeFile(QStringLiteral("out/g"), "a");
    // B's out is a link to a folder elsewhere, so B's path for /out/f leads outside the tree.
    // There, f would be an addition and g, created below, a replacement.
    f.pair.b.makeSymbolicLink(QFile::encodeName(outside.path()), QStringLiteral("out"));
    QFile(outside.filePath(QStringLiteral("g"))).open(QIODevice::WriteOnly);
    f.open();
    stageRows(f, 0x11, {QStringLiteral("/out/f"), QStringLiteral("/out/g")});
    const QString trashBefore = trashListing();

    const CopyRunOutcome outcome = commitAndWait(*f.controller);
    EXPECT_EQ(outcome.error.domain(), TSFileMergeErrorDomain);
    EXPECT_EQ(outcome.error.code(), TSFileMergeErrorCopyFailed);
    EXPECT_EQ(outcome.error.userInfo().value(TSFileMergeErrorRelativeFilePathKey).toString(), QStringLiteral("/out/f"));
    // Neither row may leave a trace: no f has appeared, and g has not been moved to the Trash.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("g")});
    EXPECT_EQ(trashListing(), trashBefore);
}

TEST_F(TSFolderCopyRunTest, UnreadableSourceStopsTheRunAndLeavesTheDestinationAsItWas)
{
    // Root reads everything: the run itself goes to an unprivileged user.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("TS_FOLDER_COPY_UNPRIVILEGED")) {
        const QStringList unprivileged
            = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
        // Listing the tests runs none of them, but shows whether the other user can reach and
        // execute this program. If setpriv is missing, waitForFinished returns false, and the test
        // is skipped instead of failing.
        QProcess probe;
        probe.setWorkingDirectory(QDir::tempPath());
        probe.start(QStringLiteral("setpriv"),
                    unprivileged
                        + QStringList{QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_list_tests")});
        if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            GTEST_SKIP() << "an unprivileged user cannot run this test program from where it lies";
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Marks the child so that it runs the body below and never starts a child of its own.
        // TMPDIR is set too, because an inherited one may point where the other user cannot write.
        environment.insert(QStringLiteral("TS_FOLDER_COPY_UNPRIVILEGED"), QStringLiteral("1"));
        environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setWorkingDirectory(QDir::tempPath());
        child.start(QStringLiteral("setpriv"),
                    unprivileged
                        + QStringList{QCoreApplication::applicationFilePath(),
                                      QStringLiteral("--gtest_filter=TSFolderCopyRunTest."
                                                     "UnreadableSourceStopsTheRunAndLeavesTheDestinationAsItWas")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // googletest also exits with 0 when the filter matches nothing or the test is skipped.
        // Only the count of one passed test shows that the body ran.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }
    writeThreeDifferentFiles();
    f.open();
    // Access is taken away after the open, so the failure is met during the run, between an item
    // that succeeds and one that has not started.
    ASSERT_EQ(::chmod(pathA(QStringLiteral("b.txt")).constData(), 0), 0);
    stageRows(f, 0x11, {QStringLiteral("/a.txt"), QStringLiteral("/b.txt"), QStringLiteral("/c.txt")});
    const CopyRunOutcome outcome = commitAndWait(*f.controller);
    EXPECT_EQ(outcome.error.code(), TSFileMergeErrorCopyFailed);
    EXPECT_EQ(outcome.error.userInfo().value(TSFileMergeErrorFileNameKey).toString(), QStringLiteral("b.txt"));
    // The list holds the failed item and what follows it. a.txt was finished before the error and
    // stays replaced: a failing run does not undo earlier items.
    EXPECT_EQ(outcome.error.userInfo().value(TSFileMergeItemsNotCarriedOutKey).toStringList(),
              (QStringList{"/b.txt", "/c.txt"}));
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(fileContents(pathB(QStringLiteral("a.txt"))), "new a.txt");
    EXPECT_EQ(fileContents(pathB(QStringLiteral("b.txt"))), "old b.txt");
    EXPECT_EQ(fileContents(pathB(QStringLiteral("c.txt"))), "old c.txt");
    EXPECT_TRUE(temporaryCopiesBelow(f.pair.b.nativePath()).isEmpty());
    ::chmod(pathA(QStringLiteral("b.txt")).constData(), 0644);
}

TEST_F(TSFolderCopyRunTest, CancelAtEachStageLeavesEveryItemWholeOrUntouched)
{
    const struct
    {
        const char *name;
        // An item is replaced in three operations: a copy is made under a temporary name, the old
        // item goes to the Trash, and the copy is renamed into place. A cancel during the first
        // two still leaves the old a.txt where it was.
        GRNLFileOperation::Type heldAt;
        const char *firstItemAfterwards;
    } cases[] = {
        {"copying", GRNLFileOperation::Copy, "old a.txt"},
        {"moving to the Trash", GRNLFileOperation::Trash, "old a.txt"},
        // Once the old item is in the Trash, the copy still takes its place.
        {"renaming into place", GRNLFileOperation::Move, "new a.txt"},
    };
    writeThreeDifferentFiles();
    f.open();
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        for (const char *name : {"a.txt", "b.txt"})
            f.pair.b.writeFile(QString::fromUtf8(name), QByteArray("old ") + name);
        f.open();
        stageRows(f, 0x11, {QStringLiteral("/a.txt"), QStringLiteral("/b.txt")});
        CopyRunOutcome outcome;
        {
            // The order matters: the cancel must arrive while the operation is held, since
            // releasing the gate first could let the run pass the stage under test. The last wait
            // is needed because the callback writes to outcome by reference.
            FileOperationGate gate(testCase.heldAt);
            auto done = std::make_shared<bool>(false);
            f.controller->commitMergeChoices(nullptr, [&outcome, done](const PLError &error, bool finished) {
                outcome.error = error;
                outcome.finished = finished;
                *done = true;
            });
            waitUntil([&gate] { return gate.reached(); });
            f.controller->cancelCurrentCommit();
            gate.release();
            waitUntil([done] { return *done; });
        }
        EXPECT_EQ(outcome.error.code(), TSFileMergeErrorCancelled);
        EXPECT_EQ(fileContents(pathB(QStringLiteral("a.txt"))), testCase.firstItemAfterwards);
        EXPECT_EQ(fileContents(pathB(QStringLiteral("b.txt"))), "old b.txt");
        EXPECT_TRUE(temporaryCopiesBelow(f.pair.b.nativePath()).isEmpty());
        EXPECT_EQ(f.controller->mergeChoiceCount(), 0u);
    }
}

TEST_F(TSFolderCopyRunTest, UnusableTrashStopsBeforeAnythingIsDeleted)
{
    writeThreeDifferentFiles();
    f.open();
    stageRows(f, 0x11, {QStringLiteral("/a.txt")});
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    QTemporaryDir blocked;
    const QString notAFolder = blocked.filePath(QStringLiteral("file"));
    QFile(notAFolder).open(QIODevice::WriteOnly);
    // No Trash folder can be created below a plain file. The variable applies to the whole
    // process, so it is restored right after the run.
    qputenv("XDG_DATA_HOME", QFile::encodeName(notAFolder));
    const CopyRunOutcome outcome = commitAndWait(*f.controller);
    qputenv("XDG_DATA_HOME", dataHome);

    EXPECT_EQ(outcome.error.code(), TSFileMergeErrorTrashFailed);
    EXPECT_EQ(fileContents(pathB(QStringLiteral("a.txt"))), "old a.txt");
    EXPECT_TRUE(temporaryCopiesBelow(f.pair.b.nativePath()).isEmpty());
}

TEST_F(TSFolderCopyRunTest, OverlappingRunsOfTwoControllersAreRefused)
{
    writeThreeDifferentFiles();
    f.open();
    TSFolderScopeDataController second(nullptr);
    second.setFileArrayController(&f.files);
    // These two calls report sides A and B to the second controller as complete, in place of
    // updates from its own observer.
    second.dataObserverStatusDidUpdateForFile(second.dataObserver(), TSScopeDataUpdateStatusComplete, f.pair.a.root(),
                                              f.files.selectionA(), QStringLiteral("A"));
    second.dataObserverStatusDidUpdateForFile(second.dataObserver(), TSScopeDataUpdateStatusComplete, f.pair.b.root(),
                                              f.files.selectionB(), QStringLiteral("B"));
    stageRows(f, 0x11, {QStringLiteral("/a.txt")});
    // This is the opposite direction for the same row: it would overwrite A's a.txt while the
    // first run is copying from it.
    second.stageMergeChoice(0x12, {f.row(QStringLiteral("/a.txt"))});
    {
        FileOperationGate gate(GRNLFileOperation::Copy);
        bool firstDone = false;
        f.controller->commitMergeChoices(nullptr, [&firstDone](const PLError &, bool) { firstDone = true; });
        waitUntil([&gate] { return gate.reached(); });
        PLError refused;
        // A refusal is reported before commitMergeChoices returns, so refused can be checked
        // without waiting. The first run is still held at the gate, which makes the overlap
        // certain.
        second.commitMergeChoices(nullptr, [&refused](const PLError &error, bool) { refused = error; });
        EXPECT_EQ(refused.code(), TSFileMergeErrorOverlap);
        EXPECT_TRUE(refused.localizedDescription().contains(QStringLiteral("“a.txt”")));
        // The same run refuses a second commit too, without disturbing the first.
        PLError again;
        f.controller->commitMergeChoices(nullptr, [&again](const PLError &error, bool) { again = error; });
        // The controller whose own run is in progress gets a different code: its choice is already
        // under way, so nothing is left to start.
        EXPECT_EQ(again.code(), TSFileMergeErrorNothingToRun);
        gate.release();
        waitUntil([&firstDone] { return firstDone; });
    }
    EXPECT_EQ(fileContents(pathB(QStringLiteral("a.txt"))), "new a.txt");
    second.setFileArrayController(nullptr);
}

TEST(TSFolderActiveCommitsTest, OverlapIsFoundThroughLinks)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("real/inner"));
    QFile::link(folder.filePath(QStringLiteral("real")), folder.filePath(QStringLiteral("alias")));
    // The running folder is registered by its real path, so candidates written through alias have
    // to be resolved before comparing, even alias/inner/file, which does not exist.
    const QSet<QUrl> running = {QUrl::fromLocalFile(folder.filePath(QStringLiteral("real/inner")))};
    TSFolderScopeMergeController::addURLsToActiveCommits(running);
    const struct
    {
        // A place is refused when it is the running folder, lies below it or contains it: alias
        // resolves to real, the parent of real/inner. real/other is only a sibling, and realm
        // merely shares its first letters with real.
        const char *path;
        bool free;
    } cases[]
        = {{"alias/inner/file", false}, {"alias", false}, {"real/inner", false}, {"real/other", true}, {"realm", true}};
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.path);
        const QSet<QUrl> urls = {QUrl::fromLocalFile(folder.filePath(QString::fromUtf8(testCase.path)))};
        PLError error;
        EXPECT_EQ(TSFolderScopeMergeController::preflightURLs(&urls, &error), testCase.free);
        EXPECT_EQ(error.code(), testCase.free ? 0 : TSFileMergeErrorOverlap);
    }
    PLError error;
    EXPECT_FALSE(TSFolderScopeMergeController::preflightURLs(nullptr, &error));
    EXPECT_EQ(error.code(), TSFileMergeErrorNoURLs);
    // The set is static and outlives this test, so an entry left in it would make later preflights
    // of the same place fail.
    TSFolderScopeMergeController::removeURLsFromActiveCommits(running);
}

TEST_F(TSFolderCopyRunTest, ProgressWeighsItemsBySizeOrByCountWhenAllAreEmpty)
{
    const struct
    {
        QByteArray first;
        QByteArray second;
        // One value is expected after each item. Sizes 1 and 3 give 1 / 4 = 0.25, then 4 / 4 =
        // 1.0. Two empty files have a total size of 0, which cannot be divided by, so they count
        // equally: 1 / 2 = 0.5, then 1.0. These fractions are exact in binary, so the doubles can
        // be compared directly.
        QList<double> expected;
    } cases[] = {{"1", "333", {0.25, 1.0}}, {"", "", {0.5, 1.0}}};
    int round = 0;
    for (const auto &testCase : cases) {
        // Names change with the round (a0 and b0, then a1 and b1), so the second round adds new
        // files instead of meeting those already copied.
        const QString first = QStringLiteral("a%1").arg(round);
        const QString second = QStringLiteral("b%1").arg(round++);
        f.pair.a.writeFile(first, testCase.first);
        f.pair.a.writeFile(second, testCase.second);
        f.open();
        stageRows(f, 0x11, {"/" + first, "/" + second});
        const CopyRunOutcome outcome = commitAndWait(*f.controller);
        EXPECT_TRUE(outcome.error.isNull());
        EXPECT_EQ(outcome.totalProgress, testCase.expected);
    }
}

TEST_F(TSFolderCopyRunTest, ControllerGoingAwayMidRunLeavesItemsWholeAndItsPlacesFree)
{
    writeThreeDifferentFiles();
    f.open();
    stageRows(f, 0x11, {QStringLiteral("/a.txt"), QStringLiteral("/b.txt")});
    const QSet<QUrl> places = {f.row(QStringLiteral("/a.txt"))->fileRepB()->url()};
    {
        FileOperationGate gate(GRNLFileOperation::Trash);
        f.controller->commitMergeChoices(nullptr, nullptr);
        waitUntil([&gate] { return gate.reached(); });
        // The gate opens before the teardown, so the Trash step may or may not complete before the
        // controller is gone. That is why a.txt may end up old or new, but nothing in between.
        gate.release();
        f.controller->setFileArrayController(nullptr);
        f.controller.reset();
    }
    PLError error;
    // A place left registered would block later commits there, with no controller remaining to
    // remove it.
    EXPECT_TRUE(TSFolderScopeMergeController::preflightURLs(&places, &error));
    const QByteArray first = fileContents(pathB(QStringLiteral("a.txt")));
    EXPECT_TRUE(first == "new a.txt" || first == "old a.txt") << first.toStdString();
    EXPECT_EQ(fileContents(pathB(QStringLiteral("b.txt"))), "old b.txt");
    EXPECT_TRUE(temporaryCopiesBelow(f.pair.b.nativePath()).isEmpty());
    f.controller = std::make_unique<TSFolderScopeDataController>(nullptr);
}

namespace {

// Every entry below a folder, by path relative to it, links not followed.
QStringList entriesBelow(const QByteArray &folder)
{
    // Results begin with a slash, as in /d0/f1, so callers can append them to a folder path;
    // folder itself must not end in one. The System filter is what includes dangling links.
    // Sorting makes two lists comparable, since the iterator promises no order.
    QStringList found;
    QDirIterator walk(QFile::decodeName(folder), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        found << walk.next().mid(QFile::decodeName(folder).size());
    found.sort();
    return found;
}

// A tree of folders, some empty and some nested empty, files of modes 0600
// and 0755 and links (relative, absolute, dangling), each with its own
// modification time in the past; a folder's time is set after its contents.
void writeTree(FolderFixture &side, const QString &top, int seed)
{
    side.makeFolder(top);
    QStringList folders{top};
    for (int index = 0; index < 4 + seed % 3; ++index) {
        // The arithmetic gives the same tree for the same seed. Seed 1 makes five folders: d0, d1
        // and d2 at the top, then (3 * 7 + 1) % 4 = 2 puts d3 in d1, and (4 * 7 + 1) % 5 = 4 puts
        // d4 in d3. At index 0 the list has one entry, so d0 is always directly below top, where
        // the dangling link needs it.
        const QString folder = folders.at((index * 7 + seed) % folders.size()) + QStringLiteral("/d%1").arg(index);
        side.makeFolder(folder);
        folders << folder;
    }
    side.makeFolder(top + QStringLiteral("/empty"));
    side.makeFolder(top + QStringLiteral("/nested/empty/deeper"));
    for (int index = 0; index < 6; ++index) {
        const QString file = folders.at((index * 5 + seed) % folders.size()) + QStringLiteral("/f%1").arg(index);
        side.writeFile(file, QByteArray::number(seed * 100 + index).repeated(index + 1));
        ::chmod(side.nativePath(file).constData(), index % 2 ? 0755 : 0600);
    }
    ::chmod(side.nativePath(folders.last()).constData(), 0750);
    side.makeSymbolicLink("f0", top + QStringLiteral("/relative"));
    side.makeSymbolicLink("/etc/hostname", top + QStringLiteral("/absolute"));
    side.makeSymbolicLink("../nowhere", top + QStringLiteral("/d0/dangling"));
    QStringList entries = entriesBelow(side.nativePath(top));
    // Deepest first, so that no folder's time is moved by a later step.
    std::sort(entries.begin(), entries.end(),
              [](const QString &left, const QString &right) { return left.count('/') > right.count('/'); });
    // The empty string stands for the top folder, added after the sort so that it is stamped last.
    entries << QString();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        // Each entry gets its own whole second: seed 2, index 5 gives 1000002005.
        // AT_SYMLINK_NOFOLLOW stamps the link itself; following it would aim at /etc/hostname or
        // fail on the dangling link.
        const struct timespec times[2] = {{1000000000 + seed * 1000 + index, 0}, {1000000000 + seed * 1000 + index, 0}};
        ::utimensat(AT_FDCWD, side.nativePath(top + entries.at(index)).constData(), times, AT_SYMLINK_NOFOLLOW);
    }
}

// Entries whose modification time (seconds) or mode differ between two trees.
QStringList timesOrModesDiffering(const QByteArray &source, const QByteArray &copy)
{
    QStringList differing;
    // Only the source is walked, so an entry that exists in the copy alone is not reported; the
    // caller compares the entry lists for that.
    const QStringList entries = entriesBelow(source) << QString();
    for (const QString &entry : entries) {
        struct stat from, to;
        // lstat examines a link rather than its target. An entry missing from the copy makes the
        // call fail and counts as differing.
        if (::lstat((source + QFile::encodeName(entry)).constData(), &from) != 0
            || ::lstat((copy + QFile::encodeName(entry)).constData(), &to) != 0 || from.st_mode != to.st_mode
            || from.st_mtim.tv_sec != to.st_mtim.tv_sec)
            differing << (entry.isEmpty() ? QStringLiteral(".") : entry);
    }
    return differing;
}

} // namespace

TEST_F(TSFolderCopyRunTest, FolderCopiesMatchTheirSourceEmptyFoldersTimesModesAndLinksIncluded)
{
    const struct
    {
        const char *name;
        TSFolderMergeChoice choice;
        int seed;
    } cases[] = {
        {"copy", 0x11, 1},
        {"copy", 0x11, 2},
        {"clone", 0x21, 3},
        {"copy of a folder only in B", 0x12, 4},
    };
    f.pair.a.makeFolder(QStringLiteral("proj/emptydir"));
    for (const auto &testCase : cases) {
        // The bit of value 2 marks B as the source: it is set in 0x12 and clear in 0x11 and 0x21.
        FolderFixture &source = testCase.choice & 2 ? f.pair.b : f.pair.a;
        writeTree(source, QStringLiteral("t%1").arg(testCase.seed), testCase.seed);
    }
    f.open();
    stageRows(f, 0x11, {QStringLiteral("/proj")});
    for (const auto &testCase : cases)
        stageRows(f, testCase.choice, {QStringLiteral("/t%1").arg(testCase.seed)});
    const CopyRunOutcome outcome = commitAndWait(*f.controller);
    ASSERT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();

    EXPECT_TRUE(diffAgrees(pathA(QStringLiteral("proj")), pathB(QStringLiteral("proj"))));
    EXPECT_TRUE(itemExists(pathB(QStringLiteral("proj/emptydir"))));
    for (const auto &testCase : cases) {
        SCOPED_TRACE(std::string(testCase.name) + " " + std::to_string(testCase.seed));
        const QString top = QStringLiteral("t%1").arg(testCase.seed);
        EXPECT_TRUE(diffAgrees(pathA(top), pathB(top)));
        EXPECT_EQ(entriesBelow(pathA(top)).join(' ').toStdString(), entriesBelow(pathB(top)).join(' ').toStdString());
        const bool towardsB = !(testCase.choice & 2);
        // The source goes first, because timesOrModesDiffering walks its first argument. Comparing
        // a joined string with "" makes a failure print the entries concerned.
        EXPECT_EQ(timesOrModesDiffering(towardsB ? pathA(top) : pathB(top), towardsB ? pathB(top) : pathA(top))
                      .join(' ')
                      .toStdString(),
                  "");
    }
}

TEST_F(TSFolderCopyRunTest, NamesThatAreNotUTF8AreCopiedUnderTheirOwnBytes)
{
    const QByteArray changed("\xff-changed", 10);
    for (FolderFixture *side : {&f.pair.a, &f.pair.b}) {
        side->makeFolder(QStringLiteral("both"));
        side->writeFileByName("both/" + changed, side == &f.pair.a ? "new" : "old");
    }
    f.pair.a.writeFileByName(QByteArray("both/only-\xfe", 10), "added");
    // The bytes fd and fc never occur in valid UTF-8 and would not survive a QString, so the names
    // are passed as raw bytes.
    ASSERT_EQ(::mkdir((pathA(QStringLiteral("both")) + QByteArray("/dir-\xfd", 6)).constData(), 0755), 0);
    f.pair.a.writeFileByName(QByteArray("both/dir-\xfd/x\xfc", 13), "inside");
    f.open();

    // Only the parent, whose name is plain ASCII, is staged. The run meets the other names while
    // walking it and has to carry their bytes through itself.
    stageRows(f, 0x11, {QStringLiteral("/both")});
    const CopyRunOutcome outcome = commitAndWait(*f.controller);
    ASSERT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(diffAgrees(pathA(QStringLiteral("both")), pathB(QStringLiteral("both"))));
    EXPECT_TRUE(temporaryCopiesBelow(f.pair.b.nativePath()).isEmpty());
    const QByteArray trashFiles = QFile::encodeName(qEnvironmentVariable("XDG_DATA_HOME")) + "/Trash/files/";
    // 0x11 merges into a folder that both sides have, so the old file went to the Trash on its own
    // and not inside a trashed folder.
    EXPECT_EQ(fileContents(trashFiles + changed), "old");
}
