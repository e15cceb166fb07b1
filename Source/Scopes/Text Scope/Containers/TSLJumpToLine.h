#pragma once

#include <QByteArray>
#include <QString>
#include <QtCore/qnamespace.h>

#include <cstdint>
#include <optional>

// The rules of the jump-to-line panel as plain functions. Destinations:
// 1 A, 2 the merged text, 3 B. Picker modes and their segments, left to
// right: 1 one text (no segments), 2 A B, 3 A merged B, 4 A B merged. Any thread.

using TSLJumpToLineDestination = std::uint8_t;
using TSLJumpToLinePickerMode = std::uint8_t;

// The line a typed string asks for: its leading number (after blanks and a
// sign; 0 when it starts with no number), made positive. None for an empty string.
std::optional<qulonglong> TSLJumpToLineNumberFromString(const QString &string);

// How many segments a picker mode shows.
int TSLJumpToLineSegmentCount(TSLJumpToLinePickerMode pickerMode);
// The destination of a segment; 1 (A) for segment 0 and for a mode without segments.
TSLJumpToLineDestination TSLJumpToLineDestinationForSegment(TSLJumpToLinePickerMode pickerMode, int segment);
// The segment that shows a destination; none where the mode offers no such
// segment (the merged text in a two-text comparison: the panel beeps).
std::optional<int> TSLJumpToLineSegmentForDestination(TSLJumpToLinePickerMode pickerMode,
                                                      TSLJumpToLineDestination destination);

// The panel command of a key pressed in the line field ("selectViewA",
// "selectViewToLeft", …); empty for every other key, which the field and
// the menus keep.
QByteArray TSLJumpToLineFieldCommandForKey(int key, Qt::KeyboardModifiers modifiers);
