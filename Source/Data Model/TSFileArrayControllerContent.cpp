// Adding and removing files, and the difference of the compared pair.
#include "TSFileArrayController.h"

#include "TSDifference.h"
#include "TSFile.h"
#include "TSLGitMergeInformation.h"
#include "TSResource.h"

#include <QPointer>

#include <utility>

// The document interface is not itself a QObject, so this casts across to the object behind it.
// The result is null without a document, or when the implementing class does not derive from
// QObject.
static QObject *documentObject(TSFileArrayControllerDocument *document)
{
    return dynamic_cast<QObject *>(document);
}

std::shared_ptr<TSFile> TSFileArrayController::createFileForResource(const std::shared_ptr<TSResource> &resource) const
{
    return TSFile::makeWithResource(resource);
}

// Matches by data URL, not by pointer, so a different resource object with the same URL finds the
// file already listed. A listed file may have no resource, as the empty base of a merge does, and
// is passed over.
std::shared_ptr<TSFile> TSFileArrayController::findFileObjectForResource(const TSResource *resource) const
{
    if (!resource)
        return nullptr;
    for (const auto &file : m_content) {
        const auto wrapped = file->resource();
        if (wrapped && wrapped->dataURL() == resource->dataURL())
            return file;
    }
    return nullptr;
}

bool TSFileArrayController::containsFileObjectForResource(const TSResource *resource) const
{
    return findFileObjectForResource(resource) != nullptr;
}

// Does no duplicate check; callers filter first. The list signal goes out once per batch, after
// the last file is in place.
void TSFileArrayController::appendFiles(const FileList &files)
{
    for (const auto &file : files) {
        file->setDocument(documentObject(m_document));
        m_content.append(file);
    }
    emit arrangedObjectsChanged();
}

void TSFileArrayController::setContent(const ResourceList &resources)
{
    FileList files;
    for (const auto &resource : resources)
        files.append(createFileForResource(resource));
    setContentWithFiles(files);
}

// The old differences and the old pair go before the list is replaced, so neither refers to files
// that are no longer listed. A new pair is chosen only once the new files are in.
void TSFileArrayController::setContentWithFiles(const FileList &files)
{
    removeDifferencesWhere([](const TSDifference &) { return true; });
    compoundSetSelection(nullptr, nullptr);
    m_content = files;
    emit arrangedObjectsChanged();
    resetABSelection();
}

void TSFileArrayController::addObject(const std::shared_ptr<TSResource> &resource)
{
    // Adds without touching the pair; the choice of pair follows below. The file is then looked up
    // by URL, so a resource that was already listed yields its existing file, and a null resource
    // yields index -1.
    addObject(resource, NoSpot);
    const auto file = findFileObjectForResource(resource.get());
    const qsizetype index = file ? m_content.indexOf(file) : -1;
    // The new file becomes B and its predecessor A: adding Z to [X, Y] gives index 2 and the pair
    // Y, Z. The first file of a list has no predecessor and takes the reset instead.
    if (m_autoSelectNewObjects && index >= 1) {
        compoundSetSelection(m_content.at(index - 1), file);
        return;
    }
    resetABSelection();
}

void TSFileArrayController::addObject(const std::shared_ptr<TSResource> &resource, TSSelectionSpot spot)
{
    if (!resource || containsFileObjectForResource(resource.get()))
        return;
    const auto file = createFileForResource(resource);
    appendFiles({file});
    assignFile(file, spot);
}

void TSFileArrayController::addObjects(const ResourceList &resources)
{
    ResourceList added;
    for (const auto &resource : resources) {
        if (resource && !containsFileObjectForResource(resource.get()))
            added.append(resource);
    }
    if (added.isEmpty())
        return;
    // A single new file is paired with the one before it in the list, which addObject() does; a
    // larger batch pairs its own last two. This also guarantees that size() - 2 below is a valid
    // index.
    if (added.size() == 1) {
        addObject(added.first());
        return;
    }
    FileList files;
    for (const auto &resource : added)
        files.append(createFileForResource(resource));
    appendFiles(files);
    if (m_autoSelectNewObjects) {
        compoundSetSelection(files.at(files.size() - 2), files.last());
        return;
    }
    resetABSelection();
}

void TSFileArrayController::addObjects(const ResourceList &resources, const QList<TSSelectionSpot> &spots)
{
    if (spots.isEmpty()) {
        addObjects(resources);
        return;
    }
    ResourceList added;
    QList<TSSelectionSpot> addedSpots;
    for (qsizetype index = 0; index < resources.size(); ++index) {
        const auto &resource = resources.at(index);
        if (!resource || containsFileObjectForResource(resource.get()))
            continue;
        added.append(resource);
        // Spots belong to resources by their original position, so each is picked up before
        // skipped resources shift the numbering. With X already listed, resources [X, Y, Z] and
        // spots [1, 2] give Y side B, and Z, past the end of the spots, no side.
        addedSpots.append(spots.value(index, NoSpot));
    }
    if (added.isEmpty())
        return;
    if (added.size() == 1) {
        addObject(added.first(), addedSpots.first());
        return;
    }
    FileList files;
    for (const auto &resource : added)
        files.append(createFileForResource(resource));
    appendFiles(files);
    // Runs in order after the whole batch is listed, so with an empty pair and -1 for two files
    // the first takes A and the second B. Unlike the overload without spots, the pair is not reset
    // afterwards.
    for (qsizetype index = 0; index < files.size(); ++index)
        assignFile(files.at(index), addedSpots.at(index));
}

