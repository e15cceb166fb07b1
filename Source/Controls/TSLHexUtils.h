#pragma once

#include "VLCharacterSetAdditions.h"
#include "VLHexStrings.h"
#include "VLRange.h"
#include "VLTextAttributes.h"

#include <QRegularExpression>
#include <QString>

#include <functional>
#include <vector>

class QFont;
class QPainter;
class QRectF;

// Additions to strings and character sets used across the application:
// range searches, one-line display, short commit hashes, names that fit a
// width, centred drawing and copying to the clipboard. The string functions
// are reentrant; the drawing and clipboard ones need the main thread.

// Finds the next range within the given (location, length); VLNotFoundRange when there is none.
using TSLRangeSearch = std::function<VLRange(VLRange)>;

// Every range the search finds, each search resuming at the end of the last
// find. A find that does not move past the position ends the search (an
// empty match would never advance). No search: nothing.
std::vector<VLRange> rangesForRangeBlock(const TSLRangeSearch &search, VLRange range);
// Every character of the set within the range (cut at the string's end); a
// surrogate pair is one character.
std::vector<VLRange> rangesOfCharacterFromSet(const QString &string, const VLCharacterSet &set, VLRange range);
// Every occurrence of the string within the range; an empty string occurs nowhere.
std::vector<VLRange> rangesOfString(const QString &string, const QString &searched, Qt::CaseSensitivity sensitivity,
                                    VLRange range);

// The first 8 characters of a commit hash, or all of a shorter one.
QString shortHash(const QString &string);
// Runs of line feeds become one, and every line feed but a final one becomes " ⤶ ".
QString singleLineString(const QString &string);
// Two or more line feeds.
const QRegularExpression &multipleNewlinesRegex();
// A line feed that does not end the text.
const QRegularExpression &newlineRegex();
// A person's name in full, else by the given name, else as initials (when
// they are more than one letter), whichever first fits the width.
QString stringFittingWidth(const QString &string, double width, const QFont &font);

// Draws the string in the rectangle with its height centred; font and colour
// come from the attributes.
void VL_drawVerticallyCenteredInRect(QPainter *painter, const QString &string, const QRectF &rect,
                                     const VLTextAttributes &attributes);
// Replaces the clipboard's contents with the string as plain text.
void TS_writeToPasteboard(const QString &string);
