/*
 * Runs TGIRepositoryReader on real repositories and compares its answers with what the git command
 * prints for the same question, so many expected values are computed during the run instead of
 * being written down. One set of repositories is built before the first test and shared by the
 * whole suite; a test that adds a branch there deletes it again, and tests that need a special
 * history create a folder of their own. Helpers bring git's text and the reader's items into the
 * same string form, so that a plain comparison of lists, sets or maps decides the result.
 */
#include "TGIRepositoryReader.h"
#include "TGILibrarySetUp.h"
#include "TGIServiceRepositories.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Every operation of the service beside the git command answering the same
// question on the same repositories.
class TGIRepositoryReaderTest : public testing::Test
{
protected:
    // Runs once before the first test. The two variables come first because git processes started
    // later inherit them: the user's and the machine's settings, such as another default branch or
    // rename rule, then can't change the expected output. If the library set-up fails, ASSERT_TRUE
    // returns from here and repositories stays null.
    static void SetUpTestSuite()
    {
        qputenv("GIT_CONFIG_GLOBAL", "/dev/null");
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
        ASSERT_TRUE(TGILibrarySetUp::setUp());
        repositories = new TGIServiceRepositories;
        repositories->build();
    }
    static void TearDownTestSuite()
    {
        delete repositories;
        repositories = nullptr;
    }

    // Valid only between SetUpTestSuite and TearDownTestSuite, since it dereferences the shared
    // pointer.
    static TGIGitFixture &git() { return *repositories->git; }
    static QString main() { return repositories->main; }

    // Uses EXPECT_TRUE because gtest's ASSERT macros return without a value and so can't be used
    // in a function that returns one. A failed open is reported with its folder name, and the
    // caller still gets the reader.
    static std::unique_ptr<TGIRepositoryReader> open(const QString &folder)
    {
        auto reader = std::make_unique<TGIRepositoryReader>();
        EXPECT_TRUE(reader->open(git().path(folder))) << folder.toStdString();
        return reader;
    }

    // Resolves symbolic links, so that a temporary folder reached through a link still compares
    // equal to the resolved path the reader reports. The path must exist: canonicalFilePath()
    // gives an empty string otherwise.
    static QString canonical(const QString &folder) { return QFileInfo(git().path(folder)).canonicalFilePath(); }

    // "<hash> <status> [<old path> ]<path>" for each version of the file, as git log --follow lists it.
    static QStringList logFollow(const QString &folder, const QString &start, const QString &path)
    {
        // "<hash>" line, blank line, "<status>\t<path>[\t<new path>]".
        const QStringList lines
            = QString::fromUtf8(
                  git().git(folder, {"log", "--follow", "--name-status", "--format=%H", start, "--", path}))
                  .split('\n', Qt::SkipEmptyParts);
        QStringList versions;
        // Dropping the empty parts leaves two lines for each version, the hash and then its one
        // status line, hence the step of two. The bound index + 1 keeps a last unpaired line from
        // being read past the end.
        for (qsizetype index = 0; index + 1 < lines.size(); index += 2) {
            const QStringList fields = lines.at(index + 1).split('\t');
            // Only the first letter of the status is kept, because git adds a similarity score to
            // renames: "R100", "c.txt", "d.txt" becomes "R c.txt d.txt". described() builds the
            // same form.
            versions.append(lines.at(index) + " " + fields.at(0).left(1) + " " + fields.mid(1).join(" "));
        }
        return versions;
    }

    // Gives an item the same text as a logFollow() line, so the two lists can be compared
    // directly. The old path appears only when it is a non-null string; a reader that set it to an
    // empty string instead would add a stray space and fail the comparison.
    static QString described(const TGIHistoryItem &item)
    {
        // changeType is the index into this string, so 1 gives A, 2 gives D, 3 gives M and 4 gives
        // R. It must stay between 0 and 10, and the order of the letters must follow the numbering
        // of the change types.
        static const char codes[] = " ADMRCI?TUX";
        return item.commitInformation.commitHash + " " + QChar(codes[item.changeType]) + " "
            + (item.relativePathBeforeRename.isNull() ? item.relativePath
                                                      : item.relativePathBeforeRename + " " + item.relativePath);
    }

    // A pointer, so the repositories are built in SetUpTestSuite, after the environment is set,
    // and not during static initialisation.
    static inline TGIServiceRepositories *repositories = nullptr;
};

TEST_F(TGIRepositoryReaderTest, WorktreesAgreeWithGitWorktreeList)
{
    // "worktree <path>", "HEAD <hash>", "branch <name>" or "detached", blank line between.
    const QList<QByteArray> blocks = git().git(main(), {"worktree", "list", "--porcelain"}).trimmed().split('\n');
    QStringList expected;
    QString current;
    // The "worktree" line comes before the "branch" or "detached" line of its block, so current
    // already holds the path when the entry is added. HEAD lines and blank lines match no case and
    // are passed over. mid(9) and mid(7) cut off "worktree " and "branch ".
    for (const QByteArray &line : blocks) {
        if (line.startsWith("worktree "))
            current = QString::fromUtf8(line.mid(9));
        else if (line.startsWith("branch "))
            expected.append(current + " " + QString::fromUtf8(line.mid(7)));
        else if (line == "detached")
            expected.append(current + " detached");
    }
    // The list has to be the same, in git's order, whichever worktree the reader was opened on.
    // Only activeWorktree() depends on the folder; the repository ID, display name and common
    // folder are those of the main worktree's .git in all three rounds.
    for (const QString &folder : {main(), QStringLiteral("wt linked"), QStringLiteral("wt detached")}) {
        SCOPED_TRACE(folder.toStdString());
        const auto reader = open(folder);
        QStringList actual;
        for (const TGIWorktreeDescriptor &worktree : reader->worktrees()) {
            actual.append(worktree.workingCopyURL.toLocalFile() + " "
                          + (worktree.detached ? QStringLiteral("detached") : worktree.headReferenceName));
            EXPECT_EQ(worktree.repositoryID, canonical(main() + "/.git"));
        }
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(reader->activeWorktree().workingCopyURL.toLocalFile(), canonical(folder));
        EXPECT_EQ(reader->activeWorktree().mainWorktree, folder == main());
        EXPECT_EQ(reader->repositoryDescriptor().displayName, main());
        EXPECT_EQ(reader->repositoryDescriptor().commonURL.toLocalFile(), canonical(main() + "/.git"));
    }
}

