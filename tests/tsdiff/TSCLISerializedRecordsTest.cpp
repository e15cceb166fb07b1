/*
 * Checks the records that describe a diff, changeset or merge: the Qt-based TSCLISerialized types,
 * which are encoded to CBOR and decoded again, and the TSCLIRequest types, which hold checked
 * paths or git's change list. The first tests build records with fileWith and listOf, pass them
 * through throughBytes and compare the whole record afterwards. Tests on TSCLIFileFixture need
 * real files, so they run inside a temporary folder that is also the current directory, where
 * relative paths resolve. Several others are tables in which a row holds an input and its expected
 * result.
 */
#include "TSCLIProcessName.h"
#include "TSCLIRequest.h"
#include "TSCLISerializedDiffInvocation.h"
#include "TSCLITestPrinters.h"

#include <QCborMap>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fills all four coded fields. The bookmark is the path's own bytes, so two files with different
// paths also differ in their bookmarks, and a mix-up of bookmarks shows in the comparison.
TSCLISerializedFile fileWith(const QString &path, std::optional<bool> temporary, std::optional<bool> deletedOnExit)
{
    TSCLISerializedFile file;
    file.setFilePath(path);
    file.setTemporary(temporary);
    file.setDeletedOnExit(deletedOnExit);
    file.setURLBookmarkData(path.toUtf8());
    return file;
}

// The status is set after the files because addFile can change it too, as MissingSidesSetTheStatus
// shows. The value passed here therefore wins, and the number of files need not fit it.
TSCLISerializedFileList listOf(std::initializer_list<TSCLISerializedFile> files, qint64 status = 0)
{
    TSCLISerializedFileList list;
    for (const TSCLISerializedFile &file : files)
        list.addFile(file);
    list.setStatus(status);
    return list;
}

// Gives an empty optional when fromCbor refuses the value. Going down to bytes matters: handing
// the QCborValue straight to fromCbor would skip the encoder and parser.
template <typename T> std::optional<T> throughBytes(const T &record)
{
    // Encode to bytes and back, as the connection carries it.
    return T::fromCbor(QCborValue::fromCbor(record.toCbor().toCbor()));
}

TEST(TSCLISerializedRecords, EveryPayloadSurvivesTheTripWithAbsentAndSetValuesApart)
{
    // The three states of an optional mark. A codec that wrote an absent mark as false would turn
    // the first file's marks into the second's, and the comparison after the trip would fail.
    const TSCLISerializedFile absent = fileWith(QStringLiteral("/a"), std::nullopt, std::nullopt);
    const TSCLISerializedFile no = fileWith(QStringLiteral("/b"), false, false);
    const TSCLISerializedFile yes = fileWith(QStringLiteral("/c"), true, true);

    TSCLISerializedDiffInvocation diff;
    diff.setParentPID(42);
    diff.setParentProcessName(QStringLiteral("git"));
    diff.setWaitForTabClose(true);
    TSCLISerializedFileList plain = listOf({absent, no, yes}, TSCLISerializedFileList::Removed);
    // Sets a null label on purpose: the record must still equal itself after the trip.
    plain.setLabel(QString());
    diff.setFileList(plain);

    TSCLISerializedDiffInvocation partial;
    // Force static is set to false rather than left alone, and the file list goes into the item,
    // not the invocation. The key checks at the end of this test rely on both.
    partial.setForceStatic(false);
    TSCLISerializedPartialChangeset item;
    TSCLISerializedFileList itemList = listOf({absent});
    itemList.setRelativePath(QStringLiteral("dir/file"));
    item.setFileList(itemList);
    item.setUUID(QStringLiteral("UUID:x"));
    item.setUUIDForProcess(QStringLiteral("PID:1-2"));
    item.setGitPairNumber(7);
    partial.setPartialChangeset(item);

    TSCLISerializedDiffInvocation changeset;
    changeset.setForceStatic(true);
    TSCLISerializedChangeset whole;
    whole.setLabel(QStringLiteral("L"));
    // Two lists of different length and status, so that swapping, merging or dropping one of them
    // changes the changeset.
    whole.addFileList(listOf({absent, no}));
    whole.addFileList(listOf({yes}, TSCLISerializedFileList::Added));
    changeset.setChangeset(whole);

    TSCLISerializedDiffInvocation summary;
    // Summary entries are built from a path alone, without marks or bookmark set here, which
    // covers the sparsest file record.
    TSCLISerializedChangesetSummary lines;
    lines.addFileList(listOf({TSCLISerializedFile::serializedSummaryFileWithPath(QStringLiteral("s"))},
                             TSCLISerializedFileList::Moved));
    summary.setChangesetSummary(lines);

    TSCLISerializedDiffInvocation merge;
    TSCLISerializedMerge merging;
    merging.setFileList(listOf({absent, no, yes}));
    // The output file equals the third input file, yet it is stored under a key of its own and
    // must come back there.
    merging.setOutputFile(yes);
    merge.setMerge(merging);

    for (const TSCLISerializedDiffInvocation &invocation : {diff, partial, changeset, summary, merge}) {
        SCOPED_TRACE(invocation.description().toStdString());
        const auto decoded = throughBytes(invocation);
        // Stops the test here when decoding was refused, since the next line dereferences the
        // optional.
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, invocation);
    }
    // Absent stays absent: no key, not a NO.
    const QCborMap encoded = partial.toCbor().toMap();
    // The item inside this invocation does have a file list. Its key must stay within the nested
    // record and not show up at the top level.
    EXPECT_FALSE(encoded.contains(QStringLiteral("fileList")));
    EXPECT_EQ(encoded.value(QStringLiteral("forceStatic")), QCborValue(false));
    const QCborMap file = absent.toCbor().toMap();
    EXPECT_FALSE(file.contains(QStringLiteral("temporary")));
    EXPECT_FALSE(file.contains(QStringLiteral("deletedOnExit")));
    // The class name travels inside the map, which lets a decoder tell records of different
    // classes apart.
    EXPECT_EQ(file.value(QStringLiteral("$class")).toString(), QStringLiteral("TSCLISerializedFile"));
}

