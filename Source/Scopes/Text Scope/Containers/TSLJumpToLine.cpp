/*
 * Holds the panel's rules without any state: parsing the typed text, mapping segments to
 * destinations and back, and naming the command for a key. TSLJumpToLineSegmentCount is the base
 * of both mappings, which use it to turn away segments that a picker mode does not have.
 */
#include "TSLJumpToLine.h"

#include "TSKeyModifier.h"

#include <limits>

std::optional<qulonglong> TSLJumpToLineNumberFromString(const QString &string)
{
    if (string.isEmpty())
        return std::nullopt;
    qsizetype index = 0;
    while (index < string.size() && string[index].isSpace())
        ++index;
    // One sign is skipped without effect, so "-12" gives 12.
    if (index < string.size() && (string[index] == QLatin1Char('-') || string[index] == QLatin1Char('+')))
        ++index;
    qulonglong line = 0;
    constexpr qulonglong largest = qulonglong(std::numeric_limits<qint64>::max());
    // Stops at the first character that is not a digit: "12abc" gives 12, and "abc" leaves 0.
    for (; index < string.size() && string[index] >= QLatin1Char('0') && string[index] <= QLatin1Char('9'); ++index) {
        const qulonglong digit = string[index].unicode() - u'0';
        // The test comes before the multiplication, so the sum cannot overflow. Once the largest
        // qint64 is reached, further digits leave it there.
        line = line > (largest - digit) / 10 ? largest : line * 10 + digit;
    }
    return line;
}

int TSLJumpToLineSegmentCount(TSLJumpToLinePickerMode pickerMode)
{
    switch (pickerMode) {
    case 2:
        return 2;
    case 3:
    case 4:
        return 3;
    default:
        return 0;
    }
}

TSLJumpToLineDestination TSLJumpToLineDestinationForSegment(TSLJumpToLinePickerMode pickerMode, int segment)
{
    if (segment <= 0 || segment >= TSLJumpToLineSegmentCount(pickerMode))
        return 1;
    if (pickerMode == 3)
        return segment == 1 ? 2 : 3;
    // Modes 2 and 4: A, B, then the merged text.
    return segment == 1 ? 3 : 2;
}

std::optional<int> TSLJumpToLineSegmentForDestination(TSLJumpToLinePickerMode pickerMode,
                                                      TSLJumpToLineDestination destination)
{
    std::optional<int> segment;
    switch (destination) {
    case 1:
        segment = 0;
        break;
    case 3:
        segment = (pickerMode == 2 || pickerMode == 4) ? 1 : 2;
        break;
    case 2:
        if (pickerMode == 4)
            segment = 2;
        else if (pickerMode == 3)
            segment = 1;
        break;
    default:
        break;
    }
    // In mode 1 the count is 0, so even A's segment 0 is refused. Destination 3 there gets 2 above
    // and is refused as well.
    if (!segment || *segment >= TSLJumpToLineSegmentCount(pickerMode))
        return std::nullopt;
    return segment;
}

QByteArray TSLJumpToLineFieldCommandForKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers command = TSQtModifier(TSKeyModifier::Command);
    // Other modifiers are masked out, notably the keypad one that macOS sets for arrow keys; it
    // would make the exact comparison below fail.
    const Qt::KeyboardModifiers relevant
        = modifiers & (command | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    if (relevant != command)
        return {};
    switch (key) {
    case Qt::Key_A:
        return QByteArrayLiteral("selectViewA");
    case Qt::Key_B:
        return QByteArrayLiteral("selectViewB");
    case Qt::Key_M:
        return QByteArrayLiteral("selectViewM");
    case Qt::Key_Left:
        return QByteArrayLiteral("selectViewToLeft");
    case Qt::Key_Right:
        return QByteArrayLiteral("selectViewToRight");
    default:
        return {};
    }
}
