/*
 * Imports files through TSTextImporter and checks the delivered text, its encoding and the journal
 * of status, progress, result and error reports. Further tests call TSTextFileReader directly for
 * what an import does not show: the size limit, stopping, decoding across block and chunk
 * boundaries, and the choice of a legacy encoding. Inputs are fixture files or files written to
 * temporary folders, with sequences placed at exact byte offsets. For an ordinary file the result
 * is a map from data type to representation, which repOfType() looks into; the null device
 * delivers a representation directly.
 */
#include "ImporterTestSupport.h"

#include "TSDataType.h"
#include "TSNormalizedPlainTextRep.h"
#include "TSPlainTextRep.h"
#include "TSResourceForkBuilder.h"
#include "TSRichDocumentText.h"
#include "TSTextFileReader.h"
#include "TSTextImporter.h"
#include "VLStringLineRanges.h"
#include "VLUTF8ChunkDecoding.h"

#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Gives null both when the result has no entry of the type and when the entry is not a plain text
// representation, so callers test the pointer before using it.
std::shared_ptr<TSPlainTextRep> repOfType(const QVariant &result, const QString &dataType)
{
    const QVariant entry = result.toMap().value(dataType);
    return std::dynamic_pointer_cast<TSPlainTextRep>(entry.value<std::shared_ptr<TSDataRep>>());
}

PipelineRun importText(const QString &path, const QString &dataType = TSDataTypeTextPlain)
{
    return importFile(std::make_shared<TSTextImporter>(), path, dataType);
}

} // namespace

TEST(TSTextImporterTest, NullDeviceIsAnEmptyLatin1TextDeliveredDirectly)
{
    const PipelineRun run = importText(QStringLiteral("/dev/null"));
    EXPECT_EQ(run.request->status(), TSStatus_Finished);
    // The result is the representation itself, not a map, so repOfType() would find nothing in it.
    const auto rep
        = std::dynamic_pointer_cast<TSPlainTextRep>(run.request->result().value<std::shared_ptr<TSDataRep>>());
    ASSERT_TRUE(rep);
    EXPECT_TRUE(rep->rawText().isEmpty());
    EXPECT_EQ(rep->encoding().name(), "ISO-8859-1");
    // Unlike a real file, the null device skips the reports status:3 and progress:0.
    EXPECT_EQ(run.journal, (QStringList{"status:2", "progress:1", "result", "status:6"}));
}

// An empty encoding stands for documents such as PDF, RTF or DOCX, where the text is taken out of
// the document and no text encoding is reported.
struct DecodingCase
{
    const char *file;
    QString text;
    QByteArray encoding;
    bool hasUTF8BOM;
};

class TSTextImporterDecodingTest : public ::testing::TestWithParam<DecodingCase>
{
};

TEST_P(TSTextImporterDecodingTest, ReportsTextEncodingAndByteOrderMark)
{
    const DecodingCase &row = GetParam();
    const PipelineRun run = importText(importerFixturePath(QString::fromLatin1(row.file)));
    ASSERT_EQ(run.request->status(), TSStatus_Finished) << run.request->error().localizedDescription().toStdString();
    const auto plain = repOfType(run.request->result(), TSDataTypeTextPlain);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->rawText(), row.text);
    EXPECT_EQ(plain->encoding().name(), row.encoding);
    EXPECT_EQ(plain->hasUTF8BOM(), row.hasUTF8BOM);
    EXPECT_EQ(run.journal.first(), "status:2");
    EXPECT_EQ(run.journal.mid(1, 2), (QStringList{"status:3", "progress:0"}));
    // The reports at both ends are fixed. What comes between them is left open, as progress may be
    // reported in between.
    EXPECT_EQ(run.journal.mid(run.journal.size() - 3), (QStringList{"progress:1", "result", "status:6"}));
}

