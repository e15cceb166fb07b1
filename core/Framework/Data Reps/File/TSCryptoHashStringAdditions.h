#pragma once

#include "TSCryptoHashValue.h"

#include <QString>

// Digests of a text's UTF-8 bytes; characters that UTF-8 cannot carry (lone
// surrogates) are replaced rather than failing. Reentrant.
TSCryptoHashValue md5CryptoHash(const QString &text);
TSCryptoHashValue sha256CryptoHash(const QString &text);
