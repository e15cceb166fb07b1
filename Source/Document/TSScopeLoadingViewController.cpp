/*
 * Keeps the scope shown in a document view matched to the listed files. Resources enter through
 * addTSResources() or a changeset item and become files in the file array controller; a change of
 * its arranged files runs updateScopeViewController(), which picks a scope by plug-in descriptor,
 * and setScopeViewController() makes the swap. News about a resource runs the other way: its
 * deletion or an outside change is passed to the file list, which removes or marks the file. The
 * list of resources and the list of their deletion watches share indexes, so both must change
 * together.
 */
#include "TSScopeLoadingViewController.h"

#include "TSDocument.h"
#include "TSDocumentViewController.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLFilePropertiesViewController.h"
#include "TSLPopover.h"
#include "TSPlaceholderViewController.h"
#include "TSPluginController.h"
#include "TSResource.h"
#include "TSResourceManager.h"
#include "TSScopeLoadingViewControllerDelegate.h"
#include "TSScopePluginDescriptor.h"
#include "TSScopeViewControlling.h"
#include "TSUnsupportedMergeViewController.h"

#include <QMenu>

#include <typeinfo>

static TSScopeLoadingViewController::MainMenuAdjustment &mainMenuAdjustment()
{
    // Built on the first call, so code that runs early in start-up can't meet it unconstructed.
    // Every host shares this one function object.
    static TSScopeLoadingViewController::MainMenuAdjustment adjustment;
    return adjustment;
}

void TSScopeLoadingViewController::setMainMenuAdjustment(MainMenuAdjustment adjustment)
{
    mainMenuAdjustment() = std::move(adjustment);
}

void TSScopeLoadingViewController::adjustMainMenuForView(QWidget *view)
{
    // An empty std::function tests false here; calling it would throw std::bad_function_call.
    if (const MainMenuAdjustment &adjustment = mainMenuAdjustment())
        adjustment(view);
}

TSScopeLoadingViewController::TSScopeLoadingViewController(TSDocumentViewController *documentViewController,
                                                           QObject *parent)
    : TSViewController(parent)
    , m_documentViewController(documentViewController)
{
    setIsRoot(true);
    auto files = std::make_unique<TSFileArrayController>();
    // The list learns its document before it is installed, because installing it already runs an
    // update, and isMerge() asks the list's document first.
    files->setDocument(documentViewController ? documentViewController->document() : nullptr);
    // Installing calls the virtual updateScopeViewController(), but inside a constructor that is
    // this class's version, even when a subclass is being built. With an empty list it ends at
    // setScopeViewController(nullptr), which returns at once since no scope is installed yet.
    setFileArrayController(std::move(files));
    m_filePropertiesViewController = std::make_unique<TSLFilePropertiesViewController>();
    // One connection serves every listed resource: the handler ignores the others.
    connect(&TSResourceManager::sharedManager(), &TSResourceManager::resourceDidBecomeDirty, this,
            &TSScopeLoadingViewController::resourceDidBecomeDirty);
}

TSScopeLoadingViewController::~TSScopeLoadingViewController()
{
    // An open popover goes with its host, the properties table in it.
    if (m_filesInfoPopover) {
        // The closed handler uses members of this host, so it is cut off before the popover is
        // deleted; otherwise it could run in the middle of the teardown.
        disconnect(m_filesInfoPopover, nullptr, this, nullptr);
        delete m_filesInfoPopover.data();
    }
    // The menus of the shelf items last validated, which no view owned.
    for (const QPointer<QMenu> &menu : m_itemMenus)
        delete menu.data();
    setFileArrayController(nullptr);
    // In a destructor the virtual hooks called from here resolve to this class's empty ones. A
    // subclass that must act on the removal has to take its scope out in its own destructor.
    setScopeViewController(nullptr);
}

void TSScopeLoadingViewController::removeObservations()
{
    // Done here as well, because installFileArrayController() lets the scope go just when there is
    // an old list to replace. The scope itself stays installed.
    if (m_scopeViewController)
        m_scopeViewController->setRepresentedObject(nullptr);
    setFileArrayController(nullptr);
    TSViewController::removeObservations();
}

TSFileArrayController *TSScopeLoadingViewController::fileArrayController() const
{
    return m_fileArrayController;
}

