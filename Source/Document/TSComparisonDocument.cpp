/*
 * Keeps a document's resources and its file list in step and lets the file URL, the display name
 * and the recents entry follow the files selected as A and B. Resources are added to the base
 * document first and then to the file array controller. Removal runs through the controller, which
 * reports to fileArrayControllerDidRemoveFile(); there the resource is unregistered, and the
 * document closes once its list is empty. Changes to a resource's content arrive through one
 * signal of the shared resource manager.
 */
#include "TSComparisonDocument.h"

#include "TSComparisonDocumentViewController.h"
#include "TSDocumentAlert.h"
#include "TSDocumentCloseCheck.h"
#include "TSDocumentController.h"
#include "TSDocumentCreationContext.h"
#include "TSDocumentViewController.h"
#include "TSExportFormatHelpers.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSGitResource.h"
#include "TSLPreferences.h"
#include "TSOrigin.h"
#include "TSResource.h"
#include "TSResourceManager.h"
#include "TSScopeCloseError.h"
#include "TSScopeViewControlling.h"
#include "TSWindowController.h"

#include "TSLRecentDocumentsManager.h"

#include <algorithm>

void TSComparisonDocument::registerDocumentClass()
{
    TSDocumentController::sharedDocumentController().registerDocumentClass(TSDocumentController::ComparisonDocumentType,
                                                                           [] { return new TSComparisonDocument(); });
    // Once, although the class may be registered again.
    static const bool stateCheckRegistered = [] {
        TSLRecentDocumentsManager::setRestorableStateCheck(
            TSLRecentDocumentsManager::DocumentClass::Comparison,
            [](const QVariantMap &state) { return canCreateDocumentFromRestorableState(state); });
        return true;
    }();
    // The variable exists only so that its initialiser runs once; its value is not read.
    Q_UNUSED(stateCheckRegistered);
}

TSComparisonDocument::TSComparisonDocument(QObject *parent)
    : TSDocument(parent)
    , m_fileArrayController(std::make_unique<TSFileArrayController>())
{
    // The controller gets a plain pointer back to this document, which the destructor clears
    // again.
    m_fileArrayController->setDocument(this);
    installFileListObservations();
    // One connection stands for an observation of every held resource: the
    // handler ignores resources the document does not hold.
    connect(&TSResourceManager::sharedManager(), &TSResourceManager::resourceDidBecomeDirty, this,
            &TSComparisonDocument::resourceDidBecomeDirty);
}

TSComparisonDocument::~TSComparisonDocument()
{
    // Disconnecting comes first, so that no list signal raised during the teardown reaches a
    // document that is half destroyed.
    m_fileArrayController->disconnect(this);
    m_fileArrayController->setDocument(nullptr);
}

void TSComparisonDocument::installFileListObservations()
{
    TSFileArrayController *files = m_fileArrayController.get();
    // One signal is connected straight to another, so isEmptyDocumentChanged is emitted for each
    // change of the list, even if the document was not empty before and is not empty after.
    connect(files, &TSFileArrayController::arrangedObjectsChanged, this, &TSComparisonDocument::isEmptyDocumentChanged);
    connect(files, &TSFileArrayController::selectionAChanged, this, &TSComparisonDocument::selectionADidChange);
    // A swap changes both sides: the document follows it once, through B.
    connect(files, &TSFileArrayController::selectionBChanged, this,
            &TSComparisonDocument::updateDocumentForFileSelectionChange);
}

void TSComparisonDocument::selectionADidChange()
{
    if (!m_fileArrayController->isSwapping())
        updateDocumentForFileSelectionChange();
}