TEST(TSCLISerializedRecords, DecodingRefusesOtherClassesAndWrongTypes)
{
    // An empty file list is a well-formed record of another class, so the refusal cannot come from
    // damaged data.
    EXPECT_FALSE(TSCLISerializedFile::fromCbor(TSCLISerializedFileList().toCbor()));
    // Starts from a valid encoding and changes one value, so the text in place of a boolean is the
    // sole reason for the refusal.
    QCborMap file = TSCLISerializedFile::serializedSummaryFileWithPath(QStringLiteral("p")).toCbor().toMap();
    file.insert(QStringLiteral("temporary"), QStringLiteral("yes"));
    EXPECT_FALSE(TSCLISerializedFile::fromCbor(file));
    EXPECT_FALSE(TSCLISerializedDiffInvocation::fromCbor(QCborValue(QStringLiteral("text"))));
}

TEST(TSCLISerializedRecords, CodingKeysInOrder)
{
    // QStringList equality depends on order, so moving a key fails here just as adding, renaming
    // or removing one does.
    EXPECT_EQ(TSCLISerializedDiffInvocation::keysForCoding(),
              (QStringList{"fileList", "changeset", "partialChangeset", "changesetSummary", "merge", "waitForTabClose",
                           "forceStatic", "parentPID", "parentProcessName"}));
    EXPECT_EQ(TSCLISerializedFile::keysForCoding(),
              (QStringList{"filePath", "temporary", "deletedOnExit", "URLBookmarkData"}));
    EXPECT_EQ(TSCLISerializedPartialChangeset::keysForCoding(),
              (QStringList{"fileList", "UUID", "UUIDForProcess", "label", "gitPairNumber"}));
    EXPECT_EQ(TSCLISerializedMerge::keysForCoding(), (QStringList{"fileList", "outputFile", "baseFile", "label"}));
}

