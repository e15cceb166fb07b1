/*
 * Takes each item through copy, trash and rename as a chain of callbacks from the file manager.
 * start() begins the first item, each callback starts the next step or calls failItem(), and
 * itemFinished() moves on to the next item. The first failure ends the run, and later items are
 * not tried. m_step tells cancel() and the destructor how far the current item has come, and so
 * whether it can still be undone. report() passes the shared m_state on as it changes, and end()
 * gives up the active places and delivers the result.
 */
#include "TSFolderMergeRun.h"

#include "GRNLFileManager.h"
#include "GRNLFileManagerErrors.h"
#include "TSCoreAdditions.h"
#include "TSFile.h"
#include "TSFileSystemItemMergeRep.h"
#include "TSFolderMergeErrors.h"
#include "TSFolderScopeMergeController.h"
#include "TSHashMixing.h"

#include <QFile>
#include <QUuid>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Hidden, and named so that a user who finds one left by a crash knows whose it is.
const QByteArray kTemporaryCopyPrefix = QByteArrayLiteral("/.app.tessellarium.partial-");

PLError placeError(int code, const QString &description)
{
    return PLError(GRNLFileManagerErrorDomain, code, {{PLError::LocalizedDescriptionKey, description}});
}

// Separates a destination that was already gone from a real failure. The domain is compared too,
// since a code has meaning only within its domain.
bool isItemNotFound(const PLError &error)
{
    return error.domain() == GRNLFileManagerErrorDomain && error.code() == GRNLFileManagerItemNotFoundCode;
}

bool isUserCancelled(const PLError &error)
{
    return error.domain() == PLError::CocoaDomain && error.code() == GRNLUserCancelledErrorCode;
}

} // namespace

TSFolderMergeRun::TSFolderMergeRun(GRNLFileManager &fileManager, Items items, QSet<QUrl> activeURLs,
                                   ProgressBlock progress, FinishBlock finish)
    : m_fileManager(fileManager)
    , m_items(std::move(items))
    , m_activeURLs(std::move(activeURLs))
    , m_progress(std::move(progress))
    , m_finish(std::move(finish))
{
    for (const auto &item : m_items) {
        // A size not yet computed counts as 0, so that item moves the total progress only when no
        // item has a known size.
        const quint64 size = item->fileSize() == TSHashNotComputed ? 0 : item->fileSize();
        m_state.fileNames.append(item->fileName());
        m_state.fileSizes.append(size);
        m_state.fileURLs.append(item->fromURL());
        m_state.summedFileSizes += size;
    }
    // With no bytes to weigh by, every item counts the same.
    for (const quint64 size : std::as_const(m_state.fileSizes)) {
        // Sizes of 300 and 100 give weights of 0.75 and 0.25; four empty files give 0.25 each.
        m_weights.append(m_state.summedFileSizes ? double(size) / double(m_state.summedFileSizes)
                                                 : 1.0 / double(m_items.size()));
    }
}

TSFolderMergeRun::~TSFolderMergeRun()
{
    // end() has already given up the places; removing them again could drop those of a newer run.
    if (m_ended)
        return;
    const Step step = m_step;
    // A rename is left to complete, because the item it replaces may already be in the Trash.
    if (step != Step::Rename)
        m_activeToken.cancel();
    m_fileManager.waitForOperations();
    const auto operation = m_activeToken.operation();
    const bool operationSucceeded = operation && operation->isFinished() && operation->error().isNull();
    switch (step) {
    case Step::Copy:
        // A copy that failed or was cancelled took its own output back.
        if (operationSucceeded) {
            // The callback that would have recorded these folders may not have run, so they are
            // read from the operation itself.
            m_createdFolders = operation->createdFolders();
            discardTemporaryCopy();
        }
        break;
    case Step::Trash:
        // The old item has left its place, or was never there, so the copy is moved in directly,
        // without waiting for a callback. If that is not the case, or the move fails, the copy is
        // discarded.
        if (operation && operation->isFinished()
            && (operation->error().isNull() || isItemNotFound(operation->error()))) {
            GRNLFileOperation rename(GRNLFileOperation::Move, m_temporaryCopy, m_destination);
            rename.run({});
            if (rename.error().isNull())
                break;
        }
        discardTemporaryCopy();
        break;
    case Step::Rename:
        if (!operationSucceeded)
            discardTemporaryCopy();
        break;
    case Step::Idle:
        break;
    }
    TSFolderScopeMergeController::removeURLsFromActiveCommits(m_activeURLs);
}

void TSFolderMergeRun::start()
{
    if (m_items.isEmpty()) {
        end({}, true);
        return;
    }
    startItem();
}

// A cancel during the rename is only noted: startItem() then fails the next item as cancelled. If
// the renamed item was the last, the run still ends as finished.
void TSFolderMergeRun::cancel()
{
    m_cancelRequested = true;
    // Once the old item is in the Trash the copy must take its place.
    if (m_step != Step::Rename)
        m_activeToken.cancel();
}

