#pragma once

#include <QString>

// What a list cell shows in place of an item's own name: the title a caller
// chose for a comparison. A plain value; any thread.
struct TSLCellCustomDisplayInformation
{
    QString title;

    bool operator==(const TSLCellCustomDisplayInformation &) const = default;
};
