#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <array>

// The digest types of TSCryptoHashValue.
inline constexpr int TSCryptoHashValueTypeMD5 = 0;
inline constexpr int TSCryptoHashValueTypeSHA256 = 1;

// An MD5 (16 bytes) or SHA-256 (32 bytes) digest, used as the identity key of
// text snippets and addresses. The rest of its 48 bytes are zero, and all of
// them are for a type other than the two. A plain value; reentrant.
class TSCryptoHashValue
{
public:
    static constexpr int ValueSize = 48;

    TSCryptoHashValue() = default;
    // Copies 16 digest bytes for MD5, 32 for SHA-256, none for other types.
    TSCryptoHashValue(const void *digest, int hashValueType);
    // Streams the file through the digest in reads of 2,000,000 bytes; the
    // digest stays zero for an empty URL, a file that cannot be read or
    // another type.
    TSCryptoHashValue(const QUrl &url, int hashValueType);

    static TSCryptoHashValue makeMD5HashWithBytes(const void *bytes, qsizetype length);
    static TSCryptoHashValue makeSha256HashWithBytes(const void *bytes, qsizetype length);
    static TSCryptoHashValue md5HashWithData(const QByteArray &data);
    static TSCryptoHashValue sha256HashWithData(const QByteArray &data);
    static TSCryptoHashValue hashWithFileURL(const QUrl &url, int hashValueType);

    const quint8 *value() const { return m_value.data(); }
    int type() const { return m_type; }

    // Lower-case hexadecimal, two digits per digest byte; empty for another type.
    QString stringRepresentation() const;
    // "<TSCryptoHashValue : 0x…> <hex>".
    QString description() const;
    // Same type and all 48 bytes equal.
    bool operator==(const TSCryptoHashValue &other) const;
    // The first 8 digest bytes as a little-endian number.
    quint64 hash() const;

private:
    std::array<quint8, ValueSize> m_value{};
    int m_type = -1;
};
