/*
 * Shows a section header as two labels, a symbol and a title. The symbol is kept untinted in
 * m_symbol, and updateHeaderIcon colours it afresh whenever the name or the window's active state
 * is set, while setTitle alone decides whether it is visible.
 */
#include "TSLSidebarHeaderView.h"

#include "TSImageAdditions.h"
#include "TSLSymbolImage.h"
#include "TSSymbolConfiguration.h"

#include <QHBoxLayout>
#include <QLabel>

TSLSidebarHeaderView::TSLSidebarHeaderView(QWidget *parent)
    : QWidget(parent)
{
    m_headerIcon = new QLabel(this);
    m_headerLabel = new QLabel(this);
    QFont font = m_headerLabel->font();
    font.setWeight(QFont::DemiBold);
    m_headerLabel->setFont(font);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(6);
    layout->addWidget(m_headerIcon);
    layout->addWidget(m_headerLabel, 1);
    // The title starts empty and setTitle returns early for an equal one, so without this an
    // untitled header would show its symbol.
    m_headerIcon->hide();
}

void TSLSidebarHeaderView::setIconName(const QString &name)
{
    if (name == m_iconName)
        return;
    m_iconName = name;
    m_symbol = iconWithConfiguration(TSLSymbolImage::iconForSymbol(name), headerIconConfigurationWithColor());
    updateHeaderIcon();
}

void TSLSidebarHeaderView::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    m_headerLabel->setText(title);
    m_headerIcon->setHidden(title.isEmpty());
}

// The accent colour while the window draws as active; a window that has
// not told the header otherwise counts as active.
void TSLSidebarHeaderView::updateHeaderIcon()
{
    const QColor tint = m_renderAsActive ? palette().color(QPalette::Highlight)
                                         : palette().color(QPalette::Disabled, QPalette::WindowText);
    const int size = int(headerIconConfigurationWithColor().pointSize);
    // A name without a symbol gives a null icon; the empty pixmap then clears the picture of the
    // name before.
    m_headerIcon->setPixmap(m_symbol.isNull() ? QPixmap() : TSLSymbolImage::tintedPixmap(m_symbol, size, tint));
}

void TSLSidebarHeaderView::updateAppearanceForWindow(QWidget *, bool renderAsActive)
{
    m_renderAsActive = renderAsActive;
    updateHeaderIcon();
}
