/*
 * Turns a changeset model into a document: the model fills an item array controller, and the item
 * selected there decides the file URL, the subtitle and the side labels. Recents, restoring,
 * naming and titles all draw on configuration(), which takes the run's description from the model
 * or, for a live working copy, from the source. Unsaved work is found by asking the files held in
 * the opened tabs, and closing, the edit dot and saving all rest on that lookup.
 * registerDocumentClass() has to run first, since it hands the document controller, the recents
 * and the openers the callbacks by which they reach this class.
 */
#include "TSChangesetDocument.h"

#include "TSChangesetSidebarContainerViewController.h"

#include "TSDocumentSaver.h"
#include "TSLRecentDocumentsManager.h"

#include "TGCChangesetDocumentTracker.h"
#include "TGCDifftoolConfiguration.h"
#include "TSChangesetDocumentViewController.h"
#include "TSChangesetInspector.h"
#include "TSChangesetItemArrayController.h"
#include "TSChangesetModel.h"
#include "TSChangesetModelNotificationCenter.h"
#include "TSChangesetOpening.h"
#include "TSDataType.h"
#include "TSDifftoolChangesetSource.h"
#include "TSDocumentAlert.h"
#include "TSDocumentController.h"
#include "TSDocumentCreationContext.h"
#include "TSExportOperation.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLChangesetTabViewController.h"
#include "TSLGitRepository.h"
#include "TSLHexUtils.h"
#include "TSLHistoryChangesetOpener.h"
#include "TSLPathDisplayString.h"
#include "TSPlainTextRep.h"
#include "TSResourceManager.h"
#include "TSScopeLoadingViewController.h"

#include <QCborValue>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Other classes receive function objects here instead of calling this class directly: the
// controller gets a factory, the exporter a label provider, the recents a reader and a check of
// stored states, and the history its opener.
void TSChangesetDocument::registerDocumentClass()
{
    TSDocumentController::sharedDocumentController().registerDocumentClass(TSDocumentController::ChangesetDocumentType,
                                                                           [] { return new TSChangesetDocument(); });
    installDifftoolTracking();
    TSExportOperation::setSuggestedLabelProvider(
        [](QObject *document, const QString &selectedItemName) -> std::optional<QString> {
            const auto *changeset = qobject_cast<TSChangesetDocument *>(document);
            // Another kind of document, or a changeset document still without a model, gives no
            // suggestion at all, which differs from suggesting an empty label.
            if (!changeset || !changeset->changesetModel())
                return std::nullopt;
            return TSChangesetInspector::suggestedLabelForChangeset(*changeset->changesetModel(), selectedItemName);
        });
    TSLRecentDocument::setDifftoolConfigurationReader(&TSChangesetDocument::difftoolConfigurationFromRestorableState);
    TSDocumentController::sharedDocumentController().setChangesetOpener([](const auto &configuration) {
        return TSChangesetOpening::openChangesetForConfiguration(
            configuration, nullptr, [configuration](TSDocument *document, const std::optional<PLError> &error) {
                TSChangesetOpening::handleOpenError(error, configuration, document);
            });
    });
    TSLHistoryChangesetOpener::setOpener([](const auto &configuration, TSFileArrayControllerDocument *parent) {
        TSChangesetOpening::openChangesetForConfiguration(configuration, dynamic_cast<TSDocument *>(parent));
    });
    // Once, although the class may be registered again.
    static const bool stateCheckRegistered = [] {
        TSLRecentDocumentsManager::setRestorableStateCheck(
            TSLRecentDocumentsManager::DocumentClass::Changeset,
            [](const QVariantMap &state) { return canCreateDocumentFromRestorableState(state, nullptr); });
        return true;
    }();
    Q_UNUSED(stateCheckRegistered);
}

