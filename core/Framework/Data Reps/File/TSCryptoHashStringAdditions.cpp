/*
 * Encodes the text as UTF-8 and hashes those bytes through the matching TSCryptoHashValue factory.
 */
#include "TSCryptoHashStringAdditions.h"

TSCryptoHashValue md5CryptoHash(const QString &text)
{
    return TSCryptoHashValue::md5HashWithData(text.toUtf8());
}

TSCryptoHashValue sha256CryptoHash(const QString &text)
{
    return TSCryptoHashValue::sha256HashWithData(text.toUtf8());
}
