#pragma once

#include "PLError.h"
#include "TSRegularExpression.h"

#include <optional>

// Compiling patterns with an error that a user can read: what is wrong and
// where. The filter manager compiles stored filters with it, and the filter
// editor validates a pattern with it while the user types. Reentrant.
//
// A refused pattern yields an error of TSUnicodeErrorDomain whose code is
// ICU's status, whose description names the fault (for example
// "In {min,max}, max is less than min."), whose underlying error is the plain
// compile error, and whose user-info holds, under
// TSRegularExpressionErrorRangeKey, the VLRange of the offending unit in the
// pattern (empty at 0 when it cannot be placed).

inline const QString TSRegularExpressionErrorRangeKey = QStringLiteral("range");

// Compiled so that "^" and "$" match at the start and end of every line.
std::optional<TSRegularExpression> regularExpressionWithPatternString(const QString &pattern, PLError *improvedError);

std::optional<TSRegularExpression> regularExpressionWithPatternString(const QString &pattern,
                                                                      TSRegularExpression::Options options,
                                                                      PLError *improvedError);
