/*
 * Runs a merge as a document: it holds the merge model, derives the file URL and display name from
 * the model's output, and decides when the merge counts as edited, unresolved or ready to close.
 * Changes in the model arrive through mergeItemDidChange, and changes on disk through
 * resourceDidBecomeDirty. Text merges are judged by the active scope's conflicts, while image and
 * unsupported merges are judged by whether a chosen side has been committed. The closing dialogue
 * combines these tests and answers through a completion, since its alert does not block.
 */
#include "TSMergeDocument.h"

#include "TSChangesetItem.h"
#include "TSDocumentAlert.h"
#include "TSDocumentComparisonSettings.h"
#include "TSDocumentController.h"
#include "TSDocumentViewController.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLMergeModel.h"
#include "TSMergeDocumentViewController.h"
#include "TSResource.h"
#include "TSResourceManager.h"
#include "TSScopeLoadingViewController.h"
#include "TSScopeViewControlling.h"
#include "TSTextMergeScopeControlling.h"
#include "TSUnsupportedMergeViewController.h"
#include "TSWindowController.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

void TSMergeDocument::registerDocumentClass()
{
    TSDocumentController::sharedDocumentController().registerDocumentClass(TSDocumentController::MergeDocumentType,
                                                                           [] { return new TSMergeDocument(); });
}

// The resource manager is shared, so this hears about every resource; the handler picks out its
// own output.
TSMergeDocument::TSMergeDocument(QObject *parent)
    : TSDocument(parent)
{
    connect(&TSResourceManager::sharedManager(), &TSResourceManager::resourceDidBecomeDirty, this,
            &TSMergeDocument::resourceDidBecomeDirty);
}

TSMergeDocument::~TSMergeDocument() = default;

// Takes ownership of the model by making itself the parent. Passing the current model again
// changes nothing, not even the saved-state flags; null leaves the document without a merge.
void TSMergeDocument::setMergeModel(TSLMergeModel *model)
{
    if (model == m_mergeModel)
        return;
    if (m_mergeModel) {
        // Cut off first, so the outgoing model can no longer trigger updates here.
        m_mergeModel->disconnect(this);
        // A model since given another parent belongs to that one and is left alone. Deletion is
        // deferred because code further up the stack may still be using it.
        if (m_mergeModel->parent() == this)
            m_mergeModel->deleteLater();
    }
    m_mergeModel = model;
    if (model) {
        model->setParent(this);
        connect(model, &TSLMergeModel::mergeItemChanged, this, &TSMergeDocument::mergeItemDidChange);
    }
    emit mergeModelChanged(model);
    // Resolution belongs to one merge: another merge starts unresolved.
    m_hasSavedDocumentWithAllConflictsResolved = false;
    m_outputHoldsShownMerge = false;
    // Called directly because the new model may already hold an item, for which no change signal
    // would come.
    mergeItemDidChange();
}

// The model must not be null, as it is used straight away.
void TSMergeDocument::showMergeItem(TSLMergeModel *model, const QString &label,
                                    const QList<std::shared_ptr<TSResource>> &resources, TSChangesetItem::Status status)
{
    comparisonSettings().setIgnoringWhitespace(false);
    // Connected before the item is set below, so that the item's change signal already reaches
    // this document.
    setMergeModel(model);
    model->setLabel(label);
    addTSResources(resources);
    model->setMergeItem(TSChangesetItem::changesetItemWithLabel(QString(), resources, status));
}

void TSMergeDocument::mergeItemDidChange()
{
    updateFileURL();
    names().updateDocumentDisplayName();
    emit isEmptyDocumentChanged();
}

bool TSMergeDocument::hasBase() const
{
    return m_mergeModel && m_mergeModel->hasBase();
}

void TSMergeDocument::setMergeDocumentViewController(TSDocumentViewController *controller)
{
    if (controller == windows().documentViewController())
        return;
    // The merge view takes the model from its document.
    windows().setDocumentViewController(controller);
    // Repeated here because the window side has changed, not the merge item.
    updateFileURL();
    names().updateDocumentDisplayName();
}

void TSMergeDocument::makeViewControllerForMainWindowController(TSMainWindowController *)
{
    setMergeDocumentViewController(new TSMergeDocumentViewController());
}

bool TSMergeDocument::isEmptyDocument() const
{
    return !m_mergeModel || !m_mergeModel->mergeItem();
}

// The output's own label wins; without one, the file name of its display URL is used, and without
// an output the default name.
QString TSMergeDocument::ourDocumentDisplayName() const
{
    const auto output = m_mergeModel ? m_mergeModel->mergeOutputResource() : nullptr;
    if (!output)
        return DefaultDisplayName;
    if (!output->label().isEmpty())
        return output->label();
    return QFileInfo(output->displayURL().path()).fileName();
}