// Reading and replacing go through the same lookup, so the tracker sees one configuration whether
// the model already sits in the document or still only in the creation context. With neither,
// reading gives null and replacing does nothing.
void TSChangesetDocument::installDifftoolTracking()
{
    // The model a difftool run opened, also before the intake hands it to its document.
    const auto changesetModel
        = [](TSChangesetDocument *document, const std::shared_ptr<TSDocumentCreationContext> &context) {
              std::shared_ptr<TSChangesetModel> model = document->changesetModel();
              return model || !context ? model : context->initialChangeset;
          };
    TGCChangesetDocumentTracker::setChangesetDocuments({
        [](TSDocument *document) { return qobject_cast<TSChangesetDocument *>(document); },
        [](TSChangesetDocument *document) -> TSDocument * { return document; },
        [changesetModel](TSChangesetDocument *document, const std::shared_ptr<TSDocumentCreationContext> &context) {
            const std::shared_ptr<TSChangesetModel> model = changesetModel(document, context);
            return model ? model->difftoolConfiguration() : nullptr;
        },
        [changesetModel](TSChangesetDocument *document, const std::shared_ptr<TSDocumentCreationContext> &context,
                         const TGCDifftoolConfiguration::Pointer &configuration) {
            if (const std::shared_ptr<TSChangesetModel> model = changesetModel(document, context))
                model->replaceDifftoolConfigurationWithKnownEquivalentConfiguration(configuration);
        },
        [](QObject *receiver,
           std::function<void(TSChangesetDocument *, const TGCDifftoolConfiguration::Pointer &)> handler) {
            // The receiver is the connection's context object, so the handler is dropped when the
            // receiver is destroyed and needs no separate disconnect.
            QObject::connect(&TSChangesetModel::defaultNotificationCenter(),
                             &TSChangesetModelNotificationCenter::liveChangesetDidAnswerDifftool, receiver,
                             std::move(handler));
        },
    });
}

TSChangesetDocument::TSChangesetDocument(QObject *parent)
    : TSDocument(parent)
    , m_changesetArrayController(std::make_unique<TSChangesetItemArrayController>())
{
    m_changesetArrayController->setObjectClass(QStringLiteral("TSChangesetItem"));
    m_changesetArrayController->setSelectsInsertedObjects(false);
    m_changesetArrayController->setClearsFilterPredicateOnInsertion(false);
    // Emptiness is computed from the filtered items and never stored, so each rearrangement has to
    // be announced as a possible change of isEmptyDocument().
    connect(m_changesetArrayController.get(), &TSDiffableArrayController::arrangedObjectsChanged, this,
            &TSChangesetDocument::isEmptyDocumentChanged);
    connect(m_changesetArrayController.get(), &TSDiffableArrayController::selectionChanged, this,
            &TSChangesetDocument::changesetArrayControllerSelectionChanged);
}

// Both sources of signals are cut off before the members go. QObject would drop the connections
// only in its own destructor, after this class's members are destroyed, and a late selection or
// arrangement signal would then reach a partly destroyed document. The model is shared and may
// outlive the document.
TSChangesetDocument::~TSChangesetDocument()
{
    disconnect(m_statusConnection);
    m_changesetArrayController->disconnect(this);
}

// A live working copy's model is passed over, and its configuration comes from the source given
// through setSource(). The result is null when neither has one, so callers test it before use.
std::shared_ptr<TGCDifftoolConfiguration> TSChangesetDocument::configuration() const
{
    if (m_changesetModel && !m_changesetModel->isLiveWorkingCopyChangeset())
        return m_changesetModel->difftoolConfiguration();
    return m_source ? m_source->configuration() : nullptr;
}

// The old model's connection is cut before the new model takes its place, and the cached
// application name is cleared because it belongs to the old model's process. With a null model the
// array controller is emptied of its model too, but the method then stops before any connection or
// name update.
void TSChangesetDocument::setChangesetModel(const std::shared_ptr<TSChangesetModel> &model)
{
    disconnect(m_statusConnection);
    m_changesetModel = model;
    m_originatingApplicationName.reset();
    m_changesetArrayController->setChangesetModel(model);
    // Only a changeset that isn't live gets a source built here. For a live or null model the
    // present source stays, so one set through setSource() survives this call.
    if (model && !model->isLiveWorkingCopyChangeset())
        m_source = std::make_shared<TSDifftoolChangesetSource>(model->difftoolConfiguration(),
                                                               model->associatedProcessInfo());
    if (!model)
        return;
    // The model may change its status on the staging thread.
    m_statusConnection = connect(model.get(), &TSChangesetModel::statusChanged, this,
                                 &TSChangesetDocument::changesetModelStatusDidChange, Qt::QueuedConnection);
    // The model may have finished before the connection was made, in which case no signal would
    // follow, so the present status is handled at once.
    changesetModelStatusDidChange();
    names().updateDocumentDisplayName();
}

