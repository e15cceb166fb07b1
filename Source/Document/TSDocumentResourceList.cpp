/*
 * Keeps a document's resources in an ordered list and folds their identities into one hash.
 * Insertion and removal by index report through the callback, while the primitive pair edits the
 * same list silently, so whoever calls that pair must do any updating that the callback would have
 * started.
 */
#include "TSDocumentResourceList.h"

#include "NSURLGRNLAdditions.h"
#include "TSDocument.h"
#include "TSGitResource.h"
#include "TSHashMixing.h"
#include "TSLGitCommit.h"
#include "TSResource.h"

TSDocumentResourceList::TSDocumentResourceList(std::function<void()> changed)
    : m_changed(std::move(changed))
{
}

void TSDocumentResourceList::insertObjectInResourcesAtIndex(const std::shared_ptr<TSResource> &resource,
                                                            qsizetype index)
{
    // The list changes before the callback runs, so a listener already sees the new contents.
    m_resources.insert(index, resource);
    m_changed();
}

void TSDocumentResourceList::removeObjectFromResourcesAtIndex(qsizetype index)
{
    m_resources.removeAt(index);
    m_changed();
}

QList<std::shared_ptr<TSResource>>
TSDocumentResourceList::resourcesToAddFromResources(const QList<std::shared_ptr<TSResource>> &resources) const
{
    QList<std::shared_ptr<TSResource>> toAdd;
    for (const auto &resource : resources) {
        // Compares pointers, not files: two objects for one file both count as new.
        if (!m_resources.contains(resource))
            toAdd.append(resource);
    }
    return toAdd;
}

void TSDocumentResourceList::addPrimitiveResource(const std::shared_ptr<TSResource> &resource)
{
    m_resources.append(resource);
}

void TSDocumentResourceList::removePrimitiveResource(const std::shared_ptr<TSResource> &resource)
{
    m_resources.removeAll(resource);
}

static quint64 resourcePathsHashContribution(const TSResource &resource)
{
    if (auto git = dynamic_cast<const TSGitResource *>(&resource)) {
        if (git->representsDefaultHistoryCommit())
            return TSDocument::DefaultHistoryCommitHashContribution;
        const auto commit = git->commit();
        // Zero leaves an XOR unchanged, so a resource without a commit has no effect on the hash.
        return commit ? TSStringHash(commit->commitHash()) : 0;
    }
    if (resource.isTemporaryResource())
        return 0;
    // The file's identity (device and inode) names it whatever its path; a
    // file that no longer exists has none and contributes nothing.
    const QString identifier = grnl_fileResourceIdentifier(resource.dataURL());
    return identifier.isEmpty() ? 0 : TSStringHash(identifier);
}

quint64 TSDocumentResourceList::resourcePathsHash() const
{
    quint64 hash = 0;
    // XOR ignores order: contributions 5 and 3 give 6 either way round. Looping over a copy keeps
    // the iterators valid should the list change meanwhile.
    for (const auto &resource : QList(m_resources))
        hash ^= resourcePathsHashContribution(*resource);
    return hash;
}
