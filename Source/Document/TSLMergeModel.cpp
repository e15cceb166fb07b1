/*
 * Holds the state of one merge and signals when its label or item is set; the process that asked
 * for it is fixed at construction and supplies the root of the working copy.
 */
#include "TSLMergeModel.h"

#include "VLProcessInformation.h"

TSLMergeModel::TSLMergeModel(qint32 processIdentifier, QObject *parent)
    : TSLMergeModel(std::make_shared<VLProcessInformation>(processIdentifier), parent)
{
}

TSLMergeModel::TSLMergeModel(std::shared_ptr<VLProcessInformation> processInfo, QObject *parent)
    : QObject(parent)
    , m_associatedProcessInfo(std::move(processInfo))
{
}

TSLMergeModel::~TSLMergeModel() = default;

void TSLMergeModel::setLabel(const QString &label)
{
    if (m_label == label)
        return;
    m_label = label;
    emit labelChanged();
}

void TSLMergeModel::setMergeItem(const TSChangesetItem::Pointer &item)
{
    // The copy keeps replaceResource, which edits the item in place, from changing the caller's
    // item.
    m_mergeItem = item ? std::make_shared<TSChangesetItem>(*item) : nullptr;
    emit mergeItemChanged();
}

void TSLMergeModel::replaceResource(const std::shared_ptr<TSResource> &oldResource,
                                    const std::shared_ptr<TSResource> &newResource)
{
    // A model without an item has nothing to replace; this method emits no signal in either case.
    if (!m_mergeItem)
        return;
    // The item changes in place: the merge shown stays the same merge.
    m_mergeItem->replaceResource(oldResource, newResource);
}

std::shared_ptr<TSResource> TSLMergeModel::mergeOutputResource() const
{
    return m_mergeItem ? m_mergeItem->mergeOutputResource() : nullptr;
}

QString TSLMergeModel::workingCopyRoot() const
{
    if (!m_associatedProcessInfo)
        return QString();
    const QString workTree = m_associatedProcessInfo->valueForEnvironmentKey(GitWorkTreeEnvironmentKey);
    // An empty variable counts as unset, so the working directory is used then too.
    return workTree.isEmpty() ? m_associatedProcessInfo->workingDirectory() : workTree;
}
