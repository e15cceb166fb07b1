// A real `git difftool` whose tool is the built tsdiff: every file of a run
// (one --partial-changeset invocation each, or both folders of a folder
// comparison at once) is collected into one changeset document through this
// process's intake.
#include "TSRunningApplicationTestSupport.h"

#include "TGCCommandLine.h"
#include "TSBuiltToolPath.h"
#include "TSChangesetController.h"
#include "TSChangesetDocument.h"
#include "TSChangesetModel.h"
#include "TSLGitReference.h"
#include "TSLGitRepositoryCache.h"
#include "TSLPopUpButton.h"
#include "TSLWelcomeRepositoryPickRefsController.h"
#include "TSMainWindow.h"
#include "TSMainWindowController.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Runs real git processes against an application controller living in this process and compares
// the changeset document they fill with git's own listing. A test builds a repository, takes the
// expected list from `git diff`, starts the difftool, and then waits in finishedChangeset for a
// finished document with that many items. The derived fixtures below add parameters and share
// these helpers. Waiting has to spin the event loop, since the tool's files are taken in here. The
// checking timer and the document class registration are shared by the process, so SetUp and
// TearDown change them in pairs.
class TSApplicationChangesetRoadTest : public TSRunningApplicationFixture<RecordingApplicationController>
{
protected:
    // A loaded machine, or the sanitized build, can leave more than the idle
    // limit between two of git's files: the changeset would be finished and
    // the next file would start another in its window, dropping the first
    // ones. These tests check what one run lists; the idle rule has its own
    // test. A run's changeset is finished by git's exit.
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the registration and the timer
        // are touched only while it is in place.
        TSRunningApplicationFixture::SetUp();
        TSChangesetDocument::registerDocumentClass();
        TSChangesetController::sharedController().checkTimeoutTimer()->stop();
    }
    void TearDown() override
    {
        // The controller is shared by the whole process: a timer left stopped here would stay
        // stopped for tests that count on the idle limit.
        TSChangesetController::sharedController().checkTimeoutTimer()->start();
        documents().registerDocumentClass(TSDocumentController::ChangesetDocumentType, {});
        TSRunningApplicationFixture::TearDown();
    }
    // The one open document once it is a finished changeset of that many items.
    TSChangesetDocument *finishedChangeset(qsizetype itemCount)
    {
        // Written on each poll and read after the wait. The wait's own result is not checked:
        // after 30 seconds the last document seen is returned even if its count or status does not
        // match, so the caller's list comparison can print the difference. It is null when there
        // is not exactly one open document, or that one is no changeset.
        TSChangesetDocument *found = nullptr;
        spinUntil(
            [&] {
                const QList<TSDocument *> open = documents().documents();
                // Two open documents count as none, so a run that is split over two changesets
                // fails the caller's check for a document.
                found = open.size() == 1 ? qobject_cast<TSChangesetDocument *>(open.first()) : nullptr;
                const auto model = found ? found->changesetModel() : nullptr;
                // Both conditions are needed: the count may be reached while the changeset is
                // still open for more files, and a finished one may hold too few.
                return model && model->countOfChangesetItems() == itemCount
                    && model->status() == TSChangesetModel::Finished;
            },
            30000);
        return found;
    }
    // "<status> <path>" of each item, sorted, as git's name-status letters.
    static QStringList itemStatuses(const TSChangesetModel &model)
    {
        // A status without a letter here, a copy for instance, becomes "?" and shows up as a
        // difference in the comparison instead of being dropped.
        static const QHash<int, QString> letters = {{TSChangesetItem::Changed, "M"},
                                                    {TSChangesetItem::Added, "A"},
                                                    {TSChangesetItem::Deleted, "D"},
                                                    {TSChangesetItem::Moved, "R"}};
        QStringList statuses;
        for (const TSChangesetItem::Pointer &item : model.changesetItems())
            statuses.append(letters.value(item->status(), "?") + ' ' + item->relativeFilePathToWorkingCopyRoot());
        // Items come in the order they were collected and git lists by its own order, so both
        // lists are sorted before they are compared.
        statuses.sort();
        return statuses;
    }
    // The expectation for itemStatuses, in the same form. A line holds tab-separated fields:
    // "R100", "old name.txt", "new name.txt" becomes "R new name.txt", as the first letter drops
    // the similarity score and the last field is the new path. This suits plain names; gitEntries
    // handles those that git would quote.
    static QStringList gitStatuses(const TSGitDifftoolRepository &repository, const QStringList &arguments)
    {
        QStringList statuses;
        for (const QString &line :
             repository.git(QStringList{"diff", "--name-status"} + arguments).split('\n', Qt::SkipEmptyParts))
            statuses.append(line.section('\t', 0, 0).left(1) + ' ' + line.section('\t', -1));
        statuses.sort();
        return statuses;
    }
    // Leaves four differences between HEAD~1 and HEAD: "M a.txt", "D b.txt", "R new name.txt" and
    // "A sub/added.txt". The tests that build on it count on these names and contents.
    static void makeTwoCommits(const TSGitDifftoolRepository &repository)
    {
        repository.git({"init", "-q"});
        repository.write("a.txt", "one\n");
        repository.write("b.txt", "bee\n");
        repository.write("old name.txt", "a file long enough\nfor git to see\nits rename\n");
        repository.git({"add", "-A"});
        repository.git({"commit", "-q", "-m", "one"});
        repository.write("a.txt", "two\n");
        QFile::remove(repository.path + "/b.txt");
        // The content stays the same, so git pairs the removal and the addition as one rename;
        // three lines of text give it enough to compare.
        QFile::rename(repository.path + "/old name.txt", repository.path + "/new name.txt");
        repository.write("sub/added.txt", "added\n");
        repository.git({"add", "-A"});
        repository.git({"commit", "-q", "-m", "two"});
    }
};

