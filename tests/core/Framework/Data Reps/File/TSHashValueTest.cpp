/*
 * Pins down the values of the byte hashes, of the chunked file hash used to compare folders, and
 * of the MD5 and SHA-256 digests. Expected results are either fixed numbers or are computed over
 * the same bytes in memory, and are then compared with what the file functions return for files
 * written through FolderFixture. The chunked value has two stages, a djb2-xor hash per chunk and a
 * fold of those hashes in file order, and the tests check each stage alone as well as both
 * together.
 */
#include "BernsteinHashListObjectContext.h"
#include "FileTestSupport.h"
#include "TSCryptoHashStringAdditions.h"
#include "TSCryptoHashValue.h"
#include "TSNonCryptoHashValue.h"

#include <gtest/gtest.h>

#include <vector>

static constexpr qint64 kMiB = BernsteinHashListObjectContext::ChunkSize;

// A running value of 0 means a fresh start from the type's own seed, which is why hashing nothing
// gives 5381 for djb2-xor and not 0.
static quint64 bufferHash(const QByteArray &bytes, int type, quint64 running = 0)
{
    return TSNonCryptoHashValue::hash(running, bytes.constData(), size_t(bytes.size()), type);
}

// The chunked value of bytes, folded from the context's own chunk hashes.
static quint64 expectedChunkedHash(const QByteArray &bytes)
{
    std::vector<quint64> chunks;
    // The last chunk may be short: one byte more than a full chunk gives a second chunk of length
    // 1. Empty input yields no chunk at all, so the fold returns its seed.
    for (qint64 offset = 0; offset < bytes.size(); offset += kMiB)
        chunks.push_back(BernsteinHashListObjectContext::chunkHash(bytes.constData() + offset,
                                                                   qMin<qint64>(kMiB, bytes.size() - offset)));
    return BernsteinHashListObjectContext::foldedChunkHashes(chunks);
}

TEST(TSNonCryptoHashValue, ByteHashesSignExtendEveryByte)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int type;
        quint64 hash;
    };
    // In djb2-xor each step multiplies by 33 and then applies the byte by exclusive or. From 5381
    // the product is 177573, or 0x2b5a5; the byte 0xFF widens to 64 set bits and flips them all,
    // giving 0xfffffffffffd4a5a. A type that is not known gives 0.
    const Case cases[] = {
        {"djb2-xor of abc", "abc", TSNonCryptoHashValueTypeDJB2XOR, 193409669},
        {"FNV-1a of abc", "abc", TSNonCryptoHashValueTypeFNV1a, 0x5f171ed71a47e90bULL},
        {"djb2-xor of 0xFF", "\xff", TSNonCryptoHashValueTypeDJB2XOR, 0xfffffffffffd4a5aULL},
        // Taken unsigned, 0x80 would give 0x2b525.
        {"djb2-xor of 0x80", "\x80", TSNonCryptoHashValueTypeDJB2XOR, 0xfffffffffffd4a25ULL},
        {"djb2-xor of nothing", "", TSNonCryptoHashValueTypeDJB2XOR, 5381},
        {"FNV-1a of nothing", "", TSNonCryptoHashValueTypeFNV1a, 0x811c9dc5},
        {"unknown type", "abc", 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bufferHash(c.bytes, c.type), c.hash);
    }
}

TEST(TSNonCryptoHashValue, PassingTheRunningValueHashesTheConcatenation)
{
    for (const int type : {TSNonCryptoHashValueTypeDJB2XOR, TSNonCryptoHashValueTypeFNV1a}) {
        SCOPED_TRACE(type);
        // For djb2-xor, "ab" leaves 5860902; times 33 and combined with the 99 of "c" this is
        // 193409669, the value for "abc" in one go.
        EXPECT_EQ(bufferHash("c", type, bufferHash("ab", type)), bufferHash("abc", type));
    }
}

TEST(TSNonCryptoHashValue, WholeFileHashIsOneRunningHashOverTheStream)
{
    FolderFixture folder;
    // Larger than one mebibyte and not a multiple of a round block size, so a reader working in
    // blocks has to carry the running value over and handle a short last block. The varied fill
    // makes lost or swapped blocks change the result.
    QByteArray large(2000000 + 17, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 + i / 3);
    folder.writeFile("abc", "abc");
    folder.writeFile("empty", "");
    folder.writeFile("large", large);

    PLError error;
    EXPECT_EQ(TSNonCryptoHashValue::hashFile(folder.url("abc"), TSNonCryptoHashValueTypeDJB2XOR, &error), 193409669u);
    EXPECT_EQ(TSNonCryptoHashValue::hashFile(folder.url("abc"), TSNonCryptoHashValueTypeFNV1a, &error),
              0x5f171ed71a47e90bULL);
    // No byte is hashed, so not even the seed is taken.
    EXPECT_EQ(TSNonCryptoHashValue::hashFile(folder.url("empty"), TSNonCryptoHashValueTypeDJB2XOR, &error), 0u);
    EXPECT_EQ(TSNonCryptoHashValue::hashFile(folder.url("large"), TSNonCryptoHashValueTypeDJB2XOR, &error),
              bufferHash(large, TSNonCryptoHashValueTypeDJB2XOR));
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(TSNonCryptoHashValue(folder.url("abc"), TSNonCryptoHashValueTypeDJB2XOR).value(), 193409669u);
}

