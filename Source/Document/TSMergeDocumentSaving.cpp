// The save road of a merge document: where a save writes, what it writes
// (the merged text, or the chosen image side), and what a save changes in
// the merge's state.
#include "TSMergeDocument.h"

#include "TSDocumentController.h"
#include "TSDocumentFileWriting.h"
#include "TSDocumentSaver.h"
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
#include <TSLAnalytics.h>

#include <algorithm>
#include <memory>
#include <optional>

static void setError(PLError *error, const PLError &value)
{
    if (error)
        *error = value;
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
    const auto output = m_mergeModel ? m_mergeModel->mergeOutputResource() : nullptr;
    chooseSaveLocation(operation, output, [self, operation, completion](const QUrl &url) {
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
    saver().storeURLsOfResourcesBeingWritten();
    m_saveWroteMergeOutput = false;
    const bool written = writeSafelyToURL(url, typeName, operation, error);
    documentDidSave(written, operation);
    return written;
}

bool TSMergeDocument::writeSafelyToURL(const QUrl &url, const QString &, SaveOperationType operation, PLError *error)
{
    if (!m_mergeModel || !m_mergeModel->hasValidMergeResources())
        return true;
    const auto output = m_mergeModel->mergeOutputResource();
    bool written = true;
    QString scopeName = QStringLiteral("unknown");
    switch (documentType()) {
    case TextType:
        scopeName = QStringLiteral("Text");
        if (TSTextMergeScopeControlling *scope = textMergeScope())
            written = writeMergedText(*scope, output, url, operation, error);
        break;
    case ImageType:
        scopeName = QStringLiteral("Image");
        written = writeChosenSide(output, url, operation, error);
        break;
    default:
        if (isResolvedByChoosingASide())
            written = writeChosenSide(output, url, operation, error);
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
    TSLAnalytics::sharedAnalytics().trackMergeSaveOfScope(scopeName);
    return true;
}

namespace {

// How a text file is laid out on disk: whether it starts with a UTF-8 byte
// order mark, and the line break every one of its lines ends with (empty
// when it mixes them or has none).
struct TextFileLayout
{
    bool hasUTF8BOM = false;
    QString lineBreak;
};

QString uniformLineBreak(QStringView text)
{
    bool sawLineFeed = false;
    bool sawCRLF = false;
    for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', at + 1)) {
        if (at > 0 && text[at - 1] == u'\r')
            sawCRLF = true;
        else
            sawLineFeed = true;
    }
    if (sawLineFeed == sawCRLF)
        return {};
    return sawCRLF ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

// The merge's output file as it is on disk; side A's text when the output
// is new (missing or empty), as the output then starts from A.
TextFileLayout layoutOfOutput(const TSResource &output, const TSStringEncoding &encoding, const TSPlainTextRep *sideA)
{
    QFile file(output.dataURL().toLocalFile());
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (!bytes.isEmpty()) {
        const std::optional<QString> text = encoding.decodedString(bytes);
        return {bytes.startsWith("\xEF\xBB\xBF"), text ? uniformLineBreak(*text) : QString()};
    }
    if (!sideA)
        return {};
    return {sideA->hasUTF8BOM(), uniformLineBreak(sideA->rawMergedText())};
}

// Every line of the text ends as the file's lines do: lines taken from a
// side with other line breaks take the file's.
QString withLineBreaks(QString text, const QString &lineBreak)
{
    if (lineBreak == QStringLiteral("\n"))
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (lineBreak != QStringLiteral("\r\n"))
        return text;
    QString converted;
    converted.reserve(text.size() + text.size() / 16);
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index] == u'\n' && (index == 0 || text[index - 1] != u'\r'))
            converted += u'\r';
        converted += text[index];
    }
    return converted;
}

} // namespace

// Save writes the output's own place; Save As and Save To write the place
// the user picked, never the output's.
static QUrl targetForOperation(TSMergeDocument::SaveOperationType operation, const TSResource &output,
                               const QUrl &picked)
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
        setError(error, TSFileError(TSFileWriteUnknownError, TSFileWriteErrorFormat, target.toString()));
        return false;
    }
    // A conflict left is written with both sides in Git's markers: its place on screen is blank padding.
    const QString text
        = scope.hasUnresolvedConflicts() ? scope.rawMergedTextWithConflictMarkers() : combined->rawMergedText();
    const auto sideA = scope.sidePlainTextRep(true);
    const TextFileLayout layout = layoutOfOutput(*output, combined->encoding(), sideA.get());
    const bool written = saver().writeString(withLineBreaks(text, layout.lineBreak), target, combined->encoding(),
                                             layout.hasUTF8BOM, error);
    if (!written || operation == SaveToOperation)
        return written;

    const auto file = windows().fileForResource(output.get());
    if (operation == SaveAsOperation) {
        // The written file becomes the output only when a file of the merge shows the output.
        m_saveWroteMergeOutput = replaceResource(output, target) != output;
        saver().storeURLsOfResourcesBeingWritten();
    } else {
        m_saveWroteMergeOutput = true;
    }
    if (file)
        file->updateChangeCount(TSFile::ChangeCleared);
    return true;
}

static bool copyFileContents(const QString &sourcePath, QIODevice &target, PLError *error)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        setError(error, TSFileError(TSFileReadUnknownError, TSFileReadErrorFormat, sourcePath, source.errorString()));
        return false;
    }
    constexpr qint64 ChunkSize = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(ChunkSize);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            setError(error,
                     TSFileError(TSFileReadUnknownError, TSFileReadErrorFormat, sourcePath, source.errorString()));
            return false;
        }
        if (target.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

bool TSMergeDocument::writeChosenSide(const std::shared_ptr<TSResource> &output, const QUrl &url,
                                      SaveOperationType operation, PLError *error)
{
    TSFileArrayController *files = windows().activeFileArrayController();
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
    const bool written = saver().writeBracketed(target, [&] {
        return TSWriteFileAtomically(
            targetPath, [&](QIODevice &file) { return copyFileContents(sourcePath, file, &readError); }, error);
    });
    if (!readError.isNull())
        setError(error, readError);
    if (!written || operation == SaveToOperation)
        return written;
    if (operation == SaveAsOperation) {
        m_saveWroteMergeOutput = replaceResource(output, target) != output;
        saver().storeURLsOfResourcesBeingWritten();
    } else {
        m_saveWroteMergeOutput = true;
    }
    return true;
}

std::shared_ptr<TSResource> TSMergeDocument::replaceResource(const std::shared_ptr<TSResource> &oldResource,
                                                             const QUrl &fileURL)
{
    TSFileArrayController *files = windows().activeFileArrayController();
    if (!files)
        return oldResource;
    const auto &arranged = files->arrangedObjects();
    const auto found
        = std::ranges::find_if(arranged, [&](const auto &file) { return file->resource() == oldResource; });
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
    resourceList().addPrimitiveResource(newResource);
    file->setResource(newResource);
    resourceList().removePrimitiveResource(oldResource);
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
    m_outputHoldsShownMerge = m_saveWroteMergeOutput;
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