// git hands the command to a shell with these variables set. The inner quotes keep a path with a
// space, such as "new name.txt", one argument.
const char *const kPartialToolArguments = "--partial-changeset --relative-path \"$MERGED\" -- \"$LOCAL\" \"$REMOTE\"";
// The tool's path is quoted too, since the shell would split a build folder with a space in its
// name.
const QString kPartialTool = QStringLiteral("\"%1\" %2").arg(kTool, QLatin1String(kPartialToolArguments));

TEST_F(TSApplicationChangesetRoadTest, OneGitDifftoolRunIsOneChangeset)
{
    const TSGitDifftoolRepository repository(folder.path(), kPartialTool);
    makeTwoCommits(repository);

    QStringList expected;
    for (const QString &line :
         repository.git({"diff", "--name-status", "HEAD~1", "HEAD"}).split('\n', Qt::SkipEmptyParts))
        expected.append(QStringLiteral("changesetItem:") + line.split('\t').last());
    expected.sort();
    // Guards the expectation itself: if git did not detect the rename, the list would have five
    // entries, with a removal and an addition in its place.
    ASSERT_EQ(expected.size(), 4);

    // With -y git does not ask before each file; a prompt would wait for input that nobody gives.
    QProcess *difftool = start(QStringLiteral("git"), {"difftool", "-y", "-t", "tessellarium", "HEAD~1", "HEAD"},
                               repository.environment, repository.path);
    // git ends after its last tool invocation has returned. Spinning instead of blocking lets this
    // process answer those invocations meanwhile.
    ASSERT_TRUE(spinUntil([&] { return finished(difftool); }, 60000));
    EXPECT_EQ(difftool->exitCode(), 0) << difftool->readAllStandardError().constData();

    TSChangesetDocument *document = finishedChangeset(expected.size());
    ASSERT_TRUE(document) << documents().documents().size() << " documents";
    const TSChangesetModel::Pointer model = document->changesetModel();
    QStringList identifiers;
    for (const TSChangesetItem::Pointer &item : model->changesetItems())
        identifiers.append(item->stableIdentifier());
    identifiers.sort();
    EXPECT_EQ(identifiers, expected);

    const TGCDifftoolConfiguration::Pointer configuration = model->difftoolConfiguration();
    ASSERT_TRUE(configuration);
    // The configuration keeps the revisions as they were typed, not resolved to commit hashes.
    EXPECT_EQ(configuration->revisions(), (QStringList{"HEAD~1", "HEAD"}));
    // Both paths are made canonical because a temporary folder may be reached through a symbolic
    // link, and the two spellings would then differ.
    EXPECT_EQ(QDir(configuration->workingDirectoryURL().toLocalFile()).canonicalPath(),
              QDir(repository.path).canonicalPath());
}

TEST_F(TSApplicationChangesetRoadTest, TheCommandLineOpensOneChangesetForTwoRevisions)
{
    const TSGitDifftoolRepository repository(folder.path(), kPartialTool);
    makeTwoCommits(repository);
    const QStringList expected = gitStatuses(repository, {"HEAD~1", "HEAD"});

    // Only the user's global configuration reaches the git that the command line runs.
    qputenv("GIT_CONFIG_GLOBAL", repository.environment.value("GIT_CONFIG_GLOBAL").toUtf8());
    TGCCommandLine cli(QStandardPaths::findExecutable("git"), kTool, QString());
    const auto configuration = TGCDifftoolConfiguration::makeWithURL(QUrl::fromLocalFile(repository.path), {}, {}, {},
                                                                     {"HEAD~1", "HEAD"}, {}, {});
    // A flag of its own tells that the handler ran, as a failed launch may report a null document.
    // The handler writes to these locals, so the test has to stay in this scope until it is
    // called.
    bool completed = false;
    TSChangesetDocument *opened = nullptr;
    std::optional<PLError> error;
    ASSERT_TRUE(cli.launchGitDifftoolWithConfiguration(
        configuration, nullptr, [&](TSChangesetDocument *document, const std::optional<PLError> &failure) {
            completed = true;
            opened = document;
            error = failure;
        }));
    ASSERT_TRUE(spinUntil([&] { return completed; }, 60000));
    // Child processes inherit this process's environment, so the variable is taken away again
    // before other tests start their own git.
    qunsetenv("GIT_CONFIG_GLOBAL");
    EXPECT_FALSE(error) << (error ? error->userInfo().value(TGCCommandLine::FailureReasonKey).toString().toStdString()
                                  : "");
    ASSERT_TRUE(opened);
    // Checks that the document handed to the handler is the single open one. The call also waits
    // until the changeset is finished, which the item comparison below relies on.
    EXPECT_EQ(opened, finishedChangeset(expected.size()));
    EXPECT_EQ(itemStatuses(*opened->changesetModel()), expected);
    EXPECT_EQ(opened->changesetModel()->difftoolConfiguration(), configuration) << "the run's own configuration";
}

// One way to configure the tool for a folder comparison. The name becomes the test's suffix, and
// the arguments follow the quoted tool path in git's configuration.
struct DirDiffCase
{
    const char *name;
    const char *toolArguments;
};

class TSApplicationDirDiffTest : public TSApplicationChangesetRoadTest, public testing::WithParamInterface<DirDiffCase>
{
};