// newdir exists inside the main working copy, so git itself would find the repository above it.
// The reader must take the given folder as it is and not search its parents; the second path
// covers a folder that doesn't exist.
TEST_F(TGIRepositoryReaderTest, OpenRefusesAFolderThatIsNoRepository)
{
    TGIRepositoryReader reader;
    EXPECT_FALSE(reader.open(git().path(main() + "/newdir")));
    EXPECT_FALSE(reader.open(git().path("absent")));
}

TEST_F(TGIRepositoryReaderTest, StateNamesTheOperationInProgress)
{
    // libgit2's order: 1 merge, 2 revert, 4 cherry-pick, 6 bisect, 7-9 rebase.
    const struct
    {
        const char *folder;
        const char *headFile;
        // A list, because libgit2 has more than one state for some operations: a revert may be a
        // single one (2) or part of a sequence (3), and a rebase has three kinds. Any listed value
        // is accepted.
        QList<qint32> states;
    } cases[] = {
        {"repo ü x", nullptr, {0}},        {"merge", "MERGE_HEAD", {1}},
        {"revert", "REVERT_HEAD", {2, 3}}, {"cherry-pick", "CHERRY_PICK_HEAD", {4, 5}},
        {"bisect", "BISECT_LOG", {6}},     {"rebase", "REBASE_HEAD", {7, 8, 9}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.folder);
        // Checks first that the repository really stopped in the middle of the operation. Without
        // this, a fixture whose merge went through would look like a wrong answer from the reader.
        // A null headFile marks the repository with nothing in progress.
        if (row.headFile) {
            ASSERT_TRUE(QFile::exists(git().path(QString(row.folder) + "/.git/" + row.headFile)));
        }
        EXPECT_TRUE(row.states.contains(open(row.folder)->repositoryState()));
    }
}

TEST_F(TGIRepositoryReaderTest, ReferenceNamesAgreeWithForEachRef)
{
    const auto reader = open(main());
    const QStringList expected = git().gitLine(main(), {"for-each-ref", "--format=%(refname)"}).split('\n');
    // Lists compare element by element, so the order counts too: for-each-ref sorts by full name,
    // and the reader has to do the same.
    EXPECT_EQ(reader->allReferenceNames(), expected);
}

TEST_F(TGIRepositoryReaderTest, ReferencesOfACommitAgreeWithPointsAt)
{
    const auto reader = open(main());
    const QStringList commits = git().gitLine(main(), {"rev-list", "--all"}).split('\n');
    for (const QString &commit : commits) {
        SCOPED_TRACE(commit.toStdString());
        const QString listed = git().gitLine(main(), {"for-each-ref", "--format=%(refname)", "--points-at", commit});
        QStringList tagsPeeled;
        // SkipEmptyParts matters for commits without a tag: splitting empty output would otherwise
        // give one empty name and put a bare "refs/tags/" into the expected set.
        for (const QString &tag : git().gitLine(main(), {"tag", "--points-at", commit}).split('\n', Qt::SkipEmptyParts))
            tagsPeeled.append("refs/tags/" + tag);
        // A set, because a tag can be named by both commands and must count once.
        QSet<QString> expected(tagsPeeled.begin(), tagsPeeled.end());
        for (const QString &name : listed.split('\n', Qt::SkipEmptyParts))
            expected.insert(name);
        const QStringList actual = reader->allReferenceNamesForCommit(commit);
        EXPECT_EQ(QSet<QString>(actual.begin(), actual.end()), expected);
        // Ties the single answer to the list: it has to be the list's first element. For a commit
        // that no reference points at, value(0) gives a null string, so the reader must give an
        // empty name as well.
        EXPECT_EQ(reader->firstMatchingReferenceName(commit), actual.value(0));
    }
}