// The status is read from the current model, not from the signal. A queued call that arrives after
// the model was replaced or removed therefore acts on what the document holds now.
void TSChangesetDocument::changesetModelStatusDidChange()
{
    if (m_changesetModel && m_changesetModel->status() == TSChangesetModel::Finished)
        TSDocumentController::sharedDocumentController().noteNewRecentDocument(this);
}

TSChangesetItem::Pointer TSChangesetDocument::selectedChangesetItem() const
{
    return m_changesetArrayController->firstSelectedChangesetItem();
}

void TSChangesetDocument::revealChangedItemsForRelativePaths(const QStringList &relativePaths)
{
    auto *controller = qobject_cast<TSChangesetDocumentViewController *>(windows().documentViewController());
    if (TSChangesetSidebarContainerViewController *sidebar = controller ? controller->sidebarViewController() : nullptr)
        sidebar->revealChangedItemsForRelativePaths(relativePaths);
}

// The window's content shows the selected item; the names that follow it are the document's.
void TSChangesetDocument::changesetArrayControllerSelectionChanged()
{
    // The file URL comes first because changesetSubtitle() reads it, and listeners to
    // subtitleChanged may ask for the subtitle at once.
    updateFileURL();
    names().updateDocumentDisplayName();
    emit subtitleChanged(this);
}

void TSChangesetDocument::makeViewControllerForMainWindowController(TSMainWindowController *)
{
    TSChangesetDocumentViewController *controller = TSChangesetDocumentViewController::newViewController();
    windows().setDocumentViewController(controller);
    controller->setDocument(this);
    controller->setRepresentedObject(m_changesetArrayController.get());
    updateFileURL();
    names().updateDocumentDisplayName();
}

// The count is taken after filtering, so a changeset whose items are all filtered out counts as
// empty too.
bool TSChangesetDocument::isEmptyDocument() const
{
    return !m_changesetArrayController->filterKeepsMoreThan(0);
}

static bool isInvokedByGit(const TSChangesetModel &model)
{
    return TSChangesetInspector::toolForChangeset(model) == TSChangesetInspector::Git;
}

// The outer optional says whether the lookup was done, the inner one whether it found an
// application. The model must not be null; both callers check that first.
std::optional<QString> TSChangesetDocument::originatingApplicationName() const
{
    if (!m_originatingApplicationName) {
        const auto application
            = TSChangesetInspector::originatingApplicationForProcess(m_changesetModel->associatedProcessInfo());
        // Emplacing an empty inner optional records "looked up, none found". Assigning
        // std::nullopt to the member would leave it unset and repeat the costly lookup on each
        // call.
        m_originatingApplicationName.emplace(application ? std::optional<QString>(application->entry.name)
                                                         : std::nullopt);
    }
    return *m_originatingApplicationName;
}

bool TSChangesetDocument::documentShouldBeTrackedInRecents() const
{
    // The model has to be tested before isInvokedByGit() below dereferences it.
    if (!m_changesetModel || m_changesetModel->countOfChangesetItems() == 0)
        return false;
    const auto &context = creationContext();
    if ((context && context->isExampleDocument) || hasParentDocument() || !isInvokedByGit(*m_changesetModel))
        return false;
    // A run the application started itself is worth keeping only when it compares branches.
    if (originatingApplicationName() == ApplicationName) {
        const auto configuration = this->configuration();
        return configuration && configuration->isBranchConfiguration();
    }
    return true;
}

// Title and subtitle complement each other. A run on the file main.cpp in the repository app is
// titled "main.cpp" with the subtitle "app"; a run without a file is titled "app" with a subtitle
// such as "3 Items".
QString TSChangesetDocument::titleUsedByRecentDocument() const
{
    const auto configuration = this->configuration();
    if (!configuration)
        return displayNameUsedByRecentDocument();
    const QString file = configuration->fileString();
    return file.isEmpty() ? configuration->repositoryString() : file;
}

