// The save road of a merge document: where a save writes, what it writes
// (the merged text, or the chosen image side), and what a save changes in
// the merge's state.
#include "TSMergeDocument.h"

#include "TSDocumentController.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLMergeModel.h"
#include "TSOrigin.h"
#include "TSPlainTextRep.h"
#include "TSResource.h"
#include "TSResourceManager.h"
#include "TSTextMergeScopeControlling.h"

#include "UTType.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

#include <unicode/ucnv.h>

#include <algorithm>
#include <memory>
#include <optional>

static const QString FilePathKey = QStringLiteral("NSFilePath");
static const QString FailureReasonKey = QStringLiteral("NSLocalizedFailureReason");

static PLError fileError(qint64 code, const QString &format, const QString &path, const QString &reason = {})
{
    QVariantMap userInfo {{PLError::LocalizedDescriptionKey, format.arg(QFileInfo(path).fileName())},
                          {FilePathKey, path}};
    if (!reason.isEmpty())
        userInfo.insert(FailureReasonKey, reason);
    return PLError(PLError::CocoaDomain, code, userInfo);
}

static void setError(PLError *error, const PLError &value)
{
    if (error)
        *error = value;
}

namespace {
struct ConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
} // namespace

// The text in the encoding, or nothing when a character has no equivalent
// in it. A text whose encoding is not known is written as UTF-8.
static std::optional<QByteArray> encodedText(const QString &text, const TSStringEncoding &encoding)
{
    const QByteArray name = encoding.isValid() ? encoding.name() : QByteArrayLiteral("UTF-8");
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(name.constData(), &status));
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    const int32_t needed = ucnv_fromUChars(converter.get(), nullptr, 0, source, int32_t(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    QByteArray bytes(needed, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    ucnv_fromUChars(converter.get(), bytes.data(), needed, source, int32_t(text.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return bytes;
}

// Writes the whole file or nothing: the bytes go to a temporary file beside
// the target, which then replaces it.
static bool writeFileAtomically(const QString &path, const std::function<bool(QSaveFile &)> &write, PLError *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit()) {
        setError(error, fileError(TSMergeDocument::FileWriteUnknownError, TSMergeDocument::FileWriteErrorFormat, path,
                                  file.errorString()));
        return false;
    }
    return true;
}

// The document's resource that a write to the URL replaces on disk, told
// before and after so that it takes the change as its own.
static std::shared_ptr<TSResource> resourceBeingWrittenForURL(const QList<std::shared_ptr<TSResource>> &resources,
                                                              const QUrl &url)
{
    std::shared_ptr<TSResource> found;
    for (const auto &resource : resources) {
        if (resource->dataURL() == url)
            found = resource;
    }
    return found;
}

static bool writeBracketed(const QList<std::shared_ptr<TSResource>> &resources, const QUrl &url,
                           const std::function<bool()> &write)
{
    const auto resource = resourceBeingWrittenForURL(resources, url);
    if (resource)
        resource->willWriteToURL(url);
    const bool written = write();
    if (resource)
        resource->didWriteToURL(url);
    return written;
}

void TSMergeDocument::saveDocument(SaveCompletion completion)
{
    // An output without a place of its own (a temporary file) is saved where the user picks.
    if (m_fileURL.isEmpty()) {
        saveAfterChoosingLocation(SaveAsOperation, std::move(completion));
        return;
    }
    runSave(m_fileURL, SaveOperation, completion);
}

void TSMergeDocument::saveDocumentAs(SaveCompletion completion)
{
    saveAfterChoosingLocation(SaveAsOperation, std::move(completion));
}

void TSMergeDocument::saveDocumentTo(SaveCompletion completion)
{
    saveAfterChoosingLocation(SaveToOperation, std::move(completion));
}

void TSMergeDocument::commitConflictResolutionSelection(SaveCompletion completion)
{
    saveDocument(std::move(completion));
}

void TSMergeDocument::saveAfterChoosingLocation(SaveOperationType operation, SaveCompletion completion)
{
    QPointer<TSMergeDocument> self(this);
    chooseSaveLocation(operation, [self, operation, completion](const QUrl &url) {
        if (!self || url.isEmpty()) {
            if (completion)
                completion(false);
            return;
        }
        self->runSave(url, operation, completion);
    });
}

void TSMergeDocument::runSave(const QUrl &url, SaveOperationType operation, const SaveCompletion &completion)
{
    PLError error;
    const bool saved = saveToURL(url, TSDocumentController::MergeDocumentType, operation, &error);
    if (!saved)
        presentError(error);
    if (completion)
        completion(saved);
}

bool TSMergeDocument::saveToURL(const QUrl &url, const QString &typeName, SaveOperationType operation, PLError *error)
{
    storeURLsOfResourcesBeingWritten();
    m_saveWroteMergeOutput = false;
    const bool written = writeSafelyToURL(url, typeName, operation, error);
    documentDidSave(written, operation);
    return written;
}

void TSMergeDocument::storeURLsOfResourcesBeingWritten()
{
    for (const auto &resource : resourcesToBeWritten()) {
        if (resource->isTemporaryResource())
            resource->updatePathImmediatelyWithoutDirtying();
    }
}

bool TSMergeDocument::writeSafelyToURL(const QUrl &url, const QString &, SaveOperationType operation, PLError *error)
{
    if (!m_mergeModel || !m_mergeModel->hasValidMergeResources())
        return true;
    const auto output = m_mergeModel->mergeOutputResource();
    bool written = true;
    switch (documentType()) {
    case TextType:
        if (TSTextMergeScopeControlling *scope = textMergeScope())
            written = writeMergedText(*scope, output, url, operation, error);
        break;
    case ImageType:
        written = writeChosenImageSide(output, url, operation, error);
        break;
    default:
        break;
    }
    if (!written)
        return false;
    // A copy written elsewhere leaves the output, and whoever shows it, alone.
    if (operation != SaveToOperation) {
        TSResourceManager::sharedManager().postResourceDidBecomeDirty(
            m_mergeModel->mergeOutputResource(),
            {{TSResourceManager::SavedDocumentKey, QVariant::fromValue<QObject *>(this)}});
    }
    return true;
}

// Save writes the output's own place; Save As and Save To write the place
// the user picked, never the output's.
static QUrl targetForOperation(TSMergeDocument::SaveOperationType operation, const TSResource &output, const QUrl &picked)
{
    return operation == TSMergeDocument::SaveOperation ? output.dataURL() : picked;
}

bool TSMergeDocument::writeMergedText(TSTextMergeScopeControlling &scope, const std::shared_ptr<TSResource> &output,
                                      const QUrl &url, SaveOperationType operation, PLError *error)
{
    const auto combined = scope.combinedTextRep();
    // No merged text yet: nothing to write, as for an empty text.
    if (!combined)
        return true;
    const QUrl target = targetForOperation(operation, *output, url);
    const QString path = target.toLocalFile();
    if (path.isEmpty()) {
        setError(error, fileError(FileWriteUnknownError, FileWriteErrorFormat, target.toString()));
        return false;
    }
    const auto bytes = encodedText(combined->rawMergedText(), combined->encoding());
    if (!bytes) {
        const QString encodingName = QString::fromLatin1(combined->encoding().name());
        setError(error, fileError(FileWriteInapplicableStringEncodingError, FileWriteErrorFormat, path,
                                  InapplicableEncodingFormat.arg(encodingName)));
        return false;
    }
    const bool written = writeBracketed(resources(), target, [&] {
        return writeFileAtomically(path, [&](QSaveFile &file) { return file.write(*bytes) == bytes->size(); }, error);
    });
    if (!written || operation == SaveToOperation)
        return written;

    const auto file = fileForResource(output.get());
    if (operation == SaveAsOperation) {
        // The written file becomes the output only when a file of the merge shows the output.
        m_saveWroteMergeOutput = replaceResource(output, target) != output;
        storeURLsOfResourcesBeingWritten();
    } else {
        m_saveWroteMergeOutput = true;
    }
    if (file)
        file->updateChangeCount(TSFile::ChangeCleared);
    return true;
}

static bool copyFileContents(const QString &sourcePath, QSaveFile &target, PLError *error)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        setError(error, fileError(TSMergeDocument::FileReadUnknownError, TSMergeDocument::FileReadErrorFormat,
                                  sourcePath, source.errorString()));
        return false;
    }
    constexpr qint64 ChunkSize = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(ChunkSize);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            setError(error, fileError(TSMergeDocument::FileReadUnknownError, TSMergeDocument::FileReadErrorFormat,
                                      sourcePath, source.errorString()));
            return false;
        }
        if (target.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

bool TSMergeDocument::writeChosenImageSide(const std::shared_ptr<TSResource> &output, const QUrl &url,
                                           SaveOperationType operation, PLError *error)
{
    TSFileArrayController *files = activeFileArrayController();
    std::shared_ptr<TSFile> side;
    if (files && m_conflictResolutionSelection == SideA)
        side = files->selectionA();
    else if (files && m_conflictResolutionSelection == SideB)
        side = files->selectionB();
    const auto sideResource = side ? side->resource() : nullptr;
    const QString sourcePath = sideResource ? sideResource->dataURL().toLocalFile() : QString();
    const QUrl target = targetForOperation(operation, *output, url);
    const QString targetPath = target.toLocalFile();
    // No side chosen, or nowhere to write: nothing is written.
    if (sourcePath.isEmpty() || targetPath.isEmpty())
        return true;

    PLError readError;
    const bool written = writeBracketed(resources(), target, [&] {
        return writeFileAtomically(targetPath, [&](QSaveFile &file) { return copyFileContents(sourcePath, file, &readError); },
                                   error);
    });
    if (!readError.isNull())
        setError(error, readError);
    if (!written || operation == SaveToOperation)
        return written;
    if (operation == SaveAsOperation) {
        m_saveWroteMergeOutput = replaceResource(output, target) != output;
        storeURLsOfResourcesBeingWritten();
    } else {
        m_saveWroteMergeOutput = true;
    }
    return true;
}

std::shared_ptr<TSResource> TSMergeDocument::replaceResource(const std::shared_ptr<TSResource> &oldResource,
                                                             const QUrl &fileURL)
{
    TSFileArrayController *files = activeFileArrayController();
    if (!files)
        return oldResource;
    const auto &arranged = files->arrangedObjects();
    const auto found = std::ranges::find_if(arranged, [&](const auto &file) { return file->resource() == oldResource; });
    if (found == arranged.end())
        return oldResource;
    const std::shared_ptr<TSFile> file = *found;
    auto newResource = TSResource::resourceWithURL(fileURL, TSOrigin::MergeSave);
    if (!newResource)
        return oldResource;
    TSResourceManager &manager = TSResourceManager::sharedManager();
    if (m_mergeModel)
        m_mergeModel->replaceResource(oldResource, newResource);
    manager.registerResource(newResource, this);
    addPrimitiveResource(newResource);
    file->setResource(newResource);
    removePrimitiveResource(oldResource);
    manager.unregisterResource(oldResource, this);
    updateFileURL();
    emit files->arrangedObjectsChanged();
    return newResource;
}

void TSMergeDocument::documentDidSave(bool didSave, SaveOperationType operation)
{
    // A failed save, or a copy written elsewhere, changes nothing of the merge.
    if (!didSave || operation == SaveToOperation)
        return;
    m_previouslyCommittedConflictResolutionState = m_conflictResolutionSelection;
    emit documentEditedStateDidChange(this);
    // Resolved is what the last save made of the output: written with no
    // conflict left. A save that wrote nothing, or left conflicts, is not.
    const bool resolved = m_saveWroteMergeOutput && !hasUnresolvedConflicts();
    if (resolved == m_hasSavedDocumentWithAllConflictsResolved)
        return;
    m_hasSavedDocumentWithAllConflictsResolved = resolved;
    emit documentEditedStateDidChange(this);
}

void TSMergeDocument::prepareSavePanel(QFileDialog &panel) const
{
    const auto output = m_mergeModel ? m_mergeModel->mergeOutputResource() : nullptr;
    if (!output || !output->isTemporaryResource())
        return;
    const UTType type = UTType::typeWithIdentifier(output->UTI());
    const QString mimeType = type.isValid() ? type.preferredMIMEType() : QString();
    if (mimeType.isEmpty())
        return;
    // The output's own type first, any other type allowed.
    panel.setMimeTypeFilters({mimeType, QStringLiteral("application/octet-stream")});
    panel.selectMimeTypeFilter(mimeType);
}

void TSMergeDocument::chooseSaveLocation(SaveOperationType, std::function<void(const QUrl &)> chosen)
{
    TSMainWindowController *controller = mainWindowController();
    QWidget *window = controller && controller->isWindowLoaded() ? controller->window() : nullptr;
    auto *panel = new QFileDialog(window);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    prepareSavePanel(*panel);
    const auto output = m_mergeModel ? m_mergeModel->mergeOutputResource() : nullptr;
    if (output)
        panel->selectFile(output->displayName());
    connect(panel, &QFileDialog::finished, this, [panel, chosen](int result) {
        const QList<QUrl> urls = panel->selectedUrls();
        chosen(result == QDialog::Accepted && !urls.isEmpty() ? urls.first() : QUrl());
    });
    panel->open();
}

void TSMergeDocument::presentError(const PLError &error)
{
    TSMainWindowController *controller = mainWindowController();
    QWidget *window = controller && controller->isWindowLoaded() ? controller->window() : nullptr;
    auto *alert = new QMessageBox(QMessageBox::Warning, error.localizedDescription(), error.localizedDescription(),
                                  QMessageBox::Ok, window);
    alert->setInformativeText(error.userInfo().value(FailureReasonKey).toString());
    alert->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}
