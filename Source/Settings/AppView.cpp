/*
 * Puts an icon label and a name label in one row, with a stretch that keeps them at the leading
 * edge when the row is wider; the constructor and later callers fill both through setApp.
 */
#include "AppView.h"

#include <QHBoxLayout>
#include <QLabel>

AppView::AppView(const QIcon &icon, const QString &name, double width, double spacing, QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_name(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(spacing));
    m_icon->setFixedSize(16, 16);
    layout->addWidget(m_icon);
    layout->addWidget(m_name);
    layout->addStretch();
    if (width > 0)
        setFixedWidth(int(width));
    // Clicks go to the control the row sits in.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setApp(icon, name);
}

void AppView::setApp(const QIcon &icon, const QString &name)
{
    m_icon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
    // Hiding the label, not just clearing it, gives its 16 pixels back to the name.
    m_icon->setVisible(!icon.isNull());
    m_name->setText(name);
}

QString AppView::name() const
{
    return m_name->text();
}

double AppView::spacing() const
{
    return layout()->spacing();
}