// With both sides taken, FirstFreeSpot changes nothing; NoSpot and unknown values fall through in
// the same way.
void TSFileArrayController::assignFile(const std::shared_ptr<TSFile> &file, TSSelectionSpot spot)
{
    if (spot == SpotA) {
        singularSetSelection(VLSideA, file);
    } else if (spot == SpotB) {
        singularSetSelection(VLSideB, file);
    } else if (spot == FirstFreeSpot) {
        if (!m_selection[VLSideA])
            singularSetSelection(VLSideA, file);
        else if (!m_selection[VLSideB])
            singularSetSelection(VLSideB, file);
    }
}

void TSFileArrayController::removeFileObjectForResource(const TSResource *resource)
{
    if (const auto file = findFileObjectForResource(resource))
        removeObject(file);
}

void TSFileArrayController::removeObject(const std::shared_ptr<TSFile> &file)
{
    if (!file)
        return;
    removeDifferencesWhere(
        [&](const TSDifference &difference) { return difference.fileA() == file || difference.fileB() == file; });
    file->setDocument(nullptr);
    // A side that cannot move on is cleared: left on the removed file it
    // would name a file that is no longer in the list.
    for (const VLSide side : {VLSideA, VLSideB}) {
        if (file != m_selection[side])
            continue;
        // The file must still be in the list here, because stepping starts from its position. Next
        // is tried before previous: in [P, Q, R] with A on Q and B on R, removing Q finds R taken
        // and moves A back to P.
        if (canStepSelection(side, 1))
            stepSelection(side, 1);
        else if (canStepSelection(side, -1))
            stepSelection(side, -1);
        else
            singularSetSelection(side, nullptr);
        break;
    }
    m_content.removeOne(file);
    emit arrangedObjectsChanged();
}

// Clears the sides instead of stepping them to a neighbour, and signals the list change once for
// the whole batch.
void TSFileArrayController::removeObjects(const FileList &files)
{
    for (const auto &file : files) {
        removeDifferencesWhere(
            [&](const TSDifference &difference) { return difference.containsComparisonFile(file.get()); });
        if (file == m_selection[VLSideA])
            singularSetSelection(VLSideA, nullptr);
        else if (file == m_selection[VLSideB])
            singularSetSelection(VLSideB, nullptr);
    }
    for (const auto &file : files)
        m_content.removeOne(file);
    emit arrangedObjectsChanged();
    for (const auto &file : files) {
        // The document is told while the file still has its document and its data; both are
        // dropped only afterwards.
        if (m_document)
            m_document->fileArrayControllerDidRemoveFile(*this, file);
        file->setDocument(nullptr);
        file->clearExistingDataForAllDataTypes();
    }
}

// The difference of the pair

std::shared_ptr<TSFile> TSFileArrayController::emptyBaseFileForPair(const TSFile &a, const TSFile &b,
                                                                    const TSFile &merged)
{
    // The order of the GUIDs counts, so a swapped pair gets an empty base of its own. The
    // reference below points into the hash, so filling it stores the new file for the next call.
    const QString key = a.GUID() + u'|' + b.GUID() + u'|' + merged.GUID();
    auto &base = m_emptyBaseFiles[key];
    if (!base)
        base = TSFile::makeWithResource(nullptr);
    return base;
}

