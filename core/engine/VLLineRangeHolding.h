#pragma once

#include "VLRange.h"
#include "VLStringEnumeration.h"

#include <QStringView>

// The whole lines that hold the range, terminators included; not found for a
// range that does not lie within the text (an edit that no marker pair
// holds), so that the lookup never reads past the text.
inline VLRange VLLineRangeHolding(QStringView text, VLRange range)
{
    if (range.isNotFound() || range.end() > VLUInteger(text.size()))
        return VLNotFoundRange;
    const VLLineBounds bounds = VLStringGetLineBounds(text, range);
    return {bounds.begin, bounds.end - bounds.begin};
}