QString TSChangesetDocument::subtitleUsedByRecentDocument() const
{
    const auto configuration = this->configuration();
    if (!configuration)
        return names().subtitle();
    if (!configuration->fileString().isEmpty())
        return configuration->repositoryString();
    const qsizetype count = m_changesetModel ? m_changesetModel->countOfChangesetItems() : 0;
    return count == 1 ? tr(OneItem) : tr(SeveralItems).arg(count);
}

QString TSChangesetDocument::pathDisplayStringUsedByRecentDocument() const
{
    const auto configuration = this->configuration();
    return configuration ? TSLPathDisplayString(configuration->workingDirectoryURL()) : NotAvailablePath;
}

// Documents without a configuration all give 0, so that value doesn't tell them apart.
quint64 TSChangesetDocument::changesetResourcePathsHash() const
{
    const auto configuration = this->configuration();
    return configuration ? configuration->hash() : 0;
}

// The flag is written for each changeset, the archive only for a git run with a configuration. A
// state with the flag alone is refused by canCreateDocumentFromRestorableState(), so such a
// changeset isn't restored from it.
void TSChangesetDocument::encodeChangesetRestorableState(QVariantMap &state) const
{
    encodeRestorableState(state);
    state.insert(IsChangesetDocumentKey, true);
    if (m_changesetModel && isInvokedByGit(*m_changesetModel)) {
        if (const auto configuration = this->configuration())
            state.insert(DifftoolConfigurationKey, configuration->encode().toCborValue().toCbor());
    }
}

std::shared_ptr<TGCDifftoolConfiguration>
TSChangesetDocument::difftoolConfigurationFromRestorableState(const QVariantMap &state)
{
    // Stored states come from the settings file: the flag and the archive are read only with their own types.
    const QVariant flag = state.value(IsChangesetDocumentKey);
    const QVariant stored = state.value(DifftoolConfigurationKey);
    if (flag.typeId() != QMetaType::Bool || !flag.toBool() || stored.typeId() != QMetaType::QByteArray)
        return nullptr;
    const QCborValue archive = QCborValue::fromCbor(stored.toByteArray());
    // An archive whose top level isn't a map is refused here, before decode() sees it.
    return archive.isMap() ? TGCDifftoolConfiguration::decode(archive.toMap()) : nullptr;
}

// Restoring needs both a readable configuration and a working directory that passes validation.
// The error pointer may be null, as it is when the recents only ask whether a state can be
// restored.
bool TSChangesetDocument::canCreateDocumentFromRestorableState(const QVariantMap &state, PLError *error)
{
    const auto configuration = difftoolConfigurationFromRestorableState(state);
    if (!configuration) {
        if (error)
            *error = PLError(PLError::CocoaDomain, NoStoredConfigurationErrorCode);
        return false;
    }
    // The validator takes the list by pointer and may change it; only its verdict is used here.
    std::optional<QList<QUrl>> urls = QList<QUrl>{configuration->workingDirectoryURL()};
    return TSResourceManager::validateURLsForResourceCreation(&urls, false, error);
}

// Besides returning the name, this refreshes m_defaultSubtitle, which changesetSubtitle() falls
// back to. The configuration's name wins; the label made from the selected item serves only when
// there is no configuration.
QString TSChangesetDocument::ourDocumentDisplayName() const
{
    if (!m_changesetModel)
        return QString();
    if (const auto application = originatingApplicationName())
        m_defaultSubtitle = tr(ViaFormat).arg(*application);
    if (const auto configuration = this->configuration())
        return configuration->displayName();
    const TSChangesetItem::Pointer selected = selectedChangesetItem();
    return TSChangesetInspector::suggestedLabelForChangeset(*m_changesetModel,
                                                            selected ? selected->displayName() : QString());
}

