// The rows of a generated pair of trees at every granularity, written out
// line by line and compared with the rows recorded in fixtures/folder-rows.txt:
// what the rows say must not change when the listing, hashing or sorting is
// reworked. Setting TS_WRITE_FOLDER_ROWS to a file name writes the rows found
// there instead of failing silently on a mismatch.

#include "FileTestSupport.h"
#include "FolderComparisonTestSupport.h"
#include "TSFileHashCache.h"
#include "TSHashMixing.h"

#include <QFile>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 2100-01-01: every date lies well after the files' creation, so dates count
// wherever the granularity lets them.
constexpr time_t kBaseTime = 4102444800;

// Takes the path as bytes, so that a name such as "bad-\xff.txt" reaches the disk unchanged; a
// QString would replace the invalid byte. An existing file is truncated, which makeSide relies on
// when it writes unit3.c and unit5.c a second time.
void writeRaw(const QByteArray &path, const QByteArray &content)
{
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(descriptor, 0) << path.toStdString();
    ASSERT_EQ(::write(descriptor, content.constData(), size_t(content.size())), content.size());
    ::close(descriptor);
}

// The same date for the same relative path on both sides.
void setDates(const QByteArray &folder, const QByteArray &relative)
{
    // The pointer closes the directory on the early returns of the assertions too.
    const std::unique_ptr<DIR, int (*)(DIR *)> directory(::opendir(folder.constData()), &::closedir);
    ASSERT_TRUE(directory);
    while (const dirent *entry = ::readdir(directory.get())) {
        const QByteArray name(entry->d_name);
        // Following "." would recurse into the same folder without end.
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat status;
        // lstat describes a link itself, so the dangling link does not fail here and a link to a
        // folder would not be descended into.
        ASSERT_EQ(::lstat(path.constData(), &status), 0);
        if (S_ISDIR(status.st_mode))
            setDates(path, relative + '/' + name);
        // The date depends on the relative path alone and lies less than 100000 seconds from
        // kBaseTime. Both sides start with an empty relative path, so src/unit0.c gets one date on
        // A and on B although the temporary folders differ.
        const time_t seconds = kBaseTime + time_t(TSBytesHash(relative + '/' + name) % 100000);
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        // Without the no-follow flag the dangling link would fail and "link" would change the date
        // of b.txt.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
}

// Fills one side of the pair; isA picks the variant wherever the sides are meant to differ. Any
// change to the entries changes the text that is compared with the recorded rows.
void makeSide(const FolderFixture &side, bool isA)
{
    const auto write = [&](const QByteArray &relative, const QByteArray &content) {
        writeRaw(side.nativePath() + '/' + relative, content);
    };
    const auto folder = [&](const char *relative) { side.makeFolder(QString::fromUtf8(relative)); };
    for (const char *name : {"file1.txt", "File1.txt", "file2.txt", "file10.txt", "b.txt", "same.txt"})
        write(name, QByteArray(name) + " on both sides\n");
    // Equal length with a different last byte, so size cannot tell these two apart; size.txt
    // differs in length, 3 bytes against 6.
    write("content.txt", isA ? "abcd" : "abce");
    write("size.txt", isA ? "abc" : "abcdef");
    write("touched.txt", "only the date differs");
    write(isA ? "old-name" : "new-name", "renamed");
    // Names that are not UTF-8, on both sides and on one.
    write("bad-\xff.txt", "not UTF-8");
    if (isA)
        write("bad-\xfe.txt", "not UTF-8, only on A");
    // One name precomposed on A and decomposed on B.
    write(isA ? "\xc3\xa4-umlaut.txt" : "a\xcc\x88-umlaut.txt", "umlaut");
    write(".hidden", isA ? "1" : "2");
    // Two chunks, the last byte differing.
    QByteArray twoChunks(1048576 + 1, 'c');
    // The first 1048576 bytes are equal, so a hash that stopped there would call the files the
    // same.
    twoChunks.back() = isA ? 'a' : 'b';
    write("two-chunks.bin", twoChunks);
    folder("empty");
    folder(isA ? "emptyOnlyA" : "emptyOnlyB");
    folder("src/deep/er");
    for (int i = 0; i < 12; ++i)
        write("src/unit" + QByteArray::number(i) + ".c", "int unit" + QByteArray::number(i) + ";\n");
    // Both replace files from the loop above: unit3.c keeps its length and changes one letter,
    // unit5.c grows on B.
    write("src/unit3.c", isA ? "int unit3;\n" : "int unitX;\n");
    write("src/unit5.c", isA ? "int unit5;\n" : "int unit5; /* grown */\n");
    write("src/deep/er/leaf", isA ? "1" : "2");
    write("src/deep/same", "s");
    if (isA) {
        write("src/onlyA.c", "a");
        // One name is a file on A and a folder on B.
        write("kind", "a file here");
        ASSERT_EQ(::symlink("nowhere", (side.nativePath() + "/dangling").constData()), 0);
    } else {
        write("src/onlyB.c", "b");
        folder("kind");
        write("kind/inside", "a folder there");
    }
    ASSERT_EQ(::symlink("b.txt", (side.nativePath() + "/link").constData()), 0);
    // Dates come after all entries are made, because adding an entry gives its folder a new
    // modification time.
    setDates(side.nativePath(), QByteArray());
    if (!isA) {
        // An offset of 200000 exceeds what setDates can give, so touched.txt is later on B
        // whatever its name hashes to. Set before setDates, this date would be overwritten.
        const struct timespec later[2] = {{kBaseTime + 200000, 0}, {kBaseTime + 200000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, side.nativePath("touched.txt").constData(), later, 0), 0);
    }
}

// Describes one side of a row, or gives "-" when it is missing; item must be set whenever display
// is. Flags are two hexadecimal digits, so 11 prints as 0b. The file name is filled in last, so a
// percent sign in it cannot be taken for a placeholder.
QString sideText(const std::shared_ptr<TSFileSystemItemDisplayRep> &display,
                 const std::shared_ptr<TSFileSystemItemRep> &item)
{
    if (!display)
        return QStringLiteral("-");
    return QStringLiteral("%1 flags=%2 size=%3%4%5%6%7%8 name=%9")
        .arg(NSStringFromTSFileSystemItemDiffType(display->type()))
        .arg(display->flags(), 2, 16, QLatin1Char('0'))
        .arg(display->fileSize() == TSHashNotComputed ? QStringLiteral("none") : QString::number(display->fileSize()))
        .arg(display->isDirectory() ? QStringLiteral(" dir") : QString())
        .arg(display->isLink() ? QStringLiteral(" link") : QString())
        .arg(display->isNewer() ? QStringLiteral(" newer") : QString())
        .arg(display->isBigger() ? QStringLiteral(" bigger") : QString())
        .arg(item->isContentComparedBySizeOnly() ? QStringLiteral(" by-size") : QString())
        .arg(display->fileName());
}

// Writes each row's path, its two sides, then its child rows one level deeper. At depth 1 the path
// is indented by 2 spaces and the sides by 4; the paths of its children, at depth 2, are indented
// by 4 as well.
void describeRows(const TSFolderScopeRowData::Rows &rows, int depth, QString &text)
{
    for (const auto &row : rows) {
        text += QString(2 * depth, QLatin1Char(' ')) + rowPath(*row) + QLatin1Char('\n');
        text += QString(2 * depth + 2, QLatin1Char(' ')) + QStringLiteral("A: ")
            + sideText(row->displayRepA(), row->fileRepA()) + QLatin1Char('\n');
        text += QString(2 * depth + 2, QLatin1Char(' ')) + QStringLiteral("B: ")
            + sideText(row->displayRepB(), row->fileRepB()) + QLatin1Char('\n');
        if (const auto children = row->contents())
            describeRows(*children, depth + 1, text);
    }
}

} // namespace