// The Latin-1 file is expected as windows-1252, and a UTF-16 byte order mark does not set the
// UTF-8 flag. The binary property list arrives as its XML form, so its encoding is UTF-8 although
// the file itself is not text.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, TSTextImporterDecodingTest,
    ::testing::Values(
        DecodingCase{"utf8.txt", QStringLiteral("naïve café\nsecond line\n"), "UTF-8", false},
        DecodingCase{"utf8-bom.txt", QStringLiteral("naïve café\n"), "UTF-8", true},
        DecodingCase{"utf16le-bom.txt", QStringLiteral("naïve café\nzweite Zeile\n"), "UTF-16", false},
        DecodingCase{"utf16be-bom.txt", QStringLiteral("naïve café\n"), "UTF-16", false},
        DecodingCase{
            "latin1.txt",
            QStringLiteral("Le coeur déçu mais l'âme plutôt naïve, Louÿs rêva de crapaüter en canoë au delà des "
                           "îles, près du mälström où brûlent les novae.\n"),
            "windows-1252", false},
        DecodingCase{"binary.plist",
                     QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                    "<plist version=\"1.0\">\n<dict>\n"
                                    "\t<key>Blob</key>\n\t<data>AAE=</data>\n"
                                    "\t<key>Count</key>\n\t<integer>3</integer>\n"
                                    "\t<key>Flags</key>\n\t<array>\n\t\t<true/>\n\t\t<false/>\n\t</array>\n"
                                    "\t<key>Name</key>\n\t<string>Tessellarium</string>\n"
                                    "\t<key>Ratio</key>\n\t<real>0.5</real>\n"
                                    "</dict>\n</plist>\n"),
                     "UTF-8", false},
        DecodingCase{"text.pdf", QStringLiteral("Hello from the PDF"), "", false},
        DecodingCase{"document.rtf", QStringLiteral("Hello world.\nCafé €\tend\n"), "", false},
        DecodingCase{"document.doc", QStringLiteral("First paragraph of the letter.\nSecond line, café au lait.\n"), "",
                     false},
        DecodingCase{"document.docx", QStringLiteral("First\t paragraph\nSecond\n"), "", false},
        DecodingCase{"document.odt", QStringLiteral("Title\nOne  two\tthree\n"), "", false}),
    [](const ::testing::TestParamInfo<DecodingCase> &info) {
        // Test names may hold letters, digits and underscores, so "utf16le-bom.txt" becomes
        // "utf16le_bom_txt".
        return QString::fromLatin1(info.param.file).replace(u'.', u'_').replace(u'-', u'_').toStdString();
    });

struct JSONCase
{
    const char *file;
    // Empty when the file gives no normalized text.
    QString normalized;
};

class TSTextImporterJSONTest : public ::testing::TestWithParam<JSONCase>
{
};

