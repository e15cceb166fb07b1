#include "TSDocumentSaver.h"

#include "PLFileSystemWatcher.h"
#include "TSDifference.h"
#include "TSDocumentFileWriting.h"
#include "TSDocumentPromptTexts.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSPlainTextRep.h"
#include "TSResourceManager.h"
#include "TSRolePool.h"
#include "TSScopeViewControlling.h"
#include "TSTextMergeScopeControlling.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

TSDocumentSaver::TSDocumentSaver(TSDocument &document)
    : QObject(&document)
    , m_document(document)
{
}

void TSDocumentSaver::storeURLsOfResourcesBeingWritten()
{
    QList<QPair<std::shared_ptr<TSResource>, QUrl>> saved;
    for (const auto &resource : m_document.resourcesToBeWritten()) {
        if (resource->isTemporaryResource())
            resource->updatePathImmediatelyWithoutDirtying();
        saved.append({resource, resource->dataURL()});
    }
    m_resourcesToSavedURLs = saved;
}

QList<QPair<std::shared_ptr<TSResource>, QUrl>> TSDocumentSaver::resourcesRenamedSinceLastSave() const
{
    if (!m_resourcesToSavedURLs)
        return {};
    const QList<std::shared_ptr<TSResource>> current = m_document.resourcesToBeWritten();
    const auto &saved = *m_resourcesToSavedURLs;
    const auto savedURLOf = [&saved](const std::shared_ptr<TSResource> &resource) -> std::optional<QUrl> {
        for (const auto &[savedResource, url] : saved)
            if (savedResource == resource)
                return url;
        return std::nullopt;
    };
    // Files swapped for others since: nothing counts as renamed.
    const bool sameResources = current.size() == saved.size()
        && std::all_of(current.begin(), current.end(),
                       [&](const auto &resource) { return savedURLOf(resource).has_value(); });
    if (!sameResources)
        return {};
    QList<QPair<std::shared_ptr<TSResource>, QUrl>> renamed;
    for (const auto &resource : current) {
        const QUrl savedURL = *savedURLOf(resource);
        if (QDir::cleanPath(savedURL.path()) != QDir::cleanPath(resource->dataURL().path()))
            renamed.append({resource, savedURL});
    }
    return renamed;
}

void TSDocumentSaver::checkForSavingAllowed(std::function<void(bool allowed)> completion)
{
    const auto renamed = resourcesRenamedSinceLastSave();
    if (renamed.isEmpty() || renamed.size() > 2) {
        completion(true);
        return;
    }
    const auto newName = [](const std::shared_ptr<TSResource> &resource) {
        return TSDocument::QuotedNameFormat.arg(QFileInfo(resource->dataURL().toLocalFile()).fileName());
    };
    TSDocument::AlertTexts texts;
    if (renamed.size() == 1) {
        const QString renamedTo = QFileInfo(renamed.first().first->dataURL().toLocalFile()).fileName();
        QString oldName = QFileInfo(renamed.first().second.toLocalFile()).fileName();
        // A new name without an extension shows the old one without its own.
        if (QFileInfo(renamedTo).suffix().isEmpty() && !QFileInfo(oldName).suffix().isEmpty())
            oldName.chop(QFileInfo(oldName).suffix().size() + 1);
        texts = {TSDocument::OneRenamedMessageFormat.arg(TSDocument::QuotedNameFormat.arg(oldName),
                                                         newName(renamed.first().first)),
                 TSDocument::OneRenamedInformativeText,
                 {TSDocument::SaveButton, TSDocument::CancelButton}};
    } else {
        texts = {TSDocument::TwoRenamedMessageFormat.arg(
                     TSDocument::TwoNamesFormat.arg(newName(renamed.at(0).first), newName(renamed.at(1).first))),
                 TSDocument::TwoRenamedInformativeText,
                 {TSDocument::SaveButton, TSDocument::CancelButton}};
    }
    m_document.runAlert(QMessageBox::Warning, texts, [completion](int button) { completion(button == 0); });
}