// The name of one selected file: its file name, with the folder at which its
// path parts from the other file's when both have the same name.
static QString displayNameForComponent(const QVariantMap &component)
{
    const QString filename = component.value(TSDisplayComponentKey_filename).toString();
    const QString divergent = component.value(TSDisplayComponentKey_divergentPathComponent).toString();
    if (divergent.isEmpty())
        return filename;
    // The two-argument arg() fills both places in one pass, so a file name that itself contains
    // "%2" is not taken for a placeholder.
    return TSComparisonDocument::DivergentFileNameFormat.arg(filename, divergent);
}

QString TSComparisonDocument::ourDocumentDisplayName() const
{
    // A label takes precedence over the file names. The document type is added to it, except for
    // OtherType, where the label stands alone.
    if (!names().label().isEmpty()) {
        if (documentType() == OtherType)
            return names().label();
        return LabelledDisplayNameFormat.arg(names().label(), names().localizedDocumentType());
    }
    // The helper takes display infos, so the selected files are copied into a list of their base
    // type first.
    QList<std::shared_ptr<TSFileDisplayInfo>> selected;
    for (const auto &file : m_fileArrayController->selectedFiles())
        selected.append(file);
    const QList<QVariantMap> components = TSExportFormatHelpers::displayComponentsForFiles(selected);
    if (components.isEmpty())
        return DefaultDisplayName;
    QStringList names;
    for (const QVariantMap &component : components)
        names.append(displayNameForComponent(component));
    return names.join(SelectedFileNameSeparator);
}

// A list that is being cleaned up counts as empty although files may still be in it.
bool TSComparisonDocument::isEmptyDocument() const
{
    return m_fileArrayController->isCleaningUp() || m_fileArrayController->arrangedObjects().isEmpty();
}

// Versions from Git are exempt even when their resource is temporary, so comparing a file with a
// commit does not keep the document out of the recents.
static bool isTemporaryNonGitResource(const std::shared_ptr<TSResource> &resource)
{
    return resource->isTemporaryResource() && !dynamic_cast<const TSGitResource *>(resource.get());
}

bool TSComparisonDocument::documentShouldBeTrackedInRecents() const
{
    // One temporary file is enough to leave the whole document out, whatever the other files are.
    if (std::ranges::any_of(resources(), isTemporaryNonGitResource))
        return false;
    if (isEmptyDocument())
        return false;
    if (creationContext() && creationContext()->isExampleDocument)
        return false;
    return !hasParentDocument();
}

QString TSComparisonDocument::displayNameUsedByRecentDocument() const
{
    const auto selected = windows().selectedResources();
    // The special name is for a pair only; any other number of selected files gives the ordinary
    // name.
    if (selected.size() != 2)
        return ourDocumentDisplayName();
    bool comparesWithMostRecentVersions = false;
    QString fileName;
    for (const auto &resource : selected) {
        if (auto git = dynamic_cast<const TSGitResource *>(resource.get())) {
            // For notes.txt beside its default history version, the flag becomes true here and
            // fileName becomes "notes.txt" below, so the special format is used. With two Git
            // versions fileName stays null, and with two plain files the flag stays false; both
            // fall back to the ordinary name.
            comparesWithMostRecentVersions |= git->representsDefaultHistoryCommit();
            continue;
        }
        fileName = resource->displayName();
    }
    if (comparesWithMostRecentVersions && !fileName.isNull())
        return MostRecentVersionsFormat.arg(fileName);
    return ourDocumentDisplayName();
}

static std::shared_ptr<TSResource> nonTemporaryResourceOf(const std::shared_ptr<TSFile> &file)
{
    auto resource = file ? file->resource() : nullptr;
    return resource && !resource->isTemporaryResource() ? resource : nullptr;
}

