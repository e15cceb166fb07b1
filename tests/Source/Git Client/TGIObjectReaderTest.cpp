/*
 * Compares TGIObjectReader with libgit2 on commits and trees that the tests write byte by byte
 * into a real repository. The expected values are not listed by hand: each object is also read
 * through libgit2, and the two answers must agree, including on objects that libgit2 refuses.
 * Commits are compared field by field, tree entries by path. The last test also checks look-ups
 * that are handed the result of an earlier look-up in another tree.
 */
#include "TGIObjectReader.h"
#include "TGIGitFixture.h"
#include "TGILibrarySetUp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The walks' own reading of commits and trees beside libgit2's objects, which
// the rest of the service reads them through: the same answers from the same text.
class TGIObjectReaderTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("GIT_CONFIG_GLOBAL", "/dev/null");
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
        ASSERT_TRUE(TGILibrarySetUp::setUp());
        folder = new QTemporaryDir;
        git = new TGIGitFixture(folder->path());
        git->initialise("objects");
        // Opened into a local variable first, so the shared pointer stays null if opening fails
        // and the assertion leaves this method.
        git_repository *opened = nullptr;
        ASSERT_EQ(git_repository_open(&opened, QFile::encodeName(git->path("objects")).constData()), 0);
        repository = opened;
    }
    static void TearDownTestSuite()
    {
        // The repository is closed before its folder goes, since deleting the QTemporaryDir
        // removes the files from disk.
        git_repository_free(repository);
        delete git;
        delete folder;
    }

    // Written as it is, unchecked, as a tool that writes odd objects would.
    static git_oid writeObject(const char *type, const QByteArray &text)
    {
        // The same file is overwritten for each object. That does no harm, because hash-object -w
        // stores the contents in the object database under their own id.
        git->write("objects/object", text);
        // The --literally option lets git store text that is not a well-formed object of the given
        // type, which many rows below rely on.
        const QString name = git->gitLine("objects", {"hash-object", "--literally", "-w", "-t", type, "object"});
        git_oid id{};
        EXPECT_EQ(git_oid_fromstr(&id, name.toLatin1().constData()), 0) << name.toStdString();
        return id;
    }

    // The entry as libgit2's own look-up finds it.
    static TGITreeEntry libraryEntry(const git_oid &root, const char *path)
    {
        // Stays at its default when the path is not found, which is the answer the reader has to
        // give as well.
        TGITreeEntry expected;
        git_tree *tree = nullptr;
        EXPECT_EQ(git_tree_lookup(&tree, repository, &root), 0);
        const TGIGitTreeHandle ownedTree(tree);
        git_tree_entry *found = nullptr;
        if (git_tree_entry_bypath(&found, tree, path) == 0) {
            // An entry found by path is a copy that the caller has to free, unlike one borrowed
            // from a tree, hence the handle.
            const TGIGitTreeEntryHandle ownedEntry(found);
            expected.id = *git_tree_entry_id(found);
            expected.mode = git_tree_entry_filemode(found);
            expected.exists = true;
        }
        return expected;
    }

    // Shared by the whole suite, so objects written by one test are still there for the next. They
    // are found by id, so this does not disturb the comparisons.
    static inline QTemporaryDir *folder = nullptr;
    static inline TGIGitFixture *git = nullptr;
    static inline git_repository *repository = nullptr;
};

QString described(const QString &text)
{
    // QString compares a null string equal to an empty one. Spelling null out makes the two differ
    // in the comparison.
    return text.isNull() ? QStringLiteral("<null>") : text;
}

// Flattens a record to strings, so that a mismatch prints readable values. The zone is given as
// its offset in seconds at that date, so +0130 appears as 5400.
QStringList fieldsOf(const TGICommitInformation &record)
{
    const auto date = [](const QDateTime &date, const QTimeZone &zone) {
        return date.toString(Qt::ISODate) + " " + QString::number(zone.offsetFromUtc(date));
    };
    return {described(record.commitHash),
            described(record.firstParentHash),
            record.parentHashes.join(","),
            described(record.authorName),
            described(record.authorEmail),
            date(record.authorDate, record.authorTimeZone),
            described(record.committerName),
            described(record.committerEmail),
            date(record.committerDate, record.committerTimeZone),
            QString::number(record.messageEncoding),
            described(record.message),
            described(record.summary),
            described(record.body)};
}