TEST_P(TSTextImporterJSONTest, NormalizesOnlyJSONThatBeginsTheText)
{
    const JSONCase &row = GetParam();
    QFile file(importerFixturePath(QString::fromLatin1(row.file)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString original = QString::fromUtf8(file.readAll());

    // The normalized type is asked for, yet the plain text has to come with it, unchanged, whether
    // or not a normalized one can be made.
    const PipelineRun run = importText(file.fileName(), TSDataTypeTextNormalized);
    ASSERT_EQ(run.request->status(), TSStatus_Finished);
    const auto plain = repOfType(run.request->result(), TSDataTypeTextPlain);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->rawText(), original);
    const auto normalized = repOfType(run.request->result(), TSDataTypeTextNormalized);
    // Invalid JSON, JSON after a leading space and ordinary text end here: the import finishes,
    // just without a normalized text.
    if (row.normalized.isEmpty()) {
        EXPECT_FALSE(normalized);
        return;
    }
    ASSERT_TRUE(normalized);
    EXPECT_TRUE(plain->representedDataType() != normalized->representedDataType());
    EXPECT_EQ(normalized->rawText(), row.normalized);
    EXPECT_EQ(normalized->encoding().name(), "UTF-8");
    // The views' form is the normalizer's own string: a large document is
    // not copied again on the main thread when a pane takes it.
    normalized->setReturnsMutatedString(true);
    const QString shown = normalized->text();
    EXPECT_EQ(shown, u'\n' + row.normalized + u'\n');
    // rawText() starts one character into the shown string, after the added newline, so equal
    // addresses prove that both use the same memory.
    EXPECT_EQ(shown.constData() + 1, normalized->rawText().constData());
}

// The two normalized rows show the layout: an indent of two spaces per level and no newline after
// the last bracket.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, TSTextImporterJSONTest,
    ::testing::Values(JSONCase{"array.json", QStringLiteral("[\n  1,\n  2\n]")},
                      JSONCase{
                          "object.json",
                          QStringLiteral("{\n  \"a\": {\n    \"x\": \"s/t\",\n    \"y\": [\n      true,\n      null\n"
                                         "    ]\n  },\n  \"b\": 1\n}")},
                      JSONCase{"invalid.json", QString()}, JSONCase{"leading-space.json", QString()},
                      JSONCase{"utf8.txt", QString()}),
    [](const ::testing::TestParamInfo<JSONCase> &info) {
        return QString::fromLatin1(info.param.file).replace(u'.', u'_').replace(u'-', u'_').toStdString();
    });

TEST(TSTextImporterTest, JSON5CommentsAndTrailingCommasNormalizeToJSON)
{
    // The file begins with a comment, not "{": the importer leaves it plain,
    // the normalizer reads it all the same.
    QFile file(importerFixturePath(QStringLiteral("comments.json5")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QTemporaryDir folder;
    const QString braced = folder.filePath(QStringLiteral("braced.json5"));
    QFile copy(braced);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    // Dropping what precedes the first brace makes the text begin with "{", which is what lets the
    // importer try the normalizer.
    copy.write(text.mid(text.indexOf(u'{')).toUtf8());
    // Closing writes out the buffered bytes; the import would otherwise find an empty or partial
    // file.
    copy.close();

    const PipelineRun run = importText(braced, TSDataTypeTextNormalized);
    const auto normalized = repOfType(run.request->result(), TSDataTypeTextNormalized);
    ASSERT_TRUE(normalized);
    EXPECT_EQ(normalized->rawText(),
              QStringLiteral("{\n  \"list\": [\n    31,\n    0.5,\n    3\n  ],\n  \"unquoted\": \"single\"\n}"));
    // The same contents with the leading comment kept give no normalized text.
    EXPECT_FALSE(
        repOfType(importText(file.fileName(), TSDataTypeTextNormalized).request->result(), TSDataTypeTextNormalized));
}

// A code of 0 marks a row that cannot be tested in the current environment and is passed over.
struct FailureCase
{
    const char *name;
    QString path;
    qint64 code;
};

TEST(TSTextImporterTest, UnreadableFilesFailWithTheirReason)
{
    QTemporaryDir folder;
    const QString locked = folder.filePath(QStringLiteral("locked.txt"));
    QFile lockedFile(locked);
    ASSERT_TRUE(lockedFile.open(QIODevice::WriteOnly));
    lockedFile.write("secret\n");
    lockedFile.close();
    // Leaves the owner the right to write and takes away reading, so opening the file to import it
    // is denied.
    lockedFile.setPermissions(QFileDevice::WriteOwner);
    const bool canStillRead = QFile(locked).open(QIODevice::ReadOnly); // true when the tests run as root

    const FailureCase rows[] = {
        {"a missing file", folder.filePath(QStringLiteral("missing.txt")),
         TSTextFileReader::FileReadNoSuchFileErrorCode},
        {"binary data", importerFixturePath(QStringLiteral("binary.dat")),
         TSTextFileReader::FileReadCorruptFileErrorCode},
        {"no permission", locked, canStillRead ? 0 : TSTextFileReader::FileReadNoPermissionErrorCode},
    };
    for (const FailureCase &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.code == 0)
            continue;
        const PipelineRun run = importText(row.path);
        EXPECT_EQ(run.request->status(), TSStatus_Failed);
        EXPECT_EQ(run.request->error().domain(), PLError::CocoaDomain);
        EXPECT_EQ(run.request->error().code(), row.code);
        // The error names the file, so that a message can tell which of the compared files failed.
        EXPECT_EQ(run.request->error().userInfo().value(TSTextFileReader::FilePathErrorKey).toString(), row.path);
        // For a read that fails, the error comes before the final progress; a cancelled import
        // reports these two the other way round.
        EXPECT_EQ(run.journal.mid(run.journal.size() - 3), (QStringList{"error", "progress:1", "status:9"}));
    }
}

TEST(TSTextImporterTest, AFileBeyondTheSizeLimitIsRefusedUnread)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("huge.txt"));
    QFile file(path);
    // resize() sets the length without writing contents, so a file one byte over the limit can be
    // made quickly.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A sparse file: its size, not its bytes, is what counts.
    ASSERT_TRUE(file.resize(TSTextFileReader::LargestTextFileSize + 1));
    file.close();
    const TSTextFileReading reading = TSTextFileReader::readFileAtPath(path);
    EXPECT_FALSE(reading.hasString());
    // The error concerns the size, and hasString() is false: no shortened text is returned for
    // such a file.
    EXPECT_EQ(reading.error.code(), TSTextFileReader::FileReadTooLargeErrorCode);
}

