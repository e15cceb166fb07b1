#pragma once

#include <QMenu>

// The helper's status menu: a plain menu that draws an item with the
// property "indentationLevel" indented by that many steps, while the item's
// title stays as it is. Owned by whoever shows it; main thread.
class StatusMenu : public QMenu
{
    Q_OBJECT

public:
    static inline const char IndentationLevelProperty[] = "indentationLevel";

    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
};
