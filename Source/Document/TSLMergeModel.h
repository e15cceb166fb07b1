#pragma once

#include "TSChangesetItem.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class VLProcessInformation;

// What a merge document shows: the process that asked for the merge, the
// merge's label and its item (A, B, output, base). A model may exist before
// its item does. Owned by its merge document; main thread only.
class TSLMergeModel : public QObject
{
    Q_OBJECT

public:
    static inline const QString GitWorkTreeEnvironmentKey = QStringLiteral("GIT_WORK_TREE");
    static inline const QString MergeFromComparisonLabelFormat = QStringLiteral("Merge: %1");

    explicit TSLMergeModel(qint32 processIdentifier, QObject *parent = nullptr);
    explicit TSLMergeModel(std::shared_ptr<VLProcessInformation> processInfo, QObject *parent = nullptr);
    ~TSLMergeModel() override;

    const std::shared_ptr<VLProcessInformation> &associatedProcessInfo() const { return m_associatedProcessInfo; }
    const QString &label() const { return m_label; }
    void setLabel(const QString &label);
    // A copy of the item given; null until one is set.
    const TSChangesetItem::Pointer &mergeItem() const { return m_mergeItem; }
    void setMergeItem(const TSChangesetItem::Pointer &item);
    // Replaces a resource of the item in place (a merge saved elsewhere).
    void replaceResource(const std::shared_ptr<TSResource> &oldResource,
                         const std::shared_ptr<TSResource> &newResource);

    bool hasValidMergeResources() const { return m_mergeItem && m_mergeItem->hasValidMergeResources(); }
    std::shared_ptr<TSResource> mergeOutputResource() const;
    bool hasBase() const { return m_mergeItem && m_mergeItem->hasBaseResource(); }
    // The caller's GIT_WORK_TREE, else the working directory it was started in.
    QString workingCopyRoot() const;

signals:
    void labelChanged();
    void mergeItemChanged();

private:
    std::shared_ptr<VLProcessInformation> m_associatedProcessInfo;
    QString m_label;
    TSChangesetItem::Pointer m_mergeItem;
};