void TSFolderMergeRun::startItem()
{
    m_state.currentFileIndex = quint64(m_index);
    if (m_cancelRequested) {
        failItem(TSFileMergeErrorCancelled, PLError(PLError::CocoaDomain, GRNLUserCancelledErrorCode));
        return;
    }
    if (const PLError problem = checkPlaces(); !problem.isNull()) {
        failItem(TSFileMergeErrorCopyFailed, problem);
        return;
    }
    const TSFileSystemItemMergeRep &item = currentItem();
    m_destination = item.toNativePath();
    // The temporary name lies in the destination's own folder, so the later rename stays within
    // one folder, and the UUID keeps it apart from other copies there.
    m_temporaryCopy = GRNLFileOperation::parentPath(m_destination) + kTemporaryCopyPrefix
        + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    m_createdFolders.clear();
    m_step = Step::Copy;
    report(TSFolderMergeStagePreparingCopy, 0);
    // The callbacks hold only a weak pointer and test it before they touch this run; it expires
    // when the run is destroyed.
    const std::weak_ptr<bool> alive = m_alive;
    m_activeToken = m_fileManager.copyItemAtURL(
        item.fromURL(), TSFileURLWithNativePath(m_temporaryCopy),
        [this, alive](qint64 completed, qint64 total) {
            // A total of 0 would make the division meaningless, so such a report stays in the
            // preparing stage, which leaves the total progress as it is.
            if (!alive.expired())
                report(total > 0 ? TSFolderMergeStageCopy : TSFolderMergeStagePreparingCopy,
                       total > 0 ? double(completed) / double(total) : 0);
        },
        [this, alive](const PLError &error) {
            if (!alive.expired())
                itemCopied(error);
        });
}

PLError TSFolderMergeRun::checkPlaces() const
{
    const TSFileSystemItemMergeRep &item = currentItem();
    const QByteArray from = item.fromNativePath();
    const QByteArray to = item.toNativePath();
    const QByteArray root = item.toRootNativePath();
    if (from.isEmpty() || to.isEmpty() || root.isEmpty())
        return placeError(ENOENT, QStringLiteral("“%1” has no place to be copied to.").arg(item.fileName()));
    // Where the folder that would hold the item really is, every link on the way resolved.
    const QByteArray resolvedRoot = GRNLFileOperation::canonicalPath(root);
    // The parent is resolved rather than the item, because the item may not exist yet. With root
    // /b and a link /b/x to /c, the place /b/x/f resolves to the folder /c and is refused.
    const QByteArray folder = GRNLFileOperation::canonicalPath(GRNLFileOperation::parentPath(to));
    if (resolvedRoot.isEmpty() || folder.isEmpty() || !isParentDirectoryOf(resolvedRoot, folder))
        return placeError(EXDEV,
                          QStringLiteral("“%1” would be written outside the folder “%2” through a symbolic link.")
                              .arg(QFile::decodeName(to), QFile::decodeName(root)));
    return {};
}

void TSFolderMergeRun::itemCopied(const PLError &error)
{
    // Recorded before any later step can fail, so that discardTemporaryCopy() can remove these
    // folders too.
    if (const auto operation = m_activeToken.operation())
        m_createdFolders = operation->createdFolders();
    if (!error.isNull()) {
        failItem(TSFileMergeErrorCopyFailed, error);
        return;
    }
    // Empty files and folders report no bytes: the item's share is complete now.
    report(TSFolderMergeStageCopy, 1);
    // A cancel can arrive after the copy has succeeded. This is the last check before the old item
    // is touched.
    if (m_cancelRequested) {
        discardTemporaryCopy();
        failItem(TSFileMergeErrorCancelled, PLError(PLError::CocoaDomain, GRNLUserCancelledErrorCode));
        return;
    }
    if (!currentItem().deletesDestination()) {
        // With nothing to replace, the item goes on as if the trashing had succeeded.
        destinationTrashed({});
        return;
    }
    m_step = Step::Trash;
    report(TSFolderMergeStagePreparingDelete, 0);
    const std::weak_ptr<bool> alive = m_alive;
    m_activeToken = m_fileManager.deleteItemAtURL(
        TSFileURLWithNativePath(m_destination),
        [this, alive](qint64 completed, qint64 total) {
            if (!alive.expired())
                report(total > 0 ? TSFolderMergeStageDelete : TSFolderMergeStagePreparingDelete,
                       total > 0 ? double(completed) / double(total) : 0);
        },
        [this, alive](const PLError &error) {
            if (!alive.expired())
                destinationTrashed(error);
        });
}

void TSFolderMergeRun::destinationTrashed(const PLError &error)
{
    // A destination that is already gone leaves nothing to move away.
    if (!error.isNull() && !isItemNotFound(error)) {
        discardTemporaryCopy();
        // When the error is a cancel, errorWithCode() puts the cancelled code in place of this
        // one.
        failItem(TSFileMergeErrorTrashFailed, error);
        return;
    }
    // Set before the move starts, since from here on cancel() must leave the operation alone.
    m_step = Step::Rename;
    report(TSFolderMergeStagePreparingMove, 0);
    const std::weak_ptr<bool> alive = m_alive;
    m_activeToken
        = m_fileManager.moveItemAtURL(TSFileURLWithNativePath(m_temporaryCopy), TSFileURLWithNativePath(m_destination),
                                      nullptr, [this, alive](const PLError &error) {
                                          if (!alive.expired())
                                              copyRenamed(error);
                                      });
}

