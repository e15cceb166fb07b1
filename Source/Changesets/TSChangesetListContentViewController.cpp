#include "TSChangesetListContentViewController.h"

#include "TSLChangesetTableView.h"

#include <QVBoxLayout>

// A one-column table fills the view; the table scrolls itself.
void TSChangesetListContentViewController::loadView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_changesetTableView = new TSLChangesetTableView(view);
    layout->addWidget(m_changesetTableView);
    setView(view);
}

QAbstractScrollArea *TSChangesetListContentViewController::changesetScrollView() const
{
    return m_changesetTableView;
}