// Without an output, or with a temporary one, the previous URL is kept: a temporary file must not
// become the document's location.
void TSMergeDocument::updateFileURL()
{
    const auto output = m_mergeModel ? m_mergeModel->mergeOutputResource() : nullptr;
    if (!output || output->isTemporaryResource())
        return;
    const QUrl url = output->dataURL();
    // Only the paths are compared, so a URL differing in another part alone does not count as a
    // change.
    if (url.isEmpty() || url.path() == m_fileURL.path())
        return;
    m_fileURL = url;
    TSWindowController *controller = windows().windowController();
    if (controller && controller->isWindowLoaded())
        controller->window()->setWindowFilePath(url.toLocalFile());
}

int TSMergeDocument::comparisonLayoutStyle() const
{
    const int style = TSDocument::comparisonLayoutStyle();
    switch (documentType()) {
    case ImageType:
        return 9;
    case TextType: {
        // The three-pane layouts of a text merge.
        const int tag = windows().activeScopeViewController()->detailViewControllerTag();
        // Tags 3, 4 and 5 become styles 6, 7 and 8; any other tag keeps the base class's style.
        return tag >= 3 && tag <= 5 ? tag + 3 : style;
    }
    default:
        return style;
    }
}

// Undo belongs to the active file controller, so the manager returned may change with the active
// scope, and is null without a controller.
TSUndoManager *TSMergeDocument::undoManager() const
{
    TSFileArrayController *files = windows().activeFileArrayController();
    return files ? files->currentUndoManager() : nullptr;
}

bool TSMergeDocument::readFromURL(const QUrl &url, const QString &)
{
    // Only the document's present file can be read again, and only as a text merge; any other
    // request is refused without touching anything.
    if (url.isEmpty() || url != m_fileURL || documentType() != TextType)
        return false;
    TSFileArrayController *files = windows().activeFileArrayController();
    if (!files)
        return false;
    files->reloadCurrent3UpMerge();
    // After a reload the window's merge can no longer be assumed to match the output on disk.
    m_outputHoldsShownMerge = false;
    return true;
}

void TSMergeDocument::removeAllTSResources()
{
    // The scope hosts between the active scope and the document view hold resources of their own.
    for (auto *controller = dynamic_cast<QKViewController *>(windows().activeScopeViewController()); controller;
         controller = controller->parentViewController()) {
        if (auto *host = qobject_cast<TSScopeLoadingViewController *>(controller))
            host->removeAllTSResources();
    }
    TSDocument::removeAllTSResources();
}

// With onlyUnsaved false, every resource of the merge item is listed, edited or not. Missing sides
// are null entries and are skipped.
QList<QUrl> TSMergeDocument::urlsOfResourcesWithUnsavedChanges(bool onlyUnsaved) const
{
    QList<QUrl> urls;
    if (!m_mergeModel || !m_mergeModel->mergeItem())
        return urls;
    for (const auto &resource : m_mergeModel->mergeItem()->resources()) {
        if (!resource)
            continue;
        if (onlyUnsaved && !fileHasUnsavedChanges(*resource))
            continue;
        urls.append(resource->displayURL());
    }
    return urls;
}

static void appendResourceOf(QList<std::shared_ptr<TSResource>> &resources, const std::shared_ptr<TSFile> &file)
{
    // Skips both an empty selection and a file without a resource, so the list never holds null.
    if (auto resource = file ? file->resource() : nullptr)
        resources.append(resource);
}

QList<std::shared_ptr<TSResource>> TSMergeDocument::resourcesToBeWritten() const
{
    QList<std::shared_ptr<TSResource>> resources;
    // A valid merge writes its output alone, never its inputs. If no output exists the list stays
    // empty, and there is no fallback to sides A and B.
    if (m_mergeModel && m_mergeModel->hasValidMergeResources()) {
        if (auto output = m_mergeModel->mergeOutputResource())
            resources.append(output);
        return resources;
    }
    // What any text comparison writes: its sides A and B.
    TSFileArrayController *files = windows().activeFileArrayController();
    if (!files || documentType() != TextType)
        return resources;
    appendResourceOf(resources, files->selectionA());
    appendResourceOf(resources, files->selectionB());
    return resources;
}

// Null for anything but text, and also when the active scope does not offer the merge interface;
// callers must test it.
TSTextMergeScopeControlling *TSMergeDocument::textMergeScope() const
{
    if (documentType() != TextType)
        return nullptr;
    return dynamic_cast<TSTextMergeScopeControlling *>(windows().activeScopeViewController());
}

