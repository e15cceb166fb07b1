/*
 * Builds the content of a comparison window, a container around one comparison view controller,
 * and names and makes the toolbar items that go with it. The file list comes in through
 * setRepresentedObject or setFileArrayController and is passed down to the comparison and its file
 * shelf. When the list changes, updateComparisonUI puts the comparison's view in the container and
 * announces the active scope. The list may come before or after the view is loaded, since loadView
 * reads the stored list and the setter forwards to a comparison that already exists. Questions
 * about scope, first responder, history and pixel inspector go to the comparison and answer null
 * or false while there is none.
 */
#include "TSComparisonDocumentViewController.h"

#include "TSComparisonDocument.h"
#include "TSComparisonViewController.h"
#include "TSFileArrayController.h"
#include "TSLFileShelfViewController.h"
#include "TSLLoadingViewHostView.h"
#include "TSLToolbar.h"
#include "TSLToolbarItemGroup.h"
#include "TSLTopLevelContainerView.h"

TSComparisonDocumentViewController *TSComparisonDocumentViewController::newViewController()
{
    return new TSComparisonDocumentViewController;
}

TSComparisonDocumentViewController::TSComparisonDocumentViewController(QObject *parent)
    : TSDocumentViewController(parent)
{
}

TSComparisonDocumentViewController::~TSComparisonDocumentViewController()
{
    // Cut here, so that a list outliving this controller can't call updateComparisonUI while the
    // base classes are being torn down.
    disconnect(m_arrangedObjectsConnection);
}

QStringList TSComparisonDocumentViewController::groupIdentifiers()
{
    return {TSComparisonViewController::TSToolbarInspectorGroupIdentifier, TSToolbarPasteGroupIdentifier};
}

QStringList TSComparisonDocumentViewController::pasteGroupIdentifiers()
{
    return {TSToolbarPasteItemIdentifier, TSToolbarAddFileItemIdentifier};
}

QStringList TSComparisonDocumentViewController::centerItemIdentifiers(bool showsFileShelfButton,
                                                                      bool showsFileInfoButton, bool showsSharingButton,
                                                                      bool showsFileHistoryButton,
                                                                      bool showsPixelInspectorButton)
{
    QStringList identifiers;
    if (showsFileShelfButton)
        identifiers << TSComparisonViewController::TSToolbarFileShelfItemIdentifier;
    if (showsFileInfoButton)
        identifiers << TSToolbarFilesInfoIdentifier;
    if (showsSharingButton)
        identifiers << TSToolbarShareItemIdentifier;
    // History and pixel inspector share one group item, so either flag brings it in. Which of the
    // two it holds is settled later by groupMemberIdentifiers.
    if (showsFileHistoryButton || showsPixelInspectorButton)
        identifiers << TSComparisonViewController::TSToolbarInspectorGroupIdentifier;
    // The space stands only in front of something: with just the shelf and info flags set the
    // result is space, shelf, info, and with no flag set the list stays empty.
    if (!identifiers.isEmpty())
        identifiers.prepend(ToolbarSpaceItemIdentifier);
    return identifiers;
}

QStringList TSComparisonDocumentViewController::trailingItemIdentifiers()
{
    return {ToolbarSpaceItemIdentifier, TSToolbarPasteGroupIdentifier};
}

QStringList TSComparisonDocumentViewController::groupMemberIdentifiers(const QString &groupIdentifier) const
{
    if (groupIdentifier == TSToolbarPasteGroupIdentifier)
        return pasteGroupIdentifiers();
    if (groupIdentifier != TSComparisonViewController::TSToolbarInspectorGroupIdentifier)
        return {};
    // The members follow the state at the moment of the call, so the inspector group can have two,
    // one or none.
    QStringList members;
    if (showsFileHistoryButton())
        members << TSComparisonViewController::TSToolbarFileHistoryItemIdentifier;
    if (showsPixelInspectorButton())
        members << TSComparisonViewController::TSToolbarPixelInspectorItemIdentifier;
    return members;
}

void TSComparisonDocumentViewController::loadView()
{
    // The container and the view must be set before updateComparisonUI runs at the end, because
    // that method asks for view() and then uses m_comparisonContainerView without a check.
    m_comparisonContainerView = new TSLTopLevelContainerView;
    setView(m_comparisonContainerView);
    auto *host = new TSLLoadingViewHostView;
    m_comparisonContainerView->setLoadingViewHost(host);

    auto *comparison = TSComparisonViewController::newViewControllerWithDocumentViewController(this);
    comparison->setParent(this);
    addChildViewController(comparison);
    m_comparisonViewController = comparison;
    // The list may still be null here. One that comes later reaches the comparison and its shelf
    // through setFileArrayController.
    comparison->setDocumentFileArrayController(m_fileArrayController);
    if (comparison->hasFileShelf()) {
        auto *shelf = new TSLFileShelfViewController(comparison);
        shelf->setFileArrayController(m_fileArrayController);
        // The shelf keeps the handler, so the handler holds the comparison weakly and does nothing
        // once the comparison is gone.
        QPointer<TSComparisonViewController> weakComparison = comparison;
        shelf->setFileHistoryHandler([weakComparison](const std::shared_ptr<TSFile> &file) {
            if (weakComparison)
                weakComparison->showHistoryForFile(file);
        });
        comparison->setFileShelfViewController(shelf);
    }
    // Asking for the view loads it now, after the list and the shelf are in place, so that the
    // comparison's viewDidLoad finds the shelf and can place its view.
    comparison->view();
    updateComparisonUI();
}

