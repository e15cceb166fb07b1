#pragma once

#include "PLError.h"

#include <QString>

// Additions to error values: searching and describing chains of underlying
// errors. Reentrant.

// True when the error has the code in the domain, or one of its underlying
// errors contains it (depth first, in their order).
bool VL_containsErrorWithCode(const PLError &error, qint64 code, const QString &domain);

// True when the chain holds the POSIX error 2 (no such file or directory).
bool VL_isNoSuchFileError(const PLError &error);

// A multi-line picture of the error and its chain for logs: domain and code,
// the user-info entries (underlying errors apart), then each underlying
// error two spaces deeper. inset is the number of spaces before each line.
QString descriptionWithInset(const PLError &error, qsizetype inset);
QString fullDescription(const PLError &error);

// The localized description of the deepest error reached through first
// underlying errors that have a localized description and whose domain does
// not begin with "kCFError"; the error's own when there is no such error.
QString deepestNonCFLocalizedDescription(const PLError &error);