// A read stopped meanwhile (its comparison closed) tries no other encoding
// on what it read, neither for a file decoded on several threads nor for a
// small one: the reading holds nothing, and no error.
TEST(TSTextImporterTest, AStoppedReadHoldsNothingAndTriesNoOtherWay)
{
    QTemporaryDir folder;
    // 1000 bytes stay within one chunk, while three full chunks take the path that decodes on
    // several threads.
    for (const qint64 size : {qint64(1000), 3 * VLUTF8FileChunkByteCount}) {
        SCOPED_TRACE(size);
        const QString path = folder.filePath(QStringLiteral("text-%1.txt").arg(size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray(size, 'a')), size);
        file.close();
        // Atomic because the callback may be called from several decoding threads at once.
        std::atomic<int> asked = 0;
        // The counter is already 1 at the first question, so the read is told to stop as soon as
        // it asks.
        const TSTextFileReading reading = TSTextFileReader::readFileAtPath(path, [&asked] { return ++asked > 0; });
        EXPECT_GT(asked, 0);
        EXPECT_FALSE(reading.hasString());
        EXPECT_TRUE(reading.data.isEmpty());
        // Stopping is not a failure: a caller recognizes it by a reading without string, data and
        // error.
        EXPECT_TRUE(reading.error.isNull());
        // The same file read with a callback that does not stop it gives a text, so the empty
        // reading above came from the stop and not from the file.
        EXPECT_TRUE(TSTextFileReader::readFileAtPath(path, [] { return false; }).hasString());
    }
}

TEST(TSTextImporterTest, ACancelledImportFailsWithTheUserCancelledError)
{
    auto importer = std::make_shared<TSTextImporter>();
    // Cancelled before it is started, so the outcome does not depend on timing.
    importer->cancel();
    const PipelineRun run = importFile(importer, importerFixturePath(QStringLiteral("utf8.txt")), TSDataTypeTextPlain);
    EXPECT_EQ(run.request->status(), TSStatus_Failed);
    EXPECT_EQ(run.request->error().code(), 3072);
    // The import still goes through its opening reports, then fails without delivering a result.
    EXPECT_EQ(run.journal, (QStringList{"status:2", "status:3", "progress:0", "progress:1", "error", "status:9"}));
}

