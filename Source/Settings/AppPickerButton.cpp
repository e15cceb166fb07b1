/*
 * Shows its title through a child AppView laid out inside the button, not through the button's own
 * text and icon; both title setters go through setApp, so each replaces icon and name together.
 */
#include "AppPickerButton.h"

#include "AppView.h"

#include <QHBoxLayout>
#include <QMenu>

AppPickerButton::AppPickerButton(double width, QWidget *parent)
    : QPushButton(parent)
    , m_title(new AppView(QIcon(), QString(), 0, 6, this))
    , m_menu(new QMenu(this))
{
    auto *layout = new QHBoxLayout(this);
    // Room on the right for the style's menu arrow.
    layout->setContentsMargins(8, 2, 24, 2);
    layout->addWidget(m_title);
    m_menu->setToolTipsVisible(true);
    setMenu(m_menu);
    setMinimumHeight(28);
    if (width > 0)
        setFixedWidth(int(width));
}

void AppPickerButton::setTitleApp(const QIcon &icon, const QString &name)
{
    m_title->setApp(icon, name);
}

void AppPickerButton::setTitleText(const QString &text)
{
    // The null icon makes the view hide its icon label.
    m_title->setApp(QIcon(), text);
}

QString AppPickerButton::titleText() const
{
    return m_title->name();
}