// Whether two local URLs name the same file, through links and "..".
static bool isSameLocalFile(const QUrl &one, const QUrl &other)
{
    const QFileInfo oneFile(one.toLocalFile());
    const QFileInfo otherFile(other.toLocalFile());
    if (oneFile.exists() && otherFile.exists())
        return oneFile.canonicalFilePath() == otherFile.canonicalFilePath();
    return QDir::cleanPath(oneFile.absoluteFilePath()) == QDir::cleanPath(otherFile.absoluteFilePath());
}

static bool anySideEdited(const TSFileArrayController *files)
{
    const auto edited = [](const std::shared_ptr<TSFile> &file) { return file && file->hasUnsavedChanges(); };
    return files && (edited(files->selectionA()) || edited(files->selectionB()));
}

bool TSDocumentSaver::writeSideToChosenLocation(const std::shared_ptr<TSFile> &side, const QUrl &url,
                                                SaveOperationType operation)
{
    auto *scope = dynamic_cast<TSTextMergeScopeControlling *>(m_document.windows().activeScopeViewController());
    const TSFileArrayController *files = m_document.windows().activeFileArrayController();
    const auto rep = scope && files && side ? scope->sidePlainTextRep(side == files->selectionA()) : nullptr;
    if (!rep)
        return false;
    // After Save As the side watches the written file: the write is its own,
    // not a change on disk to ask about.
    if (operation == TSDocument::SaveAsOperation)
        PLFileSystemWatcher::noteWriteByThisProcess(url.toLocalFile());
    PLError error;
    const bool wrote = writeString(rep->rawMergedText(), url, rep->encoding(), rep->hasUTF8BOM(), &error);
    if (operation == TSDocument::SaveAsOperation)
        PLFileSystemWatcher::noteWriteByThisProcessFinished(url.toLocalFile());
    if (!wrote) {
        m_document.presentError(error);
        m_urlBeingSaved.clear();
        return false;
    }
    // Save To writes a copy: the side stays on its own file with its edits unsaved there.
    if (operation == TSDocument::SaveToOperation)
        return true;
    side->updateChangeCount(TSFile::ChangeCleared);
    // The other side, when it shows the chosen file, holds what was there before.
    const auto other = side == files->selectionA() ? files->selectionB() : files->selectionA();
    const auto otherResource = other ? other->resource() : nullptr;
    const bool otherShowsChosenFile = otherResource && isSameLocalFile(otherResource->dataURL(), url);
    // From now on the side is the chosen file: its path, the title and later
    // saves follow it, and the file it showed before is left alone.
    const auto resource = side->resource();
    const bool sameFile = resource && isSameLocalFile(resource->dataURL(), url);
    const auto written = resource && !sameFile ? m_document.replaceResource(resource, url) : resource;
    if (written)
        TSResourceManager::sharedManager().postResourceDidBecomeDirty(
            written, {{TSResourceManager::SavedDocumentKey, QVariant::fromValue<QObject *>(&m_document)}});
    if (!anySideEdited(files))
        m_document.updateChangeCount(TSDocument::ChangeCleared);
    // The other side reads the file again, both sides compared anew; with
    // edits of its own it asks first.
    if (otherShowsChosenFile) {
        if (other->hasUnsavedChanges())
            m_document.windows().activeFileArrayController()->markFileObjectsForResourceAsDirty(otherResource.get());
        else
            m_document.windows().activeFileArrayController()->reloadCurrentABComparison();
    }
    return true;
}

