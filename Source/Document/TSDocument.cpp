/*
 * Holds the state that documents have in common and answers questions about content by asking the
 * active scope, so kind, layout style and diff reloading follow whichever scope is active at the
 * call. Resources are kept in step in two places: the resource manager, with the document as
 * owner, and the document's own list, which signals its changes. Edits are a signed count, and the
 * end of loading is announced when its flag turns true.
 */
#include "TSDocumentCloseCheck.h"
#include "TSDocumentCommands.h"
#include "TSDocumentComparisonSettings.h"
#include "TSDocumentController.h"
#include "TSDocumentCreationContext.h"
#include "TSDocumentFileLoading.h"
#include "TSDocumentSaver.h"
#include "TSDocumentViewController.h"
#include "TSDocumentWindowController.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSResource.h"
#include "TSResourceManager.h"
#include "TSScopeViewControllerRepresentedObject.h"
#include "TSScopeViewControlling.h"

// A string unique to this process and run, as the platform's process-wide
// unique strings are.
static QString globallyUniqueString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

TSDocument::TSDocument(QObject *parent)
    : QObject(parent)
    , m_guid(globallyUniqueString())
    , m_names(std::make_unique<TSDocumentNames>(*this))
    , m_resourceList(std::make_unique<TSDocumentResourceList>([this] { emit resourcesChanged(); }))
    , m_commands(new TSDocumentCommands(*this))
    , m_saver(new TSDocumentSaver(*this))
    , m_closeCheck(new TSDocumentCloseCheck(*this))
    , m_comparisonSettings(new TSDocumentComparisonSettings(*this))
    , m_fileLoading(new TSDocumentFileLoading(*this))
    , m_windows(std::make_unique<TSDocumentWindows>(*this))
{
}

TSDocument::~TSDocument()
{
    // The context is shared and may outlive the document, so its handler is cleared to keep it
    // from being called after this point.
    if (m_creationContext)
        m_creationContext->completionHandler = nullptr;
}

bool TSDocument::hasParentDocument() const
{
    return m_creationContext && m_creationContext->parentDocument;
}

int TSDocument::comparisonLayoutStyle() const
{
    const int type = documentType();
    if (type == FolderType)
        return 2;
    if (type == TextType) {
        // Text layouts add 3 to the tag: tags 0, 1 and 2 give 3, 4 and 5, while a tag of 7 falls
        // through to 1. The base documentType() answers TextType only when there is an active
        // scope, which this call relies on.
        const int tag = m_windows->activeScopeViewController()->detailViewControllerTag();
        if (tag >= 0 && tag < 3)
            return tag + 3;
    }
    return 1;
}

int TSDocument::documentType() const
{
    const TSScopeViewControlling *scope = m_windows->activeScopeViewController();
    if (!scope)
        return OtherType;
    const QString identifier = scope->scopeIdentifier();
    if (identifier == TSScopeViewControlling::TSTextScopeIdentifier)
        return TextType;
    if (identifier == TSScopeViewControlling::TSImageScopeIdentifier)
        return ImageType;
    if (identifier == TSScopeViewControlling::TSFileSystemItemScopeIdentifier)
        return FolderType;
    return OtherType;
}

void TSDocument::updateChangeCount(ChangeType change)
{
    switch (change) {
    case ChangeDone:
        ++m_changeCount;
        break;
    case ChangeUndone:
        // The count may go below zero: one undo after a clear gives -1, which still counts as
        // edited, and a following ChangeDone brings it back to 0.
        --m_changeCount;
        break;
    case ChangeCleared:
        m_changeCount = 0;
        break;
    }
    emit documentEditedStateDidChange(this);
}

void TSDocument::setHasLoadedInitially(bool loaded)
{
    if (m_hasLoadedInitially == loaded)
        return;
    m_hasLoadedInitially = loaded;
    // Going back to false is silent, but lets the next true announce the load again.
    if (!loaded)
        return;
    emit readyForDisplayInitially(this);
    emit pathBarLayoutChanged(this);
}

void TSDocument::addTSResources(const QList<std::shared_ptr<TSResource>> &resources)
{
    const auto toAdd = m_resourceList->resourcesToAddFromResources(resources);
    if (toAdd.isEmpty())
        return;
    // Registering comes before listing, so a listener to resourcesChanged() finds the new
    // resources already registered.
    TSResourceManager::sharedManager().registerResources(toAdd, this);
    for (const auto &resource : toAdd)
        m_resourceList->insertObjectInResourcesAtIndex(resource, m_resourceList->countOfResources());
}

void TSDocument::addTSResource(const std::shared_ptr<TSResource> &resource, int)
{
    // The qualified call skips virtual dispatch, so a subclass's override of the list version
    // isn't entered from here.
    TSDocument::addTSResources(QList{resource});
}

void TSDocument::addTSResources(const QList<std::shared_ptr<TSResource>> &resources, const QList<int> &)
{
    TSDocument::addTSResources(resources);
}

void TSDocument::removeAllTSResources()
{
    // This is a copy, because the loop empties the list that resources() refers to and the manager
    // still needs the entries afterwards.
    const auto removed = m_resourceList->resources();
    while (m_resourceList->countOfResources() > 0)
        m_resourceList->removeObjectFromResourcesAtIndex(m_resourceList->countOfResources() - 1);
    TSResourceManager::sharedManager().unregisterResources(removed, this);
}

void TSDocument::setShouldAutoSelectLastItem(bool autoSelect)
{
    // The choice is kept even when no file array is active, and shouldAutoSelectLastItem() answers
    // from it.
    m_shouldAutoSelectLastItem = autoSelect;
    if (TSFileArrayController *files = m_windows->activeFileArrayController())
        files->setAutoSelectNewObjects(autoSelect);
}

void TSDocument::invalidateDiffs()
{
    const TSScopeViewControlling *scope = m_windows->activeScopeViewController();
    if (!scope || scope->scopeIdentifier() != TSScopeViewControlling::TSTextScopeIdentifier)
        return;
    if (TSFileArrayController *files = m_windows->activeFileArrayController())
        files->reloadCurrentABComparison();
}

void TSDocument::encodeRestorableState(QVariantMap &state) const
{
    state.insert(GUIDStateKey, m_guid);
}

void TSDocument::restoreState(const QVariantMap &state)
{
    // A state without an identifier is never written; the document then keeps its own.
    const QVariant guid = state.value(GUIDStateKey);
    if (guid.typeId() == QMetaType::QString)
        m_guid = guid.toString();
}

QVariantMap TSDocument::currentDifferenceOptions() const
{
    return m_comparisonSettings->differenceOptions();
}