TSDocumentViewController *TSScopeLoadingViewController::documentViewController() const
{
    // The QPointer turns null in the last stage of the view's destruction, in ~QObject. Before
    // that, once the view's own destructor has finished, the cast already fails, so callers get
    // null instead of a half-destroyed object.
    return qobject_cast<TSDocumentViewController *>(m_documentViewController.data());
}

void TSScopeLoadingViewController::setFileArrayController(std::unique_ptr<TSFileArrayController> controller)
{
    // Read on a line of its own because C++ doesn't fix the order in which arguments are
    // evaluated: beside std::move(), get() could already see an empty pointer.
    TSFileArrayController *files = controller.get();
    installFileArrayController(files, std::move(controller));
}

void TSScopeLoadingViewController::setDocumentFileArrayController(TSFileArrayController *controller)
{
    installFileArrayController(controller, nullptr);
}

// Both setters end here. An owned list arrives with its unique_ptr, a borrowed one with null, and
// the comparison with m_ownedFileArrayController tells them apart at clean-up.
void TSScopeLoadingViewController::installFileArrayController(TSFileArrayController *controller,
                                                              std::unique_ptr<TSFileArrayController> owned)
{
    // Null is let through, so that setting no list still tears down the old one and resets the
    // owner.
    if (controller && controller == m_fileArrayController)
        return;
    if (m_fileArrayController) {
        // The connection goes first, so nothing the clean-up does to the old list can start an
        // update of the scope.
        disconnect(m_arrangedObjectsConnection);
        if (m_fileArrayController == m_ownedFileArrayController.get())
            m_fileArrayController->cleanUp();
        if (m_scopeViewController)
            m_scopeViewController->setRepresentedObject(nullptr);
    }
    m_fileArrayController = controller;
    // This assignment deletes a list the host owned before, which is why the clean-up and the
    // scope's release of its represented object come earlier.
    m_ownedFileArrayController = std::move(owned);
    // Without a list the installed scope stays where it is, merely without a represented object.
    // Taking it out needs setScopeViewController(nullptr).
    if (!m_fileArrayController)
        return;
    m_arrangedObjectsConnection = connect(m_fileArrayController, &TSFileArrayController::arrangedObjectsChanged, this,
                                          &TSScopeLoadingViewController::updateScopeViewController);
    if (m_scopeViewController)
        m_scopeViewController->setRepresentedObject(this);
    // The observation starts with the present files.
    updateScopeViewController();
}

void TSScopeLoadingViewController::insertObjectInResourcesAtIndex(const std::shared_ptr<TSResource> &resource,
                                                                  qsizetype index)
{
    m_resources.insert(index, resource);
    // The connection lives as long as the resource does. A shared_ptr held in its handler would
    // keep the resource alive through its own connection, so the handler holds a weak one and
    // locks it when called.
    const std::weak_ptr<TSResource> watched = resource;
    m_resourceDeletedConnections.insert(index,
                                        connect(resource.get(), &TSResource::deletedChanged, this, [this, watched] {
                                            if (const auto current = watched.lock())
                                                resourceDeletedDidChange(current);
                                        }));
    // A resource that is gone already is handled as if it had just gone.
    resourceDeletedDidChange(resource);
}

void TSScopeLoadingViewController::removeObjectFromResourcesAtIndex(qsizetype index)
{
    // takeAt() drops the watch from the same index the resource leaves on the next line. A
    // connection left behind would go on removing files for a resource no longer listed.
    disconnect(m_resourceDeletedConnections.takeAt(index));
    m_resources.removeAt(index);
}

void TSScopeLoadingViewController::addTSResources(const QList<std::shared_ptr<TSResource>> &resources)
{
    TSResourceManager::sharedManager().registerResources(resources, this);
    // The files are made before the resources are watched, so that the first
    // look at a resource deleted already finds its file to remove.
    if (m_fileArrayController)
        m_fileArrayController->addObjects(resources);
    // The size is read anew in each round, so the resources are appended in their given order:
    // with two listed already, two more go to indexes 2 and 3.
    for (const auto &resource : resources)
        insertObjectInResourcesAtIndex(resource, m_resources.size());
}

void TSScopeLoadingViewController::removeAllTSResources()
{
    // A copy, since the loop empties m_resources and the manager still needs the full list
    // afterwards. Removing from the end spares moving the remaining entries.
    const auto removed = m_resources;
    while (!m_resources.isEmpty())
        removeObjectFromResourcesAtIndex(m_resources.size() - 1);
    TSResourceManager::sharedManager().unregisterResources(removed, this);
}

