#include "TSChangesetListContentViewController.h"

#include "TSChangesetDocument.h"
#include "TSChangesetItemArrayController.h"
#include "TSLChangesetTableView.h"

#include <QDir>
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

TSChangesetDocument *TSChangesetListContentViewController::changesetDocument() const
{
    return m_changesetDocument;
}

void TSChangesetListContentViewController::setChangesetDocument(TSChangesetDocument *document)
{
    m_changesetDocument = document;
}

TSChangesetItemArrayController *TSChangesetListContentViewController::changesetArrayController() const
{
    return m_changesetArrayController;
}

void TSChangesetListContentViewController::setChangesetArrayController(TSChangesetItemArrayController *controller)
{
    m_changesetArrayController = controller;
}

QAbstractScrollArea *TSChangesetListContentViewController::changesetScrollView() const
{
    return m_changesetTableView;
}

QString TSChangesetListContentViewController::pathInsideWorkingCopy(const QString &root, const QString &relativePath)
{
    if (root.isEmpty() || QDir::isAbsolutePath(relativePath))
        return {};
    const QString cleanRoot = QDir::cleanPath(root);
    const QString joined = QDir::cleanPath(cleanRoot + QLatin1Char('/') + relativePath);
    const QString prefix = cleanRoot.endsWith(QLatin1Char('/')) ? cleanRoot : cleanRoot + QLatin1Char('/');
    if (joined != cleanRoot && !joined.startsWith(prefix))
        return {};
    return joined;
}