TEST(TSCLISerializedFileList, MissingSidesSetTheStatus)
{
    // A side can be missing in two ways, as /dev/null or as an empty optional, and the rows use
    // both.
    const auto devNull = TSCLISerializedFile::serializedSummaryFileWithPath(QStringLiteral("/dev/null"));
    const auto file = TSCLISerializedFile::serializedSummaryFileWithPath(QStringLiteral("f"));
    struct Row
    {
        const char *name;
        std::optional<TSCLISerializedFile> left, right;
        qsizetype count;
        qint64 status;
    };
    // A missing side adds no file but sets the status: 1 when the left one is missing, 2 when the
    // right one is. With both missing the list stays empty and the status ends at 1, the same as
    // for a missing left side.
    const Row rows[] = {
        {"both", file, TSCLISerializedFile::serializedSummaryFileWithPath(QStringLiteral("g")), 2, 0},
        {"left missing", devNull, file, 1, 1},
        {"right missing", file, std::nullopt, 1, 2},
        {"both missing", devNull, devNull, 0, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSCLISerializedFileList list;
        // The order of the two calls is what makes a file the left or the right side, so left has
        // to go first.
        list.addFile(row.left);
        list.addFile(row.right);
        EXPECT_EQ(list.files().size(), row.count);
        EXPECT_EQ(list.status(), row.status);
    }
}

TEST(TSCLISerializedFile, OnlyWhatAVersionControlToolMadeIsASnapshot)
{
    struct Row
    {
        const char *path;
        std::optional<bool> explicitValue;
        const char *maker;
    };
    // The rows come in near pairs that fix the limits of a match. Mercurial's suffix is exactly 12
    // lowercase hex digits: 0123456789ab matches, while 11 digits, 13 digits or capitals do not. A
    // git-difftool folder counts for what lies inside it, not for the folder itself, and a name
    // that merely contains git-blob is no match.
    const Row rows[] = {
        // Users keep their own files in the shared temporary folders.
        {"/tmp/x.txt", std::nullopt, ""},
        {"/tmp/work/a.txt", std::nullopt, ""},
        {"/tmp", std::nullopt, ""},
        {"/var/tmp/x", std::nullopt, ""},
        {"/home/u/repo/x.c", std::nullopt, ""},
        {"/tmp/git-blob-AbC123/x.c", std::nullopt, "git difftool"},
        {"/home/u/.cache/git-blob-AbC123/x.c", std::nullopt, "git difftool"},
        {"/tmp/git-difftool.Xy12/left/src/x.c", std::nullopt, "git difftool"},
        {"/tmp/git-difftool.Xy12", std::nullopt, ""},
        {"/tmp/my-git-blob-notes.txt", std::nullopt, ""},
        {"/tmp/hgmerge-k2j3/x~base.c", std::nullopt, "Mercurial"},
        {"/tmp/extdiff.a1/repo.0123456789ab/y", std::nullopt, "Mercurial"},
        {"/home/u/x.0123456789ab", std::nullopt, "Mercurial"},
        {"/home/u/x.0123456789a/y", std::nullopt, ""},
        {"/home/u/x.0123456789abc/y", std::nullopt, ""},
        {"/home/u/x.0123456789AB/y", std::nullopt, ""},
        {"/home/u/w/.svn/tmp/x.c", std::nullopt, "Subversion"},
        {"/home/u/w/.svn/pristine/ab/abcd.svn-base", std::nullopt, "Subversion"},
        {"/tmp/jj-diff-Qz1/left/x.c", std::nullopt, "Jujutsu"},
        {"/tmp/jj-resolve-Qz1/x.c", std::nullopt, "Jujutsu"},
        {"/run/user/0/app.tessellarium/instance-ab/x.txt", std::nullopt, "Tessellarium"},
        {"/tmp/app.tessellarium-1000/instance-ab/x.txt", std::nullopt, "Tessellarium"},
        {"/home/u/app.tessellarium-notes/x.txt", std::nullopt, ""},
        // The --snapshot and --no-snapshot marks win over the paths.
        {"/tmp/git-blob-AbC123/x.c", false, "git difftool"},
        {"/home/u/x.c", true, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        const QString path = QString::fromLatin1(row.path);
        TSCLISerializedFile file = TSCLISerializedFile::serializedSummaryFileWithPath(path);
        file.setTemporary(row.explicitValue);
        const QString maker = QString::fromLatin1(row.maker);
        // The maker is worked out from the path alone, so it stays "git difftool" even in the row
        // whose mark says false.
        EXPECT_EQ(TSCLISerializedFile::snapshotMakerForAbsolutePath(path), maker);
        // An explicit mark decides, otherwise having a maker does. The git-blob row marked false
        // gives false despite its maker, and /home/u/x.c marked true gives true without one. No
        // calling process is passed, so nothing else takes part.
        EXPECT_EQ(file.isTemporaryForCallingProcess(nullptr), row.explicitValue.value_or(!maker.isEmpty()));
    }
}

// Gives a test its own folder and makes it the current directory. That setting belongs to the
// whole process, so these tests must not run beside others in threads of the same process.
class TSCLIFileFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Has to be read before the change below, or TearDown would return to the temporary
        // folder.
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_folder.path());
    }
    // Runs before m_folder is destroyed and its folder deleted, so the process does not stay in a
    // directory that is gone.
    void TearDown() override { QDir::setCurrent(m_previous); }

    // Creates the parent folders as needed and returns the full path. The content reaches the disk
    // when the local QFile is destroyed, before the caller continues.
    QString make(const QString &relative, const QByteArray &content = "x")
    {
        const QString path = m_folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // The file must exist already, because canonicalFilePath gives an empty string otherwise.
    // Links are resolved as well, which matters when the temporary folder itself is reached
    // through one.
    std::string canonical(const QString &relative) const
    {
        return QFile::encodeName(QFileInfo(m_folder.filePath(relative)).canonicalFilePath()).toStdString();
    }

    QTemporaryDir m_folder;
    QString m_previous;
};

