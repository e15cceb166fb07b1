#pragma once

#include <QList>
#include <QString>

#include <memory>

class TSDocument;
class TSResource;

// One entry of a changeset: a label, its files as resources and the change
// they show. A merge is one item whose resources are, in order, A, B, the
// merge output and, when there is one, the base. A plain value: holders copy
// it. Main thread only, like the resources it names.
class TSChangesetItem
{
public:
    enum Status : quint8 { StatusUnknown = 0, Changed = 1, Added = 2, Deleted = 3, Moved = 4, Untracked = 5 };
    using ResourceList = QList<std::shared_ptr<TSResource>>;

    static TSChangesetItem changesetItemWithLabel(const QString &label, const ResourceList &resources, Status status);

    const QString &label() const { return m_label; }
    const ResourceList &resources() const { return m_resources; }
    Status status() const { return m_status; }

    bool hasValidMergeResources() const { return m_resources.size() > 2; }
    // The third resource; null without one.
    std::shared_ptr<TSResource> mergeOutputResource() const;
    bool hasBaseResource() const { return m_resources.size() > 3; }

    // Puts the new resource in the old one's place; nothing when the old one is not held.
    void replaceResource(const std::shared_ptr<TSResource> &oldResource, const std::shared_ptr<TSResource> &newResource);

    // The document's file of one of the item's resources has unsaved changes.
    static bool isChangesetItemModified(const TSChangesetItem &item, const TSDocument &document);

    bool operator==(const TSChangesetItem &other) const = default;

private:
    QString m_label;
    ResourceList m_resources;
    Status m_status = StatusUnknown;
};
