#include "TSLWelcomePlaceholderViewController.h"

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
    QFont font = title->font();
    font.setPointSize(30);
    font.setWeight(QFont::Medium);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    title->setEnabled(false);
    layout->addWidget(title);
    setView(page);
}