TEST_F(TSCLIFileFixture, BookmarkResolvesToTheCanonicalAbsolutePath)
{
    make(QStringLiteral("a.txt"));
    // As tsdiff sends it: the path as typed and its canonical path.
    std::optional<TSCLISerializedFile> file = TSCLISerializedFile();
    file->setFilePath(QStringLiteral("a.txt"));
    file->setURLBookmarkData(QFile::encodeName(QFileInfo(QStringLiteral("a.txt")).canonicalFilePath()));
    file->resolveBookmarkData();
    const QString canonical = QFileInfo(m_folder.filePath(QStringLiteral("a.txt"))).canonicalFilePath();
    // Resolving replaces the typed relative path by the bookmark's absolute one, and bookmarkURL
    // points to the same file.
    EXPECT_EQ(file->filePath(), canonical);
    EXPECT_EQ(file->bookmarkURL(), QUrl::fromLocalFile(canonical));
}

// tsdiff's side: files checked and resolved, duplicates refused, folders
// expanded, git's summary read.

TEST_F(TSCLIFileFixture, MissingFileNamesThePathAsTyped)
{
    // The message must quote the text unchanged: "./nope" keeps its "./", and an empty path shows
    // as empty quotes.
    for (const std::string &path : {std::string("./nope"), std::string()}) {
        std::string error;
        EXPECT_FALSE(TSCLIRequestFile::expected(path, std::nullopt, std::nullopt, &error));
        EXPECT_EQ(error, std::string(TSCLIProcessName()) + ": \"" + path + "\": No such file or directory");
    }
    // As a changeset item the same missing path is no error. It becomes /dev/null, and the
    // temporary mark passed as true is dropped.
    const auto missingItem = TSCLIRequestFile::changesetItem("./nope", true, true, nullptr);
    ASSERT_TRUE(missingItem);
    EXPECT_EQ(missingItem->filePath, "/dev/null");
    EXPECT_EQ(missingItem->temporary, std::nullopt);
    EXPECT_EQ(missingItem->bookmark, std::nullopt);
}

TEST_F(TSCLIFileFixture, BookmarkIsTheCanonicalPathAndResolvesToIt)
{
    make(QStringLiteral("d/a.txt"));
    auto file = TSCLIRequestFile::expected("d/../d/a.txt", false, std::nullopt, nullptr);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->filePath, "d/../d/a.txt");
    EXPECT_EQ(file->bookmark, canonical(QStringLiteral("d/a.txt")));
    file->resolveBookmark();
    EXPECT_EQ(file->filePath, canonical(QStringLiteral("d/a.txt")));

    // When the bookmark's target does not exist, the path is cleared rather than left at "g", so
    // callers must check filePath after resolving.
    TSCLIRequestFile gone{"g", std::nullopt, std::nullopt, std::string("/no/such/file")};
    gone.resolveBookmark();
    EXPECT_EQ(gone.filePath, std::nullopt);
}

