#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

class QAction;

// The rules of the View menu's text size commands, which the text scope and
// the changeset viewer both offer: one point a step within 8 to 36 points,
// reset while the size differs from the shared font's; and the menu items of
// those commands and of the text view options. No state; any thread may ask
// the rules, the menu items are made on the main thread.
class TSTextSizeCommands
{
public:
    static constexpr double MinimumTextSize = 8;
    static constexpr double MaximumTextSize = 36;
    // At most the maximum, then at least the minimum.
    static double clampedTextSize(double points);
    // Whether the command can act on a text of the size beside the shared size;
    // none for an action that is not a text size command.
    static std::optional<bool> validateTextSizeAction(const QByteArray &action, double size, double sharedSize);
    // New items of the three text size commands (the caller owns them).
    static QList<QAction *> textSizeMenuItems();
    // The text size items and the four view option toggles (720-750).
    static QList<QAction *> sharedViewTextMenuItems();
};
