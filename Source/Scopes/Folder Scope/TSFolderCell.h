#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

#include <optional>

// What one cell of a folder side's outline shows: its text (none for the
// State column), font, text colour, tooltip and icon with its tint. Worked out
// by the side's controller for each cell it paints; a plain value.
struct TSFolderCell
{
    // "NameColumnCell", "DateColumnCell", "SizeColumnCell" or "StateColumnCell".
    QString identifier;
    std::optional<QString> text;
    std::optional<QFont> font;
    QColor textColor;
    std::optional<QString> toolTip;
    // Absent: the cell shows no icon at all; a null icon: an empty image.
    std::optional<QIcon> icon;
    // Invalid: the icon is shown in its own colours.
    QColor tint;
};
