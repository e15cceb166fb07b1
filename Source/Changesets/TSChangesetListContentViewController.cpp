/*
 * Builds the view around a changeset table and tracks which listed items have unsaved edits. Once
 * observeItemChanges() has connected the shared notification center, each update reaches
 * changesetItemChangesUpdated(), which asks the document about the item and records the answer in
 * m_modifiedItemIdentifiers. isItemModified() reads that set alone, so drawing a row does not
 * query the document. pathInsideWorkingCopy() stands apart and uses no object state.
 */
#include "TSChangesetListContentViewController.h"

#include "TSChangesetDocument.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetItemNotifications.h"
#include "TSLChangesetTableView.h"

#include <QAbstractScrollArea>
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
    // cleanPath() resolves ".." in the text alone, so the file need not exist for the test below.
    const QString joined = QDir::cleanPath(cleanRoot + QLatin1Char('/') + relativePath);
    // The closing slash keeps out siblings with a longer name: under /work/repo, "../repo2/a"
    // becomes /work/repo2/a, which starts with /work/repo but not with /work/repo/.
    const QString prefix = cleanRoot.endsWith(QLatin1Char('/')) ? cleanRoot : cleanRoot + QLatin1Char('/');
    if (joined != cleanRoot && !joined.startsWith(prefix))
        return {};
    return joined;
}

bool TSChangesetListContentViewController::isItemModified(const TSChangesetItem::Pointer &item) const
{
    return item && m_modifiedItemIdentifiers.contains(item->stableIdentifier());
}

void TSChangesetListContentViewController::observeItemChanges()
{
    connect(&TSChangesetItemNotifications::defaultCenter(), &TSChangesetItemNotifications::changesetItemChangesUpdated,
            this, &TSChangesetListContentViewController::changesetItemChangesUpdated);
}

void TSChangesetListContentViewController::changesetItemChangesUpdated(const TSChangesetItem *changed)
{
    if (!changed || !m_changesetArrayController)
        return;
    const TSChangesetItem::Pointer item
        = m_changesetArrayController->changesetItemForStableIdentifier(changed->stableIdentifier());
    // The center is shared, so another list's item may carry the same identifier; only the very
    // object listed here counts.
    if (!item || item.get() != changed)
        return;
    TSChangesetDocument *document = changesetDocument();
    // Without a document an item counts as unmodified, which clears an earlier mark.
    const bool modified = document && TSChangesetItem::isChangesetItemModified(*item, *document);
    if (modified == m_modifiedItemIdentifiers.contains(item->stableIdentifier()))
        return;
    if (modified)
        m_modifiedItemIdentifiers.insert(item->stableIdentifier());
    else
        m_modifiedItemIdentifiers.remove(item->stableIdentifier());
    // Null until loadView() has made the table; the set is already up to date for the first
    // drawing.
    if (QAbstractScrollArea *list = changesetScrollView())
        list->viewport()->update();
}