TEST_F(TGIRepositoryReaderTest, FirstMatchingReferenceFollowsTheFixedOrder)
{
    const auto reader = open(main());
    const QString head = git().gitLine(main(), {"rev-parse", "HEAD"});
    const QString second = git().gitLine(main(), {"rev-parse", "HEAD~1"});
    // ^{commit} follows a tag to its commit. For an annotated tag, a plain rev-parse would print
    // the hash of the tag object, which no commit record carries.
    const QString first = git().gitLine(main(), {"rev-parse", "v1^{commit}"});
    const struct
    {
        QString commit;
        QString name;
        QString shorthand;
    } cases[] = {
        {head, "refs/heads/main", "main"},
        {second, "refs/remotes/origin/main", "origin/main"},
        {first, "refs/tags/v1", "v1"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_EQ(reader->firstMatchingReferenceName(row.commit), row.name);
        EXPECT_EQ(reader->firstMatchingReferenceShorthand(row.commit), row.shorthand);
    }
    // A reference made after the first question is found: the index follows changes.
    git().git(main(), {"branch", "aaa-late", "HEAD~1"});
    // The new branch points at the same commit as origin/main and now wins, which also shows that
    // local branches go before remote-tracking ones.
    EXPECT_EQ(reader->firstMatchingReferenceName(second), "refs/heads/aaa-late");
    // Restores the shared repository for the other tests, and lets the next check show that a
    // deleted reference leaves the index too, without opening a new reader.
    git().git(main(), {"branch", "-D", "aaa-late"});
    EXPECT_EQ(reader->firstMatchingReferenceName(second), "refs/remotes/origin/main");
}

TEST_F(TGIRepositoryReaderTest, RevParseAnswersAgree)
{
    for (const QString &folder : {main(), QStringLiteral("wt linked"), QStringLiteral("wt detached")}) {
        SCOPED_TRACE(folder.toStdString());
        const auto reader = open(folder);
        EXPECT_EQ(reader->commitForHEAD()->commitHash, git().gitLine(folder, {"rev-parse", "HEAD"}));
        const QString symbolic = git().gitLine(folder, {"rev-parse", "--symbolic-full-name", "HEAD"});
        // A null name asks about HEAD. On a branch the answer is the full name, such as
        // refs/heads/main; in the detached worktree git prints HEAD itself, and the reader must
        // agree.
        EXPECT_EQ(reader->resolvedReferenceName(QString()), symbolic);
        // Every worktree's HEAD, asked from this one.
        for (const QString &other : {main(), QStringLiteral("wt linked"), QStringLiteral("wt detached")})
            EXPECT_EQ(reader->commitForHEADForWorktree(git().path(other))->commitHash,
                      git().gitLine(other, {"rev-parse", "HEAD"}));
    }
    const auto reader = open(main());
    // "merge" is a repository of its own and no worktree of this one, so its HEAD must not be
    // given even though the path leads to a valid repository.
    EXPECT_FALSE(reader->commitForHEADForWorktree(git().path("merge")));
    for (const char *text : {"HEAD~2", "v1", "light", "feature", "main^{tree}", "HEAD^{/rename}", "origin/main"}) {
        const QString expression = QString::fromLatin1(text);
        SCOPED_TRACE(text);
        const std::optional<TGICommitInformation> commit = reader->commitForRevisionExpression(expression);
        // main^{tree} is the one expression that may give nothing, since it names a tree and not a
        // commit. The others must resolve, and the ASSERT ends the test if one doesn't.
        ASSERT_TRUE(commit || expression.endsWith("{tree}"));
        if (commit) {
            // The expression is peeled to a commit on git's side too, so "v1" is compared as
            // "v1^{commit}" and a tag object's hash never enters the comparison.
            EXPECT_EQ(commit->commitHash, git().gitLine(main(), {"rev-parse", expression + "^{commit}"}));
        }
    }
    EXPECT_FALSE(reader->commitForRevisionExpression("no-such-branch"));
    // The short names lie in three different places, refs/heads, refs/tags and refs/remotes, and
    // one call has to find them all. The full name below needs no such search.
    for (const char *shorthand : {"main", "feature", "v1", "origin/main"})
        EXPECT_EQ(reader->commitForReferenceShorthand(shorthand)->commitHash,
                  git().gitLine(main(), {"rev-parse", QString::fromLatin1(shorthand) + "^{commit}"}));
    EXPECT_EQ(reader->commitForReferenceFullName("refs/tags/v1")->commitHash,
              git().gitLine(main(), {"rev-parse", "v1^{commit}"}));
}

TEST_F(TGIRepositoryReaderTest, AbbreviatedHashesFindTheirCommitAndNothingElse)
{
    const auto reader = open(main());
    for (const QString &full : git().gitLine(main(), {"rev-list", "--all"}).split('\n')) {
        // Seven is the least length: git prints more digits where seven would fit several objects,
        // so the abbreviation stays unique as the repository grows.
        const QString abbreviated = git().gitLine(main(), {"rev-parse", "--short=7", full});
        const std::optional<TGICommitInformation> commit = reader->commitForHash(abbreviated);
        ASSERT_TRUE(commit) << abbreviated.toStdString();
        EXPECT_EQ(commit->commitHash, full);
        // shortHash() has a fixed length of eight, whatever length the commit was asked for with.
        EXPECT_EQ(commit->shortHash(), full.left(8));
    }
    // A branch named like a hash is no hash; a tree's hash is no commit; "HEAD" is no hash.
    const QString head = git().gitLine(main(), {"rev-parse", "HEAD"});
    // The name is made of eight hexadecimal digits, so a lookup that fell back to general revision
    // parsing would find the branch and return HEAD~1. The branch is deleted right after the check
    // because the repository is shared.
    git().git(main(), {"branch", "deadbeef", "HEAD~1"});
    EXPECT_FALSE(reader->commitForHash("deadbeef"));
    git().git(main(), {"branch", "-D", "deadbeef"});
    EXPECT_FALSE(reader->commitForHash(git().gitLine(main(), {"rev-parse", "HEAD^{tree}"})));
    EXPECT_FALSE(reader->commitForHash("HEAD"));
    // Empty text is a prefix of every hash, so it has to be refused before any prefix search.
    EXPECT_FALSE(reader->commitForHash(""));
    // Upper-case digits are accepted, but the record carries the hash in git's lower-case form.
    EXPECT_EQ(reader->commitForHash(head.toUpper())->commitHash, head);
}

TEST_F(TGIRepositoryReaderTest, CommitRecordsCarryTheCommitsFields)
{
    const auto reader = open(main());
    const std::optional<TGICommitInformation> first = reader->commitForReferenceShorthand("v1");
    ASSERT_TRUE(first);
    // The message is split into its first line and the text after the blank line; neither part
    // keeps a line break at its end.
    EXPECT_EQ(first->summary, "first");
    EXPECT_EQ(first->body, "body of the first");
    EXPECT_EQ(first->authorName, QString::fromUtf8("Tester Ünïcode"));
    EXPECT_EQ(first->authorEmail, "tester@example.org");
    EXPECT_EQ(first->authorDate.toSecsSinceEpoch(),
              git().gitLine(main(), {"log", "-1", "--format=%at", "v1"}).toLongLong());
    // The author's own offset is kept beside the moment in time: 7200 seconds is two hours east of
    // UTC. The check above compares seconds since the epoch, which no time zone changes, so both
    // are needed.
    EXPECT_EQ(first->authorTimeZone.offsetFromUtc(first->authorDate), 7200);
    // v1 is a commit without parents. Its first parent must be a null string and the list empty,
    // not a list holding one empty hash.
    EXPECT_TRUE(first->firstParentHash.isNull());
    EXPECT_TRUE(first->parentHashes.isEmpty());
    EXPECT_EQ(first->messageEncoding, 4u);
}

TEST_F(TGIRepositoryReaderTest, MessagesInOtherEncodingsAreConverted)
{
    git().initialise("latin");
    // Must be set before the commit: git writes the encoding's name into the commit but doesn't
    // convert the message, which therefore has to be in ISO-8859-1 already.
    git().git("latin", {"config", "i18n.commitEncoding", "ISO-8859-1"});
    git().write("latin/f.txt", "f\n");
    git().git("latin", {"add", "f.txt"});
    // One byte for each accented letter, \xe9 for é and \xe8 for è. These bytes are not valid
    // UTF-8, so reading the message without its declared encoding can't give the expected text.
    git().write("latin/message", QByteArray("caf\xe9 cr\xe8me\n"));
    git().git("latin", {"commit", "-q", "-F", "message"});
    const std::optional<TGICommitInformation> commit = open("latin")->commitForHEAD();
    ASSERT_TRUE(commit);
    EXPECT_EQ(commit->summary, QString::fromUtf8("café crème"));
    // The summary is converted, yet this field still tells how the message was stored: 5 here,
    // against 4 for the v1 commit in the test above.
    EXPECT_EQ(commit->messageEncoding, 5u);
}

TEST_F(TGIRepositoryReaderTest, MergeBasesAgree)
{
    const auto reader = open(main());
    const struct
    {
        // The second pair lies on one line of history, where the base is the older commit itself:
        // HEAD~1 and HEAD~3 give HEAD~3.
        const char *a;
        const char *b;
    } cases[] = {{"main", "feature"}, {"HEAD~1", "HEAD~3"}, {"v1", "main"}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.a);
        const QString expected = git().gitLine(main(), {"merge-base", row.a, row.b});
        EXPECT_EQ(reader->mergeBaseForRevisionExpressions(row.a, row.b)->commitHash, expected);
        // baseCommit() is given full commit hashes where the call above takes expressions, so both
        // names are resolved and peeled first. The two ways must end at the same commit.
        EXPECT_EQ(reader
                      ->baseCommit(git().gitLine(main(), {"rev-parse", row.a + QString("^{commit}")}),
                                   git().gitLine(main(), {"rev-parse", row.b + QString("^{commit}")}))
                      ->commitHash,
                  expected);
    }
}