namespace {

// Returns an empty path when the file cannot be written. The name is fixed, so a second call in
// the same folder replaces the first file.
QString writtenFile(const QTemporaryDir &folder, const QByteArray &bytes)
{
    const QString path = folder.filePath(QStringLiteral("text.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Filler of the given length in bytes, ASCII.
QByteArray asciiFiller(qsizetype length)
{
    // Newlines fall at offsets 79, 159 and so on, giving lines of 80 bytes. A length of 200 has
    // two of them and ends in 40 x's without a newline.
    QByteArray filler(length, 'x');
    for (qsizetype i = 79; i < length; i += 80)
        filler[i] = '\n';
    return filler;
}

} // namespace

// An empty encoding means the bytes are not UTF-8. The text is then just the beginning that any
// other reading of them has to show.
struct StreamedUTF8Case
{
    const char *name;
    QByteArray bytes;
    QString text;
    QByteArray encoding;
    bool hasUTF8BOM;
};

class TSTextFileReaderUTF8Test : public ::testing::TestWithParam<StreamedUTF8Case>
{
};

// A UTF-8 text is decoded while it is read, in blocks of 1 MiB, straight
// into the panes' form: the plain text shares that string's memory.
TEST_P(TSTextFileReaderUTF8Test, DecodesWhileReadingIntoThePanesForm)
{
    const StreamedUTF8Case &row = GetParam();
    QTemporaryDir folder;
    const QString path = writtenFile(folder, row.bytes);
    ASSERT_FALSE(path.isEmpty());
    const TSTextFileReading reading = TSTextFileReader::readFileAtPath(path);
    EXPECT_EQ(reading.hasUTF8ByteOrderMark, row.hasUTF8BOM);
    if (row.encoding.isEmpty()) {
        // Not UTF-8: read again whole, for the other encodings to be tried.
        EXPECT_NE(reading.encoding.name(), "UTF-8");
        // The panes' form belongs to a successful UTF-8 decoding, so none of the partly decoded
        // text may remain in it.
        EXPECT_TRUE(reading.mutatedString.isNull());
        // Another encoding may or may not be found for the bytes. If one is, the ASCII part before
        // the invalid byte has to be there.
        EXPECT_TRUE(!reading.hasString() || reading.string.startsWith(row.text));
        return;
    }
    ASSERT_TRUE(reading.hasString()) << reading.error.localizedDescription().toStdString();
    // The strings are compared inside EXPECT_TRUE, so a failure does not print several megabytes
    // of text.
    EXPECT_TRUE(reading.string == row.text);
    EXPECT_EQ(reading.encoding.name(), row.encoding);
    EXPECT_TRUE(reading.mutatedString == u'\n' + row.text + u'\n');
    // The text is a view of the panes' form that starts after its leading newline, so a text of
    // several megabytes is held once.
    EXPECT_EQ(reading.string.constData(), reading.mutatedString.constData() + 1);

    const auto rep = TSPlainTextRep::plainTextRepWithMutatedString(reading.mutatedString, reading.encoding);
    EXPECT_TRUE(rep->rawText() == row.text);
    // From here on text() returns the string with the added newlines; rawText() above was checked
    // without them.
    rep->setReturnsMutatedString(true);
    // Compares addresses, not contents: neither text() nor mergedText() may copy the string.
    EXPECT_EQ(rep->text().constData(), reading.mutatedString.constData());
    EXPECT_EQ(rep->mergedText().constData(), reading.mutatedString.constData());

    // Its lines are counted where it was read, and handed over once, for that string only.
    rep->countLinesOfMutatedText();
    // An equal string in memory of its own. The table is matched by memory, so this call gets
    // nothing and leaves the table for the next one.
    const QString equalElsewhere(reading.mutatedString.constData(), reading.mutatedString.size());
    EXPECT_TRUE(rep->takeLineRangesOfText(equalElsewhere).empty());
    EXPECT_EQ(rep->takeLineRangesOfText(rep->text()), getLineRanges(reading.mutatedString));
    EXPECT_TRUE(rep->takeLineRangesOfText(rep->text()).empty());
}

// The filler is 1048575 bytes long, so the sequence's first byte is the last of the block. For the
// three bytes E2 82 AC, E2 ends the first block and 82 AC begin the second.
static QByteArray acrossTheFirstBlock(const QByteArray &sequence)
{
    // The sequence starts one byte before the end of the first 1 MiB block.
    return asciiFiller((qsizetype(1) << 20) - 1) + sequence + "\nend\n";
}

// A file of more than one 4 MiB chunk, decoded on several threads: the
// sequence starts one byte before the first and the second chunk boundary.
static QByteArray acrossTwoChunkBoundaries(const QByteArray &sequence)
{
    const qsizetype chunk = qsizetype(4) << 20;
    // With chunks of 4194304 bytes, the first sequence starts at offset 4194303. For one of four
    // bytes, 4194307 bytes are then written, so 4194300 bytes of filler put the second sequence at
    // 8388607.
    QByteArray bytes = asciiFiller(chunk - 1) + sequence;
    bytes += asciiFiller(2 * chunk - 1 - bytes.size()) + sequence + "\nend\n";
    return bytes;
}

// The "a" before the byte order mark's bytes takes the last place in a chunk, so the mark lies
// exactly where the next chunk begins. In the Latin-1 row the byte E9 falls in the second chunk:
// the first one decodes without error, and the whole file must still be given up as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Chunks, TSTextFileReaderUTF8Test,
    ::testing::Values(
        StreamedUTF8Case{"FourBytesAcrossChunks", acrossTwoChunkBoundaries("\xF0\x9F\x98\x80"),
                         QString::fromUtf8(acrossTwoChunkBoundaries("\xF0\x9F\x98\x80")), "UTF-8", false},
        StreamedUTF8Case{"TwoBytesAcrossChunks", acrossTwoChunkBoundaries("\xC3\xA9"),
                         QString::fromUtf8(acrossTwoChunkBoundaries("\xC3\xA9")), "UTF-8", false},
        // A byte order mark's bytes where a chunk may start are a character of the text.
        StreamedUTF8Case{"ByteOrderMarkBytesInsideAreKept", acrossTwoChunkBoundaries("a\xEF\xBB\xBF"),
                         QString::fromUtf8(acrossTwoChunkBoundaries("a\xEF\xBB\xBF")), "UTF-8", false},
        StreamedUTF8Case{"ByteOrderMarkAtTheStartIsDropped", "\xEF\xBB\xBF" + acrossTwoChunkBoundaries("\xC3\xA9"),
                         QString::fromUtf8(acrossTwoChunkBoundaries("\xC3\xA9")), "UTF-8", true},
        StreamedUTF8Case{"LatinOneInALaterChunk", acrossTwoChunkBoundaries("caf\xE9"),
                         QString::fromLatin1(asciiFiller((qsizetype(4) << 20) - 1)) + QStringLiteral("caf"), "",
                         false}),
    [](const ::testing::TestParamInfo<StreamedUTF8Case> &info) { return std::string(info.param.name); });

// These texts stay within one chunk and cross at most the 1 MiB block boundary. An empty file
// still has a string and counts as UTF-8. A sequence cut off by the end of the file makes the
// whole text not UTF-8, even though nothing invalid follows it. The literals are split after \xBF
// because a following a or b would be read as a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Blocks, TSTextFileReaderUTF8Test,
    ::testing::Values(
        StreamedUTF8Case{"Empty", QByteArray(), QString(""), "UTF-8", false},
        StreamedUTF8Case{"ByteOrderMarkOnlyAtTheStartIsDropped",
                         QByteArray("\xEF\xBB\xBF"
                                    "a\xEF\xBB\xBF"
                                    "b"),
                         QStringLiteral("a\uFEFFb"), "UTF-8", true},
        StreamedUTF8Case{"SequenceAcrossTwoBlocks", acrossTheFirstBlock("\xE2\x82\xAC"),
                         QString::fromLatin1(asciiFiller((qsizetype(1) << 20) - 1)) + QStringLiteral("€\nend\n"),
                         "UTF-8", false},
        StreamedUTF8Case{"FourBytesAcrossTwoBlocks", acrossTheFirstBlock("\xF0\x9F\x98\x80"),
                         QString::fromLatin1(asciiFiller((qsizetype(1) << 20) - 1)) + QStringLiteral("😀\nend\n"),
                         "UTF-8", false},
        // Not UTF-8 (the rows give how the text starts).
        StreamedUTF8Case{"LatinOneAfterTheFirstBlock", asciiFiller(qsizetype(1) << 20) + "caf\xE9\n",
                         QString::fromLatin1(asciiFiller(qsizetype(1) << 20)) + QStringLiteral("caf"), "", false},
        StreamedUTF8Case{"UnfinishedSequenceAtTheEnd", QByteArray("abcd\xE2\x82"), QStringLiteral("abcd"), "", false}),
    [](const ::testing::TestParamInfo<StreamedUTF8Case> &info) { return std::string(info.param.name); });

// A text in a legacy encoding, as a user of the locale opens it: what the
// encoding detector says when it is sure, the user's language when the text
// is too short for it to be, and never a rarer encoding than a common one
// that reads the text alike.
TEST(TSTextImporterTest, LegacyEncodingsAreChosenByTheDetectorThenTheUsersLanguage)
{
    // Repeating a text gives the detector more to judge by; the short rows below leave the
    // decision to the user's language.
    const QString longFrench
        = QStringLiteral("Le château était situé près de la rivière, où les élèves aimaient se réunir "
                         "après l'école. Ils parlaient de leurs rêves, de la forêt et des fêtes à venir.\n")
              .repeated(2);
    const QString czech
        = QStringLiteral("Včera večer jsme šli do kavárny na rohu ulice. Objednal jsem si čaj s citronem a "
                         "moje sestra si vybrala horkou čokoládu. Povídali jsme si o cestování, o horách "
                         "a o tom, jak rychle běží čas. Potom jsme se procházeli podél řeky až do setmění.\n");
    const QString longPolish
        = QStringLiteral("Wczoraj wieczorem poszliśmy do kawiarni na rogu ulicy. Zamówiłem herbatę z "
                         "cytryną, a moja siostra wybrała gorącą czekoladę. Rozmawialiśmy o podróżach, "
                         "o górach i o tym, jak szybko mija czas.\n")
              .repeated(3);
    const QString longJapanese = QStringLiteral("昨日の夜、私たちは街角の喫茶店に行きました。私はレモンティーを注文し、"
                                                "妹はホットチョコレートを選びました。\n")
                                     .repeated(3);
    const QString longRussian
        = QStringLiteral("Вчера вечером мы пошли в кафе на углу улицы. Я заказал чай с лимоном, а моя "
                         "сестра выбрала горячий шоколад.\n")
              .repeated(3);
    // Where writtenIn and expected differ, the text is written in ISO-8859-1 but reported as
    // windows-1252. The two agree on all printable characters of ISO-8859-1, so the decoded text
    // is the same.
    const struct
    {
        const char *name;
        const char *locale;
        QString text;
        const char *writtenIn;
        QByteArray expected;
    } rows[] = {
        {"short French in Latin-1, Western user", "en_US", QStringLiteral("titre côté\npère, señor, là\n"),
         "ISO-8859-1", "windows-1252"},
        {"short French in Latin-1, no language (C)", "C", QStringLiteral("titre côté\npère, señor, là\n"), "ISO-8859-1",
         "windows-1252"},
        {"short German in Latin-1", "de_DE", QStringLiteral("Grüße aus München\n"), "ISO-8859-1", "windows-1252"},
        {"long French in Latin-1, Polish user", "pl_PL", longFrench, "ISO-8859-1", "windows-1252"},
        {"short Windows-1252 with quotes and a euro sign", "en_US", QStringLiteral("“quoted” – 5 €\n"), "windows-1252",
         "windows-1252"},
        {"long Czech in ISO-8859-2, Western user", "en_US", czech.repeated(8), "ISO-8859-2", "ISO-8859-2"},
        {"shorter Czech in ISO-8859-2, Czech user", "cs_CZ", czech, "ISO-8859-2", "ISO-8859-2"},
        {"long Polish in ISO-8859-2, Polish user", "pl_PL", longPolish, "ISO-8859-2", "ISO-8859-2"},
        {"short Shift-JIS, Japanese user", "ja_JP", QStringLiteral("こんにちは世界\n"), "Shift_JIS", "Shift_JIS"},
        {"long Shift-JIS, Western user", "en_US", longJapanese, "Shift_JIS", "Shift_JIS"},
        {"short Windows-1251, Russian user", "ru_RU", QStringLiteral("Привет, мир\n"), "windows-1251", "windows-1251"},
        {"long Windows-1251, Russian user", "ru_RU", longRussian, "windows-1251", "windows-1251"},
        {"short UTF-8, Polish user", "pl_PL", QStringLiteral("titre côté\n"), "UTF-8", "UTF-8"},
    };
    // Taken before the loop changes the default, so it holds the locale to go back to.
    const QLocale userLocale;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QStringEncoder encoder(row.writtenIn);
        // Which encodings exist beyond Qt's built-in ones depends on how Qt was built, so a
        // missing one is reported by name.
        ASSERT_TRUE(encoder.isValid()) << row.writtenIn;
        // encode() does its work when its result is converted to a QByteArray, so hasError() has
        // an answer only after this line. An error would mean that the row's text has characters
        // the encoding cannot hold.
        const QByteArray bytes = encoder.encode(row.text);
        ASSERT_FALSE(encoder.hasError());
        QTemporaryDir folder;
        const QString path = writtenFile(folder, bytes);
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        const TSTextFileReading reading = TSTextFileReader::readFileAtPath(path);
        // The default locale is shared by the whole process. It is put back before the assertion,
        // which would leave the function on failure and pass the row's locale on to later tests.
        QLocale::setDefault(userLocale);
        ASSERT_TRUE(reading.hasString()) << reading.error.localizedDescription().toStdString();
        EXPECT_EQ(reading.encoding.name(), row.expected);
        EXPECT_EQ(reading.string, row.text);
    }
}

