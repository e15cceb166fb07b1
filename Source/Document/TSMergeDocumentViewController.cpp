/*
 * Keeps the content of a merge window in step with its document's merge model. The document's
 * mergeModelChanged leads to setMergeModel(), and the model's mergeItemChanged leads to
 * mergeItemDidChange(), which puts a fresh comparison of the item's resources into the container
 * view. That comparison, held in m_mergeViewController, then answers the questions about active
 * scope, menus and merge shelf, so these give null, empty or false until the first item has
 * arrived. Readiness and the conflict count can come before or after the object that needs them,
 * so both are kept and handed on when it exists.
 */
#include "TSMergeDocumentViewController.h"

#include "TSComparisonDocumentViewController.h"
#include "TSComparisonViewController.h"
#include "TSLContainerView.h"
#include "TSLMergeInfoToolbarItemViewController.h"
#include "TSLMergeModel.h"
#include "TSMergeDocument.h"
#include "TSScopeViewControlling.h"

#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

TSMergeDocumentViewController::TSMergeDocumentViewController(QObject *parent)
    : TSDocumentViewController(parent)
{
    setIsRoot(true);
}

TSMergeDocumentViewController::~TSMergeDocumentViewController()
{
    // QObject would drop these connections too, but only in its own destructor, after this class's
    // members are gone. Cutting them here keeps a signal sent during teardown from reaching them.
    disconnect(m_mergeItemConnection);
    disconnect(m_mergeModelConnection);
}

// The leading space goes in only when an item follows it: with just the file info flag set the
// list is the space and the files info item, and with no flag set it is empty.
QStringList TSMergeDocumentViewController::centerItemIdentifiers(bool showsMergeInfoShelfButton,
                                                                 bool showsFileInfoButton, bool showsSharingButton)
{
    QStringList identifiers;
    // In a merge window the file-shelf item shows and hides the merge shelf.
    if (showsMergeInfoShelfButton)
        identifiers << TSComparisonViewController::TSToolbarFileShelfItemIdentifier;
    if (showsFileInfoButton)
        identifiers << TSComparisonDocumentViewController::TSToolbarFilesInfoIdentifier;
    if (showsSharingButton)
        identifiers << TSToolbarShareItemIdentifier;
    if (!identifiers.isEmpty())
        identifiers.prepend(ToolbarSpaceItemIdentifier);
    return identifiers;
}

TSLMergeModel *TSMergeDocumentViewController::mergeModel() const
{
    return m_mergeModel;
}

TSComparisonViewController *TSMergeDocumentViewController::mergeViewController() const
{
    return m_mergeViewController;
}

TSLMergeInfoToolbarItemViewController *TSMergeDocumentViewController::toolbarItemViewController() const
{
    return m_toolbarItemViewController;
}

// Gives null both without a document and with one of another class, so callers test the result
// before using it.
TSMergeDocument *TSMergeDocumentViewController::mergeDocument() const
{
    return qobject_cast<TSMergeDocument *>(document());
}

void TSMergeDocumentViewController::setDocument(TSDocument *document)
{
    // Must come before the new connection overwrites the handle, or the old document could still
    // switch the model. On the first call the handle is empty and disconnect() does nothing.
    disconnect(m_mergeModelConnection);
    TSDocumentViewController::setDocument(document);
    TSMergeDocument *merge = mergeDocument();
    if (!merge)
        return;
    m_mergeModelConnection
        = connect(merge, &TSMergeDocument::mergeModelChanged, this, &TSMergeDocumentViewController::setMergeModel);
    // The signal reports only later changes, so the model the document already has is taken over
    // by hand.
    setMergeModel(merge->mergeModel());
}

void TSMergeDocumentViewController::loadView()
{
    m_containerView = TSLContainerView::containerView();
    setView(m_containerView);
}

TSLContainerView *TSMergeDocumentViewController::containerView()
{
    // The call is made for its effect: it has loadView() run if it has not yet, and that fills
    // m_containerView.
    view();
    return m_containerView;
}

void TSMergeDocumentViewController::setRepresentedObject(TSLMergeModel *model)
{
    setMergeModel(model);
}

// Setting the same model again does not rebuild the comparison. A null model only ends the
// following; the comparison already shown stays in place.
void TSMergeDocumentViewController::setMergeModel(TSLMergeModel *model)
{
    if (model == m_mergeModel)
        return;
    disconnect(m_mergeItemConnection);
    m_mergeModel = model;
    if (!model)
        return;
    m_mergeItemConnection
        = connect(model, &TSLMergeModel::mergeItemChanged, this, &TSMergeDocumentViewController::mergeItemDidChange);
    mergeItemDidChange();
}

void TSMergeDocumentViewController::removeObservations()
{
    setMergeModel(nullptr);
    TSDocumentViewController::removeObservations();
}

void TSMergeDocumentViewController::mergeItemDidChange()
{
    changesetArrangedObjectsDidChange();
    changesetSelectionDidChange();
}

// The zero timer waits for the event loop, so the document is marked as loaded after
// changesetSelectionDidChange(), which runs next in the same call, has built the comparison. With
// the document as its context, the timer is dropped if the document goes first.
void TSMergeDocumentViewController::changesetArrangedObjectsDidChange()
{
    TSMergeDocument *document = mergeDocument();
    if (!document)
        return;
    if (m_mergeModel && m_mergeModel->mergeItem()) {
        // After the current pass of the event loop.
        QPointer<TSMergeDocument> weakDocument = document;
        QTimer::singleShot(0, document, [weakDocument] {
            if (weakDocument)
                weakDocument->setHasLoadedInitially(true);
        });
    }
    document->names().updateDocumentDisplayName();
}