TEST_P(TSApplicationDirDiffTest, BothFoldersAreOneChangesetAndEditsReachTheWorkingTree)
{
    const TSGitDifftoolRepository repository(
        folder.path(), QStringLiteral("\"%1\" %2").arg(kTool, QLatin1String(GetParam().toolArguments)));
    // The committed state is the left side here, so a.txt starts from "two\n" and "new name.txt"
    // exists.
    makeTwoCommits(repository);
    // Uncommitted work against HEAD: the right side is the working tree.
    repository.write("a.txt", "three\n");
    repository.write("sub/added.txt", "changed\n");
    repository.write("untracked-but-added.txt", "x\n");
    // git leaves untracked files out of a diff against HEAD; adding the file to the index makes it
    // an addition.
    repository.git({"add", "untracked-but-added.txt"});
    QFile::remove(repository.path + "/new name.txt");
    // Without rename detection the removed and the added file stay two entries whatever the
    // configuration says. The four are the edits of a.txt and sub/added.txt, the removal of "new
    // name.txt" and the new file.
    const QStringList expected = gitStatuses(repository, {"--no-renames", "HEAD"});
    ASSERT_EQ(expected.size(), 4);

    // With --dir-diff git gathers both sides in two temporary folders and runs the tool once for
    // the whole comparison.
    QProcess *difftool = start(QStringLiteral("git"), {"difftool", "--dir-diff", "-y", "-t", "tessellarium", "HEAD"},
                               repository.environment, repository.path);
    ASSERT_TRUE(spinUntil([&] { return finished(difftool); }, 60000));
    EXPECT_EQ(difftool->exitCode(), 0) << difftool->readAllStandardError().constData();

    TSChangesetDocument *document = finishedChangeset(expected.size());
    ASSERT_TRUE(document) << documents().documents().size() << " documents";
    EXPECT_EQ(itemStatuses(*document->changesetModel()), expected);
    EXPECT_EQ(document->changesetModel()->label(), "git difftool in " + QFileInfo(repository.path).fileName());

    // The changed file's right side is the working tree's own file.
    for (const TSChangesetItem::Pointer &item : document->changesetModel()->changesetItems()) {
        // The item wanted is the one with two sides whose contents are known on both: "two\n" in
        // HEAD and "three\n" in the working tree.
        if (item->relativeFilePathToWorkingCopyRoot() != "a.txt")
            continue;
        // Asserted before first() and last() are used, since an item with one side would make both
        // return the same resource.
        ASSERT_EQ(item->resources().size(), 2);
        // The item has to name the real path and not the one in git's temporary folder; otherwise
        // an edit in the window would go to a place that git removes.
        EXPECT_EQ(item->resources().last()->dataURL().toLocalFile(),
                  QFileInfo(repository.path + "/a.txt").canonicalFilePath());
        // git has exited by now and its folders are gone, so a left side that can still be read
        // comes from a copy held elsewhere.
        QFile left(item->resources().first()->dataURL().toLocalFile());
        ASSERT_TRUE(left.open(QIODevice::ReadOnly)) << "copied before git removed its folder";
        EXPECT_EQ(left.readAll(), "two\n");
    }
}

// Both configurations must give the same changeset, so the test body is shared and only the tool's
// arguments differ. The names make up part of the test names, which googletest limits to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ToolConfiguredEitherWay, TSApplicationDirDiffTest,
    testing::Values(DirDiffCase{"PartialChangeset",
                                "--partial-changeset --relative-path \"$MERGED\" -- \"$LOCAL\" \"$REMOTE\""},
                    DirDiffCase{"TwoFolders", "\"$LOCAL\" \"$REMOTE\""}),
    [](const testing::TestParamInfo<DirDiffCase> &info) { return info.param.name; });

// Every kind of change git names, handed over by a real `git difftool` one
// file at a time or as two folders: the changeset lists what `git diff
// --name-status -M -C` lists for the same sides, each item's sides hold git's
// blobs, and git ends with status 0.
struct GitRoadCase
{
    const char *name;
    // Called after `git init` in an empty repository. It makes the commits and may leave staged
    // and unstaged work behind.
    std::function<void(const TSGitDifftoolRepository &)> build;
    // What follows `git difftool` and `git diff`: the sides compared.
    QStringList sides;
    // Where below the work tree git is run, which its paths are relative to.
    QString folder = QStringLiteral(".");
};

// How git hands the changes to the tool, configured as the README says.
struct GitRoad
{
    // Appended to the change's name. One road may leave it empty, as long as the joined names stay
    // distinct.
    const char *name;
    // git copies both sides into two folders and runs the tool once.
    bool folders;
    const char *toolArguments;
    // The tool returns when its window closes.
    bool waits;
};