// Such a merge has no conflicts to edit one by one: picking A or B settles it whole. The second
// test recognises the unsupported kind by its view, not by its document type.
bool TSMergeDocument::isResolvedByChoosingASide() const
{
    return documentType() == ImageType
        || dynamic_cast<const TSUnsupportedMergeViewController *>(windows().activeScopeViewController());
}

// Choosing a side is not enough for an image; the conflict stays unresolved until that choice is
// committed. A text merge without a merge scope reports none.
bool TSMergeDocument::hasUnresolvedConflicts() const
{
    if (isResolvedByChoosingASide())
        return !hasCommittedConflictResolution();
    const TSTextMergeScopeControlling *scope = textMergeScope();
    return scope && scope->hasUnresolvedConflicts();
}

// True only for a choice that differs from the last committed one: committing A and then picking B
// gives true, and going back to A gives false.
bool TSMergeDocument::hasUncommittedConflictsSinceLastSave() const
{
    return m_conflictResolutionSelection != NoSide
        && m_conflictResolutionSelection != m_previouslyCommittedConflictResolutionState;
}

// Automatic merges alter the text without any typing, so they count as a change until the document
// has been saved with all conflicts resolved.
bool TSMergeDocument::isDirtyDueToAutomergedChanges() const
{
    const TSTextMergeScopeControlling *scope = textMergeScope();
    return scope && scope->hasAutomergedChanges() && !m_hasSavedDocumentWithAllConflictsResolved;
}

// A resource for which the windows hold no file has no edits to lose.
bool TSMergeDocument::fileHasUnsavedChanges(const TSResource &resource) const
{
    const auto file = windows().fileForResource(&resource);
    return file && file->hasUnsavedChanges();
}

// Counts only what the user did, typing or choosing a side. Automatic merges and open conflicts
// are left out, which lets the close alert and the edit dot tell them apart.
bool TSMergeDocument::hasUnsavedWork() const
{
    const auto item = m_mergeModel ? m_mergeModel->mergeItem() : nullptr;
    const bool filesModified
        = item && std::ranges::any_of(item->resources(), [this](const std::shared_ptr<TSResource> &resource) {
              return resource && fileHasUnsavedChanges(*resource);
          });
    return filesModified || hasUncommittedConflictsSinceLastSave();
}

// An open conflict is enough by itself, so an untouched merge still asks before it closes.
bool TSMergeDocument::isDocumentEdited() const
{
    return hasUnsavedWork() || isDirtyDueToAutomergedChanges() || hasUnresolvedConflicts();
}

bool TSMergeDocument::documentShouldShowEditDot() const
{
    if (!m_mergeModel || !m_mergeModel->hasValidMergeResources())
        return false;
    // The output holds what the window shows, conflicts left in their
    // markers: nothing is waiting to be saved.
    if (m_outputHoldsShownMerge && !hasUnsavedWork())
        return false;
    return TSDocument::documentShouldShowEditDot();
}

void TSMergeDocument::setConflictResolutionSelection(qint32 selection)
{
    // Observers are told only of real changes, which also stops a view that writes the value back
    // from looping.
    if (selection == m_conflictResolutionSelection)
        return;
    m_conflictResolutionSelection = selection;
    emit conflictResolutionSelectionChanged(selection);
    emit documentEditedStateDidChange(this);
}

bool TSMergeDocument::isDocumentEditedForResource(const TSResource &resource) const
{
    // A save writes the whole output, edited or not (for an image: once a
    // side is chosen): a change of it on disk is always asked about.
    const auto output
        = m_mergeModel && m_mergeModel->hasValidMergeResources() ? m_mergeModel->mergeOutputResource() : nullptr;
    // Compared by address, so only the very same resource object matches; a null output matches
    // nothing.
    if (output.get() == &resource && (documentType() == TextType || hasUncommittedConflictsSinceLastSave()))
        return true;
    return fileHasUnsavedChanges(resource);
}

void TSMergeDocument::resourceDidBecomeDirty(const std::shared_ptr<TSResource> &resource, const QVariantMap &userInfo)
{
    const auto output = m_mergeModel ? m_mergeModel->mergeOutputResource() : nullptr;
    // A save by this document also makes its output dirty. It names itself in the user info, and
    // ignoring that keeps the flag from being cleared by its own write.
    if (!output || resource != output || userInfo.value(TSResourceManager::SavedDocumentKey).value<QObject *>() == this)
        return;
    // Changed by someone else: what the window shows is no longer on disk.
    m_outputHoldsShownMerge = false;
    emit documentEditedStateDidChange(this);
}

// Answers at once and shows no alert.
void TSMergeDocument::canCloseDocumentKeepingWindow(std::function<void(bool)> completion)
{
    // A merge never changes its pair; a request to, with edits, keeps them.
    completion(!isDocumentEdited());
}