// Builds a new comparison controller for every item instead of refilling the old one. Without an
// item it returns early and the previous comparison stays.
void TSMergeDocumentViewController::changesetSelectionDidChange()
{
    if (!m_mergeModel || !m_mergeModel->mergeItem())
        return;
    TSMergeDocument *document = mergeDocument();
    if (document)
        document->names().clearSubtitle();
    auto *merge = TSComparisonViewController::newViewControllerWithDocumentViewController(this);
    merge->setParent(this);
    merge->setHasFileShelf(false);
    merge->addTSResources(m_mergeModel->mergeItem()->resources());
    containerView()->setContentView(merge->view());
    addChildViewController(merge);
    // Has to be set before the signals below, because their receivers may ask
    // activeScopeViewController(), which reads it.
    m_mergeViewController = merge;
    emit activeScopeViewControllerChanged();
    didLoadScopeViewController();
    if (!document)
        return;
    // The window composes its toolbar again for the comparison it now shows.
    emit document->activeScopeViewControllerChanged(document);
    emit document->documentEditedStateDidChange(document);
    document->updateFileURL();
    document->names().updateDocumentDisplayName();
}

TSScopeViewControlling *TSMergeDocumentViewController::activeScopeViewController() const
{
    return m_mergeViewController ? m_mergeViewController->scopeViewController() : nullptr;
}

bool TSMergeDocumentViewController::showsFileInfoButton() const
{
    const TSMergeDocument *document = mergeDocument();
    return document && !document->isEmptyDocument();
}

bool TSMergeDocumentViewController::showsMergeInfoShelfButton() const
{
    return m_mergeViewController && m_mergeViewController->hasMergeShelf();
}

// True only while this controller is ready and the comparison is not yet. Both orders occur: a
// comparison made after the window became ready is told by didLoadScopeViewController(), one made
// before it by setDidBecomeReady().
bool TSMergeDocumentViewController::shouldMarkViewControllerAsReady(const TSComparisonViewController *controller) const
{
    return controller && didBecomeReady() && !controller->didBecomeReady();
}

void TSMergeDocumentViewController::setDidBecomeReady(bool ready)
{
    // The base goes first because the test below reads didBecomeReady().
    TSDocumentViewController::setDidBecomeReady(ready);
    if (shouldMarkViewControllerAsReady(m_mergeViewController))
        m_mergeViewController->setDidBecomeReady(ready);
}

void TSMergeDocumentViewController::didLoadScopeViewController()
{
    if (shouldMarkViewControllerAsReady(m_mergeViewController))
        m_mergeViewController->setDidBecomeReady(true);
    setWindowKeyViewLoopNeedsRecalculation();
    // A merge always puts the keyboard in its scope first.
    TSScopeViewControlling *scope = activeScopeViewController();
    // Without a first responder from the scope the focus goes to the window itself, provided the
    // view is loaded and sits in one.
    if (QWidget *responder = scope ? scope->scopeInitialFirstResponder() : nullptr)
        responder->setFocus();
    else if (isViewLoaded() && view()->window())
        view()->window()->setFocus();
    if (TSMergeDocument *document = mergeDocument())
        emit document->pathBarLayoutChanged(document);
}

void TSMergeDocumentViewController::setNumberOfUnresolvedConflicts(std::optional<quint64> count)
{
    // "Not counted" and zero are different values here, so a change from none to 0 still reaches
    // the badge.
    if (count == m_numberOfUnresolvedConflicts)
        return;
    m_numberOfUnresolvedConflicts = count;
    if (m_toolbarItemViewController)
        m_toolbarItemViewController->setNumberOfUnresolvedConflicts(count);
}

QStringList TSMergeDocumentViewController::toolbarCenterItemIdentifiers(QToolBar *) const
{
    return centerItemIdentifiers(showsMergeInfoShelfButton(), showsFileInfoButton(), showsSharingButton());
}

QAction *TSMergeDocumentViewController::toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier)
{
    if (identifier != TSToolbarMergeInfoIdentifier)
        return TSDocumentViewController::toolbarItemForItemIdentifier(toolbar, identifier);
    auto *item = new QWidgetAction(toolbar);
    // The badge lives as long as its item.
    auto *badge = new TSLMergeInfoToolbarItemViewController(item);
    // Counts reported before the toolbar asked for this item were only stored, so a new badge
    // starts from the stored one.
    badge->setNumberOfUnresolvedConflicts(m_numberOfUnresolvedConflicts);
    // Later counts go to the badge made last. The pointer turns null when the item takes its badge
    // with it, which is why setNumberOfUnresolvedConflicts() tests it.
    m_toolbarItemViewController = badge;
    item->setObjectName(identifier);
    item->setDefaultWidget(badge->view());
    item->setText(MergeInformationLabel);
    item->setToolTip(MergeInformationLabel);
    item->setEnabled(true);
    return item;
}

QList<QAction *> TSMergeDocumentViewController::itemsForMenuWithIdentifier(const QString &identifier)
{
    return m_mergeViewController ? m_mergeViewController->itemsForMenuWithIdentifier(identifier) : QList<QAction *>();
}