// The first part is the selected item's name, or "No Selection" when items are listed but none is
// selected. With no items listed it is the name of the file URL, and if that is empty too, the
// "Via" text. The separator appears only between two non-empty parts: "a.cpp" with the base
// "edited" gives "a.cpp - edited", and without a base just "a.cpp".
QString TSChangesetDocument::changesetSubtitle() const
{
    QString result = m_fileURL.isEmpty() ? QString() : QFileInfo(m_fileURL.path()).fileName();
    if (m_changesetArrayController->filterKeepsMoreThan(0)) {
        const TSChangesetItem::Pointer selected = selectedChangesetItem();
        result = selected ? selected->displayName() : tr(NoSelection);
    }
    if (result.isEmpty())
        result = m_defaultSubtitle;
    const QString separator = !result.isEmpty() && !m_baseSubtitle.isEmpty() ? SubtitleSeparator : QString();
    return result + separator + m_baseSubtitle;
}

void TSChangesetDocument::setChangesetSubtitle(const QString &subtitle)
{
    // An empty and a null QString compare equal, so null is tested apart. Passing a null string
    // emits the signal each time, even when nothing changed.
    if (subtitle == m_baseSubtitle && !subtitle.isNull())
        return;
    m_baseSubtitle = subtitle;
    emit subtitleChanged(this);
}

// The search runs from the last side to the first and takes a side that isn't temporary and has a
// data URL. With a temporary first side and a real second one, the second is chosen; when both are
// temporary, the first side's URL is the fallback.
static QUrl firstSideFileURL(const TSChangesetItem &item)
{
    const auto &resources = item.resources();
    for (auto resource = resources.crbegin(); resource != resources.crend(); ++resource) {
        if (*resource && !(*resource)->isTemporaryResource() && !(*resource)->dataURL().isEmpty())
            return (*resource)->dataURL();
    }
    return resources.isEmpty() || !resources.first() ? QUrl() : resources.first()->dataURL();
}

void TSChangesetDocument::updateFileURL()
{
    const TSChangesetItem::Pointer item = selectedChangesetItem();
    QUrl url;
    // With a working copy root the path is built from the root and the first side's relative path:
    // "/w/app" and "src/a.cpp" give "/w/app/src/a.cpp", even if that side is itself a temporary
    // snapshot. Without a root, a side's own URL is used.
    if (item && m_changesetModel && !m_changesetModel->workingCopyRoot().isEmpty() && !item->resources().isEmpty()
        && item->resources().first()) {
        url = QUrl::fromLocalFile(
            QDir(m_changesetModel->workingCopyRoot()).filePath(item->resources().first()->relativePath()));
    } else if (item) {
        url = firstSideFileURL(*item);
    }
    // Only the paths are compared, so a selection change that leads to the same path causes no
    // path bar update. With nothing selected the URL is empty, which clears an earlier path.
    if (url.path() == m_fileURL.path())
        return;
    m_fileURL = url;
    emit pathBarLayoutChanged(this);
}

// Only the outer sides get a label; a middle one of three gives an empty string. With exactly two
// revisions the label is the side's short hash in brackets, otherwise "(A)" or "(B)". If an item
// has a single resource it is both first and last, and is labelled as the first.
QString TSChangesetDocument::contextInformationForChangesetResource(const TSResource *resource) const
{
    const TSChangesetItem::Pointer item = selectedChangesetItem();
    if (!item || item->resources().isEmpty())
        return QString();
    const auto &resources = item->resources();
    const bool first = resources.first().get() == resource;
    const bool last = resources.last().get() == resource;
    if (!first && !last)
        return QString();
    const auto configuration = this->configuration();
    const auto revisions = configuration ? configuration->revisions() : std::nullopt;
    if (revisions && revisions->size() == 2)
        return RevisionSideLabelFormat.arg(shortHash(first ? revisions->first() : revisions->last()));
    return first ? SideALabel : SideBLabel;
}

// A resource for which no opened item has a file counts as unedited, since edits live in the file
// objects.
bool TSChangesetDocument::isDocumentEditedForResource(const TSResource &resource) const
{
    const std::shared_ptr<TSFile> file = changesetFileForResource(&resource);
    return file && file->hasUnsavedChanges();
}

