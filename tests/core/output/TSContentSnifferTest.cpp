/*
 * Checks how a sniffer sorts files into folder, text, JSON, image and binary by their content,
 * which encoding it reports, and what it answers when a file or its database cannot be opened. The
 * sample files are written once for the suite into one temporary folder, and each test asks about
 * them through a sniffer of its own. Tests that expect log lines start capturing before the call
 * that writes them.
 */
#include "TSContentSniffer.h"

#include "../GuiTestFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QByteArray kPlainText = "Plain words on a line.\nAnd a second line.\n";

class TSContentSnifferTest : public testing::Test
{
protected:
    // Runs once before the first test, so later tests share these files and must leave them
    // unchanged. Some names contradict the content: a folder ends in .txt and a PNG in .bin, so an
    // answer taken from the name would be wrong.
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir();
        const QDir folder(s_folder->path());
        ASSERT_TRUE(folder.mkdir(QStringLiteral("folder named like text.txt")));
        writeBytes(path("notes.txt"), kPlainText);
        writeBytes(path("data"),
                   R"({"name": "value", "list": [1, 2, 3]})"
                   "\n");
        writeFilledImage(path("picture.bin"), QSize(8, 8), QImage::Format_ARGB32, "PNG");
        // The two PDFs differ in how much text they hold: the two words of this one leave it an
        // image, the whole sentence of the next makes it text.
        writePdf(path("caption.pdf"), {QStringLiteral("Hello world")});
        writePdf(path("report.pdf"),
                 {QStringLiteral("Quarterly figures rose in every region, and the board thanks all staff.")});
        writeBytes(path("noise.bin"), noiseBytes(4096));
        // Machine code: ICU's detector still names an encoding that decodes it.
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), path("program")));
        // A line of text with a NUL byte: libmagic calls it binary, yet it reads as UTF-8.
        writeBytes(path("text-with-nul.dat"), QByteArray("Mostly ordinary words here.\n") + '\0' + "More words.\n");
        // UTF-16 without byte-order mark: binary to libmagic, text to ICU's detector.
        const QString words = QStringLiteral("Plain words in sixteen-bit units, nothing else here.\n").repeated(10);
        // QString counts 16-bit units, hence two bytes for each; they are written in the machine's
        // own byte order.
        writeBytes(path("utf16.dat"), QByteArray(reinterpret_cast<const char *>(words.utf16()), words.size() * 2));
        // The literal is split before the last e because a hex escape takes in all hex digits that
        // follow it: \xA9e would be read as one number too large for a char.
        writeBytes(path("utf8.txt"),
                   "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                   "e\n");
    }

    static void TearDownTestSuite()
    {
        // Deleting the object also removes the folder from disk, with the files that single tests
        // have added.
        delete s_folder;
        s_folder = nullptr;
    }

    static QString path(const char *name) { return s_folder->filePath(QString::fromUtf8(name)); }

    static inline QTemporaryDir *s_folder = nullptr;
    TSContentSniffer m_sniffer;
};

// A file of the size made of zeros without writing them: NUL bytes are valid
// UTF-8, so it reads as text whenever it is read at all.
void writeSparseZeros(const QString &path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
}

} // namespace

TEST_F(TSContentSnifferTest, ClassifiesByContent)
{
    struct Case
    {
        const char *name;
        TSContentClassification expected;
    };
    const Case cases[] = {
        {"folder named like text.txt", TSContentClassificationFolder},
        {"notes.txt", TSContentClassificationText},
        {"data", TSContentClassificationJSON},
        {"picture.bin", TSContentClassificationImage},
        {"caption.pdf", TSContentClassificationImage},
        {"report.pdf", TSContentClassificationText},
        {"noise.bin", TSContentClassificationBinary},
        {"program", TSContentClassificationBinary},
        {"text-with-nul.dat", TSContentClassificationText},
        {"utf16.dat", TSContentClassificationText},
    };
    ASSERT_TRUE(m_sniffer.didLoadMagicFile());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_sniffer.classificationForFilePath(path(c.name)), c.expected);
    }
}

TEST_F(TSContentSnifferTest, BinaryFilesOf50MiBOrMoreAreNeverRead)
{
    // The constant is the largest size still read, so the first file lies on the limit and the
    // second one byte beyond it. Both hold only zeros, which leaves size as the one thing that can
    // change the answer.
    writeSparseZeros(path("just-under.bin"), TSContentSniffer::LargestReadableBinaryFileSize);
    writeSparseZeros(path("limit.bin"), TSContentSniffer::LargestReadableBinaryFileSize + 1);
    EXPECT_EQ(m_sniffer.classificationForFilePath(path("just-under.bin")), TSContentClassificationText);
    EXPECT_EQ(m_sniffer.classificationForFilePath(path("limit.bin")), TSContentClassificationBinary);
}

TEST_F(TSContentSnifferTest, APipeIsBinaryWithoutBeingRead)
{
    const QString pipePath = path("pipe");
    // Nothing opens the pipe for writing, so a sniffer that opened it for a plain blocking read
    // would hang here instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipePath).constData(), 0600), 0);
    EXPECT_EQ(m_sniffer.classificationForFilePath(pipePath), TSContentClassificationBinary);
}

