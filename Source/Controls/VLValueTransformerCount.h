#pragma once

#include <QVariant>

// The number of elements of a list, map or set, or the length of a text or
// byte array, for the emptiness transformers. Any other value throws
// std::invalid_argument naming the transformer and the operation.
qsizetype VLValueTransformerCount(const QVariant &value, const char *transformer, const char *operation);