// Each opened item keeps its files, with their edits, in its own tab: the
// shown item's are not the only ones.
std::shared_ptr<TSFile> TSChangesetDocument::changesetFileForResource(const TSResource *resource) const
{
    // The shown comparison is asked first; the tabs are searched in order only when it lacks the
    // resource. Tabs with another kind of view controller, or without a file array controller, are
    // passed over.
    if (std::shared_ptr<TSFile> shown = windows().fileForResource(resource))
        return shown;
    const auto *content = qobject_cast<TSChangesetDocumentViewController *>(windows().documentViewController());
    const TSLChangesetTabViewController *tabs = content ? content->tabViewController() : nullptr;
    if (!tabs)
        return nullptr;
    for (const TSLChangesetTabViewItem::Pointer &tab : tabs->tabViewItems()) {
        const auto *host = qobject_cast<TSScopeLoadingViewController *>(tab->viewController());
        const TSFileArrayController *files = host ? host->fileArrayController() : nullptr;
        if (std::shared_ptr<TSFile> file = files ? files->findFileObjectForResource(resource) : nullptr)
            return file;
    }
    return nullptr;
}

QList<TSChangesetItem::Pointer> TSChangesetDocument::changesetItemsWithUnsavedChanges() const
{
    QList<TSChangesetItem::Pointer> modified;
    for (const TSChangesetItem::Pointer &item : m_changesetArrayController->filteredChangesetItems()) {
        if (TSChangesetItem::isChangesetItemModified(*item, *this))
            modified.append(item);
    }
    return modified;
}

bool TSChangesetDocument::documentShouldShowEditDot() const
{
    const TSChangesetItem::Pointer item = selectedChangesetItem();
    // For items of three or more resources the base class decides. With fewer, an edit on either
    // side is enough to show the dot.
    if (!item || item->resources().size() >= 3)
        return TSDocument::documentShouldShowEditDot();
    return std::ranges::any_of(item->resources(), [this](const std::shared_ptr<TSResource> &resource) {
        return resource && isDocumentEditedForResource(*resource);
    });
}

void TSChangesetDocument::setHasLoadedInitially(bool loaded)
{
    TSDocument::setHasLoadedInitially(loaded);
    emit documentEditedStateDidChange(this);
}

QList<QUrl> TSChangesetDocument::urlsOfResourcesWithUnsavedChanges(bool onlyModified) const
{
    const QList<TSChangesetItem::Pointer> items
        = onlyModified ? changesetItemsWithUnsavedChanges() : m_changesetArrayController->filteredChangesetItems();
    QList<QUrl> urls;
    for (const TSChangesetItem::Pointer &item : items) {
        for (const std::shared_ptr<TSResource> &resource : item->resources()) {
            // An edited item can have one edited and one untouched side, so the sides are tested
            // again and only the edited one is listed.
            if (!resource || (onlyModified && !isDocumentEditedForResource(*resource)))
                continue;
            const QUrl url = resource->displayURL();
            if (!url.isEmpty())
                urls.append(url);
        }
    }
    return urls;
}

std::optional<QString> TSChangesetDocument::adjustedCloseAlertString(const QString &original,
                                                                     const QList<QUrl> &relevantURLs) const
{
    const QString root = m_changesetModel ? m_changesetModel->workingCopyRoot() : QString();
    // The path is cleaned first because a trailing slash would leave an empty file name: "/w/app/"
    // becomes "/w/app" and gives "app".
    QString folder = root.isEmpty() ? QString() : QFileInfo(QDir::cleanPath(root)).fileName();
    // Curly quotes inside the folder's name are removed so that they don't clash with the pair put
    // around it below.
    folder.remove(u'“').remove(u'”');
    if (folder.isEmpty() || relevantURLs.isEmpty())
        return std::nullopt;
    const QString quoted = QStringLiteral("“%1”").arg(folder);
    // One or two files keep the original question with the folder added: "Save a.cpp?" becomes
    // "Save a.cpp in “app”?". From three on, the files are counted instead of named.
    if (relevantURLs.size() <= 2) {
        QString question = original;
        if (question.endsWith(u'?'))
            question.chop(1);
        // Both arguments are filled in one call, so a "%2" that happens to be part of a file name
        // in the question isn't taken for a placeholder.
        return QStringLiteral("%1 in %2?").arg(question, quoted);
    }
    return tr(ManyDocumentsCloseFormat).arg(relevantURLs.size()).arg(quoted);
}