TEST(TSFolderRowsGoldenTest, RowsOfAGeneratedTreeStayTheSameAtEveryGranularity)
{
    ScanSettingsGuard settings;
    TSFileSystemItemRep::setScanHiddenFiles(false);
    TSFileSystemItemRep::setIgnoredNames({});
    FolderFixture a;
    FolderFixture b;
    makeSide(a, true);
    makeSide(b, false);

    QString text;
    for (const FileSystemItemRepHashGranularity granularity :
         {FileSystemItemRepHashGranularityBasic, FileSystemItemRepHashGranularityIncludesDirectoryContent,
          FileSystemItemRepHashGranularityIncludesFileAndDirectoryContent}) {
        // Each granularity starts from nothing cached, as a first comparison does.
        TSFileSystemItemRep::resetFileRepCache();
        TSFileHashCache::sharedCache().resetCache();
        text += QStringLiteral("granularity %1\n").arg(NSStringFromFileSystemItemRepHashGranularity(granularity));
        // The roots are fetched anew in each pass, after the reset, so no item is carried over
        // from the previous granularity.
        describeRows(compareFolders(a.root(), b.root(), granularity), 1, text);
    }

    // Writing does not replace the check: the comparison below still runs. The file is closed at
    // the end of this block, so its text is complete on disk before the fixture is read.
    if (const QByteArray target = qgetenv("TS_WRITE_FOLDER_ROWS"); !target.isEmpty()) {
        QFile out(QString::fromLocal8Bit(target));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }
    QFile expected(QStringLiteral(TS_FOLDER_ROWS_FIXTURE));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << TS_FOLDER_ROWS_FIXTURE;
    // Compared as std::string because gtest then prints a line-by-line difference for long texts.
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(expected.readAll()).toStdString());
}
