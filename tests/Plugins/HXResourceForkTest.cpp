// The resource-fork reader on forks laid out by the tests: flat, in an
// AppleDouble file and in an extended attribute, with the string, text and
// style decoders.

#include "HXResourceFork.h"
#include "TSResourceForkBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/xattr.h>

#include <gtest/gtest.h>

namespace {

// Writes the low width bytes of value, most significant first. bigEndianField(12, 2) shifts by 8
// and then by 0, which gives the bytes 00 0C. Higher bytes of value are dropped without notice,
// and width may be at most 4, because a quint32 must not be shifted by 32 bits or more.
QByteArray bigEndianField(quint32 value, int width)
{
    QByteArray bytes;
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
    return bytes;
}

// One 20-byte style run: start, line height, ascent, font, face and filler, size, red, green, blue.
QByteArray styleRun(int start, quint8 face, int size, quint16 red, quint16 green, quint16 blue)
{
    // The chain has to begin with a QByteArray: only then does + append char(face) and char(0) as
    // single bytes instead of adding numbers. Line height, ascent and font are the same in every
    // run, and no test here looks at them.
    return bigEndianField(quint32(start), 4) + bigEndianField(12, 2) + bigEndianField(10, 2) + bigEndianField(3, 2)
        + char(face) + char(0) + bigEndianField(quint32(size), 2) + bigEndianField(red, 2) + bigEndianField(green, 2)
        + bigEndianField(blue, 2);
}

// ID 128 exists as STR#, TEXT and styl, while 200 and 201 exist as "STR " alone, so a string
// lookup by ID has to cope with more than one type.
QByteArray sampleFork()
{
    // "café" and "Résumé" in Mac OS Roman (é is 0x8E).
    const QByteArray table
        = bigEndianField(3, 2) + char(3) + QByteArray("one") + char(4) + QByteArray("caf\x8e") + char(0) + QByteArray();
    // The leading 4 counts the runs. The first run sets both width bits (0x60), the second has
    // size 0, and the fourth starts at 40, past the 11 characters that are left of the text.
    const QByteArray style = bigEndianField(4, 2) + styleRun(0, 0x01 | 0x60, 18, 65535, 0, 0)
        + styleRun(6, 0x02 | 0x04, 0, 0, 0, 0) + styleRun(8, 0x20, 12, 0, 0, 0) + styleRun(40, 0x01, 12, 0, 0, 0);
    // The explicit length 19 keeps the zero byte and what follows it in the resource; without it
    // QByteArray itself would stop after "Hello world" and the decoder would have nothing to cut.
    // In 200 the length byte 5 covers only "short"; in 201 it claims 64 bytes though 4 follow.
    return TSResourceForkBytes({
        {"STR#", 128, std::nullopt, table},
        {"TEXT", 128, QByteArray("R\x8esum\x8e"), QByteArray("Hello world\0ignored", 19)},
        {"styl", 128, std::nullopt, style},
        {"STR ", 200, std::nullopt, QByteArray("\x05short and more", 15)},
        {"STR ", 201, std::nullopt, QByteArray("\x40over", 5)},
    });
}

} // namespace

TEST(HXResourceFork, ListsTypesResourcesAndNames)
{
    const std::optional<HXResourceFork> fork = HXResourceFork::forkWithData(sampleFork());
    ASSERT_TRUE(fork.has_value());
    EXPECT_EQ(fork->usedTypes(), QStringList({"STR#", "TEXT", "styl", "STR "}));
    EXPECT_EQ(fork->countOfTypes(), 4);
    EXPECT_EQ(fork->usedResourcesOfType(HXResourceFork::typeCode("STR ")), QList<qint16>({200, 201}));
    EXPECT_EQ(fork->nameOfResource(128, HXResourceFork::typeCode("TEXT")), QStringLiteral("Résumé"));
    EXPECT_EQ(fork->IDOfNamedResource(QStringLiteral("Résumé"), HXResourceFork::typeCode("TEXT")), qint16(128));
    // Names match with their accents or not at all, and a miss gives an empty optional.
    EXPECT_FALSE(fork->IDOfNamedResource(QStringLiteral("Resume"), HXResourceFork::typeCode("TEXT")).has_value());
    EXPECT_FALSE(fork->dataForResource(129, HXResourceFork::typeCode("TEXT")).has_value());
    EXPECT_FALSE(HXResourceFork::forkWithData(QByteArray("not a fork at all")).has_value());
}

TEST(HXResourceFork, DecodesStringsTablesAndText)
{
    const std::optional<HXResourceFork> fork = HXResourceFork::forkWithData(sampleFork());
    ASSERT_TRUE(fork.has_value());
    // The table's count says three; the third string is empty.
    EXPECT_EQ(fork->stringTableResource(128), QStringList({"one", "café", ""}));
    // TEXT stops at its first zero byte and comes before "STR ".
    EXPECT_EQ(fork->stringResource(128), QStringLiteral("Hello world"));
    // No TEXT has ID 200, so the lookup goes on to "STR " and takes the five bytes its length byte
    // counts.
    EXPECT_EQ(fork->stringResource(200), QStringLiteral("short"));
    EXPECT_EQ(fork->stringResource(201), QStringLiteral("over")) << "a length past the end reads to the end";
    EXPECT_FALSE(fork->stringResource(999).has_value());
}

