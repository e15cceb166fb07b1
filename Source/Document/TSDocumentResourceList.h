#pragma once

#include <QList>

#include <functional>
#include <memory>

class TSResource;

// The resources a document shows, in the order they came, and the hash that
// names them across launches. Owned by its document, which hears of each
// insertion and removal; main thread only.
class TSDocumentResourceList
{
public:
    explicit TSDocumentResourceList(std::function<void()> changed);

    const QList<std::shared_ptr<TSResource>> &resources() const { return m_resources; }
    qsizetype countOfResources() const { return m_resources.size(); }
    std::shared_ptr<TSResource> objectInResourcesAtIndex(qsizetype index) const { return m_resources.at(index); }
    void insertObjectInResourcesAtIndex(const std::shared_ptr<TSResource> &resource, qsizetype index);
    void removeObjectFromResourcesAtIndex(qsizetype index);
    // Those of the resources that are not listed yet.
    QList<std::shared_ptr<TSResource>>
    resourcesToAddFromResources(const QList<std::shared_ptr<TSResource>> &resources) const;
    // A resource swapped for another in place: the document is not told.
    void addPrimitiveResource(const std::shared_ptr<TSResource> &resource);
    void removePrimitiveResource(const std::shared_ptr<TSResource> &resource);
    // Identifies the files across launches (a fixed hash, never Qt's seeded
    // one); equal contributions cancel out, so it is no unique key.
    quint64 resourcePathsHash() const;

private:
    std::function<void()> m_changed;
    QList<std::shared_ptr<TSResource>> m_resources;
};