TEST(TSNonCryptoHashValue, WholeFileHashReportsFilesItCannotOpen)
{
    FolderFixture folder;
    PLError error;
    EXPECT_EQ(TSNonCryptoHashValue::hashFile(folder.url("missing"), TSNonCryptoHashValueTypeDJB2XOR, &error), 0u);
    EXPECT_EQ(error.domain(), TSDispatchIOErrorDomain);
    EXPECT_EQ(error.code(), ENOENT);

    // A URL that names no file is reported in another domain than a failed open, and replaces the
    // error left by the call above.
    EXPECT_EQ(TSNonCryptoHashValue::hashFile(QUrl(), TSNonCryptoHashValueTypeDJB2XOR, &error), 0u);
    EXPECT_EQ(error, PLError(PLError::CocoaDomain, 0));
}

TEST(TSNonCryptoHashValue, ValuesCompareByValueAlone)
{
    TSNonCryptoHashValue djb2;
    djb2.setValue(42);
    TSNonCryptoHashValue fnv;
    fnv.setType(TSNonCryptoHashValueTypeFNV1a);
    fnv.setValue(42);
    EXPECT_EQ(djb2, fnv);
    EXPECT_EQ(djb2.hash(), 42u);
    // All 64 bits set must print as the largest unsigned number; read as signed, it would print as
    // -1.
    fnv.setValue(0xffffffffffffffffULL);
    EXPECT_EQ(fnv.stringRepresentation(), QStringLiteral("18446744073709551615"));
}

TEST(BernsteinHashListObjectContext, ChunkCountRoundsUpToWholeMebibytes)
{
    // The sizes sit on both sides of the chunk boundary: a full chunk still counts once, one more
    // byte starts the next, and size 0 has no chunks.
    const std::pair<quint64, qint64> cases[]
        = {{0, 0}, {1, 1}, {quint64(kMiB), 1}, {quint64(kMiB) + 1, 2}, {quint64(3 * kMiB), 3}};
    for (const auto &[size, count] : cases) {
        SCOPED_TRACE(size);
        EXPECT_EQ(BernsteinHashListObjectContext(size).count(), count);
    }
}

TEST(BernsteinHashListObjectContext, FoldsChunkHashesInFileOrder)
{
    BernsteinHashListObjectContext context(2 * kMiB);
    // Stored last chunk first, as chunks may finish in any order. The digest goes by index: 177573
    // ^ 3 is 177574, times 33 is 5859942, and ^ 7 gives 5859937. Folded in order of arrival it
    // would be 5859809.
    context.setChunkHash(1, 7);
    context.setChunkHash(0, 3);
    EXPECT_EQ(context.digest(), ((5381ULL * 33) ^ 3) * 33 ^ 7);
    EXPECT_EQ(context.hash(), ((5381ULL * 33) ^ 3) * 33 ^ 7);
}