// git's porcelain v2 entry as the service reports it: kind and staged state.
static TGIWorkingCopyStatusEntry fromPorcelain(const QByteArray &line)
{
    // Untracked lines have no state columns, only the path after "? ", so they are handled before
    // the split into fields. They keep the staged state that entry() gives them.
    if (line.startsWith("? "))
        return TGIWorkingCopyStatusEntry::entry(QString::fromUtf8(line.mid(2)), TGIWorkingCopyStatusEntry::Untracked);
    const QList<QByteArray> fields = line.split(' ');
    // x compares the index with HEAD and y the working copy with the index; '.' means no
    // difference on that side.
    const char x = fields.at(1).at(0);
    const char y = fields.at(1).at(1);
    TGIWorkingCopyStatusEntry entry;
    if (line.startsWith("2 ")) {
        // A rename line holds the new path, a tab and the old path. The part before the tab has
        // the score as field 8 and the new path from field 9 on, joined again because it may
        // contain spaces. Only a score of "R100", identical content, makes a pure move; "R090"
        // would not.
        const QList<QByteArray> paths = line.split('\t');
        const QList<QByteArray> head = paths.at(0).split(' ');
        entry = TGIWorkingCopyStatusEntry::move(QString::fromUtf8(head.mid(9).join(' ')),
                                                QString::fromUtf8(paths.at(1)), head.at(8) == "R100");
    } else {
        // The path starts at field 8 here, as this kind of line has no score. Joining puts back
        // spaces that the split took out: "dir/file" and "ü.txt" become "dir/file ü.txt".
        const QString path = QString::fromUtf8(fields.mid(8).join(' '));
        // The order of the tests decides mixed states. A file that is new in the index stays Added
        // even when edited or removed afterwards ("AM", "AD"); next, a D on either side makes it
        // Deleted; whatever is left, a type change included, counts as Modified.
        const qint64 kind = x == 'A' ? TGIWorkingCopyStatusEntry::Added
            : (x == 'D' || y == 'D') ? TGIWorkingCopyStatusEntry::Deleted
                                     : TGIWorkingCopyStatusEntry::Modified;
        entry = TGIWorkingCopyStatusEntry::entry(path, kind);
    }
    // "MM" gives 2, staged in part; "M." gives 1, fully staged; ".M" gives 0, not staged.
    entry.stagedState = x != '.' && y != '.' ? 2 : x != '.' ? 1 : 0;
    return entry;
}

// Makes the comparison independent of the order in which entries are listed. A moved file is found
// under its new path, and of two entries with the same path the later one stays.
static QMap<QString, TGIWorkingCopyStatusEntry> byPath(const QList<TGIWorkingCopyStatusEntry> &entries)
{
    QMap<QString, TGIWorkingCopyStatusEntry> map;
    for (const TGIWorkingCopyStatusEntry &entry : entries)
        map.insert(entry.relativePath, entry);
    return map;
}

