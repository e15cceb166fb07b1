/*
 * Builds changeset items and answers questions about their resources, which are told apart by
 * position in the list.
 */
#include "TSChangesetItem.h"

#include "TSDocument.h"
#include "TSFile.h"

TSChangesetItem TSChangesetItem::changesetItemWithLabel(const QString &label, const ResourceList &resources, Status status)
{
    TSChangesetItem item;
    item.m_label = label;
    item.m_resources = resources;
    item.m_status = status;
    return item;
}

std::shared_ptr<TSResource> TSChangesetItem::mergeOutputResource() const
{
    return hasValidMergeResources() ? m_resources.at(2) : nullptr;
}

void TSChangesetItem::replaceResource(const std::shared_ptr<TSResource> &oldResource,
                                      const std::shared_ptr<TSResource> &newResource)
{
    // Shared pointers compare by address, so only the very same resource object is found, not an
    // equal one. Its position is kept because the position defines its role in a merge.
    const qsizetype index = m_resources.indexOf(oldResource);
    if (index >= 0)
        m_resources[index] = newResource;
}

bool TSChangesetItem::isChangesetItemModified(const TSChangesetItem &item, const TSDocument &document)
{
    for (const auto &resource : item.resources()) {
        // A resource for which the document has no file counts as unmodified.
        const auto file = document.fileForResource(resource.get());
        if (file && file->hasUnsavedChanges())
            return true;
    }
    return false;
}
