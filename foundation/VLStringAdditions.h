#pragma once

#include <QString>

// Additions to strings: trimming, escaping and shortening used across the
// libraries. Free functions named after what they return; all reentrant.

// The text when it is shorter than maxLength, else its first maxLength units followed by "…".
QString stringByTruncatingToMaxLength(const QString &text, qsizetype maxLength);

// Backslashes doubled, then tab, CR and LF written as \t \r \n, then both quotes escaped.
QString stringByAddingBackslashes(const QString &text);