std::shared_ptr<TSDifference> TSFileArrayController::difference()
{
    const auto a = m_selection[VLSideA];
    const auto b = m_selection[VLSideB];
    if (!a || a->isDeleted() || !b || b->isDeleted())
        return nullptr;
    std::shared_ptr<TSFile> merged;
    std::shared_ptr<TSFile> base;
    // In a merge the list order carries meaning: index 2 is the merged file and index 3, if
    // present, the base. With fewer than three files the pair is compared as outside a merge.
    if (m_document && m_document->isMerge() && m_content.size() >= 3) {
        merged = m_content.at(2);
        // A merge without base file compares against one empty file per
        // pair, kept, so that the next lookup finds the same difference.
        base = m_content.size() >= 4 ? m_content.at(3) : emptyBaseFileForPair(*a, *b, *merged);
    }
    const QVariantMap options = m_document ? m_document->currentDifferenceOptions() : QVariantMap();
    // A stored difference is reused only if its options are equal too, so changed options make a
    // new one beside the old. Base and merged files are compared only where the stored difference
    // has them.
    for (const auto &difference : std::as_const(m_differences)) {
        if (!difference->fileA()->isEqual(a.get()) || !difference->fileB()->isEqual(b.get()))
            continue;
        if (difference->baseFile() && !difference->baseFile()->isEqual(base.get()))
            continue;
        if (difference->mergedFile() && !difference->mergedFile()->isEqual(merged.get()))
            continue;
        if (difference->differenceOptions() == options)
            return difference;
    }
    const auto difference = TSDifference::make(a, b, base, merged, options);
    if (merged) {
        const std::shared_ptr<TSResource> mergedResource = merged->resource();
        auto information
            = std::make_unique<TSLGitMergeInformation>(mergedResource ? mergedResource->dataURL() : QUrl());
        // Both history items must be read before the move below, which leaves the local pointer
        // null.
        a->setHistoryItem(information->contentAItem());
        b->setHistoryItem(information->contentBItem());
        setMergeInformation(std::move(information));
    } else {
        setMergeInformation(nullptr);
    }
    // Appended before the signal, so a receiver that calls difference() finds this one instead of
    // making another.
    m_differences.append(difference);
    emit differencesChanged();
    return difference;
}

void TSFileArrayController::setMergeInformation(std::unique_ptr<TSLGitMergeInformation> information)
{
    // Replacing null with null sends no signal; every other call does.
    if (!information && !m_mergeInformation)
        return;
    m_mergeInformation = std::move(information);
    emit mergeInformationChanged();
}

// Goes through difference(), so this getter may create a difference and emit signals.
std::shared_ptr<TSFile> TSFileArrayController::baseFile()
{
    const auto current = difference();
    return current ? current->baseFile() : nullptr;
}

std::shared_ptr<TSFile> TSFileArrayController::mergedFile()
{
    const auto current = difference();
    return current ? current->mergedFile() : nullptr;
}

void TSFileArrayController::reloadFile(const std::shared_ptr<TSFile> &file)
{
    // The list holds shared pointers, which keep the differences alive while they are matched by
    // address during removal. The file must not be null.
    const auto users = findDifferencesForFile(file.get());
    file->clearExistingDataForAllDataTypes();
    if (users.isEmpty())
        return;
    removeDifferencesWhere([&](const TSDifference &difference) {
        return std::any_of(users.cbegin(), users.cend(), [&](const auto &d) { return d.get() == &difference; });
    });
    emit differenceChanged();
}

void TSFileArrayController::reloadCurrentABComparison()
{
    const auto current = difference();
    for (const auto &file : {m_selection[VLSideA], m_selection[VLSideB]}) {
        if (!file)
            continue;
        file->setShouldIgnoreFutureChanges(false);
        file->flushCache();
    }
    if (current)
        current->flushCache();
    // The pair is unchanged, so the force flag is what makes the views hear of the flushed data.
    compoundSetSelection(m_selection[VLSideA], m_selection[VLSideB], true, true);
}

// The base is neither A nor B, so the pair's reload would not flush it.
void TSFileArrayController::reloadCurrent3UpMerge()
{
    if (const auto base = baseFile()) {
        base->setShouldIgnoreFutureChanges(false);
        base->flushCache();
    }
    reloadCurrentABComparison();
}

void TSFileArrayController::markFileObjectsForResourceAsDirty(const TSResource *resource)
{
    const auto file = findFileObjectForResource(resource);
    if (!file || file->shouldIgnoreFutureChanges())
        return;
    if (!m_document || !m_document->isDocumentEditedForResource(*resource) || m_document->isFolderComparison()) {
        reloadFile(file);
        emit arrangedObjectsChanged();
        return;
    }
    // While an alert shows, further changed files queue up and share its answer.
    if (m_document->currentlyPromptingForExternalChange()) {
        m_savedFilesToReloadArray.append(file);
        return;
    }
    m_document->setCurrentlyPromptingForExternalChange(true);
    const QString name = resource->displayURL().fileName();
    const QStringList buttons{tr(KeepMyChangesButton), tr(ReloadFromDiskButton), tr(IgnoreFutureChangesButton)};
    QPointer<TSFileArrayController> self(this);
    m_document->showCriticalAlert(tr(ExternalChangeMessageText).arg(name), tr(ExternalChangeInformativeText), buttons,
                                  [self, file](int button) {
                                      if (!self)
                                          return;
                                      if (self->m_document)
                                          self->m_document->setCurrentlyPromptingForExternalChange(false);
                                      // The queue is emptied whatever the answer. Button 1 reloads
                                      // the alert's file and those waiting; button 0 leaves the
                                      // data untouched.
                                      const FileList waiting = std::exchange(self->m_savedFilesToReloadArray, {});
                                      if (button == 1) {
                                          self->reloadFile(file);
                                          for (const auto &other : waiting)
                                              self->reloadFile(other);
                                      } else if (button == 2) {
                                          file->setShouldIgnoreFutureChanges(true);
                                      }
                                  });
}
