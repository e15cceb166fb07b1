/*
 * Asks for every file as a core image and passes the resulting state to the scope controller. Load
 * results arrive in dataObserverStatusDidUpdateForFile, which keeps the set of failed files up to
 * date and either lets the base class go on or refreshes the scope itself.
 */
#include "TSImageScopeDataController.h"

#include "TSCoreImageRep.h"
#include "TSDataType.h"
#include "TSDocument.h"
#include "TSFile.h"
#include "TSLImageScopeBaseViewController.h"
#include "TSScopeStateDescriptor.h"

TSImageScopeDataController::TSImageScopeDataController(TSLImageScopeBaseViewController *scopeViewController)
    : TSScopeDataController(scopeViewController)
    , m_imageScope(scopeViewController)
{
    dataObserver().setFileDataType(TSDataTypeCoreImage);
}

void TSImageScopeDataController::setUnresolvedConflictCount(quint64 count)
{
    if (count == m_unresolvedConflictCount)
        return;
    m_unresolvedConflictCount = count;
    emit unresolvedConflictCountChanged();
}

static bool holdsImage(const std::shared_ptr<TSDataRep> &data)
{
    // The cast gives null for missing data as well as for data of another kind, so both count as
    // no image, as does a representation whose image is null.
    const auto image = std::dynamic_pointer_cast<TSCoreImageRep>(data);
    return image && !image->ciImage().isNull();
}

quint64 TSImageScopeDataController::conflictCount() const
{
    const TSScopeStateDescriptor *descriptor = currentStateDescriptor();
    const auto *document
        = fileArrayController() ? dynamic_cast<TSDocument *>(fileArrayController()->document()) : nullptr;
    // The descriptor is tested before its sides are read. The result is a bool turned into a
    // number, so a merge with two loaded images counts as 1, however much they differ.
    return descriptor && holdsImage(descriptor->dataA) && holdsImage(descriptor->dataB) && document
        && document->isMerge();
}

bool TSImageScopeDataController::didFailToLoad(const std::shared_ptr<TSFile> &file) const
{
    // The set is keyed by address and keeps no file alive; a null file never counts as failed.
    return file && m_failedFiles.contains(file.get());
}

void TSImageScopeDataController::updateUserInterfaceToReflectCurrentState()
{
    if (currentStateDescriptor() && m_imageScope)
        m_imageScope->updateWithStateDescriptor(*currentStateDescriptor());
}

void TSImageScopeDataController::dataObserverStatusDidUpdateForFile(TSScopeDataObserver &observer,
                                                                    TSScopeDataUpdateStatus status,
                                                                    const std::shared_ptr<TSDataRep> &data,
                                                                    const std::shared_ptr<TSFile> &file,
                                                                    const QString &comparisonIndex)
{
    if (status != TSScopeDataUpdateStatusFailed) {
        // Cleared before the base class acts, so that a refresh it starts no longer sees the file
        // as failed.
        if (file)
            m_failedFiles.remove(file.get());
        TSScopeDataController::dataObserverStatusDidUpdateForFile(observer, status, data, file, comparisonIndex);
        return;
    }
    // A side that will never load must not keep the scope waiting for it.
    if (file)
        m_failedFiles.insert(file.get());
    // The base class is not told of a failure, so the refresh is made here, after the file was
    // marked.
    updateUserInterfaceToReflectCurrentState();
}

QString TSImageScopeDataController::dataObserverUseDataType(TSScopeDataObserver &, const QString &,
                                                            const QSet<QString> &)
{
    return TSDataTypeCoreImage;
}
