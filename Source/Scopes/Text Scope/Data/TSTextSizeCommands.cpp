/*
 * Holds the size limits, the validation and the menu items of the text size commands, with no
 * state of its own. Commands are matched by action name, so the names in the menu rows and those
 * tested in validateTextSizeAction have to stay the same.
 */
#include "TSTextSizeCommands.h"

#include "TSMenuItemRow.h"

#include <QAction>

#include <algorithm>

// Cuts at the upper limit first, then raises to the lower one: 40 becomes 36, and 5 becomes 8.
double TSTextSizeCommands::clampedTextSize(double points)
{
    return std::max(std::min(points, MaximumTextSize), MinimumTextSize);
}

std::optional<bool> TSTextSizeCommands::validateTextSizeAction(const QByteArray &action, double size, double sharedSize)
{
    if (action == "increaseTextSizeAction")
        return size + 1 <= MaximumTextSize;
    if (action == "decreaseTextSizeAction")
        return size - 1 >= MinimumTextSize;
    if (action == "resetTextSizeAction")
        return size != sharedSize;
    return std::nullopt;
}

QList<QAction *> TSTextSizeCommands::textSizeMenuItems()
{
    using enum TSKeyModifier;
    const TSMenuItemRow rows[] = {
        {"Increase Text Size", "textformat.size.larger", 610, "increaseTextSizeAction",
         TSKeyEquivalent(Qt::Key_Plus, {Command})},
        {"Decrease Text Size", "textformat.size.smaller", 620, "decreaseTextSizeAction",
         TSKeyEquivalent(Qt::Key_Minus, {Command})},
        {"Reset Text Size", "textformat.size", 630, "resetTextSizeAction", TSKeyEquivalent(Qt::Key_0, {Command})},
    };
    QList<QAction *> items;
    for (const TSMenuItemRow &row : rows)
        items.append(TSNewMenuItem(row));
    return items;
}

QList<QAction *> TSTextSizeCommands::sharedViewTextMenuItems()
{
    using enum TSKeyModifier;
    const TSMenuItemRow rows[] = {
        {"Wrap Long Lines", "Menu/View/Text/wrap.lines", 720, "toggleLineWrapAction",
         TSKeyEquivalent(Qt::Key_K, {Command, Shift})},
        {"Show Line Numbers", "Menu/View/Text/line.numbers", 730, "toggleShowLineNumbersAction",
         TSKeyEquivalent(Qt::Key_L, {Command, Option})},
        {"Show Invisible Characters", "square.dashed", 740, "toggleHideAllInvisiblesAction",
         TSKeyEquivalent(Qt::Key_I, {Command, Shift})},
        {"Collapse Unchanged Lines", "Menu/View/Text/collapse.equal.ranges", 750, "toggleFoldedAction",
         TSKeyEquivalent(Qt::Key_U, {Command, Shift})},
    };
    // The size commands come first and stay plain, since they have no on or off state; only the
    // rows above become checkable.
    QList<QAction *> items = textSizeMenuItems();
    for (const TSMenuItemRow &row : rows) {
        QAction *item = TSNewMenuItem(row);
        item->setCheckable(true);
        items.append(item);
    }
    return items;
}