void TSScopeLoadingViewController::setChangesetItem(const TSChangesetItem::Pointer &item)
{
    if (item == m_changesetItem)
        return;
    if (m_fileArrayController && !m_fileArrayController->arrangedObjects().isEmpty()) {
        // The files are copied out, so the argument stays whole while the list it came from
        // shrinks.
        const auto files = m_fileArrayController->arrangedObjects();
        m_fileArrayController->removeObjects(files);
    }
    m_changesetItem = item;
    if (m_changesetItem)
        addTSResources(m_changesetItem->resources());
}

// Runs on a change in either direction, but acts on a deletion alone; a resource that comes back
// isn't added to the file list again here. The resource stays in m_resources even when its file
// goes.
void TSScopeLoadingViewController::resourceDeletedDidChange(const std::shared_ptr<TSResource> &resource)
{
    if (!resource->isDeleted() || !m_fileArrayController)
        return;
    // No document view, or one that isn't a delegate, gives null here, and then the file stays
    // listed.
    auto *delegate = dynamic_cast<TSScopeLoadingViewControllerDelegate *>(documentViewController());
    if (delegate && delegate->scopeLoadingViewControllerShouldRemoveDeletedResource(*this, resource))
        m_fileArrayController->removeFileObjectForResource(resource.get());
}

void TSScopeLoadingViewController::resourceDidBecomeDirty(const std::shared_ptr<TSResource> &resource,
                                                          const QVariantMap &userInfo)
{
    if (!m_resources.contains(resource) || !m_fileArrayController)
        return;
    // A document that saved the file itself puts itself in; it has the new content already.
    const QObject *savedDocument = userInfo.value(TSResourceManager::SavedDocumentKey).value<QObject *>();
    const auto *owner = dynamic_cast<const TSDocument *>(m_fileArrayController->document());
    // The first test matters when both pointers are null: an outside change carries no saving
    // document, and a list may have no document either. Comparing alone would take that for the
    // document's own save and skip the marking.
    if (savedDocument && savedDocument == owner)
        return;
    m_fileArrayController->markFileObjectsForResourceAsDirty(resource.get());
}

void TSScopeLoadingViewController::updateScopeViewController()
{
    if (!m_fileArrayController || m_fileArrayController->arrangedObjects().isEmpty()) {
        setScopeViewController(nullptr);
        return;
    }
    QList<std::shared_ptr<TSResource>> resources;
    for (const auto &file : m_fileArrayController->arrangedObjects()) {
        if (auto resource = file->resource())
            resources.append(resource);
    }
    const auto descriptors = TSPluginController::sharedController().scopeDescriptorsForTSResources(resources);
    // The first descriptor decides; if no controller can be made for it, the others aren't tried.
    // The raw pointer stays valid because the descriptors list lives to the end of this method.
    const TSScopePluginDescriptor *descriptor = descriptors.isEmpty() ? nullptr : descriptors.first().get();

    TSScopeViewControlling *replacement = descriptor ? scopeViewControllerForPluginDescriptor(*descriptor) : nullptr;
    if (!replacement && isMerge()) {
        // A merge of files no scope shows is resolved by choosing a side.
        replacement = TSUnsupportedMergeViewController::newViewController();
    } else if (!replacement) {
        auto *placeholder = TSPlaceholderViewController::newViewController();
        placeholder->setPlaceholderViewControllerMode(TSPlaceholderViewController::UnsupportedItem);
        replacement = placeholder;
    }
    // The replacement is built before it is known to be needed, because its class is part of the
    // comparison. If the installed scope stays, the new one has no owner yet and is deleted here.
    if (shouldReplaceScopeViewController(m_scopeViewController, replacement, descriptor))
        setScopeViewController(replacement);
    else
        delete dynamic_cast<QObject *>(replacement);
}

QWidget *TSScopeLoadingViewController::initialFirstResponder()
{
    auto *scope = dynamic_cast<TSViewController *>(m_scopeViewController);
    return scope ? scope->initialFirstResponder() : nullptr;
}

QList<QAction *> TSScopeLoadingViewController::itemsForMenuWithIdentifier(const QString &identifier)
{
    return m_scopeViewController ? m_scopeViewController->itemsForMenuWithIdentifier(identifier) : QList<QAction *>();
}

