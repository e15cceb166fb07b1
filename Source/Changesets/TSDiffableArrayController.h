#pragma once

#include "TSDiffableDataSource.h"
#include "TSDiffableSnapshot.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A list controller in the manner of an array controller (content, filter,
// sort, arranged objects, selection by index) that feeds a table's diffable
// data source instead of binding it: a rearrangement may produce a snapshot,
// which the data source applies as row changes. The selection is kept by
// index; selectionGeneration counts every change of what is selected, so a
// view can tell its own selection changes from the controller's. This base
// only filters and sorts; subclasses build rows and snapshots. Objects are
// compared by identity. Main thread only.
class TSDiffableArrayController : public QObject
{
    Q_OBJECT

public:
    using Object = std::shared_ptr<void>;
    using ObjectList = QList<Object>;
    using Predicate = std::function<bool(const Object &)>;
    using PredicatePointer = std::shared_ptr<const Predicate>;
    struct SortDescriptor
    {
        QString key;
        bool ascending = true;
        std::function<QString(const Object &)> value;
        bool operator==(const SortDescriptor &other) const { return key == other.key && ascending == other.ascending; }
    };
    using IndexList = QList<qsizetype>;

    explicit TSDiffableArrayController(QObject *parent = nullptr);
    ~TSDiffableArrayController() override;

    const ObjectList &content() const { return m_content; }
    void setContent(const ObjectList &content);
    void addObject(const Object &object) { addObjects({object}); }
    void addObjects(const ObjectList &objects);

    const ObjectList &arrangedObjects() const { return m_arrangedObjects; }
    virtual void rearrangeObjects();
    virtual ObjectList arrangeObjects(const ObjectList &objects, std::optional<TSDiffableSnapshot> &snapshot);
    void didChangeArrangementCriteria() { rearrangeObjects(); }

    const PredicatePointer &filterPredicate() const { return m_filterPredicate; }
    // The same predicate object again changes nothing.
    void setFilterPredicate(const PredicatePointer &predicate);
    // Whether the filter keeps more than `count` objects of the content;
    // stops as soon as it does, and sorts nothing.
    bool filterKeepsMoreThan(qsizetype count) const;
    const QList<SortDescriptor> &sortDescriptors() const { return m_sortDescriptors; }
    void setSortDescriptors(const QList<SortDescriptor> &descriptors);

    TSDiffableDataSource *dataSource() const { return m_dataSource; }
    // Not owned; a new one gets the default row animation and a first snapshot.
    void setDataSource(TSDiffableDataSource *dataSource);

    // Positions in arrangedObjects, ascending; kept as given, also beyond the end.
    const IndexList &selectionIndexes() const { return m_selectionIndexes; }
    // None means index 0.
    bool setSelectionIndexes(const std::optional<IndexList> &indexes);
    // The first selected index, or -1.
    qsizetype selectionIndex() const { return m_selectionIndexes.isEmpty() ? -1 : m_selectionIndexes.first(); }
    bool setSelectionIndex(qsizetype index) { return setSelectionIndexes(IndexList{index}); }
    ObjectList selectedObjects() const;
    // False, with the selection unchanged, when an object is not arranged.
    bool setSelectedObjects(const ObjectList &objects);
    quint64 selectionGeneration() const { return m_selectionGeneration; }

    bool automaticallyRearrangesObjects() const { return m_automaticallyRearrangesObjects; }
    void setAutomaticallyRearrangesObjects(bool rearranges) { m_automaticallyRearrangesObjects = rearranges; }
    bool clearsFilterPredicateOnInsertion() const { return m_clearsFilterPredicateOnInsertion; }
    void setClearsFilterPredicateOnInsertion(bool clears) { m_clearsFilterPredicateOnInsertion = clears; }
    bool avoidsEmptySelection() const { return m_avoidsEmptySelection; }
    void setAvoidsEmptySelection(bool avoids) { m_avoidsEmptySelection = avoids; }
    bool preservesSelection() const { return m_preservesSelection; }
    void setPreservesSelection(bool preserves) { m_preservesSelection = preserves; }
    bool selectsInsertedObjects() const { return m_selectsInsertedObjects; }
    void setSelectsInsertedObjects(bool selects) { m_selectsInsertedObjects = selects; }
    // Stored only: the kind of content object.
    const QString &objectClass() const { return m_objectClass; }
    void setObjectClass(const QString &objectClass) { m_objectClass = objectClass; }

signals:
    void contentChanged();
    void arrangedObjectsChanged();
    void selectionChanged();
    void filterPredicateChanged();
    void sortDescriptorsChanged();

protected:
    ObjectList filterObjects(const ObjectList &objects) const;
    ObjectList sortObjects(const ObjectList &objects) const;

private:
    void arrangeObjectsWithSelectedObjects(const std::optional<ObjectList> &selectedObjects);

    ObjectList m_content;
    ObjectList m_arrangedObjects;
    IndexList m_selectionIndexes;
    quint64 m_selectionGeneration = 0;
    PredicatePointer m_filterPredicate;
    QList<SortDescriptor> m_sortDescriptors;
    QPointer<TSDiffableDataSource> m_dataSource;
    QString m_objectClass;
    bool m_automaticallyRearrangesObjects = false;
    bool m_clearsFilterPredicateOnInsertion = true;
    bool m_avoidsEmptySelection = true;
    bool m_preservesSelection = true;
    bool m_selectsInsertedObjects = true;
};
