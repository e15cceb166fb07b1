/*
 * Keeps a button's title and icon and the check mark in its menu in step with one selected action.
 * Menu and selection are held in QPointers, which become null when the object is deleted
 * elsewhere.
 */
#include "TSLPopUpButton.h"

#include <QAction>
#include <QMenu>

TSLPopUpButton::TSLPopUpButton(QWidget *parent)
    : QPushButton(parent)
{
}

QMenu *TSLPopUpButton::popUpMenu() const
{
    return m_menu;
}

QAction *TSLPopUpButton::selectedItem() const
{
    return m_selectedItem;
}

void TSLPopUpButton::setPopUpMenu(QMenu *menu)
{
    m_menu = menu;
    m_selectedItem = nullptr;
    setMenu(menu);
    setText(QString());
    setIcon(QIcon());
}

void TSLPopUpButton::selectItem(QAction *item)
{
    // Unchecked before the switch, while the old item is still known.
    if (m_selectedItem && m_selectedItem != item)
        m_selectedItem->setChecked(false);
    m_selectedItem = item;
    setText(item ? item->text() : QString());
    setIcon(item ? item->icon() : QIcon());
    if (item) {
        item->setCheckable(true);
        item->setChecked(true);
    }
}

void TSLPopUpButton::selectItemWithTitle(const QString &title)
{
    if (!m_menu)
        return;
    // Submenus are not searched, and a title without a match leaves the earlier selection in
    // place.
    for (QAction *item : m_menu->actions()) {
        if (!item->isSeparator() && item->text() == title) {
            selectItem(item);
            return;
        }
    }
}

void TSLPopUpButton::popUpMenuAt(const QPoint &globalPosition)
{
    if (m_menu)
        m_menu->popup(globalPosition);
}
