/*
 * Turns a changeset model's items into the rows of a file list, grouped under directory headers,
 * filtered and with the selection kept across updates. A change announced for the model reaches
 * applyChange(), which replaces the content, restores the selection and refreshes the filter
 * button mask. Arranging produces two parallel results, the row objects and a snapshot of string
 * identifiers, and the identifier map links the second back to the items. Filter setters store
 * their value and rebuild one combined predicate. Header and item rows share one object type, so
 * rows must be told apart through the lookup methods here.
 */
#include "TSChangesetItemArrayController.h"

#include "TSChangesetChange.h"
#include "TSChangesetModel.h"
#include "TSChangesetModelNotificationCenter.h"

#include <QCoreApplication>
#include <QDir>

TSChangesetItemArrayController::TSChangesetItemArrayController(QObject *parent)
    : TSDiffableArrayController(parent)
{
}

TSChangesetItemArrayController::~TSChangesetItemArrayController()
{
    stopObservingChangesetModel();
}

void TSChangesetItemArrayController::setChangesetModel(const std::shared_ptr<TSChangesetModel> &model)
{
    // Setting the same model again keeps the current content, filters and selection; everything
    // below resets them.
    if (model == m_changesetModel)
        return;
    setContent({});
    setContentFileExtensions({});
    if (m_status != 0) {
        m_status = 0;
        emit statusChanged(m_status);
    }
    m_statusFilterMask = AllStatusesMask;
    setSortMode(SortByDirectory);
    setAutomaticallyRearrangesObjects(true);
    setClearsFilterPredicateOnInsertion(false);
    // The connections go before the old model is released, because the change handler holds its
    // raw address and compares senders against it.
    stopObservingChangesetModel();
    m_changesetModel = model;
    startObservingChangesetModel();
}

void TSChangesetItemArrayController::startObservingChangesetModel()
{
    if (!m_changesetModel)
        return;
    TSChangesetModel *model = m_changesetModel.get();
    // Queued delivery runs the slot later, on this object's thread. The slot reads the current
    // model's status instead of relying on a delivered value, so several pending calls lead to one
    // statusChanged at most for the same status.
    m_modelConnections.append(connect(model, &TSChangesetModel::statusChanged, this,
                                      &TSChangesetItemArrayController::changesetModelStatusDidChange,
                                      Qt::QueuedConnection));
    // The notification centre is shared between models, so the handler must check which one
    // changed.
    m_modelConnections.append(connect(&TSChangesetModel::defaultNotificationCenter(),
                                      &TSChangesetModelNotificationCenter::changesetModelDidChange, this,
                                      [this, model](TSChangesetModel *changed, const TSChangesetChange &change) {
                                          if (changed == model)
                                              applyChange(change);
                                      }));
    // Picks up a status the model reached before the connection existed, for which no signal would
    // arrive.
    changesetModelStatusDidChange();
}

void TSChangesetItemArrayController::stopObservingChangesetModel()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
}

void TSChangesetItemArrayController::changesetModelStatusDidChange()
{
    const qint64 status = m_changesetModel ? m_changesetModel->status() : 0;
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged(status);
}

QMap<int, qint64> TSChangesetItemArrayController::changesetStatistics() const
{
    return m_changesetModel ? m_changesetModel->changesetStatistics() : QMap<int, qint64>();
}

void TSChangesetItemArrayController::setStatusFilterMask(quint8 mask)
{
    m_statusFilterMask = mask;
    updateFilterPredicate();
}

void TSChangesetItemArrayController::setFilterString(const QString &filter)
{
    // A filter of nothing but spaces becomes empty and therefore adds no condition.
    m_filterString = filter.trimmed();
    updateFilterPredicate();
}

// Changes both values with a single rebuild of the predicate, where calling the two separate
// setters would rebuild it twice.
void TSChangesetItemArrayController::setStatusFilterMask(quint8 mask, const QString &filter)
{
    m_statusFilterMask = mask;
    m_filterString = filter.trimmed();
    updateFilterPredicate();
}

