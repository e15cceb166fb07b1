/*
 * Lays out the four child widgets of a gutter cell in one row and keeps the spinner's state in a
 * flag, so that repeated requests to show it do nothing.
 */
#include "TSFolderStagingGutterTableCellView.h"

#include "TSLFolderGutterDirectionControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <cmath>

TSFolderStagingGutterTableCellView::TSFolderStagingGutterTableCellView(QWidget *parent)
    : QWidget(parent)
    , m_directionControl(new TSLFolderGutterDirectionControl(this))
    , m_spinner(new QProgressBar(this))
    , m_iconView(new QLabel(this))
    , m_textField(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(m_iconView);
    layout->addWidget(m_textField, 1);
    layout->addWidget(m_spinner);
    layout->addWidget(m_directionControl);
    // Without a range the bar runs on its own while it is shown.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedWidth(24);
    m_spinner->hide();
}

TSFolderStagingGutterTableCellView::~TSFolderStagingGutterTableCellView() = default;

void TSFolderStagingGutterTableCellView::setIconSize(double iconSize)
{
    if (iconSize == m_iconSize)
        return;
    // The exact size is kept for the comparison above, while the label takes whole pixels: 15.5
    // gives a side of 16.
    m_iconSize = iconSize;
    const int side = int(std::lround(iconSize));
    m_iconView->setFixedSize(side, side);
}

void TSFolderStagingGutterTableCellView::prepareForReuse()
{
    setToolTip(QString());
    dismissProgressView();
    m_directionControl->setMergePossibility(0);
    m_directionControl->setMergeChoice(0);
}

void TSFolderStagingGutterTableCellView::showProgressView()
{
    // A cell without a parent leaves m_spinning false, so a call made again once it has been put
    // in a view still starts the spinner.
    if (m_spinning || !parentWidget())
        return;
    m_spinner->show();
    m_spinning = true;
}

void TSFolderStagingGutterTableCellView::dismissProgressView()
{
    m_spinner->hide();
    m_spinning = false;
}