TEST_F(TSContentSnifferTest, AFileLibmagicCannotOpenIsAnErrorNamingPathAndReason)
{
    CapturedMessages messages;
    const QString absent = path("absent.txt");
    EXPECT_EQ(m_sniffer.classificationForFilePath(absent), TSContentClassificationError);
    ASSERT_EQ(messages.lines().size(), 1);
    const QString line = messages.lines().first();
    EXPECT_TRUE(line.startsWith(QStringLiteral("Content sniffing error for file at path %1: ").arg(absent)))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("No such file or directory"))) << line.toStdString();
}

TEST_F(TSContentSnifferTest, ClassifiesSeveralPathsInOrder)
{
    EXPECT_TRUE(m_sniffer.classificationForFilePaths({}).isEmpty());
    // The four classes differ from one another, so answers in a wrong order cannot match.
    const QList<TSContentClassification> expected{TSContentClassificationBinary, TSContentClassificationText,
                                                  TSContentClassificationFolder, TSContentClassificationJSON};
    EXPECT_EQ(m_sniffer.classificationForFilePaths(
                  {path("noise.bin"), path("notes.txt"), path("folder named like text.txt"), path("data")}),
              expected);
}

TEST_F(TSContentSnifferTest, TheSharedSnifferAnswersLikeAnyOther)
{
    EXPECT_EQ(&TSContentSniffer::sharedContentSniffer(), &TSContentSniffer::sharedContentSniffer());
    EXPECT_EQ(TSContentSniffer::sharedClassificationForFilePath(path("data")), TSContentClassificationJSON);
}

TEST_F(TSContentSnifferTest, ReportsTheEncodingLibmagicNames)
{
    struct Case
    {
        const char *name;
        TSStringEncoding expected;
    };
    // Noise without a text encoding and a file that is absent both give the default-constructed
    // encoding.
    const Case cases[] = {
        {"utf8.txt", TSStringEncoding::fromIANACharSetName("UTF-8")},
        {"notes.txt", TSStringEncoding::fromIANACharSetName("US-ASCII")},
        {"noise.bin", TSStringEncoding()},
        {"absent.txt", TSStringEncoding()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_sniffer.getCFStringEncodingForFile(path(c.name)), c.expected);
    }
    EXPECT_EQ(m_sniffer.getCFStringEncodingForURL(QUrl::fromLocalFile(path("utf8.txt"))).name(), "UTF-8");
}

TEST_F(TSContentSnifferTest, AnEncodingIsAskedOnlyOfFileURLs)
{
    const QUrl webURL(QStringLiteral("https://example.com/notes.txt"));
    // The exception is caught by hand because its text is checked as well as its type; FAIL is
    // reached when nothing was thrown.
    try {
        m_sniffer.getCFStringEncodingForURL(webURL);
        FAIL() << "no exception";
    } catch (const std::invalid_argument &exception) {
        EXPECT_EQ(QString::fromStdString(exception.what()),
                  QStringLiteral("%1 getCFStringEncodingForURL https://example.com/notes.txt is not a file URL")
                      .arg(m_sniffer.description()));
    }
}

// Shared by the two tests below, whose sniffers have no database. The folder is asked about too:
// with a database it is classed as a folder, without one it is an error like the text file.
void expectNothingAnswered(const TSContentSniffer &sniffer, const QString &textPath, const QString &folderPath)
{
    EXPECT_FALSE(sniffer.didLoadMagicFile());
    EXPECT_EQ(sniffer.classificationForFilePath(textPath), TSContentClassificationError);
    EXPECT_EQ(sniffer.classificationForFilePath(folderPath), TSContentClassificationError);
    EXPECT_FALSE(sniffer.getCFStringEncodingForFile(textPath).isValid());
}

TEST_F(TSContentSnifferTest, WithoutADatabasePathEveryAnswerIsErrorOrInvalid)
{
    CapturedMessages messages;
    // Braces are needed: with parentheses this line would declare a function instead of an object.
    const TSContentSniffer sniffer{QByteArray()};
    EXPECT_EQ(messages.lines(),
              QStringList{QStringLiteral("%1 init Unable to find magic filepath").arg(sniffer.description())});
    expectNothingAnswered(sniffer, path("notes.txt"), path("folder named like text.txt"));
}

TEST_F(TSContentSnifferTest, WithADatabaseThatDoesNotLoadEveryAnswerIsErrorOrInvalid)
{
    const QString absent = path("absent.mgc");
    CapturedMessages messages;
    // Construction does not throw; the failure shows as one logged line and in didLoadMagicFile().
    const TSContentSniffer sniffer(QFile::encodeName(absent));
    EXPECT_EQ(
        messages.lines(),
        QStringList{QStringLiteral("%1 init Unable to load magic file at: %2").arg(sniffer.description(), absent)});
    expectNothingAnswered(sniffer, path("notes.txt"), path("folder named like text.txt"));
}