void TSChangesetItemArrayController::setFilteredFileExtensions(const QSet<QString> &extensions)
{
    m_filteredFileExtensions = extensions;
    updateFilterPredicate();
}

void TSChangesetItemArrayController::setSortMode(qint64 mode)
{
    if (mode != SortByDirectory) {
        setSortDescriptors({});
        return;
    }
    setSortDescriptors({SortDescriptor{
        DirectorySortKey, true, [](const Object &object) {
            return std::static_pointer_cast<TSChangesetItem>(object)->relativeDirectoryPathToWorkingCopyRoot();
        }}});
}

// The conditions hold copies of the filter values, not references to the members, so a setter that
// changes one must call this again for it to take effect.
void TSChangesetItemArrayController::updateFilterPredicate()
{
    QList<Predicate> conditions;
    if (m_statusFilterMask != AllStatusesMask) {
        const quint8 mask = m_statusFilterMask;
        conditions.append([mask](const Object &object) {
            // Bit n of the mask stands for status n. With a mask of 2, status 1 gives (2 >> 1) & 1
            // = 1 and is shown, while status 2 gives 0 and is hidden.
            return (mask >> std::static_pointer_cast<TSChangesetItem>(object)->status()) & 1;
        });
    }
    if (!m_filterString.isEmpty()) {
        const bool negated = m_filterString.startsWith(NegationPrefix);
        const QString text = negated ? m_filterString.mid(NegationPrefix.size()).trimmed() : m_filterString;
        conditions.append([negated, text](const Object &object) {
            // Comparing with the negation flag inverts the result when it is set: a matching item
            // then gives true != true and is hidden.
            return std::static_pointer_cast<TSChangesetItem>(object)->matchesFilterString(text) != negated;
        });
    }
    // The set lists extensions to hide, so an item passes only when it matches none of them.
    if (!m_filteredFileExtensions.isEmpty()) {
        const QSet<QString> excluded = m_filteredFileExtensions;
        conditions.append([excluded](const Object &object) {
            const auto item = std::static_pointer_cast<TSChangesetItem>(object);
            return std::ranges::none_of(excluded,
                                        [&](const QString &extension) { return item->matchesExtension(extension); });
        });
    }
    if (conditions.isEmpty()) {
        setFilterPredicate(nullptr);
        return;
    }
    setFilterPredicate(std::make_shared<const Predicate>([conditions](const Object &object) {
        return std::ranges::all_of(conditions, [&](const Predicate &condition) { return condition(object); });
    }));
}

// Filters and sorts the whole content again instead of reading the arranged rows, so the result
// holds items only, with no headers or empty section rows.
QList<TSChangesetItem::Pointer> TSChangesetItemArrayController::filteredChangesetItems() const
{
    QList<TSChangesetItem::Pointer> items;
    for (const Object &object : sortObjects(filterObjects(content())))
        items.append(std::static_pointer_cast<TSChangesetItem>(object));
    return items;
}

TSChangesetItem::Pointer
TSChangesetItemArrayController::changesetItemForStableIdentifier(const QString &identifier) const
{
    return identifier.isEmpty() ? nullptr : m_itemsByStableIdentifier.value(identifier);
}

TSChangesetItem::Pointer TSChangesetItemArrayController::changesetItemForObject(const Object &object) const
{
    // The cast below does no check at run time, so membership in the header set is what keeps a
    // header from being treated as an item. A null row, as used for the ungrouped section, gives
    // null.
    if (!object || m_headerObjects.contains(object.get()))
        return nullptr;
    return std::static_pointer_cast<TSChangesetItem>(object);
}

TSChangesetTableViewHeaderItem::Pointer TSChangesetItemArrayController::headerItemForObject(const Object &object) const
{
    if (!object || !m_headerObjects.contains(object.get()))
        return nullptr;
    return std::static_pointer_cast<TSChangesetTableViewHeaderItem>(object);
}

