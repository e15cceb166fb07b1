/*
 * Exercises reading a text file ahead of its use: start() begins a reading for a path, and take()
 * hands it over once, or gives nothing when the file has to be read the ordinary way. The readings
 * are kept in static state keyed by path, which the fixture empties after each test. The tests
 * compare a reading with what the plain reader returns, follow its line table into the text
 * representation, and check that a change, a discard or a copy of the file is respected.
 */
#include "ImporterTestSupport.h"

#include "TSPlainTextRep.h"
#include "TSTextFileReadAhead.h"
#include "TSTextFileReader.h"
#include "VLStringLineRanges.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A failed write is recorded as a test failure, but the path is still returned and the test goes
// on. The file is closed when the function returns, so its bytes are in place for the next reader.
QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

class TSTextFileReadAheadTest : public ::testing::Test
{
protected:
    // Runs before m_folder is removed, so no reading of a file in it is left for the next test.
    void TearDown() override { TSTextFileReadAhead::discardUntaken(); }
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(TSTextFileReadAheadTest, ReadingTakenOnceIsWhatTheReaderReads)
{
    const QString path = importerFixturePath(QStringLiteral("utf8-bom.txt"));
    const TSTextFileReading direct = TSTextFileReader::readFileAtPath(path);
    TSTextFileReadAhead::start(path);
    const std::optional<TSTextFileReading> ahead = TSTextFileReadAhead::take(path);
    ASSERT_TRUE(ahead);
    EXPECT_EQ(ahead->string, direct.string);
    EXPECT_EQ(ahead->mutatedString, direct.mutatedString);
    EXPECT_EQ(ahead->encoding.name(), direct.encoding.name());
    EXPECT_EQ(ahead->hasUTF8ByteOrderMark, direct.hasUTF8ByteOrderMark);
    // The first take() removed the reading, so a second one finds nothing.
    EXPECT_FALSE(TSTextFileReadAhead::take(path));
}

// The lines of a reading made ahead are counted with it, and the text the
// import makes of that reading takes the table as if it had counted it.
TEST_F(TSTextFileReadAheadTest, LinesAreCountedAheadForTheImportedText)
{
    // The text mixes the separators \n, \r\n, \r, U+0085 and U+2028. The literal is split after
    // \x85 because the f of "five" would otherwise be read as another hex digit.
    const QString path = writeFile(m_folder, QStringLiteral("lines.txt"),
                                   "one\ntwo\r\nthree\rfour\xC2\x85"
                                   "five\xE2\x80\xA8six\n\nlast");
    TSTextFileReadAhead::start(path);
    const std::optional<TSTextFileReading> ahead = TSTextFileReadAhead::take(path);
    ASSERT_TRUE(ahead);
    ASSERT_TRUE(ahead->mutatedLineRanges);
    const VLLineRangeTable counted = getLineRanges(ahead->mutatedString);
    // The panes' form has a newline before and after the text, which gives nine lines: an empty
    // one, one to six, another empty one, and last.
    EXPECT_GT(counted.size(), 8u);
    EXPECT_EQ(*ahead->mutatedLineRanges, counted);

    const auto rep = TSPlainTextRep::plainTextRepWithMutatedString(ahead->mutatedString, ahead->encoding);
    // Makes text() return the mutated string, the one the adopted table belongs to.
    rep->setReturnsMutatedString(true);
    rep->adoptLineRangesOfMutatedText(std::move(*ahead->mutatedLineRanges));
    // This constructor copies the characters, so the string is equal but lies in other memory. The
    // table is refused for it, and the refusal must not use the table up: the next call still gets
    // it.
    const QString equalElsewhere(ahead->mutatedString.constData(), ahead->mutatedString.size());
    EXPECT_TRUE(rep->takeLineRangesOfText(equalElsewhere).empty());
    EXPECT_EQ(rep->takeLineRangesOfText(rep->text()), counted);
    EXPECT_TRUE(rep->takeLineRangesOfText(rep->text()).empty());
}

// The reader's other steps (encodings, documents, binary data) are never skipped.
TEST_F(TSTextFileReadAheadTest, OnlyPlainUTF8TextIsReadAhead)
{
    for (const char *name : {"latin1.txt", "utf16le-bom.txt", "binary.plist", "document.rtf", "binary.dat"}) {
        SCOPED_TRACE(name);
        const QString path = importerFixturePath(QString::fromLatin1(name));
        TSTextFileReadAhead::start(path);
        EXPECT_FALSE(TSTextFileReadAhead::take(path));
    }
    // A folder can be passed to start() as well; it simply yields no reading.
    TSTextFileReadAhead::start(m_folder.path());
    EXPECT_FALSE(TSTextFileReadAhead::take(m_folder.path()));
}

TEST_F(TSTextFileReadAheadTest, FileChangedAfterReadingBeganIsReadAgain)
{
    const QString path = writeFile(m_folder, QStringLiteral("changing.txt"), "before\n");
    TSTextFileReadAhead::start(path);
    // The new text is longer, 17 bytes against 7, so the two versions differ in size as well as in
    // content.
    writeFile(m_folder, QStringLiteral("changing.txt"), "after the change\n");
    EXPECT_FALSE(TSTextFileReadAhead::take(path));

    TSTextFileReadAhead::start(path);
    writeFile(m_folder, QStringLiteral("changing.txt"), "after a second change\n");
    // Here the outdated reading is still waiting when the ordinary reader is asked, and it must
    // not be returned in place of the new text.
    EXPECT_EQ(TSTextFileReader::readFileAtPath(path).string, QStringLiteral("after a second change\n"));
}

TEST_F(TSTextFileReadAheadTest, DiscardedReadingsAreNotTaken)
{
    const QString path = writeFile(m_folder, QStringLiteral("unused.txt"), "never asked for\n");
    TSTextFileReadAhead::start(path);
    TSTextFileReadAhead::discardUntaken();
    EXPECT_FALSE(TSTextFileReadAhead::take(path));
}

// Files in temporary folders are read through a link or a copy of their own.
TEST_F(TSTextFileReadAheadTest, ReadingGoesToTheLinkOrCopyMadeOfTheFile)
{
    const QString source = writeFile(m_folder, QStringLiteral("source.txt"), "shared text\n");
    // The lambdas capture nothing, so they convert to the plain function pointer that the rows
    // hold.
    const struct
    {
        const char *name;
        bool (*make)(const QString &, const QString &);
    } kinds[] = {
        {"link",
         [](const QString &from, const QString &to) {
             // A hard link: both names lead to the same file, whereas the other row makes a second
             // file.
             return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
         }},
        {"copy", [](const QString &from, const QString &to) { return QFile::copy(from, to); }},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString copy = m_folder.filePath(QString::fromLatin1(kind.name) + QStringLiteral(".txt"));
        // The reading starts under the source's path, before the copy exists. fileWasCopied() then
        // moves it to the copy's path, which is why the source has none left to take.
        TSTextFileReadAhead::start(source);
        ASSERT_TRUE(kind.make(source, copy));
        TSTextFileReadAhead::fileWasCopied(source, copy);
        EXPECT_FALSE(TSTextFileReadAhead::take(source));
        const std::optional<TSTextFileReading> ahead = TSTextFileReadAhead::take(copy);
        ASSERT_TRUE(ahead);
        EXPECT_EQ(ahead->string, QStringLiteral("shared text\n"));
    }
}

TEST_F(TSTextFileReadAheadTest, CopyOfAFileChangedMeanwhileIsReadAgain)
{
    const QString source = writeFile(m_folder, QStringLiteral("source.txt"), "first\n");
    TSTextFileReadAhead::start(source);
    writeFile(m_folder, QStringLiteral("source.txt"), "second version\n");
    const QString copy = m_folder.filePath(QStringLiteral("copy.txt"));
    ASSERT_TRUE(QFile::copy(source, copy));
    TSTextFileReadAhead::fileWasCopied(source, copy);
    // The copy holds the second version, while the reading was begun for the first one, so it must
    // not pass to the copy.
    EXPECT_FALSE(TSTextFileReadAhead::take(copy));
    EXPECT_EQ(TSTextFileReader::readFileAtPath(copy).string, QStringLiteral("second version\n"));
}