struct CommitText
{
    const char *name;
    QByteArray text;
};

// Each piece is one complete header line with its line feed, so a commit is made by joining
// pieces. The tree id is that of git's empty tree.
const QByteArray tree = "tree 4b825dc642cb6eb9a060e54bf8d69288fbee4904\n";
const QByteArray parent = "parent 19357db852de225ef1b9cc44f8d2598a90012da3\n";
const QByteArray otherParent = "parent 48eea5788f6e693a11d1293d3259a4598042509e\n";
const QByteArray author = "author A U Thor <author@example.org> 1600000000 +0130\n";
const QByteArray committer = "committer C O Mitter <committer@example.org> 1600000100 -0800\n";

TEST_F(TGIObjectReaderTest, CommitsReadAsLibgit2ReadsThem)
{
    // Rows hold input alone, since libgit2 supplies the expected outcome. Texts with a NUL inside
    // need an explicit length, as QByteArray would otherwise stop there: "\nbefore\0after\n" is 14
    // bytes. In the signature row the line " encoding x" begins with a space, so it continues the
    // signature and is no encoding header.
    const CommitText texts[] = {
        {"plain", tree + parent + author + committer + "\nsummary\n\nbody line\n"},
        {"no parents", tree + author + committer + "\nfirst\n"},
        {"three parents",
         tree + parent + otherParent + "parent 4b825dc642cb6eb9a060e54bf8d69288fbee4904\n" + author + committer
             + "\nmerge\n"},
        {"an encoding",
         tree + parent + "author Andr\xe9 <a@example.org> 1600000000 +0000\n" + committer
             + "encoding ISO-8859-1\n\ncaf\xe9\n\ncr\xe8me\n"},
        {"an empty encoding", tree + author + committer + "encoding \n\nmessage\n"},
        {"a summary over lines", tree + author + committer + "\nfirst line\nsecond line\n\n  body  \n\n"},
        {"a signature",
         tree + parent + author + committer
             + "gpgsig -----BEGIN PGP SIGNATURE-----\n \n iQEzBAABCAAdFiEE\n encoding x\n"
               " -----END PGP SIGNATURE-----\n\nsigned\n"},
        {"other headers",
         tree + author + committer + "mergetag object 1\n type commit\nauthor late <l@x> 1 +0000\n\nm\n"},
        {"blank lines before the message", tree + author + committer + "\n\n\nlate message\n"},
        {"no message", tree + author + committer},
        {"a committer line without its line feed, which libgit2 refuses", tree + author + committer.chopped(1)},
        {"an empty message", tree + author + committer + "\n"},
        {"a NUL in the message", tree + author + committer + QByteArray("\nbefore\0after\n", 14)},
        {"padded name and email",
         tree + "author \t Spaced  Name \t<  spaced@example.org  > 1600000000 +0000\n" + committer + "\nm\n"},
        {"brackets in the name", tree + "author A <b> C <c@example.org> 1600000000 +1400\n" + committer + "\nm\n"},
        {"an empty name", tree + "author <e@example.org> 1600000000 -0000\n" + committer + "\nm\n"},
        {"capital letters in an id",
         tree + "parent 19357DB852DE225EF1B9CC44F8D2598A90012DA3\n" + author + committer + "\nm\n"},
        {"two authors", tree + author + "author Second <s@example.org> 1 +0000\n" + committer + "\nm\n"},
        {"a zone past fourteen hours", tree + "author A <a@example.org> 1600000000 +1500\n" + committer + "\nm\n"},
        {"minutes past 59", tree + "author A <a@example.org> 1600000000 +0160\n" + committer + "\nm\n"},
        {"no zone", tree + "author A <a@example.org> 1600000000\n" + committer + "\nm\n"},
        {"no time", tree + "author A <a@example.org>\n" + committer + "\nm\n"},
        {"a carriage return", tree + "author A <a@example.org> 1600000000 +0000\r\n" + committer + "\nm\n"},
        {"a NUL in a name",
         tree + QByteArray("author A\0B <a@example.org> 1600000000 +0000\n", 44) + committer + "\nm\n"},
    };
    const TGIObjectReader objects(repository);
    for (const CommitText &row : texts) {
        SCOPED_TRACE(row.name);
        const git_oid id = writeObject("commit", row.text);
        git_commit *parsed = nullptr;
        const bool readable = git_commit_lookup(&parsed, repository, &id) == 0;
        // Takes ownership whether or not the look-up succeeded; after a failure it holds null.
        const TGIGitCommitHandle expected(parsed);
        const std::optional<TGICommitObject> read = objects.commit(id);
        // The two must agree on whether this is a commit at all. It is an assertion because the
        // result is dereferenced below.
        ASSERT_EQ(bool(read), readable);
        if (!readable)
            continue;
        EXPECT_EQ(fieldsOf(read->record()), fieldsOf(TGICommitRecord::fromCommit(parsed)));
        EXPECT_TRUE(git_oid_equal(&read->treeId(), git_commit_tree_id(parsed)));
        // Asserted before the loop, which indexes the reader's list by libgit2's count and would
        // run past a shorter one.
        ASSERT_EQ(read->parentIds().size(), git_commit_parentcount(parsed));
        for (unsigned index = 0; index < git_commit_parentcount(parsed); ++index)
            EXPECT_TRUE(git_oid_equal(&read->parentIds()[index], git_commit_parent_id(parsed, index)));
        EXPECT_EQ(read->time(), git_commit_time(parsed));
        // Goes from the commit to its tree and on to a path. The empty tree has no entry "x", so
        // nothing may be found.
        EXPECT_FALSE(objects.lookUpInCommit(id, "x").entry.exists);
    }
    // An existing object of another type must give no commit.
    EXPECT_FALSE(objects.commit(writeObject("blob", "no commit\n")));
}