TSChangesetItem::Pointer TSChangesetItemArrayController::firstSelectedChangesetItem() const
{
    const ObjectList selected = selectedObjects();
    return selected.isEmpty() ? nullptr : changesetItemForObject(selected.first());
}

// Several items may share a stable identifier (the same path twice in one
// changeset); the later ones get "#1", "#2" … so the data source can tell them apart.
QStringList
TSChangesetItemArrayController::stableIdentifiersForItems(const QList<TSChangesetItem::Pointer> &items,
                                                          QSet<QString> &used,
                                                          QHash<QString, TSChangesetItem::Pointer> &map) const
{
    QStringList identifiers;
    for (const TSChangesetItem::Pointer &item : items) {
        QString identifier = item->stableIdentifier();
        // Each try starts from the item's own identifier, so a third "a.txt" becomes "a.txt#2" and
        // not "a.txt#1#1". The loop also steps over a real identifier that already reads
        // "a.txt#1". The used set has to be shared by all sections of one arrangement for this to
        // hold.
        for (qulonglong suffix = 1; used.contains(identifier); ++suffix)
            identifier = QStringLiteral("%1#%2").arg(item->stableIdentifier()).arg(suffix);
        used.insert(identifier);
        map.insert(identifier, item);
        identifiers.append(identifier);
    }
    return identifiers;
}

TSChangesetTableViewHeaderItem::Pointer TSChangesetItemArrayController::headerForTitle(const QString &title,
                                                                                       bool unknown, bool root)
{
    // Reusing the header for a title keeps the same object across rearrangements. The title map
    // also owns the headers, which keeps the raw addresses in the header set valid.
    if (const auto found = m_headerItems.value(title))
        return found;
    TSChangesetTableViewHeaderItem::Pointer header;
    if (unknown)
        header = TSChangesetTableViewHeaderItem::headerWithLabelUnknownPath(title, true);
    else if (root)
        header = TSChangesetTableViewHeaderItem::headerWithLabelRootPath(title, true);
    else
        header = TSChangesetTableViewHeaderItem::headerWithPathComponents(title.split(u'/', Qt::SkipEmptyParts));
    m_headerItems.insert(title, header);
    m_headerObjects.insert(header.get());
    return header;
}

// Produces the rows and the snapshot in step: a header or null row in one corresponds to a section
// in the other, followed by the same items in the same order.
TSDiffableArrayController::ObjectList
TSChangesetItemArrayController::arrangeObjects(const ObjectList &objects, std::optional<TSDiffableSnapshot> &snapshot)
{
    QList<TSChangesetItem::Pointer> items;
    for (const Object &object : TSDiffableArrayController::arrangeObjects(objects, snapshot))
        items.append(std::static_pointer_cast<TSChangesetItem>(object));
    // One item with a known directory is enough for grouping. A null path means the directory is
    // unknown, while an empty one means the root, so isNull() must not be replaced by isEmpty().
    const bool grouped = std::ranges::any_of(items, [](const TSChangesetItem::Pointer &item) {
        return !item->relativeDirectoryPathToWorkingCopyRoot().isNull();
    });

    // Discards whatever snapshot the base class made; only its arranged objects are used.
    snapshot.emplace();
    ObjectList rows;
    QSet<QString> used;
    QHash<QString, TSChangesetItem::Pointer> map;
    if (grouped) {
        std::optional<QString> previousKey;
        QList<TSChangesetItem::Pointer> pending;
        // Only neighbours are compared, so one header per directory depends on the items arriving
        // sorted by directory. Items in "src/", "src" and "lib" give the rows src header, item,
        // item, lib header, item.
        for (const TSChangesetItem::Pointer &item : items) {
            QString directory = item->relativeDirectoryPathToWorkingCopyRoot();
            if (directory.endsWith(u'/'))
                directory.chop(1);
            if (!(previousKey && directory == *previousKey)) {
                const bool unknown = directory.isNull();
                const bool root = !unknown && (directory.isEmpty() || directory == QStringLiteral("."));
                const QString title = unknown
                    ? QCoreApplication::translate("TSChangesetItemArrayController", UnknownPathTitle)
                    : root ? QCoreApplication::translate("TSChangesetItemArrayController", RootPathTitle)
                           : directory;
                // The key holds the displayed title, so root and unknown items fail the directory
                // comparison above and are matched here. This is what puts an empty directory and
                // "." under one root header.
                if (!(previousKey && title == *previousKey)) {
                    const auto header = headerForTitle(title, unknown, root);
                    // The items gathered so far belong to the previous section, so they must be
                    // appended before the new section is. For the first header the list is still
                    // empty.
                    snapshot->appendItems(stableIdentifiersForItems(pending, used, map));
                    pending.clear();
                    rows.append(header);
                    snapshot->appendSection(header);
                }
                previousKey = title;
            }
            pending.append(item);
            rows.append(item);
        }
        // The last section has no following header to trigger this, so its items are appended
        // here.
        snapshot->appendItems(stableIdentifiersForItems(pending, used, map));
    } else {
        snapshot->appendSection(nullptr);
        snapshot->appendItems(stableIdentifiersForItems(items, used, map));
        // The null row stands for the section without a header, which puts item n at row n + 1.
        rows.append(nullptr);
        for (const TSChangesetItem::Pointer &item : items)
            rows.append(item);
    }
    // Must be replaced before the next call, which reads the new map to find items whose look has
    // changed.
    m_itemsByStableIdentifier = map;
    reconfigureAppearanceChangedItems(*snapshot);
    // The ungrouped list always holds its null row, so there the items are tested instead of the
    // rows.
    setEmptyArrangedObjects(grouped ? rows.isEmpty() : items.isEmpty());
    return rows;
}