// Side A is preferred, and B is used only if A has no file or a temporary one. If neither side
// qualifies, the URL becomes empty.
void TSComparisonDocument::updateFileURL()
{
    auto resource = nonTemporaryResourceOf(m_fileArrayController->selectionA());
    if (!resource)
        resource = nonTemporaryResourceOf(m_fileArrayController->selectionB());
    const QUrl candidate = resource ? resource->dataURL() : QUrl();
    // A missing path never equals another, so an empty URL is set again.
    const QString candidatePath = candidate.path();
    const QString currentPath = m_fileURL.path();
    if (!candidatePath.isEmpty() && candidatePath == currentPath)
        return;
    // readFromURL() accepts exactly this URL, so it changes even when there is no loaded window
    // whose file path could follow.
    m_fileURL = candidate;
    TSWindowController *controller = windows().windowController();
    if (controller && controller->isWindowLoaded())
        controller->window()->setWindowFilePath(candidate.toLocalFile());
}

void TSComparisonDocument::updateDocumentForFileSelectionChange()
{
    updateFileURL();
    names().updateDocumentDisplayName();
    // The URL and name are brought up to date in any case, but an empty selection or a clean-up
    // leaves the recents alone. The entry is noted last, when both are current.
    if (m_fileArrayController->hasNoSelection() || m_fileArrayController->isCleaningUp())
        return;
    TSDocumentController::sharedDocumentController().noteNewRecentDocument(this);
}

bool TSComparisonDocument::readFromURL(const QUrl &url, const QString &)
{
    // Only the document's own URL is accepted. Nothing is read from it here: the two shown files
    // are loaded again instead.
    if (url.isEmpty() || url != m_fileURL)
        return false;
    m_fileArrayController->reloadCurrentABComparison();
    return true;
}

// Shared path of both list versions of addTSResources(). A null spots pointer means that the
// caller gave no places, and selection is then left to the auto-select setting.
void TSComparisonDocument::addResourcesAsFiles(const QList<std::shared_ptr<TSResource>> &resources,
                                               const QList<int> *spots)
{
    QList<std::shared_ptr<TSResource>> newResources;
    // Has to be worked out before the base class adds the resources, because afterwards none of
    // them would count as new.
    for (const auto &resource : resources)
        if (!this->resources().contains(resource))
            newResources.append(resource);
    TSDocument::addTSResources(resources);
    if (spots) {
        m_fileArrayController->addObjects(resources, *spots);
    } else {
        // Set before the add, since it governs what happens to the objects added next.
        m_fileArrayController->setAutoSelectNewObjects(shouldAutoSelectLastItem());
        m_fileArrayController->addObjects(resources);
    }
    // Comes after the add, because the removal looks for the file object, and before the history
    // check, so that a file that is already deleted is not counted there.
    removeFilesOfDeletedResources(resources);
    checkAndAddFileHistoryResources(newResources);
}

// A lone file opened with the history setting on is shown against the
// version Git compares it with by default.
void TSComparisonDocument::checkAndAddFileHistoryResources(const QList<std::shared_ptr<TSResource>> &newResources)
{
    // Both counts matter. The first file gives 1 and 1 and gets a history version; a second one
    // gives 1 and 2 and does not; adding the first again gives 0 new resources and does nothing.
    if (newResources.size() == 1 && resources().size() == 1 && TSLPreferences::TSLFileHistoryAutoCompare().value())
        addFileHistoryResourceFor(newResources.first());
}

void TSComparisonDocument::addFileHistoryResourceFor(const std::shared_ptr<TSResource> &resource)
{
    if (m_restoring)
        return;
    m_fileArrayController->addDefaultHistoryObjectForFile(
        m_fileArrayController->findFileObjectForResource(resource.get()));
}

void TSComparisonDocument::addTSResources(const QList<std::shared_ptr<TSResource>> &resources)
{
    addResourcesAsFiles(resources, nullptr);
}

void TSComparisonDocument::addTSResources(const QList<std::shared_ptr<TSResource>> &resources, const QList<int> &spots)
{
    addResourcesAsFiles(resources, &spots);
}

void TSComparisonDocument::addTSResource(const std::shared_ptr<TSResource> &resource, int spot)
{
    // The single-resource way in: the place is always given, and neither the auto-select setting
    // nor the history check is involved.
    TSDocument::addTSResources(QList{resource});
    m_fileArrayController->addObject(resource, spot);
    removeFilesOfDeletedResources(QList{resource});
}