void TSChangesetDocument::canCloseDocument(std::function<void(bool shouldClose)> completion)
{
    const QList<QUrl> unsaved = urlsOfResourcesWithUnsavedChanges(true);
    if (unsaved.isEmpty()) {
        completion(true);
        return;
    }
    const QString original = SaveChangesMessageFormat.arg(QuotedNameFormat.arg(names().displayName()));
    // Save writes every edited file of the changeset, not only the shown item's.
    const AlertTexts texts{adjustedCloseAlertString(original, unsaved).value_or(original),
                           SaveChangesInformativeText,
                           {SaveButton, DontSaveButton, CancelButton}};
    // The alert may be answered after the document is gone, so the callback holds a guarded
    // pointer and answers false in that case.
    QPointer<TSChangesetDocument> self(this);
    runAlert(QMessageBox::Warning, texts, [self, completion](int button) {
        // The numbers follow the order of the buttons above: 0 saves, 1 discards, 2 cancels. A
        // negative number counts as cancel.
        if (!self || button < 0 || button == 2) {
            completion(false);
            return;
        }
        // Discarding returns true without saving, as the right side isn't evaluated. Saving closes
        // only if saveAllModifiedFiles() succeeds, so a failed write or an edited temporary file
        // keeps the document open.
        completion(button == 1 || self->saveAllModifiedFiles());
    });
}

void TSChangesetDocument::saveChangesetDocument(QObject *)
{
    saveAllModifiedFiles();
}

bool TSChangesetDocument::saveAllModifiedFiles()
{
    // While the flag is set, resourcesToBeWritten() lists the edited files of the changeset
    // instead of the shown comparison's. It has to be cleared before either return, or later
    // callers would get the wider list.
    m_saveAllModifiedFilesInChangeset = true;
    PLError error;
    const bool written = writeAllModifiedFiles(&error);
    m_saveAllModifiedFilesInChangeset = false;
    if (!written) {
        presentError(error);
        return false;
    }
    // This has to follow the write: files written in place have had their change count cleared,
    // while temporary ones were skipped and still count as edited.
    const QList<std::shared_ptr<TSResource>> temporary = editedTemporaryResources();
    if (temporary.isEmpty())
        return true;
    // Their edits are still here: the window stays until the user drops them.
    runAlert(
        QMessageBox::Warning,
        {TemporarySideMessageFormat.arg(QuotedNameFormat.arg(temporary.first()->displayName())), QString(), {tr("OK")}},
        [](int) {});
    return false;
}

QList<std::shared_ptr<TSResource>> TSChangesetDocument::resourcesToBeWritten() const
{
    return m_saveAllModifiedFilesInChangeset ? editedResources() : TSDocument::resourcesToBeWritten();
}

QList<std::shared_ptr<TSResource>> TSChangesetDocument::editedResources() const
{
    QList<std::shared_ptr<TSResource>> resources;
    for (const TSChangesetItem::Pointer &item : changesetItemsWithUnsavedChanges()) {
        for (const std::shared_ptr<TSResource> &resource : item->resources()) {
            if (resource && isDocumentEditedForResource(*resource))
                resources.append(resource);
        }
    }
    return resources;
}

// Only the edited ones: the shown comparison's unedited snapshot of a side
// must not hold the window open.
QList<std::shared_ptr<TSResource>> TSChangesetDocument::editedTemporaryResources() const
{
    QList<std::shared_ptr<TSResource>> temporary;
    for (const std::shared_ptr<TSResource> &resource : editedResources()) {
        if (resource->isTemporaryResource())
            temporary.append(resource);
    }
    return temporary;
}