void TSChangesetItemArrayController::reconfigureAppearanceChangedItems(TSDiffableSnapshot &snapshot)
{
    QHash<QString, int> appearances;
    QStringList changed;
    for (auto entry = m_itemsByStableIdentifier.cbegin(); entry != m_itemsByStableIdentifier.cend(); ++entry) {
        // Packs both values into one number: status 2 with staged state 1 gives 513. Two different
        // pairs cannot collide as long as the staged state stays between 0 and 255.
        const int appearance = entry.value()->status() * 256 + entry.value()->stagedState();
        appearances.insert(entry.key(), appearance);
        const auto previous = m_appearanceByStableIdentifier.constFind(entry.key());
        // An identifier that was not in the previous arrangement is not reported as changed, since
        // it has no earlier look to compare with.
        if (previous != m_appearanceByStableIdentifier.cend() && *previous != appearance)
            changed.append(entry.key());
    }
    m_appearanceByStableIdentifier = appearances;
    if (!changed.isEmpty())
        snapshot.reloadItems(changed);
}

void TSChangesetItemArrayController::rearrangeObjects()
{
    TSDiffableArrayController::rearrangeObjects();
    if (selectionIndexes().isEmpty())
        return;
    IndexList kept;
    // After rearranging, a selected index may fall on a header or null row; only those that still
    // point at items are kept.
    for (qsizetype index : selectionIndexes()) {
        if (index >= 0 && index < arrangedObjects().size() && changesetItemForObject(arrangedObjects()[index]))
            kept.append(index);
    }
    // Setting the selection only when something was dropped avoids a needless selection change.
    if (kept != selectionIndexes())
        setSelectionIndexes(kept);
}

void TSChangesetItemArrayController::setContentFileExtensions(const QSet<QString> &extensions)
{
    m_contentFileExtensions = extensions;
    emit contentFileExtensionsChanged();
}

void TSChangesetItemArrayController::addContentFileExtensionsOfItems(const QList<TSChangesetItem::Pointer> &items)
{
    QSet<QString> extensions = m_contentFileExtensions;
    for (const TSChangesetItem::Pointer &item : items)
        extensions.insert(TSChangesetItem::pathExtension(item->displayName()));
    // The set can only grow here, so an equal size means nothing new was found and no signal is
    // needed.
    if (extensions.size() > m_contentFileExtensions.size())
        setContentFileExtensions(extensions);
}

