#include "VLUTF8ChunkDecoding.h"

#include <QFile>
#include <QString>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace {

// Bytes of more than two chunks: lines of ASCII with characters of two and
// four bytes, one of each cut by a chunk boundary, so that those chunks must
// start at the character's lead byte instead.
QByteArray chunkDecodingText()
{
    const auto linesUpTo = [](QByteArray &bytes, qint64 size) {
        while (bytes.size() + 40 < size)
            bytes += "line with an \xC3\xA9 and a \xF0\x9F\x98\x80 in it\n";
        bytes += QByteArray(size - bytes.size(), 'x');
    };
    QByteArray bytes;
    linesUpTo(bytes, VLUTF8FileChunkByteCount - 1);
    bytes += "\xF0\x9F\x98\x80";
    linesUpTo(bytes, 2 * VLUTF8FileChunkByteCount - 1);
    bytes += "\xC3\xA9\n";
    linesUpTo(bytes, 2 * VLUTF8FileChunkByteCount + 1000);
    return bytes;
}

std::optional<QString> decodedInParallel(const QByteArray &bytes, qint64 size)
{
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return std::nullopt;
    QString text(size, Qt::Uninitialized);
    const std::optional<qint64> length = VLDecodeUTF8FileInParallel(file.handle(), size, text.data());
    if (!length)
        return std::nullopt;
    text.truncate(*length);
    return text;
}

TEST(VLUTF8ChunkDecoding, DecodesAsOneDecoderWouldAndFailsOnBadOrMissingBytes)
{
    const QByteArray bytes = chunkDecodingText();
    const std::optional<QString> text = decodedInParallel(bytes, bytes.size());
    ASSERT_TRUE(text);
    EXPECT_TRUE(*text == QString::fromUtf8(bytes));

    QByteArray damaged = bytes;
    damaged[VLUTF8FileChunkByteCount + 7] = char(0xFF);
    EXPECT_FALSE(decodedInParallel(damaged, damaged.size()));
    // A file that ends before the size it was taken at (cut short meanwhile).
    EXPECT_FALSE(decodedInParallel(bytes, bytes.size() + 10));
}

// A read told to stop (its window closed) ends without reading on: after
// the first answer of "stop" no thread decodes another block, so nearly all
// of the text is never written; a read never told so decodes it all.
TEST(VLUTF8ChunkDecoding, AReadToldToStopEndsWithoutReadingOn)
{
    const QByteArray bytes = QByteArray(16 * VLUTF8FileChunkByteCount, 'a');
    QTemporaryFile file;
    ASSERT_TRUE(file.open() && file.write(bytes) == bytes.size() && file.flush());
    std::atomic<int> asked = 0;
    std::atomic<bool> stop = false;
    QString text(bytes.size(), QChar(0xFFFF));
    const std::optional<qint64> stopped = VLDecodeUTF8FileInParallel(file.handle(), bytes.size(), text.data(), [&] {
        // The first few blocks are read; then the window closes.
        if (++asked == 8)
            stop = true;
        return stop.load();
    });
    EXPECT_FALSE(stopped);
    EXPECT_GT(text.count(QChar(0xFFFF)), bytes.size() * 3 / 4) << "decoded on after it was told to stop";

    const std::optional<qint64> whole
        = VLDecodeUTF8FileInParallel(file.handle(), bytes.size(), text.data(), [] { return false; });
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, bytes.size());
    EXPECT_EQ(text.count(QChar(0xFFFF)), 0);
}

TEST(VLUTF8ChunkDecoding, UnfinishedSequenceAtTheEndOfABlock)
{
    struct Row
    {
        QByteArray bytes;
        qsizetype unfinished;
    };
    for (const Row &row : {Row{"abc", 0}, Row{"ab\xC3", 1}, Row{"a\xE2\x82", 2}, Row{"\xF0\x9F\x98", 3},
                           Row{"\xF0\x9F\x98\x80", 0}, Row{"\x82", 0}, Row{"", 0}})
        EXPECT_EQ(VLUTF8UnfinishedSequenceLength(row.bytes.constData(), row.bytes.size()), row.unfinished)
            << row.bytes.toHex().toStdString();
}

} // namespace