QByteArray treeEntry(const QByteArray &mode, const QByteArray &name, const git_oid &id)
{
    // Git's binary tree format: the mode in octal digits, a space, the name, a NUL and the id as
    // 20 raw bytes, not as hex. The NUL is added as a character because a string literal would end
    // before it. Callers join entries in git's order by name.
    return mode + " " + name + '\0' + QByteArray(reinterpret_cast<const char *>(id.id), GIT_OID_RAWSZ);
}

TEST_F(TGIObjectReaderTest, TreeEntriesFoundAsLibgit2FindsThem)
{
    // Built from the leaves upwards, because the text of a tree contains the ids of its children.
    const git_oid file = writeObject("blob", "file\n");
    const git_oid other = writeObject("blob", "other\n");
    const git_oid deepest
        = writeObject("tree", treeEntry("100644", "deep.txt", file) + treeEntry("100755", "run.sh", other));
    const git_oid middle = writeObject("tree", treeEntry("40000", "b", deepest) + treeEntry("120000", "link", other));
    // A mode git no longer writes, which libgit2 reports as a plain file.
    const git_oid odd = writeObject("tree", treeEntry("100664", "odd.txt", file) + treeEntry("100644", "z.txt", other));
    // The entry "sub" has the submodule mode, so its id stands for a commit of another repository.
    // Here a blob's id fills the place.
    const git_oid root = writeObject("tree",
                                     treeEntry("40000", "a", middle) + treeEntry("40000", "odd", odd)
                                         + treeEntry("160000", "sub", other) + treeEntry("100644", "top.txt", file));
    const TGIObjectReader objects(repository);
    // Beyond plain hits and misses, these cover a trailing slash after a folder and after a file,
    // a step below a file or submodule, doubled and leading slashes, and the empty path. What each
    // should give is left to libgit2.
    for (const char *path :
         {"top.txt",     "a/b/deep.txt", "a/b/run.sh", "a/link",    "a/b",         "a/b/",    "a",           "sub",
          "odd/odd.txt", "odd/z.txt",    "top.txt/",   "top.txt/x", "a/b/missing", "missing", "a/missing/x", "",
          "/top.txt",    "a//b",         "a/b//",      "sub/x"}) {
        SCOPED_TRACE(path);
        const TGITreeEntry expected = libraryEntry(root, path);
        const TGITreeEntry entry = objects.entry(root, path);
        // Compared separately first, so that a failure tells a missing entry from one with the
        // wrong mode or id.
        EXPECT_EQ(entry.exists, expected.exists);
        EXPECT_TRUE(entry == expected) << entry.mode << " " << expected.mode;
    }
    // The fixture holds the cases: found at two levels down, and a folder's entry.
    EXPECT_TRUE(objects.entry(root, "a/b/deep.txt").exists);
    // Guards against both sides merely agreeing that nothing exists: the mode has to be the real
    // folder mode.
    EXPECT_EQ(objects.entry(root, "a/b").mode, GIT_FILEMODE_TREE);
}

