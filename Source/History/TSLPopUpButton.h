#pragma once

#include <QPointer>
#include <QPushButton>

class QAction;
class QMenu;

// A button that pops up its menu and shows one of the menu's top-level items
// as its title, with that item checked: the selected item. The menu is not
// owned; replacing it forgets the selection. Main thread.
class TSLPopUpButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TSLPopUpButton(QWidget *parent = nullptr);

    QMenu *popUpMenu() const;
    void setPopUpMenu(QMenu *menu);
    QAction *selectedItem() const;
    // Null clears the title.
    void selectItem(QAction *item);
    // The first top-level item with the title; nothing is selected when none has it.
    void selectItemWithTitle(const QString &title);
    // Pops the menu up at a point in global coordinates.
    void popUpMenuAt(const QPoint &globalPosition);

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_selectedItem;
};
