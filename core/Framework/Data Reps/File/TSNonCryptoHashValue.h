#pragma once

#include "PLError.h"

#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <cstddef>
#include <functional>

class QThreadPool;

// The hash types of TSNonCryptoHashValue (its hashValueType).
inline constexpr int TSNonCryptoHashValueTypeDJB2XOR = 0;
inline constexpr int TSNonCryptoHashValueTypeFNV1a = 1;

// The error domain of reading a file for its chunked hash; the code is the
// system's error number (0 when there is none, as for a stop).
inline const QString TSDispatchIOErrorDomain = QStringLiteral("dispatch_io_error");

// The non-cryptographic 64-bit hashes of the folder comparison, and a value
// that carries one. Bytes enter sign-extended (0x80 to 0xFF as
// 0xFFFFFFFFFFFFFF80 to all bits set); arithmetic wraps at 64 bits.
//   djb2-xor: from the incoming value, or 5381 when it is 0: h = h * 33 XOR b.
//   FNV-1a: from the incoming value, or 2166136261 when it is 0:
//           h = (h XOR b) * 16777619 (the 32-bit parameters in 64-bit arithmetic).
// The values are compared only within one run; nothing stores them.
// The class operations may be called from any thread; a value is a plain value.
class TSNonCryptoHashValue
{
public:
    using CompletionHandler = std::function<void(quint64 hash, const PLError &error)>;
    using AbortQuery = std::function<bool()>;

    // One step over the bytes; passing the previous result hashes the
    // concatenation. An unknown type gives 0.
    static quint64 hash(quint64 hash, const void *buffer, size_t length, int hashValueType);

    // The whole file as one running hash of the type, read in pieces of
    // 2,000,000 bytes (no chunk folding, so djb2-xor differs from the chunked
    // value; an empty file gives 0). 0 and the error when the URL is empty or
    // the file cannot be opened or read.
    static quint64 hashFile(const QUrl &url, int hashValueType, PLError *error);

    // The chunked djb2-xor hash of the file (BernsteinHashListObjectContext),
    // whatever the type: returns at once and calls the completion handler once,
    // on a thread of its own pools. The abort query is asked before each read
    // of 1 MiB; it must answer at once without waiting for anything. An empty
    // file gives 5381. Errors complete with 0: an empty URL with the general
    // domain and code 0; a file that cannot be opened or read, that shrinks
    // while it is read, or a query that answered abort with
    // TSDispatchIOErrorDomain. Never a hash of part of the file.
    static void hashFile(const QUrl &url, int hashValueType, CompletionHandler completionHandler,
                         AbortQuery shouldAbortQuery);

    // The same chunked value on the calling thread, or 0 and the error.
    static quint64 chunkedHashOfFile(const QUrl &url, PLError *error);

    static TSNonCryptoHashValue hashWithFileURL(const QUrl &url, int hashValueType);

    // Opens the asynchronous file hashes and hashes files of one chunk whole; no task on it waits.
    static QThreadPool &nonCryptoHashValueWorkQueue();

    TSNonCryptoHashValue() = default;
    // hashFile(url, type, error), the error dropped.
    TSNonCryptoHashValue(const QUrl &url, int hashValueType);

    // The value as an unsigned decimal number.
    QString stringRepresentation() const;
    // Equal values; the type is not compared.
    bool operator==(const TSNonCryptoHashValue &other) const { return m_value == other.m_value; }
    quint64 hash() const { return m_value; }

    quint64 value() const { return m_value; }
    void setValue(quint64 value) { m_value = value; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }

private:
    int m_type = TSNonCryptoHashValueTypeDJB2XOR;
    quint64 m_value = 0;
};