TEST(TSTextImporterTest, AnOlderTextClippingIsReadFromItsUTF16Resource)
{
    QTemporaryDir folder;
    const QString clipping = folder.filePath(QStringLiteral("note.textClipping"));
    // The clipping's own contents stay empty, so the text can come only from the resource beside
    // it.
    QFile empty(clipping);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QString text = QStringLiteral("Grüße\n");
    QByteArray utf16;
    // Appends the high byte first: "ü", U+00FC, becomes 00 FC. The low byte is wrapped in a
    // QByteArray so that + joins bytes instead of adding two numbers.
    for (const QChar character : text)
        utf16 += char(character.unicode() >> 8) + QByteArray(1, char(character.unicode() & 0xFF));
    // The name with "._" in front is where an AppleDouble companion of note.textClipping is kept,
    // so it has to lie in the same folder.
    QFile appleDouble(folder.filePath(QStringLiteral("._note.textClipping")));
    ASSERT_TRUE(appleDouble.open(QIODevice::WriteOnly));
    appleDouble.write(TSAppleDoubleWithResourceFork(TSResourceForkBytes({{"utxt", 256, std::nullopt, utf16}})));
    appleDouble.close();
    // The data passed in is empty, and the path is what leads to the companion file and its
    // resource.
    EXPECT_EQ(TSRichDocumentText::textClippingText(QByteArray(), clipping), text);
}