// Compares a changeset with git twice: as a list of lines, and as the bytes on both sides of each
// matched item. gitEntries and itemEntry build the same line from git's output and from the model,
// and that line is also the key that matches them. gitSide and gitSideInFolder then give the
// expected bytes for itemSide.
class TSApplicationGitRoadTest : public TSApplicationChangesetRoadTest,
                                 public testing::WithParamInterface<std::tuple<GitRoadCase, GitRoad>>
{
protected:
    // "<letter> <path>", and "<letter> <old> -> <new>" for a rename or copy.
    static QString entry(const QString &letter, const QString &oldPath, const QString &path)
    {
        // For example, "R", "rename.txt", "renamed.txt" gives "R rename.txt -> renamed.txt", while
        // "M" with the same path twice gives "M modify.txt".
        return letter + ' ' + (oldPath.isEmpty() || oldPath == path ? QString() : oldPath + " -> ") + path;
    }
    // One change as git lists it. The line is compared and matched; the two paths tell where to
    // read each side. For a change with one path both hold that path.
    struct GitEntry
    {
        QString line;
        QString oldPath;
        QString path;
    };
    // Reads git's NUL-separated output, in which names with quotes, line breaks or accents stand
    // unescaped. The folder decides what path arguments among the sides refer to, while the paths
    // git prints stay relative to the root of the work tree, as gitSide needs them.
    static QList<GitEntry> gitEntries(const TSGitDifftoolRepository &repository, const QString &folder,
                                      const QStringList &sides)
    {
        const QList<QByteArray> fields
            = repository.gitBytes(QStringList{"-C", folder, "diff", "--name-status", "-z", "-M", "-C"} + sides)
                  .split('\0');
        QList<GitEntry> entries;
        // The output ends in a NUL, so the split leaves an empty last field. "M", "modify.txt", ""
        // has three fields: after one entry the index is 2 and the loop ends. Empty output gives a
        // single empty field and no entry.
        for (qsizetype index = 0; index + 1 < fields.size();) {
            const QByteArray status = fields.at(index++);
            // A rename or a copy comes as a scored status such as "R100" followed by the old and
            // then the new path; the other statuses have one path. Reading the wrong number of
            // fields would shift every entry after it.
            const bool twoPaths = status.startsWith('R') || status.startsWith('C');
            const QString oldPath = twoPaths ? QFile::decodeName(fields.at(index++)) : QString();
            const QString path = QFile::decodeName(fields.at(index++));
            // A change of type (file to link) is a change of the file's content here.
            const QString letter = status.startsWith('T') ? QStringLiteral("M") : QString(QChar(status.front()));
            // The line is built from the old path as read, which is empty for a single path, while
            // the stored one falls back to the path so that side A can be looked up.
            entries.append({entry(letter, oldPath, path), oldPath.isEmpty() ? path : oldPath, path});
        }
        return entries;
    }
    // The old path is taken from the first side. Where it equals the item's own path, entry leaves
    // the arrow out, so an item with a single side needs no case of its own.
    static QString itemEntry(const TSChangesetItem &item)
    {
        static const QHash<int, QString> letters = {{TSChangesetItem::Changed, "M"},
                                                    {TSChangesetItem::Added, "A"},
                                                    {TSChangesetItem::Deleted, "D"},
                                                    {TSChangesetItem::Moved, "R"},
                                                    {TSChangesetItem::Copied, "C"}};
        const QString oldPath = item.resources().isEmpty() ? QString() : item.resources().first()->relativePath();
        return entry(letters.value(item.status(), "?"), oldPath, item.relativeFilePathToWorkingCopyRoot());
    }
    // The mode git has for a path on one side ("120000" a link, "160000" a
    // submodule); empty where the path is not there.
    static QByteArray gitMode(const TSGitDifftoolRepository &repository, const QString &revision, const QString &path)
    {
        const QFileInfo file(QDir(repository.path).filePath(path));
        // A null revision means the work tree. The link test comes first because isDir and exists
        // follow a link. "100644" stands for a plain file whatever its permissions, as the caller
        // only tells links, submodules and absent paths apart.
        if (revision.isNull())
            return file.isSymLink() ? "120000" : file.isDir() ? "160000" : file.exists() ? "100644" : "";
        // An empty but non-null revision means the index. Both listings start with the mode and a
        // space, so one cut serves both.
        const QStringList listing = revision.isEmpty() ? QStringList{"ls-files", "-s", "-z", "--", path}
                                                       : QStringList{"ls-tree", "-z", revision, "--", path};
        const QByteArray listed = repository.gitBytes(listing);
        // A path that is not there gives an empty listing and thus an empty mode.
        return listed.left(listed.indexOf(' '));
    }
    // In a folder git writes a link as a file holding its target and a line
    // end, and a submodule that a side lacks, or the work tree's, as the
    // commit of zeros.
    static QByteArray gitSideInFolder(const TSGitDifftoolRepository &repository, const QString &revision,
                                      const QString &path)
    {
        const QByteArray mode = gitMode(repository, revision, path);
        if (mode.isEmpty() || (revision.isNull() && mode == "160000"))
            return "Subproject commit " + QByteArray(40, '0') + '\n';
        // For a link this is the target's path, for example "modify.txt", and the folder's file
        // then holds "modify.txt\n".
        const QByteArray side = gitSide(repository, revision, path);
        return mode == "120000" ? side + '\n' : side;
    }
    // What git holds for a path on one side: a revision's blob, the index's
    // (""), the work tree's (null); empty where the path is not there.
    static QByteArray gitSide(const TSGitDifftoolRepository &repository, const QString &revision, const QString &path)
    {
        // A directory at a listed path is a checked-out submodule. Its content for git is the
        // commit it stands at, asked of the module's own repository.
        if (revision.isNull() && QFileInfo(QDir(repository.path).filePath(path)).isDir())
            return "Subproject commit " + repository.gitBytes({"-C", path, "rev-parse", "HEAD"}).trimmed() + '\n';
        if (revision.isNull()) {
            // Links are tried before the file is opened: opening would follow the link and give
            // the target's content, while git stores the target's path.
            const QByteArray file = QFile::encodeName(QDir(repository.path).filePath(path));
            char target[4096];
            const ssize_t length = ::readlink(file.constData(), target, sizeof target);
            // readlink adds no terminating NUL, so the length it returns is used. It is -1 for a
            // plain or a missing file, which is then read below.
            if (length >= 0)
                return QByteArray(target, length);
            QFile read(QFile::decodeName(file));
            return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
        }
        // With an empty revision this becomes ":path", git's notation for the index entry;
        // otherwise it is for example "HEAD~1:path".
        const QString object = revision + ':' + path;
        // A submodule entry names a commit, not a blob. Asking for its type needs that commit in
        // this repository, which is why buildEveryKindOfChange records the repository's own
        // commits for its module.
        const QString type = repository.git({"cat-file", "-t", object}).trimmed();
        if (type == u"commit")
            return "Subproject commit " + repository.git({"rev-parse", object}).trimmed().toUtf8() + '\n';
        return repository.gitBytes({"cat-file", "blob", object});
    }
    // An added item holds side B alone, a deleted one side A.
    static QByteArray itemSide(const TSChangesetItem &item, qsizetype side)
    {
        const bool oneSided = item.status() == TSChangesetItem::Added || item.status() == TSChangesetItem::Deleted;
        // True for the side that is missing: side 0 of an added item and side 1 of a deleted one.
        // For side 1 of an added item the two comparisons differ, and its single resource is read
        // below.
        if (oneSided && (side == 0) == (item.status() == TSChangesetItem::Added))
            return QByteArray();
        // An unexpected number of sides is returned as text such as "<1 sides>", so the comparison
        // fails with a readable value instead of indexing past the end.
        if (item.resources().size() != (oneSided ? 1 : 2))
            return "<" + QByteArray::number(item.resources().size()) + " sides>";
        QFile file(item.resources().at(oneSided ? 0 : side)->dataURL().toLocalFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_P(TSApplicationGitRoadTest, TheChangesetIsWhatGitDiffNames)
{
    const auto &[change, road] = GetParam();
    const TSGitDifftoolRepository repository(folder.path(),
                                             QStringLiteral("\"%1\" %2").arg(kTool, QLatin1String(road.toolArguments)));
    repository.git({"init", "-q"});
    // Must follow `git init`, as the builders go straight to adding and committing.
    change.build(repository);
    // As the README sets it up: a tool that fails stops git with its status.
    repository.git({"config", "difftool.trustExitCode", "true"});
    const QList<GitEntry> git = gitEntries(repository, change.folder, change.sides);
    ASSERT_GE(git.size(), 2) << "git hands a lone file to a comparison of its own";
    // The sides' revisions: two revisions, the index against the work tree, HEAD against the index.
    const QStringList revisions = change.sides.filter(QRegularExpression("^[^-]"));
    const bool staged = change.sides.contains("--cached");
    // With no arguments the left side is the index (""), and with --cached it is HEAD. Path
    // arguments may follow the revisions in the filtered list, but the first two places are the
    // ones used.
    const QString left = revisions.value(0, staged ? QStringLiteral("HEAD") : QStringLiteral(""));
    // A null string means the work tree and an empty one the index; gitSide and gitMode tell them
    // apart with isNull. Making both the same would compare the items with the wrong side.
    const QString right = revisions.value(1, staged ? QStringLiteral("") : QString());
    QStringList expected;
    for (const GitEntry &gitEntry : git)
        expected.append(gitEntry.line);
    expected.sort();

    // The -M and -C below are the options gitEntries uses too, so that git pairs renames and
    // copies alike in both runs.
    const QStringList difftoolOptions = road.folders ? QStringList{"--dir-diff"} : QStringList();
    QProcess *difftool
        = start(QStringLiteral("git"),
                QStringList{"difftool", "-y", "-t", "tessellarium", "-M", "-C"} + difftoolOptions + change.sides,
                repository.environment, QDir(repository.path).filePath(change.folder));
    // With a waiting tool git cannot end before the window closes, so the changeset is checked
    // first while git is still held.
    if (!road.waits) {
        ASSERT_TRUE(spinUntil([&] { return finished(difftool); }, 120000));
    }

    TSChangesetDocument *document = finishedChangeset(expected.size());
    ASSERT_TRUE(document) << documents().documents().size() << " documents";
    QStringList listed;
    for (const TSChangesetItem::Pointer &item : document->changesetModel()->changesetItems())
        listed.append(itemEntry(*item));
    listed.sort();
    // Joined to one text so that a failure prints both whole lists.
    EXPECT_EQ(listed.join('\n').toStdString(), expected.join('\n').toStdString());

    // Both functions take the same arguments. They differ for links and some submodules, which git
    // writes as text files when it fills folders.
    const auto side = road.folders ? gitSideInFolder : gitSide;
    for (const TSChangesetItem::Pointer &item : document->changesetModel()->changesetItems()) {
        const auto found
            = std::ranges::find_if(git, [&](const GitEntry &gitEntry) { return gitEntry.line == itemEntry(*item); });
        // An item that git does not list has already failed the comparison above, and there is
        // nothing to read for it.
        if (found == git.end())
            continue;
        SCOPED_TRACE(found->line.toStdString());
        const bool added = found->line.startsWith('A'), deleted = found->line.startsWith('D');
        // Side A is read at the old path, because a renamed file does not exist under its new name
        // in the left revision.
        EXPECT_EQ(itemSide(*item, 0), added ? QByteArray() : side(repository, left, found->oldPath)) << "side A";
        EXPECT_EQ(itemSide(*item, 1), deleted ? QByteArray() : side(repository, right, found->path)) << "side B";
    }

    if (road.waits) {
        // Checked before the close below: the changeset is complete on screen, and git still has
        // to be waiting for the tool.
        EXPECT_FALSE(finished(difftool)) << "git went on before the window closed";
        // Closing the window is what lets the waiting tool return, and git after it.
        document->windows().mainWindowController()->window()->window()->close();
        ASSERT_TRUE(spinUntil([&] { return finished(difftool); }, 120000));
    }
    EXPECT_EQ(difftool->exitCode(), 0);
    // Output on the error channel fails the test even when the exit status is 0.
    EXPECT_EQ(difftool->readAllStandardError().toStdString(), "");
}

// Every kind of change git names, over three commits, with staged and unstaged work on top.
void buildEveryKindOfChange(const TSGitDifftoolRepository &repository)
{
    // Shared by the files that are renamed or copied: with eight lines or more, a change to one
    // line leaves them similar enough for git to pair them.
    const QByteArray lines = "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\n";
    const QStringList odd = {"with space.txt", "quo\"te.txt", "new\nline.txt", "ünïcödé.txt"};
    repository.write("modify.txt", "one\n");
    repository.write("delete.txt", "going\n");
    repository.write("rename.txt", lines);
    repository.write("rename-edit.txt", lines + "line 9\nline 10\n");
    repository.write("copy-source.txt", lines + "line 9\n");
    repository.write("script.sh", "#!/bin/sh\necho script\n");
    repository.write("mode-and-edit.sh", "#!/bin/sh\necho before\n");
    repository.write("becomes-link.txt", "a file first\n");
    // The length is given because the content starts with a NUL, which would end a C string at
    // once. The 12 bytes are three control bytes, seven for " binary", the NUL, and the literal's
    // own terminator.
    repository.write("binary.bin", QByteArray("\x00\x01\x02 binary\x00", 12));
    repository.write("folder/deeper/nested.txt", "nested\n");
    repository.write("emptied.txt", "soon empty\n");
    for (const QString &name : odd)
        repository.write(name, "odd name\n");
    // git does not record an empty folder, but the folder has to exist: with the submodule entry
    // in the index and no folder in its place, the later `add -A` would stage the submodule's
    // removal.
    QDir().mkpath(QDir(repository.path).filePath("module"));
    repository.git({"add", "-A"});
    repository.git({"commit", "-q", "-m", "base"});
    const QString base = repository.git({"rev-parse", "HEAD"}).trimmed();
    // Writes a submodule entry straight into the index, with no repository checked out there. The
    // commit it names is one of this repository, so gitSide can look it up.
    repository.git({"update-index", "--add", "--cacheinfo", "160000," + base + ",module"});
    // A commit of its own, so that HEAD~2 lacks the submodule and HEAD~1 has it: after the last
    // commit it is added in one comparison and changed in the other.
    repository.git({"commit", "-q", "-m", "module"});

    repository.write("modify.txt", "two\n");
    QFile::remove(QDir(repository.path).filePath("delete.txt"));
    repository.git({"mv", "rename.txt", "renamed.txt"});
    repository.git({"mv", "rename-edit.txt", "renamed-edit.txt"});
    // One line of ten differs from the old file, which git still reports as a rename, now with
    // different content on the two sides.
    QByteArray edited = lines + "line 9\nline 10\n";
    edited.replace("line 5", "line FIVE");
    repository.write("renamed-edit.txt", edited);
    // Equal to what copy-source.txt held in the commit before.
    repository.write("copy.txt", lines + "line 9\n");
    // The source has to change in the same commit: with a plain -C git considers only modified
    // files as the origin of a copy, and copy.txt would otherwise be listed as added.
    repository.write("copy-source.txt", lines + "line 9\nline 10 of the source\n");
    // The content stays the same here; the executable bit alone makes it a change, with equal
    // bytes on both sides.
    QFile(QDir(repository.path).filePath("script.sh"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile(QDir(repository.path).filePath("mode-and-edit.sh"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    repository.write("mode-and-edit.sh", "#!/bin/sh\necho after\n");
    // The file has to go before a link can take its name. git then reports a change of type, which
    // gitEntries turns into "M".
    QFile::remove(QDir(repository.path).filePath("becomes-link.txt"));
    QFile::link("modify.txt", QDir(repository.path).filePath("becomes-link.txt"));
    QFile::link("renamed.txt", QDir(repository.path).filePath("link"));
    repository.write("binary.bin", QByteArray("\x00\x01\x03 binary\x00 and more", 21));
    repository.write("folder/deeper/nested.txt", "nested, changed\n");
    repository.write("emptied.txt", "");
    // An added empty file: its one side holds no bytes, yet the item has to be listed.
    repository.write("empty.txt", "");
    for (const QString &name : odd)
        repository.write(name, "odd name, changed\n");
    repository.write("added.txt", "new\n");
    repository.git({"add", "-A"});
    // Done after `add -A` and before the commit, so HEAD is still the "module" commit and the
    // entry moves on from "base" to it.
    repository.git(
        {"update-index", "--cacheinfo", "160000," + repository.git({"rev-parse", "HEAD"}).trimmed() + ",module"});
    repository.git({"commit", "-q", "-m", "every kind"});

    // Staged: an edit, a rename and a new file; unstaged: an edit, a mode, a removal, a file become a link and
    // the submodule checked out at a commit of its own.
    repository.write("modify.txt", "staged\n");
    repository.git({"mv", "renamed.txt", "staged-rename.txt"});
    repository.write("staged-new.txt", "staged new\n");
    repository.git({"add", "modify.txt", "staged-new.txt"});
    // The file now differs in three places: "two" in HEAD, "staged" in the index and "unstaged" in
    // the work tree. A side read from the wrong place therefore shows.
    repository.write("modify.txt", "unstaged\n");
    repository.write("added.txt", "new, edited\n");
    QFile(QDir(repository.path).filePath("copy.txt"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The folder becomes a repository with its own commit, which is not the one in the outer
    // index, so the submodule counts as changed in the work tree.
    repository.git({"-C", "module", "init", "-q"});
    repository.write("module/in-module.txt", "checked out\n");
    repository.git({"-C", "module", "add", "-A"});
    repository.git({"-C", "module", "commit", "-q", "-m", "module"});
    QFile::remove(QDir(repository.path).filePath("with space.txt"));
    QFile::remove(QDir(repository.path).filePath("binary.bin"));
    QFile::link("modify.txt", QDir(repository.path).filePath("binary.bin"));
}

// Two branches merged: each parent's side of the merge is a changeset of its own.
void buildMerge(const TSGitDifftoolRepository &repository)
{
    // Unchanged on both branches, so it must not appear against either parent. Against the first
    // parent the merge brings side.txt and side-new.txt, against the second main.txt and
    // main-new.txt: two files each, the least the test accepts.
    repository.write("shared.txt", "shared\n");
    repository.write("main.txt", "main\n");
    repository.write("side.txt", "side\n");
    repository.git({"add", "-A"});
    repository.git({"commit", "-q", "-m", "base"});
    repository.git({"checkout", "-q", "-b", "side"});
    repository.write("side.txt", "side, changed\n");
    repository.write("side-new.txt", "new on side\n");
    repository.git({"add", "-A"});
    repository.git({"commit", "-q", "-m", "side"});
    // Needs the first branch to be called main, a name that a plain `git init` takes from the
    // configuration.
    repository.git({"checkout", "-q", "main"});
    repository.write("main.txt", "main, changed\n");
    repository.write("main-new.txt", "new on main\n");
    repository.git({"add", "-A"});
    repository.git({"commit", "-q", "-m", "main"});
    repository.git({"merge", "-q", "--no-ff", "-m", "merge", "side"});
}

// A rename and an edit in a folder, and an edit outside it.
void buildFolderOfChanges(const TSGitDifftoolRepository &repository)
{
    repository.write("folder/rename.txt", "line 1\nline 2\nline 3\nline 4\n");
    repository.write("folder/edit.txt", "before\n");
    repository.write("outside.txt", "before\n");
    repository.git({"add", "-A"});
    repository.git({"commit", "-q", "-m", "base"});
    // Moved without an edit, so git pairs the two names as a rename, provided both are among the
    // path arguments.
    repository.git({"mv", "folder/rename.txt", "folder/renamed.txt"});
    repository.write("folder/edit.txt", "after\n");
    // Changed in the same commit but not named by the case's path arguments, so it must stay out
    // of the changeset, which is left with the rename and the edit in the folder.
    repository.write("outside.txt", "after\n");
    repository.git({"commit", "-q", "-a", "-m", "changes"});
}

// Eight comparisons over three roads make 24 tests. A case without a folder of its own runs git at
// the root of the work tree.
INSTANTIATE_TEST_SUITE_P(
    EveryRoad, TSApplicationGitRoadTest,
    testing::Combine(testing::Values(GitRoadCase{"OneCommit", buildEveryKindOfChange, {"HEAD~1", "HEAD"}},
                                     GitRoadCase{"TwoCommits", buildEveryKindOfChange, {"HEAD~2", "HEAD"}},
                                     // Every addition a removal, and links on the left.
                                     GitRoadCase{"TwoCommitsBackwards", buildEveryKindOfChange, {"HEAD", "HEAD~2"}},
                                     GitRoadCase{"Unstaged", buildEveryKindOfChange, {}},
                                     GitRoadCase{"Staged", buildEveryKindOfChange, {"--cached"}},
                                     GitRoadCase{"MergeAgainstFirstParent", buildMerge, {"HEAD^1", "HEAD"}},
                                     GitRoadCase{"MergeAgainstSecondParent", buildMerge, {"HEAD^2", "HEAD"}},
                                     // The paths are the folder's own, as git is run in it.
                                     GitRoadCase{"PathsInAFolder",
                                                 buildFolderOfChanges,
                                                 {"HEAD~1", "HEAD", "--", "rename.txt", "renamed.txt", "edit.txt"},
                                                 QStringLiteral("folder")}),
                     testing::Values(GitRoad{"", false, kPartialToolArguments, false},
                                     GitRoad{"InFoldersOneChangeset", true, kPartialToolArguments, false},
                                     GitRoad{"InFoldersWaiting", true, "-w \"$LOCAL\" \"$REMOTE\"", true})),
    [](const testing::TestParamInfo<std::tuple<GitRoadCase, GitRoad>> &info) {
        // Gives for example "StagedInFoldersWaiting", or plain "Staged" for the road with the
        // empty name.
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// The comparison picker's choice, run by git with the built tool, lists the
// files `git diff --name-status` lists for the same two sides.
struct PickedSidesCase
{
    // One pair of sides, stated twice: as choices made on the picker and as arguments for `git
    // diff`. The two have to mean the same comparison.
    const char *name;
    // Sets the sides on the picker; the repository's path for git's arguments.
    std::function<void(TSLWelcomeRepositoryPickRefsController &, const TSGitDifftoolRepository &)> pick;
    std::function<QStringList(const TSGitDifftoolRepository &)> gitArguments;
};

class TSApplicationPickedSidesTest : public TSApplicationChangesetRoadTest,
                                     public testing::WithParamInterface<PickedSidesCase>
{
};

// Side B's menu item for the worktree in the mode, once its status is known.
QAction *pickedWorktreeItem(TSLWelcomeRepositoryPickRefsController &picker, const QString &folder, qint64 mode)
{
    // Returns null while the menu or the item is not there yet, so the caller can ask again.
    QMenu *menu = picker.refPopupButtonForSide(2)->popUpMenu();
    for (QAction *item : menu ? menu->actions() : QList<QAction *>()) {
        // Entries that carry other data, or none, are passed over before the value is read.
        if (!item->data().canConvert<TSLWelcomePickRefsWorktreeOption>())
            continue;
        const auto option = item->data().value<TSLWelcomePickRefsWorktreeOption>();
        // Path and mode are both compared, since one worktree can be offered in several modes.
        // Canonical paths let a caller pass a path with ".." in it.
        if (QDir(option.workingCopyURL.toLocalFile()).canonicalPath() == QDir(folder).canonicalPath()
            && option.worktreeMode == mode)
            return item;
    }
    return nullptr;
}

void pickReferenceOnSide(TSLWelcomeRepositoryPickRefsController &picker, int side, const QString &name)
{
    // The kind of pick is set before the reference itself is selected on that side.
    if (side == 1)
        picker.setRefPickA(TSLWelcomeRepositoryPickRefsController::ReferencePick);
    else
        picker.setRefPickB(TSLWelcomeRepositoryPickRefsController::ReferencePick);
    picker.refPopUpButtonControllerForSide(side)->setSelectedReference(TSLGitReference(picker.repository(), name));
}

void pickWorktreeOnSideB(TSLWelcomeRepositoryPickRefsController &picker, const QString &folder, qint64 mode)
{
    picker.setRefPickB(TSLWelcomeRepositoryPickRefsController::WorktreePick);
    QAction *item = nullptr;
    const QDeadlineTimer deadline(20000);
    // The item appears as a result of work delivered through the event loop, so events are
    // processed between looks. The menu is searched anew each time and the wait ends after 20
    // seconds.
    while (!(item = pickedWorktreeItem(picker, folder, mode)) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A failed assertion leaves this helper alone, not the calling test, which goes on to check
    // that the comparison has a configuration.
    ASSERT_TRUE(item) << "no menu item for " << folder.toStdString() << " in mode " << mode;
    picker.refPopupButtonForSide(2)->selectItem(item);
    picker.workingCopyDetailAction();
}

TEST_P(TSApplicationPickedSidesTest, TheOpenedChangesetListsWhatGitDiffLists)
{
    const TSGitDifftoolRepository repository(folder.path(), kPartialTool);
    makeTwoCommits(repository);
    // The tag and the branch both start at the first commit, so feature lacks main's second commit
    // and the two branches differ by the work on either side.
    repository.git({"tag", "v1", "HEAD~1"});
    repository.git({"branch", "feature", "HEAD~1"});
    repository.git({"checkout", "-q", "feature"});
    repository.write("a.txt", "feature\n");
    repository.write("f.txt", "only on feature\n");
    repository.git({"add", "-A"});
    repository.git({"commit", "-q", "-m", "feature"});
    repository.git({"checkout", "-q", "main"});
    // Gives a path and an environment for the second worktree; no `git init` is run there, because
    // `worktree add` below fills the folder.
    const TSGitDifftoolRepository other(path("elsewhere"), kPartialTool);
    // The new branch starts at main's commit and stays checked out in the other folder, so that
    // worktree's HEAD is refs/heads/side.
    repository.git({"worktree", "add", "-q", "-b", "side", other.path});
    other.write("other.txt", "other\n");
    other.git({"add", "-A"});
    other.git({"commit", "-q", "-m", "other"});
    // Staged and unstaged work in the main worktree.
    repository.write("a.txt", "staged\n");
    repository.git({"add", "a.txt"});
    repository.write("sub/added.txt", "unstaged\n");

    const auto gitRepository
        = TSLGitRepositoryCache::sharedCache().repositoryForURL(QUrl::fromLocalFile(repository.path), false, true);
    ASSERT_TRUE(gitRepository);
    TSLWelcomeRepositoryPickRefsController picker(gitRepository);
    picker.view()->show();
    GetParam().pick(picker, repository);
    const TSLWelcomeRepositoryPickRefsController::Comparison comparison = picker.comparison();
    // The picks must have given something git can run before the expectation is worked out.
    ASSERT_TRUE(comparison.configuration);
    const QStringList expected = gitStatuses(repository, GetParam().gitArguments(repository));
    // An empty expectation would make the comparison of the lists meaningless.
    ASSERT_FALSE(expected.isEmpty());

    qputenv("GIT_CONFIG_GLOBAL", repository.environment.value("GIT_CONFIG_GLOBAL").toUtf8());
    TGCCommandLine cli(QStandardPaths::findExecutable("git"), kTool, QString());
    bool completed = false;
    TSChangesetDocument *opened = nullptr;
    // The handler leaves the error aside; a failed launch shows below as a null document.
    ASSERT_TRUE(cli.launchGitDifftoolWithConfiguration(
        comparison.configuration, nullptr, [&](TSChangesetDocument *document, const std::optional<PLError> &) {
            completed = true;
            opened = document;
        }));
    ASSERT_TRUE(spinUntil([&] { return completed; }, 60000));
    qunsetenv("GIT_CONFIG_GLOBAL");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened, finishedChangeset(expected.size()));
    EXPECT_EQ(itemStatuses(*opened->changesetModel()).join(", ").toStdString(), expected.join(", ").toStdString());
}

using Picker = TSLWelcomeRepositoryPickRefsController;
INSTANTIATE_TEST_SUITE_P(
    SidePairs, TSApplicationPickedSidesTest,
    testing::Values(
        PickedSidesCase{"TwoBranches",
                        [](Picker &picker, const TSGitDifftoolRepository &) {
                            pickReferenceOnSide(picker, 1, "refs/heads/main");
                            pickReferenceOnSide(picker, 2, "refs/heads/feature");
                        },
                        [](const TSGitDifftoolRepository &) {
                            // Full reference names, so a tag or a file of the same name could not
                            // be meant instead.
                            return QStringList{"refs/heads/main", "refs/heads/feature"};
                        }},
        PickedSidesCase{"TagAgainstTheWorkingCopy",
                        [](Picker &picker, const TSGitDifftoolRepository &repository) {
                            pickReferenceOnSide(picker, 1, "refs/tags/v1");
                            pickWorktreeOnSideB(picker, repository.path, Picker::WorkingCopyMode);
                        },
                        [](const TSGitDifftoolRepository &) { return QStringList{"refs/tags/v1"}; }},
        PickedSidesCase{
            "CommitAgainstTheStagedChanges",
            [](Picker &picker, const TSGitDifftoolRepository &repository) {
                picker.setRefPickA(Picker::CommitPick);
                // git's output ends in a line break, which is trimmed before the hash goes into
                // the text field.
                picker.refCommitTextFieldForSide(1)->setText(repository.git({"rev-parse", "HEAD~1"}).trimmed());
                pickWorktreeOnSideB(picker, repository.path, Picker::StagedMode);
            },
            [](const TSGitDifftoolRepository &repository) {
                // With --staged git compares the commit with the index, leaving the unstaged edit
                // of sub/added.txt out.
                return QStringList{"--staged", repository.git({"rev-parse", "HEAD~1"}).trimmed()};
            }},
        PickedSidesCase{"BranchAgainstAnotherWorktreesHEAD",
                        [](Picker &picker, const TSGitDifftoolRepository &repository) {
                            pickReferenceOnSide(picker, 1, "refs/heads/feature");
                            pickWorktreeOnSideB(picker, QDir(repository.path).filePath("../elsewhere/repository"),
                                                Picker::HEADMode);
                        },
                        [](const TSGitDifftoolRepository &) {
                            // The worktree's HEAD is expected as its branch: side is checked out
                            // there and its last commit is other.txt.
                            return QStringList{"refs/heads/feature", "refs/heads/side"};
                        }}),
    [](const testing::TestParamInfo<PickedSidesCase> &info) { return info.param.name; });

} // namespace