bool TSScopeLoadingViewController::isChangeset() const
{
    const TSDocumentViewController *view = documentViewController();
    return view && view->document() && view->document()->isChangeset();
}

bool TSScopeLoadingViewController::isMerge() const
{
    // The file list's document is the shown document, also before a document view is attached.
    if (const TSFileArrayController *files = fileArrayController(); files && files->document())
        return files->document()->isMerge();
    const TSDocumentViewController *view = documentViewController();
    return view && view->document() && view->document()->isMerge();
}

bool TSScopeLoadingViewController::shouldReplaceScopeViewController(const TSScopeViewControlling *current,
                                                                    const TSScopeViewControlling *replacement,
                                                                    const TSScopePluginDescriptor *descriptor) const
{
    if (!current)
        return true;
    if (!descriptor && dynamic_cast<const TSPlaceholderViewController *>(replacement))
        return true;
    // Without a descriptor the replacement is a placeholder or the merge view, and it is installed
    // anew even over one of its own kind. With one, a different identifier is enough to replace.
    if (!descriptor || descriptor->scopeIdentifier() != current->scopeIdentifier())
        return true;
    // The same scope in another class: a lone image's viewer gives way to the
    // comparison when the second image comes, and back when it goes.
    return typeid(*current) != typeid(*replacement);
}

void TSScopeLoadingViewController::setScopeViewController(TSScopeViewControlling *controller)
{
    if (controller == m_scopeViewController)
        return;
    if (TSScopeViewControlling *old = m_scopeViewController) {
        // The hook comes before any step of the removal, so a subclass still finds the old scope
        // with its parent, document view and represented object.
        willRemoveScopeViewController(old);
        old->setRepresentedObject(nullptr);
        if (auto *viewController = dynamic_cast<QKViewController *>(old))
            viewController->removeFromParentViewController();
        old->setDocumentViewController(nullptr);
        // Cleared before the delete, so that code run by the old controller's destruction can't
        // reach it through scopeViewController().
        m_scopeViewController = nullptr;
        delete dynamic_cast<QObject *>(old);
    }
    m_scopeViewController = controller;
    if (controller) {
        if (auto *viewController = dynamic_cast<QKViewController *>(controller))
            addChildViewController(viewController);
        controller->setDocumentViewController(documentViewController());
        // The order of these calls counts: the scope gets its document view and learns of the
        // deferral before the represented object gives it access to the files, so it doesn't begin
        // loading too early.
        if (m_defersContentUntilReady && !m_didBecomeReady && controller->answersSetContentLoadingDeferred())
            controller->setContentLoadingDeferred(true);
        controller->setRepresentedObject(m_fileArrayController ? this : nullptr);
        m_filePropertiesViewController->setScopeIdentifier(controller->scopeIdentifier());
    } else {
        m_didMarkScopeViewControllerAsReady = false;
    }
    updateUIForNewScopeViewController();
    // A scope installed after the host became ready, and not marked yet, is told here. One
    // installed earlier waits for setDidBecomeReady().
    if (m_didBecomeReady && shouldMarkCurrentScopeViewControllerAsReady())
        markScopeViewControllerAsReady();
    if (const MainMenuAdjustment &adjustment = mainMenuAdjustment())
        adjustment(view());
    setWindowKeyViewLoopNeedsRecalculation();
}

void TSScopeLoadingViewController::setDidBecomeReady(bool ready)
{
    m_didBecomeReady = ready;
    if (shouldMarkCurrentScopeViewControllerAsReady())
        markScopeViewControllerAsReady();
}

bool TSScopeLoadingViewController::shouldMarkCurrentScopeViewControllerAsReady() const
{
    return m_scopeViewController && !m_didMarkScopeViewControllerAsReady;
}

void TSScopeLoadingViewController::markScopeViewControllerAsReady()
{
    // Needs an installed scope; callers check that through
    // shouldMarkCurrentScopeViewControllerAsReady(). The deferral is lifted first, so a scope that
    // acts on the news of being ready is no longer held back.
    if (m_scopeViewController->answersSetContentLoadingDeferred())
        m_scopeViewController->setContentLoadingDeferred(false);
    m_scopeViewController->scopeViewControllerDidBecomeReady();
    m_didMarkScopeViewControllerAsReady = true;
    setWindowKeyViewLoopNeedsRecalculation();
}