TEST_F(TGIRepositoryReaderTest, StatusAgreesWithPorcelainV2)
{
    for (const QString &folder : {main(), QStringLiteral("wt linked"), QStringLiteral("merge")}) {
        SCOPED_TRACE(folder.toStdString());
        QList<TGIWorkingCopyStatusEntry> expected;
        // Without core.quotePath=false, git would print names such as "moved ü.txt" in quotes with
        // octal escapes, and no key would match. The untracked mode names a wholly untracked
        // folder once, as "newdir/", instead of listing its files.
        const QByteArray porcelain
            = git().git(folder, {"-c", "core.quotePath=false", "status", "--porcelain=v2", "--untracked-files=normal"});
        for (const QByteArray &line : porcelain.split('\n')) {
            // Lines starting with "u " are conflicts and have a layout that fromPorcelain()
            // doesn't read, so they are left out of the expected entries.
            if (!line.isEmpty() && !line.startsWith("u "))
                expected.append(fromPorcelain(line));
        }
        const auto reader = open(folder);
        QMap<QString, TGIWorkingCopyStatusEntry> actual = byPath(reader->statusEntries(QString(), true));
        // The conflicted file was left out of the expected entries, so its presence is checked
        // here by itself and the entry is then removed to let the rest compare equal.
        if (folder == "merge") {
            ASSERT_TRUE(actual.contains("f.txt"));
            actual.remove("f.txt");
        }
        EXPECT_EQ(actual, byPath(expected));
        // The same working copy asked for by path, from another worktree.
        EXPECT_EQ(byPath(open(main())->statusEntries(git().path(folder), true)).size(),
                  folder == "merge" ? 0 : actual.size());
    }
    const auto reader = open(main());
    // This map hides the fixture's main() from here to the end of the test, so the repository's
    // name can't be asked for below it.
    const QMap<QString, TGIWorkingCopyStatusEntry> main = byPath(reader->statusEntries(QString(), true));
    EXPECT_EQ(main.value("d.txt").changeKind, TGIWorkingCopyStatusEntry::Moved);
    EXPECT_EQ(main.value("d.txt").oldRelativePath, "c.txt");
    EXPECT_TRUE(main.value("d.txt").pureMove);
    EXPECT_EQ(main.value("a.txt").stagedState, TGIWorkingCopyStatusEntry::PartiallyStaged);
    EXPECT_EQ(main.value(QString::fromUtf8("dir/file ü.txt")).changeKind, TGIWorkingCopyStatusEntry::Deleted);
    EXPECT_EQ(main.value(QString::fromUtf8("moved ü.txt")).changeKind, TGIWorkingCopyStatusEntry::Untracked);
    // The trailing slash marks a whole untracked folder. untrackedDirectoryRoots() gives the same
    // form, while the single file untracked.txt is no root.
    EXPECT_TRUE(main.contains("newdir/"));
    // The second argument decides whether untracked files are listed at all.
    EXPECT_FALSE(byPath(reader->statusEntries(QString(), false)).contains("untracked.txt"));
    EXPECT_EQ(reader->untrackedDirectoryRoots(QString()), QStringList{"newdir/"});

    const TGIRepositoryReader::ChangedFileCounts counts = reader->numberOfChangedFiles();
    EXPECT_EQ(counts.changed, quint64(main.size()));
    // These two numbers follow from the state the fixture leaves the main working copy in, so a
    // file changed, staged or added there has to be counted here too. The total is taken from the
    // entries instead.
    EXPECT_EQ(counts.staged, 3u);
    EXPECT_EQ(counts.unstaged, 6u);
}

TEST_F(TGIRepositoryReaderTest, ModifiedAndTrackedFilesAgreeWithGit)
{
    const auto reader = open(main());
    const QStringList tracked = QString::fromUtf8(git().git(main(), {"-c", "core.quotePath=false", "ls-files"}))
                                    .split('\n', Qt::SkipEmptyParts);
    for (const QString &path : tracked)
        EXPECT_TRUE(reader->isFileTracked(path)) << path.toStdString();
    // c.txt is still in HEAD, but the index holds it as d.txt after the staged move. Being tracked
    // therefore depends on the index and not on the last commit.
    for (const char *path : {"untracked.txt", "newdir/x.txt", "absent", "c.txt"})
        EXPECT_FALSE(reader->isFileTracked(QString::fromLatin1(path))) << path;
    const struct
    {
        const char *path;
        // An untracked file and a newly added one count as modified too, as neither matches a
        // version in HEAD; "link" is the unchanged case.
        bool modified;
    } cases[] = {{"a.txt", true}, {"link", false}, {"untracked.txt", true}, {"added.txt", true}, {"tool.sh", true}};
    for (const auto &row : cases)
        EXPECT_EQ(reader->isModifiedFile(row.path), row.modified) << row.path;
}

TEST_F(TGIRepositoryReaderTest, HistoryAgreesWithGitLog)
{
    for (const QString &reference : {QString(), QStringLiteral("refs/heads/feature")}) {
        SCOPED_TRACE(reference.toStdString());
        const auto reader = open(main());
        QStringList actual;
        // Handed to the walk as its stop flag. It stays false throughout, so the walk ends only at
        // the last commit or at the limit.
        std::atomic_bool stop = false;
        // An empty reference means HEAD, and a limit of 0 means no limit.
        EXPECT_TRUE(reader->commitHistory(
            reference, 0, stop, [&](const TGICommitInformation &commit) { actual.append(commit.commitHash); }));
        EXPECT_EQ(actual,
                  git().gitLine(main(), {"log", "--format=%H", reference.isEmpty() ? "HEAD" : reference}).split('\n'));
        QStringList limited;
        reader->commitHistory(reference, 2, stop,
                              [&](const TGICommitInformation &commit) { limited.append(commit.commitHash); });
        // The limit cuts the same walk short: the two commits must be the newest two of the full
        // list, in the same order.
        EXPECT_EQ(limited, actual.mid(0, 2));
    }
    const auto reader = open(main());
    std::atomic_bool stop = false;
    // An unknown reference is reported by the return value, so callers can tell it from a history
    // without commits.
    EXPECT_FALSE(reader->commitHistory("refs/heads/none", 0, stop, [](const TGICommitInformation &) {}));
    // A range from a tag, and one from the first commit, which the walk passes by instead of hiding it.
    for (const QString &excluded : {git().gitLine(main(), {"rev-parse", "v1^{commit}"}),
                                    git().gitLine(main(), {"rev-list", "--max-parents=0", "main"})}) {
        SCOPED_TRACE(excluded.toStdString());
        QStringList range;
        // The newest commit is part of the range, while the excluded one and its ancestors are
        // not, just as in "rev-list main ^excluded".
        reader->commitRange(git().gitLine(main(), {"rev-parse", "main"}), excluded,
                            [&](const TGICommitInformation &commit) { range.append(commit.commitHash); });
        EXPECT_EQ(range, git().gitLine(main(), {"rev-list", "main", "^" + excluded}).split('\n'));
    }
}

