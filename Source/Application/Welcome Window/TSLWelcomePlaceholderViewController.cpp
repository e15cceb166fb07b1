/*
 * Shows a page with nothing but its title, centred in the page title font, and gives the same text
 * as the window title.
 */
#include "TSLWelcomePlaceholderViewController.h"

#include "TSLWelcomeHeaderViewController.h"

#include <QLabel>
#include <QVBoxLayout>

TSLWelcomePlaceholderViewController::TSLWelcomePlaceholderViewController(const QString &title, QObject *parent)
    : QKViewController(parent)
    , m_title(title)
{
}

void TSLWelcomePlaceholderViewController::loadView()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *title = new QLabel(m_title, page);
    TSLWelcomeHeaderViewController::applyPageTitleFont(*title);
    title->setAlignment(Qt::AlignCenter);
    // Disabled so that the text takes the palette's muted disabled colour.
    title->setEnabled(false);
    layout->addWidget(title);
    setView(page);
}
