#include "StatusMenu.h"

#include <QAction>
#include <QStyleOptionMenuItem>

void StatusMenu::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenu::initStyleOption(option, action);
    const int level = action->property(IndentationLevelProperty).toInt();
    // One step is two em spaces, about the width of a menu item's check mark.
    if (level > 0)
        option->text.prepend(QString(level * 2, QChar(0x2003)));
}