void TSDocumentSaver::saveSideToChosenLocation(SaveOperationType operation, SaveCompletion completion)
{
    if (m_textSaveRunning) {
        // A second writer on the file the running save writes, or a copy of a
        // text still being written, waits for that save to end.
        QPointer<TSDocumentSaver> self(this);
        m_afterTextSave.append([self, operation, completion] {
            if (self)
                self->saveSideToChosenLocation(operation, completion);
            else if (completion)
                completion(false);
        });
        return;
    }
    auto *scope = dynamic_cast<TSTextMergeScopeControlling *>(m_document.windows().activeScopeViewController());
    const TSFileArrayController *files = m_document.windows().activeFileArrayController();
    const std::shared_ptr<TSFile> side
        = scope && files ? (scope->focusedPaneShowsSideA() ? files->selectionA() : files->selectionB()) : nullptr;
    if (!side) {
        if (completion)
            completion(false);
        return;
    }
    std::weak_ptr<TSFile> weakSide = side;
    QPointer<TSDocumentSaver> self(this);
    m_document.chooseSaveLocation(operation, side->resource(),
                                  [self, weakSide, operation, completion](const QUrl &url) {
                                      const bool saved = self && !url.isEmpty()
                                          && self->writeSideToChosenLocation(weakSide.lock(), url, operation);
                                      if (completion)
                                          completion(saved);
                                  });
}

static QList<std::shared_ptr<TSFile>> editedTemporarySides(const TSFileArrayController *files)
{
    QList<std::shared_ptr<TSFile>> sides;
    if (!files)
        return sides;
    for (const auto &file : {files->selectionA(), files->selectionB()}) {
        const auto resource = file ? file->resource() : nullptr;
        if (resource && resource->isTemporaryResource() && file->hasUnsavedChanges())
            sides.append(file);
    }
    return sides;
}

// The writes of saves, one at a time, on a thread of their own: work of
// other pools never holds a save back. Kept to the program's end, whose
// static destruction waits for a write still running.
static TSRolePool &saveQueue()
{
    static TSRolePool pool(QStringLiteral("TSDocument.saveQueue"), 1);
    return pool;
}

void TSDocumentSaver::saveTextComparison(SaveCompletion completion)
{
    QPointer<TSDocumentSaver> self(this);
    if (m_textSaveRunning) {
        // After the running save: it may leave nothing to write, or edits made meanwhile.
        m_afterTextSave.append([self, completion] {
            if (self)
                self->saveTextComparison(completion);
            else if (completion)
                completion(false);
        });
        return;
    }
    storeURLsOfResourcesBeingWritten();
    std::vector<SideWrite> writes = editedSidesToWrite();
    if (writes.empty()) {
        finishTextSave(writes, 0, PLError(), std::move(completion));
        return;
    }
    m_textSaveRunning = true;
    // Until each write is announced finished, its events are this process's own.
    for (const SideWrite &write : writes)
        write.resource->willWriteToURL(write.url);
    // A large text takes seconds to encode and write: the window keeps
    // answering meanwhile. Each write replaces its file whole or not at all,
    // and the texts are shared copies that later edits leave alone.
    saveQueue().start([self, writes = std::move(writes), completion = std::move(completion)]() mutable {
        PLError error;
        std::size_t written = 0;
        for (const SideWrite &write : writes) {
            const QString path = write.url.toLocalFile();
            if (write.text && path.isEmpty()) {
                error = TSFileError(TSDocument::FileWriteUnknownError, TSDocument::FileWriteErrorFormat,
                                    write.url.toString());
                break;
            }
            if (write.text
                && !TSWriteTextFileAtomically(path, *write.text, write.encoding, write.withUTF8ByteOrderMark, &error))
                break;
            ++written;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, writes = std::move(writes), written, error, completion = std::move(completion)] {
                if (self) {
                    self->finishTextSave(writes, written, error, completion);
                    return;
                }
                for (const SideWrite &write : writes)
                    write.resource->didWriteToURL(write.url);
                if (completion)
                    completion(written == writes.size());
            },
            Qt::QueuedConnection);
    });
}

