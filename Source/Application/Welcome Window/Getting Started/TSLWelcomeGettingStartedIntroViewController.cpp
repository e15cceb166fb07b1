#include "TSLWelcomeGettingStartedIntroViewController.h"

#include "TSLWelcomeGettingStartedContentViewController.h"
#include "TSLWelcomeHeaderViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

TSLWelcomeGettingStartedIntroViewController::TSLWelcomeGettingStartedIntroViewController(
    TSLWelcomeGettingStartedContentItem item, QObject *parent)
    : QKViewController(parent)
    , m_item(std::move(item))
{
}

void TSLWelcomeGettingStartedIntroViewController::loadView()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    auto *title = new QLabel(m_item.title, page);
    TSLWelcomeHeaderViewController::applyPageTitleFont(*title);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    layout->addWidget(title);
    auto *description = new QLabel(m_item.localizedDescription, page);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    layout->addWidget(description);
    m_continueButton = new QPushButton(m_item.forwardButtonTitle, page);
    m_continueButton->setDefault(true);
    layout->addWidget(m_continueButton, 0, Qt::AlignHCenter);
    layout->addStretch();
    // Forward goes to the content controller that holds this page.
    connect(m_continueButton, &QPushButton::clicked, this, [this] {
        if (auto *content = qobject_cast<TSLWelcomeGettingStartedContentViewController *>(parentViewController()))
            content->forward(m_continueButton);
    });
    setView(page);
}