TEST_F(TGIRepositoryReaderTest, FileHistoryAgreesWithLogFollow)
{
    const auto reader = open(main());
    for (const QString &path : {QStringLiteral("c.txt"), QStringLiteral("a.txt"), QStringLiteral("tool.sh")}) {
        SCOPED_TRACE(path.toStdString());
        const QStringList expected = logFollow(main(), "HEAD", path);
        QStringList actual;
        // Git was asked from HEAD and the reader from refs/heads/main, which are the same commit
        // here. c.txt can be asked for although its move to d.txt is staged, since the walk looks
        // at commits only.
        for (const TGIHistoryItem &item : reader->fileHistory(path, "refs/heads/main", QString(), QString(), nullptr))
            actual.append(described(item));
        EXPECT_EQ(actual, expected);
        QStringList streamed;
        // With a callback, items arrive there in the same order and the returned list stays empty,
        // so a caller has to use one or the other.
        const QList<TGIHistoryItem> kept
            = reader->fileHistory(path, "refs/heads/main", QString(), QString(),
                                  [&](const TGIHistoryItem &item) { streamed.append(described(item)); });
        EXPECT_EQ(streamed, expected);
        EXPECT_TRUE(kept.isEmpty()) << "streamed items are not kept a second time";
    }
    const QString head = git().gitLine(main(), {"rev-parse", "HEAD"});
    const QString first = git().gitLine(main(), {"rev-parse", "v1^{commit}"});
    // Here two hashes bound the walk in place of a reference, from the newer commit back to the
    // older one. Only "second" is left for a.txt, so what the older commit itself did to the file
    // is not part of the range.
    const QList<TGIHistoryItem> range = reader->fileHistory("a.txt", QString(), head, first, nullptr);
    ASSERT_EQ(range.size(), 1);
    EXPECT_EQ(range.at(0).commitInformation.summary, "second");
}

// A file two folders down that is deleted, added again, made executable,
// moved and merged: every version git log --follow lists, and its latest change.
TEST_F(TGIRepositoryReaderTest, FileHistoryAgreesWithLogFollowThroughFoldersAndDeletions)
{
    const QString folder = QStringLiteral("deep history");
    git().initialise(folder);
    git().write(folder + "/one/two/f.txt", "first version\nof a file long enough to be found moved\n1\n2\n3\n");
    git().write(folder + "/one/other.txt", "other\n");
    git().commitAll(folder, "add f");
    // Only the first line changes from version to version. The five that stay the same keep the
    // file similar enough for git to recognise it later as moved.
    git().write(folder + "/one/two/f.txt", "second version\nof a file long enough to be found moved\n1\n2\n3\n");
    git().commitAll(folder, "edit f");
    // A commit that changes the folder "one" but not f.txt. It must not show up in f.txt's
    // history, although the tree of the folder above differs.
    git().write(folder + "/one/other.txt", "other edited\n");
    git().commitAll(folder, "edit other");
    git().git(folder, {"rm", "-q", "one/two/f.txt"});
    git().git(folder, {"commit", "-q", "-m", "delete f"});
    git().write(folder + "/one/two/f.txt", "back again\nof a file long enough to be found moved\n1\n2\n3\n");
    git().commitAll(folder, "add f again");
    ::chmod(QFile::encodeName(git().path(folder + "/one/two/f.txt")).constData(), 0755);
    // Only the mode changes here, the content stays the same. It still counts as a version of the
    // file.
    git().commitAll(folder, "make f executable");
    // Branches off before the move, so the side still has the file under its old name when it is
    // merged.
    git().git(folder, {"branch", "side"});
    git().git(folder, {"mv", "one/two/f.txt", "one/g.txt"});
    git().git(folder, {"commit", "-q", "-m", "move f up"});
    git().git(folder, {"checkout", "-q", "side"});
    git().write(folder + "/one/other.txt", "side\n");
    git().commitAll(folder, "side edits other");
    git().git(folder, {"checkout", "-q", "main"});
    git().git(folder, {"merge", "-q", "--no-ff", "-m", "merge side", "side"});
    // An edit after the move: going back from g.txt, the walk meets this version first, then the
    // move, and from there it has to go on under the name one/two/f.txt.
    git().write(folder + "/one/g.txt", "moved and edited\nof a file long enough to be found moved\n1\n2\n3\n");
    git().commitAll(folder, "edit g");

    const auto reader = open(folder);
    // The second path no longer exists at the tip of main. Its history has to begin with its
    // disappearance in the move, so the reader can't rely on finding the file in the newest tree.
    for (const QString &path :
         {QStringLiteral("one/g.txt"), QStringLiteral("one/two/f.txt"), QStringLiteral("one/other.txt")}) {
        SCOPED_TRACE(path.toStdString());
        QStringList actual;
        for (const TGIHistoryItem &item : reader->fileHistory(path, "refs/heads/main", QString(), QString(), nullptr))
            actual.append(described(item));
        EXPECT_EQ(actual, logFollow(folder, "main", path));
        const std::optional<TGICommitInformation> latest = reader->mostRecentChangeCommitOfFile(path);
        // No commit becomes an empty string, which is also what git prints when nothing matches,
        // so both finding nothing counts as agreement.
        EXPECT_EQ(latest ? latest->commitHash : QString(),
                  git().gitLine(folder, {"log", "-1", "--format=%H", "main", "--", path}));
    }
    // The fixture holds the cases: the deleted file's history names its deletion and its return.
    EXPECT_TRUE(logFollow(folder, "main", "one/g.txt").join('\n').contains(" D one/two/f.txt"));
}