// The chunked value of the folder comparison, read on the calling thread.
// Chunks hashed together come out as each hashed alone, however their
// lengths interleave: lanes that finish at once, empty chunks, fewer chunks
// than lanes, and bytes above 0x7F (sign-extended).
TEST(BernsteinHashListObjectContext, ChunksHashedTogetherMatchEachHashedAlone)
{
    // The seed is the chunk's index, so chunks of equal length still differ and a hash stored in
    // the wrong slot is caught. The step of 131 reaches bytes above 0x7F at once.
    const auto bytesOf = [](qsizetype length, int seed) {
        QByteArray bytes(length, Qt::Uninitialized);
        for (qsizetype i = 0; i < length; ++i)
            bytes[i] = char((i * 131 + seed * 17) % 256);
        return bytes;
    };
    struct Case
    {
        const char *name;
        std::vector<qsizetype> lengths;
    };
    const Case cases[] = {
        {"none", {}},
        {"one", {700}},
        {"fewer than the lanes", {5, 1, 300}},
        {"all the same length", {64, 64, 64, 64, 64, 64, 64, 64}},
        {"empty chunks among them", {0, 10, 0, 0, 7, 3, 0, 1, 2, 0}},
        {"only empty chunks", {0, 0, 0, 0, 0}},
        {"a long one among short ones", {5000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"mixed", {200, 1999, 1500, 201, 350, 2000, 900, 1, 1200, 640, 33}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QByteArray> chunks;
        for (size_t i = 0; i < c.lengths.size(); ++i)
            chunks.push_back(bytesOf(c.lengths[i], int(i)));
        // These are bare pointers into the arrays held by chunks, which must stay alive and
        // unmodified until the hashes are done.
        std::vector<const char *> starts;
        std::vector<qint64> lengths;
        for (const QByteArray &chunk : chunks) {
            starts.push_back(chunk.constData());
            lengths.push_back(chunk.size());
        }
        // Sized beforehand, with one slot per chunk in the order of starts.
        std::vector<quint64> hashes(chunks.size(), 0);
        BernsteinHashListObjectContext::chunkHashes(starts, lengths, hashes);
        for (size_t i = 0; i < chunks.size(); ++i)
            EXPECT_EQ(hashes[i], BernsteinHashListObjectContext::chunkHash(chunks[i].constData(), chunks[i].size()))
                << "chunk " << i;
    }
}

TEST(TSNonCryptoHashValue, ChunkedFileHashVectors)
{
    FolderFixture folder;
    const QByteArray oneChunk(kMiB, 'x');
    struct Case
    {
        const char *name;
        QByteArray content;
        quint64 hash;
    };
    // For "abc" the single chunk hashes to 193409669, and folding it as 177573 ^ 193409669 gives
    // 193300256. With no chunk to fold, the empty file keeps the seed 5381.
    const Case cases[] = {
        {"empty", "", 5381},
        {"abc", "abc", 193300256},
        // The fold is all bits set, the value of "not computed"; it moves one below.
        {"0xFF", "\xff", 0xfffffffffffffffeULL},
        {"one whole chunk", oneChunk, expectedChunkedHash(oneChunk)},
        {"a second chunk of one byte", oneChunk + 'y', expectedChunkedHash(oneChunk + 'y')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same file is rewritten for each case, so a hash remembered from the case before
        // would fail the test.
        folder.writeFile("file", c.content);
        PLError error;
        EXPECT_EQ(TSNonCryptoHashValue::chunkedHashOfFile(folder.url("file"), &error), c.hash);
        EXPECT_TRUE(error.isNull());
    }
    // One chunk of 1 MiB folds once; the extra byte adds a second fold.
    EXPECT_EQ(expectedChunkedHash(oneChunk), (5381ULL * 33) ^ bufferHash(oneChunk, TSNonCryptoHashValueTypeDJB2XOR));
}

TEST(TSCryptoHashValue, DigestsFollowTheStandards)
{
    // A null string counts as input of zero bytes and gets the regular digest of empty data.
    EXPECT_EQ(md5CryptoHash(QString()).stringRepresentation(), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(sha256CryptoHash(QStringLiteral("abc")).stringRepresentation(),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(md5CryptoHash(QStringLiteral("abc")).type(), TSCryptoHashValueTypeMD5);
    EXPECT_EQ(sha256CryptoHash(QStringLiteral("abc")).type(), TSCryptoHashValueTypeSHA256);
}

TEST(TSCryptoHashValue, TextsThatUTF8CannotCarryAreConvertedLossily)
{
    // Half of a surrogate pair has no UTF-8 form, so toUtf8 substitutes for it; the digest must be
    // taken over those substituted bytes.
    const QString loneSurrogate(QChar(0xd800));
    EXPECT_EQ(sha256CryptoHash(loneSurrogate), TSCryptoHashValue::sha256HashWithData(loneSurrogate.toUtf8()));
}

TEST(TSCryptoHashValue, FileDigestsEqualDataDigests)
{
    FolderFixture folder;
    QByteArray content(2000000 + 5, 'q');
    folder.writeFile("file", content);
    EXPECT_EQ(TSCryptoHashValue::hashWithFileURL(folder.url("file"), TSCryptoHashValueTypeSHA256),
              TSCryptoHashValue::sha256HashWithData(content));
    EXPECT_EQ(TSCryptoHashValue::hashWithFileURL(folder.url("file"), TSCryptoHashValueTypeMD5),
              TSCryptoHashValue::md5HashWithData(content));

    const TSCryptoHashValue missing
        = TSCryptoHashValue::hashWithFileURL(folder.url("missing"), TSCryptoHashValueTypeMD5);
    // A file that cannot be opened still gives a value of MD5's length, 16 bytes shown as 32
    // digits, all of them zero. An unknown type gives no bytes, hence the empty text.
    EXPECT_EQ(missing.stringRepresentation(), QString(32, QLatin1Char('0')));
    EXPECT_TRUE(TSCryptoHashValue::hashWithFileURL(folder.url("file"), 5).stringRepresentation().isEmpty());
}

TEST(TSCryptoHashValue, EqualityNeedsTheSameTypeAndBytes)
{
    const TSCryptoHashValue md5 = TSCryptoHashValue::md5HashWithData("abc");
    const TSCryptoHashValue copy(md5.value(), TSCryptoHashValueTypeMD5);
    EXPECT_EQ(copy, md5);
    // The same leading bytes under another type are another value.
    EXPECT_FALSE(TSCryptoHashValue(md5.value(), TSCryptoHashValueTypeSHA256) == md5);
    // 900150983cd24fb0… read little-endian.
    EXPECT_EQ(md5.hash(), 0xb04fd23c98500190ULL);
    // Only the end is compared; whatever stands before the closing bracket is left open.
    EXPECT_TRUE(md5.description().endsWith(QStringLiteral("> 900150983cd24fb0d6963f7d28e17f72")));
}
