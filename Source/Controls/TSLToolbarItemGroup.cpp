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
        subitem->setParent(this);
        QWidget *shown = subitem->view();
        if (!shown) {
            auto *button = new QToolButton;
            button->setDefaultAction(subitem);
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::NoFocus);
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            button->setIconSize(QSize(TSLToolbar::RegularIconSize, TSLToolbar::RegularIconSize));
            shown = button;
        }
        layout->addWidget(shown);
    }
    setView(row);
}

void TSLToolbarItemGroup::validate()
{
    for (TSLWindowToolbarItem *subitem : std::as_const(m_subitems)) {
        if (subitem->autovalidates())
            subitem->validate();
    }
}
