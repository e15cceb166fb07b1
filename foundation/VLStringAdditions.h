#pragma once

#include "VLCharacterSetAdditions.h"
#include "VLRange.h"

#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <functional>

// Additions to strings: trimming, escaping and shortening used across the
// libraries. Free functions named after what they return; all reentrant.
// Whitespace means the Unicode separators plus the ASCII controls TAB to CR
// and NEL (QChar::isSpace); newlines are LF, VT, FF, CR, NEL, LS and PS.

// The text decoded from data in the encoding; a null string when the bytes
// do not decode in it or data is null.
QString stringWithData(const QByteArray &data, QStringConverter::Encoding encoding);

// True when nothing but whitespace and line ends. Throws std::invalid_argument
// for an empty text, for which the question has no answer.
bool isWhitespace(const QString &text);

// The text without leading and trailing whitespace and line ends.
QString stringByStrippingWhitespace(const QString &text);
// The same in place.
void stripWhitespace(QString &text);

// Every newline character replaced by one space (so CR LF becomes two spaces).
QString stringByReplacingNewlinesWithSpaces(const QString &text);

// Every run of more than length hexadecimal digits (of either case) cut to
// its first length characters, inside words too; commit hashes in messages
// shrink to their short form. A run made only of decimal digits is left
// alone: it is a number (a date, an issue number), not a hash.
QString stringByShorteningHashRefsToLength(const QString &text, qsizetype length);

// prefix followed by the text.
QString stringByPrependingString(const QString &text, const QString &prefix);

// The lines that the range touches, each preceded by prefix and followed by
// its own terminator (none after a last line without one).
QString stringByPrependingLinesOfSubstringInRange(const QString &text, VLRange range, const QString &prefix);
QString stringByPrependingLinesWithString(const QString &text, const QString &prefix);

// The text as a JSON string literal, quotes included, that is also a safe
// script string literal inside an HTML page: backslash, quotes, controls, the
// line and paragraph separators and < > & are escaped, so the text can
// neither end the literal nor the script element around it.
QString stringAsJavaScriptRawString(const QString &text);

// The text when it is shorter than maxLength, else its first maxLength units followed by "…".
QString stringByTruncatingToMaxLength(const QString &text, qsizetype maxLength);

// Backslashes doubled, then tab, CR and LF written as \t \r \n, then both quotes escaped.
QString stringByAddingBackslashes(const QString &text);

// path with each component of other appended in turn as a path component;
// empty components and a leading slash of other add nothing.
QString pathByAppendingPath(const QString &path, const QString &other);

// pathByAppendingPath, then standardized: a leading "~" becomes the home
// folder, "." and empty components go, and in an absolute path ".." takes
// away the component before it. Throws std::invalid_argument when
// relativePath is absolute.
QString absolutePathByAppendingRelativePath(const QString &path, const QString &relativePath);

// The path standardized as absolutePathByAppendingRelativePath does.
QString stringByStandardizingPath(const QString &path);
// The path with the home folder (as a whole leading component) written "~".
QString stringByAbbreviatingWithTildeInPath(const QString &path);

// The first occurrence of search at or after startingIndex (exact match), or VLNotFoundRange.
VLRange rangeOfString(const QString &text, const QString &search, qsizetype startingIndex);

// The units from index up to, not including, endIndex.
QString substringBetweenIndex(const QString &text, qsizetype index, qsizetype endIndex);

// -1, 0 or 1; runs of decimal digits compare by their value, everything else unit by unit.
int numericalCompare(const QString &a, const QString &b);

// -1, 0 or 1 in the order of file names in a file browser: by the user's
// locale, ignoring case, digit runs by value; texts equal in that order are
// then told apart by case and finally unit by unit, so only equal texts compare 0.
int finderCompare(const QString &a, const QString &b);

// The components joined with "."; a null string for no components.
QString keyPathWithComponents(const QStringList &components);

// "UTF-8: " followed by the hexadecimal bytes of the text's UTF-8 form.
QString VL_UTF8Name(const QString &text);

// For logs: "<line number>: ", the lines that the range touches, then a
// line that marks the range with "▀" under its characters.
QString VL_debugStringToShowRange(const QString &text, VLRange range);

// "-" replaced by "+" and "_" by "/"; no fill characters are added.
QString VL_base64URLSafeToBase64(const QString &text);

// Replaces characters of the set from the end of the text towards its start.
// For each one the block receives the character, its range and a stop flag;
// unless it sets stop, the character is replaced by the returned text when
// that differs. The part still to be searched is never affected by a
// replacement. Each match is one character, never a run.
using VLCharacterReplacementBlock = std::function<QString(const QString &character, VLRange range, bool &stop)>;
void VL_replaceCharactersInSet(QString &text, const VLCharacterSet &set, const VLCharacterReplacementBlock &block);