void TSComparisonDocumentViewController::updateComparisonUI()
{
    // A new list can lead here before the view was loaded. Asking for it makes the container and
    // the comparison that the next lines use.
    view();
    if (m_comparisonViewController)
        m_comparisonContainerView->setContentView(m_comparisonViewController->view());
    setWindowKeyViewLoopNeedsRecalculation();
    emit activeScopeViewControllerChanged();
    // The same change is also announced by the document, for receivers that are connected to it
    // and not to this controller.
    if (TSDocument *document = this->document())
        emit document->activeScopeViewControllerChanged(document);
}

void TSComparisonDocumentViewController::setRepresentedObject(TSDocument *document)
{
    // The document goes first: setting the list can run updateComparisonUI at once, which may load
    // the comparison and emits on document().
    setDocument(document);
    auto *comparison = qobject_cast<TSComparisonDocument *>(document);
    // Null, or a document of another kind, gives a null list, which also ends the observation of
    // the old one.
    setFileArrayController(comparison ? comparison->fileArrayController() : nullptr);
}

TSComparisonViewController *TSComparisonDocumentViewController::comparisonViewController() const
{
    return m_comparisonViewController;
}

TSFileArrayController *TSComparisonDocumentViewController::fileArrayController() const
{
    return m_fileArrayController;
}

void TSComparisonDocumentViewController::setFileArrayController(TSFileArrayController *controller)
{
    // The same list again keeps its connection and refreshes nothing. As the member is a QPointer,
    // a list deleted elsewhere compares as null here.
    if (controller == m_fileArrayController)
        return;
    // Without this the old list's later changes would still refresh the window.
    disconnect(m_arrangedObjectsConnection);
    m_fileArrayController = controller;
    if (m_comparisonViewController) {
        m_comparisonViewController->setDocumentFileArrayController(controller);
        if (auto *shelf
            = qobject_cast<TSLFileShelfViewController *>(m_comparisonViewController->fileShelfViewController()))
            shelf->setFileArrayController(controller);
    }
    // By now the comparison and its shelf have been told of the null list, and there is nothing to
    // observe. The view in the container stays as it is.
    if (!controller)
        return;
    m_arrangedObjectsConnection = connect(controller, &TSFileArrayController::arrangedObjectsChanged, this,
                                          &TSComparisonDocumentViewController::updateComparisonUI);
    // The observation starts with the files there are.
    updateComparisonUI();
}

QWidget *TSComparisonDocumentViewController::loadingViewHost() const
{
    // Null before the view is loaded; asking for the host does not load it.
    return m_comparisonContainerView ? m_comparisonContainerView->loadingViewHost() : nullptr;
}

void TSComparisonDocumentViewController::removeObservations()
{
    // A null list drops the connection and is passed on to the comparison and shelf, before the
    // base class removes its own observations.
    setFileArrayController(nullptr);
    TSDocumentViewController::removeObservations();
}

TSScopeViewControlling *TSComparisonDocumentViewController::activeScopeViewController() const
{
    return m_comparisonViewController ? m_comparisonViewController->scopeViewController() : nullptr;
}

QWidget *TSComparisonDocumentViewController::initialFirstResponder()
{
    return m_comparisonViewController ? m_comparisonViewController->initialFirstResponder() : nullptr;
}

void TSComparisonDocumentViewController::setDidBecomeReady(bool ready)
{
    TSDocumentViewController::setDidBecomeReady(ready);
    if (m_comparisonViewController)
        m_comparisonViewController->setDidBecomeReady(ready);
}

void TSComparisonDocumentViewController::setVerticalComparison(bool vertical)
{
    TSDocumentViewController::setVerticalComparison(vertical);
    if (m_comparisonViewController)
        m_comparisonViewController->setVerticalComparison(vertical);
}

bool TSComparisonDocumentViewController::showsFileShelfButton() const
{
    // The info button follows this answer too, so both buttons come and go together with the
    // document having content.
    const TSDocument *document = this->document();
    return document && !document->isEmptyDocument();
}

bool TSComparisonDocumentViewController::showsFileHistoryButton() const
{
    return m_comparisonViewController && m_comparisonViewController->canShowFileHistory();
}

bool TSComparisonDocumentViewController::showsPixelInspectorButton() const
{
    return m_comparisonViewController && m_comparisonViewController->canShowPixelInspector();
}

QStringList TSComparisonDocumentViewController::toolbarCenterItemIdentifiers(QToolBar *) const
{
    return centerItemIdentifiers(showsFileShelfButton(), showsFileInfoButton(), showsSharingButton(),
                                 showsFileHistoryButton(), showsPixelInspectorButton());
}

QAction *TSComparisonDocumentViewController::toolbarItemForItemIdentifier(QToolBar *toolbar, const QString &identifier)
{
    // Single items, and an inspector group with neither of its buttons to show, have no members
    // and are made by the base class.
    const QStringList members = groupMemberIdentifiers(identifier);
    if (members.isEmpty())
        return TSDocumentViewController::toolbarItemForItemIdentifier(toolbar, identifier);
    QList<TSLWindowToolbarItem *> subitems;
    for (const QString &member : members) {
        QObject *target = member == TSToolbarPasteItemIdentifier ? document() : nullptr;
        subitems << TSLToolbar::toolbarItemForIdentifier(member, target);
    }
    return new TSLToolbarItemGroup(identifier, subitems);
}

QList<QAction *> TSComparisonDocumentViewController::itemsForMenuWithIdentifier(const QString &identifier)
{
    return m_comparisonViewController ? m_comparisonViewController->itemsForMenuWithIdentifier(identifier)
                                      : QList<QAction *>();
}
