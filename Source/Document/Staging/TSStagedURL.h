#pragma once

#include <QUrl>

#include <optional>

// A file URL handed to the staging controller together with the values that
// the code which produced it attached: the side it was dropped on or chosen
// for (the "SelectionSpot" value, 1 A or 2 B) and a name to show instead of
// the file's (the "TSLDisplayName" value, set by the Shortcuts actions). A
// plain value.
struct TSStagedURL
{
    QUrl url;
    std::optional<int> selectionSpot;
    QString displayName;
};