std::vector<TSDocumentSaver::SideWrite> TSDocumentSaver::editedSidesToWrite() const
{
    auto *scope = dynamic_cast<TSTextMergeScopeControlling *>(m_document.windows().activeScopeViewController());
    const TSFileArrayController *files = m_document.windows().activeFileArrayController();
    std::vector<SideWrite> writes;
    if (m_document.documentType() != TSDocument::TextType || !scope || !files)
        return writes;
    for (const bool sideA : {true, false}) {
        const std::shared_ptr<TSFile> file = sideA ? files->selectionA() : files->selectionB();
        const auto resource = file ? file->resource() : nullptr;
        if (!resource || resource->isTemporaryResource() || !file->hasUnsavedChanges())
            continue;
        const auto rep = scope->sidePlainTextRep(sideA);
        writes.push_back({file, resource, resource->dataURL(),
                          rep ? std::optional<QString>(rep->rawMergedText()) : std::nullopt,
                          rep ? rep->encoding() : TSStringEncoding(), rep && rep->hasUTF8BOM(), file->changeCount()});
    }
    return writes;
}

// One string in memory, or equal ones: a side's text that no edit touched
// is still the very string that was written.
static bool isSameText(const QString &one, const QString &other)
{
    return (one.constData() == other.constData() && one.size() == other.size()) || one == other;
}

// A side whose text changed while it was written is counted from the written
// text, the new saved state: edits after it count up, undos down; one that was
// undone past it and edited anew can no longer get back to it by undo.
static void countChangesFromWrittenText(TSFile &file, qint64 changesSinceWritten)
{
    file.updateChangeCount(TSFile::ChangeCleared);
    if (changesSinceWritten == 0) {
        file.updateChangeCount(TSFile::ChangeUndone);
        file.updateChangeCount(TSFile::ChangeDone);
    }
    for (qint64 change = changesSinceWritten; change < 0; ++change)
        file.updateChangeCount(TSFile::ChangeUndone);
    for (qint64 change = 0; change < changesSinceWritten; ++change)
        file.updateChangeCount(TSFile::ChangeDone);
}

void TSDocumentSaver::finishTextSave(const std::vector<SideWrite> &writes, std::size_t written, const PLError &error,
                                     SaveCompletion completion)
{
    TSFileArrayController *files = m_document.windows().activeFileArrayController();
    auto *scope = dynamic_cast<TSTextMergeScopeControlling *>(m_document.windows().activeScopeViewController());
    bool editedMeanwhile = false;
    for (std::size_t index = 0; index < writes.size(); ++index) {
        const SideWrite &write = writes[index];
        write.resource->didWriteToURL(write.url);
        if (index >= written)
            continue;
        // An edit or an undo made while the text was written stays unsaved.
        // The count alone cannot tell: an undo and a new edit bring it back.
        const auto rep = scope && files ? scope->sidePlainTextRep(write.file == files->selectionA()) : nullptr;
        const bool showsWrittenText = rep && write.text ? isSameText(rep->rawMergedText(), *write.text)
                                                        : write.file->changeCount() == write.changeCount;
        if (showsWrittenText) {
            write.file->updateChangeCount(TSFile::ChangeCleared);
            write.file->flushCache();
        } else {
            editedMeanwhile = true;
            countChangesFromWrittenText(*write.file, write.file->changeCount() - write.changeCount);
        }
        TSResourceManager::sharedManager().postResourceDidBecomeDirty(
            write.resource, {{TSResourceManager::SavedDocumentKey, QVariant::fromValue<QObject *>(&m_document)}});
    }
    if (written > 0 && files) {
        // Compared again from the files once nothing unsaved is left to lose;
        // an edited side that stays unsaved keeps the shown comparison.
        if (!anySideEdited(files))
            files->reloadCurrentABComparison();
        else if (const auto difference = files->difference())
            difference->flushCache();
    }
    m_textSaveRunning = false;
    const QList<std::function<void()>> waiting = std::exchange(m_afterTextSave, {});

    if (written < writes.size()) {
        m_urlBeingSaved = writes[written].url;
        m_document.presentError(rewriteError(error, m_urlBeingSaved));
        m_urlBeingSaved.clear();
        if (completion)
            completion(false);
    } else if (const QList<std::shared_ptr<TSFile>> temporarySides = editedTemporarySides(files);
               !temporarySides.isEmpty()) {
        // Their edits stay marked: reporting success would let them go unsaved.
        offerToSaveTemporarySides(temporarySides, std::move(completion));
    } else {
        if (!editedMeanwhile)
            m_document.updateChangeCount(TSDocument::ChangeCleared);
        else if (!m_document.isDocumentEdited())
            // An undo during the write brought the document's count back to
            // where the save began, which is no longer what is on disk.
            m_document.updateChangeCount(TSDocument::ChangeDone);
        if (completion)
            completion(true);
    }
    for (const auto &next : waiting)
        next();
}