// Each edited text keeps its edits in its file's loaded text, whether or not
// its item is shown; a temporary file is never written in place.
bool TSChangesetDocument::writeAllModifiedFiles(PLError *error)
{
    // The list is complete before the first write, so clearing a file's edited state inside the
    // loop doesn't affect which resources are visited.
    for (const std::shared_ptr<TSResource> &resource : resourcesToBeWritten()) {
        // The lookup finds a file here because the list was built from resources whose file was
        // found, by this same method, to have unsaved changes. This holds only while
        // saveAllModifiedFiles() has its flag set.
        const auto file = changesetFileForResource(resource.get());
        const auto text = std::dynamic_pointer_cast<TSPlainTextRep>(
            file->dataForDataTypeIfPresent(TSDataTypeTextPlain).value<std::shared_ptr<TSDataRep>>());
        if (resource->isTemporaryResource() || !text)
            continue;
        // The text goes back in its own encoding and with its byte order mark, if it had one. The
        // first failure ends the loop: files already written stay written and unedited, the rest
        // keep their edits, and another save takes up only those.
        if (!saver().writeString(text->rawMergedText(), resource->dataURL(), text->encoding(), text->hasUTF8BOM(),
                                 error))
            return false;
        // The change count is cleared only after the write succeeded; doing it earlier would make
        // a failed file look saved and let the window close.
        file->updateChangeCount(TSFile::ChangeCleared);
        // The notice carries this document, so that a receiver can tell which document did the
        // saving.
        TSResourceManager::sharedManager().postResourceDidBecomeDirty(
            resource, {{TSResourceManager::SavedDocumentKey, QVariant::fromValue<QObject *>(this)}});
    }
    return true;
}

// A changeset opened from bare revisions (a commit's changeset against a
// parent) carries no tokens; its title shows the revisions as the chips a
// git run of the same two commits shows: a full hash as its commit's chip,
// ".." between two.
static QList<TSLGitRevisionToken> titleTokensForRevisions(const QStringList &revisions)
{
    QList<TSLGitRevisionToken> tokens;
    for (const QString &revision : revisions) {
        // Anything but 40 characters becomes a custom token, so a branch name such as "main" or a
        // 7-digit short hash is shown as given.
        const bool fullHash = revision.size() == 40 && isPotentialGitSHA1CommitHash(revision);
        tokens.append({fullHash ? TSLGitRevisionToken::Commit : TSLGitRevisionToken::Custom, revision});
    }
    // Only a pair gets the operator: two revisions make three tokens, while one revision, or three
    // and more, stay as they are.
    if (tokens.size() == 2)
        tokens.insert(1, {TSLGitRevisionToken::RevisionSequenceOperator, QStringLiteral("..")});
    return tokens;
}

// The two blocks are independent: a live working copy may have a configuration from its source as
// well as the live fields from its model, and without either the result keeps its defaults. The
// configuration's own tokens come before those made from bare revisions.
TSLWindowTitleChangesetSource::Changeset TSChangesetDocument::windowTitleChangeset() const
{
    Changeset changeset;
    if (const auto configuration = this->configuration()) {
        changeset.revisionTokens = configuration->revisionTokens().value_or(QList<TSLGitRevisionToken>());
        if (changeset.revisionTokens.isEmpty())
            changeset.revisionTokens = titleTokensForRevisions(configuration->revisions().value_or(QStringList()));
        changeset.repositoryString = configuration->repositoryString();
        changeset.repository = configuration->repository();
    }
    if (m_changesetModel) {
        changeset.isLiveWorkingCopyChangeset = m_changesetModel->isLiveWorkingCopyChangeset();
        changeset.liveWorkingCopyRepositoryName = m_changesetModel->liveWorkingCopyRepositoryName();
    }
    return changeset;
}

// Answers at once and shows no alert, unlike canCloseDocument(): with unsaved changes the answer
// is simply false.
void TSChangesetDocument::canCloseDocumentKeepingWindow(std::function<void(bool)> completion)
{
    completion(!isDocumentEdited());
}

void TSChangesetDocument::showCriticalAlert(const QString &messageText, const QString &informativeText,
                                            const QStringList &buttons, std::function<void(int)> completion)
{
    TSShowDocumentAlert(*this, QMessageBox::Warning, messageText, informativeText, buttons, std::move(completion));
}
