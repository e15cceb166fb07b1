#pragma once

#include "TSChangesetItem.h"
#include "TSChangesetTableViewHeaderItem.h"
#include "TSDiffableArrayController.h"

#include <QHash>
#include <QMap>
#include <QMetaObject>
#include <QSet>
#include <QString>

#include <memory>

class TSChangesetChange;
class TSChangesetModel;

// Turns a changeset model's items into the rows of a changeset window's
// file list: follows the model's status and change notices, filters by
// status, text and excluded extensions, sorts by directory, groups the items
// under one header per directory (a flat list, headed by the null row, when
// no item has a directory), gives every item a stable identifier for the
// data source, reloads rows whose status or staging changed, keeps the
// selection across updates and picks the first file shown. Made by the
// changeset document; main thread only.
class TSChangesetItemArrayController : public TSDiffableArrayController
{
    Q_OBJECT

public:
    static constexpr quint8 AllStatusesMask = 127;
    static constexpr int SortByDirectory = 1;
    static inline const QString NegationPrefix = QStringLiteral("\\!");
    static inline const char *const UnknownPathTitle = "Unknown Path";
    static inline const char *const RootPathTitle = "Root Path";
    static inline const QString DirectorySortKey = QStringLiteral("relativeDirectoryPathToWorkingCopyRoot");

    explicit TSChangesetItemArrayController(QObject *parent = nullptr);
    ~TSChangesetItemArrayController() override;

    const std::shared_ptr<TSChangesetModel> &changesetModel() const { return m_changesetModel; }
    void setChangesetModel(const std::shared_ptr<TSChangesetModel> &model);
    qint64 status() const { return m_status; }
    QMap<int, qint64> changesetStatistics() const;

    quint8 statusFilterMask() const { return m_statusFilterMask; }
    void setStatusFilterMask(quint8 mask);
    const QString &filterString() const { return m_filterString; }
    void setFilterString(const QString &filter);
    void setStatusFilterMask(quint8 mask, const QString &filter);
    const QSet<QString> &filteredFileExtensions() const { return m_filteredFileExtensions; }
    void setFilteredFileExtensions(const QSet<QString> &extensions);
    void setSortMode(qint64 mode);

    // The content filtered and sorted, without headers.
    QList<TSChangesetItem::Pointer> filteredChangesetItems() const;
    TSChangesetItem::Pointer changesetItemForStableIdentifier(const QString &identifier) const;
    // The changeset item of a row; null for a header or the null row.
    TSChangesetItem::Pointer changesetItemForObject(const Object &object) const;
    // The directory header of a row; null for an item or the null row.
    TSChangesetTableViewHeaderItem::Pointer headerItemForObject(const Object &object) const;
    TSChangesetItem::Pointer firstSelectedChangesetItem() const;
    const QHash<QString, TSChangesetItem::Pointer> &itemsByStableIdentifier() const
    {
        return m_itemsByStableIdentifier;
    }
    const QHash<QString, int> &appearanceByStableIdentifier() const { return m_appearanceByStableIdentifier; }

    ObjectList arrangeObjects(const ObjectList &objects, std::optional<TSDiffableSnapshot> &snapshot) override;
    void rearrangeObjects() override;
    void applyChange(const TSChangesetChange &change);

    bool lastChangeWasInitial() const { return m_lastChangeWasInitial; }
    quint8 filterButtonsVisibilityMask() const { return m_filterButtonsVisibilityMask; }
    bool emptyArrangedObjects() const { return m_emptyArrangedObjects; }
    const QSet<QString> &contentFileExtensions() const { return m_contentFileExtensions; }
    TSChangesetItem::Pointer initialSelection() const { return m_initialSelection.lock(); }

signals:
    void statusChanged(qint64 status);
    // Every set is told, also of an unchanged value.
    void filterButtonsVisibilityMaskChanged();
    void emptyArrangedObjectsChanged();
    void contentFileExtensionsChanged();

private:
    void startObservingChangesetModel();
    void stopObservingChangesetModel();
    void changesetModelStatusDidChange();
    void updateFilterPredicate();
    void setContentFileExtensions(const QSet<QString> &extensions);
    void addContentFileExtensionsOfItems(const QList<TSChangesetItem::Pointer> &items);
    void setEmptyArrangedObjects(bool empty);
    QStringList stableIdentifiersForItems(const QList<TSChangesetItem::Pointer> &items, QSet<QString> &used,
                                          QHash<QString, TSChangesetItem::Pointer> &map) const;
    TSChangesetTableViewHeaderItem::Pointer headerForTitle(const QString &title, bool unknown, bool root);
    void reconfigureAppearanceChangedItems(TSDiffableSnapshot &snapshot);
    void chooseInitialSelection(const QList<TSChangesetItem::Pointer> &items);

    std::shared_ptr<TSChangesetModel> m_changesetModel;
    QList<QMetaObject::Connection> m_modelConnections;
    qint64 m_status = 0;
    QHash<QString, TSChangesetTableViewHeaderItem::Pointer> m_headerItems;
    QSet<const void *> m_headerObjects;
    bool m_lastChangeWasInitial = false;
    quint8 m_filterButtonsVisibilityMask = 0;
    bool m_emptyArrangedObjects = false;
    quint8 m_statusFilterMask = AllStatusesMask;
    QSet<QString> m_contentFileExtensions;
    QSet<QString> m_filteredFileExtensions;
    QString m_filterString;
    std::weak_ptr<TSChangesetItem> m_initialSelection;
    QHash<QString, TSChangesetItem::Pointer> m_itemsByStableIdentifier;
    QHash<QString, int> m_appearanceByStableIdentifier;
};