// A merge that kept the main side's f.txt (-s ours): git log --follow still
// lists the side branch's newer changes of it, but the change before the
// merge is main's (git log -1 -- FILE simplifies the side away). A plain merge
// of a change to g.txt keeps its side commit either way.
TEST_F(TGIRepositoryReaderTest, HistoryAndLatestChangeAgreeWithGitAcrossAMergeThatKeptOneSide)
{
    const QString folder = QStringLiteral("ours merge");
    git().initialise(folder);
    git().write(folder + "/f.txt", "base\n");
    git().write(folder + "/g.txt", "base\n");
    git().commitAll(folder, "base");
    git().git(folder, {"branch", "side"});
    git().git(folder, {"branch", "plain"});
    git().write(folder + "/f.txt", "main\n");
    git().commitAll(folder, "main changes f");
    git().git(folder, {"checkout", "-q", "side"});
    git().write(folder + "/f.txt", "side one\n");
    git().commitAll(folder, "side changes f");
    git().write(folder + "/f.txt", "side two\n");
    git().commitAll(folder, "side changes f again");
    git().git(folder, {"checkout", "-q", "plain"});
    git().write(folder + "/g.txt", "plain\n");
    git().commitAll(folder, "plain changes g");
    git().git(folder, {"checkout", "-q", "main"});
    // The strategy "ours" takes main's tree unchanged and still makes side an ancestor. f.txt is
    // therefore the same as in the first parent, while two newer changes to it are reachable
    // through the second.
    git().git(folder, {"merge", "-q", "-s", "ours", "-m", "keep main's f", "side"});
    // Saved now because the next merge and the last edit move HEAD on, and the question about the
    // latest change must be asked at exactly this commit.
    const QString oursMerge = git().gitLine(folder, {"rev-parse", "HEAD"});
    git().git(folder, {"merge", "-q", "--no-ff", "-m", "take g", "plain"});
    git().write(folder + "/f.txt", "main again\n");
    git().commitAll(folder, "main changes f again");

    const auto reader = open(folder);
    for (const QString &path : {QStringLiteral("f.txt"), QStringLiteral("g.txt")}) {
        SCOPED_TRACE(path.toStdString());
        QStringList actual;
        for (const TGIHistoryItem &item : reader->fileHistory(path, "refs/heads/main", QString(), QString(), nullptr))
            actual.append(item.commitInformation.summary);
        const QStringList expected
            = git().gitLine(folder, {"log", "--follow", "--format=%s", "main", "--", path}).split('\n');
        EXPECT_EQ(actual, expected);
        // Asked at the merge and not at main, where the later edit "main changes f again" would be
        // the answer and hide the difference. For g.txt the answer is "base", as the plain branch
        // isn't merged yet at that point.
        const std::optional<TGICommitInformation> latest = reader->changeCommitOfFile(path, oursMerge);
        EXPECT_EQ(latest ? latest->commitHash : QString(),
                  git().gitLine(folder, {"log", "-1", "--format=%H", oursMerge, "--", path}));
    }
    // The fixture holds the case: the two walks part on f.txt.
    EXPECT_TRUE(git()
                    .gitLine(folder, {"log", "--follow", "--format=%s", "main", "--", "f.txt"})
                    .contains("side changes f again"));
    EXPECT_EQ(reader->changeCommitOfFile("f.txt", oursMerge)->summary, "main changes f");
}

TEST_F(TGIRepositoryReaderTest, ChangesOfACommitAgreeWithDiffNameStatus)
{
    const auto reader = open(main());
    for (const QString &commit : git().gitLine(main(), {"rev-list", "--all"}).split('\n')) {
        SCOPED_TRACE(commit.toStdString());
        // --root makes a commit without parents list its files as added instead of printing
        // nothing, and -r names files inside folders rather than the folders. --no-commit-id
        // leaves out the hash line, which would otherwise be parsed as a change.
        const QStringList lines = QString::fromUtf8(git().git(main(),
                                                              {"-c", "core.quotePath=false", "diff-tree", "--root",
                                                               "-r", "-M", "--name-status", "--no-commit-id", commit}))
                                      .split('\n', Qt::SkipEmptyParts);
        QStringList expected;
        for (const QString &line : lines) {
            const QStringList fields = line.split('\t');
            expected.append(fields.at(0).left(1) + " " + fields.mid(1).join(" "));
        }
        QStringList actual;
        for (const TGIHistoryItem &item : reader->allChangesInCommit(commit)) {
            static const char codes[] = " ADMRCI?TUX";
            // Same form as the expected lines: a rename reads "R old new", anything else has one
            // path. The letters are looked up by changeType as in described(), but without the
            // hash, which is checked separately.
            actual.append(QChar(codes[item.changeType]) + QStringLiteral(" ")
                          + (item.relativePathBeforeRename.isNull()
                                 ? item.relativePath
                                 : item.relativePathBeforeRename + " " + item.relativePath));
            EXPECT_EQ(item.commitInformation.commitHash, commit);
        }
        // Both lists are sorted because the order of changes within a commit is not part of what
        // is compared; a renamed file may be listed at another place.
        expected.sort();
        actual.sort();
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(TGIRepositoryReaderTest, ContentsAgreeWithCatFileAndLsTree)
{
    const auto reader = open(main());
    const QString head = git().gitLine(main(), {"rev-parse", "HEAD"});
    // "<mode> <type> <object>\t<path>"
    const QList<QByteArray> entries
        = git().git(main(), {"-c", "core.quotePath=false", "ls-tree", "-r", head}).trimmed().split('\n');
    QStringList paths;
    for (const QByteArray &entry : entries) {
        // The line is cut at the tab before it is split at spaces, so a space in the path can't
        // shift the fields in front of it.
        const QString path = QString::fromUtf8(entry.mid(entry.indexOf('\t') + 1));
        const QList<QByteArray> fields = entry.left(entry.indexOf('\t')).split(' ');
        SCOPED_TRACE(path.toStdString());
        quint64 mode = 0;
        const std::optional<QByteArray> bytes = reader->contentsOfFile(path, head, &mode);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, git().git(main(), {"cat-file", "blob", QString::fromLatin1(fields.at(2))}));
        // Git prints the mode in octal, so the text "100644" has to be read in base 8, giving
        // 33188.
        EXPECT_EQ(mode, fields.at(0).toULongLong(nullptr, 8));
        paths.append(path);
    }
    // An absent path is left out of the result and doesn't make the other files fail. The commit
    // is given by its first ten digits, so an abbreviated hash must work as well.
    const QMap<QString, QByteArray> all = reader->contentsOfFiles(paths + QStringList{"absent"}, head.left(10));
    // QMap gives its keys in sorted order, so the list from ls-tree is brought into the same order
    // first.
    paths.sort();
    EXPECT_EQ(all.keys(), paths);
    EXPECT_FALSE(reader->contentsOfFile("absent", head, nullptr));
    // A folder has no bytes of its own, so its path gives nothing, like an absent one. Passing a
    // null pointer for the mode means that the caller doesn't want it.
    EXPECT_FALSE(reader->contentsOfFile("dir", git().gitLine(main(), {"rev-parse", "v1^{commit}"}), nullptr));
}

TEST_F(TGIRepositoryReaderTest, RemotesAgreeWithRemoteV)
{
    const QMap<QString, QVariant> remotes = open(main())->remotes();
    for (const QString &line : git().gitLine(main(), {"remote", "-v"}).split('\n')) {
        // Git prints a fetch line and a push line for each remote; the fetch address is the one
        // compared.
        if (!line.endsWith("(fetch)"))
            continue;
        const QStringList fields = line.split(QRegularExpression("\\s+"));
        SCOPED_TRACE(line.toStdString());
        const QVariant value = remotes.value(fields.at(0));
        // The value comes in two types, so it has to be looked at before it is read: an address
        // that is a URL arrives as QUrl, as for "origin", and any other stays a plain string, as
        // for "scp".
        EXPECT_EQ(value.typeId() == QMetaType::QUrl ? value.toUrl().toString() : value.toString(), fields.at(1));
    }
    EXPECT_EQ(remotes.value("origin").typeId(), QMetaType::QUrl);
    EXPECT_EQ(remotes.value("scp").typeId(), QMetaType::QString);
}

TEST_F(TGIRepositoryReaderTest, ChangeCommitsOfAFileAgreeWithLog)
{
    const auto reader = open(main());
    for (const QString &path : {QStringLiteral("a.txt"), QStringLiteral("c.txt"), QStringLiteral("link"),
                                QString::fromUtf8("dir/file ü.txt")}) {
        SCOPED_TRACE(path.toStdString());
        // Dereferenced without a check, so a path added to this list must have been changed in
        // some commit before HEAD or in it. The state of the working copy doesn't matter:
        // "dir/file ü.txt" is deleted there and still has its commit.
        EXPECT_EQ(reader->mostRecentChangeCommitOfFile(path)->commitHash,
                  git().gitLine(main(), {"log", "-1", "--format=%H", "HEAD", "--", path}));
        // From an older start, only changes reachable from that commit count. A path that came
        // later has none, and both sides then give an empty string.
        const QString start = git().gitLine(main(), {"rev-parse", "HEAD~2"});
        const QString expected = git().gitLine(main(), {"log", "-1", "--format=%H", start, "--", path});
        const std::optional<TGICommitInformation> found = reader->changeCommitOfFile(path, start);
        EXPECT_EQ(found ? found->commitHash : QString(), expected);
    }
    EXPECT_FALSE(reader->mostRecentChangeCommitOfFile("absent"));
}

TEST_F(TGIRepositoryReaderTest, DefaultComparisonItemIsHeadForModifiedFilesElseTheVersionBeforeTheLastChange)
{
    const auto reader = open(main());
    // a.txt differs from HEAD in this working copy, so HEAD's version is the one to compare with,
    // whichever commit last changed the file.
    const std::optional<TGIHistoryItem> modified = reader->defaultComparisonHistoryItem("a.txt");
    ASSERT_TRUE(modified);
    EXPECT_EQ(modified->commitInformation.commitHash, git().gitLine(main(), {"rev-parse", "HEAD"}));
    const std::optional<TGIHistoryItem> unchanged = reader->defaultComparisonHistoryItem("link");
    EXPECT_FALSE(unchanged) << "added in its only change: no version before it";
    // The same path gives another answer here because the edit exists only in the main working
    // copy. In this worktree the file's history decides, and it holds a single version.
    EXPECT_FALSE(open("wt linked")->defaultComparisonHistoryItem("a.txt"))
        << "feature never changed a.txt after adding it";
    const std::optional<TGIHistoryItem> before = open("bisect")->defaultComparisonHistoryItem("f.txt");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->commitInformation.commitHash, git().gitLine("bisect", {"rev-parse", "main~1"}));
}