void TSMergeDocument::showCriticalAlert(const QString &messageText, const QString &informativeText,
                                        const QStringList &buttons, std::function<void(int)> completion)
{
    TSShowDocumentAlert(*this, QMessageBox::Critical, messageText, informativeText, buttons, std::move(completion));
}

void TSMergeDocument::canCloseDocument(std::function<void(bool shouldClose)> completion)
{
    const QString quotedName = QuotedNameFormat.arg(names().displayName());
    // The alert is answered later, when the document may be gone; the handlers test this pointer
    // and then refuse to close.
    QPointer<TSMergeDocument> self(this);
    // An image with a side chosen but not saved is also unresolved, yet it skips this branch,
    // because the second alert can offer to resolve it with that side.
    if (hasUnresolvedConflicts() && !hasUncommittedConflictsSinceLastSave()) {
        // Choices made or text typed since the last save are offered to be
        // saved, the conflicts left in Git's markers: never dropped unasked.
        const bool offerSave = hasUnsavedWork();
        QStringList buttons{ReviewConflictsButton, DontResolveButton};
        // Inserting at 1 shifts the numbering: with Save the answers are 0 review, 1 save and 2
        // don't resolve; without it, don't resolve is 1. The handler therefore tests offerSave
        // along with the answer.
        if (offerSave)
            buttons.insert(1, SaveButton);
        runCloseAlert(ReviewConflictsMessageFormat.arg(quotedName),
                      offerSave ? SaveWithConflictsInformativeText : ReviewConflictsInformativeText, buttons,
                      [self, completion, offerSave](int answer) {
                          if (!self || answer == 0) {
                              completion(false);
                              return;
                          }
                          if (offerSave && answer == 1) {
                              // The save's own result decides whether the document closes, so a
                              // save reporting false keeps it open.
                              self->saveDocument(completion);
                              return;
                          }
                          // Leaving the conflict unresolved drops the merge's resources before the
                          // close is allowed.
                          self->removeAllTSResources();
                          completion(true);
                      });
        return;
    }
    if (!isDocumentEdited()) {
        completion(true);
        return;
    }
    QString messageText = SaveChangesMessageFormat.arg(quotedName);
    QString informativeText = SaveChangesInformativeText;
    QStringList buttons{SaveButton, DontSaveButton, CancelButton};
    // An image side chosen and not saved: saving is resolving with it.
    if (m_conflictResolutionSelection != NoSide) {
        const QString side = m_conflictResolutionSelection == SideA ? QStringLiteral("A") : QStringLiteral("B");
        messageText = ResolveConflictMessageFormat.arg(quotedName, side);
        informativeText = ResolveConflictInformativeText;
        buttons = {ResolveConflictButton, DontResolveButton, CancelButton};
    }
    runCloseAlert(messageText, informativeText, buttons, [self, completion](int answer) {
        if (!self || answer == 2) {
            completion(false);
            return;
        }
        if (answer == 1) {
            completion(true);
            return;
        }
        self->saveDocument(completion);
    });
}

// Shows the alert without blocking and passes on the clicked button's position in the given list.
void TSMergeDocument::runCloseAlert(const QString &messageText, const QString &informativeText,
                                    const QStringList &buttons, std::function<void(int)> answer)
{
    TSWindowController *controller = windows().windowController();
    QWidget *window = controller && controller->isWindowLoaded() ? controller->window() : nullptr;
    auto *alert = new QMessageBox(QMessageBox::Warning, QString(), messageText, QMessageBox::NoButton, window);
    alert->setInformativeText(informativeText);
    // With a loaded window only that window is blocked; without one the alert has no parent and
    // blocks the whole application.
    alert->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QList<QAbstractButton *> added;
    for (const QString &title : buttons) {
        // All buttons share one role, so the answer cannot be read from the role; the list records
        // them in the caller's order instead.
        QPushButton *button = alert->addButton(title, QMessageBox::AcceptRole);
        if (title == DontResolveButton)
            button->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
        added.append(button);
    }
    // The first button answers the Return key, so callers put the choice that loses nothing first.
    if (!added.isEmpty())
        alert->setDefaultButton(static_cast<QPushButton *>(added.first()));
    // The handler owns copies of the list and the callback, as both outlive this call.
    connect(alert, &QMessageBox::buttonClicked, this,
            [added, answer](QAbstractButton *button) { answer(int(added.indexOf(button))); });
    alert->open();
}

// Uses the same test as hasUnresolvedConflicts, so the title matches the way the merge is settled.
QString TSMergeDocument::saveMenuItemTitle() const
{
    // Saving an image or binary merge writes the chosen side: it resolves the conflict.
    return isResolvedByChoosingASide() ? ResolveConflictButton : SaveMenuItemTitle;
}