TEST_F(TSCLIFileFixture, DuplicateFilesUnderTwoSpellingsFail)
{
    make(QStringLiteral("d/a.txt"));
    QFile::link(m_folder.filePath(QStringLiteral("d/a.txt")), m_folder.filePath(QStringLiteral("link.txt")));
    // Dots, a leading "./" and a symbolic link all lead to one canonical path, so comparing the
    // typed texts would miss every one of these pairs.
    for (const std::string second : {"d/../d/a.txt", "./d/a.txt", "link.txt"}) {
        SCOPED_TRACE(second);
        std::vector<TSCLIRequestFile> files;
        for (const std::string &path : {std::string("d/a.txt"), second})
            files.push_back(*TSCLIRequestFile::expected(path, std::nullopt, std::nullopt, nullptr));
        std::string error;
        EXPECT_FALSE(TSCLIRequestFileList::withRelativePath(std::nullopt, files, &error));
        // The message names the canonical path, which may be neither of the two spellings given.
        EXPECT_EQ(error,
                  std::string(TSCLIProcessName()) + ": " + canonical(QStringLiteral("d/a.txt"))
                      + ": cannot use duplicate files within the same file list");
        // git hands one file over as both sides of a change of mode.
        EXPECT_TRUE(TSCLIRequestFileList::withRelativePath(std::nullopt, files, &error, true));
    }
}

TEST_F(TSCLIFileFixture, FolderItemsAreTheSortedUnionWithoutHiddenFiles)
{
    make(QStringLiteral("L/a"));
    make(QStringLiteral("L/b"));
    make(QStringLiteral("L/.hidden"));
    make(QStringLiteral("L/.git/config"));
    make(QStringLiteral("R/b"));
    make(QStringLiteral("R/c"));
    make(QStringLiteral("R/sub/d"));
    // A link to a folder inside the tree. Were it followed, R/sub/d would be listed a second time
    // as root/linked/d.
    QFile::link(m_folder.filePath(QStringLiteral("R/sub")), m_folder.filePath(QStringLiteral("R/linked")));
    // The trailing slash on the right folder must not leak into the relative paths. The mark after
    // it applies to the right side alone.
    const auto lists = TSCLIRequestFileList::recursiveContents("L", std::nullopt, std::nullopt, "R/", true,
                                                               std::nullopt, "root", nullptr);
    ASSERT_TRUE(lists);
    std::vector<std::string> summary;
    // Joins path, status and file count: root/a:2:1 is a file found on the left alone, root/b:0:2
    // one found on both sides.
    for (const TSCLIRequestFileList &list : *lists)
        summary.push_back(*list.relativePath + ':' + std::to_string(list.status) + ':'
                          + std::to_string(list.files.size()));
    EXPECT_EQ(summary, (std::vector<std::string>{"root/a:2:1", "root/b:0:2", "root/c:1:1", "root/sub/d:1:1"}))
        << "a link to a folder is not followed";
    // Entry 1 is root/b and its file 1 is the right side, which takes over the mark given for the
    // folder R.
    EXPECT_EQ(lists->at(1).files.at(1).temporary, true);
}

TEST_F(TSCLIFileFixture, TwoFilesMakeOneItemWithAMissingSideMarked)
{
    make(QStringLiteral("right.txt"));
    const auto lists = TSCLIRequestFileList::recursiveContents("nothing.txt", std::nullopt, std::nullopt, "right.txt",
                                                               std::nullopt, std::nullopt, "given", nullptr);
    ASSERT_TRUE(lists);
    ASSERT_EQ(lists->size(), 1u);
    EXPECT_EQ(lists->front().status, TSCLIRequestFileList::Added);
    EXPECT_EQ(lists->front().files.size(), 1u);
    // For two files the given name is used as it is, whereas for folders it is the prefix of the
    // paths found.
    EXPECT_EQ(lists->front().relativePath, "given");
}