// A look-up that starts from another tree's look-up of the same path finds what it would find alone.
TEST_F(TGIObjectReaderTest, LookUpsFromAnotherTreeFindWhatTheyFindAlone)
{
    const git_oid file = writeObject("blob", "file\n");
    const git_oid other = writeObject("blob", "other\n");
    const git_oid deep = writeObject("tree", treeEntry("100644", "deep.txt", file));
    const git_oid changedDeep = writeObject("tree", treeEntry("100644", "deep.txt", other));
    const git_oid middle = writeObject("tree", treeEntry("40000", "b", deep));
    // Changing one deep file gives new ids to each folder above it, so this chain differs from the
    // first at "a", at "b" and at the file.
    const git_oid changedMiddle = writeObject("tree", treeEntry("40000", "b", changedDeep));
    const git_oid odd = writeObject("tree", treeEntry("100664", "b", file));
    // The first two roots differ but share the same tree under "a", so what is known below it
    // still holds. In the third, "a" has another id, and an answer carried over from the base
    // would name the wrong blob. The others replace "a" by a file, lack it, or have a file named
    // "b" inside it.
    const struct
    {
        const char *name;
        git_oid root;
    } roots[] = {
        {"base", writeObject("tree", treeEntry("40000", "a", middle) + treeEntry("100644", "top.txt", file))},
        {"another top file",
         writeObject("tree", treeEntry("40000", "a", middle) + treeEntry("100644", "top.txt", other))},
        {"another deep file",
         writeObject("tree", treeEntry("40000", "a", changedMiddle) + treeEntry("100644", "top.txt", file))},
        {"a file for the folder", writeObject("tree", treeEntry("100644", "a", file))},
        {"no folder", writeObject("tree", treeEntry("100644", "top.txt", file))},
        {"an unusual mode below", writeObject("tree", treeEntry("40000", "a", odd))},
    };
    const TGIObjectReader objects(repository);
    for (const char *path : {"a/b/deep.txt", "a/b", "a/b/", "a", "top.txt", "a/missing"}) {
        for (const auto &known : roots) {
            // Made once for each known root and kept alive through the inner loop, which passes
            // its address. It is for the same path as the look-ups it helps.
            const TGIPathLookup knownLookUp = objects.lookUp(known.root, path);
            // Each root follows each other one and also itself: six paths with six roots on either
            // side make 216 look-ups.
            for (const auto &asked : roots) {
                SCOPED_TRACE(std::string(path) + " in " + asked.name + " after " + known.name);
                EXPECT_TRUE(objects.lookUp(asked.root, path, &knownLookUp).entry == libraryEntry(asked.root, path));
            }
        }
    }
}

} // namespace
