/*
 * Builds a centred column of three icons, a message and a reset button, and passes clicks on to
 * the callback its owner sets. The widgets are made in loadView, and the label is reached through
 * label(), which sees to it that they exist.
 */
#include "TSFolderFilterPlaceholderViewController.h"

#include "TSLSymbolImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSFolderFilterPlaceholderViewController::TSFolderFilterPlaceholderViewController(QObject *parent)
    : TSViewController(parent)
{
}

void TSFolderFilterPlaceholderViewController::loadView()
{
    auto *container = new QWidget;
    // A plain child widget paints no background of its own, so without this whatever lies beneath
    // would show between the icons and the text.
    container->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(container);
    layout->addStretch(1);
    auto *icons = new QHBoxLayout;
    icons->addStretch(1);
    // The three kinds of rows a filter can hide, the first a little smaller.
    const QColor secondary = container->palette().color(QPalette::PlaceholderText);
    int size = 17;
    for (const char *symbol : {"Menu/View/Folder/different", "Menu/View/Folder/equal", "Menu/View/Folder/unmatched"}) {
        auto *icon = new QLabel(container);
        icon->setPixmap(TSLSymbolImage::pixmapForSymbol(QString::fromLatin1(symbol), size, secondary));
        icons->addWidget(icon);
        size = 20;
    }
    icons->addStretch(1);
    layout->addLayout(icons);
    m_label = new QLabel(container);
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
    auto *reset = new QPushButton(tr("Reset Filters"), container);
    connect(reset, &QPushButton::clicked, this, &TSFolderFilterPlaceholderViewController::resetButtonAction);
    layout->addWidget(reset, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    setView(container);
}

QLabel *TSFolderFilterPlaceholderViewController::label()
{
    // Called for its effect, not its result: m_label is null until loadView has run.
    view();
    return m_label;
}

void TSFolderFilterPlaceholderViewController::setNumberOfItems(qint64 numberOfItems)
{
    // The count starts at -1, so the first real one, even 0, gets past this test and writes the
    // text.
    if (numberOfItems == m_numberOfItems)
        return;
    m_numberOfItems = numberOfItems;
    label()->setText(tr("All %1 Items are hidden due to Filters").arg(numberOfItems));
}

void TSFolderFilterPlaceholderViewController::resetButtonAction()
{
    if (m_resetFilters)
        m_resetFilters();
}