// A resource deleted before it arrived goes at once, as one deleted while shown does.
void TSComparisonDocument::removeFilesOfDeletedResources(const QList<std::shared_ptr<TSResource>> &resources)
{
    for (const auto &resource : resources)
        resourceDeletedDidChange(resource);
}

void TSComparisonDocument::resourceDeletedDidChange(const std::shared_ptr<TSResource> &resource)
{
    // Also called for resources that are fine, so it acts only on deleted ones. Removing the last
    // file this way closes the document.
    if (resource && resource->isDeleted())
        removeFileObjectForResource(resource.get());
}

// Through removeObjects(), the one removal that reports back, so that the
// file's resource leaves the document with it.
void TSComparisonDocument::removeFileObjectForResource(const TSResource *resource)
{
    if (auto file = m_fileArrayController->findFileObjectForResource(resource))
        m_fileArrayController->removeObjects({file});
}

bool TSComparisonDocument::isShownResource(const TSResource *resource) const
{
    // Compares addresses, so another resource object for the same path does not count as shown.
    const auto isShownBy
        = [resource](const std::shared_ptr<TSFile> &file) { return file && file->resource().get() == resource; };
    return isShownBy(m_fileArrayController->selectionA()) || isShownBy(m_fileArrayController->selectionB());
}

void TSComparisonDocument::resourceDidBecomeDirty(const std::shared_ptr<TSResource> &resource,
                                                  const QVariantMap &userInfo)
{
    // The manager reports every resource that becomes dirty, including those held only by other
    // documents.
    if (!resource || !resources().contains(resource))
        return;
    const QObject *savedDocument = userInfo.value(TSResourceManager::SavedDocumentKey).value<QObject *>();
    // The document that saved the file already holds what was written, so only the others mark
    // theirs. If userInfo names no document, the pointer is null, differs from this one, and the
    // file is marked.
    if (savedDocument != this)
        m_fileArrayController->markFileObjectsForResourceAsDirty(resource.get());
    // Also after this document's own save: the shown name may have changed with the file.
    if (isShownResource(resource.get()))
        names().updateDocumentDisplayName();
}

void TSComparisonDocument::removeAllTSResources()
{
    // The files may outlive their place in this document through other shared pointers, so their
    // pointer back to it is cleared first.
    for (const auto &file : m_fileArrayController->arrangedObjects())
        file->setDocument(nullptr);
    TSDocument::removeAllTSResources();
}

void TSComparisonDocument::removeFile(const std::shared_ptr<TSFile> &file)
{
    file->setDocument(nullptr);
    TSDocument::removeFile(file);
    m_fileArrayController->removeObjects({file});
}

// Returns the resource that the file uses afterwards: the new one, or oldResource if no file held
// it or none could be made for fileURL.
std::shared_ptr<TSResource> TSComparisonDocument::replaceResource(const std::shared_ptr<TSResource> &oldResource,
                                                                  const QUrl &fileURL)
{
    const auto &files = m_fileArrayController->arrangedObjects();
    const auto found = std::ranges::find_if(files, [&](const auto &file) { return file->resource() == oldResource; });
    if (found == files.end())
        return oldResource;
    // A shared pointer of its own keeps the file alive through the steps below, independent of the
    // list.
    const std::shared_ptr<TSFile> file = *found;
    // A file saved under another name keeps the origin that brought it in.
    const TSOriginValue origin
        = oldResource->isTemporaryResource() ? TSOrigin::SavedTemporaryFile : oldResource->origin();
    // Made before anything is changed, so a failure leaves the document with its old resource,
    // still registered. A temporary file that is saved gets the saved origin, while a dropped one
    // stays dropped.
    auto newResource = TSResource::resourceWithURL(fileURL, origin);
    if (!newResource)
        return oldResource;
    TSResourceManager &manager = TSResourceManager::sharedManager();
    // The new resource is registered and listed before the old one is taken out, so at no point in
    // between does the document lack one for this file.
    manager.registerResource(newResource, this);
    resourceList().addPrimitiveResource(newResource);
    // The saved file holds what the side shows, so nothing is read again.
    file->setResourceKeepingShownData(newResource);
    resourceList().removePrimitiveResource(oldResource);
    manager.unregisterResource(oldResource, this);
    // The list still holds the same file objects, so the controller has not noticed a change; its
    // observers are told by hand.
    emit m_fileArrayController->arrangedObjectsChanged();
    // The shown file's name and path changed with its resource.
    if (isShownResource(newResource.get()))
        updateDocumentForFileSelectionChange();
    return newResource;
}