TEST(TSCLIRequest, RelativePathForCurrentDirectory)
{
    using L = TSCLIRequestFileList;
    // The first path lies outside /w and is passed over; the second is cleaned to /w/d/b and gives
    // d/b.
    EXPECT_EQ(L::relativePathForCurrentDirectory("/w", {"/x/a", "/w/./d/b"}), "d/b");
    // The match must end at a path separator, so /wx/a is not inside /w, and the directory itself
    // has no relative path.
    EXPECT_EQ(L::relativePathForCurrentDirectory("/w/", {"/wx/a", "/w"}), std::nullopt);
    EXPECT_EQ(L::relativePathForCurrentDirectory("", {"/w/a"}), std::nullopt);
    EXPECT_EQ(L::relativePathForCurrentDirectory("/w", {"a", "b"}), std::nullopt);
}

TEST(TSCLIRequest, CleanPathFollowsTheApplicationsRules)
{
    // QDir::cleanPath supplies the expected values, so the two functions are held together even
    // for odd input such as ".." above the root.
    for (const char *path : {"/a/./b//c/", "a/../../b", "/../a", "./", "/", "a/b/..", "//x", "a/./../.."}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(TSCLICleanPath(path), QDir::cleanPath(QString::fromUtf8(path)).toStdString());
    }
}

// The explicit length of 103 is needed because the text contains NULs; without it the string would
// end after the first "M". It must be adjusted whenever a record is added or changed.
TEST(TSCLIRequest, GitNameStatusRecords)
{
    // As "git diff --name-status -z" writes them: paths as bytes, never quoted.
    const std::string records("M\0m.txt\0A\0new file.txt\0D\0old.txt\0R100\0from\0to\0R075\0a\0b\0"
                              "C090\0c\0d\0M\0t\xc3\xabst-\xc3\xbcn\xc3\xaf"
                              "code.sh\0M\0tab\there\0M\0caf\xe9\0",
                              103);
    const auto summary = TSCLIRequestChangesetSummary::fromGitSummaryRecords(records);
    struct Row
    {
        std::int64_t status;
        std::vector<std::string> paths;
    };
    // Renames (3) and copies (4) take two paths, other records one. The score after the letter is
    // dropped: R100 and R075 both give 3. The lone byte E9 is not valid UTF-8 and becomes the
    // replacement character EF BF BD.
    const Row expected[] = {
        {0, {"m.txt"}},
        {1, {"new file.txt"}},
        {2, {"old.txt"}},
        {3, {"from", "to"}},
        {3, {"a", "b"}},
        {4, {"c", "d"}},
        {0,
         {"t\xc3\xabst-\xc3\xbcn\xc3\xaf"
          "code.sh"}},
        {0, {"tab\there"}},
        // A name that is not UTF-8 travels as shown.
        {0, {"caf\xef\xbf\xbd"}},
    };
    ASSERT_EQ(summary.fileLists.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const TSCLIRequestFileList &list = summary.fileLists.at(i);
        EXPECT_EQ(list.status, expected[i].status);
        std::vector<std::string> paths;
        for (const TSCLIRequestFile &file : list.files) {
            paths.push_back(*file.filePath);
            // Git's records carry paths alone, so the mark is an explicit false rather than
            // absent, and there is no bookmark.
            EXPECT_EQ(file.temporary, false);
            EXPECT_FALSE(file.bookmark);
        }
        EXPECT_EQ(paths, expected[i].paths);
    }
}

TEST(TSCLIRequest, CutShortGitRecordsEndTheList)
{
    // A last field without its NUL may be a path cut short: it is never listed.
    const std::string cases[] = {std::string("M\0a\0R100\0from", 13), std::string("M\0a\0R100\0from\0to", 16),
                                 std::string("M\0a\0\0M\0b\0", 9), std::string("M\0a\0M\0b", 7)};
    // The given lengths leave out the literal's own closing NUL, so the last path really is
    // unterminated. A rename needs both paths complete: "from" without "to" is dropped. In the
    // third case an empty status field ends the reading, so the complete record for b after it is
    // not listed.
    for (const std::string &records : cases) {
        SCOPED_TRACE(records);
        const auto summary = TSCLIRequestChangesetSummary::fromGitSummaryRecords(records);
        ASSERT_EQ(summary.fileLists.size(), 1u);
        EXPECT_EQ(*summary.fileLists.front().files.front().filePath, "a");
    }
}

} // namespace
