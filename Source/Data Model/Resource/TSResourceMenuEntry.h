#pragma once

#include <QString>

// One entry that a resource contributes to a file's context menu; the user
// interface makes a menu item of it and, when chosen, calls the resource's
// action of that kind (the save needs the document and a save panel, which
// the interface supplies).
struct TSResourceMenuEntry
{
    enum class Action { CopyFilePath, CopyRelativePath, SaveToFile };

    Action action;
    QString title;
    QString toolTip;
    // A system symbol shown beside the title; empty when none.
    QString secondarySymbol;

    bool operator==(const TSResourceMenuEntry &other) const = default;
};