void TSDocumentSaver::offerToSaveTemporarySides(const QList<std::shared_ptr<TSFile>> &sides, SaveCompletion completion)
{
    const std::shared_ptr<TSFile> side = sides.first();
    const auto resource = side->resource();
    const TSDocument::AlertTexts texts{
        TSDocument::TemporarySideMessageFormat.arg(TSDocument::QuotedNameFormat.arg(resource->displayName())),
        TSDocument::TemporarySideInformativeText,
        {TSDocument::SaveAsButton, TSDocument::CancelButton}};
    QPointer<TSDocumentSaver> self(this);
    std::weak_ptr<TSFile> weakSide = side;
    m_document.runAlert(QMessageBox::Warning, texts, [self, weakSide, completion](int button) {
        const std::shared_ptr<TSFile> side = weakSide.lock();
        if (!self || !side || button != 0) {
            if (completion)
                completion(false);
            return;
        }
        self->m_document.chooseSaveLocation(
            TSDocument::SaveAsOperation, side->resource(), [self, side, completion](const QUrl &url) {
                if (!self || url.isEmpty()
                    || !self->writeSideToChosenLocation(side, url, TSDocument::SaveAsOperation)) {
                    if (completion)
                        completion(false);
                    return;
                }
                // The other temporary side, if edited too, is offered next.
                self->saveTextComparison(completion);
            });
    });
}

bool TSDocumentSaver::writeBracketed(const QUrl &url, const std::function<bool()> &write)
{
    m_urlBeingSaved = url;
    std::shared_ptr<TSResource> resource;
    for (const auto &candidate : m_document.resources()) {
        if (candidate->dataURL() == url)
            resource = candidate;
    }
    if (resource)
        resource->willWriteToURL(url);
    const bool written = write();
    // After a failure the URL stays until the error was shown, which names it.
    if (written)
        m_urlBeingSaved.clear();
    if (resource)
        resource->didWriteToURL(url);
    return written;
}

bool TSDocumentSaver::writeString(const std::optional<QString> &text, const QUrl &url, const TSStringEncoding &encoding,
                                  bool withUTF8ByteOrderMark, PLError *error)
{
    return writeBracketed(url, [&] {
        if (!text)
            return true;
        const QString path = url.toLocalFile();
        if (path.isEmpty()) {
            if (error)
                *error
                    = TSFileError(TSDocument::FileWriteUnknownError, TSDocument::FileWriteErrorFormat, url.toString());
            return false;
        }
        return TSWriteTextFileAtomically(path, *text, encoding, withUTF8ByteOrderMark, error);
    });
}

PLError TSDocumentSaver::rewriteError(const PLError &error, const QUrl &relevantURL) const
{
    QVariantMap userInfo = error.userInfo();
    const QString adjusted
        = TSDocumentPromptTexts(m_document)
              .adjustedDocumentAlertString(userInfo.value(PLError::LocalizedDescriptionKey).toString(), {relevantURL});
    if (!adjusted.isNull())
        userInfo.insert(PLError::LocalizedDescriptionKey, adjusted);
    return PLError(error.domain(), error.code(), userInfo);
}