void TSChangesetItemArrayController::setEmptyArrangedObjects(bool empty)
{
    m_emptyArrangedObjects = empty;
    emit emptyArrangedObjectsChanged();
}

void TSChangesetItemArrayController::applyChange(const TSChangesetChange &change)
{
    const QList<TSChangesetItem::Pointer> &items = change.items();
    m_lastChangeWasInitial = change.isInitial();

    // Collected before the content is replaced, since the selected objects may be gone afterwards.
    // Items without a path are left out, or they would later match every other item that has none.
    QSet<QString> selectedPaths;
    for (const Object &object : selectedObjects()) {
        if (const auto item = changesetItemForObject(object)) {
            const QString path = item->relativeFilePathToWorkingCopyRoot();
            if (!path.isEmpty())
                selectedPaths.insert(path);
        }
    }

    // A removal may take away the last file with some extension, so the set is rebuilt from all
    // remaining items. Without removals, adding the inserted items' extensions is enough.
    if (!change.removedItems().isEmpty()) {
        m_contentFileExtensions.clear();
        addContentFileExtensionsOfItems(items);
    } else {
        addContentFileExtensionsOfItems(change.insertedItems());
    }

    ObjectList content;
    content.reserve(items.size());
    for (const TSChangesetItem::Pointer &item : items)
        content.append(item);
    setContent(content);

    // Items are matched by identity, so a replaced item object is found again only by its path.
    if (!selectedPaths.isEmpty() && selectedObjects().isEmpty()) {
        ObjectList again;
        for (const Object &object : arrangedObjects()) {
            const auto item = changesetItemForObject(object);
            if (item && selectedPaths.contains(item->relativeFilePathToWorkingCopyRoot()))
                again.append(object);
        }
        if (!again.isEmpty())
            setSelectedObjects(again);
    }

    chooseInitialSelection(items);

    quint8 mask = 0;
    const QMap<int, qint64> statistics = changesetStatistics();
    // Uses the model's statistics and not the arranged rows, so an active filter does not affect
    // the mask. Counts for statuses 1 and 3 give 2 + 8 = 10. The 8-bit mask has room for statuses
    // 0 to 7 only.
    for (int status = 0; status <= TSChangesetItem::Copied; ++status) {
        if (statistics.value(status) > 0)
            mask |= quint8(1u << status);
    }
    m_filterButtonsVisibilityMask = mask;
    emit filterButtonsVisibilityMaskChanged();
}

// An untracked folder's files come first in a live changeset's list, but a
// modified file is what the user wants to see first.
void TSChangesetItemArrayController::chooseInitialSelection(const QList<TSChangesetItem::Pointer> &items)
{
    // Leaves the selection alone once a chosen item is still alive, the selection generation has
    // moved from 0 or something is selected, so later updates do not pull the user away. The
    // choice is held weakly and does not keep its item alive.
    if (!m_initialSelection.expired() || selectionGeneration() != 0 || !selectionIndexes().isEmpty() || items.isEmpty())
        return;
    // Stays the choice when every item is an untracked file in a subdirectory. With an untracked
    // docs/new.txt before a changed src/main.cpp, the loop picks the second; an untracked file in
    // the root is accepted as it is.
    TSChangesetItem::Pointer chosen = items.first();
    for (const TSChangesetItem::Pointer &item : items) {
        const QString directory = item->relativeDirectoryPathToWorkingCopyRoot();
        const bool untrackedInSubdirectory
            = item->status() == TSChangesetItem::Untracked && !directory.isEmpty() && directory != QStringLiteral(".");
        if (!untrackedInSubdirectory) {
            chosen = item;
            break;
        }
    }
    m_initialSelection = chosen;
    const qsizetype row = arrangedObjects().indexOf(Object(chosen));
    // The chosen item may be hidden by the filter and have no row, in which case nothing is
    // selected.
    if (row >= 0)
        setSelectionIndex(row);
}
