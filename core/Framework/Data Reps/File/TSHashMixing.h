#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The value arithmetic of folder hashing. Reentrant; the values are equal for
// equal inputs in every run.

// All bits set: a hash, content hash or size of a folder item that has not
// been computed.
inline constexpr quint64 TSHashNotComputed = ~quint64(0);

// The hash, moved off TSHashNotComputed, so that no computed hash reads as
// "not computed".
constexpr quint64 TSHashAvoidingNotComputed(quint64 hash)
{
    return hash == TSHashNotComputed ? hash - 1 : hash;
}

// A bijective mix of all 64 bits (the MurmurHash3 finaliser); 0 stays 0.
// Folder hashes add up the mixed hashes of their children: the sum does not
// depend on the order of the children, and unlike an exclusive or, equal
// children do not cancel each other.
constexpr quint64 TSHashMix(quint64 value)
{
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    value *= 0xc4ceb9fe1a85ec53ULL;
    value ^= value >> 33;
    return value;
}

// Where every FNV-1a hash below starts. Passing a hash as the start of
// another continues it: the hash of a text's first part, continued over the
// rest, equals the hash of the whole text, so a path's hash can be made from
// its folder's and its name without joining them.
inline constexpr quint64 TSFNVOffsetBasis = 0xcbf29ce484222325ULL;

// FNV-1a, 64 bits, over the UTF-16 code units (low byte first).
quint64 TSStringHash(const QString &string);
// TSStringHash of Latin-1 text, read straight from its bytes (each byte one UTF-16 unit).
quint64 TSLatin1StringHash(QByteArrayView latin1, quint64 start = TSFNVOffsetBasis);
// FNV-1a, 64 bits, over the bytes.
quint64 TSBytesHash(QByteArrayView bytes, quint64 start = TSFNVOffsetBasis);
