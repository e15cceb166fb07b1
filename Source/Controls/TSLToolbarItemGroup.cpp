/*
 * Builds one widget out of several toolbar items and keeps their selection. The constructor lays
 * out each subitem's own view, or a button made for it, in a row that becomes the group's view.
 * Selected state lives in the subitems' checked flags, so the selection methods read and write
 * those and hold no index of their own.
 */
#include "TSLToolbarItemGroup.h"

#include "TSLToolbar.h"

#include <QHBoxLayout>
#include <QToolButton>

TSLToolbarItemGroup::TSLToolbarItemGroup(const QString &itemIdentifier, const QList<TSLWindowToolbarItem *> &subitems,
                                         QObject *parent)
    : TSLWindowToolbarItem(itemIdentifier, parent)
    , m_subitems(subitems)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (TSLWindowToolbarItem *subitem : subitems) {
        // Parenting to the group is what makes it delete the subitems with itself.
        subitem->setParent(this);
        QWidget *shown = subitem->view();
        QToolButton *button = nullptr;
        if (!shown) {
            button = new QToolButton;
            // The default action supplies the button's icon, tool tip, enabled and checked state,
            // and a click triggers the subitem.
            button->setDefaultAction(subitem);
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::NoFocus);
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            button->setIconSize(QSize(TSLToolbar::RegularIconSize, TSLToolbar::RegularIconSize));
            shown = button;
        }
        // A null is stored for a subitem with its own view, so that both lists share one index:
        // button, view, button gives [a, null, c].
        m_buttons.append(button);
        layout->addWidget(shown);
    }
    setView(row);
}

QToolButton *TSLToolbarItemGroup::buttonForSubitemAtIndex(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void TSLToolbarItemGroup::validate()
{
    for (TSLWindowToolbarItem *subitem : std::as_const(m_subitems)) {
        if (subitem->autovalidates())
            subitem->validate();
    }
}

void TSLToolbarItemGroup::setSelectionMode(SelectionMode mode)
{
    m_selectionMode = mode;
    for (TSLWindowToolbarItem *subitem : std::as_const(m_subitems))
        subitem->setCheckable(mode == SelectOne);
    for (QToolButton *button : std::as_const(m_buttons)) {
        if (button)
            button->setCheckable(mode == SelectOne);
    }
}

int TSLToolbarItemGroup::selectedIndex() const
{
    for (int index = 0; index < m_subitems.size(); ++index) {
        // If several subitems are checked, the lowest index wins.
        if (isSelectedAtIndex(index))
            return index;
    }
    return -1;
}

void TSLToolbarItemGroup::setSelectedIndex(int index)
{
    // Each subitem is set in turn, so 1 of three gives off, on, off. An index that matches none,
    // such as -1, clears the selection.
    for (int each = 0; each < m_subitems.size(); ++each)
        setSelectedAtIndex(each == index, each);
}

bool TSLToolbarItemGroup::isSelectedAtIndex(int index) const
{
    return index >= 0 && index < m_subitems.size() && m_subitems[index]->isChecked();
}

void TSLToolbarItemGroup::setSelectedAtIndex(bool selected, int index)
{
    // Groups start as Momentary, so selecting has no effect until setSelectionMode(SelectOne).
    // Other subitems are left as they are; setSelectedIndex() is the call that clears them.
    if (index < 0 || index >= m_subitems.size() || m_selectionMode != SelectOne)
        return;
    m_subitems[index]->setChecked(selected);
}