void TSFolderMergeRun::copyRenamed(const PLError &error)
{
    if (!error.isNull()) {
        discardTemporaryCopy();
        failItem(TSFileMergeErrorCopyFailed, error);
        return;
    }
    // Must come before itemFinished(), which advances m_index, so that currentItem() would then be
    // another item or out of range.
    currentItem().invalidateCaches();
    itemFinished();
}

void TSFolderMergeRun::itemFinished()
{
    m_step = Step::Idle;
    m_activeToken = {};
    m_temporaryCopy.clear();
    m_createdFolders.clear();
    // With weights of 0.75 and 0.25, the second item half copied reports 0.75 + 0.5 * 0.25 =
    // 0.875. The weight is read before m_index advances.
    m_baseProgress += m_weights.at(m_index);
    ++m_index;
    if (m_index < m_items.size()) {
        startItem();
        return;
    }
    end({}, true);
}

void TSFolderMergeRun::failItem(qint64 code, const PLError &fileManagerError)
{
    PLError error = errorWithCode(code, fileManagerError, currentItem());
    QStringList notCarriedOut;
    // Starts at the failed item: with five items and a failure at index 2, the items 2, 3 and 4
    // are listed.
    for (qsizetype index = m_index; index < m_items.size(); ++index)
        notCarriedOut << m_items.at(index)->fromRelativePath();
    QVariantMap userInfo = error.userInfo();
    userInfo.insert(TSFileMergeItemsNotCarriedOutKey, notCarriedOut);
    end(PLError(error.domain(), error.code(), userInfo), false);
}

void TSFolderMergeRun::discardTemporaryCopy()
{
    if (!m_temporaryCopy.isEmpty())
        GRNLFileOperation::removeTree(m_temporaryCopy);
    // Goes from the last folder made to the first, so that inner folders go before those that hold
    // them. rmdir takes only empty folders, so one that has gained other contents stays.
    for (auto folder = m_createdFolders.crbegin(); folder != m_createdFolders.crend(); ++folder)
        ::rmdir(folder->constData());
    m_temporaryCopy.clear();
    m_createdFolders.clear();
}

void TSFolderMergeRun::report(TSFolderMergeStage stage, double fraction)
{
    m_state.currentFileStage = stage;
    m_state.currentFileProgress = fraction;
    // Only the copy stage moves the total; the trash and rename stages restart the item's fraction
    // at 0 and would otherwise pull it back.
    if (stage == TSFolderMergeStageCopy)
        m_state.totalProgress = m_baseProgress + fraction * m_weights.at(m_index);
    if (m_progress)
        m_progress(m_state);
}

void TSFolderMergeRun::end(const PLError &error, bool finished)
{
    if (m_ended)
        return;
    m_ended = true;
    m_step = Step::Idle;
    // Done before the finish block is called, so the places are already free if it asks for
    // another run.
    TSFolderScopeMergeController::removeURLsFromActiveCommits(m_activeURLs);
    // The finish block may destroy this run: nothing is touched after it.
    const FinishBlock finish = std::move(m_finish);
    if (finish)
        finish(error, finished);
}

PLError TSFolderMergeRun::errorWithCode(qint64 code, const PLError &fileManagerError,
                                        const TSFileSystemItemMergeRep &item)
{
    QVariantMap userInfo;
    if (!fileManagerError.isNull()) {
        userInfo.insert(TSFileMergeUnderlyingErrorsKey, QVariant::fromValue(QList<PLError>{fileManagerError}));
        userInfo.insert(PLError::LocalizedDescriptionKey, fileManagerError.localizedDescription());
    }
    if (item.fileRepA())
        userInfo.insert(TSFileMergeErrorRepAKey, QVariant::fromValue(item.fileRepA()));
    if (item.fileRepB())
        userInfo.insert(TSFileMergeErrorRepBKey, QVariant::fromValue(item.fileRepB()));
    if (!item.fileName().isNull())
        userInfo.insert(TSFileMergeErrorFileNameKey, item.fileName());
    if (!item.fromRelativePath().isNull())
        userInfo.insert(TSFileMergeErrorRelativeFilePathKey, item.fromRelativePath());
    if (const auto file = item.fromFile())
        userInfo.insert(TSFileMergeErrorFromFileKey, QVariant::fromValue(file));
    if (const auto file = item.toFile())
        userInfo.insert(TSFileMergeErrorToFileKey, QVariant::fromValue(file));
    userInfo.insert(TSFileMergeErrorChoiceKey, quint32(item.mergeChoiceWithRepA(item.fileRepA(), item.fileRepB())));
    // A cancel reported by the file manager overrides the caller's code, so a copy that was
    // stopped gives 6 instead of 5.
    return PLError(TSFileMergeErrorDomain, isUserCancelled(fileManagerError) ? TSFileMergeErrorCancelled : code,
                   userInfo);
}
