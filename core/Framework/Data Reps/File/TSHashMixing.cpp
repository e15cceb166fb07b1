/*
 * Feeds UTF-16 text, Latin-1 text or raw bytes through one shared FNV-1a step, a byte at a time,
 * so the three hashes differ only in which bytes they supply.
 */
#include "TSHashMixing.h"

static constexpr quint64 kFNVPrime64 = 0x100000001b3ULL;

static quint64 fnvByte(quint64 hash, quint8 byte)
{
    return (hash ^ byte) * kFNVPrime64;
}

quint64 TSStringHash(const QString &string)
{
    quint64 hash = TSFNVOffsetBasis;
    for (const QChar unit : string) {
        hash = fnvByte(hash, quint8(unit.unicode() & 0xff));
        hash = fnvByte(hash, quint8(unit.unicode() >> 8));
    }
    return hash;
}

quint64 TSLatin1StringHash(QByteArrayView latin1, quint64 start)
{
    quint64 hash = start;
    for (const char byte : latin1) {
        hash = fnvByte(hash, quint8(byte));
        // The zero stands for the unit's high byte: "A" enters as 0x41, 0x00, just as in
        // TSStringHash.
        hash = fnvByte(hash, 0);
    }
    return hash;
}

quint64 TSBytesHash(QByteArrayView bytes, quint64 start)
{
    quint64 hash = start;
    for (const char byte : bytes)
        hash = fnvByte(hash, quint8(byte));
    return hash;
}