static bool isHistoryVersionOf(const std::shared_ptr<TSFile> &file, const std::shared_ptr<TSResource> &resource)
{
    // For a plain file the cast gives null and the answer is false.
    const auto git = std::dynamic_pointer_cast<TSGitResource>(file->resource());
    return git && git->parentResource() == resource;
}

void TSComparisonDocument::fileArrayControllerDidRemoveFile(TSFileArrayController &files,
                                                            const std::shared_ptr<TSFile> &file)
{
    // This pointer keeps the resource alive after the document has let go of it, since the search
    // for history versions below still compares against it.
    const auto resource = file->resource();
    if (resource) {
        const qsizetype index = resources().indexOf(resource);
        // The index is -1 if the resource has already left the list, and then only its
        // registration is undone.
        if (index >= 0)
            resourceList().removeObjectFromResourcesAtIndex(index);
        TSResourceManager::sharedManager().unregisterResource(resource, this);
    }
    if (files.arrangedObjects().isEmpty()) {
        // A comparison without files does not stay open. Nothing may follow this call, because the
        // document has been handed over for removal.
        close();
        return;
    }
    // The history versions made from a removed file go with it.
    if (!resource)
        return;
    // Collected first, because each removal changes the list that this loop walks through.
    QList<std::shared_ptr<TSFile>> historyVersions;
    for (const auto &remaining : files.arrangedObjects())
        if (isHistoryVersionOf(remaining, resource))
            historyVersions.append(remaining);
    // Each removal leads back into this method. With a file and two versions of it, removing the
    // file collects both; the first goes and leaves one, the second empties the list, and that
    // inner call closes the document.
    for (const auto &version : historyVersions)
        removeFileObjectForResource(version->resource().get());
}

void TSComparisonDocument::close()
{
    // No close check runs here; asking the user is the part of canCloseDocument(), before this is
    // called.
    TSDocumentController::sharedDocumentController().removeDocument(this);
}

void TSComparisonDocument::makeViewControllerForMainWindowController(TSMainWindowController *)
{
    TSComparisonDocumentViewController *controller = TSComparisonDocumentViewController::newViewController();
    windows().setDocumentViewController(controller);
    controller->setRepresentedObject(this);
}

void TSComparisonDocument::canCloseDocumentKeepingWindow(std::function<void(bool)> completion)
{
    // The same check as in canCloseDocument(): for this class it makes no difference whether the
    // window stays.
    closeCheck().runCloseCheck(std::move(completion));
}

void TSComparisonDocument::canCloseDocument(std::function<void(bool shouldClose)> completion)
{
    closeCheck().runCloseCheck(std::move(completion));
}

void TSComparisonDocument::reloadFromDisk()
{
    m_fileArrayController->reloadCurrentABComparison();
}

void TSComparisonDocument::showCriticalAlert(const QString &messageText, const QString &informativeText,
                                             const QStringList &buttons, std::function<void(int)> completion)
{
    TSShowDocumentAlert(*this, QMessageBox::Critical, messageText, informativeText, buttons, std::move(completion));
}
