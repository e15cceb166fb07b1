/*
 * The button's flag drives everything: turning true builds the content and opens a popover, and
 * closing the popover turns it false, ready for the next click.
 */
#include "HelpButtonWithPopover.h"

#include "HelpButton.h"
#include "TSLPopover.h"

#include <QHBoxLayout>

HelpButtonWithPopover::HelpButtonWithPopover(double contentWidth, std::function<QWidget *()> content, QWidget *parent)
    : QWidget(parent)
    , m_contentWidth(contentWidth)
    , m_content(std::move(content))
    , m_button(new HelpButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    connect(m_button, &HelpButton::showHelpChanged, this, [this](bool show) {
        if (show)
            openPopover();
    });
}

bool HelpButtonWithPopover::showHelp() const
{
    return m_button->showHelp();
}

void HelpButtonWithPopover::openPopover()
{
    // Called anew for each opening, so the maker must return a fresh widget; without a maker, an
    // empty one stands in.
    QWidget *content = m_content ? m_content() : new QWidget;
    content->setFixedWidth(int(m_contentWidth));
    auto *popover = new TSLPopover(content, m_button);
    connect(popover, &TSLPopover::closed, m_button, [button = m_button] { button->setShowHelp(false); });
    popover->showAtAnchor();
}
