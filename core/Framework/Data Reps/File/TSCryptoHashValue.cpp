/*
 * Computes MD5 and SHA-256 digests of bytes in memory or of a file, and keeps them in one
 * fixed-size buffer tagged with their type. digestLength() and algorithm() turn the type into a
 * byte count and a Qt algorithm, and both have an answer for a type they don't know. The in-memory
 * factories meet in digestOfBytes(), while the file constructor feeds the digest piece by piece.
 */
#include "TSCryptoHashValue.h"

#include "TSReadableFile.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <cstring>
#include <optional>
#include <vector>

static constexpr qint64 kCryptoStreamPieceSize = 2000000;

static qsizetype digestLength(int hashValueType)
{
    switch (hashValueType) {
    case TSCryptoHashValueTypeMD5:
        return 16;
    case TSCryptoHashValueTypeSHA256:
        return 32;
    default:
        return 0;
    }
}

static std::optional<QCryptographicHash::Algorithm> algorithm(int hashValueType)
{
    switch (hashValueType) {
    case TSCryptoHashValueTypeMD5:
        return QCryptographicHash::Md5;
    case TSCryptoHashValueTypeSHA256:
        return QCryptographicHash::Sha256;
    default:
        return std::nullopt;
    }
}

TSCryptoHashValue::TSCryptoHashValue(const void *digest, int hashValueType)
    : m_type(hashValueType)
{
    // The length comes from the type, so the caller's buffer must hold that many bytes.
    std::memcpy(m_value.data(), digest, size_t(digestLength(hashValueType)));
}

TSCryptoHashValue::TSCryptoHashValue(const QUrl &url, int hashValueType)
    : m_type(hashValueType)
{
    const std::optional<QCryptographicHash::Algorithm> kind = algorithm(hashValueType);
    if (!kind)
        return;
    const TSReadableFile file = TSReadableFile::open(url, nullptr);
    if (!file.isOpen())
        return;
    QCryptographicHash digest(*kind);
    std::vector<char> piece(static_cast<size_t>(kCryptoStreamPieceSize));
    // Offsets step by the full piece size: a 5,000,000-byte file is read at 0, 2,000,000 and
    // 4,000,000, and an empty read ends the loop.
    for (qint64 offset = 0;; offset += kCryptoStreamPieceSize) {
        const qint64 length = file.read(offset, piece.data(), kCryptoStreamPieceSize, nullptr);
        // m_value is written only after the last piece, so a read that fails halfway never leaves
        // the digest of a part.
        if (length < 0)
            return;
        if (length == 0)
            break;
        digest.addData(QByteArrayView(piece.data(), length));
    }
    const QByteArray result = digest.result();
    std::memcpy(m_value.data(), result.constData(), size_t(result.size()));
}

static TSCryptoHashValue digestOfBytes(const void *bytes, qsizetype length, int hashValueType)
{
    // The algorithm is dereferenced unchecked, so callers may pass only the two known types.
    const QByteArray result
        = QCryptographicHash::hash(QByteArrayView(static_cast<const char *>(bytes), length), *algorithm(hashValueType));
    return TSCryptoHashValue(result.constData(), hashValueType);
}

TSCryptoHashValue TSCryptoHashValue::makeMD5HashWithBytes(const void *bytes, qsizetype length)
{
    return digestOfBytes(bytes, length, TSCryptoHashValueTypeMD5);
}

TSCryptoHashValue TSCryptoHashValue::makeSha256HashWithBytes(const void *bytes, qsizetype length)
{
    return digestOfBytes(bytes, length, TSCryptoHashValueTypeSHA256);
}

TSCryptoHashValue TSCryptoHashValue::md5HashWithData(const QByteArray &data)
{
    return makeMD5HashWithBytes(data.constData(), data.size());
}

TSCryptoHashValue TSCryptoHashValue::sha256HashWithData(const QByteArray &data)
{
    return makeSha256HashWithBytes(data.constData(), data.size());
}

TSCryptoHashValue TSCryptoHashValue::hashWithFileURL(const QUrl &url, int hashValueType)
{
    return TSCryptoHashValue(url, hashValueType);
}

QString TSCryptoHashValue::stringRepresentation() const
{
    // Cuts off the unused zero bytes: an MD5 value gives 32 characters, a SHA-256 value 64.
    const QByteArray digest(reinterpret_cast<const char *>(m_value.data()), digestLength(m_type));
    return QString::fromLatin1(digest.toHex());
}

QString TSCryptoHashValue::description() const
{
    return QStringLiteral("<TSCryptoHashValue : 0x%1> %2").arg(quintptr(this), 0, 16).arg(stringRepresentation());
}

bool TSCryptoHashValue::operator==(const TSCryptoHashValue &other) const
{
    return m_type == other.m_type && m_value == other.m_value;
}

quint64 TSCryptoHashValue::hash() const
{
    // The byte order is fixed, so the number is the same on every processor.
    return qFromLittleEndian<quint64>(m_value.data());
}