TEST_F(TGIRepositoryReaderTest, OperationHeadsAndRebaseOnto)
{
    const auto rebase = open("rebase");
    // The commit the rebase builds on, the tip of "other" here. A repository without a rebase
    // gives none.
    EXPECT_EQ(rebase->rebaseOntoCommit()->commitHash, git().gitLine("rebase", {"rev-parse", "other"}));
    EXPECT_EQ(rebase->commitForReferenceFullName("ORIG_HEAD")->commitHash,
              git().gitLine("rebase", {"rev-parse", "ORIG_HEAD"}));
    EXPECT_FALSE(open(main())->rebaseOntoCommit());
    const auto merge = open("merge");
    // MERGE_HEAD and its like lie directly in the .git folder and not below refs/, yet they are
    // accepted as full names.
    EXPECT_EQ(merge->commitForReferenceFullName("MERGE_HEAD")->commitHash,
              git().gitLine("merge", {"rev-parse", "MERGE_HEAD"}));
    // A name that leads out of the .git folder gives no commit; neither does the head of an
    // operation that isn't in progress.
    EXPECT_FALSE(merge->commitForReferenceFullName("../../x"));
    EXPECT_FALSE(merge->commitForReferenceFullName("REVERT_HEAD"));
    EXPECT_EQ(open("cherry-pick")->commitForReferenceFullName("CHERRY_PICK_HEAD")->commitHash,
              git().gitLine("cherry-pick", {"rev-parse", "CHERRY_PICK_HEAD"}));
}

TEST_F(TGIRepositoryReaderTest, BranchSearchFindsADescendingBranch)
{
    const auto reader = open(main());
    const QString first = git().gitLine(main(), {"rev-parse", "v1^{commit}"});
    const QString head = git().gitLine(main(), {"rev-parse", "HEAD"});
    // Both branches contain the first commit. With no preference feature is found, and naming main
    // as preferred changes the answer.
    EXPECT_EQ(reader->branchReferenceNameSearch(first, {}), "refs/heads/feature");
    EXPECT_EQ(reader->branchReferenceNameSearch(first, {"refs/heads/main"}), "refs/heads/main");
    // A preferred branch counts only if it contains the commit. feature doesn't contain main's
    // newest one, so the search goes on to the other branches.
    EXPECT_EQ(reader->branchReferenceNameSearch(head, {"refs/heads/feature"}), "refs/heads/main");
    EXPECT_EQ(reader->branchReferenceNameSearch("0000000", {}), QString());
}

} // namespace
