#pragma once

#include "TSLWindowToolbarItem.h"

#include <QList>

class QToolButton;

// Several toolbar items shown side by side as one item: a row of buttons,
// one per subitem, each validated on its own. In the select-one mode the
// subitems show a selected state; a click flips its subitem's and the
// subitem's action settles which one stays selected. Owns its subitems;
// main thread only.
class TSLToolbarItemGroup : public TSLWindowToolbarItem
{
    Q_OBJECT

public:
    enum SelectionMode : int { SelectOne = 0, Momentary = 2 };

    TSLToolbarItemGroup(const QString &itemIdentifier, const QList<TSLWindowToolbarItem *> &subitems,
                        QObject *parent = nullptr);

    QList<TSLWindowToolbarItem *> subitems() const { return m_subitems; }
    // The button that shows the subitem; none for a subitem with a view of its own.
    QToolButton *buttonForSubitemAtIndex(int index) const;
    void validate() override;

    SelectionMode selectionMode() const { return m_selectionMode; }
    void setSelectionMode(SelectionMode mode);
    // -1 when no subitem is selected.
    int selectedIndex() const;
    void setSelectedIndex(int index);
    bool isSelectedAtIndex(int index) const;
    void setSelectedAtIndex(bool selected, int index);

private:
    // Fixed at construction, and const so that no access detaches it: a
    // subitem's validation can hold a copy of the list while validate() walks it.
    const QList<TSLWindowToolbarItem *> m_subitems;
    QList<QToolButton *> m_buttons;
    SelectionMode m_selectionMode = Momentary;
};
