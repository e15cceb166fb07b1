// The connection's framing: whole messages out of bytes that come in pieces,
// and a poisoned reader for a stream that no peer of ours would send.
#include "TSCLIMessageFraming.h"

#include <QCborValue>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Builds the four-byte big-endian length by hand, so that a test can announce a length that
// frame() would not write. A length of 1 gives the bytes 00 00 00 01.
QByteArray lengthPrefix(quint32 length)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

TEST(TSCLIMessageFraming, MessagesArriveWholeWhateverThePieces)
{
    const QCborMap first{{QStringLiteral("method"), QStringLiteral("processID")}};
    const QCborMap second{{QStringLiteral("result"), 42}};
    const QByteArray stream = TSCLIMessageFraming::frame(first) + TSCLIMessageFraming::frame(second);
    // Pieces of 1 and 3 bytes split even the four-byte length, while the whole stream brings both
    // messages in one append.
    for (qsizetype pieceSize : {qsizetype(1), qsizetype(3), stream.size()}) {
        SCOPED_TRACE(pieceSize);
        TSCLIMessageFraming reader;
        QList<QCborMap> messages;
        for (qsizetype offset = 0; offset < stream.size(); offset += pieceSize) {
            reader.append(stream.mid(offset, pieceSize));
            // One append can complete several messages, so they are taken until none is left.
            while (auto message = reader.takeMessage())
                messages.append(*message);
        }
        EXPECT_EQ(messages, QList<QCborMap>({first, second}));
        EXPECT_FALSE(reader.isBad());
    }
}

TEST(TSCLIMessageFraming, BadStreamsPoisonTheReader)
{
    // A lone 0xff is no complete CBOR value, and 0x01 is the integer 1: well-formed, but not the
    // map a message has to be.
    const struct Row
    {
        const char *name;
        QByteArray bytes;
    } rows[] = {
        {"length beyond the limit", lengthPrefix(TSCLIMessageFraming::MaximumMessageLength + 1)},
        {"not CBOR", lengthPrefix(1) + QByteArray("\xff", 1)},
        {"CBOR but no map", lengthPrefix(1) + QByteArray("\x01", 1)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TSCLIMessageFraming reader;
        reader.append(row.bytes);
        // A good message follows the bad bytes. The reader must not pick up again there, nor on
        // the second attempt below.
        reader.append(TSCLIMessageFraming::frame(QCborMap{{QStringLiteral("result"), 1}}));
        EXPECT_EQ(reader.takeMessage(), std::nullopt);
        EXPECT_TRUE(reader.isBad());
        EXPECT_EQ(reader.takeMessage(), std::nullopt);
    }
}

} // namespace