TEST(HXResourceFork, StylesTextByItsRuns)
{
    const std::optional<HXResourceFork> fork = HXResourceFork::forkWithData(sampleFork());
    ASSERT_TRUE(fork.has_value());
    const std::optional<HXResourceFork::StyledText> styled = fork->attributedStringResource(128, 128);
    ASSERT_TRUE(styled.has_value());
    EXPECT_EQ(styled->text, QStringLiteral("Hello world"));
    ASSERT_EQ(styled->runs.size(), 3) << "the run that starts beyond the text is left out";
    const HXResourceFork::StyleRun &first = styled->runs.at(0);
    // A run's length is the distance to the next run's start: 6 - 0 = 6 here, 8 - 6 = 2 for the
    // second.
    EXPECT_EQ(std::make_pair(first.start, first.length), std::make_pair(0, 6));
    EXPECT_TRUE(first.format.font().bold());
    EXPECT_EQ(first.format.font().pointSize(), 18);
    EXPECT_EQ(first.format.font().stretch(), int(QFont::Condensed)) << "condensed wins over extended";
    // The run stores 16 bits per channel, so 65535 has to come out as full red.
    EXPECT_EQ(first.format.foreground().color(), QColor(Qt::red));
    const HXResourceFork::StyleRun &second = styled->runs.at(1);
    EXPECT_EQ(std::make_pair(second.start, second.length), std::make_pair(6, 2));
    EXPECT_TRUE(second.format.font().italic());
    EXPECT_TRUE(second.format.fontUnderline());
    EXPECT_FALSE(second.format.hasProperty(QTextFormat::ForegroundBrush)) << "black runs get no colour";
    const HXResourceFork::StyleRun &last = styled->runs.at(2);
    // No later run inside the text bounds this one, so its length is 11 - 8 = 3.
    EXPECT_EQ(std::make_pair(last.start, last.length), std::make_pair(8, 3)) << "the last run reaches the text's end";
    // Without the style resource the text comes unstyled.
    EXPECT_TRUE(fork->attributedStringResource(128, 7)->runs.isEmpty());
}

TEST(HXResourceFork, FindsTheForkBesideOrOnTheFileAndNeverWrites)
{
    QTemporaryDir folder;
    const QString clipping = folder.filePath(QStringLiteral("note.textClipping"));
    // Opening and closing creates an empty file, so the string found below can only come from the
    // "._" file beside it.
    QFile file(clipping);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QFile appleDouble(folder.filePath(QStringLiteral("._note.textClipping")));
    ASSERT_TRUE(appleDouble.open(QIODevice::WriteOnly));
    appleDouble.write(TSAppleDoubleWithResourceFork(sampleFork()));
    // Closing flushes the buffered bytes to disk; the reader opens the file by its path and would
    // otherwise see too little.
    appleDouble.close();
    std::optional<HXResourceFork> fork = HXResourceFork::forkOfFile(clipping);
    ASSERT_TRUE(fork.has_value());
    EXPECT_EQ(fork->stringResource(128), QStringLiteral("Hello world"));

    // Nothing lies beside this file: its own content is the fork.
    const QString flat = folder.filePath(QStringLiteral("flat.rsrc"));
    QFile flatFile(flat);
    ASSERT_TRUE(flatFile.open(QIODevice::WriteOnly));
    flatFile.write(sampleFork());
    flatFile.close();
    EXPECT_TRUE(HXResourceFork::forkOfFile(flat).has_value());

    const QByteArray onAttribute = QFile::encodeName(folder.filePath(QStringLiteral("attribute.txt")));
    QFile attributeFile(QFile::decodeName(onAttribute));
    ASSERT_TRUE(attributeFile.open(QIODevice::WriteOnly));
    attributeFile.close();
    const QByteArray bytes = sampleFork();
    // Not every file system takes user attributes. Where setxattr fails, the check is skipped
    // instead of failing the test.
    if (::setxattr(onAttribute.constData(), "user.com.apple.ResourceFork", bytes.constData(), size_t(bytes.size()), 0)
        == 0) {
        EXPECT_TRUE(HXResourceFork::forkOfFile(QFile::decodeName(onAttribute)).has_value());
    }

    // A missing file is reported, not made.
    PLError error;
    const QString missing = folder.filePath(QStringLiteral("missing.textClipping"));
    EXPECT_FALSE(HXResourceFork::forkOfFile(missing, &error).has_value());
    EXPECT_EQ(error, PLError(PLError::POSIXDomain, ENOENT));
    EXPECT_FALSE(QFileInfo::exists(missing));
}
